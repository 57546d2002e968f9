/*
 * Plays the message-centre end of a call: TAP framing helpers, a UTF-8 to Windows-1252 converter,
 * and two centres that are fed raw caller bytes. TapCentre::onData appends to buffer_ and loops
 * through AwaitId, AwaitLogon, Blocks and Done, each time taking one complete unit off the front
 * and answering it, and it stops when only an incomplete unit is left. handleBlock checks a single
 * framed block. OperatorCentre reads one character at a time and acts at each CR according to
 * step_. Both centres gather their answers into one CentreReply per call and push each taken page
 * onto accepted_, which the modem reads after every onData.
 */
#include "Centre.h"

#include <algorithm>

namespace centresim {

// Only the low twelve bits of the sum count, so unsigned wraparound does no harm. Each nibble
// becomes '0' plus its value, which gives ':' to '?' for 10 to 15; for example, a sum of 0x1A3
// gives "1:3".
std::string TapChecksum(std::string_view stxToEtx) {
    unsigned sum = 0;
    for (unsigned char c : stxToEtx) sum += c;
    std::string out(3, '0');
    out[0] = static_cast<char>('0' + ((sum >> 8) & 0xF));
    out[1] = static_cast<char>('0' + ((sum >> 4) & 0xF));
    out[2] = static_cast<char>('0' + (sum & 0xF));
    return out;
}

std::string TapBlock(std::string_view fields) {
    std::string block;
    block += STX;
    block += fields;
    block += ETX;
    // The checksum covers STX through ETX, so it is taken before the CR is appended.
    block += TapChecksum(block);
    block += CR;
    return block;
}

std::string ToWindows1252(std::string_view utf8, bool& ok) {
    // The code page's characters between 0x80 and 0x9F; 0 where it has none.
    static const char32_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                       0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    // ok is cleared first so that every early empty return leaves it false.
    ok = false;
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        // The number of continuation bytes is read from the lead byte's high bits; it is -1 for a
        // stray continuation byte or an invalid lead byte.
        const int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // A sequence that runs past the end of the text is refused.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= utf8.size()) return {};
        // 0x3F >> extra keeps the lead byte's payload bits: 5, 4 or 3 of them for two-, three- or
        // four-byte forms. Example: C3 A9 gives 0x03 here, then (0x03 << 6) | 0x29 = 0xE9.
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const unsigned char c = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) return {};
            cp = (cp << 6) | (c & 0x3F);
        }
        i += static_cast<std::size_t>(extra) + 1;
        // ASCII and U+00A0 to U+00FF become the byte of the same value, so U+00E9 becomes 0xE9.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        // Any other code point must be one of kHigh's entries, and its index is the byte's offset
        // from 0x80; U+20AC, at index 0, becomes 0x80.
        const char32_t* at = std::find(kHigh, kHigh + 32, cp);
        if (cp == 0 || at == kHigh + 32) return {};
        out += static_cast<char>(0x80 + (at - kHigh));
    }
    ok = true;
    return out;
}

namespace {
// Each control answer is followed by CR.
std::string Ack() { return {ACK, CR}; }
std::string Nak() { return {NAK, CR}; }
std::string Abandon() { return {RS, CR}; }
std::string Disconnect() { return {ESC, EOT, CR}; }
std::string GoAhead() { return std::string{ESC} + "[p" + CR; }
}  // namespace

// Without idOnConnect the centre stays in AwaitId and prompts only once the caller sends a CR.
std::string TapCentre::onConnect() {
    if (!options_.idOnConnect) return {};
    state_ = State::AwaitLogon;
    return "ID=";
}

