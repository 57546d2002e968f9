// Round trip of the 'cmap', 'name' and 'post' tables of real fonts: load,
// save, load the saved bytes again and compare; then put the saved tables
// back into the font and let outside tools judge the result.
#include "common/tests/RunCommand.h"
#include "common/tests/TempDir.h"
#include "zel/testsupport/FontTestTables.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "zel/model/CmapTable.h"
#include "zel/model/Font.h"
#include "zel/model/GlyfTable.h"
#include "zel/model/NameTable.h"
#include "zel/model/PostTable.h"
#include "zel/testsupport/ShownMessages.h"

using common::ByteView;
using common::ByteWriter;

namespace zel {

namespace fs = std::filesystem;

namespace {

// Lists the .ttf files of three system font folders, sorted so the parameter list and its test
// names come out in the same order each run. The error_code overload makes a missing folder add
// nothing instead of throwing, so a machine without these fonts gets an empty list.
std::vector<std::string> TestFonts() {
    std::vector<std::string> out;
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation2",
                            "/usr/share/fonts/truetype/freefont"}) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.path().extension() == ".ttf") out.push_back(e.path().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty vector, which the
// size check in the parameterized test catches.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// One record of the font's table directory; the checksum field is not kept.
struct TableEntry {
    std::string tag;
    uint32_t offset, length;
};

// Reads numTables from byte 4 of the font header, then each 16-byte record from byte 12: tag at
// +0, offset at +8, length at +12. For the third record (i = 2) that is at = 44, with the offset
// read at 52 and the length at 56.
std::vector<TableEntry> Directory(const std::vector<uint8_t>& font) {
    ByteView f(font);
    std::vector<TableEntry> out;
    for (size_t i = 0; i < f.U16(4); ++i) {
        const size_t at = 12 + 16 * i;
        out.push_back({std::string(reinterpret_cast<const char*>(font.data() + at), 4), f.U32(at + 8), f.U32(at + 12)});
    }
    return out;
}

// View of the named table's bytes, found by a linear search of the directory; an absent tag gives
// a default-constructed ByteView.
ByteView Table(const std::vector<uint8_t>& font, const std::string& tag) {
    for (const TableEntry& e : Directory(font))
        if (e.tag == tag) return ByteView(font).Sub(e.offset, e.length);
    return {};
}

// The font with some tables replaced; every table padded and checksummed.
std::vector<uint8_t> Rebuilt(const std::vector<uint8_t>& font,
                             const std::map<std::string, std::vector<uint8_t>>& with) {
    const std::vector<TableEntry> dir = Directory(font);
    // The header and directory are copied as they stand; each entry's checksum, offset and length
    // are then patched as its table is appended, and tables go out in directory order.
    std::vector<uint8_t> out(font.begin(), font.begin() + long(12 + 16 * dir.size()));
    ByteWriter w(out);
    for (size_t i = 0; i < dir.size(); ++i) {
        const auto it = with.find(dir[i].tag);
        const ByteView original = ByteView(font).Sub(dir[i].offset, dir[i].length);
        // Tables not named in with are copied from the original font unchanged.
        const uint8_t* data = it != with.end() ? it->second.data() : original.data();
        const size_t length = it != with.end() ? it->second.size() : original.size();
        const size_t at = out.size();
        w.Bytes(data, length);
        // Pads each table to a multiple of 4 bytes: length 6 gets (4 - 2) % 4 = 2 zeros and length
        // 8 gets (4 - 0) % 4 = 0, so the next table starts aligned and the checksum loop reads
        // whole words.
        w.Zeros((4 - length % 4) % 4);
        uint32_t sum = 0;
        // The checksum is the sum of the padded table's big-endian 32-bit words, wrapping modulo
        // 2^32 in the uint32_t.
        for (size_t k = at; k < out.size(); k += 4) sum += ByteView(out).U32(k);
        w.PatchU32(12 + 16 * i + 4, sum);
        w.PatchU32(12 + 16 * i + 8, uint32_t(at));
        // The recorded length is the unpadded one.
        w.PatchU32(12 + 16 * i + 12, uint32_t(length));
    }
    return out;
}

// Asks the shell's command -v for name, with all output discarded, and counts an empty result from
// RunCommand as found.
bool HaveCommand(const std::string& name) { return RunCommand("command -v " + name + " >/dev/null 2>&1") == ""; }

// The saved tables of one font, after a load-save-load round trip in which
// every mapping, name record and glyph name is compared.
std::map<std::string, std::vector<uint8_t>> RoundTrip(const std::vector<uint8_t>& font) {
    // Filled through operator[], which creates the 'cmap', 'name' and 'post' entries that
    // SaveToTable writes into; Rebuilt then puts these bytes in place of the font's tables.
    std::map<std::string, std::vector<uint8_t>> saved;

    CmapTable cmap, cmap2;
    // One notes object collects from all six loads, so the check at the end covers both the
    // original and the saved bytes of every table.
    TableNotes notes;
    EXPECT_TRUE(cmap.LoadFromTable(Table(font, "cmap"), &notes));
    const Result<uint32_t> cmapSaved = cmap.SaveToTable(saved["cmap"]);
    EXPECT_TRUE(cmapSaved.ok()) << cmapSaved.error();
    EXPECT_TRUE(cmap2.LoadFromTable(ByteView(saved["cmap"]), &notes));
    EXPECT_GT(cmap.GetTableCount(), 0);
    EXPECT_EQ(cmap2.GetTableCount(), cmap.GetTableCount());
    // Subtables are numbered from 1 here; the bound is the smaller count, so a count mismatch,
    // already reported above, cannot index past either vector.
    for (uint16_t t = 1; t <= std::min(cmap.GetTableCount(), cmap2.GetTableCount()); ++t) {
        const CmapSubtable& a = cmap.Subtables()[t - 1];
        const CmapSubtable& b = cmap2.Subtables()[t - 1];
        EXPECT_EQ(std::tie(a.platformID, a.encodingID, a.format, a.language),
                  std::tie(b.platformID, b.encodingID, b.format, b.language));
        EXPECT_TRUE(a.pairs == b.pairs) << "subtable " << t;
    }

    NameTable name, name2;
    EXPECT_TRUE(name.LoadFromTable(Table(font, "name"), &notes));
    const Result<uint32_t> nameSaved = name.SaveToTable(saved["name"]);
    EXPECT_TRUE(nameSaved.ok()) << nameSaved.error();
    EXPECT_TRUE(name2.LoadFromTable(ByteView(saved["name"]), &notes));
    EXPECT_GT(name.GetRecordCount(), 0);
    EXPECT_EQ(name2.GetRecordCount(), name.GetRecordCount());
    for (uint32_t i = 1; i <= std::min(name.GetRecordCount(), name2.GetRecordCount()); ++i) {
        const NameRecord& a = name.Records()[i - 1];
        const NameRecord& b = name2.Records()[i - 1];
        EXPECT_EQ(std::tie(a.platformID, a.encodingID, a.languageID, a.nameID, a.data),
                  std::tie(b.platformID, b.encodingID, b.languageID, b.nameID, b.data))
            << "record " << i;
        // Also checks that the 1-based GetRecord(i) gives the same record in both loads.
        EXPECT_EQ(name.GetRecord(i), name2.GetRecord(i));
    }

    PostTable post, post2;
    EXPECT_TRUE(post.LoadFromTable(Table(font, "post"), &notes));
    const Result<uint32_t> postSaved = post.SaveToTable(saved["post"]);
    EXPECT_TRUE(postSaved.ok()) << postSaved.error();
    EXPECT_TRUE(post2.LoadFromTable(ByteView(saved["post"]), &notes));
    // Only a version-2 table stores a name for each glyph, which the loop below needs.
    EXPECT_EQ(post.version, PostTable::Version2);
    EXPECT_EQ(post2.GetNumberOfGlyphs(), post.GetNumberOfGlyphs());
    for (uint16_t g = 1; g <= post.GetNumberOfGlyphs(); ++g) {
        const std::optional<PostGlyphName> readA = post.GetGlyphName(GlyphNumber(g));
        const std::optional<PostGlyphName> readB = post2.GetGlyphName(GlyphNumber(g));
        EXPECT_TRUE(readA);
        EXPECT_TRUE(readB);
        const PostGlyphName a = readA.value_or(PostGlyphName{}), b = readB.value_or(PostGlyphName{});
        EXPECT_EQ(a.name, b.name) << "glyph " << g;
        // Indexes below FirstOwnIndex name the standard glyph names and must survive; at or above
        // it only the name is compared, so the saved table may number its own names differently.
        if (a.index < PostTable::FirstOwnIndex) {
            EXPECT_EQ(a.index, b.index) << "glyph " << g;
        }
    }

    // The fonts are sound: nothing was repaired.
    EXPECT_TRUE(notes.items.empty()) << notes.items.front();
    return saved;
}

// Parameterized by the path of one font file.
class FontTables : public testing::TestWithParam<std::string> {};

TEST_P(FontTables, RoundTripKeepsEveryMappingNameAndGlyphName) {
    const std::vector<uint8_t> font = ReadFile(GetParam());
    // More than 12 bytes, the size of the font header, so Directory can read numTables.
    ASSERT_GT(font.size(), 12u);
    const auto saved = RoundTrip(font);
    // The sanitizer comparison would mean nothing for tables that did not round-trip.
    if (HasFailure()) return;

    // The sanitizer says no more about the font with our tables than about
    // the original.
    if (!HaveCommand("ots-sanitize")) GTEST_SKIP() << "ots-sanitize is not installed";
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const fs::path rebuilt = dir.path() / "rebuilt.ttf";
    {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement, before ots-sanitize reads it; the block only limits the lifetime of bytes.
        const std::vector<uint8_t> bytes = Rebuilt(font, saved);
        std::ofstream(rebuilt, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    // Both runs write their output to the same sink; only the printed messages are compared.
    const std::string sink = (dir.path() / "out.ttf").string();
    // stderr is merged into the captured text so warnings take part in the comparison.
    const std::string original = RunCommand("ots-sanitize '" + GetParam() + "' '" + sink + "' 2>&1");
    const std::string ours = RunCommand("ots-sanitize '" + rebuilt.string() + "' '" + sink + "' 2>&1");
    // Equality rather than a success message: warnings the sanitizer already gives for the
    // original font are allowed, as long as the rebuilt font gives exactly the same ones.
    EXPECT_EQ(ours, original);
}

// Test names are the file stems with each character that is not a letter or digit replaced by '_',
// as gtest requires; DejaVuSans-Bold.ttf becomes DejaVuSans_Bold.
INSTANTIATE_TEST_SUITE_P(Fonts, FontTables, testing::ValuesIn(TestFonts()), [](const auto& paramInfo) {
    std::string name = fs::path(paramInfo.param).stem().string();
    for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});
// With no fonts installed the suite has no instances, and this keeps that from being reported as
// an error.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FontTables);

// Edits that reach the corners of the format-4 writer still give a table
// the sanitizer accepts: code 0xFFFF mapped to a glyph, codes removed from
// the middle of runs, and a new subtable whose glyph IDs pass 255.
TEST(FontTablesEdited, EditedCmapPassesTheSanitizer) {
    const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(path)) GTEST_SKIP() << "DejaVuSans is not installed";
    if (!HaveCommand("ots-sanitize")) GTEST_SKIP() << "ots-sanitize is not installed";
    const std::vector<uint8_t> font = ReadFile(path);
    CmapTable cmap;
    ASSERT_TRUE(cmap.LoadFromTable(Table(font, "cmap")));
    const CmapSubtableId win{3, 1};
    // Code 0xFFFF is the code of the closing segment, so mapping it to a glyph reaches that corner
    // of the writer.
    ASSERT_TRUE(cmap.AddMapping(win, CmapMapping{0xFFFF, GlyphId(36)}));
    // Removing single codes splits runs that the font held as one segment.
    for (uint16_t code : {0x42, 0x61, 0x3A9, 0x20AC}) EXPECT_TRUE(cmap.RemoveMapping(win, code));
    ASSERT_TRUE(cmap.AddTable({3, 0, 4, 0}));
    // 300 new codes from 0xF020 with glyphs stepping by 7 modulo 3000: i = 37 gives glyph 259,
    // past the one-byte range.
    for (uint16_t i = 0; i < 300; ++i)
        ASSERT_TRUE(cmap.AddMapping(CmapSubtableId{3, 0}, CmapMapping{uint16_t(0xF020 + i), GlyphId(i * 7 % 3000)}));

    std::map<std::string, std::vector<uint8_t>> tables;
    const Result<uint32_t> saved = cmap.SaveToTable(tables["cmap"]);
    ASSERT_TRUE(saved.ok()) << saved.error();
    CmapTable again;
    TableNotes notes;
    // The saved bytes must reload without any repair note.
    ASSERT_TRUE(again.LoadFromTable(ByteView(tables["cmap"]), &notes));
    EXPECT_TRUE(notes.items.empty());
    for (uint16_t t = 1; t <= cmap.GetTableCount(); ++t)
        EXPECT_TRUE(cmap.Subtables()[t - 1].pairs == again.Subtables()[t - 1].pairs) << t;
    // 0xFFFF is the highest code, so when kept it is the last pair, and its 1-based position
    // equals the pair count.
    EXPECT_EQ(again.FindMapping(win, 0xFFFF), int32_t(again.GetMappingCount(win)));

    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const fs::path rebuilt = dir.path() / "edited.ttf";
    {
        const std::vector<uint8_t> bytes = Rebuilt(font, tables);
        std::ofstream(rebuilt, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    const std::string sink = (dir.path() / "out.ttf").string();
    // Unlike the round-trip test, the exact success message is required: the edited font must pass
    // outright.
    EXPECT_EQ(RunCommand("ots-sanitize '" + rebuilt.string() + "' '" + sink + "' 2>&1"),
              "File sanitized successfully!\n");
}

// A font whose glyphs have all been emptied is still saved, and both judges
// read it: every glyph without outline.
TEST(FontTablesEdited, FontOfEmptyGlyphsIsSavedAndRead) {
    const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(path)) GTEST_SKIP() << "DejaVuSans is not installed";
    if (!HaveCommand("ots-sanitize")) GTEST_SKIP() << "ots-sanitize is not installed";
    ShownMessages messages;
    Font font;
    ASSERT_TRUE(messages.Shown(font.LoadFromFile(path)));
    // Every glyph number of the font is cleared through its 'glyf' table before saving.
    for (GlyphNumber g : GlyphNumbers(font.GlyphCount())) Tables(font).Glyf()->ClearGlyph(g);
    TempDir dir;
    const std::string saved = (dir.path() / "empty.ttf").string();
    ASSERT_TRUE(messages.Shown(font.SaveToFile(saved)));
    const std::string sink = (dir.path() / "out.ttf").string();
    EXPECT_EQ(RunCommand("ots-sanitize '" + saved + "' '" + sink + "' 2>&1"), "File sanitized successfully!\n");
    // fontTools prints how many glyphs have a numberOfContours other than 0, then the number of
    // glyphs. Composite glyphs have a count of -1, so a 0 means each glyph is empty, and the
    // second number must match GlyphCount.
    EXPECT_EQ(
        RunCommand("/usr/bin/python3 -c \"import sys\nfrom fontTools.ttLib import TTFont\n"
                   "f = TTFont(sys.argv[1])\ng = f['glyf']\n"
                   "print(sum(g[n].numberOfContours != 0 for n in f.getGlyphOrder()), len(f.getGlyphOrder()))\" '" +
                   saved + "' 2>&1"),
        "0 " + std::to_string(font.GlyphCount()) + "\n");
}

// fontTools reads the fonts with our tables exactly as it reads the
// originals: the same mapping in every kept subtable, the same name
// records and the same glyph names.
TEST(FontTablesFontTools, ReadsOurTablesLikeTheOriginals) {
    const std::vector<std::string> fonts = TestFonts();
    if (fonts.empty()) GTEST_SKIP() << "no test fonts installed";
    // An empty result from the import check counts as fontTools being present.
    if (RunCommand("/usr/bin/python3 -c 'import fontTools' 2>&1") != "") GTEST_SKIP() << "fontTools is not installed";
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    std::string args;
    // Each font's rebuilt copy is written as its index plus .ttf, and args lists each original
    // with its copy as a pair for the script; RoundTrip's own expectations apply to every font
    // here too.
    for (size_t i = 0; i < fonts.size(); ++i) {
        const std::vector<uint8_t> font = ReadFile(fonts[i]);
        const std::vector<uint8_t> bytes = Rebuilt(font, RoundTrip(font));
        const fs::path out = dir.path() / (std::to_string(i) + ".ttf");
        std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        args += " '" + fonts[i] + "' '" + out.string() + "'";
    }
    // The script compares only format-0 and format-4 subtables, keyed by platform and encoding,
    // sorts the name records so their order does not matter, and compares the glyph order. It
    // prints OK, or the originals that differ.
    const std::string script = R"(
import sys
from fontTools.ttLib import TTFont
def view(path):
    f = TTFont(path)
    maps = {(t.platformID, t.platEncID): dict(t.cmap) for t in f['cmap'].tables if t.format in (0, 4)}
    names = sorted((n.platformID, n.platEncID, n.langID, n.nameID, n.string) for n in f['name'].names)
    return maps, names, f.getGlyphOrder()
bad = []
a = sys.argv[1:]
for original, ours in zip(a[0::2], a[1::2]):
    if view(original) != view(ours):
        bad.append(original)
print('OK' if not bad else 'differ: ' + ' '.join(bad))
)";
    // The script goes in a file so the font paths can be passed to it as arguments.
    std::ofstream(dir.path() / "compare.py") << script;
    EXPECT_EQ(RunCommand("/usr/bin/python3 '" + (dir.path() / "compare.py").string() + "'" + args + " 2>&1"), "OK\n");
}

}  // namespace

}  // namespace zel
