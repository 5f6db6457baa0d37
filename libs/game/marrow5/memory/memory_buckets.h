#pragma once
// The engine's bucket tables: the main thread's own buckets and the shared,
// thread-safe ones, set up once on the main thread before the engine
// allocates. Worker threads set up their own, smaller tables.
#include <cstddef>

namespace tvk::game {

struct MemoryBucketSize {
    size_t slotSize;
    size_t slots;
    size_t alignment;
};

// The tables CreateMemoryBuckets makes, smallest slot first.
extern const MemoryBucketSize kMainThreadBuckets[18];
extern const MemoryBucketSize kSharedBuckets[10];

// Main thread only; elsewhere it asserts and creates nothing.
void CreateMemoryBuckets();

}  // namespace tvk::game
