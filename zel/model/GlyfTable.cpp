/*
 * Holds a font's glyph outlines as one entry per glyph ID and moves them between the 'glyf'/'loca'
 * table pair and editable data. Loading checks each description; a valid simple glyph is kept only
 * as an offset into a copy of the 'glyf' bytes plus a summary, and is parsed into SimpleGlyphData
 * when a caller first asks to read or change it. Composites are parsed at load, and those that
 * refer to missing glyphs or lie on a reference cycle are emptied. Edits mark entries changed and
 * bump a components revision shared by all tables. UpdateChangedBoxes recomputes the boxes of
 * changed glyphs and of every composite above them, and AppendToTables writes the table with long
 * 'loca' offsets.
 */
#include "GlyfTable.h"

#include "OutlineRasterizer.h"
#include "TrueTypeValues.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>

using common::ByteView;

namespace zel {

// ---------------------------------------------------------------------------
// Helpers

namespace {

// "Glyph 36 (A): ", as a message about the glyph with glyph ID id starts.
std::string GlyphPrefix(size_t id, const PostTable* names) {
    return "Glyph " + GlyphLabel(GlyphId(id).ToNumber(), names) + ": ";
}

// Values in range are truncated toward zero by the cast; the callers pass values already rounded.
int32_t ClampToInt32(double v) {
    if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Only the upper end is capped. CountComponents already caps its sums at INT32_MAX, so for its
// totals this only makes the narrowing explicit.
int32_t Saturate32(int64_t v) {
    return static_cast<int32_t>(std::min<int64_t>(v, std::numeric_limits<int32_t>::max()));
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and access

GlyfTable::GlyfTable() { ComponentsChanged(); }
GlyfTable::~GlyfTable() = default;

int32_t GlyfTable::GetCount() const { return static_cast<int32_t>(entries_.size()); }

// Maps the glyph number to its ID and returns null for an ID past the end. The accessors below use
// this, so an out-of-range glyph reads as absent rather than failing.
GlyfTable::GlyphEntry* GlyfTable::Entry(GlyphNumber glyph) {
    const size_t id = glyph.ToId().Value();
    return id < entries_.size() ? &entries_[id] : nullptr;
}

const GlyfTable::GlyphEntry* GlyfTable::Entry(GlyphNumber glyph) const {
    const size_t id = glyph.ToId().Value();
    return id < entries_.size() ? &entries_[id] : nullptr;
}

// Meaningful only for an entry in loaded form: sourceOffset and sourceLength point into the 'glyf'
// bytes that source_ keeps alive.
ByteView GlyfTable::SourceOf(const GlyphEntry& e) const {
    return ByteView(sourceGlyf_ + e.sourceOffset, e.sourceLength);
}

// Parses a loaded-form simple glyph on first use and caches the result in the entry, so later
// calls return the same object. A composite or empty entry yields null. The method is const, so
// the cached pointer must be assignable through a const entry.
SimpleGlyphData* GlyfTable::Expanded(const GlyphEntry& e) const {
    if (!e.simple && e.IsLoadedForm()) {
        auto data = std::make_unique<SimpleGlyphData>();
        // The description was checked when it was loaded, so this read
        // cannot fail; the test keeps a broken invariant from going unseen.
        if (!ParseSimpleGlyph(*data, SourceOf(e)).ok()) throw std::logic_error("A loaded glyph can no longer be read.");
        // Drops the spare capacity left by parsing, since many glyphs may stay expanded at once.
        data->endPts.shrink_to_fit();
        data->points.shrink_to_fit();
        e.simple = std::move(data);
    }
    return e.simple.get();
}

SimpleGlyphData& GlyfTable::SimpleOrThrow(GlyphNumber glyph) {
    GlyphEntry* e = Entry(glyph);
    SimpleGlyphData* simple = e ? Expanded(*e) : nullptr;
    if (!simple) throw std::out_of_range("Glyph " + std::to_string(glyph.ToId().Value()) + " is not a simple glyph.");
    e->sourceLength = 0;  // the caller may change it
    // The changed flag queues the glyph for UpdateChangedBoxes, which recomputes its box and the
    // boxes of the composites that use it.
    e->changed = true;
    return *simple;
}

const SimpleGlyphData& GlyfTable::SimpleOrThrow(GlyphNumber glyph) const {
    const GlyphEntry* e = Entry(glyph);
    const SimpleGlyphData* simple = e ? Expanded(*e) : nullptr;
    if (!simple) throw std::out_of_range("Glyph " + std::to_string(glyph.ToId().Value()) + " is not a simple glyph.");
    return *simple;
}

// Reads the counts without parsing: from the parsed data when present, otherwise from the summary
// stored at load. Any other entry gives {0, 0}.
std::pair<int32_t, int32_t> GlyfTable::SimpleCounts(const GlyphEntry& e) const {
    if (e.simple) return {e.simple->numPoints(), e.simple->numberOfContours()};
    if (e.IsLoadedForm()) return {e.summary.numPoints, e.summary.numberOfContours};
    return {0, 0};
}

GlyphKind GlyfTable::GetGlyphKind(GlyphNumber glyph) const {
    const GlyphEntry* e = Entry(glyph);
    if (e && e->IsSimple()) return GlyphKind::Simple;
    if (e && e->composite) return GlyphKind::Composite;
    return GlyphKind::Empty;
}

const SimpleGlyphData* GlyfTable::GetSimpleGlyph(GlyphNumber glyph) const {
    const GlyphEntry* e = Entry(glyph);
    return e ? Expanded(*e) : nullptr;
}

// Unlike GetSimpleGlyph this caches nothing. A loaded-form glyph is parsed into the caller's
// scratch, so the result is valid only until scratch is reused.
const SimpleGlyphData* GlyfTable::ReadSimpleGlyph(GlyphNumber glyph, SimpleGlyphData& scratch) const {
    const GlyphEntry* e = Entry(glyph);
    if (!e) return nullptr;
    if (e->simple) return e->simple.get();
    if (!e->IsLoadedForm()) return nullptr;
    if (!ParseSimpleGlyph(scratch, SourceOf(*e)).ok()) throw std::logic_error("A loaded glyph can no longer be read.");
    return &scratch;
}

size_t GlyfTable::InstructionLength(GlyphNumber glyph) const {
    const GlyphEntry* e = Entry(glyph);
    if (!e) return 0;
    if (e->simple) return e->simple->instructions.size();
    if (e->composite) return e->composite->instructions.size();
    return 0;  // the loaded form's instructions are not kept
}

// Counts the entries that hold parsed simple data, whether expanded from the loaded form or
// created by editing.
size_t GlyfTable::ExpandedSimpleGlyphs() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const GlyphEntry& e) { return bool(e.simple); }));
}

