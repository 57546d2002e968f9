/*
 * Turns a 1-based subtable position into its platform and encoding IDs through Ids, then reads or
 * changes the 'cmap' table by those IDs. A null table pointer makes each method give an empty
 * list, none, false, NoTable or 0. GlyphCodes lists codes in pair order, and DeleteLine removes by
 * an index into that same list, so a dialog line always names the code it shows.
 */
#include "CharacterMapping.h"

#include "zel/model/TrueTypeValues.h"

namespace zel {

// Needs a table with at least one subtable and at least one glyph; a zero glyph count alone makes
// the dialog unusable.
bool CharacterMapping::Usable() const { return cmap_ && cmap_->GetTableCount() > 0 && glyphCount_ > 0; }

std::vector<std::string> CharacterMapping::TableLines() const {
    std::vector<std::string> lines;
    if (!cmap_) return lines;
    for (const CmapSubtable& t : cmap_->Subtables()) lines.push_back(PlatformEncodingName(t.platformID, t.encodingID));
    return lines;
}

std::optional<CmapSubtableId> CharacterMapping::Ids(uint16_t table) const {
    // A position that names no subtable gives none, and every caller stops on that.
    const std::optional<CmapTableInfo> info = cmap_ ? cmap_->GetTableInfo(table) : std::nullopt;
    if (!info) return std::nullopt;
    return CmapSubtableId{info->platformID, info->encodingID};
}

std::vector<uint16_t> CharacterMapping::GlyphCodes(uint16_t table, GlyphId glyph) const {
    std::vector<uint16_t> codes;
    const auto ids = Ids(table);
    if (!ids) return codes;
    // The pairs of the subtable that the edits act on (the first with these
    // IDs); the count is 32-bit, as a subtable may map all 65536 codes.
    const uint16_t position = cmap_->FindTable(*ids);
    const uint32_t count = cmap_->GetMappingCount(*ids);
    // Pairs are numbered from 1 to count, so k starts at 1.
    for (uint32_t k = 1; k <= count; ++k) {
        const CmapMapping m = cmap_->GetMapping(position, k);
        if (m.glyph == glyph) codes.push_back(m.code);
    }
    return codes;
}

CharacterMapping::AddCheck CharacterMapping::CheckAdd(uint16_t table, uint16_t code, GlyphId glyph) const {
    const auto ids = Ids(table);
    if (!ids) return AddCheck::NoTable;
    const int32_t at = cmap_->FindMapping(*ids, code);
    // A positive result is the pair's 1-based position; zero or less means the code is not mapped
    // yet.
    if (at > 0) {
        const CmapMapping m = cmap_->GetMapping(cmap_->FindTable(*ids), uint32_t(at));
        return m.glyph == glyph ? AddCheck::AlreadyHere : AddCheck::MappedElsewhere;
    }
    // Full when the count has reached MaxPairs, so adding one pair would pass it.
    return cmap_->GetMappingCount(*ids) >= CmapTable::MaxPairs ? AddCheck::Full : AddCheck::Free;
}

bool CharacterMapping::MapCode(uint16_t table, uint16_t code, GlyphId glyph) {
    const auto ids = Ids(table);
    return ids && cmap_->AddMapping(*ids, CmapMapping{code, glyph});
}

std::optional<uint16_t> CharacterMapping::DeleteLine(uint16_t table, GlyphId glyph, size_t line) {
    const std::vector<uint16_t> codes = GlyphCodes(table, glyph);
    if (line >= codes.size()) return std::nullopt;
    // Ids is known to exist here: without it GlyphCodes gives an empty list and the line check
    // above already returned.
    if (!cmap_->RemoveMapping(*Ids(table), codes[line])) return std::nullopt;
    return codes[line];
}

bool CharacterMapping::AddUnicodeTable() { return cmap_ && cmap_->AddTable(CmapTableInfo{3, 1, 4, 0}); }

// FindTable gives 0 when no (3, 1) subtable exists, the same value as a missing table.
uint16_t CharacterMapping::UnicodeTable() const { return cmap_ ? cmap_->FindTable(CmapSubtableId{3, 1}) : 0; }

const char* CharacterMapping::UnicodeTableExistsMessage() {
    return "The font has a Microsoft Unicode mapping table already; a font holds only one.";
}

const char* CharacterMapping::FullMessage() { return "This mapping table cannot hold more than 65530 mappings."; }

std::string CharacterMapping::CodeTooLargeMessage(int64_t code) {
    return "The code " + std::to_string(code) + " cannot be mapped: a mapping table holds the codes 0 to " +
           std::to_string(MaxCode) + ".";
}

}  // namespace zel
