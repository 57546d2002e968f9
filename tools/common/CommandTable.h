// The command table and dispatch the command-line tools share:
// TOOL COMMAND ARGS..., with the usage printed for no or an unknown command.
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

inline int PrintToolUsage(const char* tool, std::span<const ToolCommand> commands) {
    std::fprintf(stderr, "usage: %s COMMAND ARGS...\n", tool);
    for (const ToolCommand& c : commands) std::fprintf(stderr, "  %s %s\n", tool, c.usage);
    return 2;
}

// Runs the command argv[1] names; 2 with the usage when there is none.
inline int RunToolCommand(const char* tool, std::span<const ToolCommand> commands, int argc, char** argv) {
    if (argc < 2) return PrintToolUsage(tool, commands);
    for (const ToolCommand& c : commands)
        if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "%s: unknown command '%s'\n", tool, argv[1]);
    return PrintToolUsage(tool, commands);
}

}  // namespace zel
