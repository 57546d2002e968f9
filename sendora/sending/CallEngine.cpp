// The send cycle, the modem port and the response timing of the call engine.
// The protocol talk itself is in CallProtocol.cpp.
#include "CallEngine.h"

#include "LeadingNumber.h"
#include "sendora/platform/AsciiCase.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace sendora::sending {

using sendora::LowerAscii;
using sendora::platform::Scheduler;

CallEngine::CallEngine(Scheduler& scheduler, CallLine& line, CallEngineView& view, NoResponseDialog& dialog,
                       MessageQueueModel& queue, const std::vector<ProviderRecord>& providers, Outbox& outbox,
                       CallTimings timings)
    : scheduler_(scheduler),
      line_(line),
      view_(view),
      dialog_(dialog),
      queue_(queue),
      providers_(providers),
      outbox_(outbox),
      timings_(timings) {
    auto make = [&](int64_t interval, void (CallEngine::*handler)()) {
        return std::make_unique<Timer>(scheduler_, interval, [this, handler] { (this->*handler)(); });
    };
    sendTimer_ = make(timings_.sendTimer, &CallEngine::OnSendTimer);
    safetyTimer_ = make(timings_.safetyTimer, &CallEngine::OnSafetyTimer);
    crPromptTimer_ = make(timings_.crPrompt, &CallEngine::OnCrPromptTimer);
    responseTimer_ = make(timings_.responseTick, &CallEngine::OnResponseTimer);
    questionWatchTimer_ = make(timings_.unloadWatch, &CallEngine::OnQuestionWatch);
    questionTimeoutTimer_ = make(timings_.dialogTick, &CallEngine::OnQuestionTimeout);
    receiveTimer_ = make(1, &CallEngine::OnReceiveTimer);
    busyWait_ = std::make_unique<Timer>(scheduler_, timings_.busyWait, [this] {
        busyWait_->Disable();
        // Still waiting for the same line (Stop ends the wait): dial again.
        if (lineInUse_) Dial();
    });
    stepWait_ = std::make_unique<Timer>(scheduler_, timings_.second, [this] {
        stepWait_->Disable();
        waiting_ = false;
        auto step = std::move(pendingStep_);
        pendingStep_ = nullptr;
        const uint64_t generation = pendingGeneration_;
        // A step of a call that has ended since (hang-up during the wait) is dropped.
        if (!step || generation != generation_ || !onLine_) return;
        step();
        if (generation != generation_ || waiting_) return;
        // Text that came with the last chunk after the prompt just handled.
        if (!receivedText_.empty()) RunTests();
        if (generation == generation_ && !waiting_ && commPending_) {
            commPending_ = false;
            receiveTimer_->Enable();
        }
    });
}

CallEngine::~CallEngine() {
    // No receive callback may reach an engine that is gone.
    if (portOpen_) line_.ClosePort();
}

void CallEngine::SetStatus(const std::string& text) {
    status_ = text;
    view_.ShowStatus(status_);
}

void CallEngine::StartSendTimer() { sendTimer_->Enable(); }

// ---------------------------------------------------------------- send cycle

void CallEngine::OnSendTimer() {
    sendTimer_->Disable();
    if (sending_) return;
    if (PrepareSendQueue()) {
        sending_ = true;
        DialServiceCentre();
    } else {
        // The end of a run: it says so only when every message went and
        // every outcome was written.
        SetStatus(RunEndStatus(notSentInRun_, unconfirmedInRun_, unwrittenInRun_, lastSaveError_));
        notSentInRun_ = 0;
        unconfirmedInRun_ = 0;
        unwrittenInRun_ = 0;
        lastSaveError_.clear();
    }
}

std::string CallEngine::RunEndStatus(int32_t notSent, int32_t unconfirmed, int32_t unwritten,
                                     const std::string& saveError) {
    if (unwritten > 0) {
        // The saving error stays in view, and where the outcomes went instead.
        return saveError + " - " +
               (unwritten == 1 ? std::string("1 outcome was not written")
                               : std::to_string(unwritten) + " outcomes were not written") +
               " - see the Telephony Log  ";
    }
    const auto messages = [](int32_t n) {
        return std::to_string(n) + (n == 1 ? " queued message" : " queued messages");
    };
    const std::string wasNotSent = messages(notSent) + (notSent == 1 ? " was" : " were") + " not sent";
    if (unconfirmed > 0) {
        // The centre took the text of these without saying so: they may
        // have been delivered, and nothing sends them again.
        const std::string mayHave = " may have been delivered: the SMSC did not confirm " +
                                    std::string(unconfirmed == 1 ? "it" : "them") + " - see the Outbox  ";
        if (notSent > 0) return wasNotSent + " and " + std::to_string(unconfirmed) + mayHave;
        return messages(unconfirmed) + mayHave;
    }
    if (notSent <= 0) return "All queued messages have been sent  ";
    return wasNotSent + " - see the Outbox  ";
}

