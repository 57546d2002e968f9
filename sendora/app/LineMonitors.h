// The line monitors of the main window: what the message centre sent and
// what was sent to it during a call, and the telephony log with the log box
// the telephony line writes through.
#pragma once

#include "sendora/platform/TelephonyLog.h"

#include <memory>
#include <string>

class QGridLayout;
class QPlainTextEdit;

namespace sendora::ui {

class LineMonitors {
public:
    // Builds the boxes with their captions in a layout for the window.
    LineMonitors();
    ~LineMonitors();

    QGridLayout* Layout() const { return layout_; }
    // The line's single bytes, which are Windows-1252.
    void Show(const std::string& received, const std::string& sent);
    sendora::platform::LogTextBox& LogBox() { return *logBox_; }

private:
    QPlainTextEdit* receivedMonitor_ = nullptr;
    QPlainTextEdit* sentMonitor_ = nullptr;
    QPlainTextEdit* telephonyLog_ = nullptr;
    QGridLayout* layout_ = nullptr;
    std::unique_ptr<sendora::platform::LogTextBox> logBox_;
};

}  // namespace sendora::ui
