#pragma once

namespace zel {

// Each command gets its own name as argv[0]; it returns the exit status.
int GridCommand(int argc, char** argv);
int EditorCommand(int argc, char** argv);
int PrintCommand(int argc, char** argv);

}  // namespace zel