const CompositeGlyphData* GlyfTable::GetCompositeGlyph(GlyphNumber glyph) const {
    const GlyphEntry* e = Entry(glyph);
    return e ? e->composite.get() : nullptr;
}

// ---------------------------------------------------------------------------
// Component checks

std::vector<bool> GlyfTable::FindComponentCycles() const {
    // Strongly connected components (Tarjan), iterative so that long chains
    // of composites cannot exhaust the stack.
    const size_t n = entries_.size();
    // Only composites take part, since a simple, empty or missing glyph cannot close a cycle. With
    // no composites at all, every glyph is reported as off a cycle.
    std::vector<bool> onCycle(n, false);
    if (std::none_of(entries_.begin(), entries_.end(), [](const GlyphEntry& e) { return bool(e.composite); }))
        return onCycle;
    std::vector<int32_t> index(n, -1);
    std::vector<int32_t> low(n, 0);
    std::vector<bool> onStack(n, false);
    std::vector<bool> selfLoop(n, false);
    std::vector<size_t> sccStack;
    std::vector<std::pair<size_t, size_t>> calls;  // glyph ID, next component
    int32_t nextIndex = 0;

    auto isComposite = [&](size_t id) { return id < n && entries_[id].composite; };
    for (size_t root = 0; root < n; ++root) {
        if (!isComposite(root) || index[root] >= 0) continue;
        // Each composite gets a discovery index. low is the smallest index reachable back to the
        // stack, and a glyph whose low equals its own index roots a strongly connected set.
        index[root] = low[root] = nextIndex++;
        sccStack.push_back(root);
        onStack[root] = true;
        calls.emplace_back(root, 0);
        // calls stands in for recursion. The second field of the back frame is the position of its
        // next component, advanced before the visit so that a resumed frame moves on.
        while (!calls.empty()) {
            const size_t u = calls.back().first;
            const auto& components = entries_[u].composite->components;
            if (calls.back().second < components.size()) {
                const size_t v = components[calls.back().second++].glyphIndex.Value();
                if (!isComposite(v)) continue;
                // A set of one glyph is a cycle only if the glyph names itself, which the index
                // test alone cannot tell; for example, glyph 5 with a component 5.
                if (v == u) selfLoop[u] = true;
                if (index[v] < 0) {
                    index[v] = low[v] = nextIndex++;
                    sccStack.push_back(v);
                    onStack[v] = true;
                    calls.emplace_back(v, 0);
                } else if (onStack[v]) {
                    // v is still on the stack, so it belongs to the set being built: its index,
                    // not its low, lowers u.
                    low[u] = std::min(low[u], index[v]);
                }
                continue;
            }
            // The frame is finished, so its low passes up to the calling frame, as a recursive
            // return would.
            calls.pop_back();
            if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[u]);
            if (low[u] == index[u]) {
                std::vector<size_t> members;
                size_t w;
                do {
                    w = sccStack.back();
                    sccStack.pop_back();
                    onStack[w] = false;
                    members.push_back(w);
                } while (w != u);
                // Any set larger than one is a cycle; for example, 3 -> 7 -> 3 marks both 3 and 7.
                if (members.size() > 1 || selfLoop[u])
                    for (size_t m : members) onCycle[m] = true;
            }
        }
    }
    return onCycle;
}

namespace {

// The first component glyph ID at or past count, or -1.
int64_t FirstMissingComponent(const CompositeGlyphData& c, size_t count) {
    // Returns the ID itself so that the note can name it. -1 means every component lies inside [0,
    // count).
    for (const GlyphComponent& comp : c.components)
        if (comp.glyphIndex.Value() >= count) return comp.glyphIndex.Value();
    return -1;
}

}  // namespace

// ---------------------------------------------------------------------------
// Loading

Result<void> GlyfTable::LoadFromTables(ByteView glyf, ByteView loca, uint16_t numGlyphs, int16_t indexToLocFormat,
                                       TableNotes* notes, const PostTable* names) {
    // Only the 'glyf' bytes are kept, in a copy of their own.
    auto copy = std::make_shared<const std::vector<uint8_t>>(glyf.data(), glyf.data() + glyf.size());
    // The view is taken from the copy, so it points into memory that the owner keeps alive as long
    // as the table holds it.
    const ByteView kept(copy->data(), copy->size());
    return LoadFromTables(std::move(copy), kept, loca, numGlyphs, indexToLocFormat, notes, names);
}

