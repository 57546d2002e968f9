#include "GlyphNaming.h"

#include "DataTypes.h"

#include "GlyphTypes.h"

std::optional<PostGlyphName> HeldGlyphName(const PostTable* post, uint16_t glyph) {
    PostGlyphName name;
    if (!post || !post->GetGlyphName(glyph, name)) return std::nullopt;
    return name;
}

const char* GlyphNameMessage(GlyphNameResult result) {
    switch (result) {
        case GlyphNameResult::Empty:
            return "A glyph name cannot be empty.";
        case GlyphNameResult::BadCharacter:
            return "A glyph name may contain only printable ASCII characters and no blanks.";
        case GlyphNameResult::TooLong:
            return "A glyph name cannot be longer than 255 characters.";
        case GlyphNameResult::NoIndexLeft:
            return "The font has no name index left for another glyph name of its own.";
        default:
            return "";
    }
}

namespace {

std::optional<uint16_t> StandardIndex(const std::string& text) {
    for (uint16_t i = 0; i < MacGlyphNames.size(); ++i)
        if (text == MacGlyphNames[i]) return i;
    return std::nullopt;
}

GlyphNameResult CheckOwnName(const std::string& text) {
    if (text.empty()) return GlyphNameResult::Empty;
    for (char c : text)
        if (c <= ' ' || c > '~') return GlyphNameResult::BadCharacter;
    if (text.size() > PostTable::MaxNameLength) return GlyphNameResult::TooLong;
    return GlyphNameResult::Stored;
}

GlyphNameResult Store(PostTable& post, uint16_t glyph, const PostGlyphName& name) {
    return post.SetGlyphName(glyph, name) ? GlyphNameResult::Stored : GlyphNameResult::NotHeld;
}

}  // namespace

GlyphNameResult StorePostGlyphName(PostTable* post, uint16_t glyph, const std::string& text,
                                   std::optional<uint16_t> picked) {
    const auto held = HeldGlyphName(post, glyph);
    if (!held) return GlyphNameResult::NotHeld;
    if (held->Name == text && (held->Index < PostTable::FirstOwnIndex || !picked)) return GlyphNameResult::Unchanged;
    std::optional<uint16_t> standard;
    if (picked && *picked < MacGlyphNames.size() && text == MacGlyphNames[*picked])
        standard = picked;
    else
        standard = StandardIndex(text);
    if (standard) {
        if (held->Index == *standard) return GlyphNameResult::Unchanged;
        return Store(*post, glyph, PostGlyphName{*standard, text});
    }
    if (const GlyphNameResult check = CheckOwnName(text); check != GlyphNameResult::Stored) return check;
    uint16_t index = held->Index;
    if (index < PostTable::FirstOwnIndex) {
        index = post->NextFreeNameIndex();
        if (index > PostTable::LastOwnIndex) return GlyphNameResult::NoIndexLeft;
    }
    return Store(*post, glyph, PostGlyphName{index, text});
}

GlyphNameResult StoreOwnGlyphName(PostTable* post, uint16_t glyph, const std::string& text) {
    const auto held = HeldGlyphName(post, glyph);
    if (!held) return GlyphNameResult::NotHeld;
    if (held->Index < PostTable::FirstOwnIndex || held->Index > PostTable::LastOwnIndex || held->Name == text)
        return GlyphNameResult::Unchanged;
    if (const GlyphNameResult check = CheckOwnName(text); check != GlyphNameResult::Stored) return check;
    return Store(*post, glyph, PostGlyphName{held->Index, text});
}

int GlyphType(int16_t kind, const std::function<bool()>& usedAsComponent) {
    if (kind == kGlyphEmpty) return 0;
    if (kind == kGlyphComposite) return 3;
    return usedAsComponent() ? 2 : 1;
}

int GlyphType(const GlyfTable* glyf, uint16_t glyph) {
    if (!glyf) return 0;
    return GlyphType(glyf->GetGlyphKind(glyph), [&] { return glyf->IsUsedAsComponent(glyph); });
}

const char* GlyphTypeText(int type) {
    static const char* const texts[] = {"Empty glyph", "Simple glyph", "Simple glyph with dependancy",
                                        "Composite glyph"};
    return type >= 0 && type <= 3 ? texts[type] : "";
}
