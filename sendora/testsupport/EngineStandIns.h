// Stand-ins for what the call engine and the message queue ask of the
// window: a queue user that agrees to everything and a No Response dialog
// that only counts.
#pragma once

#include "CallEngine.h"
#include "MessageQueue.h"

#include <string>

class NullQueueUser : public QueueUser {
public:
    void Information(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return true; }
    void Focus(MessageField) override {}
    void SetStatus(const std::string&) override {}
    void StartSendTimer() override {}
};

class FakeDialog : public NoResponseDialog {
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