// Checks the table as a whole, then each glyph. A bad glyph is noted and left empty while the
// table still loads. Nothing in the object changes before the swap below, so a refused table
// leaves the previous glyphs in place.
Result<void> GlyfTable::LoadFromTables(std::shared_ptr<const void> owner, ByteView glyf, ByteView loca,
                                       uint16_t numGlyphs, int16_t indexToLocFormat, TableNotes* notes,
                                       const PostTable* names) {
    // Why the table as a whole is refused, noted and returned alike.
    auto notLoaded = [notes](const std::string& reason) -> Result<void> {
        std::string text = "The 'glyf' table was not loaded: " + reason;
        AddNote(notes, text);
        return Fail(std::move(text));
    };
    try {
        // Offsets into the table are kept in 32 bits.
        if (glyf.size() > std::numeric_limits<uint32_t>::max()) return notLoaded("the table is too large");
        if (numGlyphs == 0) return notLoaded("the font has no glyphs.");
        if (indexToLocFormat != 0 && indexToLocFormat != 1)
            return notLoaded("the 'loca' format " + std::to_string(indexToLocFormat) + " is unknown.");
        // Format 0 uses 2-byte entries holding half the offset; format 1 uses 4-byte entries
        // holding the offset itself.
        const size_t entrySize = indexToLocFormat == 0 ? 2 : 4;
        // numGlyphs + 1 offsets are needed because glyph i ends where glyph i + 1 starts. For
        // example, 3 glyphs in format 0 need at least 8 bytes. Dividing the size avoids an
        // overflowing product.
        if (loca.size() / entrySize < size_t(numGlyphs) + 1)
            return notLoaded("the 'loca' table is too short for " + std::to_string(numGlyphs) + " glyphs.");
        auto offset = [&](size_t i) -> uint64_t {
            // In format 0 an entry of 0x0010 gives byte offset 32.
            return indexToLocFormat == 0 ? 2u * uint64_t(loca.U16(2 * i)) : uint64_t(loca.U32(4 * i));
        };

        EntryList entries(numGlyphs);
        int32_t instructed = 0;
        for (size_t i = 0; i < numGlyphs; ++i) {
            const uint64_t start = offset(i);
            const uint64_t end = offset(i + 1);
            // Equal offsets mark an empty glyph, which is valid and needs no note.
            if (start == end) continue;
            auto leaveEmpty = [&](const std::string& reason) {
                AddNote(notes, GlyphPrefix(i, names) + reason + "; the glyph was left empty.");
            };
            if (end < start) {
                leaveEmpty("its 'loca' offsets decrease");
                continue;
            }
            if (end > glyf.size()) {
                leaveEmpty("its outline lies past the end of the 'glyf' table");
                continue;
            }
            const ByteView description = glyf.Sub(size_t(start), size_t(end - start));
            // The first 10 bytes hold the contour count and the four box values, so anything
            // shorter cannot be a description.
            if (description.size() < 10) {
                leaveEmpty("its description is too short");
                continue;
            }
            // The contour count picks the form: -1 is a composite, 0 or more is simple, and any
            // other negative value is invalid.
            const int16_t contours = description.S16(0);
            uint16_t instructionLength = 0;
            Result<void> checked;
            if (contours == -1) {
                auto data = std::make_unique<CompositeGlyphData>();
                if (const Result<void> parsed = ParseCompositeGlyph(*data, description, &instructionLength))
                    entries[i].composite = std::move(data);
                else
                    leaveEmpty(parsed.error());
            } else if (contours < -1) {
                leaveEmpty("its contour count " + std::to_string(contours) + " is invalid");
            } else if ((checked = CheckSimpleGlyph(description, entries[i].summary))) {
                // A valid simple glyph is not parsed here; only its place in the table and its
                // summary are kept.
                entries[i].sourceOffset = static_cast<uint32_t>(start);
                entries[i].sourceLength = entries[i].summary.length;  // without bytes past the coordinates
                instructionLength = entries[i].summary.instructionLength;
            } else {
                leaveEmpty(checked.error());
            }
            // Counts every glyph, simple or composite, that loaded with a nonzero instruction
            // length; the total becomes droppedInstructionGlyphs_.
            if ((entries[i].IsSimple() || entries[i].composite) && instructionLength > 0) ++instructed;
        }

        // Runs only after every glyph is read, since a component may refer to a later glyph. A
        // reference at or past numGlyphs empties the composite.
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].composite) continue;
            const int64_t missing = FirstMissingComponent(*entries[i].composite, entries.size());
            if (missing >= 0) {
                AddNote(notes, GlyphPrefix(i, names) + "a component refers to glyph " + std::to_string(missing) +
                                   ", which does not exist; the glyph was left empty.");
                entries[i].composite.reset();
            }
        }

        // From here on the object holds the new table. The cycle search reads entries_, so it must
        // run after the swap.
        entries_.swap(entries);
        source_ = std::move(owner);
        sourceGlyf_ = glyf.data();
        sourceGlyfSize_ = glyf.size();
        droppedInstructionGlyphs_ = instructed;
        // Every member of a cycle is emptied, for example both 3 and 7 in 3 -> 7 -> 3, while
        // composites that merely point into the cycle are kept.
        const std::vector<bool> onCycle = FindComponentCycles();
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (!onCycle[i]) continue;
            AddNote(notes,
                    GlyphPrefix(i, names) + "its components refer back to the glyph itself; the glyph was left empty.");
            entries_[i].composite.reset();
        }
        ComponentsChanged();
        return {};
    } catch (const common::ByteDataError& e) {
        return notLoaded(e.what());
    }
}

// ---------------------------------------------------------------------------
// Saving

size_t GlyfTable::SaveSizeBound() const {
    // The largest description each glyph can take.
    size_t bound = 0;
    for (const GlyphEntry& e : entries_) {
        // For example, 4 points on 1 contour with no instructions give a bound of 13 + 2 + 0 + 20
        // = 35 bytes.
        if (e.simple)
            bound += 13 + 2 * e.simple->endPts.size() + e.simple->instructions.size() + 5 * e.simple->points.size();
        else if (e.IsLoadedForm())
            bound += 1 + size_t(e.summary.length) - e.summary.instructionLength;  // copied
        else if (e.composite)
            bound += 13 + 16 * e.composite->components.size() + e.composite->instructions.size();
    }
    return bound;
}

// Starts the table at the front of a cleared buffer and uses the defaults for drain and names.
Result<uint32_t> GlyfTable::SaveToTables(std::vector<uint8_t>& glyfBuffer, std::vector<uint8_t>& locaBuffer,
                                         int16_t& indexToLocFormat) {
    glyfBuffer.clear();
    return AppendToTables(glyfBuffer, locaBuffer, indexToLocFormat);
}

