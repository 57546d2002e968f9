// What a message centre sends back, read by the call engine: TAP and the two
// operator dialogues, with the clock, the call's states, Stop, the No
// Response answer and more messages in between.
//
// Input: byte 0 chooses the messages queued at the start (bit k: one for
// centre k % 4: a TAP centre taking two messages a call, the two operators,
// a TAP centre taking one). The rest is a list of steps (see below). Besides
// not crashing or reading past a buffer:
//   - every message gets at most one outcome (a timed-out call's record
//     aside: its message stays queued), and a message that has one is never
//     queued again;
//   - nothing is written to the port while it is closed;
//   - once the run is driven to its end (Stop, the call ended, time), every
//     message queued has exactly one outcome.
#include "sendora/sending/CallEngine.h"
#include "sendora/sending/MessageQueue.h"
#include "sendora/sending/Outbox.h"
#include "sendora/testsupport/EngineStandIns.h"
#include "sendora/testsupport/FixedClock.h"
#include "sendora/testsupport/ManualScheduler.h"
#include "sendora/testsupport/MemorySettingsStore.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace sendora::sending;

using sendora::platform::CallState;
using sendora::platform::DialResult;

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "failed: %s\n", what);
        std::abort();
    }
}

class QuietView : public CallEngineView {
public:
    void ShowStatus(const std::string&) override {}
    void ShowMonitors(const std::string&, const std::string&) override {}
    void ShowMessage(const QueuedMessage&) override {}
    void ClearMessageFields() override {}
    void SetSendingControls(bool) override {}
    void QueueChanged() override {}
    void ReportOutcomeFailure(const std::string&) override {}
};

// A data folder of the run's own, gone with it.
class DataFolder {
public:
    DataFolder() {
        // In memory where there is such a folder: every outcome is written
        // through to the disk otherwise, which slows the runs down twentyfold.
        std::string name = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        name += "/callengine-fuzz-XXXXXX";
        Check(mkdtemp(name.data()) != nullptr, "temporary folder");
        paths.root = name;
        std::filesystem::create_directories(paths.Outbox());
    }
    ~DataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(paths.root, ignored);
    }
    DataPaths paths;
};

class Run {
public:
    Run() {
        outbox_ = std::make_unique<Outbox>(folder_.paths, clock_, format_);
        queue_ = std::make_unique<MessageQueueModel>(providers_, directory_, settings_, *outbox_);
        engine_ = std::make_unique<CallEngine>(scheduler_, line_, view_, dialog_, *queue_, providers_, *outbox_);
        engine_->onOutcome = [this](int32_t number, const std::string& status, bool) {
            Check(queued_.count(number) == 1, "an outcome for a message never queued");
            // A call that timed out is recorded, and its message stays queued
            // for the next call; every other outcome is the message's last.
            if (status == outcome::TimedOut) {
                Check(outcomes_.count(number) == 0, "a message timed out after its outcome");
                return;
            }
            Check(++outcomes_[number] == 1, "a second outcome for a message");
        };
    }
    ~Run() {
        engine_.reset();
        queue_.reset();
    }

    void Queue(unsigned centre) {
        MessageFields f;
        f.message = "message " + std::to_string(queued_.size());
        f.centre = providers_[centre % providers_.size()].name;
        f.countryCode = "44";
        f.areaCode = "07700";
        f.number = "900123";
        Check(queue_->QueueCurrentMessage(f) == MessageQueueModel::QueueResult::Queued, "queued");
        queued_.insert(queue_->Pending().back().messageNumber);
    }

