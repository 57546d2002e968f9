/*
 * Emulates the modem that sits between the serial line and a centre. In command mode, feed gathers
 * bytes into lines and passes each AT line to command. A dial stores the next script entry in
 * pending_ and moves to Dialling, with a deadline in resultAt_. tick, called again and again with
 * the current time, delivers that result; on CONNECT it builds a centre through the factory and
 * enters Data mode, where feed forwards bytes to the centre and turns newly accepted pages into
 * MESSAGE events. endCall and hangUp both return to Command mode and clear the per-call timers and
 * buffers.
 */
#include "Modem.h"

#include <algorithm>
#include <cctype>

namespace centresim {

// Matching is exact after uppercasing, so "no carrier" is found but " BUSY" is not.
std::optional<DialResult> ParseDialResult(const std::string& name) {
    std::string n;
    for (char c : name) n += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const std::pair<const char*, DialResult> kNames[] = {
        {"CONNECT", DialResult::Connect},        {"BUSY", DialResult::Busy},
        {"NO CARRIER", DialResult::NoCarrier},   {"NO ANSWER", DialResult::NoAnswer},
        {"NO DIALTONE", DialResult::NoDialtone}, {"ERROR", DialResult::Error},
        {"SILENCE", DialResult::Silence},        {"HELD", DialResult::Held},
    };
    for (const auto& [text, value] : kNames)
        if (n == text) return value;
    return std::nullopt;
}

Modem::Modem(ModemOptions options, CentreFactory centres, EventSink events)
    : options_(std::move(options)), centres_(std::move(centres)), events_(std::move(events)), echo_(options_.echo) {
    // An empty script becomes a single CONNECT, so nextResult always has an entry to return.
    if (options_.script.empty()) options_.script.push_back(DialResult::Connect);
}

// The index is clamped to the last entry. With {BUSY, CONNECT}, the first dial is busy and every
// later one connects.
DialResult Modem::nextResult() const { return options_.script[std::min(scriptIndex_, options_.script.size() - 1)]; }

void Modem::skipResult() { ++scriptIndex_; }

std::string Modem::result(const std::string& text) const { return "\r\n" + text + "\r\n"; }

std::string Modem::feed(std::string_view bytes, std::int64_t nowMs) {
    std::string out;
    if (mode_ == Mode::Data) {
        const CentreReply reply = centre_->onData(bytes);
        out += reply.bytes;
        const auto& accepted = centre_->accepted();
        // reported_ counts how many of this centre's pages have already been announced, so each
        // page is reported once; tick resets it when a call connects.
        for (; reported_ < accepted.size(); ++reported_) {
            events_("MESSAGE " + accepted[reported_].pagerId + " " + accepted[reported_].text);
        }
        // A new delayed prompt is appended, and its deadline restarts from now.
        if (!reply.later.empty()) {
            later_ += reply.later;
            laterAt_ = nowMs + options_.promptDelayMs;
        }
        if (reply.hangUp) {
            out += endCall(true);
        } else if (options_.dropWithAck != 0 && accepted.size() >= options_.dropWithAck) {
            // The line goes dead just after the centre answered the page: its
            // answer and the modem's NO CARRIER leave together.
            events_("CARRIER LOST");
            out += endCall(true);
        }
        return out;
    }
    if (mode_ == Mode::Dialling) {
        // Any character ends a dial attempt; it is used up, what follows is read as commands.
        mode_ = Mode::Command;
        resultAt_ = -1;
        events_("DIAL ABORTED");
        out = result("NO CARRIER");
        bytes.remove_prefix(1);
    }
    for (char c : bytes) {
        // Echo copies every byte, CR and LF included, before the byte is interpreted.
        if (echo_) out += c;
        if (c == '\r') {
            std::string line = line_;
            line_.clear();
            while (!line.empty() && line.front() == ' ') line.erase(0, 1);
            if (line.size() >= 2 && std::toupper(static_cast<unsigned char>(line[0])) == 'A' &&
                std::toupper(static_cast<unsigned char>(line[1])) == 'T') {
                out += command(line.substr(2), nowMs);
                if (mode_ != Mode::Command) break;  // the rest of the line is lost while dialling
            }
        } else if (c != '\n' && line_.size() < 256) {
            line_ += c;
        }
    }
    return out;
}

std::string Modem::command(const std::string& body, std::int64_t nowMs) {
    std::string up;
    for (char c : body) up += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A D preceded by & (as in &D2) is a setting, not a dial. For "E0&D2DT123", the D at index 3
    // is skipped, the dial is found at index 5, and the number kept is "123".
    std::size_t d = up.find('D');
    while (d != std::string::npos && d > 0 && up[d - 1] == '&') d = up.find('D', d + 1);
    if (d != std::string::npos) {
        std::string number;
        for (char c : up.substr(d + 1)) {
            // Only digits, *, # and commas form the number; T, P, W and all other characters are
            // dropped.
            if (std::isdigit(static_cast<unsigned char>(c)) || c == '*' || c == '#' || c == ',') number += c;
        }
        dialled_.push_back(number);
        events_("DIAL " + number);
        // The script entry is used up at the dial, whatever its outcome.
        pending_ = nextResult();
        ++scriptIndex_;
        mode_ = Mode::Dialling;
        // SILENCE gets no deadline, so the dial lasts until a byte aborts it or the line hangs up.
        resultAt_ = pending_ == DialResult::Silence ? -1 : nowMs + options_.dialDelayMs;
        return {};
    }
    // A dial line has already returned above, so any E0 or E1 in it is not applied.
    if (up.find("E0") != std::string::npos) echo_ = false;
    if (up.find("E1") != std::string::npos) echo_ = true;
    if (up == "Z" || up == "&F") echo_ = options_.echo;
    if (up == "I" || up == "I0") return "\r\nCentre simulator\r\n" + result("OK");
    return result("OK");
}

std::string Modem::tick(std::int64_t nowMs) {
    std::string out;
    if (mode_ == Mode::Dialling && resultAt_ >= 0 && nowMs >= resultAt_) {
        resultAt_ = -1;
        mode_ = Mode::Command;
        switch (pending_) {
            case DialResult::Connect:
                mode_ = Mode::Data;
                centre_ = centres_();
                reported_ = 0;
                events_("CONNECT");
                dropAt_ = options_.dropAfterMs > 0 ? nowMs + options_.dropAfterMs : -1;
                // The centre's greeting and the banner go out in the same write as the connect
                // result.
                return result(options_.connectText) + centre_->onConnect() + options_.banner;
            case DialResult::Busy:
            // HELD reaches this point when the caller dials while the device is held, and it is
            // answered with BUSY.
            case DialResult::Held:
                out = "BUSY";
                break;
            case DialResult::NoCarrier:
                out = "NO CARRIER";
                break;
            case DialResult::NoAnswer:
                out = "NO ANSWER";
                break;
            case DialResult::NoDialtone:
                out = "NO DIALTONE";
                break;
            case DialResult::Error:
                out = "ERROR";
                break;
            case DialResult::Silence:
                return {};
        }
        events_("RESULT " + out);
        out = result(out);
        return out;
    }
    if (mode_ == Mode::Data) {
        if (laterAt_ >= 0 && nowMs >= laterAt_) {
            out += later_;
            later_.clear();
            laterAt_ = -1;
        }
        if (dropAt_ >= 0 && nowMs >= dropAt_) {
            events_("CARRIER LOST");
            out += endCall(true);
        }
    }
    return out;
}

// endCall reports NO CARRIER as an event even when noCarrier is false. hangUp below reports HANGUP
// instead and sends no result.
std::string Modem::endCall(bool noCarrier) {
    mode_ = Mode::Command;
    centre_.reset();
    resultAt_ = dropAt_ = laterAt_ = -1;
    later_.clear();
    line_.clear();
    events_("NO CARRIER");
    return noCarrier ? result("NO CARRIER") : std::string();
}

void Modem::hangUp() {
    // A hang-up is announced only while dialling or connected.
    if (mode_ != Mode::Command) events_("HANGUP");
    mode_ = Mode::Command;
    centre_.reset();
    resultAt_ = dropAt_ = laterAt_ = -1;
    later_.clear();
    line_.clear();
}

}  // namespace centresim
