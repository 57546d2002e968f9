#include "CmapTable.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

using common::ByteDataError;
using common::ByteView;
using common::ByteWriter;

namespace zel {

namespace {

// Above this many pairs over all subtables, further subtables are dropped:
// no real font comes near it, and it keeps a hostile table from exhausting
// memory.
constexpr size_t MaxTotalPairs = size_t(1) << 20;

std::string Describe(size_t record, uint16_t platformID, uint16_t encodingID) {
    return "'cmap' subtable " + std::to_string(record) + " (platform " + std::to_string(platformID) + ", encoding " +
           std::to_string(encodingID) + ")";
}

bool FitsFormat0(const CmapMapping& m) { return m.code <= 0xFF && m.glyph.Value() <= 0xFF; }

// Smallest code >= c that no earlier segment covers; covered codes are
// linked to their successor (path compression keeps the walk short).
class UncoveredCodes {
public:
    UncoveredCodes() : next_(0x10001) {
        for (uint32_t i = 0; i < next_.size(); ++i) next_[i] = i;
    }
    uint32_t Find(uint32_t c) {
        uint32_t root = c;
        while (next_[root] != root) root = next_[root];
        while (next_[c] != root) {
            uint32_t up = next_[c];
            next_[c] = root;
            c = up;
        }
        return root;
    }
    void Cover(uint32_t c) { next_[c] = c + 1; }

private:
    std::vector<uint32_t> next_;
};

struct RawSegment {
    uint16_t start, end, delta, rangeOffset;
    size_t index;
};

// The fields of the format-4 subtable that starts at the beginning of sub;
// the glyph-ID array takes the rest of sub. Throws ByteDataError when the
// segment arrays run past its end.
CmapFormat4 ReadFormat4(ByteView sub) {
    CmapFormat4 f;
    f.length = sub.U16(2);
    f.language = sub.U16(4);
    f.segCountX2 = sub.U16(6);
    f.searchRange = sub.U16(8);
    f.entrySelector = sub.U16(10);
    f.rangeShift = sub.U16(12);
    const size_t segCount = f.SegCount();
    auto array = [&sub](size_t at, size_t count) {
        std::vector<uint16_t> values(count);
        for (size_t i = 0; i < count; ++i) values[i] = sub.U16(at + 2 * i);
        return values;
    };
    f.endCode = array(CmapFormat4::EndCodeAt(), segCount);
    f.startCode = array(CmapFormat4::StartCodeAt(segCount), segCount);
    f.idDelta = array(CmapFormat4::IdDeltaAt(segCount), segCount);
    f.idRangeOffset = array(CmapFormat4::IdRangeOffsetAt(segCount), segCount);
    const size_t glyphIdsAt = CmapFormat4::GlyphIdArrayAt(segCount);
    f.glyphIdArray = array(glyphIdsAt, (sub.size() - glyphIdsAt) / 2);
    return f;
}

// Decodes a format-4 subtable that starts at the beginning of sub. Codes
// whose glyph-array entry lies outside the subtable are left out.
void ParseFormat4(ByteView sub, CmapSubtable& table, const std::string& what, TableNotes* notes) {
    const size_t segCount = sub.U16(6) / 2;
    const size_t arraysEnd = CmapFormat4::GlyphIdArrayAt(segCount);
    const uint16_t lengthField = sub.U16(2);
    if (!sub.Contains(0, arraysEnd)) throw ByteDataError(what + " has segment arrays past the end of the table");
    if (sub.U16(6) % 2 != 0)
        AddNote(notes, what + " gives the odd segment count " + std::to_string(sub.U16(6)) + " (twice the segments); " +
                           std::to_string(segCount) + " segments were read.");
    if (lengthField >= arraysEnd && lengthField <= sub.size())
        sub = sub.Sub(0, lengthField);
    else
        AddNote(notes, what + " has a wrong length field; it was read up to the end of the table.");
    const CmapFormat4 f = ReadFormat4(sub);

    std::vector<RawSegment> segments;
    segments.reserve(segCount);
    bool backwards = false;
    for (size_t k = 0; k < segCount; ++k) {
        RawSegment s{f.startCode[k], f.endCode[k], f.idDelta[k], f.idRangeOffset[k], k};
        if (s.start > s.end) {
            backwards = true;
            continue;
        }
        segments.push_back(s);
    }
    if (backwards) AddNote(notes, what + " has segments whose start lies above their end; they were dropped.");

    bool outside = false;
    auto glyphOf = [&](const RawSegment& s, uint32_t c, uint16_t& glyph) {
        if (s.rangeOffset == 0) {
            glyph = uint16_t(c + s.delta);
            return true;
        }
        // Counted in bytes from the segment's own idRangeOffset entry.
        const size_t at =
            CmapFormat4::IdRangeOffsetAt(segCount) + 2 * s.index + s.rangeOffset + 2 * size_t(c - s.start);
        if (!sub.Contains(at, 2)) {
            outside = true;
            return false;
        }
        // An entry of the glyph-ID array; a damaged offset may point at other
        // bytes of the subtable, which are read as they lie.
        if (at >= arraysEnd && (at - arraysEnd) % 2 == 0)
            glyph = f.glyphIdArray[(at - arraysEnd) / 2];
        else
            glyph = sub.U16(at);
        if (glyph != 0) glyph = uint16_t(glyph + s.delta);
        return true;
    };

    bool ordered = true;
    for (size_t k = 1; k < segments.size() && ordered; ++k) ordered = segments[k - 1].end < segments[k].start;

    auto& pairs = table.pairs;
    if (ordered) {
        size_t codes = 0;
        for (const RawSegment& s : segments) codes += size_t(s.end) - s.start + 1;
        pairs.reserve(codes);
        for (const RawSegment& s : segments) {
            for (uint32_t c = s.start; c <= s.end; ++c) {
                uint16_t glyph;
                if (glyphOf(s, c, glyph)) pairs.push_back({uint16_t(c), GlyphId(glyph)});
            }
        }
    } else {
        // Overlapping or unsorted segments: the first segment (in file order)
        // that maps a code wins.
        AddNote(notes, what + " has overlapping or unsorted segments; they were merged.");
        std::vector<int32_t> map(0x10000, -1);
        UncoveredCodes uncovered;
        for (const RawSegment& s : segments) {
            for (uint32_t c = uncovered.Find(s.start); c <= s.end; c = uncovered.Find(c + 1)) {
                uint16_t glyph;
                if (glyphOf(s, c, glyph)) {
                    map[c] = glyph;
                    uncovered.Cover(c);
                }
            }
        }
        for (uint32_t c = 0; c < map.size(); ++c)
            if (map[c] >= 0) pairs.push_back({uint16_t(c), GlyphId(map[c])});
    }
    if (outside) AddNote(notes, what + " has glyph-array offsets outside the subtable; those codes were left out.");
    // Code 0xFFFF mapped to glyph 0 is the closing segment, not a mapping.
    if (!pairs.empty() && pairs.back().code == 0xFFFF && pairs.back().glyph == GlyphId(0)) pairs.pop_back();
}

// Counting the mappings of the subtable formats that are not kept: one
// function per format; each reads through sub, whose ByteDataError tells
// that the subtable runs past its end.

// High-byte mapping (format 2): a key per high byte selects a subheader;
// key 0 makes the byte a one-byte code looked up in subheader 0.
uint64_t CountFormat2(ByteView sub) {
    constexpr size_t kSubHeaders = 6 + 2 * 256;
    uint64_t n = 0;
    for (size_t high = 0; high < 256; ++high) {
        const size_t k = sub.U16(6 + 2 * high) / 8;
        const size_t at = kSubHeaders + 8 * k;
        const uint16_t firstCode = sub.U16(at), entryCount = sub.U16(at + 2);
        const uint16_t idDelta = sub.U16(at + 4), idRangeOffset = sub.U16(at + 6);
        const size_t array = at + 6 + idRangeOffset;
        auto mapped = [&](size_t j) {
            const uint16_t glyph = sub.U16(array + 2 * j);
            return glyph != 0 && uint16_t(glyph + idDelta) != 0;
        };
        if (k == 0) {
            if (high >= firstCode && high - firstCode < entryCount) n += mapped(high - firstCode);
        } else {
            sub.Require(array, 2 * size_t(entryCount));
            for (size_t j = 0; j < entryCount; ++j) n += mapped(j);
        }
    }
    return n;
}

// A trimmed array of 16-bit glyph IDs (formats 6 and 10).
uint64_t CountTrimmedArray(ByteView sub, size_t at, size_t entries) {
    sub.Require(at, 2 * entries);
    uint64_t n = 0;
    for (size_t i = 0; i < entries; ++i) n += sub.U16(at + 2 * i) != 0;
    return n;
}

uint64_t CountFormat6(ByteView sub) { return CountTrimmedArray(sub, 10, sub.U16(8)); }
uint64_t CountFormat10(ByteView sub) { return CountTrimmedArray(sub, 20, sub.U32(16)); }

// Sequential groups (formats 8 and 12) and many-to-one groups (13): start
// code, end code, glyph ID, 12 bytes each.
uint64_t CountGroups(ByteView sub, size_t countAt, size_t groupsAt, bool manyToOne) {
    const uint32_t groups = sub.U32(countAt);
    sub.Require(groupsAt, 12 * size_t(groups));
    uint64_t n = 0;
    for (size_t g = 0; g < groups; ++g) {
        const size_t at = groupsAt + 12 * g;
        const uint32_t start = sub.U32(at), end = sub.U32(at + 4), glyph = sub.U32(at + 8);
        if (end < start) continue;
        const uint64_t codes = uint64_t(end) - start + 1;
        if (manyToOne)
            n += glyph != 0 ? codes : 0;
        else
            n += codes - (glyph == 0 ? 1 : 0);  // only the first code can map to glyph 0
    }
    return n;
}

// Format 8 keeps its groups after the 8192-byte is32 array.
uint64_t CountFormat8(ByteView sub) { return CountGroups(sub, 12 + 8192, 12 + 8192 + 4, false); }
uint64_t CountFormat12(ByteView sub) { return CountGroups(sub, 12, 16, false); }
uint64_t CountFormat13(ByteView sub) { return CountGroups(sub, 12, 16, true); }

// Variation sequences (format 14): selector records (24-bit selector and the
// offsets of its default and non-default tables, 11 bytes each).
uint64_t CountFormat14(ByteView sub) {
    const uint32_t records = sub.U32(6);
    sub.Require(10, 11 * size_t(records));
    uint64_t n = 0;
    for (size_t r = 0; r < records; ++r) {
        const size_t at = 10 + 11 * r;
        if (const uint32_t defaults = sub.U32(at + 3)) {
            const uint32_t ranges = sub.U32(defaults);
            sub.Require(size_t(defaults) + 4, 4 * size_t(ranges));
            for (size_t i = 0; i < ranges; ++i) n += 1u + sub.U8(size_t(defaults) + 4 + 4 * i + 3);
        }
        if (const uint32_t others = sub.U32(at + 7)) {
            const uint32_t mappings = sub.U32(others);
            sub.Require(size_t(others) + 4, 5 * size_t(mappings));
            n += mappings;
        }
    }
    return n;
}

struct MappingCounter {
    uint16_t format;
    uint64_t (*count)(ByteView sub);
};

constexpr MappingCounter kMappingCounters[] = {
    {2, CountFormat2},   {6, CountFormat6},   {8, CountFormat8},   {10, CountFormat10},
    {12, CountFormat12}, {13, CountFormat13}, {14, CountFormat14},
};

// The fields a subtable held as format 0 is written with.
CmapFormat0 Format0Fields(const CmapSubtable& t) {
    CmapFormat0 f;
    f.language = t.language;
    for (const CmapMapping& m : t.pairs) f.glyphIdArray[m.code] = uint8_t(m.glyph.Value());
    return f;
}

void WriteFormat0(ByteWriter& w, const CmapFormat0& f) {
    w.U16(CmapFormat0::kFormat);
    w.U16(CmapFormat0::kLength);
    w.U16(f.language);
    w.Bytes(f.glyphIdArray, sizeof f.glyphIdArray);
}

void WriteFormat4(ByteWriter& w, const CmapFormat4& f) {
    w.U16(CmapFormat4::kFormat);
    w.U16(f.length);
    w.U16(f.language);
    w.U16(f.segCountX2);
    w.U16(f.searchRange);
    w.U16(f.entrySelector);
    w.U16(f.rangeShift);
    for (uint16_t v : f.endCode) w.U16(v);
    w.U16(0);  // reservedPad
    for (uint16_t v : f.startCode) w.U16(v);
    for (uint16_t v : f.idDelta) w.U16(v);
    for (uint16_t v : f.idRangeOffset) w.U16(v);
    for (uint16_t v : f.glyphIdArray) w.U16(v);
}

}  // namespace

// The fields a subtable is written with as format 4, from the segments
// BuildSegments makes of its pairs; length is 0 when the subtable would be
// larger than 65535 bytes (Size() tells by how much).
CmapFormat4 CmapTable::Format4Fields(const CmapSubtable& t) {
    const std::vector<Segment> segments = BuildSegments(t.pairs);
    const size_t s = segments.size();
    CmapFormat4 f;
    f.language = t.language;
    f.segCountX2 = uint16_t(2 * s);
    size_t searchRange = 2;
    uint16_t entrySelector = 0;
    while (searchRange * 2 <= 2 * s) {
        searchRange *= 2;
        ++entrySelector;
    }
    f.searchRange = uint16_t(searchRange);
    f.entrySelector = entrySelector;
    f.rangeShift = uint16_t(2 * s - searchRange);

    auto pair = t.pairs.begin();
    for (size_t j = 0; j < s; ++j) {
        const Segment& g = segments[j];
        f.endCode.push_back(g.endCode);
        f.startCode.push_back(g.startCode);
        if (j + 1 == s) {
            // Closing segment: maps 0xFFFF to glyph 0 unless a pair says otherwise.
            const bool mapped = !t.pairs.empty() && t.pairs.back().code == 0xFFFF;
            f.idDelta.push_back(uint16_t((mapped ? t.pairs.back().glyph.Value() : 0) + 1));
            f.idRangeOffset.push_back(0);
            break;
        }
        while (pair->code < g.startCode) ++pair;
        if (g.useDelta) {
            f.idDelta.push_back(uint16_t(pair->glyph.Value() - g.startCode));
            f.idRangeOffset.push_back(0);
        } else {
            // From this segment's idRangeOffset entry to its first glyph ID.
            f.idDelta.push_back(0);
            f.idRangeOffset.push_back(uint16_t(2 * (s - j + f.glyphIdArray.size())));
            for (uint32_t c = g.startCode; c <= g.endCode; ++c, ++pair) f.glyphIdArray.push_back(pair->glyph.Value());
        }
    }
    if (f.Size() <= 0xFFFF) f.length = uint16_t(f.Size());
    return f;
}

void CmapTable::Clear() {
    subtables_.clear();
    dropped_.clear();
    version = 0;
}

std::optional<uint64_t> CmapTable::CountMappings(ByteView sub) {
    try {
        const uint16_t format = sub.U16(0);
        for (const MappingCounter& counter : kMappingCounters)
            if (counter.format == format) return counter.count(sub);
        return std::nullopt;
    } catch (const ByteDataError&) {
        return std::nullopt;
    }
}

Result<void> CmapTable::LoadFromTable(ByteView data, TableNotes* notes) {
    Clear();
    try {
        version = data.U16(0);
        if (version != 0) {
            // 0 is the only version there is; the table is written as that.
            AddNote(notes, "The 'cmap' table has the unknown version " + std::to_string(version) +
                               "; it will be saved as version 0.");
            version = 0;
        }
        size_t count = data.U16(2);
        if (!data.Contains(4, 8 * count)) {
            const size_t fit = (data.size() - 4) / 8;
            AddNote(notes, "The 'cmap' table lists " + std::to_string(count) + " subtables but has room for " +
                               std::to_string(fit) + " encoding records; the others were dropped.");
            count = fit;
        }
        size_t totalPairs = 0;
        // Several encoding records may point at one subtable: each offset is
        // read once, and its notes are left once.
        struct ReadSubtable {
            bool readable = false;
            uint16_t format = 0, language = 0;
            std::vector<CmapMapping> pairs;
            std::optional<uint64_t> mappings;  // of a format that is not kept
        };
        std::map<uint32_t, ReadSubtable> read;
        // How many records point at each offset: the last one takes the
        // pairs read, the others a copy.
        std::map<uint32_t, size_t> uses;
        for (size_t r = 0; r < count; ++r) ++uses[data.U32(8 + 8 * r)];
        for (size_t r = 0; r < count; ++r) {
            CmapSubtable table;
            table.platformID = data.U16(4 + 8 * r);
            table.encodingID = data.U16(6 + 8 * r);
            const uint32_t offset = data.U32(8 + 8 * r);
            const std::string what = Describe(r + 1, table.platformID, table.encodingID);
            auto [at, first] = read.try_emplace(offset);
            ReadSubtable& sub = at->second;
            const bool lastUse = --uses[offset] == 0;
            if (first) {
                try {
                    ByteView bytes = data.From(offset);
                    sub.format = bytes.U16(0);
                    sub.language = bytes.U16(4);
                    if (sub.format == 0) {
                        const uint16_t length = bytes.U16(2);
                        const size_t n = length < 6 ? 256 : std::min<size_t>(256, length - 6u);
                        if (length != CmapFormat0::kLength)
                            AddNote(notes, what + " has the length " + std::to_string(length) +
                                               " where a byte table has " + std::to_string(CmapFormat0::kLength) +
                                               "; the glyphs of its first " + std::to_string(n) + " codes were read.");
                        ByteView glyphs = bytes.Sub(6, n);
                        for (size_t j = 0; j < n; ++j) sub.pairs.push_back({uint16_t(j), GlyphId(glyphs.U8(j))});
                    } else if (sub.format == 4) {
                        CmapSubtable parsed;
                        ParseFormat4(bytes, parsed, what, notes);
                        sub.pairs = std::move(parsed.pairs);
                    } else {  // other formats are not kept
                        sub.mappings = CountMappings(bytes);
                    }
                    sub.readable = true;
                } catch (const ByteDataError&) {
                    sub.pairs.clear();
                }
            }
            if (!sub.readable) {
                AddNote(notes, what + " runs past the end of the table and was dropped.");
                continue;
            }
            table.format = sub.format;
            table.language = sub.language;
            if (sub.format != 0 && sub.format != 4) {
                dropped_.push_back({table.platformID, table.encodingID, table.format, sub.mappings});
                continue;
            }
            if (totalPairs + sub.pairs.size() > MaxTotalPairs) {
                AddNote(notes, what + " was dropped: the table holds too many mappings.");
                continue;
            }
            if (lastUse)
                table.pairs = std::move(sub.pairs);
            else
                table.pairs = sub.pairs;
            totalPairs += table.pairs.size();
            subtables_.push_back(std::move(table));
        }
        return {};
    } catch (const ByteDataError& e) {
        Clear();
        return Fail(e.what());
    }
}

std::optional<CmapTableInfo> CmapTable::GetTableInfo(uint16_t table) const {
    if (table == 0 || table > subtables_.size()) return std::nullopt;
    const CmapSubtable& t = subtables_[table - 1];
    return CmapTableInfo{t.platformID, t.encodingID, t.format, t.language};
}

uint16_t CmapTable::FindTable(CmapSubtableId id) const {
    for (size_t i = 0; i < subtables_.size(); ++i)
        if (subtables_[i].Id() == id) return uint16_t(i + 1);
    return 0;
}

CmapSubtable* CmapTable::Find(CmapSubtableId id) {
    const uint16_t i = FindTable(id);
    return i ? &subtables_[i - 1] : nullptr;
}

const CmapSubtable* CmapTable::Find(CmapSubtableId id) const {
    const uint16_t i = FindTable(id);
    return i ? &subtables_[i - 1] : nullptr;
}

bool CmapTable::AddTable(const CmapTableInfo& info) {
    if (subtables_.size() >= 0xFFFF) return false;
    auto key = [](const CmapSubtable& t) { return std::pair(t.platformID, t.encodingID); };
    const auto wanted = std::pair(info.platformID, info.encodingID);
    // Walk to the sorted position; the loaded order may be unsorted, so a
    // duplicate is looked for over the whole list.
    if (FindTable({info.platformID, info.encodingID})) return false;
    size_t i = 0;
    const size_t n = subtables_.size();
    while (i + 1 < n && subtables_[i].platformID < info.platformID) ++i;
    while (i + 1 < n && subtables_[i].platformID == info.platformID && subtables_[i].encodingID < info.encodingID) ++i;
    if (i < n && key(subtables_[i]) < wanted) ++i;
    CmapSubtable t;
    t.platformID = info.platformID;
    t.encodingID = info.encodingID;
    t.format = info.format;
    t.language = info.language;
    subtables_.insert(subtables_.begin() + ptrdiff_t(i), std::move(t));
    return true;
}

bool CmapTable::DeleteTable(uint16_t table) {
    if (table == 0 || table > subtables_.size()) return false;
    subtables_.erase(subtables_.begin() + (table - 1));
    return true;
}

uint32_t CmapTable::GetMappingCount(CmapSubtableId id) const {
    const CmapSubtable* t = Find(id);
    return t ? uint32_t(t->pairs.size()) : 0;
}

CmapMapping CmapTable::GetMapping(uint16_t table, uint32_t position) const {
    if (table == 0 || table > subtables_.size()) return {};
    const auto& pairs = subtables_[table - 1].pairs;
    if (position == 0 || position > pairs.size()) return {};
    return pairs[position - 1];
}

int32_t CmapTable::FindMapping(CmapSubtableId id, uint16_t code) const {
    const CmapSubtable* t = Find(id);
    if (!t) return -1;
    for (size_t i = 0; i < t->pairs.size(); ++i)
        if (t->pairs[i].code == code) return int32_t(i + 1);
    return -1;
}

bool CmapTable::AddMapping(CmapSubtableId id, CmapMapping m) {
    CmapSubtable* t = Find(id);
    if (!t) return false;
    auto& pairs = t->pairs;
    auto it = std::lower_bound(pairs.begin(), pairs.end(), m.code,
                               [](const CmapMapping& p, uint16_t code) { return p.code < code; });
    if (it != pairs.end() && it->code == m.code) {
        it->glyph = m.glyph;
    } else {
        if (pairs.size() >= MaxPairs) return false;
        pairs.insert(it, m);
        if (pairs.size() != 256) t->format = 4;
    }
    // A byte table cannot hold this pair.
    if (t->format == 0 && !FitsFormat0(m)) t->format = 4;
    return true;
}

bool CmapTable::RemoveMapping(CmapSubtableId id, uint16_t code) {
    CmapSubtable* t = Find(id);
    const int32_t position = FindMapping(id, code);
    if (!t || position < 0) return false;
    t->pairs.erase(t->pairs.begin() + (position - 1));
    return true;
}

void CmapTable::ShiftGlyphIds(GlyphId from, int delta) {
    for (CmapSubtable& t : subtables_) {
        for (CmapMapping& m : t.pairs) {
            if (m.glyph < from) continue;
            m.glyph = GlyphId(std::clamp(int(m.glyph.Value()) + delta, 0, 0xFFFF));
            if (t.format == 0 && !FitsFormat0(m)) t.format = 4;
        }
    }
}

std::vector<CmapRemovedMapping> CmapTable::RemoveGlyphId(GlyphId glyph) {
    std::vector<CmapRemovedMapping> removed;
    for (size_t i = 0; i < subtables_.size(); ++i) {
        auto& pairs = subtables_[i].pairs;
        for (const CmapMapping& m : pairs)
            if (m.glyph == glyph) removed.push_back({subtables_[i].Id(), m});
        std::erase_if(pairs, [glyph](const CmapMapping& m) { return m.glyph == glyph; });
    }
    return removed;
}

void CmapTable::RestoreMappings(const std::vector<CmapRemovedMapping>& removed) {
    for (const CmapRemovedMapping& r : removed) {
        CmapSubtable* found = Find(r.subtable);
        if (!found) continue;  // the subtable was deleted meanwhile
        CmapSubtable& t = *found;
        auto it = std::lower_bound(t.pairs.begin(), t.pairs.end(), r.mapping.code,
                                   [](const CmapMapping& p, uint16_t code) { return p.code < code; });
        if (it != t.pairs.end() && it->code == r.mapping.code)
            it->glyph = r.mapping.glyph;
        else
            t.pairs.insert(it, r.mapping);
        if (t.format == 0 && !FitsFormat0(r.mapping)) t.format = 4;
    }
}

uint16_t CmapTable::WrittenFormat(const CmapSubtable& subtable) {
    if (subtable.format != 0) return 4;
    for (const CmapMapping& m : subtable.pairs)
        if (!FitsFormat0(m)) return 4;
    return 0;
}

// Position is the 0-based index of the first pair no segment covers yet;
// pairs holds only codes below 0xFFFF (the closing segment maps 0xFFFF).
bool CmapTable::NextFormat4Segment(size_t& position, Segment& segment, std::span<const CmapMapping> pairs) {
    const size_t n = pairs.size();
    if (position >= n) {
        segment = {0xFFFF, 0xFFFF, true, false};
        position = n;
        return false;
    }
    auto continuesCode = [&](size_t i) { return i + 1 < n && pairs[i + 1].code == pairs[i].code + 1; };
    auto continuesDelta = [&](size_t i) {
        return continuesCode(i) && pairs[i + 1].glyph.Value() == pairs[i].glyph.Value() + 1;
    };
    auto deltaRunEnd = [&](size_t from) {
        size_t i = from;
        while (continuesDelta(i)) ++i;
        return i;
    };

    size_t last = deltaRunEnd(position);
    bool delta = true;
    if (last - position + 1 < 4 && continuesCode(last)) {
        delta = false;
        size_t runEnd = position;
        while (continuesCode(runEnd)) ++runEnd;
        last = runEnd;
        if (runEnd - position + 1 >= 10) {
            // Stop the array before a delta run long enough to pay for a
            // segment of its own.
            for (size_t from = position; from <= runEnd;) {
                const size_t end = deltaRunEnd(from);
                if (end - from + 1 >= 9) {
                    last = from - 1;
                    break;
                }
                from = end + 1;
            }
        }
    }
    segment = {pairs[position].code, pairs[last].code, delta, !delta};
    position = last + 1;
    return true;
}

std::vector<CmapTable::Segment> CmapTable::BuildSegments(const std::vector<CmapMapping>& pairs) {
    std::span<const CmapMapping> body(pairs);
    if (!body.empty() && body.back().code == 0xFFFF) body = body.first(body.size() - 1);
    std::vector<Segment> segments;
    size_t position = 0;
    Segment s;
    while (NextFormat4Segment(position, s, body)) segments.push_back(s);
    segments.push_back(s);
    return segments;
}

Result<uint32_t> CmapTable::SaveToTable(std::vector<uint8_t>& buffer) const {
    buffer.clear();
    if (subtables_.empty()) {
        // A table needs a subtable to be valid: one for Windows Unicode
        // (BMP) that maps nothing stands in for none.
        CmapTable stand;
        stand.AddTable({3, 1, 4, 0});
        return stand.SaveToTable(buffer);
    }
    ByteWriter w(buffer);
    w.U16(version);
    w.U16(uint16_t(subtables_.size()));
    const size_t recordsAt = w.Size();
    w.Zeros(8 * subtables_.size());
    for (size_t i = 0; i < subtables_.size(); ++i) {
        const CmapSubtable& t = subtables_[i];
        const size_t start = w.Size();
        w.PatchU16(recordsAt + 8 * i, t.platformID);
        w.PatchU16(recordsAt + 8 * i + 2, t.encodingID);
        w.PatchU32(recordsAt + 8 * i + 4, uint32_t(start));
        if (WrittenFormat(t) == 0) {
            WriteFormat0(w, Format0Fields(t));
            continue;
        }
        const CmapFormat4 fields = Format4Fields(t);
        if (fields.Size() > 0xFFFF) {
            buffer.clear();
            return Fail("The character mapping for platform " + std::to_string(t.platformID) + ", encoding " +
                        std::to_string(t.encodingID) + " has too many codes to be saved.");
        }
        WriteFormat4(w, fields);
    }
    return uint32_t(buffer.size());
}

}  // namespace zel
