// zelfont: loads, saves and inspects fonts with the editor's font model.
// A tool for tests and benchmarks; messages the editor would show in a
// message box are printed on standard error. It uses no Qt, so that its
// start-up is the font model's own (pictures are zelview's).
#include "Commands.h"
#include "CommandTable.h"

namespace {

const ToolCommand kCommands[] = {
    {"roundtrip", "roundtrip IN OUT      load IN and save it as OUT", RoundTripCommand},
    {"info", "info IN               list the tables loaded, the glyph count and what was dropped or repaired",
     InfoCommand},
    {"edit",
     "edit IN OUT OP...     apply glyph operations (select, insert, delete, clear, copy, paste,\n"
     "                        undo, redo, repeat) to IN, save OUT, print the undo captions",
     EditCommand},
    {"outline",
     "outline IN OUT GLYPH OP...\n"
     "                      apply outline operations (select-contours, select-points, move, move-points,\n"
     "                        stretch, rotate, skew, direction, on-curve, off-curve, insert-points,\n"
     "                        delete-points, delete-contours, new-contour, copy, cut, paste, undo, redo,\n"
     "                        repeat) to glyph number GLYPH of IN, save OUT, print the undo captions",
     OutlineCommand},
};

}  // namespace

int main(int argc, char** argv) { return RunToolCommand("zelfont", kCommands, argc, argv); }
