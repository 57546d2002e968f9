/*
 * Parses the binary news file and judges the values its server chooses. ReadNewsFile takes the
 * header fields from fixed offsets, reading the strings through FieldString and Cp1252ToUtf8. It
 * returns the first block's data only after the size, expiry, kind and bounds checks all pass.
 * NewsButtonsFor turns a header into button states and a hint. DownloadSaveName, IsTransferAddress
 * and MayFollowRedirect check names and addresses before they are used.
 */
#include "ProductNews.h"

#include "common/bytes/ByteIO.h"

#include <array>

using common::ByteView;

namespace zel {

namespace {

// A string with a leading length byte in a field of fieldSize bytes; a
// length past the field is cut to the field.
std::string FieldString(const uint8_t* p, std::size_t fieldSize) {
    // The field's first byte is the length, and the text fills at most fieldSize - 1 bytes after
    // it. A length byte of 255 in a 32-byte field therefore reads 31 bytes.
    const std::size_t n = std::min<std::size_t>(p[0], fieldSize - 1);
    return Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(p + 1), n));
}

std::string AsciiUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// Days from 1899-12-30 to the given date of the proleptic Gregorian calendar.
int64_t DaysFromEpoch(int64_t y, int64_t m, int64_t d) {
    // Days since 1970-01-01 (the civil-from-days algorithm turned round).
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Worked for 2000-01-01: y becomes 1999, era 4, yoe 399, doy 306 and doe 146037. That gives 4
    // * 146097 + 146037 - 719468 = 10957 days after 1970-01-01, and adding 25569 gives 36526 days
    // after 1899-12-30.
    return era * 146097 + doe - 719468 + 25569;
}

}  // namespace

NewsFile ReadNewsFile(const uint8_t* data, std::size_t size, double now) {
    NewsFile f;
    if (data == nullptr || size < kNewsHeaderSize) return f;
    const ByteView file(data, size);
    NewsHeader h;
    h.fileSize = file.S32LE(0);
    h.majorVersion = file.S32LE(52);
    h.minorVersion = file.S32LE(56);
    h.versionSuffix = FieldString(data + 60, 32);
    h.expiryDate = file.F64LE(92);
    h.webAddress = FieldString(data + 383, 81);
    h.downloadFileName = FieldString(data + 464, 81);
    h.downloadAddress = FieldString(data + 545, 87);
    f.header = h;

    // A file shorter than its declared size keeps its header but gets no text, and it is never
    // checked for expiry. A size field of 0 or less always passes this test.
    if (static_cast<int64_t>(size) < int64_t{h.fileSize}) return f;
    // The test is strictly later, so a now equal to the expiry date still reads the text. An
    // expired file keeps its header but gets no text.
    if (now > h.expiryDate) {
        f.expired = true;
        return f;
    }
    if (size < kNewsHeaderSize + kNewsBlockHeaderSize) return f;
    const uint8_t* block = data + kNewsHeaderSize;
    if (block[4] != kNewsRichTextBlock) return f;
    const int64_t length = file.S32LE(kNewsHeaderSize + 8);
    const int64_t offset = file.S32LE(kNewsHeaderSize + 12);
    if (length < 0 || offset < 0) return f;
    // All in 64 bits: none of these sums can overflow.
    if (static_cast<int64_t>(kNewsHeaderSize) + offset + length > static_cast<int64_t>(size)) return f;
    f.text.emplace(reinterpret_cast<const char*>(block + offset), static_cast<std::size_t>(length));
    return f;
}

NewsButtons NewsButtonsFor(const std::optional<NewsHeader>& header) {
    NewsButtons b;
    const NewsHeader h = header.value_or(NewsHeader{});
    b.website = !h.webAddress.empty();
    b.download = !h.downloadAddress.empty();
    // The suffix follows the minor number with no separator: 3, 1 and "b2" give "3.1b2".
    if (b.download)
        b.downloadHint = "Download Glyphora version " + std::to_string(h.majorVersion) + "." +
                         std::to_string(h.minorVersion) + h.versionSuffix + ".";
    else if (h.fileSize <= 0)
        b.downloadHint = "Get latest information about The Glyphora";
    else
        b.downloadHint = "This is the latest version.";
    return b;
}

double NewsDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second,
                    int32_t millisecond) {
    const double ms = ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond;
    return static_cast<double>(DaysFromEpoch(year, month, day)) + ms / 86400000.0;
}

std::optional<std::string> DownloadSaveName(std::string_view serverName) {
    // Both '/' and '\' count as separators, so paths of either kind reduce to their last
    // component: "../../.bashrc" gives ".bashrc".
    const auto cut = serverName.find_last_of("/\\");
    const std::string_view name = cut == std::string_view::npos ? serverName : serverName.substr(cut + 1);
    // A trailing separator leaves an empty name, so "dir/" is refused. The comparison with the
    // news file's own name is exact and case-sensitive.
    if (name.empty() || name == "." || name == ".." || name == kNewsFileName) return std::nullopt;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::nullopt;
    return std::string(name);
}

bool IsTransferAddress(std::string_view address) {
    for (const char c : address)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    const std::string upper = AsciiUpper(address.substr(0, 8));
    std::size_t start = 0;
    if (upper.starts_with("HTTP://"))
        start = 7;
    else if (upper.starts_with("HTTPS://"))
        start = 8;
    else
        return false;
    // The authority runs to the first '/', '?' or '#'; it needs a host.
    std::string_view authority = address.substr(start);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // Everything up to the last '@' is dropped, so "user@host" is judged by "host".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        // close > 1 needs at least one character between the brackets, so "[]" fails; what follows
        // the ']' is not looked at.
        return close != std::string_view::npos && close > 1;
    }
    return !authority.empty() && authority.front() != ':';
}

bool MayFollowRedirect(int n, std::string_view target) {
    return n >= 1 && n <= kMaxRedirects && IsTransferAddress(target);
}

bool ProxyChosen(std::string_view use) { return AsciiUpper(use) == "YES"; }

char32_t Cp1252ToUnicode(uint8_t byte) {
    // 0x80..0x9F; the five bytes Windows leaves unassigned keep their value.
    static constexpr std::array<char32_t, 32> high = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    // Only 0x80..0x9F are looked up in the table; every other byte maps to the code point with the
    // same number.
    if (byte >= 0x80 && byte <= 0x9f) return high[byte - 0x80];
    return byte;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Surrogates and values past U+10FFFF cannot be encoded and become U+FFFD, which then takes
    // the three-byte branch.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    // The reservation fits all-ASCII input. Bytes of 0x80 and above grow to two or three UTF-8
    // bytes each, so the string may still reallocate.
    out.reserve(bytes.size());
    for (const char c : bytes) AppendUtf8(out, Cp1252ToUnicode(static_cast<uint8_t>(c)));
    return out;
}

}  // namespace zel