CentreReply TapCentre::onData(std::string_view bytes) {
    CentreReply reply;
    buffer_.append(bytes);
    // Each pass either consumes one complete unit from the front of buffer_ and continues, or
    // returns to wait for more bytes, so a unit split across several onData calls is handled when
    // its last byte arrives.
    for (;;) {
        // Once the call has ended, everything that follows is discarded.
        if (state_ == State::Done) {
            buffer_.clear();
            return reply;
        }
        if (state_ == State::AwaitId) {
            const std::size_t cr = buffer_.find(CR);
            if (cr == std::string::npos) return reply;
            buffer_.erase(0, cr + 1);
            reply.bytes += "ID=";
            state_ = State::AwaitLogon;
            continue;
        }
        if (state_ == State::AwaitLogon) {
            const std::size_t esc = buffer_.find(ESC);
            const std::size_t cr = buffer_.find(CR);
            if (cr == std::string::npos) return reply;
            // Only an ESC that comes before the CR starts a logon, and its text is what lies
            // between them; ESC "PG1secret" CR gives the password "secret".
            if (esc == std::string::npos || esc > cr) {
                // A prompting CR that crossed our "ID=": ask again.
                buffer_.erase(0, cr + 1);
                reply.bytes += "ID=";
                continue;
            }
            const std::string logon = buffer_.substr(esc + 1, cr - esc - 1);
            buffer_.erase(0, cr + 1);
            const bool pg1 = logon.compare(0, 3, "PG1") == 0;
            const std::string password = pg1 ? logon.substr(3) : std::string();
            // An empty configured password accepts any PG1 logon.
            if (pg1 && (options_.password.empty() || password == options_.password)) {
                // Acceptance sends "110 1.8" CR, then ACK CR, then ESC [p CR, all in one reply,
                // and the per-call block counter starts again.
                reply.bytes += "110 1.8" + std::string(1, CR) + Ack() + GoAhead();
                state_ = State::Blocks;
                blocksThisCall_ = 0;
            } else if (pg1 && !options_.wrongPasswordText.empty()) {
                // A centre that names the refusal and ends the call.
                reply.bytes += options_.wrongPasswordText + std::string(1, CR) + Disconnect();
                reply.hangUp = true;
                state_ = State::Done;
            } else if (++badLogons_ >= options_.logonAttempts) {
                reply.bytes += Disconnect();
                reply.hangUp = true;
                state_ = State::Done;
            } else {
                reply.bytes += Nak();
            }
            continue;
        }
        // Blocks, or the logoff.
        const std::size_t stx = buffer_.find(STX);
        const std::size_t eot = buffer_.find(EOT);
        // An EOT ahead of any STX is the logoff, and it is answered once its CR has arrived.
        if (eot != std::string::npos && (stx == std::string::npos || eot < stx)) {
            if (buffer_.find(CR, eot) == std::string::npos) return reply;
            reply.bytes += "115 Thank you" + std::string(1, CR) + Disconnect();
            reply.hangUp = true;
            state_ = State::Done;
            continue;
        }
        // Without an STX the buffer holds nothing usable, so it is dropped whole.
        if (stx == std::string::npos) {
            // Stray carriage returns between blocks are ignored.
            buffer_.clear();
            return reply;
        }
        const std::size_t etx = buffer_.find(ETX, stx);
        // A block is complete only when ETX, the three checksum bytes and the CR are present, that
        // is, up to index etx + 4.
        if (etx == std::string::npos || buffer_.size() < etx + 5) return reply;
        const std::string block = buffer_.substr(stx, etx + 5 - stx);
        buffer_.erase(0, etx + 5);
        const CentreReply r = handleBlock(block);
        reply.bytes += r.bytes;
        if (r.hangUp) {
            reply.hangUp = true;
            state_ = State::Done;
        }
    }
}

