#pragma once

namespace zel {

class UndoHistory;

// Each command gets its own name as argv[0]; it returns the exit status.
int RoundTripCommand(int argc, char** argv);
int InfoCommand(int argc, char** argv);
int EditCommand(int argc, char** argv);
int OutlineCommand(int argc, char** argv);

// Prints the captions the editor gives its Undo, Redo and Repeat items, one
// line each ("Undo Delete Glyphs", "Can't Redo").
void PrintUndoCaptions(const UndoHistory& undo);

}  // namespace zel
