#pragma once
// Which bucket's store a block lies in, from its address alone: a two-level
// map of 4 KiB pages to buckets, for every bucket of every table. Bucket
// stores are whole pages of their own, so a page names at most one bucket.
// Finding a block's owner is two loads, whichever thread's table it belongs
// to, and a block of the heap is nobody's at once. Entries are written when a
// bucket is made and cleared before its store goes; readers take no lock.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tvk {

class Bucket;

namespace storemap {

constexpr unsigned PAGE_SHIFT = 12;
constexpr size_t PAGE_SIZE = size_t(1) << PAGE_SHIFT;
constexpr unsigned LEAF_BITS = 18;
constexpr unsigned TOP_BITS = 18;  // with the leaves and the page: 48-bit addresses
constexpr size_t LEAF_ENTRIES = size_t(1) << LEAF_BITS;
constexpr size_t TOP_ENTRIES = size_t(1) << TOP_BITS;

struct Leaf {
    std::atomic<Bucket*> pages[LEAF_ENTRIES];
};

extern std::atomic<Leaf*> g_top[TOP_ENTRIES];
// Set once a store could not be entered (an address beyond 48 bits): owners
// must then also be looked for the slow way.
extern std::atomic<bool> g_incomplete;

// The bucket whose store's pages hold p, or null. The bucket's own range
// still decides whether p is in its store (the last page's tail is not).
inline Bucket* Find(const void* p) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    const uintptr_t top = a >> (PAGE_SHIFT + LEAF_BITS);
    if (top >= TOP_ENTRIES) return nullptr;
    const Leaf* leaf = g_top[top].load(std::memory_order_acquire);
    if (leaf == nullptr) return nullptr;
    return leaf->pages[(a >> PAGE_SHIFT) & (LEAF_ENTRIES - 1)].load(std::memory_order_relaxed);
}

// Enters or clears the pages of [begin, end). Entering answers false (and
// sets g_incomplete) when the range cannot be mapped.
bool Enter(const void* begin, const void* end, Bucket* bucket);
void Clear(const void* begin, const void* end);

}  // namespace storemap
}  // namespace tvk