    // Steps: a byte whose low three bits choose the step and whose high five
    // bits (arg) its size.
    //   0, 1: the centre sends the next arg + 1 bytes
    //   2:    the clock moves arg * arg * 64 ms
    //   3:    the call becomes connected, disconnected or idle (arg % 3)
    //   4:    Stop
    //   5:    the No Response question is answered (arg % 3: no, yes, closed)
    //   6:    how the next calls go: placed, modem in use, failed, no such
    //         device (arg % 4; arg & 16: the device's problem is known);
    //         arg & 4: the port does not open, arg & 8: the line does not open
    //   7:    one more message for centre arg % 4, and Send
    void Step(uint8_t op, const uint8_t*& data, const uint8_t* end) {
        const unsigned arg = op >> 3;
        switch (op & 7) {
            case 0:
            case 1: {
                const size_t k = std::min<size_t>(arg + 1, static_cast<size_t>(end - data));
                line_.rx.append(reinterpret_cast<const char*>(data), k);
                data += k;
                if (line_.portOpen && line_.event) line_.event(1);
                scheduler_.runPosted();
                break;
            }
            case 2:
                scheduler_.advance(static_cast<int64_t>(arg) * arg * 64);
                break;
            case 3:
                // A disconnection may come with the device's fault as the line layer gives it.
                engine_->OnCallStateChange(arg % 3 == 0   ? CallState::Connected
                                           : arg % 3 == 1 ? CallState::Disconnected
                                                          : CallState::Idle,
                                           arg % 3 == 1 && !line_.deviceProblem.empty()
                                               ? std::optional(sendora::platform::LineFault{
                                                     sendora::platform::LineFault::Kind::Device, line_.deviceProblem})
                                               : std::nullopt);
                break;
            case 4:
                engine_->Stop();
                break;
            case 5: {
                static const NoResponseAnswer kAnswers[] = {NoResponseAnswer::Closed, NoResponseAnswer::No,
                                                            NoResponseAnswer::Yes};
                if (dialog_.open) engine_->NoResponseAnswered(kAnswers[arg % 3]);
                break;
            }
            case 6: {
                static const DialResult kResults[] = {DialResult::Placed, DialResult::LineBusy, DialResult::Failed,
                                                      DialResult::NoDevice};
                line_.makeResults = {kResults[arg % 4]};
                line_.deviceProblem = arg & 16 ? "/dev/ttyS9: No such file or directory" : "";
                line_.openPortOk = (arg & 4) == 0;
                line_.openLineOk = (arg & 8) == 0;
                break;
            }
            default:
                if (queued_.size() < 16) Queue(arg % 4);
                engine_->StartSendTimer();
                break;
        }
        scheduler_.runPosted();
        CheckQueues();
    }

    void Send() {
        engine_->StartSendTimer();
        scheduler_.runPosted();
    }

    // Stops each call in turn until nothing is left to send.
    void Finish() {
        line_.makeResults = {DialResult::Placed};
        line_.openPortOk = line_.openLineOk = true;
        for (int round = 0; round < 64 && (Busy() || !queue_->Pending().empty()); ++round) {
            if (dialog_.open) engine_->NoResponseAnswered(NoResponseAnswer::No);
            engine_->Stop();
            engine_->OnCallStateChange(CallState::Disconnected);
            engine_->OnCallStateChange(CallState::Idle);
            if (!queue_->Pending().empty() && !engine_->Sending()) engine_->StartSendTimer();
            scheduler_.advance(70000);
            CheckQueues();
        }
        Check(!Busy() && queue_->Pending().empty(), "the run ends");
        for (int32_t number : queued_) Check(outcomes_.count(number) == 1, "every message has its outcome");
        Check(line_.closedPortWrites == 0, "no write to a closed port");
    }

private:
    bool Busy() { return engine_->Sending() || !queue_->SendQueue().empty(); }

    void CheckQueues() {
        for (const QueuedMessage& m : queue_->Pending())
            Check(outcomes_.count(m.messageNumber) == 0, "a message with an outcome is pending again");
        for (const QueuedMessage& m : queue_->SendQueue())
            Check(outcomes_.count(m.messageNumber) == 0, "a message with an outcome is queued again");
    }

    std::vector<ProviderRecord> providers_ = {Centre("Tap centre", "multi", "2"), Centre("Orange UK", "multi", "2"),
                                              Centre("Vodafone UK", "multi", "2"), Centre("Single", "multi", "1")};
    std::vector<DirectoryEntry> directory_;
    DataFolder folder_;
    MemorySettingsStore settings_;
    FrozenClock clock_{MakeTime(2024, 3, 1, 12, 0, 0)};
    StrftimeDateTimeFormat format_;
    sendora::platform::ManualScheduler scheduler_;
    FakeCallLine line_;
    QuietView view_;
    FakeDialog dialog_;
    std::unique_ptr<Outbox> outbox_;
    std::unique_ptr<MessageQueueModel> queue_;
    std::unique_ptr<CallEngine> engine_;
    std::set<int32_t> queued_;
    std::map<int32_t, int> outcomes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Run run;
    for (unsigned k = 0; k < 8; ++k)
        if (data[0] & (1u << k)) run.Queue(k);
    run.Send();
    const uint8_t* end = data + size;
    ++data;
    while (data < end) {
        const uint8_t op = *data++;
        run.Step(op, data, end);
    }
    run.Finish();
    return 0;
}
