// Where the font model sends the messages the user has to see.
//
// The editor installs a sink that shows a modal message box; tests install
// one that records the texts; the command-line tools print them.
#pragma once

#include <string>

class DiagnosticsSink {
public:
    virtual ~DiagnosticsSink() = default;
    // An information message box with an OK button.
    virtual void Information(const std::string& text) = 0;
};

// Shows text through the current sink (stderr when none is installed).
void ShowInformation(const std::string& text);

// Installs sink (nullptr restores the default) and returns the previous one.
DiagnosticsSink* SetDiagnosticsSink(DiagnosticsSink* sink);
