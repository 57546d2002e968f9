// Every font of the Debian font packages goes through the font model and
// back; FreeType must read the result and find each glyph as it was.
#include "zel/model/Font.h"
#include "zel/testsupport/ShownMessages.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <filesystem>
#include <set>
#include <memory>

namespace zel {

namespace fs = std::filesystem;

namespace {

// Collects the .ttf files of three font directories, sorted so the test instances keep a stable
// order; a missing directory only sets ec, so its fonts are skipped instead of throwing.
std::vector<std::string> DebianFonts() {
    std::vector<std::string> fonts;
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation2",
                            "/usr/share/fonts/truetype/freefont"}) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.path().extension() == ".ttf") fonts.push_back(entry.path().string());
    }
    std::sort(fonts.begin(), fonts.end());
    return fonts;
}

// Owns a FreeType library handle for one scope; faces made from it must be released first, which
// the tests get by declaring it before their Face objects.
struct Library {
    FT_Library lib = nullptr;
    Library() { FT_Init_FreeType(&lib); }
    ~Library() { FT_Done_FreeType(lib); }
};

// Frees a face only if FT_New_Face or FT_New_Memory_Face filled it in.
struct Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// What one glyph looks like to FreeType in font units, components unexpanded.
// GCC 12 reports a false -Wrestrict inside std::string's own copying here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
// No scaling, hinting or recursion, so outlines stay in font units and composites stay as their
// list of subglyphs; a glyph that fails to load in both faces therefore compares equal as "load
// error".
std::string Describe(FT_Face face, unsigned index) {
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_RECURSE) != 0)
        return "load error";
    const FT_GlyphSlot slot = face->glyph;
    std::string s;
    if (slot->format == FT_GLYPH_FORMAT_COMPOSITE) {
        for (FT_UInt i = 0; i < slot->num_subglyphs; ++i) {
            FT_Int glyph;
            FT_UInt flags;
            FT_Int arg1, arg2;
            FT_Matrix m;
            FT_Get_SubGlyph_Info(slot, i, &glyph, &flags, &arg1, &arg2, &m);
            // Only the flag bits in mask 0x206 enter the text, so differences in other subglyph
            // flag bits never count as a change.
            s += "c" + std::to_string(glyph) + "," + std::to_string(flags & 0x206) + "," + std::to_string(arg1) + "," +
                 std::to_string(arg2) + "," + std::to_string(m.xx) + "," + std::to_string(m.xy) + "," +
                 std::to_string(m.yx) + "," + std::to_string(m.yy) + ";";
        }
        return s;
    }
    const FT_Outline& o = slot->outline;
    // Contour end indices come first, then each point with only the on-curve bit of its tag, so
    // point order and point count both matter.
    for (int c = 0; c < o.n_contours; ++c) s += "e" + std::to_string(o.contours[c]);
    for (int p = 0; p < o.n_points; ++p)
        s += ";" + std::to_string(o.points[p].x) + "," + std::to_string(o.points[p].y) + "," +
             std::to_string(o.tags[p] & 1);
    return s;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

class DebianFont : public ::testing::TestWithParam<std::string> {};

// Each font runs through four steps: load, build a new file in memory, open both files with
// FreeType, and compare every glyph index by index.
TEST_P(DebianFont, FreeTypeReadsTheSavedFontWithEveryGlyphUnchanged) {
    ShownMessages diagnostics;
    Font font;
    ASSERT_TRUE(diagnostics.Shown(font.LoadFromFile(GetParam())));
    // Nothing needed repair: at most the list of what a save does not keep.
    EXPECT_TRUE(font.LoadNotes().empty()) << diagnostics.messages[0];
    ASSERT_LE(diagnostics.messages.size(), 1u);
    // rfind(prefix, 0) == 0 is the starts-with test: the only message allowed names this path and
    // lists what a save drops.
    for (const std::string& m : diagnostics.messages)
        EXPECT_EQ(m.rfind("These parts of " + GetParam() + " are not kept when the font is saved:\n", 0), 0u) << m;
    std::vector<uint8_t> saved;
    // An empty error string means the build succeeded and saved holds the whole file.
    ASSERT_EQ(font.BuildFontFile(saved).error(), "");

    Library library;
    // FreeType reads the memory face from saved without owning it; saved is declared earlier, so
    // it outlives copy.
    Face original, copy;
    ASSERT_EQ(FT_New_Face(library.lib, GetParam().c_str(), 0, &original.face), 0);
    ASSERT_EQ(FT_New_Memory_Face(library.lib, saved.data(), FT_Long(saved.size()), 0, &copy.face), 0);
    // Glyphs are compared by index, so both faces must have the same count.
    ASSERT_EQ(original.face->num_glyphs, copy.face->num_glyphs);
    int differing = 0;
    for (FT_Long g = 0; g < original.face->num_glyphs; ++g) {
        const std::string a = Describe(original.face, unsigned(g)), b = Describe(copy.face, unsigned(g));
        // Every difference is counted, but only the first three get a message, each cut to 200
        // characters.
        if (a != b && ++differing <= 3)
            ADD_FAILURE() << "glyph " << g << " differs:\n  " << a.substr(0, 200) << "\n  " << b.substr(0, 200);
    }
    EXPECT_EQ(differing, 0);
}

