// A call engine on a fake line and port, driven on a virtual clock.
#pragma once

#include "TestSupport.h"
#include "sendora/sending/CallEngine.h"
#include "sendora/sending/MessageQueue.h"
#include "sendora/sending/Outbox.h"
#include "sendora/sending/Settings.h"
#include "sendora/testsupport/EngineStandIns.h"
#include "sendora/testsupport/ManualScheduler.h"
#include "sendora/testsupport/MemorySettingsStore.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using sendora::platform::CallState;
using sendora::platform::DialResult;
using sendora::platform::LineError;
using sendora::platform::LineFault;

// Records what the engine shows, so tests can check it after the fact. Monitors keep only the
// latest pair, while statuses, shown message numbers and failures pile up.
class FakeView : public sendora::sending::CallEngineView {
public:
    // A text that extends the last recorded status and ends in '.' is dropped. For example, after
    // "Waiting  ", both "Waiting  ." and "Waiting  .." are skipped, so each status keeps its first
    // form.
    void ShowStatus(const std::string& text) override {
        // The response timer's dots are one status that grows.
        if (!statuses.empty() && text.size() > statuses.back().size() && text.back() == '.' &&
            text.compare(0, statuses.back().size(), statuses.back()) == 0) {
            return;
        }
        statuses.push_back(text);
    }
    // Each call overwrites both monitors, so only the latest received and sent texts can be
    // checked.
    void ShowMonitors(const std::string& r, const std::string& s) override {
        received = r;
        sent = s;
    }
    void ShowMessage(const sendora::sending::QueuedMessage& m) override { shown.push_back(m.messageNumber); }
    void ClearMessageFields() override { ++cleared; }
    void SetSendingControls(bool s) override { sendingControls = s; }
    void QueueChanged() override { ++queueChanges; }
    void ReportOutcomeFailure(const std::string& text) override { failures.push_back(text); }

    std::vector<std::string> statuses;
    std::string received, sent;
    std::vector<int32_t> shown;
    int cleared = 0;
    bool sendingControls = false;
    int queueChanges = 0;
    std::vector<std::string> failures;
};

class CallEngineTest : public ::testing::Test {
public:
    // paths.root must be set before the Outbox is built on paths. TearDownEngine then builds the
    // first engine, so each test starts with one.
    CallEngineTest() {
        paths.root = dir.path();
        outbox = std::make_unique<sendora::sending::Outbox>(paths, clock, format);
        TearDownEngine();
    }

    // A fresh engine, queue, line, view and Outbox folder.
    void TearDownEngine() {
        // The engine is dropped before the queue it was built on, and both go before the new ones
        // are made.
        engine.reset();
        queue.reset();
        // Closed-port writes are counted before the old line is replaced and its count is lost.
        EXPECT_EQ(line.closedPortWrites, 0) << "write to a closed port";
        line = FakeCallLine();
        view = FakeView();
        dialog = FakeDialog();
        // The centre list is rebuilt, so a test's edits to providers (a password, a message limit)
        // do not carry into the next case.
        providers = {Centre("Cellnet UK", "multi", "2"), Centre("Orange UK", "multi", "2"),
                     Centre("Vodafone UK", "multi", "2"), Centre("Single", "multi", "1")};
        // The Outbox is emptied and remade, so Outcomes() sees only the files written since this
        // reset.
        std::filesystem::remove_all(paths.Outbox());
        std::filesystem::create_directories(paths.Outbox());
        queue = std::make_unique<sendora::sending::MessageQueueModel>(providers, directory, settings, *outbox);
        engine =
            std::make_unique<sendora::sending::CallEngine>(scheduler, line, view, dialog, *queue, providers, *outbox);
    }

    void TearDown() override { EXPECT_EQ(line.closedPortWrites, 0) << "write to a closed port"; }

