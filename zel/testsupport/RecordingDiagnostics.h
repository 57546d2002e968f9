// A diagnostics sink for tests: collects every message the model shows.
#pragma once

#include "Diagnostics.h"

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
    std::vector<std::string> messages;

private:
    DiagnosticsSink* previous_;
};