bool CallEngine::PrepareSendQueue() {
    const size_t before = queue_.Pending().size() + queue_.SendQueue().size();
    const bool moved = !queue_.Pending().empty();
    const bool any = queue_.TakePendingForSending();
    // Messages whose centre is gone were recorded and dropped on the way.
    notSentInRun_ += static_cast<int32_t>(before - std::min(before, queue_.SendQueue().size()));
    if (moved) {
        view_.QueueChanged();
        const Result<std::filesystem::path>& last = queue_.LastOutcome();
        if (!last.ok()) {
            line_.Log("Outcome not written: " + last.error());
            view_.ReportOutcomeFailure("An outcome could not be written to the Outbox: " + last.error());
            CountUnwritten(last.error());
        }
    }
    return any;
}

void CallEngine::RemoveFirstQueued() {
    auto& q = queue_.SendQueue();
    if (q.empty()) return;
    // Its outcome is recorded: it is no longer in progress nor awaiting an answer.
    if (q.front().messageNumber == textSent_) textSent_ = 0;
    if (q.front().messageNumber == inProgress_) inProgress_ = 0;
    q.erase(q.begin());
}

void CallEngine::RecordOutcome(std::string_view status) {
    auto& q = queue_.SendQueue();
    if (q.empty()) return;
    const QueuedMessage& m = q.front();
    const int32_t number = m.messageNumber;
    const Result<std::filesystem::path> r = outbox_.SaveToOutbox(status, m, providers_);
    if (status == outcome::Unconfirmed) {
        ++unconfirmedInRun_;
    } else if (status != outcome::Sent) {
        ++notSentInRun_;
    }
    if (!r.ok()) {
        // The text is not lost with its file: the log keeps the outcome whole.
        const std::string what = "Message #" + std::to_string(number) + " (" + std::string(status) + ")";
        line_.Log("Outcome not written: " + what + ": " + r.error());
        SetStatus(r.error());
        view_.ReportOutcomeFailure(what + " could not be written to the Outbox: " + r.error() + " - " +
                                   Outbox::Summary(m, providers_));
        CountUnwritten(r.error());
    }
    if (onOutcome) onOutcome(number, std::string(status), r.ok());
}

void CallEngine::AbortForDevice(const std::string& problem) {
    SetStatus("Modem Not Available - " + problem + "  ");
    // A message whose text already went may have been delivered: the
    // hang-up records that instead.
    const auto& q = queue_.SendQueue();
    if (q.empty() || q.front().messageNumber != textSent_) {
        RecordOutcome(outcome::ModemNotAvailable(problem));
        RemoveFirstQueued();
    }
    HangUp();
}

