/*
 * Asks the kernel, in one madvise call, to populate the pages of a range about to be written.
 */
#include "PrefaultPages.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace common {

void PrefaultPages(void* data, size_t size) {
    const long page = ::sysconf(_SC_PAGESIZE);
    const auto pageSize = static_cast<uintptr_t>(page > 0 ? page : 4096);
    // Rounds down so that a start mid-page still covers that page: 5000 with 4096-byte pages
    // begins at 4096.
    const auto begin = reinterpret_cast<uintptr_t>(data) & ~(pageSize - 1);
    const uintptr_t end = reinterpret_cast<uintptr_t>(data) + size;
    if (size > 0) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

}  // namespace common
