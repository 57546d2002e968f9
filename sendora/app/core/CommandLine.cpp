#include "CommandLine.h"

#include "Cp1252.h"
#include "Outbox.h"

using namespace sendora::sending;

namespace sendora::ui {

std::vector<std::string> SplitCommandLine(std::string_view line, int maxArgs) {
    std::u32string chars;
    for (char32_t c : DecodeUtf8(line)) {
        if (c == U'\t' || c >= 32) chars.push_back(c);
    }
    if (chars.size() > kCommandLineChars) chars.resize(kCommandLineChars);

    std::vector<std::u32string> words;
    bool inWord = false;
    for (char32_t c : chars) {
        if (c == U' ' || c == U'\t') {
            inWord = false;
            continue;
        }
        if (!inWord) {
            if (static_cast<int>(words.size()) >= maxArgs) break;
            words.emplace_back();
            inWord = true;
        }
        words.back().push_back(c);
    }
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(EncodeUtf8(w));
    return out;
}

std::optional<CommandLineMessage> ParseCommandLine(std::string_view line, int maxArgs) {
    const std::vector<std::string> words = SplitCommandLine(line, maxArgs);
    if (words.empty()) return std::nullopt;
    CommandLineMessage m;
    m.name = words[0];
    for (size_t i = 1; i < words.size(); ++i) {
        if (i > 1) m.text += ' ';
        m.text += words[i];
    }
    return m;
}

std::string JoinArguments(const std::vector<std::string>& args) {
    std::string line;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) line += ' ';
        line += args[i];
    }
    return line;
}

bool CommandLineExit::ShouldExit(const std::vector<QueuedMessage>& pending, const std::vector<QueuedMessage>& sendQueue,
                                 bool callInProgress) const {
    // Every message counts, not only the command line's own: a message handed
    // over by a later start was confirmed to its sender as taken, so it is
    // sent (or given its outcome) before this copy ends.
    return armed_ && !callInProgress && pending.empty() && sendQueue.empty();
}

std::string CommandLineExit::Outcome(int32_t messageNumber, std::string_view status, const std::string& text,
                                     bool written, const std::string& error) {
    const bool sent = status == outcome::Sent;
    if (written && sent) return {};
    // A message handed over before this copy was armed counts as well.
    failed_ = true;
    const std::string message = "message #" + std::to_string(messageNumber);
    if (written) {
        if (!armed_) return {};
        return "sendora: " + message + " was not sent: " + std::string(status) + "\n";
    }
    std::string out = "sendora: the outcome of " + message + " could not be written to the Outbox (" + error + "):\n";
    for (char c : text) {
        if (c != '\r') out += c;
    }
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out;
}

}  // namespace sendora::ui