void CallEngine::DialServiceCentre() {
    ++generation_;
    view_.SetSendingControls(true);

    auto& q = queue_.SendQueue();
    if (q.empty()) {
        HangUp();
        return;
    }
    QueuedMessage& m = q.front();
    inProgress_ = m.messageNumber;
    const std::string lower = LowerAscii(m.centreName);
    mode_ = lower.find("orange") != std::string::npos     ? Mode::Orange
            : lower.find("vodafone") != std::string::npos ? Mode::Vodafone
                                                          : Mode::Tap;
    // The centre is found by its name now: the list may have changed since queueing.
    centre_ = FindServiceCentre(providers_, m.centreName);
    if (centre_ < 0) {
        SetStatus("Unknown SMSC  ");
        RecordOutcome(outcome::CentreNotFound);
        RemoveFirstQueued();
        HangUp();
        return;
    }
    m.centreIndex = centre_;
    const ProviderRecord& centre = providers_[static_cast<size_t>(centre_)];

    if (mode_ == Mode::Tap && !centre.unopenedPassword.empty()) {
        // Its sealed password does not open: nothing would log on, and the
        // sealed bytes are never a password to send.
        SetStatus("The password of " + centre.name + " cannot be read: enter it again in the centre's settings  ");
        RecordOutcome(outcome::PasswordUnreadable);
        RemoveFirstQueued();
        HangUp();
        return;
    }

    SetStatus("Sending  ");
    centrePassword_ = centre.password;
    view_.ShowMessage(m);

    const int32_t n = m.messageNumber;
    if (n == lastDialledNumber_) {
        ++dialCount_;
    } else {
        lastDialledNumber_ = n;
        dialCount_ = 0;
        modemSilent_ = false;
    }
    if (dialCount_ > maxDialAttempts_ - 1) {
        // The attempts ran out: the outcome tells why the last one failed
        // when the modem itself never answered.
        const char* why = modemSilent_ ? outcome::ModemNotResponding : outcome::MaxDialAttempts;
        SetStatus("Message #" + std::to_string(n) + " " + why + "  ");
        RecordOutcome(why);
        RemoveFirstQueued();
        dialCount_ = 0;
        modemSilent_ = false;
        HangUp();
        return;
    }
    SetStatus(dialCount_ > 0 ? "Failed - Dialling Again  " + std::to_string(dialCount_ + 1) : "Dialling  ");

    if (centre.lineDevice.empty() || !std::isdigit(static_cast<unsigned char>(centre.lineDevice[0]))) {
        // Its modem was removed from the list: no other modem stands in.
        AbortForDevice(centre.name + " has no modem selected");
        return;
    }
    dialLineDevice_ = static_cast<uint32_t>(LeadingNumber(centre.lineDevice));
    if (!line_.OpenLine(dialLineDevice_)) {
        RecordOutcome(outcome::LineFailed);
        line_.StopTelephony();
        line_.StartTelephony();
        SetStatus("Unable to Open Line - Retrying  ");
        RemoveFirstQueued();
        HangUp();
        return;
    }
    lineOpen_ = true;
    Dial();
}

void CallEngine::Dial() {
    using sendora::platform::DialResult;
    using sendora::platform::LineError;
    const ProviderRecord& centre = providers_[static_cast<size_t>(centre_)];
    modemSilent_ = false;  // a new attempt
    // A centre without a stored modem configuration dials with the modem's own.
    if (!centre.devConfig.empty()) {
        const LineError error = line_.SetDevConfig(dialLineDevice_, centre.devConfig);
        if (error != LineError::None) {
            // The attempt ends here and counts: the next pass tries again.
            line_.Log(line_.ErrorText(error) + " - lineSetDevConfig");
            lineInUse_ = false;
            HangUp();
            return;
        }
        line_.Log("Success! - lineSetDevConfig");
    }
    const std::string number = centre.countryCode.empty()
                                   ? centre.number
                                   : "+" + centre.countryCode + " (" + centre.areaCode + ") " + centre.number;
    std::string dialable;
    const LineError error = line_.TranslateAddress(dialLineDevice_, number, dialable);
    if (error != LineError::None) {
        line_.Log(line_.ErrorText(error) + " - LineTranslateAddress");
        lineInUse_ = false;
        HangUp();
        return;
    }
    line_.Log("Success! - LineTranslateAddress");

    SetStatus("Dialling  ");
    lineInUse_ = false;
    const Result<void, sendora::platform::DialFailure> made = line_.MakeCall(dialable);
    const DialResult kind = made.ok() ? DialResult::Placed : made.failure().kind;
    if (kind == DialResult::NoDevice) {
        // No attempt is spent on a device that is not there.
        const std::string& problem = made.failure().text;
        AbortForDevice(problem.empty() ? line_.ErrorText(LineError::NoDevice) : problem);
        return;
    }
    if (kind == DialResult::Failed) {
        SetStatus("Error Making Call  ");
        HangUp();
        return;
    }
    if (kind == DialResult::LineBusy) {
        SetStatus("Line In Use  ");
        lineInUse_ = true;
        busyWait_->Enable();
        return;
    }
    callPlaced_ = true;
    callDropped_ = false;
    safetyTicks_ = 0;
    safetyTimer_->Enable();
}

void CallEngine::OnCallStateChange(sendora::platform::CallState state,
                                   const std::optional<sendora::platform::LineFault>& fault) {
    using sendora::platform::CallState;
    using sendora::platform::LineFault;
    const bool liveCall = callPlaced_ && !callDropped_;
    if (state == CallState::Connected) {
        // A connect that arrives after the call was dropped opens nothing.
        if (!liveCall || portOpen_) return;
        SetStatus("Connected  ");
        OpenModemPort();
    } else if (state == CallState::Idle) {
        if (callPlaced_) line_.DeallocateCall();
        callPlaced_ = false;
        callDropped_ = false;
        if (lineOpen_ && !lineInUse_) {
            line_.CloseLine();
            lineOpen_ = false;
        }
    } else if (state == CallState::Disconnected) {
        if (!liveCall) return;
        onLine_ = true;
        // A device that failed during the call fails the next one too.
        if (fault && fault->kind == LineFault::Kind::Device) {
            AbortForDevice(fault->text);
            return;
        }
        if (fault && fault->kind == LineFault::Kind::Silence) {
            line_.Log("Modem Not Responding - " + fault->text);
            modemSilent_ = true;
        }
        HangUp();
    }
}

