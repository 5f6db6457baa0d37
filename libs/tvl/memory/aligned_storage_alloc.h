#pragma once
// Raw aligned blocks for the combined control blocks and the pool arrays,
// taken from the global heap interface.
#include <cstddef>

#include "heap/heap_interface.h"

namespace tvk::memory {

inline void* AlignedAlloc(size_t size, size_t alignment) { return ::tvk::aligned_alloc(size, alignment); }

inline void AlignedDealloc(void* p, size_t /*alignment*/) { ::tvk::aligned_dealloc(p); }

constexpr size_t AlignUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }

// The alignment every block of the heap guarantees.
constexpr size_t NEW_ALIGNMENT = 16;

}  // namespace tvk::memory