// Appends 'glyf' to whatever glyfBuffer already holds, builds long 'loca' offsets counted from
// where the table starts, and returns the table's length in bytes. Missing component references
// and cycles are checked before anything is written. On any failure the buffer is cut back to its
// earlier bytes and locaBuffer is emptied.
Result<uint32_t> GlyfTable::AppendToTables(std::vector<uint8_t>& glyfBuffer, std::vector<uint8_t>& locaBuffer,
                                           int16_t& indexToLocFormat, const BufferDrain& drain,
                                           const PostTable* names) {
    // The table starts at base in the buffer; drain may take bytes from the
    // front, which moves the start down (below 0 once it takes table bytes).
    int64_t base = int64_t(glyfBuffer.size());
    locaBuffer.clear();
    auto fail = [&](const std::string& message) {
        // base follows the bytes that drain takes, so this keeps exactly what preceded the table
        // and is still in the buffer. Once base is negative, the buffer is emptied.
        glyfBuffer.resize(size_t(std::max<int64_t>(base, 0)));
        locaBuffer.clear();
        return Fail(message);
    };
    try {
        const size_t n = entries_.size();
        if (n == 0) return fail("The font has no glyphs.");
        if (n > 0xFFFF) return fail("The font has more than 65535 glyphs.");
        for (size_t i = 0; i < n; ++i) {
            if (!entries_[i].composite) continue;
            const int64_t missing = FirstMissingComponent(*entries_[i].composite, n);
            if (missing >= 0)
                return fail(GlyphPrefix(i, names) + "a component refers to glyph " + std::to_string(missing) +
                            ", which does not exist.");
        }
        const std::vector<bool> onCycle = FindComponentCycles();
        for (size_t i = 0; i < n; ++i)
            if (onCycle[i]) return fail(GlyphPrefix(i, names) + "its components refer back to the glyph itself.");

        // Room for the largest description each glyph can take, so the
        // table is built without moving it.
        std::vector<uint8_t>& glyf = glyfBuffer;
        // With a drain, bytes leave the buffer while the table grows, so no reservation is made.
        if (!drain) glyf.reserve(size_t(base) + SaveSizeBound());
        // Bytes of the table written so far.
        auto tableSize = [&] { return size_t(int64_t(glyf.size()) - base); };
        // Always the long format, 4 bytes per offset and n + 1 offsets, so the caller gets
        // indexToLocFormat = 1 whatever the size.
        std::vector<uint8_t> loca(4 * (n + 1));
        auto putOffset = [&loca](size_t i, size_t offset) {
            uint8_t* at = loca.data() + 4 * i;
            at[0] = uint8_t(offset >> 24);
            at[1] = uint8_t(offset >> 16);
            at[2] = uint8_t(offset >> 8);
            at[3] = uint8_t(offset);
        };
        std::vector<uint8_t> description;
        for (size_t i = 0; i < n; ++i) {
            // drain returns how many bytes it took from the front; base moves down by that many so
            // that tableSize still counts the table bytes written.
            if (drain) base -= int64_t(drain(glyf));
            if (tableSize() > std::numeric_limits<uint32_t>::max())
                return fail("The glyph outlines are larger than 4 GB.");
            // Glyph i's offset is the table size before its description. An empty glyph writes
            // nothing, so it shares the next glyph's offset; for example, an empty glyph 2 gives
            // loca[2] == loca[3].
            putOffset(i, tableSize());
            const GlyphEntry& e = entries_[i];
            Result<size_t> length = size_t{0};
            if (e.IsLoadedForm()) {
                length = CopySimpleGlyph(SourceOf(e), e.summary, glyf);  // appended in place
            } else if (e.simple || (e.composite && !e.composite->components.empty())) {
                length = e.simple ? BuildSimpleGlyph(*e.simple, description)
                                  : BuildCompositeGlyph(*e.composite, description);
                if (length.ok()) glyf.insert(glyf.end(), description.begin(), description.end());
            } else {
                continue;  // empty, or a composite with nothing to draw: saved as an empty glyph
            }
            if (!length.ok()) return fail(GlyphPrefix(i, names) + length.error() + ".");
            // Each description starts at an even offset, so an odd length gets one pad byte; a
            // 35-byte glyph at offset 0 puts the next at 36.
            if (tableSize() % 2 != 0) glyf.push_back(0);
        }
        size_t written = tableSize();
        if (written > std::numeric_limits<uint32_t>::max()) return fail("The glyph outlines are larger than 4 GB.");
        putOffset(n, written);
        // When every glyph is empty the table still holds one zero byte past
        // the last offset: readers refuse a table of no bytes at all.
        if (written == 0) {
            glyf.push_back(0);
            written = 1;
        }

        // locaBuffer is replaced only here, after every failure that could occur.
        locaBuffer.swap(loca);
        indexToLocFormat = 1;
        return static_cast<uint32_t>(written);
    } catch (const std::exception& e) {
        // Any exception, allocation failures included, ends as a failure with the buffers cut
        // back.
        return fail(std::string("The glyph outlines could not be written: ") + e.what());
    }
}

// ---------------------------------------------------------------------------
// Derived counts and bounds

struct GlyfTable::CountMemo {
    // done and counts cache each composite's totals. onPath marks the composites on the current
    // descent, so a reference back into the descent adds nothing.
    std::vector<bool> done;
    std::vector<bool> onPath;
    std::vector<std::pair<int64_t, int64_t>> counts;
    explicit CountMemo(size_t n) : done(n, false), onPath(n, false), counts(n) {}
};

// Sums the points and contours of every simple glyph reached through the components of composite
// id, recursing into nested composites, and caps each sum at INT32_MAX. A component on the current
// path or past kMaxComponentDepth adds zero. entries_[id] must be a composite. For example, two
// components naming simple glyph 4 with 10 points give 20 points.
std::pair<int64_t, int64_t> GlyfTable::CountComponents(size_t id, int depth, CountMemo& memo) const {
    if (memo.done[id]) return memo.counts[id];
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
    std::pair<int64_t, int64_t> total{0, 0};
    memo.onPath[id] = true;
    for (const GlyphComponent& c : entries_[id].composite->components) {
        const size_t ref = c.glyphIndex.Value();
        if (ref >= entries_.size()) continue;
        const GlyphEntry& e = entries_[ref];
        std::pair<int64_t, int64_t> part{0, 0};
        if (e.IsSimple())
            part = SimpleCounts(e);
        else if (e.composite && !memo.onPath[ref] && depth < kMaxComponentDepth)
            part = CountComponents(ref, depth + 1, memo);
        total.first = std::min(total.first + part.first, kLimit);
        total.second = std::min(total.second + part.second, kLimit);
    }
    memo.onPath[id] = false;
    memo.done[id] = true;
    memo.counts[id] = total;
    return total;
}

