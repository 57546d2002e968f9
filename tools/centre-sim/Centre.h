// The message-centre side of the simulator: a TAP 1.8 centre and the two
// plain-text operator dialogues. Each is fed the bytes the caller sent and
// answers with the bytes the centre sends back.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace centresim {

inline constexpr char STX = 2, ETX = 3, EOT = 4, ACK = 6, CR = 13, NAK = 21, ESC = 27, RS = 30;

// The three checksum characters of a TAP block: the sum of every byte from
// STX to ETX inclusive, its low twelve bits as three digits "0" + value.
std::string TapChecksum(std::string_view stxToEtx);
// STX + fields + ETX + checksum + CR.
std::string TapBlock(std::string_view fields);

// A UTF-8 text as the single Windows-1252 bytes a centre receives on the
// line; empty when the text is not valid UTF-8 or has a character the code
// page lacks (ok is false then).
std::string ToWindows1252(std::string_view utf8, bool& ok);

struct Message {
    std::string pagerId;
    std::string text;
};

struct CentreReply {
    std::string bytes;
    bool hangUp = false;  // the centre ends the call after sending bytes
    std::string later;    // sent after a pause (the next prompt of a dialogue)
};

class Centre {
public:
    virtual ~Centre() = default;
    // Sent as soon as the call is connected (may be empty).
    virtual std::string onConnect() = 0;
    virtual CentreReply onData(std::string_view bytes) = 0;
    const std::vector<Message>& accepted() const { return accepted_; }

protected:
    std::vector<Message> accepted_;
};

struct TapOptions {
    std::string password;             // Windows-1252 bytes; empty: any password is accepted
    std::size_t maxPerCall = 0;       // 0: no limit
    std::set<std::string> rejectIds;  // blocks for these pager ids are abandoned (RS)
    int logonAttempts = 3;            // wrong passwords before the centre disconnects
    bool idOnConnect = false;         // say "ID=" at once instead of waiting for a CR
    std::string wrongPasswordText;    // non-empty: a wrong password gets this text, CR, and the disconnect
    int nakFirst = 0;                 // the first this many good blocks of a call are answered with NAK
    bool silentAfterText = false;     // a good block is taken (a MESSAGE event) and answered with nothing
};

// A TAP 1.8 centre: "ID=" for each CR, ESC PG1 logon, go-ahead ESC [p, one
// block per message answered with ACK, NAK (bad checksum or format), RS (page
// refused) or ESC EOT (limit of messages per call reached), EOT CR to log off.
class TapCentre final : public Centre {
public:
    explicit TapCentre(TapOptions options) : options_(std::move(options)) {}
    std::string onConnect() override;
    CentreReply onData(std::string_view bytes) override;

private:
    enum class State { AwaitId, AwaitLogon, Blocks, Done };
    CentreReply handleBlock(const std::string& block);

    TapOptions options_;
    State state_ = State::AwaitId;
    std::string buffer_;
    int badLogons_ = 0;
    int naksGiven_ = 0;
    std::size_t blocksThisCall_ = 0;
};

enum class Operator { Orange, Vodafone };

// The operators' text dialogues: a prompt, the caller's answer and CR, and so on.
// With silentAfterText, the text line is taken (a MESSAGE event) and nothing
// more is said: no acceptance, no next prompt.
class OperatorCentre final : public Centre {
public:
    explicit OperatorCentre(Operator op, bool silentAfterText = false) : op_(op), silentAfterText_(silentAfterText) {}
    std::string onConnect() override;
    CentreReply onData(std::string_view bytes) override;

private:
    enum class Step { Menu, Number, Text };
    Operator op_;
    bool silentAfterText_;
    bool silent_ = false;
    Step step_ = Step::Menu;
    std::string line_;
    std::string number_;
};

// A centre that never says anything.
class SilentCentre final : public Centre {
public:
    std::string onConnect() override { return {}; }
    CentreReply onData(std::string_view) override { return {}; }
};

}  // namespace centresim
