#pragma once

// Each command gets its own name as argv[0]; it returns the exit status.
int RoundTripCommand(int argc, char** argv);
int InfoCommand(int argc, char** argv);
int EditCommand(int argc, char** argv);
