// zelview: draws what the editor shows of a font into pictures, with the
// editor's font model and its Qt canvas, so that a person can judge them.
// The model-only commands (info, roundtrip, edit) are zelfont's.
#include "ViewCommands.h"

#include <cstdio>
#include <cstring>

namespace {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(int argc, char** argv);  // argv[0] is the command name
};

const Command kCommands[] = {
    {"grid", "grid IN OUT.png        draw every glyph as a font-window cell (28 points, 96 dpi) into a PNG",
     GridCommand},
};

int Usage() {
    std::fprintf(stderr, "usage: zelview COMMAND ARGS...\n");
    for (const Command& c : kCommands) std::fprintf(stderr, "  zelview %s\n", c.usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    for (const Command& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "zelview: unknown command '%s'\n", argv[1]);
    return Usage();
}
