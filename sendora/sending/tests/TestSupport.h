// Helpers shared by the sending tests.
#pragma once

#include "common/tests/TempDir.h"
#include "sendora/sending/Outbox.h"
#include "sendora/sending/PasswordProtector.h"
#include "sendora/testsupport/FixedClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncates any existing file. Binary mode writes the bytes without newline translation.
inline void WriteBytes(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Copies byte for byte, so bytes of 0x80 and above and NULs are kept.
inline std::string AsString(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Every key byte is set to fill, so each test gets a repeatable key, and a different fill gives a
// different key.
inline sendora::sending::PasswordProtector TestProtector(uint8_t fill = 7) {
    std::array<uint8_t, sendora::sending::PasswordProtector::kKeyBytes> key;
    key.fill(fill);
    return sendora::sending::PasswordProtector::WithKey(key);
}

// Files of a folder by name, sorted.
inline std::vector<std::string> FileNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    // A missing folder gives an empty list instead of an exception from directory_iterator.
    if (!std::filesystem::exists(dir)) return names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    // Sorted because directory_iterator returns entries in no set order.
    std::sort(names.begin(), names.end());
    return names;
}