CentreReply TapCentre::handleBlock(const std::string& block) {
    // block: STX fields ETX c c c CR
    const std::size_t etx = block.size() - 5;
    // The checksum is recomputed over STX through ETX and compared with the three characters after
    // ETX. A wrong last byte or a wrong checksum gets NAK.
    if (block.back() != CR || TapChecksum(std::string_view(block).substr(0, etx + 1)) != block.substr(etx + 1, 3)) {
        return {Nak(), false, {}};
    }
    const std::string fields = block.substr(1, etx - 1);
    const std::size_t cr1 = fields.find(CR);
    // The fields must be pager id, CR, text, CR. For "123\rHello\r", cr1 is 3, which gives the id
    // "123" and the text "Hello".
    if (cr1 == std::string::npos || fields.back() != CR || fields.size() < cr1 + 2) return {Nak(), false, {}};
    Message m{fields.substr(0, cr1), fields.substr(cr1 + 1, fields.size() - cr1 - 2)};
    // An empty id, or a text holding a further CR (more than two fields), is NAKed.
    if (m.pagerId.empty() || m.text.find(CR) != std::string::npos) return {Nak(), false, {}};
    // naksGiven_ never resets within one TapCentre, so only the first nakFirst good blocks this
    // object receives are refused.
    if (naksGiven_ < options_.nakFirst) {
        // A transmission error as the centre saw it: the caller may send the block again.
        ++naksGiven_;
        return {Nak(), false, {}};
    }
    // The limit is tested before the block is counted. With maxPerCall 2, the third block gets
    // "113" and the disconnect, and hangUp ends the call.
    if (options_.maxPerCall != 0 && blocksThisCall_ >= options_.maxPerCall) {
        return {"113 Too many messages" + std::string(1, CR) + Disconnect(), true, {}};
    }
    // Blocks for refused pager ids still count toward maxPerCall.
    ++blocksThisCall_;
    if (options_.rejectIds.count(m.pagerId) != 0)
        return {"212 Unknown pager" + std::string(1, CR) + Abandon(), false, {}};
    accepted_.push_back(std::move(m));
    // The page is recorded, but nothing is sent back.
    if (options_.silentAfterText) return {};
    return {"211 Page sent" + std::string(1, CR) + Ack(), false, {}};
}

std::string OperatorCentre::onConnect() {
    // Orange opens on its s/q menu. Vodafone asks for a number at once, because its Menu step is
    // read as the number step.
    if (op_ == Operator::Orange) return "\r\nWelcome to the paging gateway\r\nSend a message (s) or quit (q)? ";
    return "\r\nTelenote paging service\r\nENTER MOBILE NUMBER: ";
}

CentreReply OperatorCentre::onData(std::string_view bytes) {
    CentreReply reply;
    // Once silent, the centre answers nothing more for the rest of the call.
    if (silent_) return reply;
    for (char c : bytes) {
        // Orange's menu reacts to single keys without waiting for CR, and other keys are ignored.
        if (op_ == Operator::Orange && step_ == Step::Menu) {
            if (c == 's' || c == 'S') {
                reply.bytes += "s\r\nPager number: ";
                step_ = Step::Number;
            } else if (c == 'q' || c == 'Q') {
                reply.bytes += "q\r\nBye\r\n";
                reply.hangUp = true;
                return reply;
            }
            continue;
        }
        // Every byte other than CR, LF included, becomes part of the current line.
        if (c != CR) {
            line_ += c;
            continue;
        }
        const std::string line = line_;
        line_.clear();
        if (step_ == Step::Number || (op_ == Operator::Vodafone && step_ == Step::Menu)) {
            // An empty number line ends the session.
            if (line.empty()) {
                // A lone CR after the last message ends the session.
                reply.hangUp = true;
                return reply;
            }
            number_ = line;
            reply.bytes += op_ == Operator::Orange ? "\r\nType the message to send: " : "\r\nENTER TELENOTE: ";
            step_ = Step::Text;
        } else if (step_ == Step::Text) {
            accepted_.push_back({number_, line});
            if (silentAfterText_) {
                silent_ = true;
                return reply;
            }
            if (op_ == Operator::Orange) {
                reply.bytes += "\r\nMessage accepted\r\nSend a message (s) or quit (q)? ";
                step_ = Step::Menu;
            } else {
                reply.bytes += "\r\nMESSAGE ACCEPTED\r\n";
                // Vodafone's next prompt goes into later, so the modem sends it after its prompt
                // delay.
                reply.later += "ENTER MOBILE NUMBER: ";
                step_ = Step::Number;
            }
        } else if (line.empty() && op_ == Operator::Orange) {
            reply.hangUp = true;
            return reply;
        }
    }
    return reply;
}

}  // namespace centresim