// The largest point count and the largest contour count are taken separately, so they may come
// from different glyphs. Loaded-form glyphs are measured from their summary without being parsed.
void GlyfTable::GetMaxSimpleCounts(OutlineCounts& counts) const {
    counts = OutlineCounts{};
    for (const GlyphEntry& e : entries_) {
        if (!e.IsSimple()) continue;
        const auto [points, contours] = SimpleCounts(e);
        counts.points = std::max(counts.points, points);
        counts.contours = std::max(counts.contours, contours);
    }
}

// Absent and non-composite glyphs give zeros. Each call starts from a fresh memo.
void GlyfTable::GetCompositeCounts(GlyphNumber glyph, OutlineCounts& counts) const {
    counts = OutlineCounts{};
    const GlyphEntry* e = Entry(glyph);
    if (!e || !e->composite) return;
    CountMemo memo(entries_.size());
    const auto total = CountComponents(glyph.ToId().Value(), 0, memo);
    counts.points = Saturate32(total.first);
    counts.contours = Saturate32(total.second);
}

// One memo serves all composites, so a sub-composite shared by many is summed only once.
void GlyfTable::GetMaxCompositeCounts(OutlineCounts& counts) const {
    counts = OutlineCounts{};
    std::optional<CountMemo> memo;  // made at the first composite
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].composite) continue;
        if (!memo) memo.emplace(entries_.size());
        const auto total = CountComponents(i, 0, *memo);
        counts.points = std::max(counts.points, Saturate32(total.first));
        counts.contours = std::max(counts.contours, Saturate32(total.second));
    }
}

// memo holds 0 for a composite not yet seen, -1 while it is on the current path, and its depth
// once done. Components marked -1 are skipped, which ends cycles. A composite of simple components
// only has depth 1, and one that contains such a composite has depth 2.
int32_t GlyfTable::ComponentDepth(size_t id, int depth, std::vector<int32_t>& memo) const {
    if (memo[id] > 0) return memo[id];
    memo[id] = -1;
    int32_t below = 0;
    for (const GlyphComponent& c : entries_[id].composite->components) {
        const size_t ref = c.glyphIndex.Value();
        if (ref < entries_.size() && entries_[ref].composite && memo[ref] >= 0 && depth < kMaxComponentDepth)
            below = std::max(below, ComponentDepth(ref, depth + 1, memo));
    }
    memo[id] = below + 1;
    return memo[id];
}

// elements is the largest number of direct components in any composite, capped to int32; depth is
// the deepest nesting that ComponentDepth finds.
ComponentCounts GlyfTable::GetMaxComponentCounts() const {
    ComponentCounts counts;
    std::vector<int32_t> memo;  // made at the first composite
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].composite) continue;
        if (memo.empty()) memo.assign(entries_.size(), 0);
        counts.elements =
            std::max(counts.elements, static_cast<int32_t>(std::min<size_t>(entries_[i].composite->components.size(),
                                                                            std::numeric_limits<int32_t>::max())));
        counts.depth = std::max(counts.depth, ComponentDepth(i, 0, memo));
    }
    return counts;
}

// Starts from an inverted box, so the first glyph box replaces it; with no glyph boxes the
// inverted box is returned as it is. top and bottom hold the smallest and largest y, as
// GetGlyphBox fills them.
void GlyfTable::GetFontBounds(Rect& bounds) const {
    bounds = Rect{123456, 123456, -123456, -123456};
    for (size_t i = 0; i < entries_.size(); ++i) {
        const std::optional<Rect> box = GetGlyphBox(GlyphId(i).ToNumber());
        if (!box) continue;
        bounds.left = std::min(bounds.left, box->left);
        bounds.top = std::min(bounds.top, box->top);
        bounds.right = std::max(bounds.right, box->right);
        bounds.bottom = std::max(bounds.bottom, box->bottom);
    }
}

// A parsed glyph's stored double box is rounded half to even. A loaded-form glyph gives the
// integers of its summary. Absent glyphs, simple glyphs without contours and composites without
// components give no box.
std::optional<Rect> GlyfTable::GetGlyphBox(GlyphNumber glyph) const {
    const GlyphEntry* e = Entry(glyph);
    if (!e) return std::nullopt;
    auto rounded = [](double xMin, double yMin, double xMax, double yMax) {
        return Rect{ClampToInt32(RoundHalfEven(xMin)), ClampToInt32(RoundHalfEven(yMin)),
                    ClampToInt32(RoundHalfEven(xMax)), ClampToInt32(RoundHalfEven(yMax))};
    };
    if (e->simple) {
        if (e->simple->endPts.empty()) return std::nullopt;
        return rounded(e->simple->xMin, e->simple->yMin, e->simple->xMax, e->simple->yMax);
    }
    if (e->IsLoadedForm()) {
        if (e->summary.numberOfContours == 0) return std::nullopt;
        return Rect{e->summary.box[0], e->summary.box[1], e->summary.box[2], e->summary.box[3]};
    }
    if (e->composite && !e->composite->components.empty())
        return rounded(e->composite->xMin, e->composite->yMin, e->composite->xMax, e->composite->yMax);
    return std::nullopt;
}

// What working out the boxes of a set of glyphs keeps: each glyph's box,
// worked out once, and the counts that tell whether a glyph's points are
// too many to be placed one by one.
struct GlyfTable::BoxMemo {
    std::vector<std::optional<std::array<double, 4>>> boxes;
    std::vector<bool> done;
    std::vector<bool> onPath;
    CountMemo counts;
    // Receives each loaded-form glyph that ReadSimpleGlyph parses, so no glyph is expanded just to
    // measure it.
    SimpleGlyphData scratch;
    explicit BoxMemo(size_t n) : boxes(n), done(n, false), onPath(n, false), counts(n) {}
};

