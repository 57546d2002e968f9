// Drops every message the model shows: for fuzz targets, where damaged
// input, and so a message about it, is the point.
#pragma once

#include "Diagnostics.h"

#include <string>

inline void SilenceDiagnostics() {
    struct Silent : DiagnosticsSink {
        void Information(const std::string&) override {}
    };
    static Silent silent;
    SetDiagnosticsSink(&silent);
}
