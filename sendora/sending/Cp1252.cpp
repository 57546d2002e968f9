/*
 * Converts between Windows-1252 bytes, Unicode code points and UTF-8. Bytes 0x80 to 0x9F go
 * through kHigh, and every other byte is its own code point. The text converters go through a
 * std::u32string in both directions.
 */
#include "Cp1252.h"

namespace sendora::sending {

namespace {

// 0x80 to 0x9F; the undefined positions hold their own value.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char32_t Cp1252ToUnicode(uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
    return byte;
}

uint8_t UnicodeToCp1252(char32_t cp) {
    // Below 0x80 and from 0xA0 to 0xFF, byte and code point agree. Anything else is searched for
    // in kHigh, so a code point the table lacks becomes '?'.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<uint8_t>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp) return static_cast<uint8_t>(0x80 + i);
    return '?';
}

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<uint8_t>(s[i]);
        size_t len = 0;
        char32_t cp = 0;
        char32_t min = 0;
        // The lead byte gives the sequence length, its payload bits and the smallest value that
        // length may carry; for example C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        } else if ((b0 & 0xE0) == 0xC0) {
            len = 2, cp = b0 & 0x1F, min = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            len = 3, cp = b0 & 0x0F, min = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            len = 4, cp = b0 & 0x07, min = 0x10000;
        }
        // A stray continuation byte, or a lead byte of 0xF8 or more, leaves len at 0; a sequence
        // cut off by the end of the text also fails here.
        bool ok = len != 0 && i + len <= s.size();
        for (size_t k = 1; ok && k < len; ++k) {
            const auto b = static_cast<uint8_t>(s[i + k]);
            if ((b & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Rejects overlong forms (C0 80 decodes to 0, below min 0x80), values past 0x10FFFF, and
        // surrogates.
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            out.push_back(cp);
            i += len;
        } else {
            out.push_back(0xFFFD);
            // Only the lead byte is skipped, so each continuation byte after it gives its own
            // U+FFFD.
            ++i;
        }
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::u32string text;
    text.reserve(bytes.size());
    for (char c : bytes) text.push_back(Cp1252ToUnicode(static_cast<uint8_t>(c)));
    return EncodeUtf8(text);
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    // Invalid UTF-8 bytes decode to U+FFFD and so go out as '?'.
    for (char32_t cp : DecodeUtf8(utf8)) out.push_back(static_cast<char>(UnicodeToCp1252(cp)));
    return out;
}

size_t Utf8Length(std::string_view utf8) { return DecodeUtf8(utf8).size(); }

}  // namespace sendora::sending
