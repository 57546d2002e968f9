// A Hayes-compatible modem as seen from the serial line: command mode answers
// AT commands, ATD gives the next scripted result, data mode hands the bytes
// to a message centre. Time is passed in by the caller (milliseconds).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Centre.h"

namespace centresim {

enum class DialResult { Connect, Busy, NoCarrier, NoAnswer, NoDialtone, Error, Silence, Held };

// "CONNECT", "BUSY", "NO CARRIER", "NO ANSWER", "NO DIALTONE", "ERROR", "SILENCE", "HELD"
// (case-insensitive); none when the name is unknown.
std::optional<DialResult> ParseDialResult(const std::string& name);

struct ModemOptions {
    std::vector<DialResult> script{DialResult::Connect};  // one per call; the last repeats
    std::int64_t dialDelayMs = 100;
    std::int64_t dropAfterMs = 0;      // lose the carrier this long after CONNECT (0: never)
    std::size_t dropWithAck = 0;       // lose the carrier with the ACK of this accepted page of a call (0: never)
    std::int64_t promptDelayMs = 500;  // pause before a centre's delayed prompt
    bool echo = false;                 // command echo at power-on (ATE1)
    std::string connectText = "CONNECT 9600";
    std::string banner;  // sent in the same write as the CONNECT result
};

class Modem {
public:
    using CentreFactory = std::function<std::unique_ptr<Centre>()>;
    // Events for the operator: "DIAL <number>", "CONNECT", "MESSAGE <id> <text>", "HANGUP" ...
    using EventSink = std::function<void(const std::string&)>;

    Modem(ModemOptions options, CentreFactory centres, EventSink events);

    // Bytes from the caller; returns the bytes to send back now.
    std::string feed(std::string_view bytes, std::int64_t nowMs);
    // Bytes due by now (dial results, delayed prompts, carrier loss).
    std::string tick(std::int64_t nowMs);
    // DTR dropped or the line closed: back on hook, in command mode.
    void hangUp();

    // The script entry the next call will get (HELD while the device is to be held busy).
    DialResult nextResult() const;
    // Moves on to the next script entry (used when a HELD period ends).
    void skipResult();
    bool inDataMode() const { return mode_ == Mode::Data; }
    bool offHook() const { return mode_ != Mode::Command; }
    const std::vector<std::string>& dialled() const { return dialled_; }

private:
    enum class Mode { Command, Dialling, Data };
    std::string command(const std::string& line, std::int64_t nowMs);
    std::string result(const std::string& text) const;
    std::string endCall(bool noCarrier);

    ModemOptions options_;
    CentreFactory centres_;
    EventSink events_;
    Mode mode_ = Mode::Command;
    bool echo_;
    std::string line_;
    std::size_t scriptIndex_ = 0;
    DialResult pending_ = DialResult::Connect;
    std::int64_t resultAt_ = -1;
    std::int64_t dropAt_ = -1;
    std::int64_t laterAt_ = -1;
    std::string later_;
    std::unique_ptr<Centre> centre_;
    std::size_t reported_ = 0;
    std::vector<std::string> dialled_;
};

}  // namespace centresim