namespace {

// The placement as the file stores it: the scales in F2Dot14.
PixelPlacement StoredPlacement(const GlyphComponent& component) {
    PixelPlacement p = PlacementFromComponent(component);
    // Round-trips each scale through F2Dot14, so the box matches what the written file gives; 0.3,
    // for example, becomes the nearest multiple of 1/16384.
    auto stored = [](double v) { return F2Dot14ToReal(RealToF2Dot14(v)); };
    p.xx = stored(p.xx);
    p.xy = stored(p.xy);
    p.yx = stored(p.yx);
    p.yy = stored(p.yy);
    return p;
}

// Exact comparison works because StoredPlacement has already snapped the scales to F2Dot14 values,
// in which 1.0 and 0.0 are exact.
bool OnlyMoves(const PixelPlacement& p) { return p.xx == 1.0 && p.yy == 1.0 && p.xy == 0.0 && p.yx == 0.0; }

// The first point sets the box outright. any records whether a point has been seen, so a box with
// no points stays distinct from one at 0,0.
void Widen(std::array<double, 4>& box, bool& any, double x, double y) {
    if (!any) {
        box = {x, y, x, y};
        any = true;
        return;
    }
    box[0] = std::min(box[0], x);
    box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x);
    box[3] = std::max(box[3], y);
}

// Maps the point through the 2x2 matrix and the offset, x' = xx*x + xy*y + dx, before widening.
void WidenPlaced(std::array<double, 4>& box, bool& any, const PixelPlacement& p, double x, double y) {
    Widen(box, any, p.xx * x + p.xy * y + p.dx, p.yx * x + p.yy * y + p.dy);
}

}  // namespace

// Widens box with every point of glyph id under placement. A simple glyph's points are rounded
// half to even first; a composite recurses into its components with the placements combined.
// Components past the end, on the current path or beyond kMaxComponentDepth are skipped.
void GlyfTable::AddPlacedPoints(size_t id, const PixelPlacement& placement, int depth, BoxMemo& memo,
                                std::array<double, 4>& box, bool& any) const {
    const GlyphEntry& e = entries_[id];
    if (e.IsSimple()) {
        const SimpleGlyphData* simple = ReadSimpleGlyph(GlyphId(id).ToNumber(), memo.scratch);
        for (const GlyphPoint& point : simple->points)
            WidenPlaced(box, any, placement, RoundHalfEven(point.x), RoundHalfEven(point.y));
        return;
    }
    if (!e.composite || depth >= kMaxComponentDepth) return;
    memo.onPath[id] = true;
    for (const GlyphComponent& c : e.composite->components) {
        const size_t child = c.glyphIndex.Value();
        if (child >= entries_.size() || memo.onPath[child]) continue;
        // Combining the outer placement with this component's maps a nested point through every
        // level above it.
        AddPlacedPoints(child, CombinePlacements(placement, StoredPlacement(c)), depth + 1, memo, box, any);
    }
    memo.onPath[id] = false;
}

// Gives the box of glyph id as it is written to the file, and remembers it. A scaled or turned
// component is measured by placing its own points. A component that is only moved, or that has
// more than kMaxDrawnPoints points, adds the four corners of its own box, moved by the placement.
std::optional<std::array<double, 4>> GlyfTable::OutlineBox(size_t id, int depth, BoxMemo& memo) const {
    if (memo.done[id]) return memo.boxes[id];
    const GlyphEntry& e = entries_[id];
    std::array<double, 4> box{};
    bool any = false;
    if (e.IsSimple()) {
        AddPlacedPoints(id, PixelPlacement{}, depth, memo, box, any);
    } else if (e.composite && depth < kMaxComponentDepth) {
        memo.onPath[id] = true;
        for (const GlyphComponent& c : e.composite->components) {
            const size_t child = c.glyphIndex.Value();
            if (child >= entries_.size() || memo.onPath[child]) continue;
            const PixelPlacement placement = StoredPlacement(c);
            // The point count decides whether placing each point is affordable; composites are
            // counted through the shared memo.
            const int64_t points = entries_[child].composite ? CountComponents(child, 0, memo.counts).first
                                                             : SimpleCounts(entries_[child]).first;
            if (!OnlyMoves(placement) && points <= kMaxDrawnPoints) {
                // Scaled or turned: the points themselves give the box.
                AddPlacedPoints(child, placement, depth + 1, memo, box, any);
                continue;
            }
            const std::optional<std::array<double, 4>> childBox = OutlineBox(child, depth + 1, memo);
            if (!childBox) continue;
            // Moved only (or too many points to place one by one): the
            // corners of the component's own box.
            const auto& b = *childBox;
            // For example, a child box 0,0..100,200 moved by (50, 10) widens the box to
            // 50,10..150,210.
            for (double x : {b[0], b[2]})
                for (double y : {b[1], b[3]}) WidenPlaced(box, any, placement, x, y);
        }
        memo.onPath[id] = false;
        // Written with a box even when its components have no outline.
        if (!any && !e.composite->components.empty()) {
            box = {0.0, 0.0, 0.0, 0.0};
            any = true;
        }
    }
    std::optional<std::array<double, 4>> result;
    // floor(v + 0.5) turns -2.5 into -2 and 2.5 into 3, unlike the half-to-even rounding that
    // GetGlyphBox uses.
    if (any) {
        // Rounded as the box is written: half a unit up.
        for (double& v : box) v = std::floor(v + 0.5);
        result = box;
    }
    // The result is cached even when it is empty, so a glyph with no outline is not walked twice.
    memo.done[id] = true;
    memo.boxes[id] = result;
    return result;
}

