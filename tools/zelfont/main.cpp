// zelfont: loads, saves and inspects fonts with the editor's font model.
// A tool for tests and benchmarks; messages the editor would show in a
// message box are printed on standard error. It uses no Qt, so that its
// start-up is the font model's own (pictures are zelview's).
#include "Commands.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Command {
    const char* name;
    const char* usage;
    int (*run)(int argc, char** argv);  // argv[0] is the command name
};

const Command kCommands[] = {
    {"roundtrip", "roundtrip IN OUT      load IN and save it as OUT", RoundTripCommand},
    {"info", "info IN               list the tables loaded, the glyph count and what was dropped or repaired",
     InfoCommand},
    {"edit",
     "edit IN OUT OP...     apply glyph operations (select, insert, delete, clear, copy, paste,\n"
     "                        undo, redo, repeat) to IN, save OUT, print the undo captions",
     EditCommand},
};

int Usage() {
    std::fprintf(stderr, "usage: zelfont COMMAND ARGS...\n");
    for (const Command& c : kCommands) std::fprintf(stderr, "  zelfont %s\n", c.usage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    for (const Command& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 1, argv + 1);
    std::fprintf(stderr, "zelfont: unknown command '%s'\n", argv[1]);
    return Usage();
}
