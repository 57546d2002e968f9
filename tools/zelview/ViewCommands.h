#pragma once

#include <cstdint>
#include <vector>

namespace zel {

// Each command gets its own name as argv[0]; it returns the exit status.
int GridCommand(int argc, char** argv);
int EditorCommand(int argc, char** argv);
int PrintCommand(int argc, char** argv);

// "1,2,5" into ascending numbers from 1 to 65535 without duplicates; false
// for anything else.
bool ParseNumberList(const char* text, std::vector<uint16_t>& list);

}  // namespace zel
