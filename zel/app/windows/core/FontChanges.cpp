/*
 * Writes the parts of a font that dialogs can change into one byte string, so that a string taken
 * before a dialog can be compared with one taken after it. Each field goes in as its raw in-memory
 * bytes, in a fixed order. A presence flag goes in front of each table, and counts or lengths go
 * in front of each list and string, so the fields cannot run into one another.
 */
#include "FontChanges.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace zel {

namespace {

// Copies the value's object bytes in native byte order and size; the result is compared as it is
// and is never read back.
template <class T>
requires std::is_arithmetic_v<T>
void Put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// The length prefix keeps neighbouring strings apart: "ab" then "c" and "a" then "bc" give
// different bytes.
void Put(std::string& out, const std::string& text) {
    Put(out, uint64_t{text.size()});
    out += text;
}

}  // namespace

std::string TableDialogState(const Font& font) {
    std::string s;
    // The flag makes a missing table differ from a present but empty one.
    Put(s, uint8_t{font.Cmap() != nullptr});
    if (font.Cmap()) {
        Put(s, font.Cmap()->version);
        Put(s, uint64_t{font.Cmap()->Subtables().size()});
        for (const CmapSubtable& t : font.Cmap()->Subtables()) {
            Put(s, t.platformID);
            Put(s, t.encodingID);
            Put(s, t.format);
            Put(s, t.language);
            Put(s, uint64_t{t.pairs.size()});
            // The comma operator writes the code and then the glyph value for each mapping.
            for (const CmapMapping& m : t.pairs) Put(s, m.code), Put(s, m.glyph.Value());
        }
    }
    Put(s, uint8_t{font.Name() != nullptr});
    if (font.Name()) {
        Put(s, font.Name()->format);
        Put(s, uint64_t{font.Name()->Records().size()});
        for (const NameRecord& r : font.Name()->Records()) {
            Put(s, r.platformID);
            Put(s, r.encodingID);
            Put(s, r.languageID);
            Put(s, r.nameID);
            Put(s, r.data);
        }
        Put(s, uint64_t{font.Name()->LanguageTags().size()});
        for (const std::string& language : font.Name()->LanguageTags()) Put(s, language);
    }
    Put(s, uint8_t{font.Post() != nullptr});
    if (font.Post()) {
        Put(s, font.Post()->version);
        Put(s, uint64_t{font.Post()->entries.size()});
        for (const PostGlyphEntry& e : font.Post()->entries) {
            Put(s, e.index);
            Put(s, e.name);
        }
    }
    return s;
}

std::string CompositeGlyphState(const Font& font, GlyphNumber glyph) {
    std::string s;
    // Without a glyph table, or for a glyph past its count, the result is empty, so any two such
    // states compare equal.
    if (!font.Glyf() || glyph.ToId().Value() >= font.Glyf()->GetCount()) return s;
    Put(s, static_cast<int16_t>(font.Glyf()->GetGlyphKind(glyph)));
    // std::as_const selects the const GetComponents; when it gives nullptr, only the kind is
    // written.
    if (const std::vector<GlyphComponent>* components = std::as_const(*font.Glyf()).GetComponents(glyph))
        for (const GlyphComponent& c : *components) {
            Put(s, c.glyphIndex.Value());
            Put(s, c.dx);
            Put(s, c.dy);
            for (double v : {c.xScale, c.yScale, c.scale01, c.scale10}) Put(s, v);
            Put(s, c.point1);
            Put(s, c.point2);
            for (bool b : {c.argsAreXY, c.roundXYToGrid, c.flag0x10, c.twoByTwo, c.useMyMetrics}) Put(s, uint8_t{b});
            Put(s, c.otherFlags);
        }
    return s;
}

}  // namespace zel
