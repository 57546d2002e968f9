// The message files: one small text file per outcome of a message, in the
// Outbox folder under the data root.
#pragma once

#include "QueuedMessage.h"
#include "RecordFiles.h"
#include "common/result/Result.h"

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sendora::sending {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::tm LocalNow() = 0;
};

class SystemClock : public Clock {
public:
    std::tm LocalNow() override;
};

// The user's long date and long time formats (UTF-8 results).
class DateTimeFormat {
public:
    virtual ~DateTimeFormat() = default;
    virtual std::string LongDate(const std::tm& t) const = 0;
    virtual std::string LongTime(const std::tm& t) const = 0;
};

// strftime patterns in the C library's current LC_TIME locale.
class StrftimeDateTimeFormat : public DateTimeFormat {
public:
    explicit StrftimeDateTimeFormat(std::string datePattern = "%A, %d %B %Y", std::string timePattern = "%H:%M:%S")
        : date_(std::move(datePattern)), time_(std::move(timePattern)) {}
    std::string LongDate(const std::tm& t) const override;
    std::string LongTime(const std::tm& t) const override;

private:
    std::string date_, time_;
};

class Outbox {
public:
    Outbox(DataPaths paths, Clock& clock, const DateTimeFormat& format)
        : paths_(std::move(paths)), clock_(clock), format_(format) {}

    // Writes the outcome status of message as a new file named "yymmdd hhmmss.msg"
    // after the local time; a second outcome in the same second gets
    // "yymmdd hhmmss_002.msg" and so on, which lists right after the first.
    // An existing file is never replaced. Gives the file written; on failure
    // nothing is left behind and the text is for the status box: number,
    // " Saving to Outbox ", description.
    Result<std::filesystem::path> SaveToOutbox(std::string_view status, const QueuedMessage& message,
                                               const std::vector<ProviderRecord>& providers);

    // The file's bytes (Windows-1252, CR LF line ends).
    static std::string Contents(std::string_view status, const QueuedMessage& message,
                                const std::vector<ProviderRecord>& providers, const std::tm& now,
                                const DateTimeFormat& format);
    // The same text in UTF-8.
    static std::string Text(std::string_view status, const QueuedMessage& message,
                            const std::vector<ProviderRecord>& providers, const std::tm& now,
                            const DateTimeFormat& format);
    // One line for a log: "To +" recipient " via " centre " SMSC: " text.
    static std::string Summary(const QueuedMessage& message, const std::vector<ProviderRecord>& providers);

    // Runs after every outcome SaveToOutbox was asked to write, written or
    // not: its status, the message, the file's text (UTF-8) and the result.
    std::function<void(std::string_view status, const QueuedMessage& message, const std::string& text,
                       const Result<std::filesystem::path>& written)>
        onSaved;

private:
    Result<std::filesystem::path> Write(const std::string& bytes, const std::tm& now);

    DataPaths paths_;
    Clock& clock_;
    const DateTimeFormat& format_;
};

// Texts of the outcomes.
namespace outcome {
inline constexpr const char* Sent = "Message Sent Successfully";
inline constexpr const char* Rejected = "Message Rejected By SMSC";
inline constexpr const char* MaxDialAttempts = "Aborted - Maximum Dial Attempts Exceeded";
inline constexpr const char* UserStopped = "Aborted - User Pressed Stop";
inline constexpr const char* LineFailed = "Aborted - Unable to Open Line, Re-Starting Tapi";
inline constexpr const char* TimedOut = "Message Sending Timed Out";
// The whole text went to the centre and the call ended before the centre
// answered it: the message may have been delivered, and is not sent again.
inline constexpr const char* Unconfirmed = "Unconfirmed - Message May Have Been Delivered";
inline constexpr const char* CentreNotFound = "SMSC Details not Found";
// The program was closed with the message still queued.
inline constexpr const char* ProgramClosed = "Aborted - Program Closed";
// The centre refused the logon password ("BAD PASSWORD", "PASSWORD INVALID").
inline constexpr const char* PasswordRefused = "Aborted - Password Refused By SMSC";
// The centre ended the call (ESC EOT) after the logon, before its go-ahead.
inline constexpr const char* LogonRefused = "Aborted - Logon Refused By SMSC";
// Every dial attempt ended because the modem never answered a command.
inline constexpr const char* ModemNotResponding = "Aborted - Modem Not Responding";
// The centre's stored password is sealed with a key this user no longer has.
inline constexpr const char* PasswordUnreadable = "Aborted - Stored Password Cannot Be Read";
// The modem's device is not there, is not a serial device or took no data:
// "Aborted - Modem Not Available - " + device and reason.
std::string ModemNotAvailable(std::string_view problem);
// "Aborted - " + name + " is Not in Telephone Directory"
std::string NameNotInDirectory(std::string_view name);
}  // namespace outcome

}  // namespace sendora::sending
