// Command-line mode: "sendora NAME WORDS..." queues WORDS for the directory
// entry NAME, sends it and ends once every queued message has its outcome.
#pragma once

#include "QueuedMessage.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sendora::ui {

inline constexpr int kDefaultMaxArgs = 51;
inline constexpr size_t kCommandLineChars = 171;

// The words of a command line (UTF-8): split at blanks and tabs, quotation
// marks kept as part of the word, at most maxArgs words from the first 171
// characters. Control characters are dropped as the message box drops them
// when typed.
std::vector<std::string> SplitCommandLine(std::string_view line, int maxArgs = kDefaultMaxArgs);

struct CommandLineMessage {
    std::string name;  // the directory entry
    std::string text;  // the other words joined by single blanks
};
// Nothing when the line holds no word.
std::optional<CommandLineMessage> ParseCommandLine(std::string_view line, int maxArgs = kDefaultMaxArgs);

// The program's arguments as one command line (joined by blanks).
std::string JoinArguments(const std::vector<std::string>& args);

// Decides when a program started with a command line may end: once every
// message queued during the run (its own, those later starts handed over,
// also while it was sending) has left both queues with its outcome written
// and no call is in progress any more. Nothing is then left to ask about on
// closing. Not armed (no message queued from the command line): never.
//
// It also keeps what the run's exit status tells: 0 when every message of the
// run was sent and every outcome written, 1 otherwise.
class CommandLineExit {
public:
    void Arm() { armed_ = true; }
    bool Armed() const { return armed_; }
    bool ShouldExit(const std::vector<sending::QueuedMessage>& pending,
                    const std::vector<sending::QueuedMessage>& sendQueue, bool callInProgress) const;

    // An outcome was recorded (written or not). Gives what the error output
    // says of it: every outcome that could not be written, whole, and in a
    // command-line run every message that was not sent; empty otherwise.
    // error is the saving error when it was not written.
    std::string Outcome(int32_t messageNumber, std::string_view status, const std::string& text, bool written,
                        const std::string& error);
    // The program's exit status once it ends.
    int ExitStatus() const { return armed_ && failed_ ? 1 : 0; }

private:
    bool armed_ = false;
    bool failed_ = false;
};

}  // namespace sendora::ui
