/*
 * Splits, joins and parses the command line of a command-line run, and keeps the exit decision of
 * such a run. The arguments travel as one string with a NUL between each two (JoinArguments,
 * SplitArguments). ParseCommandLine splits that string back, re-splits the arguments into words
 * with SplitCommandLine, and picks the directory entry and the text. CommandLineExit keeps one
 * Open record per message number, created through Find by Follow or Outcome. Settle turns each
 * record whose message is in neither queue into a Final report and removes it, while failed_ and
 * unconfirmed_ build up for ExitStatus.
 */
#include "CommandLine.h"

#include "sendora/sending/Cp1252.h"
#include "sendora/sending/Outbox.h"

#include <algorithm>

using namespace sendora::sending;

namespace sendora::ui {

namespace {

// Besides \n, \r, \v and \f, U+0085 and the Unicode line and paragraph separators U+2028 and
// U+2029 also count as breaks.
bool IsLineBreak(char32_t c) {
    return c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Joins words[from] onwards with single blanks; a from at or past the end gives an empty string.
std::string JoinWords(const std::vector<std::string>& words, size_t from) {
    std::string text;
    for (size_t i = from; i < words.size(); ++i) {
        if (i > from) text += ' ';
        text += words[i];
    }
    return text;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::u32string> words;
    bool inWord = false;
    for (char32_t c : DecodeUtf8(line)) {
        // A line break parts words as a blank does.
        if (c == U' ' || c == U'\t' || IsLineBreak(c)) {
            inWord = false;
            continue;
        }
        // Tabs and breaks were handled above, so any other character below 32 is dropped without
        // ending the word: a, b, U+0001, c, d gives the one word "abcd".
        if (c < 32) continue;
        // A word starts only at the first kept character after a blank, so runs of blanks never
        // give empty words.
        if (!inWord) {
            words.emplace_back();
            inWord = true;
        }
        words.back().push_back(c);
    }
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(EncodeUtf8(w));
    return out;
}

std::string JoinArguments(const std::vector<std::string>& args) {
    std::string line;
    for (size_t i = 0; i < args.size(); ++i) {
        // The NUL goes only between arguments: {"a", "b"} gives a, NUL, b, and an empty list gives
        // an empty string.
        if (i) line += '\0';
        line += args[i];
    }
    return line;
}

std::vector<std::string> SplitArguments(std::string_view commandLine) {
    std::vector<std::string> args;
    // Always yields at least one argument: an empty line gives {""}, and a trailing NUL gives an
    // empty last argument.
    for (;;) {
        const size_t end = commandLine.find('\0');
        args.emplace_back(commandLine.substr(0, end));
        // find gave npos, so substr took the rest and this was the last argument.
        if (end == std::string_view::npos) return args;
        commandLine.remove_prefix(end + 1);
    }
}

std::optional<CommandLineMessage> ParseCommandLine(std::string_view commandLine,
                                                   const std::function<bool(std::string_view)>& isName) {
    const std::vector<std::string> args = SplitArguments(commandLine);
    // The words of the arguments from the first'th on.
    const auto wordsFrom = [&](size_t first) {
        std::string joined;
        // A blank after each argument keeps neighbouring arguments from merging; blanks inside an
        // argument split it, and empty arguments give no words.
        for (size_t i = first; i < args.size(); ++i) joined += args[i] + ' ';
        return SplitCommandLine(joined);
    };
    // args is never empty, so front is valid. With the arguments "Night desk" and "hi  there", and
    // isName accepting the first, the name is "Night desk" and the text is "hi there"; without
    // that match the name is "Night" and the text is "desk hi there".
    if (isName && !args.front().empty() && isName(args.front()))
        return CommandLineMessage{args.front(), JoinWords(wordsFrom(1), 0)};
    const std::vector<std::string> words = wordsFrom(0);
    // A line of only blanks or control characters has no word, so nothing is parsed.
    if (words.empty()) return std::nullopt;
    return CommandLineMessage{words[0], JoinWords(words, 1)};
}

bool CommandLineExit::ShouldExit(const std::vector<QueuedMessage>& pending, const std::vector<QueuedMessage>& sendQueue,
                                 bool callInProgress) const {
    // Every message counts, not only the command line's own: a message handed
    // over by a later start was confirmed to its sender as taken, so it is
    // sent (or given its outcome) before this copy ends.
    return armed_ && !callInProgress && pending.empty() && sendQueue.empty();
}

std::string CommandLineExit::NotQueued(std::string_view reason) {
    // The run is marked failed although nothing was sent, so ExitStatus gives 1 unless an
    // unconfirmed message makes it 3.
    failed_ = true;
    return "sendora: the message could not be queued: " + std::string(reason) + "\n";
}

// Returns the record of messageNumber, or appends a fresh one (written true, no outcome) when
// there is none; the reference stays valid only until open_ grows again.
CommandLineExit::Open& CommandLineExit::Find(int32_t messageNumber) {
    for (Open& o : open_)
        if (o.messageNumber == messageNumber) return o;
    Open& o = open_.emplace_back();
    o.messageNumber = messageNumber;
    return o;
}

void CommandLineExit::Follow(int32_t messageNumber) { Find(messageNumber).followed = true; }

std::string CommandLineExit::Outcome(int32_t messageNumber, std::string_view status, const std::string& text,
                                     bool written, const std::string& error) {
    std::string said;
    if (!written) {
        failed_ = true;
        // A number of 0 or below has nothing to show, so the text says "a message".
        const std::string message = messageNumber > 0 ? "message #" + std::to_string(messageNumber) : "a message";
        said = "sendora: the outcome of " + message + " could not be written to the Outbox (" + error + "):\n";
        // Carriage returns are dropped so the error output has plain line ends, and a final
        // newline is added when the text lacks one.
        for (char c : text) {
            if (c != '\r') said += c;
        }
        if (said.back() != '\n') said += '\n';
    }
    // A message that was never queued (number 0) is reported by whoever queued it.
    if (messageNumber > 0) {
        Open& o = Find(messageNumber);
        o.hasOutcome = true;
        o.status = std::string(status);
        // written only goes from true to false: one unwritten outcome among repeated attempts
        // keeps the message counted as unwritten.
        o.written = o.written && written;
        // said is empty for a written outcome, so only unwritten texts build up here.
        o.unwritten += said;
    }
    return said;
}

std::vector<CommandLineExit::Final> CommandLineExit::Settle(const std::vector<QueuedMessage>& pending,
                                                            const std::vector<QueuedMessage>& sendQueue) {
    auto queued = [&](int32_t n) {
        auto has = [n](const QueuedMessage& m) { return m.messageNumber == n; };
        return std::any_of(pending.begin(), pending.end(), has) || std::any_of(sendQueue.begin(), sendQueue.end(), has);
    };
    std::vector<Final> out;
    for (auto it = open_.begin(); it != open_.end();) {
        // A message that is still queued keeps its record even when it has an outcome, because
        // that outcome is not final yet.
        if (queued(it->messageNumber)) {
            ++it;
            continue;
        }
        Final f;
        f.messageNumber = it->messageNumber;
        f.followed = it->followed;
        f.unwritten = it->unwritten;
        const std::string message = "sendora: message #" + std::to_string(it->messageNumber);
        const bool unconfirmed = it->hasOutcome && it->status == outcome::Unconfirmed;
        // Only Follow creates a record without an outcome, so such a message left the queue
        // without getting one.
        if (!it->hasOutcome)
            f.notSent = message + " was taken out of the queue before it was sent\n";
        else if (unconfirmed)
            f.notSent = message +
                        " may have been delivered: the centre took its text but did not confirm it, so it was not "
                        "sent again (see the Outbox)\n";
        else if (it->status != outcome::Sent)
            f.notSent = message + " was not sent: " + it->status + "\n";
        // Unconfirmed gives 3 even when its outcome was not written. Otherwise 0 needs both a sent
        // status and every outcome written, so a sent message with an unwritten outcome gives 1.
        f.exitStatus = unconfirmed ? 3 : f.notSent.empty() && it->written ? 0 : 1;
        if (unconfirmed) unconfirmed_ = true;
        // An unwritten outcome fails the run even for an unconfirmed message; ExitStatus still
        // lets 3 win over 1.
        if (f.exitStatus == 1 || !it->written) failed_ = true;
        out.push_back(std::move(f));
        // erase returns the next record, so none is skipped, and each settled message is reported
        // only once.
        it = open_.erase(it);
    }
    return out;
}

}  // namespace sendora::ui
