/*
 * Checks and stores glyph names in a 'post' table for two dialogs, and sorts glyphs into the
 * grid's four types. A name is either a standard one, identified by its index into MacGlyphNames,
 * or a name of the font's own under an index of at least PostTable::FirstOwnIndex.
 * StorePostGlyphName decides from the text and the picked entry which kind the new name is, while
 * StoreOwnGlyphName only renames names of the font's own. Both read the current name through
 * HeldGlyphName, vet own names with CheckOwnName and NameInUse, and write through Store.
 */
#include "GlyphNaming.h"

#include "zel/model/MacGlyphNames.h"

#include "zel/model/GlyphTypes.h"

#include <algorithm>

namespace zel {

// A null table gives none; otherwise the table's own answer is passed on.
std::optional<PostGlyphName> HeldGlyphName(const PostTable* post, GlyphNumber glyph) {
    if (!post) return std::nullopt;
    return post->GetGlyphName(glyph);
}

// Unchanged, Stored and NotHeld reach the default and give an empty text, so the caller shows no
// box for them.
const char* GlyphNameMessage(GlyphNameResult result) {
    switch (result) {
        case GlyphNameResult::Empty:
            return "A glyph name cannot be empty.";
        case GlyphNameResult::BadCharacter:
            return "A glyph name may contain only the letters A to Z and a to z, the digits 0 to 9, the period and "
                   "the underscore, and it may not begin with a digit or a period.";
        case GlyphNameResult::TooLong:
            return "A glyph name cannot be longer than 63 characters.";
        case GlyphNameResult::InUse:
            return "Another glyph already has this name; each glyph needs a name of its own.";
        case GlyphNameResult::NoIndexLeft:
            return "The font has no name index left for another glyph name of its own.";
        default:
            return "";
    }
}

namespace {

// Linear search; the first matching index wins.
std::optional<uint16_t> StandardIndex(const std::string& text) {
    for (uint16_t i = 0; i < MacGlyphNames.size(); ++i)
        if (text == MacGlyphNames[i]) return i;
    return std::nullopt;
}

// ASCII ranges only, so Latin-1 letters above 127 are refused.
bool PostScriptNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_';
}

GlyphNameResult CheckOwnName(const std::string& text) {
    if (text.empty()) return GlyphNameResult::Empty;
    // Characters are checked before length, so a 70-character name containing a space gives
    // BadCharacter, not TooLong; "1a" and ".a" are refused for their first character.
    if (!std::all_of(text.begin(), text.end(), PostScriptNameCharacter) || text[0] == '.' ||
        (text[0] >= '0' && text[0] <= '9'))
        return GlyphNameResult::BadCharacter;
    // Exactly 63 characters pass; 64 give TooLong.
    if (text.size() > MaxOwnGlyphNameLength) return GlyphNameResult::TooLong;
    return GlyphNameResult::Stored;
}

// Whether a glyph other than glyph has the name text.
bool NameInUse(const PostTable& post, GlyphNumber glyph, const std::string& text) {
    // Walks every glyph, so each check costs one lookup per glyph; the glyph itself is skipped so
    // that keeping its own name is no conflict.
    for (GlyphNumber g : GlyphNumbers(post.GetNumberOfGlyphs())) {
        if (g == glyph) continue;
        const std::optional<PostGlyphName> other = post.GetGlyphName(g);
        if (other && other->name == text) return true;
    }
    return false;
}

// A SetGlyphName failure is reported as NotHeld.
GlyphNameResult Store(PostTable& post, GlyphNumber glyph, const PostGlyphName& name) {
    return post.SetGlyphName(glyph, name) ? GlyphNameResult::Stored : GlyphNameResult::NotHeld;
}

}  // namespace

GlyphNameResult StorePostGlyphName(PostTable* post, GlyphNumber glyph, const std::string& text,
                                   std::optional<uint16_t> picked) {
    const auto held = HeldGlyphName(post, glyph);
    if (!held) return GlyphNameResult::NotHeld;
    // The same text is unchanged when the held name is standard or nothing is picked; a glyph with
    // its own name and a picked list entry goes on, so picking a standard entry with the same text
    // moves it to the standard index.
    if (held->name == text && (held->index < PostTable::FirstOwnIndex || !picked)) return GlyphNameResult::Unchanged;
    std::optional<uint16_t> standard;
    // The picked index counts only while the box still shows that entry's exact text; otherwise a
    // typed standard name still finds its index by search.
    if (picked && *picked < MacGlyphNames.size() && text == MacGlyphNames[*picked])
        standard = picked;
    else
        standard = StandardIndex(text);
    if (standard) {
        if (held->index == *standard) return GlyphNameResult::Unchanged;
        // Index 0 is shared by unnamed glyphs, so it is stored without the uniqueness check.
        if (*standard != 0 && NameInUse(*post, glyph, text)) return GlyphNameResult::InUse;
        return Store(*post, glyph, PostGlyphName{*standard, text});
    }
    if (const GlyphNameResult check = CheckOwnName(text); check != GlyphNameResult::Stored) return check;
    if (NameInUse(*post, glyph, text)) return GlyphNameResult::InUse;
    // A glyph already named under its own index keeps that index; a glyph under a standard index
    // needs a fresh one, and a result below FirstOwnIndex means none is left.
    uint16_t index = held->index;
    if (index < PostTable::FirstOwnIndex) {
        index = post->NextFreeNameIndex();
        if (index < PostTable::FirstOwnIndex) return GlyphNameResult::NoIndexLeft;
    }
    return Store(*post, glyph, PostGlyphName{index, text});
}

GlyphNameResult StoreOwnGlyphName(PostTable* post, GlyphNumber glyph, const std::string& text) {
    const auto held = HeldGlyphName(post, glyph);
    if (!held) return GlyphNameResult::NotHeld;
    // A glyph under a standard index gives Unchanged, not a refusal, so the properties dialog
    // shows no message for it.
    if (held->index < PostTable::FirstOwnIndex || held->name == text) return GlyphNameResult::Unchanged;
    if (const GlyphNameResult check = CheckOwnName(text); check != GlyphNameResult::Stored) return check;
    if (NameInUse(*post, glyph, text)) return GlyphNameResult::InUse;
    return Store(*post, glyph, PostGlyphName{held->index, text});
}

// Empty and Composite are tested first, so the callback runs only for a simple glyph.
GlyphType TypeOfGlyph(GlyphKind kind, const std::function<bool()>& usedAsComponent) {
    if (kind == GlyphKind::Empty) return GlyphType::Empty;
    if (kind == GlyphKind::Composite) return GlyphType::Composite;
    return usedAsComponent() ? GlyphType::SimpleUsedAsComponent : GlyphType::Simple;
}

GlyphType TypeOfGlyph(const GlyfTable* glyf, GlyphNumber glyph) {
    if (!glyf) return GlyphType::Empty;
    // The lambda captures by reference and runs inside this call, while glyf and glyph are still
    // alive.
    return TypeOfGlyph(glyf->GetGlyphKind(glyph), [&] { return glyf->IsUsedAsComponent(glyph); });
}

const char* GlyphTypeText(GlyphType type) {
    // The texts are in the order of GlyphType's values 0 to 3.
    static const char* const texts[kGlyphTypeCount] = {"Empty glyph", "Simple glyph", "Simple glyph with dependancy",
                                                       "Composite glyph"};
    const auto i = static_cast<size_t>(type);
    // A value outside 0 to 3 gives an empty text rather than reading past the array.
    return i < kGlyphTypeCount ? texts[i] : "";
}

}  // namespace zel
