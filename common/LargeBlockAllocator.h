// Large blocks of memory taken straight from the system, backed by large
// pages, and an allocator that gives large arrays such blocks. Plain C++ and
// POSIX.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace common {

// Memory taken straight from the system for a large block: size rounded up
// to whole large pages (2 MiB) and aligned to them, so that the system can
// back all of it with large pages, for far fewer page faults and page table
// entries than small pages take. The bytes are cleared by the system when
// first touched. Throws std::bad_alloc when the system has no room.
// FreeLargeBlock takes the same size.
inline constexpr size_t kLargePageSize = size_t{2} << 20;
inline constexpr size_t kLargeBlockSize = size_t{512} << 10;  // where FileBuffer and the allocator below turn to it
void* AllocateLargeBlock(size_t size);
// The bytes AllocateLargeBlock maps for size: whole large pages.
constexpr size_t LargeBlockLength(size_t size) { return (size + kLargePageSize - 1) & ~(kLargePageSize - 1); }
void FreeLargeBlock(void* data, size_t size) noexcept;

// An allocator for large arrays (std::vector) that gives an array of
// kLargeBlockSize bytes or more a block of its own from AllocateLargeBlock.
template <typename T>
struct LargeBlockAllocator {
    using value_type = T;
    LargeBlockAllocator() = default;
    template <typename U>
    LargeBlockAllocator(const LargeBlockAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
        if (n * sizeof(T) < kLargeBlockSize) return std::allocator<T>().allocate(n);
        return static_cast<T*>(AllocateLargeBlock(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n * sizeof(T) < kLargeBlockSize)
            std::allocator<T>().deallocate(p, n);
        else
            FreeLargeBlock(p, n * sizeof(T));
    }
    template <typename U>
    bool operator==(const LargeBlockAllocator<U>&) const noexcept {
        return true;
    }
};

// Reserves room for at least size bytes in bytes and, for a large buffer,
// asks the system to back it with large pages: far fewer page faults when
// a whole file is read into it or built in it.
void ReserveLargeBuffer(std::vector<uint8_t>& bytes, size_t size);

}  // namespace common
