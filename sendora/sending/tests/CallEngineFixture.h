// A call engine on a fake line and port, driven on a virtual clock.
#pragma once

#include "CallEngine.h"
#include "EngineStandIns.h"
#include "ManualScheduler.h"
#include "MemorySettingsStore.h"
#include "MessageQueue.h"
#include "Outbox.h"
#include "Settings.h"
#include "TestSupport.h"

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

// Records every telephony call; the test decides each result.
class FakeCallLine : public CallLine {
public:
    void TapiInitialize() override { calls.push_back("TapiInitialize"); }
    void TapiShutdown() override { calls.push_back("TapiShutdown"); }
    bool OpenLine(uint32_t device) override {
        calls.push_back("OpenLine " + std::to_string(device));
        return openLineOk;
    }
    void CloseLine() override { calls.push_back("CloseLine"); }
    DialResult MakeCall(std::string& dialable) override {
        calls.push_back("MakeCall " + dialable);
        if (makeResults.empty()) return DialResult::Placed;
        const DialResult r = makeResults.front();
        if (makeResults.size() > 1) makeResults.pop_front();
        return r;
    }
    void DropCall() override { calls.push_back("DropCall"); }
    void DeallocateCall() override { calls.push_back("DeallocateCall"); }
    LineError SetDevConfig(uint32_t, const std::vector<uint8_t>&) override {
        calls.push_back("SetDevConfig");
        return devConfigResult;
    }
    LineError TranslateAddress(uint32_t, const std::string& number, std::string& dialable) override {
        calls.push_back("Translate " + number);
        dialable.clear();
        for (char c : number) {
            if (c >= '0' && c <= '9') dialable += c;
        }
        return translateResult;
    }
    std::string ErrorText(LineError error) override { return "ERR" + std::to_string(static_cast<int32_t>(error)); }
    void Log(const std::string& text) override { log += text + "\n"; }
    std::string DeviceProblem() override { return deviceProblem; }

    bool OpenPort(std::function<void(int32_t)> onEvent) override {
        calls.push_back("OpenPort");
        if (!openPortOk) return false;
        portOpen = true;
        event = std::move(onEvent);
        return true;
    }
    bool ClosePort() override {
        portOpen = false;
        return true;
    }
    void Transmit(const std::string& bytes) override {
        EXPECT_TRUE(portOpen) << "write to a closed port";
        sent += bytes;
    }
    int32_t Receive(uint8_t* buffer) override {
        const size_t n = std::min<size_t>(rx.size(), 1000);
        rx.copy(reinterpret_cast<char*>(buffer), n);
        rx.erase(0, n);
        return static_cast<int32_t>(n);
    }

    int count(const std::string& prefix) const {
        int n = 0;
        for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }

    std::vector<std::string> calls;
    bool openLineOk = true;
    bool openPortOk = true;
    std::deque<DialResult> makeResults;  // the last one repeats; empty: placed
    LineError devConfigResult = LineError::None;
    LineError translateResult = LineError::None;
    bool portOpen = false;
    std::function<void(int32_t)> event;
    std::string sent;
    std::string rx;
    std::string log;
    std::string deviceProblem;
};

class FakeView : public CallEngineView {
public:
    void ShowStatus(const std::string& text) override {
        // The response timer's dots are one status that grows.
        if (!statuses.empty() && text.size() > statuses.back().size() && text.back() == '.' &&
            text.compare(0, statuses.back().size(), statuses.back()) == 0) {
            return;
        }
        statuses.push_back(text);
    }
    void ShowMonitors(const std::string& r, const std::string& s) override {
        received = r;
        sent = s;
    }
    void ShowMessage(const QueuedMessage& m) override { shown.push_back(m.messageNumber); }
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

inline ProviderRecord Centre(std::string name, std::string multi, std::string maxMessages) {
    ProviderRecord p;
    p.name = std::move(name);
    p.password = "s3cretPw";
    p.lineDevice = "0";
    p.countryCode = "44";
    p.areaCode = "";
    p.number = "7785016005";
    p.maxChars = "160";
    p.multiMessage = multi == "multi" ? 1 : 0;
    p.maxMessages = std::move(maxMessages);
    return p;
}

class CallEngineTest : public ::testing::Test {
public:
    CallEngineTest() {
        paths.root = dir.path();
        outbox = std::make_unique<Outbox>(paths, clock, format);
        TearDownEngine();
    }

    // A fresh engine, queue, line, view and Outbox folder.
    void TearDownEngine() {
        engine.reset();
        queue.reset();
        line = FakeCallLine();
        view = FakeView();
        dialog = FakeDialog();
        providers = {Centre("Cellnet UK", "multi", "2"), Centre("Orange UK", "multi", "2"),
                     Centre("Vodafone UK", "multi", "2"), Centre("Single", "multi", "1")};
        std::filesystem::remove_all(paths.Outbox());
        std::filesystem::create_directories(paths.Outbox());
        queue = std::make_unique<MessageQueueModel>(providers, directory, settings, *outbox, user);
        engine = std::make_unique<CallEngine>(scheduler, line, view, dialog, *queue, providers, *outbox);
    }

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
        MessageFields f;
        f.message = text;
        f.centre = centre;
        f.countryCode = "44";
        f.areaCode = "07700";
        f.number = "900123";
        ASSERT_EQ(queue->QueueCurrentMessage(f), MessageQueueModel::QueueResult::Queued);
    }

    // Send, and the send timer's first tick dials.
    void Send() {
        engine->StartSendTimer();
        scheduler.advance(4000);
    }
    void Receive(const std::string& bytes) {
        line.rx += bytes;
        ASSERT_TRUE(line.event) << "no port open";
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
        return std::find(view.statuses.begin(), view.statuses.end(), s) != view.statuses.end();
    }

    TempDir dir;
    DataPaths paths;
    FrozenClock clock{MakeTime(2024, 3, 1, 12, 0, 0)};
    StrftimeDateTimeFormat format;
    std::vector<ProviderRecord> providers;
    std::vector<DirectoryEntry> directory;
    MemorySettingsStore settings;
    NullQueueUser user;
    std::unique_ptr<Outbox> outbox;
    std::unique_ptr<MessageQueueModel> queue;
    sendora::platform::ManualScheduler scheduler;
    FakeCallLine line;
    FakeView view;
    FakeDialog dialog;
    std::unique_ptr<CallEngine> engine;
};

// Bytes a TAP centre sends.
namespace centre {
inline const std::string kLogonOk = std::string("110 1.8\r\x06\r\x1b[p\r");
inline const std::string kAck = std::string("211 Page sent\r\x06\r");
inline const std::string kNak = std::string("\x15\r");
inline const std::string kBye = std::string("115 Thank you\r\x1b\x04\r");
}  // namespace centre
