// A diagnostics sink for tests: collects every message the model shows.
#pragma once

#include "Diagnostics.h"
#include "Result.h"

#include <string>
#include <vector>

// Installs itself for its lifetime and restores the sink it replaced.
class RecordingDiagnostics : public DiagnosticsSink {
public:
    RecordingDiagnostics() : previous_(SetDiagnosticsSink(this)) {}
    ~RecordingDiagnostics() override { SetDiagnosticsSink(previous_); }
    RecordingDiagnostics(const RecordingDiagnostics&) = delete;
    RecordingDiagnostics& operator=(const RecordingDiagnostics&) = delete;

    void Information(const std::string& text) override { messages.push_back(text); }
    // Records what a window shows of a font load's or save's outcome: the
    // failure's text, or the load's messages. True when it succeeded.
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

private:
    DiagnosticsSink* previous_;
};