// Test names come from the file stem with each non-alphanumeric character replaced, so
// DejaVuSans-Bold.ttf runs as DejaVuSans_Bold.
INSTANTIATE_TEST_SUITE_P(Fonts, DebianFont, ::testing::ValuesIn(DebianFonts()),
                         [](const ::testing::TestParamInfo<std::string>& paramInfo) {
                             std::string name = fs::path(paramInfo.param).stem().string();
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The lines of the one message shown while loading path.
std::vector<std::string> LoadMessageLines(const std::string& path, Font& font) {
    ShownMessages diagnostics;
    EXPECT_TRUE(diagnostics.Shown(font.LoadFromFile(path)));
    // Exactly one message is expected, yet the lines are still returned empty rather than indexing
    // a missing message, so callers must check for emptiness themselves.
    EXPECT_EQ(diagnostics.messages.size(), 1u);
    std::vector<std::string> lines;
    if (diagnostics.messages.empty()) return lines;
    const std::string& text = diagnostics.messages[0];
    // Splits on '\n' and keeps empty pieces: "a\nb" gives "a","b", and "a\n" gives "a","" because
    // start reaches text.size() once more; npos from find is clamped to the size, and start then
    // passes the size to end the loop.
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Matches whole lines only, so a line that merely begins with the searched text does not count.
bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Every table FreeType finds in the file's directory that the program does
// not keep is named, by tag, in the message shown after loading, and so are
// the glyph instructions.
TEST(FontNotKept, ArimoListsItsTablesAndInstructions) {
    const std::string path = "/usr/share/fonts/truetype/croscore/Arimo-Regular.ttf";
    if (!fs::exists(path)) GTEST_SKIP() << path << " is not installed (package fonts-croscore)";
    Font font;
    const std::vector<std::string> lines = LoadMessageLines(path, font);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "These parts of " + path + " are not kept when the font is saved:");

    Library library;
    Face face;
    ASSERT_EQ(FT_New_Face(library.lib, path.c_str(), 0, &face.face), 0);
    const std::set<std::string> kept = {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"};
    FT_ULong count = 0;
    // With a null tag, FT_Sfnt_Table_Info stores the number of tables in count.
    ASSERT_EQ(FT_Sfnt_Table_Info(face.face, 0, nullptr, &count), 0);
    std::vector<std::string> dropped;
    for (FT_UInt i = 0; i < count; ++i) {
        FT_ULong tag = 0, length = 0;
        ASSERT_EQ(FT_Sfnt_Table_Info(face.face, i, &tag, &length), 0);
        // Turns the big-endian tag into four characters, keeping padding such as the space in "cvt
        // ".
        const std::string name = {char(tag >> 24), char(tag >> 16), char(tag >> 8), char(tag)};
        if (!kept.count(name)) dropped.push_back(name);
    }
    for (const char* tag : {"GSUB", "GPOS", "GDEF", "fpgm", "prep", "cvt "})
        EXPECT_NE(std::find(dropped.begin(), dropped.end(), tag), dropped.end()) << tag;
    // The font must report the dropped tables in the same order as the file's table directory.
    EXPECT_EQ(font.DroppedTables(), dropped);
    for (const std::string& tag : dropped) EXPECT_TRUE(Contains(lines, "The '" + tag + "' table")) << tag;

    EXPECT_GT(font.DroppedInstructionGlyphs(), 1000);
    EXPECT_TRUE(Contains(
        lines, "The instructions (hinting) of " + std::to_string(font.DroppedInstructionGlyphs()) + " glyphs"));
    EXPECT_TRUE(font.DroppedCmapSubtables().empty());  // formats 4 only
    // One heading, one line per dropped table and one for instructions: no other line, such as a
    // character map line, may appear.
    EXPECT_EQ(lines.size(), 1 + dropped.size() + 1);
}

// DejaVu Sans maps characters above U+FFFF in format 12 only: the subtable
// is named with as many mappings as FreeType finds in it.
TEST(FontNotKept, DejaVuSansListsItsFormat12Subtable) {
    const std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (!fs::exists(path)) GTEST_SKIP() << path << " is not installed (package fonts-dejavu-core)";
    Font font;
    const std::vector<std::string> lines = LoadMessageLines(path, font);

    Library library;
    Face face;
    ASSERT_EQ(FT_New_Face(library.lib, path.c_str(), 0, &face.face), 0);
    FT_CharMap format12 = nullptr;
    for (FT_Int i = 0; i < face.face->num_charmaps; ++i) {
        FT_CharMap map = face.face->charmaps[i];
        // Platform 3 with encoding 10 is the Windows full-Unicode map, which must be format 12.
        if (map->platform_id == 3 && map->encoding_id == 10) format12 = map;
    }
    ASSERT_NE(format12, nullptr);
    ASSERT_EQ(FT_Get_CMap_Format(format12), 12);
    ASSERT_EQ(FT_Set_Charmap(face.face, format12), 0);
    uint64_t mapped = 0, aboveBmp = 0;
    FT_UInt glyph = 0;
    // Walks every code the selected map maps, stopping when FreeType returns glyph 0, so mapped
    // counts the mappings in this subtable only.
    for (FT_ULong code = FT_Get_First_Char(face.face, &glyph); glyph != 0;
         code = FT_Get_Next_Char(face.face, code, &glyph)) {
        ++mapped;
        aboveBmp += code > 0xFFFF;
    }
    EXPECT_GT(aboveBmp, 0u);

    const std::vector<CmapDroppedSubtable>& subtables = font.DroppedCmapSubtables();
    const auto it = std::find_if(subtables.begin(), subtables.end(),
                                 [](const CmapDroppedSubtable& t) { return t.platformID == 3 && t.encodingID == 10; });
    ASSERT_NE(it, subtables.end());
    EXPECT_EQ(it->format, 12);
    // The count the font records must equal FreeType's count exactly, not just be present.
    EXPECT_EQ(it->mappings, std::optional<uint64_t>(mapped));
    EXPECT_TRUE(Contains(lines, "The character map ('cmap' subtable) for platform 3, encoding 10 (format 12, " +
                                    std::to_string(mapped) + " mappings)"));
}

}  // namespace

}  // namespace zel
