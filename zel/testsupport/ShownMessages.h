// What a window would show of the model's results, for tests: the failure's
// text, or the messages a load returned, in order.
#pragma once

#include "common/result/Result.h"

#include <string>
#include <vector>

namespace zel {

class ShownMessages {
public:
    // Records a font load's or save's outcome; true when it succeeded.
    bool Shown(const Result<std::vector<std::string>>& outcome) {
        if (!outcome) messages.push_back(outcome.error());
        for (const std::string& text : outcome ? *outcome : std::vector<std::string>()) messages.push_back(text);
        return outcome.ok();
    }
    bool Shown(const Result<void>& outcome) {
        if (!outcome) messages.push_back(outcome.error());
        return outcome.ok();
    }
    std::vector<std::string> messages;
};

}  // namespace zel
