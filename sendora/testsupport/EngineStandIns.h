// Stand-ins for what the call engine asks of the window and the line: a No
// Response dialog that only counts, and a line that records every call.
#pragma once

#include "sendora/sending/CallEngine.h"
#include "sendora/sending/MessageQueue.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

// Counts opens and closes and keeps the last label, so tests can check that the dialog appeared,
// what it said and that it went away.
class FakeDialog : public sendora::sending::NoResponseDialog {
public:
    void Open(const std::string& l) override {
        open = true;
        label = l;
        ++opened;
    }
    void Close() override {
        open = false;
        ++closed;
    }
    bool open = false;
    std::string label;
    int opened = 0, closed = 0;
};

// Records every telephony call; the test decides each result.
class FakeCallLine : public sendora::sending::CallLine {
public:
    void StartTelephony() override { calls.push_back("StartTelephony"); }
    void StopTelephony() override { calls.push_back("StopTelephony"); }
    bool OpenLine(uint32_t device) override {
        calls.push_back("OpenLine " + std::to_string(device));
        return openLineOk;
    }
    void CloseLine() override { calls.push_back("CloseLine"); }
    common::Result<void, sendora::platform::DialFailure> MakeCall(std::string& dialable) override {
        calls.push_back("MakeCall " + dialable);
        // With no results queued, every call is placed.
        if (makeResults.empty()) return {};
        const sendora::platform::DialResult r = makeResults.front();
        // Results are used in order but the last one stays; e.g. {Busy, Placed} fails the first
        // call and places every later one.
        if (makeResults.size() > 1) makeResults.pop_front();
        if (r == sendora::platform::DialResult::Placed) return {};
        // Only a NoDevice failure carries the deviceProblem text; other failures carry an empty
        // one.
        return sendora::platform::DialFailure{r, r == sendora::platform::DialResult::NoDevice ? deviceProblem : ""};
    }
    void DropCall() override { calls.push_back("DropCall"); }
    void DeallocateCall() override { calls.push_back("DeallocateCall"); }
    sendora::platform::LineError SetDevConfig(uint32_t, const std::vector<uint8_t>&) override {
        calls.push_back("SetDevConfig");
        return devConfigResult;
    }
    sendora::platform::LineError TranslateAddress(uint32_t, const std::string& number, std::string& dialable) override {
        calls.push_back("Translate " + number);
        dialable.clear();
        // The dialable form is just the number's digits; e.g. "+44 (0)7785" becomes "4407785".
        for (char c : number) {
            if (c >= '0' && c <= '9') dialable += c;
        }
        return translateResult;
    }
    std::string ErrorText(sendora::platform::LineError error) override {
        // The text is "ERR" plus the numeric code, e.g. a code of 5 gives "ERR5", so tests can
        // tell which error was reported.
        return "ERR" + std::to_string(static_cast<int32_t>(error));
    }
    void Log(const std::string& text) override { log += text + "\n"; }

    bool OpenPort(std::function<void(int32_t)> onEvent) override {
        calls.push_back("OpenPort");
        if (!openPortOk) return false;
        portOpen = true;
        // The handler is kept so a test can raise port events by calling event directly.
        event = std::move(onEvent);
        return true;
    }
    bool ClosePort() override {
        portOpen = false;
        return true;
    }
    void Transmit(const std::string& bytes) override {
        // Bytes written to a closed port are still recorded in sent, but the write is counted.
        if (!portOpen) ++closedPortWrites;
        sent += bytes;
    }
    int32_t Receive(uint8_t* buffer) override {
        // Hands out at most 1000 bytes of rx per call and removes them, so longer input arrives
        // over several reads; an empty rx returns 0.
        const size_t n = std::min<size_t>(rx.size(), 1000);
        rx.copy(reinterpret_cast<char*>(buffer), n);
        rx.erase(0, n);
        return static_cast<int32_t>(n);
    }

    int count(const std::string& prefix) const {
        int n = 0;
        // rfind at position 0 tests for a prefix; e.g. count("MakeCall") counts every dial
        // whatever its number.
        for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }

    std::vector<std::string> calls;
    bool openLineOk = true;
    bool openPortOk = true;
    std::deque<sendora::platform::DialResult> makeResults;  // the last one repeats; empty: placed
    sendora::platform::LineError devConfigResult = sendora::platform::LineError::None;
    sendora::platform::LineError translateResult = sendora::platform::LineError::None;
    bool portOpen = false;
    std::function<void(int32_t)> event;
    std::string sent;
    std::string rx;
    std::string log;
    std::string deviceProblem;  // the text of a NoDevice failure of MakeCall
    int closedPortWrites = 0;   // bytes sent while the port was closed
};

// A centre on modem 0 with a UK number; multi is "multi" when it takes
// several messages a call.
inline sendora::sending::ProviderRecord Centre(std::string name, std::string multi, std::string maxMessages) {
    sendora::sending::ProviderRecord p;
    p.name = std::move(name);
    p.password = "s3cretPw";
    p.lineDevice = "0";
    p.countryCode = "44";
    p.areaCode = "";
    p.number = "7785016005";
    p.maxChars = "160";
    // Any value other than "multi" gives a centre that takes one message per call.
    p.multiMessage = multi == "multi" ? 1 : 0;
    p.maxMessages = std::move(maxMessages);
    return p;
}
