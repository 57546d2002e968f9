// Text in the record files, message files and towards a message centre is
// single-byte Windows-1252; inside the program it is UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sendora::sending {

// One byte of Windows-1252 as a Unicode code point. The five bytes the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control
// characters of the same value, so every byte survives a round trip.
char32_t Cp1252ToUnicode(uint8_t byte);

// The Windows-1252 byte of a code point, or '?' when the code page has none.
uint8_t UnicodeToCp1252(char32_t cp);

// Decodes UTF-8 into code points. A byte that does not start a valid
// sequence stands for itself as U+FFFD, so the count of characters is the
// count the user sees.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

std::string Cp1252ToUtf8(std::string_view bytes);
// Characters outside the code page become '?'.
std::string Utf8ToCp1252(std::string_view utf8);

// Number of characters (code points) in a UTF-8 text.
size_t Utf8Length(std::string_view utf8);

}  // namespace sendora::sending
