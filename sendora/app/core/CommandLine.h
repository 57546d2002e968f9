// Command-line mode: "sendora NAME WORDS..." queues WORDS for the directory
// entry NAME, sends it and ends once every queued message has its outcome.
#pragma once

#include "sendora/sending/QueuedMessage.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sendora::ui {

// The words of a command line (UTF-8): split at blanks, tabs and line
// breaks, quotation marks kept as part of the word. Every character is
// looked at. Other control characters are dropped as the message box drops
// them when typed.
std::vector<std::string> SplitCommandLine(std::string_view line);

struct CommandLineMessage {
    std::string name;  // the directory entry
    std::string text;  // the other words joined by single blanks
};

// The program's arguments as one command line that keeps them apart (each
// ends where a NUL character stands; a line without one is one argument),
// for the window and for a running copy the words are handed to.
std::string JoinArguments(const std::vector<std::string>& args);
std::vector<std::string> SplitArguments(std::string_view commandLine);

// The entry and the text of a command line. A first argument that is
// exactly the name of a directory entry (isName says so; blanks and all)
// names that entry; otherwise its first word does, and the rest of the
// words are the text. Nothing when the line holds no word.
std::optional<CommandLineMessage> ParseCommandLine(std::string_view commandLine,
                                                   const std::function<bool(std::string_view)>& isName = {});

// Decides when a program started with a command line may end: once every
// message queued during the run (its own, those later starts handed over,
// also while it was sending) has left both queues with its outcome written
// and no call is in progress any more. Nothing is then left to ask about on
// closing. Not armed (started without words): never.
//
// It also keeps what the run's exit status tells: 0 when every message of the
// run was sent and every outcome written; 3 when a message may have been
// delivered without the centre confirming it (running the command again
// could deliver it twice); 1 otherwise. Only a final outcome counts: one
// written while its message stays queued (the call timed out and the message
// is dialled again) is followed by another.
class CommandLineExit {
public:
    // The run was started with words (their message queued or not).
    void Arm() { armed_ = true; }
    bool Armed() const { return armed_; }
    bool ShouldExit(const std::vector<sending::QueuedMessage>& pending,
                    const std::vector<sending::QueuedMessage>& sendQueue, bool callInProgress) const;

    // The run's own words could not be queued: the run fails. Gives what the
    // error output says.
    std::string NotQueued(std::string_view reason);

    // Message number was queued for someone waiting for its final outcome (a
    // later start that handed it over): Settle reports it even when it
    // leaves the queue without an outcome.
    void Follow(int32_t messageNumber);

    // An outcome was recorded (written or not). Gives what the error output
    // says of it at once: every outcome that could not be written, whole
    // (its text is kept nowhere else); empty otherwise. error is the saving
    // error when it was not written.
    std::string Outcome(int32_t messageNumber, std::string_view status, const std::string& text, bool written,
                        const std::string& error);

    // A message of the run that has left both queues: its last outcome is final.
    struct Final {
        int32_t messageNumber = 0;
        bool followed = false;  // someone waits for it (see Follow)
        int exitStatus = 0;     // what a run of its own would end with
        std::string unwritten;  // the outcomes of it that could not be written, as Outcome said them
        // The line that says it was not sent, or that it may have been
        // delivered unconfirmed; empty when it was sent.
        std::string notSent;
    };
    // Every message with an outcome, or followed, that is in neither queue
    // any more; each is given once. In a command-line run a final outcome
    // other than sent fails the run (an unconfirmed one with status 3).
    std::vector<Final> Settle(const std::vector<sending::QueuedMessage>& pending,
                              const std::vector<sending::QueuedMessage>& sendQueue);

    // The program's exit status once it ends.
    // A message that may have been delivered decides it: a run that is
    // repeated after any other failure could deliver that one twice.
    int ExitStatus() const { return !armed_ ? 0 : unconfirmed_ ? 3 : failed_ ? 1 : 0; }

private:
    struct Open {
        int32_t messageNumber = 0;
        bool followed = false;
        bool hasOutcome = false;
        std::string status;
        bool written = true;
        std::string unwritten;
    };
    Open& Find(int32_t messageNumber);

    bool armed_ = false;
    bool failed_ = false;
    bool unconfirmed_ = false;
    std::vector<Open> open_;
};

}  // namespace sendora::ui
