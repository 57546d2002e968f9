/*
 * Builds byte strings that capture the fields the table dialogs and a composite glyph depend on.
 * Numbers are appended as their raw bytes in host order, strings and lists carry a 64-bit count
 * before their contents, and each optional table is preceded by a presence byte. Because of these
 * counts and flags, differing contents cannot run together into the same string, so equal strings
 * mean equal recorded fields.
 */
#include "FontChanges.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace zel {

namespace {

// Appends exactly sizeof(T) bytes of the value as it lies in memory; only arithmetic types are
// accepted.
template <class T>
requires std::is_arithmetic_v<T>
void Put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// The length prefix keeps "ab" followed by "c" distinct from "a" followed by "bc".
void Put(std::string& out, const std::string& text) {
    Put(out, uint64_t{text.size()});
    out += text;
}

}  // namespace

std::string TableDialogState(const Font& font) {
    std::string s;
    // One byte, 1 or 0, says whether the cmap fields follow.
    Put(s, uint8_t{font.cmap != nullptr});
    if (font.cmap) {
        Put(s, font.cmap->version);
        // Each list's count comes before its elements so that lists of different lengths cannot
        // align.
        Put(s, uint64_t{font.cmap->Subtables().size()});
        for (const CmapSubtable& t : font.cmap->Subtables()) {
            Put(s, t.platformID);
            Put(s, t.encodingID);
            Put(s, t.format);
            Put(s, t.language);
            Put(s, uint64_t{t.pairs.size()});
            // The comma operator appends both the code and the glyph value for each mapping.
            for (const CmapMapping& m : t.pairs) Put(s, m.code), Put(s, m.glyph.Value());
        }
    }
    Put(s, uint8_t{font.name != nullptr});
    if (font.name) {
        Put(s, font.name->format);
        Put(s, uint64_t{font.name->Records().size()});
        for (const NameRecord& r : font.name->Records()) {
            Put(s, r.platformID);
            Put(s, r.encodingID);
            Put(s, r.languageID);
            Put(s, r.nameID);
            Put(s, r.data);
        }
        // The language tags follow all the records, with their own count.
        Put(s, uint64_t{font.name->LanguageTags().size()});
        for (const std::string& language : font.name->LanguageTags()) Put(s, language);
    }
    Put(s, uint8_t{font.post != nullptr});
    if (font.post) {
        Put(s, font.post->version);
        Put(s, uint64_t{font.post->entries.size()});
        for (const PostGlyphEntry& e : font.post->entries) {
            Put(s, e.index);
            Put(s, e.name);
        }
    }
    return s;
}

std::string CompositeGlyphState(const Font& font, GlyphNumber glyph) {
    std::string s;
    // An empty string stands for no glyph list or a glyph out of range; any glyph in range gives
    // at least its kind's two bytes, so it never matches this.
    if (!font.glyf || glyph.ToId().Value() >= font.glyf->GetCount()) return s;
    Put(s, int16_t{font.glyf->GetGlyphKind(glyph)});
    // std::as_const selects the const GetComponents; a null result, for a glyph without
    // components, appends nothing after the kind.
    if (const std::vector<GlyphComponent>* components = std::as_const(*font.glyf).GetComponents(glyph))
        for (const GlyphComponent& c : *components) {
            Put(s, c.glyphIndex.Value());
            Put(s, c.dx);
            Put(s, c.dy);
            // The four scale values go in a fixed order, eight bytes each on the usual double.
            for (double v : {c.xScale, c.yScale, c.scale01, c.scale10}) Put(s, v);
            Put(s, c.point1);
            Put(s, c.point2);
            // Each flag takes one byte, 0 or 1.
            for (bool b : {c.argsAreXY, c.roundXYToGrid, c.flag0x10, c.twoByTwo, c.useMyMetrics}) Put(s, uint8_t{b});
            Put(s, c.otherFlags);
        }
    return s;
}

}  // namespace zel
