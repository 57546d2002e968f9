#pragma once

// Each command gets its own name as argv[0]; it returns the exit status.
int GridCommand(int argc, char** argv);
int EditorCommand(int argc, char** argv);