// Clears every changed flag, then recomputes the boxes of those glyphs and of every composite that
// uses one of them, directly or through other composites. It returns every affected glyph in ID
// order, empty ones included.
std::vector<GlyphNumber> GlyfTable::UpdateChangedBoxes() {
    const size_t n = entries_.size();
    std::vector<bool> affected(n, false);
    std::vector<size_t> queue;
    for (size_t i = 0; i < n; ++i) {
        if (!entries_[i].changed) continue;
        entries_[i].changed = false;
        affected[i] = true;
        queue.push_back(i);
    }
    if (queue.empty()) return {};
    // Who uses each glyph, then every composite above a changed glyph.
    std::vector<size_t> firstUser(n + 1, 0);
    // A counting sort of the reverse edges: firstUser[c + 1] counts the users of c, and after the
    // prefix sum firstUser[c]..firstUser[c + 1] is c's slice of users. If composites 5 and 9 both
    // use glyph 2, its slice holds 5, then 9.
    for (const GlyphEntry& e : entries_)
        if (e.composite)
            for (const GlyphComponent& c : e.composite->components)
                if (c.glyphIndex.Value() < n) ++firstUser[c.glyphIndex.Value() + 1u];
    for (size_t i = 0; i < n; ++i) firstUser[i + 1] += firstUser[i];
    std::vector<size_t> users(firstUser[n]);
    // filled holds the next free slot of each slice, starting at the slice's first slot.
    std::vector<size_t> filled(firstUser.begin(), firstUser.end() - 1);
    for (size_t i = 0; i < n; ++i)
        if (entries_[i].composite)
            for (const GlyphComponent& c : entries_[i].composite->components)
                if (c.glyphIndex.Value() < n) users[filled[c.glyphIndex.Value()]++] = i;
    // Breadth first over users. The queue grows while it is walked, and affected keeps each glyph
    // in it only once.
    for (size_t k = 0; k < queue.size(); ++k)
        for (size_t u = firstUser[queue[k]]; u < firstUser[queue[k] + 1]; ++u)
            if (!affected[users[u]]) {
                affected[users[u]] = true;
                queue.push_back(users[u]);
            }

    // One memo serves every glyph, so shared components are measured once. Unaffected glyphs
    // reached as components are only read.
    BoxMemo memo(n);
    std::vector<GlyphNumber> updated;
    for (size_t i = 0; i < n; ++i) {
        if (!affected[i]) continue;
        GlyphEntry& e = entries_[i];
        updated.push_back(GlyphId(i).ToNumber());
        // An empty glyph is still reported, but it has no box to set.
        if (!e.IsSimple() && !e.composite) continue;
        const std::optional<std::array<double, 4>> box = OutlineBox(i, 0, memo);
        // A glyph with no points gets the box 0,0,0,0.
        const std::array<double, 4> b = box.value_or(std::array<double, 4>{});
        auto setBox = [&b](auto& glyph) {
            glyph.xMin = b[0];
            glyph.yMin = b[1];
            glyph.xMax = b[2];
            glyph.yMax = b[3];
        };
        // SimpleOrThrow expands a loaded-form glyph and marks it changed again, which is why the
        // flag is cleared once more after the box is set.
        if (e.IsSimple())
            setBox(SimpleOrThrow(GlyphId(i).ToNumber()));
        else
            setBox(*e.composite);
        e.changed = false;
    }
    return updated;
}

// Lists glyphs whose total point count, taken through components for composites, exceeds
// kMaxDrawnPoints; loaded-form glyphs are counted from their summary.
std::vector<GlyphNumber> GlyfTable::GlyphsOverPointBudget() const {
    std::vector<GlyphNumber> over;
    std::optional<CountMemo> memo;  // made at the first composite
    for (size_t i = 0; i < entries_.size(); ++i) {
        int64_t points = SimpleCounts(entries_[i]).first;
        if (entries_[i].composite) {
            if (!memo) memo.emplace(entries_.size());
            points = CountComponents(i, 0, *memo).first;
        }
        if (points > kMaxDrawnPoints) over.push_back(GlyphId(i).ToNumber());
    }
    return over;
}

// ---------------------------------------------------------------------------
// Components

int32_t GlyfTable::GetComponentCount(GlyphNumber glyph) const {
    const auto* c = GetComponents(glyph);
    return c ? static_cast<int32_t>(c->size()) : 0;
}

// Any mutable access counts as a change: the revision moves, and the glyph's box is recomputed on
// the next UpdateChangedBoxes even if the caller only reads.
std::vector<GlyphComponent>* GlyfTable::GetComponents(GlyphNumber glyph) {
    GlyphEntry* e = Entry(glyph);
    if (!e || !e->composite) return nullptr;
    ComponentsChanged();  // the caller may change the references through it
    e->changed = true;
    return &e->composite->components;
}

const std::vector<GlyphComponent>* GlyfTable::GetComponents(GlyphNumber glyph) const {
    const GlyphEntry* e = Entry(glyph);
    return (e && e->composite) ? &e->composite->components : nullptr;
}

// component is 1-based, so 1 erases the first one; 0 or a number past the count returns false and
// erases nothing.
bool GlyfTable::DeleteComponent(GlyphNumber glyph, int32_t component) {
    auto* c = GetComponents(glyph);
    if (!c || component < 1 || size_t(component) > c->size()) return false;
    c->erase(c->begin() + (component - 1));
    return true;
}

// Returns the new 1-based count, or 0 when the glyph is not a composite or already holds 32767
// components. The component added uses x/y offsets rounded to the grid.
int16_t GlyfTable::AddComponent(GlyphNumber glyph, GlyphId component) {
    auto* c = GetComponents(glyph);
    if (!c || c->size() >= size_t(std::numeric_limits<int16_t>::max())) return 0;
    GlyphComponent added;
    added.glyphIndex = component;
    added.xScale = added.yScale = added.scale01 = added.scale10 = 1.0;
    added.argsAreXY = true;
    added.roundXYToGrid = true;
    c->push_back(added);
    return static_cast<int16_t>(c->size());
}

bool GlyfTable::IsUsedAsComponent(GlyphNumber glyph) const {
    // A default GlyphNumber is never reported as used.
    if (glyph == GlyphNumber()) return false;
    for (const GlyphEntry& e : entries_) {
        if (!e.composite) continue;
        for (const GlyphComponent& c : e.composite->components)
            if (c.glyphIndex == glyph.ToId()) return true;
    }
    return false;
}

