/*
 * Appends numbered lines to the log box; once the box holds over kTrimAbove characters, the middle
 * is cut out first.
 */
#include "TelephonyLog.h"

#include <cstdio>

namespace sendora::platform {

void TelephonyLog::AddToLog(LogTextBox& box, const std::string& text) {
    const std::string current = box.text();
    if (current.size() > kTrimAbove) {
        // For 5200 characters, the first 2499 and the last 201 remain: 2700 in all.
        box.setText(current.substr(0, kKeepHead) + current.substr(kTailFrom));
        box.moveCaretToEnd();
    }
    ++counter_;
    char number[32];
    std::snprintf(number, sizeof number, "%03llu", static_cast<unsigned long long>(counter_));
    box.append(std::string(number) + ": " + text + "\r\n");
}

}  // namespace sendora::platform
