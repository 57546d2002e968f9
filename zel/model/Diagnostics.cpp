/*
 * Routes user messages to one process-wide sink pointer, which SetDiagnosticsSink swaps, falling
 * back to stderr while it is null.
 */
#include "Diagnostics.h"

#include <cstdio>

namespace {
DiagnosticsSink* currentSink = nullptr;
}

void ShowInformation(const std::string& text) {
    if (currentSink)
        currentSink->Information(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

DiagnosticsSink* SetDiagnosticsSink(DiagnosticsSink* sink) {
    DiagnosticsSink* previous = currentSink;
    currentSink = sink;
    return previous;
}
