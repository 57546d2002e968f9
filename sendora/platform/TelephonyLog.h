// The telephony log: numbered lines appended to a text box, trimmed so that
// the box never grows without bound.
#pragma once

#include <cstdint>
#include <string>

namespace sendora::platform {

// The text box the log writes into (the main window's log box, or a string in tests).
class LogTextBox {
public:
    virtual ~LogTextBox() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
    virtual void append(const std::string& text) = 0;  // at the end of the text
    virtual void moveCaretToEnd() = 0;
};

class TelephonyLog {
public:
    // The box holds more than this many characters before a new line trims it.
    static constexpr std::size_t kTrimAbove = 5000;
    static constexpr std::size_t kKeepHead = 2499;
    static constexpr std::size_t kTailFrom = 4999;  // 0-based start of the kept tail

    // A log whose next line is numbered linesSoFar + 1.
    explicit TelephonyLog(std::uint64_t linesSoFar = 0) : counter_(linesSoFar) {}

    // Appends "NNN: text" and CR LF; NNN counts the lines of this run from 001.
    // The counter is 64-bit, so a long run never wraps or stops.
    void AddToLog(LogTextBox& box, const std::string& text);

    std::uint64_t lineCounter() const { return counter_; }

private:
    std::uint64_t counter_;
};

}  // namespace sendora::platform