void CallEngine::HangUp() {
    auto& q = queue_.SendQueue();
    if (textSent_ != 0 && !q.empty() && q.front().messageNumber == textSent_) {
        // The centre has the whole text but never answered: calling again
        // could deliver it twice, so the outcome says what is known.
        SetStatus("Message #" + std::to_string(textSent_) + " Not Confirmed - It May Have Been Delivered  ");
        RecordOutcome(outcome::Unconfirmed);
        RemoveFirstQueued();
    }
    textSent_ = 0;
    inProgress_ = 0;
    ++generation_;
    safetyTimer_->Disable();
    crPromptTimer_->Disable();
    responseTimer_->Disable();
    questionWatchTimer_->Disable();
    stepWait_->Disable();
    pendingStep_ = nullptr;
    waiting_ = false;
    commPending_ = false;
    receiveTimer_->Disable();
    if (dialogOpen_) {
        // The question belonged to this call: it closes as if data had arrived,
        // so that a late answer cannot end the next call.
        dialogOpen_ = false;
        questionTimeoutTimer_->Disable();
        afterQuestion_ = AfterQuestion::CountAgain;
        dialog_.Close();
    }

    SetStatus("Disconnecting  ");
    CloseModemPort();
    if (callPlaced_ && !callDropped_) {
        line_.DropCall();
        callDropped_ = true;
    } else if (lineOpen_ && !callPlaced_ && !lineInUse_) {
        line_.CloseLine();
        lineOpen_ = false;
    }
    view_.SetSendingControls(false);
    onLine_ = false;
    receivedText_.clear();
    expectedPrompt_.clear();
    SetStatus("Disconnected  ");
    view_.ClearMessageFields();
    if (!lineInUse_) {
        sendTimer_->Disable();
        sending_ = false;
        sendTimer_->Enable();
    }
}

void CallEngine::Stop() {
    const auto& q = queue_.SendQueue();
    if (inProgress_ != 0 && inProgress_ != textSent_ && !q.empty() && q.front().messageNumber == inProgress_) {
        SetStatus("Message #" + std::to_string(inProgress_) + " " + outcome::UserStopped + "  ");
        RecordOutcome(outcome::UserStopped);
        RemoveFirstQueued();
    }
    EndCall();
}

void CallEngine::EndCall() {
    if (lineInUse_) {
        lineInUse_ = false;
        busyWait_->Disable();
    }
    HangUp();
}

void CallEngine::OnSafetyTimer() {
    ++safetyTicks_;
    if (safetyTicks_ <= 2) return;
    // A message whose text went out gets its outcome from the hang-up.
    const auto& q = queue_.SendQueue();
    if (!q.empty() && q.front().messageNumber != textSent_) RecordOutcome(outcome::TimedOut);
    SetStatus("Timed Out  ");
    onLine_ = true;
    HangUp();
    safetyTicks_ = 0;
}

// ---------------------------------------------------------------- modem port

void CallEngine::OpenModemPort() {
    const uint64_t generation = generation_;
    const bool opened = line_.OpenPort([this, generation](int32_t code) {
        if (generation == generation_) OnCommEvent(code);
    });
    if (!opened) {
        line_.Log("Failed to Open Comm Port");
        return;
    }
    line_.Log("Comm Port Open");
    portOpen_ = true;
    // Each call may carry its full number of messages.
    blocksInCall_ = 0;
    dialogueMessagesInCall_ = 0;
    if (mode_ == Mode::Tap) {
        crPromptTimer_->Enable();
    } else {
        crPromptTimer_->Disable();
    }
    onLine_ = true;
}

void CallEngine::CloseModemPort() {
    portOpen_ = false;
    line_.Log(line_.ClosePort() ? "Comm Port Closed" : "Failed to Close Comm Port");
}

void CallEngine::OnCommEvent(int32_t code) {
    commEventCode_ = code;
    if (waiting_) {
        commPending_ = true;
        return;
    }
    receiveTimer_->Enable();
}

