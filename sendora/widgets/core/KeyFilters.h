// Typing filters and the character counter of the main window's message
// and number boxes. A key is given as its character code; the result is the
// code to let through, 0 to discard the key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sendora::ui {

inline constexpr int kBackspace = 8;

// Message box: line breaks never go in; at the limit only backspace does.
int MessageKeyPress(int key, long counter, long maxMessageChars);
// Country code, area code and number boxes: digits, "+" and backspace.
int NumberKeyPress(int key);
// Text pasted or dropped into the message box, as typing would leave it:
// each line break (CR LF, CR, LF, line or paragraph separator) one blank,
// other control characters dropped, and no more than room characters.
std::u32string InsertedMessageText(std::u32string_view text, long room);
// What a number box holds: a telephone number (country code, area code,
// number) or a count (a limit, a number of seconds).
enum class NumberKind { Telephone, Count };

// Text pasted or dropped into a number box, as it goes in: its digits and
// "+", with blanks left out, and for a telephone number also the usual
// separators "-", "(", ")", "." and "/". Nothing when it holds any other
// character: a paste such as "900 123 ext 5" is refused whole rather than
// run together into another number.
std::optional<std::u32string> PastedNumberText(std::u32string_view text, NumberKind kind);
// Why PastedNumberText refused text, for the user.
std::string PastedNumberRefusal(std::u32string_view text, NumberKind kind);
// Why a pasted number that is longer than the box takes (limit
// characters) was refused.
std::string PastedNumberTooLong(std::u32string_view text, long limit);
// Text pasted into the message box that did not fit: how much was left out.
std::string PastedTooLongText(long leftOut, long total);
// The status box takes no typing at all.
inline int InfoKeyPress(int) { return 0; }

// The number after the "/" of the character-total label, or nothing.
std::optional<long> TotalFromLabel(std::string_view label);
// Insert Text File stays enabled while the message is shorter than the total.
bool InsertTextEnabled(long count, std::string_view totalLabel);

// Insert Text File: appends the printable characters of a file to the
// message, each line break between them as one blank, dropping tabs, and
// stops once the message reaches the total. The file is UTF-8 when it decodes as such, else
// Windows-1252.
struct InsertResult {
    std::u32string text;
    bool truncated = false;
};
InsertResult AppendTextFile(std::u32string message, std::string_view fileBytes, std::optional<long> total);

// "Too many characters for the selected SMSC. File truncated to " and the total.
std::string TruncatedText(long total);

}  // namespace sendora::ui