    // No line is opened while another is still open.
    bool LinesClosedBetweenCalls() const {
        bool open = false;
        for (const auto& c : line.calls) {
            if (c.rfind("OpenLine", 0) == 0) {
                if (open) return false;
                open = true;
            } else if (c == "CloseLine") {
                open = false;
            }
        }
        return true;
    }

    // Queues text for the recipient 44 07700 900123 (pager id 447700900123).
    void Queue(const std::string& centre, const std::string& text = "hello") {
        sendora::sending::MessageFields f;
        f.message = text;
        f.centre = centre;
        f.countryCode = "44";
        f.areaCode = "07700";
        f.number = "900123";
        // ASSERT_EQ in a void helper ends only this helper, not the test that called it.
        ASSERT_EQ(queue->QueueCurrentMessage(f), sendora::sending::MessageQueueModel::QueueResult::Queued);
    }

    // Send, and the send timer's first tick dials.
    void Send() {
        engine->StartSendTimer();
        // 4000 ms is enough for the send timer's first tick to fire.
        scheduler.advance(4000);
    }
    void Receive(const std::string& bytes) {
        line.rx += bytes;
        ASSERT_TRUE(line.event) << "no port open";
        // Fires the port event so the engine reads rx. The 1 ms advance then lets any work the
        // engine scheduled in response run.
        line.event(1);
        scheduler.advance(1);
    }
    void Connect() { engine->OnCallStateChange(CallState::Connected); }

    // "status:text" of every outcome file, in the order written.
    std::vector<std::string> Outcomes() const {
        std::vector<std::string> out;
        for (const auto& name : FileNames(paths.Outbox())) {
            const std::string body = AsString(ReadBytes(paths.Outbox() / name));
            const size_t s = body.find("Status: \t");
            const size_t e = body.find("\r\n", s);
            const size_t m = body.find("Message: \r\n\r\n");
            // 9 is the length of "Status: \t" and 13 that of "Message: \r\n\r\n". The text runs
            // from after that marker to the end minus 2, so each file must end with two bytes
            // after the text.
            out.push_back(body.substr(s + 9, e - s - 9) + ":" + body.substr(m + 13, body.size() - m - 15));
        }
        return out;
    }
    std::vector<int32_t> SendQueueNumbers() {
        std::vector<int32_t> n;
        for (const auto& m : queue->SendQueue()) n.push_back(m.messageNumber);
        return n;
    }
    bool SawStatus(const std::string& s) const {
        // Needs an exact match, trailing spaces included; every status the engine shows ends with
        // two spaces.
        return std::find(view.statuses.begin(), view.statuses.end(), s) != view.statuses.end();
    }

    TempDir dir;
    sendora::sending::DataPaths paths;
    // A fixed time keeps the outcome files' contents the same on every run.
    FrozenClock clock{MakeTime(2024, 3, 1, 12, 0, 0)};
    sendora::sending::StrftimeDateTimeFormat format;
    std::vector<sendora::sending::ProviderRecord> providers;
    std::vector<sendora::sending::DirectoryEntry> directory;
    MemorySettingsStore settings;
    std::unique_ptr<sendora::sending::Outbox> outbox;
    std::unique_ptr<sendora::sending::MessageQueueModel> queue;
    sendora::platform::ManualScheduler scheduler;
    FakeCallLine line;
    FakeView view;
    FakeDialog dialog;
    // Declared last, so it is destroyed first, before the scheduler, line, view and queue it was
    // built from.
    std::unique_ptr<sendora::sending::CallEngine> engine;
};

// Bytes a TAP centre sends.
namespace centre {
// Ends with ESC "[p" CR, the same bytes the tests name ESCp.
inline const std::string kLogonOk = std::string("110 1.8\r\x06\r\x1b[p\r");
inline const std::string kAck = std::string("211 Page sent\r\x06\r");
inline const std::string kNak = std::string("\x15\r");
inline const std::string kRefused = std::string("212 Unknown pager\r\x1e\r");
inline const std::string kBye = std::string("115 Thank you\r\x1b\x04\r");
}  // namespace centre
