// The call engine: the send cycle (send timer, dialler, call states, HangUp,
// Stop, safety timer), the modem port with its two monitors, the TAP protocol,
// the two operator dialogues and the response timing with its No Response
// question. Plain C++ without Qt: everything is driven by events (call-state
// captions, receive callbacks, timer ticks on the Scheduler) so that every
// wait runs on a virtual clock in the tests.
//
// The main window wires it like this:
//   - gives it a CallLine (PlatformCallLine over the line layer and the serial
//     port), a CallEngineView (the window itself) and a NoResponseDialog;
//   - forwards TelephonyLine::onCallStateChange to OnCallStateChange;
//   - calls StartSendTimer when the queue arms sending, Stop from the Stop
//     command, SetMaxDialAttempts / SetResponseTimeout from the settings and
//     their dialogs, and NoResponseAnswered from the dialog's buttons.
#pragma once

#include "MessageQueue.h"
#include "Outbox.h"
#include "QueuedMessage.h"
#include "RecordFiles.h"
#include "sendora/platform/Scheduler.h"
#include "sendora/platform/LineTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sendora::sending {

// Telephony and the serial port of the connected call, as the engine uses
// them. PlatformCallLine implements it over the line layer; the tests fake it.
class CallLine {
public:
    virtual ~CallLine() = default;
    virtual void StartTelephony() = 0;
    virtual void StopTelephony() = 0;
    virtual bool OpenLine(uint32_t device) = 0;
    virtual void CloseLine() = 0;
    // Placed, or why not; a NoDevice failure names the modem's device and
    // its fault where the line layer found one.
    virtual Result<void, sendora::platform::DialFailure> MakeCall(std::string& dialable) = 0;
    virtual void DropCall() = 0;
    virtual void DeallocateCall() = 0;
    virtual sendora::platform::LineError SetDevConfig(uint32_t device, const std::vector<uint8_t>& config) = 0;
    // Canonical or plain number in, dialable string out.
    virtual sendora::platform::LineError TranslateAddress(uint32_t device, const std::string& number,
                                                          std::string& dialable) = 0;
    // The telephony log's text of an error.
    virtual std::string ErrorText(sendora::platform::LineError error) = 0;
    // A line of the telephony log.
    virtual void Log(const std::string& text) = 0;

    // The serial port of the connected call. onEvent gets the library's event
    // code (1: received bytes wait) on the event-loop thread.
    virtual bool OpenPort(std::function<void(int32_t code)> onEvent) = 0;
    virtual bool ClosePort() = 0;
    virtual void Transmit(const std::string& bytes) = 0;
    // Copies at most 1000 received bytes to buffer; their number, 0 on error.
    virtual int32_t Receive(uint8_t* buffer) = 0;
};

// What the engine shows in the main window.
class CallEngineView {
public:
    virtual ~CallEngineView() = default;
    // The information box, whole text.
    virtual void ShowStatus(const std::string& text) = 0;
    // The two monitors, whole texts: received characters (control characters
    // as "<13>") and sent characters, kept in step with dots. Both are the
    // single-byte characters on the line (Windows-1252).
    virtual void ShowMonitors(const std::string& received, const std::string& sent) = 0;
    // The message being dialled or sent: country code, area code, number and
    // text fields, and its centre selected in the centre list.
    virtual void ShowMessage(const QueuedMessage& message) = 0;
    // After a call: empty the text, area code and number fields (the country
    // code stays) and reselect the default centre.
    virtual void ClearMessageFields() = 0;
    // Sending: Stop enabled, Send and Queue disabled; else the reverse.
    virtual void SetSendingControls(bool sending) = 0;
    // The pending queue list changed (pending messages moved to the send queue).
    virtual void QueueChanged() = 0;
    // An outcome file could not be written; text says which message and why
    // (never the password). The window shows it to the user.
    virtual void ReportOutcomeFailure(const std::string& text) = 0;
};

// How the "No Response" question was answered: Closed when it was closed
// another way (the title bar or Escape).
enum class NoResponseAnswer { Yes, No, Closed };

// The small modal "No Response" question. Open shows it with its first line;
// the window calls CallEngine::NoResponseAnswered with the answer. Close
// hides it without an answer (the engine has already decided).
class NoResponseDialog {
public:
    virtual ~NoResponseDialog() = default;
    virtual void Open(const std::string& label) = 0;
    virtual void Close() = 0;
};

// Durations of the engine's timers and waits (ms). The defaults are the
// program's; the real-time tests shorten some of them.
struct CallTimings {
    int64_t sendTimer = 4000;
    int64_t safetyTimer = 60000;
    int64_t busyWait = 10000;
    int64_t crPrompt = 2000;
    int64_t responseTick = 1000;
    int64_t unloadWatch = 500;
    int64_t dialogTick = 1000;
    int64_t second = 1000;  // one second of a protocol pause
};

