// What the main window needs of the send cycle.
#pragma once

#include <cstdint>

namespace sendora::ui {

class SendController {
public:
    virtual ~SendController() = default;
    // Arms the send timer; the cycle starts at its first tick.
    virtual void Arm() = 0;
    // Stop: ends the current call.
    virtual void Stop() = 0;
    // True from the first tick that dials until the last hang-up.
    virtual bool CallInProgress() const = 0;
    // The dial-attempt and time-out settings, at loading and when changed.
    virtual void SetLimits(int16_t maxDialAttempts, int16_t responseTimeout) = 0;
    // The program is closing: drops any call and releases the port and line.
    virtual void Shutdown() = 0;
    // Messages taken for this run got an outcome other than sent between
    // its calls (their centre was deleted): the end of the run counts them.
    virtual void CountNotSent(int32_t messages) = 0;
};

}  // namespace sendora::ui
