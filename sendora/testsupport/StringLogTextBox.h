// A telephony log box that keeps its text in a string, for tests.
#pragma once

#include "sendora/platform/TelephonyLog.h"

#include <string>

namespace sendora::platform {

class StringLogTextBox final : public LogTextBox {
public:
    std::string text() const override { return text_; }
    void setText(const std::string& text) override { text_ = text; }
    void append(const std::string& text) override { text_ += text; }
    void moveCaretToEnd() override {}
    const std::string& str() const { return text_; }

private:
    std::string text_;
};

}  // namespace sendora::platform
