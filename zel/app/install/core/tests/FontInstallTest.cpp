/*
 * Unit tests for test family names, install targets, the user font folder and parsing of fc-list
 * output in kFontListFormat.
 */
#include "zel/app/install/core/FontInstall.h"

#include <gtest/gtest.h>

#include <set>

namespace zel {

namespace {

TEST(FontInstall, TestNamesAreFreshEachTime) {
    TestFamilyNames names(42);
    std::string last;
    for (int i = 0; i < 200; ++i) {
        const std::string n = names.Next();
        ASSERT_EQ(n.rfind("ZEL test view", 0), 0u) << n;
        // Thirteen is the length of the prefix "ZEL test view", so the rest is the number.
        const int number = std::stoi(n.substr(13));
        EXPECT_GE(number, 10000);
        EXPECT_LE(number, 89999);
        EXPECT_NE(n, last) << "two names in a row differ";
        last = n;
    }
    // These two seeds give different first names.
    EXPECT_NE(TestFamilyNames(1).Next(), TestFamilyNames(2).Next());
}

TEST(FontInstall, TargetIsTheFontsOwnPlainName) {
    const std::filesystem::path folder = "/home/u/.local/share/fonts";
    // An empty target means InstallTarget must refuse the file name.
    const struct {
        const char* file;
        std::optional<std::filesystem::path> target;
    } cases[] = {
        {"/tmp/My Font.ttf", folder / "My Font.ttf"},
        {"relative/x.TTF", folder / "x.TTF"},
        {"quote\"s $(x) `y`.ttf", folder / "quote\"s $(x) `y`.ttf"},  // kept literally
        {"/tmp/dir/", std::nullopt},
        {"/tmp/..", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
        {"/tmp/bad\nname.ttf", std::nullopt},
    };
    for (const auto& c : cases) {
        const Result<std::filesystem::path> target = InstallTarget(c.file, folder);
        EXPECT_EQ(target.ok(), c.target.has_value()) << c.file;
        if (target) {
            EXPECT_EQ(*target, *c.target) << c.file;
        }
        // An error message is present exactly when the target was refused.
        EXPECT_EQ(target.error().empty(), c.target.has_value()) << c.file;
    }
    EXPECT_EQ(UserFontDirectory("/x/data", "/home/u"), std::filesystem::path("/x/data/fonts"));
    EXPECT_EQ(UserFontDirectory("relative", "/home/u"), std::filesystem::path("/home/u/.local/share/fonts"));
    EXPECT_EQ(UserFontDirectory(nullptr, "/home/u"), std::filesystem::path("/home/u/.local/share/fonts"));
}

TEST(FontInstall, InstalledTrueTypeFontsFromTheFontList) {
    // The list mixes TrueType lines with .otf, .pfb and .ttc lines, a line with an empty style, a
    // line without tabs and a last line with no line break.
    const std::string list =
        "Zeta\tBold\t/f/b.TTF\n"
        "alpha\tRegular\t/f/a.ttf\n"
        "Open\tRegular\t/f/o.otf\n"
        "Type1\tRegular\t/f/t.pfb\n"
        "Coll\tRegular\t/f/c.ttc\n"
        "NoStyle\t\t/f/n.ttf\n"
        "broken line without tabs\n"
        "Beta\tItalic\t/f/beta.ttf";  // no final line break
    // Only the four .ttf lines remain, sorted without regard to case, and "NoStyle" carries no
    // extra space.
    const std::vector<InstalledFont> want = {
        {"alpha Regular (TrueType)", "/f/a.ttf"},
        {"Beta Italic (TrueType)", "/f/beta.ttf"},
        {"NoStyle (TrueType)", "/f/n.ttf"},
        {"Zeta Bold (TrueType)", "/f/b.TTF"},
    };
    EXPECT_EQ(ParseInstalledFonts(list), want);
    // FontListHasFile also finds non-TrueType files, but only by their whole path.
    EXPECT_TRUE(FontListHasFile(list, "/f/o.otf"));
    EXPECT_FALSE(FontListHasFile(list, "/f/o"));
    for (const char* name : {"a.ttf", "B.TTF", "c.TtF"}) EXPECT_TRUE(IsTrueTypeFile(name)) << name;
    // "/x.ttf/y" fails because only the name after the last '/' is checked.
    for (const char* name : {"a.otf", "a.pfb", "a.ttc", ".ttf", "ttf", "/x.ttf/y"})
        EXPECT_FALSE(IsTrueTypeFile(name)) << name;
}

}  // namespace

}  // namespace zel