// Gives the shortest chain of component references from fromId to toId, both ends included, or
// nothing when toId cannot be reached. For example, 10 using 7, which uses 3, gives {10, 7, 3}.
std::vector<GlyphId> GlyfTable::ComponentPath(GlyphId fromId, GlyphId toId) const {
    if (fromId == toId) return {fromId};
    const size_t n = entries_.size();
    const size_t from = fromId.Value();
    const size_t to = toId.Value();
    if (from >= n) return {};
    // Breadth first, so the chain shown is a shortest one.
    std::vector<int32_t> cameFrom(n, -1);
    std::vector<size_t> queue{from};
    // The start is marked as its own predecessor, so it is never queued again and the walk back
    // stops there.
    cameFrom[from] = static_cast<int32_t>(from);
    for (size_t head = 0; head < queue.size(); ++head) {
        const size_t u = queue[head];
        if (!entries_[u].composite) continue;
        for (const GlyphComponent& c : entries_[u].composite->components) {
            const size_t v = c.glyphIndex.Value();
            if (v >= n || cameFrom[v] >= 0) continue;
            cameFrom[v] = static_cast<int32_t>(u);
            if (v == to) {
                std::vector<GlyphId> path{GlyphId(v)};
                // Walks predecessors back to from, inserting at the front so that the path reads
                // from its start.
                for (size_t w = v; w != from; w = static_cast<size_t>(cameFrom[w]))
                    path.insert(path.begin(), GlyphId(cameFrom[w]));
                return path;
            }
            queue.push_back(v);
        }
    }
    return {};
}

void GlyfTable::ComponentsChanged() {
    // One counter is shared by every GlyfTable, so no two revisions are equal across tables or
    // reloads. The atomic gives concurrent increments distinct values.
    static std::atomic<uint64_t> last{0};
    componentsRevision_ = ++last;
}

// Adds delta to every component reference at or past from; a reference whose result would leave
// 0..65535 stays as it was. With from 5 and delta 1, a reference to 5 becomes 6 and one to 4 is
// left alone.
void GlyfTable::ShiftComponentIds(GlyphId from, int32_t delta) {
    ComponentsChanged();
    for (GlyphEntry& e : entries_) {
        if (!e.composite) continue;
        for (GlyphComponent& c : e.composite->components) {
            const int64_t shifted = int64_t{c.glyphIndex.Value()} + delta;
            if (c.glyphIndex >= from && shifted >= 0 && shifted <= 0xFFFF) c.glyphIndex = GlyphId(shifted);
        }
    }
}

// ---------------------------------------------------------------------------
// Entries

void GlyfTable::InsertGlyph(GlyphNumber position, GlyphKind kind) {
    // Inserting at the end (at equal to the size) is allowed, and the table is kept below 65535
    // entries. Component references are not renumbered here.
    const size_t at = position.ToId().Value();
    if (at > entries_.size() || entries_.size() >= 0xFFFF) return;
    GlyphEntry entry;
    if (kind == GlyphKind::Simple)
        entry.simple = std::make_unique<SimpleGlyphData>();
    else if (kind == GlyphKind::Composite)
        entry.composite = std::make_unique<CompositeGlyphData>();
    entry.changed = true;
    entries_.insert(entries_.begin() + std::ptrdiff_t(at), std::move(entry));
    ComponentsChanged();
}

void GlyfTable::MakeSimpleGlyph(GlyphNumber glyph) { SetGlyphKind(glyph, GlyphKind::Simple); }

// Replaces the glyph with a fresh outline of the given kind; the empty kind only clears it. The
// return value is kind even when the glyph is absent and nothing changed.
GlyphKind GlyfTable::SetGlyphKind(GlyphNumber glyph, GlyphKind kind) {
    GlyphEntry* e = Entry(glyph);
    if (!e) return kind;
    ComponentsChanged();
    e->Clear();
    e->changed = true;
    if (kind == GlyphKind::Simple)
        e->simple = std::make_unique<SimpleGlyphData>();
    else if (kind == GlyphKind::Composite)
        e->composite = std::make_unique<CompositeGlyphData>();
    return kind;
}

void GlyfTable::ClearGlyph(GlyphNumber glyph) {
    if (GlyphEntry* e = Entry(glyph)) {
        ComponentsChanged();
        e->Clear();
        e->changed = true;  // the composites that use it change with it
    }
}

// Later glyphs move down by one ID, while component references are not renumbered here.
void GlyfTable::DeleteGlyph(GlyphNumber glyph) {
    if (!Entry(glyph)) return;
    entries_.erase(entries_.begin() + glyph.ToId().Value());
    ComponentsChanged();
}

// ---------------------------------------------------------------------------
// Simple glyph data

void GlyfTable::GetGlyphHeader(GlyphNumber glyph, GlyphHeader& header) const {
    // Counts are clamped to the ranges of the file's fields, so 40000 contours would read as
    // 32767. A loaded-form glyph is expanded and marked changed.
    const SimpleGlyphData& s = SimpleOrThrow(glyph);
    header = GlyphHeader{};
    header.numberOfContours = static_cast<int16_t>(std::min<int32_t>(s.numberOfContours(), 32767));
    header.numPoints = s.numPoints();
    header.instructionLength = static_cast<uint16_t>(std::min<int32_t>(s.instructionLength(), 0xFFFF));
    header.xMin = s.xMin;
    header.yMin = s.yMin;
    header.xMax = s.xMax;
    header.yMax = s.yMax;
}

// Only the box is set. Through SimpleOrThrow the glyph is marked changed, so the next
// UpdateChangedBoxes replaces this box with the computed one.
void GlyfTable::SetGlyphHeader(GlyphNumber glyph, const GlyphHeader& header) {
    SimpleGlyphData& s = SimpleOrThrow(glyph);
    s.xMin = header.xMin;
    s.yMin = header.yMin;
    s.xMax = header.xMax;
    s.yMax = header.yMax;
}

// Mutable access expands the glyph and marks it changed.
GlyphArrays& GlyfTable::GetGlyphArrays(GlyphNumber glyph) { return SimpleOrThrow(glyph); }

const GlyphArrays& GlyfTable::GetGlyphArrays(GlyphNumber glyph) const { return SimpleOrThrow(glyph); }

// Assigns only the GlyphArrays part of the glyph's data, leaving its box as it was until the next
// UpdateChangedBoxes.
void GlyfTable::SetGlyphArrays(GlyphNumber glyph, GlyphArrays&& arrays) {
    static_cast<GlyphArrays&>(SimpleOrThrow(glyph)) = std::move(arrays);
}

}  // namespace zel