class CallEngine {
public:
    // Every reference must outlive the engine; destroy it before the line.
    CallEngine(sendora::platform::Scheduler& scheduler, CallLine& line, CallEngineView& view, NoResponseDialog& dialog,
               MessageQueueModel& queue, const std::vector<ProviderRecord>& providers, Outbox& outbox,
               CallTimings timings = {});
    ~CallEngine();
    CallEngine(const CallEngine&) = delete;
    CallEngine& operator=(const CallEngine&) = delete;

    // Settings the engine uses at once.
    void SetMaxDialAttempts(int16_t attempts) { maxDialAttempts_ = attempts; }
    void SetResponseTimeout(int16_t seconds) { responseTimeout_ = seconds; }

    // Arms the 4-second send timer (Send, command line).
    void StartSendTimer();
    // The Stop command: the message being dialled or sent is aborted at once
    // (one whose whole text already went gets the unconfirmed outcome
    // instead, see HangUp), and the call or the busy-line wait ends. The
    // other messages go on in the next call.
    void Stop();
    // Ends the call or the busy-line wait without an outcome for the message
    // in progress (the program is closing and records what is left itself).
    void EndCall();
    // The call's state changed (Connected, Disconnected, Idle; others are
    // ignored). Disconnected comes with the modem's fault that ended the
    // call, if any: a device that failed, or a modem that never answered.
    void OnCallStateChange(sendora::platform::CallState state,
                           const std::optional<sendora::platform::LineFault>& fault = std::nullopt);
    // Ends the call and (outside a busy-line wait) re-arms the send cycle.
    // A message whose whole text went to the centre in this call without an
    // answer is recorded as unconfirmed and not sent again.
    void HangUp();
    // The No Response question's answer.
    void NoResponseAnswered(NoResponseAnswer answer);

    // Runs after each outcome the engine records for a message (also when its
    // file could not be written): the message number, the status text and
    // whether the file was written. The command-line mode ends on it.
    std::function<void(int32_t messageNumber, const std::string& status, bool written)> onOutcome;

    // State, for the window and the tests.
    bool Sending() const { return sending_; }
    // Messages of this run that got an outcome other than sent outside the
    // engine, between calls: the end of the run counts them as not sent.
    void CountNotSent(int32_t messages) { notSentInRun_ += messages; }
    // An outcome of this run recorded outside the engine could not be
    // written (error: the " Saving to Outbox " text): the end of the run says so.
    void CountUnwritten(const std::string& error) {
        ++unwrittenInRun_;
        lastSaveError_ = error;
    }
    bool OnLine() const { return onLine_; }
    bool LineInUse() const { return lineInUse_; }
    bool NoResponseOpen() const { return dialogOpen_; }
    const std::string& Status() const { return status_; }
    const std::string& ExpectedPrompt() const { return expectedPrompt_; }
    const std::string& ReceivedMonitor() const { return receivedMonitor_; }
    const std::string& SentMonitor() const { return sentMonitor_; }
    int32_t ResponseSeconds() const { return responseSeconds_; }
    // Counts the calls: every HangUp and every new dial starts a new one.
    uint64_t CallGeneration() const { return generation_; }

    // The receive callback of the serial port (normally wired by OpenPort).
    void OnCommEvent(int32_t code);

private:
    class Timer;
    enum class Mode { Tap, Orange, Vodafone };

    // Send cycle.
    void OnSendTimer();
    bool PrepareSendQueue();
    void DialServiceCentre();
    void Dial();
    void OnSafetyTimer();
    void RemoveFirstQueued();
    void RecordOutcome(std::string_view status);
    // The call could not go on because of the modem's device: message 1 is
    // aborted with the device and the reason, and the call ends.
    void AbortForDevice(const std::string& problem);
    // The status at the end of a run in which notSent messages got an
    // outcome other than sent, unconfirmed ones may have been delivered and
    // unwritten outcomes could not be written (the last saving error being
    // saveError).
    static std::string RunEndStatus(int32_t notSent, int32_t unconfirmed, int32_t unwritten,
                                    const std::string& saveError);

    // Port.
    void OpenModemPort();
    void CloseModemPort();
    void OnReceiveTimer();
    // False when nothing was sent (the port is closed).
    bool SendToModem(const std::string& text, const std::string& shown);
    bool SendToModem(const std::string& text) { return SendToModem(text, text); }
    void WaitThen(int seconds, std::function<void()> step);
    void ShowMonitors();

    // Protocol.
    void ProcessReceived(const std::string& received);
    void RunTests();
    bool CommonTests();
    void PromptTests();
    void ActOnPrompt(const std::string& prompt);
    void Reset();
    void RecordRejected();
    bool PasswordRefusal(size_t before);
    // Ends the call after a refused logon; every message queued for this
    // centre gets the outcome.
    void RefuseLogon(const char* status, const char* outcomeText);
    bool AwaitingAnswer() const;
    void SendLogon();
    void SendPageBlock();
    // Sends the block of message 1 (again after a NAK: again is true).
    void TransmitBlock(bool again);
    void MoreInCallDecision(int32_t& counter);
    void OnTapAck();
    void OnTapNak();
    void LogOff();
    void RecipientStep();
    void AcceptanceStep();
    void OnCrPromptTimer();

