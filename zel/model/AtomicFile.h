// Whole-file writes that never leave a half-written file behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes bytes to a temporary file in the same folder as path and renames
// it over path. On failure path is left as it was and error holds the
// system's text for the cause.
bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error);

// Reads a whole file; false with the system's text in error on failure.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);
