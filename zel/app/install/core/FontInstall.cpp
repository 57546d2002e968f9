/*
 * Parses fc-list output and works out paths for installing a font. ForEachFont splits the output
 * into tab-separated fields. ParseInstalledFonts and FontListHasFile build on it, and Upper
 * provides case-blind comparison. TestFamilyNames draws random family names from a seeded
 * generator.
 */
#include "FontInstall.h"

#include <algorithm>
#include <cctype>

namespace zel {

namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char keeps bytes above 127 valid for toupper. Only single-byte letters
    // change.
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Calls line(family, style, file) for each complete line of fc-list's output.
template <typename Line>
void ForEachFont(std::string_view list, Line line) {
    // A last line without '\n' is still parsed. For example, "Zeta\tBold\t/f/b.TTF" gives a=4 and
    // b=9, so the fields are "Zeta", "Bold" and "/f/b.TTF". Lines with fewer than two tabs, empty
    // lines among them, are skipped. The file field takes everything after the second tab.
    while (!list.empty()) {
        const size_t end = list.find('\n');
        std::string_view l = list.substr(0, end);
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        const size_t a = l.find('\t');
        const size_t b = a == std::string_view::npos ? a : l.find('\t', a + 1);
        if (b == std::string_view::npos) continue;
        line(l.substr(0, a), l.substr(a + 1, b - a - 1), l.substr(b + 1));
    }
}

}  // namespace

std::string TestFamilyNames::Next() {
    std::uniform_int_distribution<int> number(10000, 89999);
    std::string name;
    // The name has no space before the number, as in "ZEL test view12345". The first call always
    // succeeds because last_ starts empty.
    do name = "ZEL test view" + std::to_string(number(rng_));
    while (name == last_);
    last_ = name;
    return name;
}

std::filesystem::path UserFontDirectory(const char* xdgDataHome, const char* home) {
    // A relative or empty XDG_DATA_HOME is ignored. A missing or empty HOME falls back to ".".
    if (xdgDataHome && *xdgDataHome == '/') return std::filesystem::path(xdgDataHome) / "fonts";
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "fonts";
}

Result<std::filesystem::path> InstallTarget(std::string_view fontFileName, const std::filesystem::path& folder) {
    const size_t slash = fontFileName.find_last_of('/');
    // Only the part after the last '/' is kept, so "/tmp/dir/" gives an empty name and is refused.
    const std::string_view name = slash == std::string_view::npos ? fontFileName : fontFileName.substr(slash + 1);
    const bool control =
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
    // Quotes, '$' and spaces are allowed and kept literally. Bytes below 32 and 127 are refused.
    if (name.empty() || name == "." || name == ".." || control)
        return Fail("The font cannot be installed under the file name \"" + std::string(name) + "\".");
    return folder / std::string(name);
}

bool IsTrueTypeFile(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The check requires more than four characters, so ".ttf" alone is not accepted. A case-blind
    // match makes ".TtF" pass.
    return name.size() > 4 && Upper(name.substr(name.size() - 4)) == ".TTF";
}

std::vector<InstalledFont> ParseInstalledFonts(std::string_view fontList) {
    std::vector<InstalledFont> fonts;
    ForEachFont(fontList, [&](std::string_view family, std::string_view style, std::string_view file) {
        if (!IsTrueTypeFile(file)) return;
        std::string label(family);
        if (!style.empty()) {
            label += ' ';
            label += style;
        }
        fonts.push_back({label + " (TrueType)", std::string(file)});
    });
    // The sort compares upper-cased labels, so "alpha" sorts before "Beta". The stable sort keeps
    // fc-list's order for equal labels.
    std::stable_sort(fonts.begin(), fonts.end(),
                     [](const InstalledFont& a, const InstalledFont& b) { return Upper(a.label) < Upper(b.label); });
    return fonts;
}

bool FontListHasFile(std::string_view fontList, std::string_view path) {
    bool found = false;
    // The match is exact on the whole path and counts any font type, not only TrueType.
    ForEachFont(fontList, [&](std::string_view, std::string_view, std::string_view file) { found |= file == path; });
    return found;
}

}  // namespace zel