    // Response timing.
    void EnableResponseTimer();
    void OnResponseTimer();
    // The no-response question closes itself once the answer is no longer
    // awaited, and unanswered after a minute.
    void OnQuestionWatch();
    void OnQuestionTimeout();
    void FinishNoResponse(bool closeDialog);

    void SetStatus(const std::string& text);

    sendora::platform::Scheduler& scheduler_;
    CallLine& line_;
    CallEngineView& view_;
    NoResponseDialog& dialog_;
    MessageQueueModel& queue_;
    const std::vector<ProviderRecord>& providers_;
    Outbox& outbox_;
    CallTimings timings_;

    std::unique_ptr<Timer> sendTimer_, safetyTimer_, crPromptTimer_, responseTimer_, questionWatchTimer_,
        questionTimeoutTimer_, receiveTimer_, busyWait_, stepWait_;

    // Send cycle.
    bool sending_ = false;
    bool lineInUse_ = false;
    bool onLine_ = false;
    bool lineOpen_ = false;
    bool portOpen_ = false;
    bool callDropped_ = false;  // DropCall was called for the current call
    bool callPlaced_ = false;   // a call exists that this engine has not dropped yet
    // The message the engine works on: dialled for, or being sent in the
    // call; 0 when none is (between two messages, or between calls).
    int32_t inProgress_ = 0;
    // The message whose whole text went to the centre in this call and has
    // no answer yet; 0 when none has.
    int32_t textSent_ = 0;
    // The last attempt for the message being dialled ended because the
    // modem never answered a command.
    bool modemSilent_ = false;
    uint32_t dialLineDevice_ = 0;
    int32_t centre_ = -1;
    std::string centrePassword_;
    Mode mode_ = Mode::Tap;
    int16_t maxDialAttempts_ = 3;
    int32_t lastDialledNumber_ = 0;
    int32_t dialCount_ = 0;
    int32_t safetyTicks_ = 0;
    int32_t notSentInRun_ = 0;      // outcomes other than sent since the last end of a run
    int32_t unconfirmedInRun_ = 0;  // unconfirmed outcomes since the last end of a run
    int32_t unwrittenInRun_ = 0;    // outcomes of this run that could not be written
    std::string lastSaveError_;     // the last " Saving to Outbox " error of this run
    uint64_t generation_ = 0;

    // Port.
    int32_t commEventCode_ = 0;
    bool commPending_ = false;
    bool waiting_ = false;  // a protocol step waits; received data is held meanwhile
    std::function<void()> pendingStep_;
    uint64_t pendingGeneration_ = 0;
    std::string receivedMonitor_, sentMonitor_;

    // Protocol.
    std::string expectedPrompt_;
    std::string receivedText_;
    bool moreInCall_ = false;
    // NAKs in a row for the block of the message being sent: a block is
    // sent again after a NAK, and the third NAK rejects the message.
    int32_t naks_ = 0;
    int32_t blocksInCall_ = 0;
    int32_t dialogueMessagesInCall_ = 0;

    // Response timing.
    int16_t responseTimeout_ = 30;
    int32_t responseSeconds_ = 0;
    // What ending the question does: hang up (No, or no answer in time),
    // wait for the acknowledgement again (Yes), or count afresh (the
    // question resolved itself: data came or the call ended). Closing the
    // question without an answer keeps what was there.
    enum class AfterQuestion { HangUp, KeepWaiting, CountAgain };
    AfterQuestion afterQuestion_ = AfterQuestion::HangUp;
    bool dialogOpen_ = false;
    int32_t dialogTicks_ = 0;

    std::string status_;
};

// A timer as the window's timers behave: enabling a running timer changes
// nothing, disabling stops it, and it fires every interval while enabled.
class CallEngine::Timer {
public:
    Timer(sendora::platform::Scheduler& scheduler, int64_t interval, std::function<void()> fn)
        : scheduler_(scheduler), interval_(interval), fn_(std::move(fn)) {}
    ~Timer() { Disable(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void Enable() {
        if (id_ == 0) Arm();
    }
    void Disable() {
        if (id_ != 0) scheduler_.cancelTimer(id_);
        id_ = 0;
    }
    bool Enabled() const { return id_ != 0; }
    void SetInterval(int64_t ms) { interval_ = ms; }

private:
    void Arm() {
        id_ = scheduler_.startTimer(interval_, [this] {
            id_ = 0;
            Arm();
            fn_();
        });
    }

    sendora::platform::Scheduler& scheduler_;
    int64_t interval_;
    std::function<void()> fn_;
    sendora::platform::Scheduler::Id id_ = 0;
};

}  // namespace sendora::sending
