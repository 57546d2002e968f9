// Command-line mode: "sendora NAME WORDS..." queues WORDS for the directory
// entry NAME, sends it and ends once that message's outcome is written.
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

// Decides when a program started with a command line may end: once the
// message it queued has left both queues (its outcome written) and no call
// is in progress any more. Nothing queued: never.
class CommandLineExit {
public:
    void Arm(int32_t messageNumber) { message_ = messageNumber; }
    bool Armed() const { return message_.has_value(); }
    bool ShouldExit(const std::vector<QueuedMessage>& pending, const std::vector<QueuedMessage>& sendQueue,
                    bool callInProgress) const;

private:
    std::optional<int32_t> message_;
};

}  // namespace sendora::ui
