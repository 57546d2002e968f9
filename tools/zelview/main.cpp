// zelview: draws what the editor shows and prints of a font into pictures, with the
// editor's font model and its Qt canvas, so that a person can judge them.
// The model-only commands (info, roundtrip, edit) are zelfont's.
#include "ViewCommands.h"
#include "tools/common/CommandTable.h"

using namespace zel;

namespace {

const ToolCommand kCommands[] = {
    {"grid", "grid IN OUT.png        draw every glyph as a font-window cell (28 points, 96 dpi) into a PNG",
     GridCommand},
    {"editor",
     "editor IN GLYPH OUT.png [--zoom N] [--size WxH] [--mode contours|points] [--select-contours 1,2]\n"
     "                       draw one glyph as the glyph editor shows it, with both rulers, into a PNG",
     EditorCommand},
    {"print",
     "print IN OUT.pdf SIZE [--selected N,M...]\n"
     "                       print the glyph overview (all glyphs, or these 1-based glyph numbers) into a PDF",
     PrintCommand},
};

}  // namespace

int main(int argc, char** argv) { return RunToolCommand("zelview", kCommands, argc, argv); }
