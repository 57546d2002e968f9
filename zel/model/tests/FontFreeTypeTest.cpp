// Every font of the Debian font packages goes through the font model and
// back; FreeType must read the result and find each glyph as it was.
#include "RecordingDiagnostics.h"
#include "Font.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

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

struct Library {
    FT_Library lib = nullptr;
    Library() { FT_Init_FreeType(&lib); }
    ~Library() { FT_Done_FreeType(lib); }
};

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
            s += "c" + std::to_string(glyph) + "," + std::to_string(flags & 0x206) + "," + std::to_string(arg1) + "," +
                 std::to_string(arg2) + "," + std::to_string(m.xx) + "," + std::to_string(m.xy) + "," +
                 std::to_string(m.yx) + "," + std::to_string(m.yy) + ";";
        }
        return s;
    }
    const FT_Outline& o = slot->outline;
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

TEST_P(DebianFont, FreeTypeReadsTheSavedFontWithEveryGlyphUnchanged) {
    RecordingDiagnostics diagnostics;
    Font font;
    ASSERT_TRUE(font.LoadFromFile(GetParam()));
    EXPECT_TRUE(diagnostics.messages.empty()) << diagnostics.messages[0];
    std::vector<uint8_t> saved;
    std::string error;
    ASSERT_TRUE(font.BuildFontFile(saved, &error)) << error;

    Library library;
    Face original, copy;
    ASSERT_EQ(FT_New_Face(library.lib, GetParam().c_str(), 0, &original.face), 0);
    ASSERT_EQ(FT_New_Memory_Face(library.lib, saved.data(), FT_Long(saved.size()), 0, &copy.face), 0);
    ASSERT_EQ(original.face->num_glyphs, copy.face->num_glyphs);
    int differing = 0;
    for (FT_Long g = 0; g < original.face->num_glyphs; ++g) {
        const std::string a = Describe(original.face, unsigned(g)), b = Describe(copy.face, unsigned(g));
        if (a != b && ++differing <= 3)
            ADD_FAILURE() << "glyph " << g << " differs:\n  " << a.substr(0, 200) << "\n  " << b.substr(0, 200);
    }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(Fonts, DebianFont, ::testing::ValuesIn(DebianFonts()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = fs::path(info.param).stem().string();
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
