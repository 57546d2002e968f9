// Runs a shell command line written by the test itself and gives what it
// printed, with the exit status added when it is not 0.
#pragma once

#include <array>
#include <cstdio>
#include <string>

inline std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return "cannot run " + command;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    const int rc = pclose(p);
    if (rc != 0) out += "\nexit status " + std::to_string(rc);
    return out;
}
