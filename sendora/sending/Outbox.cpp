/*
 * Builds the text of one message outcome and writes it as a new file in the Outbox folder.
 * SaveToOutbox reads the local time once from the clock, and that time gives both the Date and
 * Time lines and the file name. Text assembles the lines in UTF-8, and they are converted to
 * Windows-1252 before Write tries one file name after another until a file is created. Contents
 * and Summary reuse the same Recipient and CentreName helpers, so every form names the recipient
 * and centre alike.
 */
#include "Outbox.h"

#include "Cp1252.h"
#include "FileIO.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using common::ErrnoText;
using common::FileResult;
using common::WriteNewFile;

namespace sendora::sending {

namespace fs = std::filesystem;

// Reached through the Clock interface; localtime_r fills the zero-initialised tm in the process's
// local time zone.
std::tm SystemClock::LocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    ::localtime_r(&now, &t);
    return t;
}

namespace {

std::string Format(const std::string& pattern, const std::tm& t) {
    char buf[256];
    // strftime returns the count of bytes written, without the terminator, or 0 when the result
    // does not fit in the 256 bytes, which gives an empty string.
    const size_t n = std::strftime(buf, sizeof buf, pattern.c_str(), &t);
    return std::string(buf, n);
}

std::string FileStem(const std::tm& t) {
    char buf[32];
    // The year is taken modulo 100 and the month is shifted from 0-based, so tm_mon 0 prints as
    // "01"; every field is two digits, so the names sort by time.
    std::snprintf(buf, sizeof buf, "%02d%02d%02d %02d%02d%02d", (t.tm_year + 1900) % 100, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

// Line breaks inside the message text become CR LF like every other line end.
std::string WithCrLf(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            // A CR LF pair is one line end, not two; a lone CR or a lone LF each become CR LF as
            // well.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

// Example: error 13 gives "13 Saving to Outbox " followed by the system's description of error 13.
std::string ErrorStatus(int err) { return std::to_string(err) + " Saving to Outbox " + ErrnoText(err); }

}  // namespace

std::string StrftimeDateTimeFormat::LongDate(const std::tm& t) const { return Format(date_, t); }
std::string StrftimeDateTimeFormat::LongTime(const std::tm& t) const { return Format(time_, t); }

std::string outcome::ModemNotAvailable(std::string_view problem) {
    return "Aborted - Modem Not Available - " + std::string(problem);
}

std::string outcome::NameNotInDirectory(std::string_view name) {
    return "Aborted - " + std::string(name) + " is Not in Telephone Directory";
}

namespace {

// A centre index that is not in the list any more is written as unknown
// rather than losing the outcome.
std::string CentreName(const QueuedMessage& m, const std::vector<ProviderRecord>& providers) {
    // Negative indexes and indexes past the end of the list both fall through to "Unknown".
    if (m.centreIndex >= 0 && static_cast<size_t>(m.centreIndex) < providers.size())
        return providers[static_cast<size_t>(m.centreIndex)].name;
    return "Unknown";
}

std::string Recipient(const QueuedMessage& m) {
    // Only one leading '0' is dropped: country "44", area "020" and number "7946" give
    // "+44207946".
    const std::string_view area =
        !m.areaCode.empty() && m.areaCode.front() == '0' ? std::string_view(m.areaCode).substr(1) : m.areaCode;
    return "+" + m.countryCode + std::string(area) + m.number;
}

}  // namespace

std::string Outbox::Text(std::string_view status, const QueuedMessage& m, const std::vector<ProviderRecord>& providers,
                         const std::tm& now, const DateTimeFormat& format) {
    std::string text;
    // Each header line is a label, a tab and the value, ended by CR LF; a blank line, "Message:"
    // and another blank line come before the body.
    text += "Date: \t" + format.LongDate(now) + "\r\n";
    text += "Time: \t" + format.LongTime(now) + "\r\n";
    text += "Status: \t" + std::string(status) + "\r\n";
    text += "Sent To: \t" + Recipient(m) + "\r\n";
    text += "Using: \t" + CentreName(m, providers) + " SMSC\r\n";
    text += "\r\n";
    text += "Message: \r\n";
    text += "\r\n";
    text += WithCrLf(m.text) + "\r\n";
    return text;
}

std::string Outbox::Contents(std::string_view status, const QueuedMessage& m,
                             const std::vector<ProviderRecord>& providers, const std::tm& now,
                             const DateTimeFormat& format) {
    // The conversion runs on the finished text, so the date and time strings, which format gives
    // in UTF-8, are converted with everything else.
    return Utf8ToCp1252(Text(status, m, providers, now, format));
}

std::string Outbox::Summary(const QueuedMessage& m, const std::vector<ProviderRecord>& providers) {
    return "To " + Recipient(m) + " via " + CentreName(m, providers) + " SMSC: " + m.text;
}

Result<fs::path> Outbox::SaveToOutbox(std::string_view status, const QueuedMessage& message,
                                      const std::vector<ProviderRecord>& providers) {
    // One reading of the clock is used for both the file contents and the file name, so they
    // cannot disagree across a change of second.
    const std::tm now = clock_.LocalNow();
    const std::string text = Text(status, message, providers, now, format_);
    const Result<fs::path> written = Write(Utf8ToCp1252(text), now);
    // onSaved receives the UTF-8 text rather than the converted bytes, and it runs on a failed
    // write too.
    if (onSaved) onSaved(status, message, text, written);
    return written;
}

Result<fs::path> Outbox::Write(const std::string& bytes, const std::tm& now) {
    const fs::path folder = paths_.Outbox();

    // Each name is tried in turn; a file that is already there is never
    // replaced, and a message file appears whole or not at all.
    const std::string stem = FileStem(now);
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // The first try has no suffix; the tries after it use "_002" up to "_999".
    for (int i = 1; i <= 999; ++i) {
        char suffix[8] = "";
        if (i > 1) std::snprintf(suffix, sizeof suffix, "_%03d", i);
        const fs::path name = folder / (stem + suffix + ".msg");
        const FileResult written = WriteNewFile(name, data, 0600);
        if (written.ok()) return name;
        // Only EEXIST moves on to the next name; any other error stops at once and reports its own
        // number.
        if (written.failure().systemError != EEXIST) return Fail(ErrorStatus(written.failure().systemError));
    }
    // Reached only when all 999 names already exist.
    return Fail(ErrorStatus(EEXIST));
}

}  // namespace sendora::sending
