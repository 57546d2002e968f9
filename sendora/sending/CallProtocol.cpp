// The call engine's protocol: what it does with each received chunk, for TAP
// centres and for the two operator dialogues.
#include "CallEngine.h"

#include "Cp1252.h"
#include "LeadingNumber.h"
#include "TapBlock.h"

namespace sendora::sending {

namespace {

const std::string kGoAhead = std::string(1, tap::ESC) + "[p";
const std::string kAck(1, tap::ACK);
const std::string kEot(1, tap::EOT);
const std::string kNakCr = {tap::NAK, tap::CR};
const std::string kLogoff = {tap::EOT, tap::CR};
const std::string kCr(1, tap::CR);

// Received text kept while waiting for a prompt; far longer than any prompt.
constexpr size_t kHeldText = 4000;

// A NAK asks for the block again; the third NAK in a row rejects the message.
constexpr int32_t kNaksBeforeRejection = 3;

}  // namespace

void CallEngine::ProcessReceived(const std::string& received) {
    if (expectedPrompt_.empty()) {
        if (mode_ == Mode::Tap) {
            expectedPrompt_ = "ID=";
        } else {
            crPromptTimer_->Disable();
            expectedPrompt_ = mode_ == Mode::Orange ? "Send a message" : "MOBILE NUMBER";
        }
        EnableResponseTimer();
    }
    // Text is collected until a prompt matches, so that a prompt split over
    // two chunks is still recognised.
    receivedText_ += received;
    if (receivedText_.size() > kHeldText) receivedText_.erase(0, receivedText_.size() - kHeldText);
    RunTests();
}

void CallEngine::RunTests() {
    const uint64_t generation = generation_;
    if (CommonTests()) return;
    if (generation != generation_ || waiting_) return;
    PromptTests();
}

void CallEngine::Reset() {
    expectedPrompt_.clear();
    receivedText_.clear();
}

bool CallEngine::AwaitingAnswer() const {
    if (queue_.SendQueue().empty()) return false;
    switch (mode_) {
        case Mode::Tap:
            return expectedPrompt_ == kAck;
        case Mode::Orange:
            return expectedPrompt_ == "to send" || expectedPrompt_ == "accepted";
        case Mode::Vodafone:
            return expectedPrompt_ == "TELENOTE" || expectedPrompt_ == "ACCEPTED";
    }
    return false;
}

void CallEngine::RecordRejected() {
    if (!AwaitingAnswer()) return;
    RecordOutcome(outcome::Rejected);
    RemoveFirstQueued();
}

// True when the call ended or a wait began: the chunk is done with.
// The centre refused the password in the text before the position before:
// the call ends, and the messages queued for this centre are recorded as
// refused, since calling again would only offer the same password.
bool CallEngine::PasswordRefusal(size_t before) {
    struct Refusal {
        const char* text;
        const char* status;
    };
    static const Refusal kRefusals[] = {
        {"BAD PASSWORD", "Unrecognised Password  "},
        {"PASSWORD INVALID", "Invalid Password  "},
    };
    for (const Refusal& r : kRefusals) {
        const size_t at = receivedText_.find(r.text);
        if (at == std::string::npos || at >= before) continue;
        RefuseLogon(r.status, outcome::PasswordRefused);
        return true;
    }
    return false;
}

void CallEngine::RefuseLogon(const char* status, const char* outcomeText) {
    SetStatus(status);
    auto& q = queue_.SendQueue();
    const std::string centre = q.empty() ? std::string() : q.front().centreName;
    while (!q.empty() && q.front().centreName == centre) {
        RecordOutcome(outcomeText);
        RemoveFirstQueued();
    }
    Reset();
    HangUp();
}

bool CallEngine::CommonTests() {
    const size_t eot = receivedText_.find(kEot);
    // A refusal that came together with the centre's disconnect still counts.
    if (eot != std::string::npos && PasswordRefusal(eot)) return true;
    if (eot != std::string::npos && mode_ == Mode::Tap && expectedPrompt_ == kGoAhead &&
        receivedText_.find(kGoAhead) > eot) {
        // The centre ended the call after the logon went out and before it
        // said go ahead: it refused the logon, and would refuse it again.
        RefuseLogon("Logon Refused By SMSC  ", outcome::LogonRefused);
        return true;
    }
    if (eot != std::string::npos) {
        // An answer to the block that came together with the centre's
        // disconnect is recorded first.
        if (mode_ == Mode::Tap && AwaitingAnswer()) {
            const size_t ack = receivedText_.find(kAck);
            const size_t nak = receivedText_.find(kNakCr);
            if (ack < eot && ack < nak) {
                RecordOutcome(outcome::Sent);
                RemoveFirstQueued();
            } else {
                // The centre answered the block by ending the call: it did
                // not take it, so the message goes in the next call. A NAK
                // before the end counts: the third in a row rejects it.
                textSent_ = 0;
                if (nak < eot && ++naks_ >= kNaksBeforeRejection) RecordRejected();
            }
        }
        Reset();
        HangUp();
        return true;
    }
    const size_t nak = receivedText_.find(kNakCr);
    if (nak != std::string::npos && mode_ == Mode::Tap) {
        receivedText_.erase(0, nak + kNakCr.size());
        if (expectedPrompt_ == kAck) {
            OnTapNak();
            if (waiting_) return true;
        } else {
            SetStatus("Failed - Logging On Again  ");
            SendLogon();
        }
    }
    if (PasswordRefusal(std::string::npos)) return true;
    struct Word {
        const char* text;
        bool rejects;
    };
    static const Word kWords[] = {
        {"sorry", true}, {"ERROR", true}, {"GOODBYE", false}, {"error", true}, {"\x1e", true},
    };
    for (const Word& w : kWords) {
        if (receivedText_.find(w.text) == std::string::npos) continue;
        if (w.rejects) RecordRejected();
        Reset();
        HangUp();
        return true;
    }
    return false;
}

void CallEngine::PromptTests() {
    const uint64_t generation = generation_;
    while (generation == generation_ && !waiting_ && !expectedPrompt_.empty()) {
        const size_t at = receivedText_.find(expectedPrompt_);
        if (at == std::string::npos) return;
        const std::string prompt = expectedPrompt_;
        // The text up to the end of the prompt is used up.
        receivedText_.erase(0, at + prompt.size());
        ActOnPrompt(prompt);
    }
}

void CallEngine::ActOnPrompt(const std::string& prompt) {
    if (mode_ == Mode::Tap) {
        if (prompt == "ID=") {
            crPromptTimer_->Disable();
            SetStatus("Logging On  ");
            SendLogon();
            expectedPrompt_ = kGoAhead;
        } else if (prompt == kGoAhead) {
            expectedPrompt_ = kAck;
            SendPageBlock();
        } else if (prompt == kAck) {
            OnTapAck();
        }
        return;
    }
    const bool orange = mode_ == Mode::Orange;
    if (orange && prompt == "Send a message") {
        WaitThen(3, [this] {
            SendToModem("s");
            expectedPrompt_ = "Pager number";
        });
    } else if (prompt == (orange ? "Pager number" : "MOBILE NUMBER")) {
        RecipientStep();
    } else if (orange && prompt == "to send") {
        SetStatus("Sending Message Text  ");
        WaitThen(2, [this] {
            const auto& q = queue_.SendQueue();
            if (q.empty()) return;
            if (SendToModem(Utf8ToCp1252(q.front().text) + kCr)) textSent_ = q.front().messageNumber;
            expectedPrompt_ = "accepted";
        });
    } else if (!orange && prompt == "TELENOTE") {
        WaitThen(1, [this] {
            const auto& q = queue_.SendQueue();
            if (q.empty()) return;
            SetStatus("Sending Message Text  ");
            if (SendToModem(Utf8ToCp1252(q.front().text) + kCr)) textSent_ = q.front().messageNumber;
            expectedPrompt_ = "ACCEPTED";
        });
    } else if (prompt == (orange ? "accepted" : "ACCEPTED")) {
        AcceptanceStep();
    }
}

void CallEngine::SendLogon() {
    const std::string head = std::string(1, tap::ESC) + "PG1";
    // The centre reads the password in the same single-byte code page as the
    // message texts. The monitor shows it as asterisks, one per character.
    const std::string password = Utf8ToCp1252(centrePassword_);
    SendToModem(head + password + kCr, head + std::string(password.size(), '*') + kCr);
}

void CallEngine::LogOff() {
    expectedPrompt_ = kEot;
    SendToModem(kLogoff);
}

void CallEngine::MoreInCallDecision(int32_t& counter) {
    const auto& q = queue_.SendQueue();
    if (q.size() < 2 || centre_ < 0) return;
    const ProviderRecord& centre = providers_[static_cast<size_t>(centre_)];
    if (counter >= LeadingNumber(centre.maxMessages) - 1) {
        moreInCall_ = false;
        counter = 0;
        return;
    }
    if (q[1].centreName == q[0].centreName && centre.multiMessage == 1) {
        moreInCall_ = true;
        ++counter;
    }
}

void CallEngine::SendPageBlock() {
    auto& q = queue_.SendQueue();
    if (q.empty()) {
        LogOff();
        return;
    }
    // A message's block goes out once per call: a call that ends before the
    // centre answers it leaves the message unconfirmed (see HangUp).
    inProgress_ = q.front().messageNumber;
    naks_ = 0;
    moreInCall_ = false;
    MoreInCallDecision(blocksInCall_);
    TransmitBlock(false);
}

void CallEngine::TransmitBlock(bool again) {
    const auto& q = queue_.SendQueue();
    if (q.empty()) return;
    const QueuedMessage& m = q.front();
    const std::string n = std::to_string(m.messageNumber);
    SetStatus(again ? "Failed - Re-Sending Message #" + n + "  " : "Sending Message #" + n + "  ");
    view_.ShowMessage(m);
    if (SendToModem(tap::BuildTapBlock(tap::BlockFields(tap::PagerId(m), Utf8ToCp1252(m.text)))))
        textSent_ = m.messageNumber;
}

void CallEngine::OnTapAck() {
    RecordOutcome(outcome::Sent);
    RemoveFirstQueued();
    if (moreInCall_) {
        WaitThen(2, [this] { SendPageBlock(); });
    } else {
        SetStatus("Message Sent Successfully  ");
        WaitThen(2, [this] { LogOff(); });
    }
}

void CallEngine::OnTapNak() {
    // The centre did not take the block (a transmission error): the same
    // block goes again, and only the third NAK in a row rejects it.
    textSent_ = 0;
    if (++naks_ < kNaksBeforeRejection) {
        WaitThen(2, [this] {
            if (!queue_.SendQueue().empty() && queue_.SendQueue().front().messageNumber == inProgress_)
                TransmitBlock(true);
        });
        return;
    }
    naks_ = 0;
    RecordRejected();
    if (moreInCall_) {
        WaitThen(2, [this] { SendPageBlock(); });
    } else {
        SetStatus("Message Rejected By SMSC");
        WaitThen(2, [this] { LogOff(); });
    }
}

void CallEngine::RecipientStep() {
    auto& q = queue_.SendQueue();
    if (q.empty()) {
        Reset();
        SendToModem(kCr);
        HangUp();
        return;
    }
    moreInCall_ = false;
    MoreInCallDecision(dialogueMessagesInCall_);
    inProgress_ = q.front().messageNumber;
    view_.ShowMessage(q.front());
    SetStatus("Sending Mobile Number  ");
    WaitThen(2, [this] {
        if (queue_.SendQueue().empty()) return;
        SendToModem(tap::PagerId(queue_.SendQueue().front()) + kCr);
        expectedPrompt_ = mode_ == Mode::Orange ? "to send" : "TELENOTE";
    });
}

void CallEngine::AcceptanceStep() {
    RecordOutcome(outcome::Sent);
    RemoveFirstQueued();
    if (moreInCall_ && !queue_.SendQueue().empty()) {
        moreInCall_ = false;
        if (mode_ == Mode::Orange) {
            WaitThen(3, [this] {
                SendToModem("s");
                expectedPrompt_ = "Pager number";
            });
        } else {
            // The centre prompts for the next number by itself.
            WaitThen(2, [this] { expectedPrompt_ = "MOBILE NUMBER"; });
        }
        return;
    }
    Reset();
    SendToModem(kCr);
    HangUp();
}

void CallEngine::OnCrPromptTimer() { SendToModem(kCr); }

}  // namespace sendora::sending
