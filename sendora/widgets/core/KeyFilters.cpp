/*
 * Stateless functions behind the message and number boxes. Key filters return the code to keep or
 * 0, and cleaners tidy pasted text. The file also holds the messages telling the user what was
 * refused, parses the "/total" label and appends a text file to the message. The Qt side calls
 * them with character codes or UTF-32 text.
 */
#include "KeyFilters.h"

#include "sendora/sending/Cp1252.h"

#include <charconv>

using namespace sendora::sending;

namespace sendora::ui {

int MessageKeyPress(int key, long counter, long maxMessageChars) {
    // Enter (13) and line feed (10) are refused even when there is room, so the message stays on
    // one line.
    if (key == 13 || key == 10) return 0;
    // At or past the limit only backspace passes: counter 160, max 160 gives 0 for 'a' and 8 for
    // backspace.
    if (counter >= maxMessageChars && key != kBackspace) return 0;
    return key;
}

int NumberKeyPress(int key) {
    if (key == kBackspace || key == '+' || (key >= '0' && key <= '9')) return key;
    return 0;
}

std::u32string InsertedMessageText(std::u32string_view text, long room) {
    std::u32string out;
    // Room is tested before each character, so room 0 or less yields an empty string; dropped
    // characters use no room.
    for (size_t i = 0; i < text.size() && static_cast<long>(out.size()) < room; ++i) {
        const char32_t c = text[i];
        if (c == U'\r' || c == U'\n' || c == 0x2028 || c == 0x2029) {
            // CR LF counts as one break: the LF is skipped, so "a\r\nb" becomes "a b", not "a  b".
            if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
            out += U' ';
        } else if (c >= 32 && c != 127 && !(c >= 0x80 && c < 0xA0)) {
            out += c;
        }
    }
    return out;
}

namespace {

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n' || c == 0xA0 || c == 0x2007 || c == 0x2009 ||
           c == 0x202F;
}

bool IsSeparator(char32_t c) { return c == U'-' || c == U'(' || c == U')' || c == U'.' || c == U'/'; }

}  // namespace

std::optional<std::u32string> PastedNumberText(std::u32string_view text, NumberKind kind) {
    std::u32string out;
    for (char32_t c : text) {
        // Only ASCII digits pass, and "+" is kept wherever it stands; empty input gives an empty
        // string, not nothing.
        if ((c >= U'0' && c <= U'9') || c == U'+')
            out += c;
        else if (!IsBlank(c) && !(kind == NumberKind::Telephone && IsSeparator(c)))
            return std::nullopt;
    }
    return out;
}

namespace {

// The pasted text as the user can read it back: quoted, on one line, and
// not too long to show.
std::string Quoted(std::u32string_view text) {
    constexpr size_t kShown = 40;
    std::u32string shown;
    // Shows the first 40 characters, with control characters turned into blanks so the quote stays
    // on one line. A longer text gets an ellipsis.
    for (char32_t c : text.substr(0, kShown)) shown += (c < 32 || (c >= 0x7F && c < 0xA0)) ? U' ' : c;
    if (text.size() > kShown) shown += U'\u2026';
    std::string quoted = "\"";  // appended: g++ -O3 warns wrongly on "\"" + string
    quoted += EncodeUtf8(shown);
    quoted += '"';
    return quoted;
}

}  // namespace

std::string PastedNumberTooLong(std::u32string_view text, long limit) {
    return "The pasted text " + Quoted(text) + " was not pasted: it does not fit in this box, which holds at most " +
           std::to_string(limit) + " characters.";
}

std::string PastedNumberRefusal(std::u32string_view text, NumberKind kind) {
    const std::string quoted = Quoted(text);
    if (kind == NumberKind::Telephone)
        return "The pasted text " + quoted +
               " was not pasted: a telephone number can only hold digits and \"+\". Blanks and the signs - ( ) . / "
               "are left out of a pasted number; letters and other characters cannot be.";
    return "The pasted text " + quoted +
           " was not pasted: this box can only hold a whole number, in digits. Blanks are left out of a pasted "
           "number; letters and other characters cannot be.";
}

std::string PastedTooLongText(long leftOut, long total) {
    return "The pasted text did not fit: its last " + std::to_string(leftOut) +
           (leftOut == 1 ? " character was" : " characters were") +
           " left out, as a message for the selected SMSC can have at most " + std::to_string(total) + " characters.";
}

std::optional<long> TotalFromLabel(std::string_view label) {
    const size_t slash = label.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string_view digits = label.substr(slash + 1);
    long value = 0;
    // from_chars must consume everything after the slash: "/160" gives 160, while "/160 ", "/abc"
    // or "/" give nothing.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

bool InsertTextEnabled(long count, std::string_view totalLabel) {
    const std::optional<long> total = TotalFromLabel(totalLabel);
    // Without a readable total the command stays enabled; "/0" never enables it, as no count is
    // below 0.
    return !total || count < *total;
}

namespace {

bool IsValidUtf8(std::string_view s) {
    // The bytes must survive a decode and re-encode unchanged and decode without U+FFFD. So a file
    // that itself holds an encoded U+FFFD is read as Windows-1252.
    return EncodeUtf8(DecodeUtf8(s)) == s && DecodeUtf8(s).find(U'\uFFFD') == std::u32string::npos;
}

}  // namespace

InsertResult AppendTextFile(std::u32string message, std::string_view bytes, std::optional<long> total) {
    std::u32string chars;
    if (IsValidUtf8(bytes)) {
        chars = DecodeUtf8(bytes);
    } else {
        for (unsigned char b : bytes) chars.push_back(Cp1252ToUnicode(b));
    }
    InsertResult r;
    // A line break (CR LF, CR or LF) becomes one blank, so that the words on
    // either side stay apart; line breaks at the end of the file add nothing.
    size_t blanks = 0;
    char32_t previous = 0;
    for (char32_t c : chars) {
        const char32_t before = previous;
        previous = c;
        // An LF right after a CR is not counted, so CR LF makes one pending blank. CR and LF are
        // then skipped like other controls.
        if (c == U'\r' || (c == U'\n' && before != U'\r')) ++blanks;
        if (c <= 31) continue;
        // Pending blanks are written only before a printable character, so breaks at the file's
        // end add none. Each blank counts toward the total: "abc\ndef" with total 4 gives "abc ".
        for (; blanks > 0 && !r.truncated; --blanks) {
            message.push_back(U' ');
            r.truncated = total && static_cast<long>(message.size()) >= *total;
        }
        if (r.truncated) break;
        message.push_back(c);
        // Reaching the total exactly counts as truncated: "abc" with total 3 is truncated, but
        // with total 4 it is not.
        if (total && static_cast<long>(message.size()) >= *total) {
            r.truncated = true;
            break;
        }
    }
    r.text = std::move(message);
    return r;
}

std::string TruncatedText(long total) {
    return "Too many characters for the selected SMSC. File truncated to " + std::to_string(total);
}

}  // namespace sendora::ui
