// The command table and dispatch the command-line tools share:
// TOOL COMMAND ARGS..., with the usage printed for no or an unknown command
// and on request.
#pragma once

#include <cstdio>
#include <cstring>
#include <span>

namespace zel {

struct ToolCommand {
    const char* name;
    const char* usage;
    int (*run)(int argc, char** argv);  // argv[0] is the command name
};

// Takes every flag equal to flag out of argv[1..argc-1], wherever it
// stands; true when there was one.
inline bool TakeFlag(int& argc, char** argv, const char* flag) {
    int kept = 1;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], flag) != 0) argv[kept++] = argv[i];
    const bool found = kept != argc;
    argc = kept;
    return found;
}

// Prints the usage on out; 2, the status of a usage error.
inline int PrintToolUsage(const char* tool, std::span<const ToolCommand> commands, std::FILE* out = stderr) {
    std::fprintf(out, "usage: %s COMMAND ARGS...\n", tool);
    for (const ToolCommand& c : commands) std::fprintf(out, "  %s %s\n", tool, c.usage);
    return 2;
}

// Runs the command argv[1] names; 2 with the usage when there is none. Asked
// for help (--help, -h), the usage goes to standard output and the status is 0.
inline int RunToolCommand(const char* tool, std::span<const ToolCommand> commands, int argc, char** argv) {
    if (argc < 2) return PrintToolUsage(tool, commands);
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintToolUsage(tool, commands, stdout);
        return 0;
    }
    for (const ToolCommand& c : commands)
        if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "%s: unknown command '%s'\n", tool, argv[1]);
    return PrintToolUsage(tool, commands);
}

}  // namespace zel
