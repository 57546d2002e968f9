// zelview: draws what the editor shows and prints of a font into pictures, with the
// editor's font model and its Qt canvas, so that a person can judge them.
// The model-only commands (info, roundtrip, edit) are zelfont's. A command
// that succeeds prints nothing unless asked with --verbose to say what it drew.
#include "ViewCommands.h"
#include "tools/common/CommandTable.h"

using namespace zel;

namespace {

const ToolCommand kCommands[] = {
    {"grid",
     "grid IN OUT.png [--verbose]\n"
     "                       draw every glyph at its place in a font-window cell (28 points, 96 dpi), with the\n"
     "                       cell's right and bottom frame lines but no title strip (no names or kind markers),\n"
     "                       into a PNG",
     GridCommand},
    {"editor",
     "editor IN GLYPH OUT.png [--zoom N] [--size WxH] [--mode contours|points] [--select-contours 1,2]\n"
     "                       [--verbose]\n"
     "                       draw one glyph (GLYPH: a glyph ID counted from 0, or U+XXXX) as the glyph editor\n"
     "                       shows it, with both rulers, into a PNG",
     EditorCommand},
    {"print",
     "print IN OUT.pdf SIZE [--selected N,M...] [--verbose]\n"
     "                       print the glyph overview (all glyphs, or these glyph IDs counted from 0) into a PDF;\n"
     "                       'zelview print' alone tells the sizes that fit a page",
     PrintCommand},
};

}  // namespace

int main(int argc, char** argv) { return RunToolCommand("zelview", kCommands, argc, argv); }
