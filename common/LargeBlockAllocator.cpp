#include "LargeBlockAllocator.h"

#include <sys/mman.h>

namespace common {

namespace {

// Asks for large pages over the whole large pages inside [data, data + size);
// a hint that a system without them ignores.
void AdviseLargePages(void* data, size_t size) {
    if (size < 2 * kLargePageSize) return;
    const auto begin = reinterpret_cast<uintptr_t>(data);
    const uintptr_t first = (begin + kLargePageSize - 1) & ~uintptr_t(kLargePageSize - 1);
    const uintptr_t last = (begin + size) & ~uintptr_t(kLargePageSize - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace

void* AllocateLargeBlock(size_t size) {
    if (size > SIZE_MAX - 2 * kLargePageSize) throw std::bad_alloc();
    const size_t length = LargeBlockLength(size);
    // Mapped with a large page to spare, then cut down to whole large pages.
    void* memory = ::mmap(nullptr, length + kLargePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    const auto begin = reinterpret_cast<uintptr_t>(memory);
    const uintptr_t first = (begin + kLargePageSize - 1) & ~uintptr_t(kLargePageSize - 1);
    if (first > begin) ::munmap(memory, first - begin);
    if (const uintptr_t end = begin + length + kLargePageSize; end > first + length)
        ::munmap(reinterpret_cast<void*>(first + length), end - (first + length));
    ::madvise(reinterpret_cast<void*>(first), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(first);
}

void FreeLargeBlock(void* data, size_t size) noexcept {
    if (data) ::munmap(data, LargeBlockLength(size));
}

void ReserveLargeBuffer(std::vector<uint8_t>& bytes, size_t size) {
    bytes.reserve(size);
    AdviseLargePages(bytes.data(), bytes.capacity());
}

}  // namespace common