void CallEngine::ShowMonitors() { view_.ShowMonitors(receivedMonitor_, sentMonitor_); }

void CallEngine::OnReceiveTimer() {
    receiveTimer_->Disable();
    if (!onLine_) return;
    if (commEventCode_ != 1) {
        SetStatus("Unknown Comm Port Error  ");
        return;
    }
    uint8_t buffer[1000];
    const int32_t n = std::min<int32_t>(line_.Receive(buffer), 1000);
    std::string chunk;
    if (n <= 0) {
        SetStatus("Error Receiving  ");
    } else {
        for (int32_t i = 0; i < n; ++i) {
            const uint8_t c = buffer[i];
            chunk += static_cast<char>(c);
// GCC 12 reports a false -Wrestrict inside std::string's own copying here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
            const std::string shown = c < 32 ? "<" + std::to_string(c) + ">" : std::string(1, static_cast<char>(c));
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
            receivedMonitor_ += shown;
            sentMonitor_.append(shown.size(), '.');
        }
        ShowMonitors();
    }
    ProcessReceived(chunk);
    if (receivedMonitor_.size() > 1000) {
        receivedMonitor_.erase(1, 200);
        if (sentMonitor_.size() > 1) sentMonitor_.erase(1, 200);
        ShowMonitors();
    }
}

bool CallEngine::SendToModem(const std::string& text, const std::string& shown) {
    // Nothing reaches a port that is closed (a step left over from a call that ended).
    if (!portOpen_) return false;
    line_.Transmit(text);
    sentMonitor_ += shown;
    receivedMonitor_.append(shown.size(), '.');
    ShowMonitors();
    responseSeconds_ = 0;
    SetStatus("Waiting for acknowledgement  ");
    return true;
}

void CallEngine::WaitThen(int seconds, std::function<void()> step) {
    pendingStep_ = std::move(step);
    pendingGeneration_ = generation_;
    waiting_ = true;
    stepWait_->Disable();
    stepWait_->SetInterval(seconds * timings_.second);
    stepWait_->Enable();
}

// ---------------------------------------------------------------- response timing

void CallEngine::EnableResponseTimer() {
    if (responseTimer_->Enabled()) return;
    responseSeconds_ = 0;
    responseTimer_->Enable();
}

void CallEngine::OnResponseTimer() {
    SetStatus(status_ + ".");
    ++responseSeconds_;
    if (responseSeconds_ <= responseTimeout_ - 1) return;
    questionWatchTimer_->Enable();
    // Counting pauses while the question is open.
    responseTimer_->Disable();
    dialogOpen_ = true;
    dialogTicks_ = 0;
    questionTimeoutTimer_->Enable();
    dialog_.Open("The remote server has not responded for " + std::to_string(responseTimeout_) + " seconds");
}

void CallEngine::NoResponseAnswered(NoResponseAnswer answer) {
    if (!dialogOpen_) return;
    if (answer == NoResponseAnswer::Yes) afterQuestion_ = AfterQuestion::KeepWaiting;
    if (answer == NoResponseAnswer::No) afterQuestion_ = AfterQuestion::HangUp;
    FinishNoResponse(false);
}

void CallEngine::FinishNoResponse(bool closeDialog) {
    dialogOpen_ = false;
    questionTimeoutTimer_->Disable();
    if (closeDialog) dialog_.Close();
    switch (afterQuestion_) {
        case AfterQuestion::HangUp:
            responseSeconds_ = 0;
            responseTimer_->Disable();
            questionWatchTimer_->Disable();
            HangUp();
            return;
        case AfterQuestion::KeepWaiting:
            SetStatus("Waiting for acknowledgement  ");
            afterQuestion_ = AfterQuestion::HangUp;
            responseSeconds_ = 0;
            break;
        case AfterQuestion::CountAgain:
            responseSeconds_ = 0;
            break;
    }
    responseTimer_->Enable();
    questionWatchTimer_->Disable();
}

void CallEngine::OnQuestionWatch() {
    if (!dialogOpen_ || status_.find("Waiting for acknowledgement") != std::string::npos) return;
    afterQuestion_ = AfterQuestion::CountAgain;
    FinishNoResponse(true);
}

void CallEngine::OnQuestionTimeout() {
    if (!dialogOpen_) return;
    if (++dialogTicks_ <= 60) return;
    afterQuestion_ = AfterQuestion::HangUp;
    FinishNoResponse(true);
}

}  // namespace sendora::sending
