// Trying a font in real text and installing it for the desktop: the family
// names a test copy gets, where an installed font goes, and the installed
// TrueType fonts fontconfig lists.
#pragma once

#include "common/result/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

// Family names for test copies: "ZEL test view" and a number from 10000 to
// 89999, never the same twice in a row.
class TestFamilyNames {
public:
    explicit TestFamilyNames(uint32_t seed) : rng_(seed) {}
    std::string Next();

private:
    std::mt19937 rng_;
    std::string last_;
};

// The name IDs a test copy renames: family, typographic family, WWS family.
inline constexpr uint16_t kTestRenamedNameIds[] = {1, 16, 21};

// The test view's size box.
inline constexpr int kTestViewMinSize = 6, kTestViewMaxSize = 512;

// The user's font folder: $XDG_DATA_HOME/fonts, or ~/.local/share/fonts when
// XDG_DATA_HOME is unset or not absolute.
std::filesystem::path UserFontDirectory(const char* xdgDataHome, const char* home);

// The file an installed font is written to: the font file's own name in
// folder; refused when that name is not a plain file name.
Result<std::filesystem::path> InstallTarget(std::string_view fontFileName, const std::filesystem::path& folder);

// What fc-list is asked for: family, style and file of each font, one line each.
inline constexpr const char* kFontListFormat = "%{family[0]}\t%{style[0]}\t%{file}\n";

struct InstalledFont {
    std::string label;  // "Family Style (TrueType)"
    std::string path;
    bool operator==(const InstalledFont&) const = default;
};

// A TrueType file by its name: the extension ".ttf" in any case.
bool IsTrueTypeFile(std::string_view path);
// The TrueType fonts of fc-list's output in kFontListFormat, sorted by label
// without regard to case.
std::vector<InstalledFont> ParseInstalledFonts(std::string_view fontList);
// Whether fc-list's output in kFontListFormat lists the file path.
bool FontListHasFile(std::string_view fontList, std::string_view path);

}  // namespace zel
