// Setting up memory about to be written in one call. Plain C++ and POSIX.
#pragma once

#include <cstddef>

namespace common {

// Asks the system to set up the memory of [data, data + size) at once, for
// memory about to be written from start to end: one call instead of a page
// fault per page. A hint; nothing happens where the system cannot.
void PrefaultPages(void* data, size_t size);

}  // namespace common
