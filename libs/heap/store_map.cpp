/*
 * Maintains the page-to-bucket table that Find reads without a lock. Enter and Clear both walk a
 * range page by page through ForEachPage, which picks the leaf from a page number's high bits and
 * the entry from its low 18. Enter creates leaves as it goes through LeafFor, while Clear passes
 * over absent ones. The mutex guards leaf creation alone; entries are plain atomic stores.
 */
#include "heap/store_map.h"

#include <sys/mman.h>

#include <mutex>

namespace tvk::storemap {

std::atomic<Leaf*> g_top[TOP_ENTRIES];
std::atomic<bool> g_incomplete{false};

namespace {

std::mutex& LeafMutex() {
    static std::mutex mutex;
    return mutex;
}

// A leaf covers 1 GiB of addresses; its 2 MiB come straight from the system,
// zeroed, and only the pages of entries ever written become resident. Leaves
// stay for the life of the process.
Leaf* LeafFor(uintptr_t top) {
    Leaf* leaf = g_top[top].load(std::memory_order_acquire);
    if (leaf != nullptr) return leaf;
    std::lock_guard<std::mutex> lock(LeafMutex());
    // Another thread may have installed the leaf while this one waited for the lock; without this
    // second look its entries would be lost under a new leaf.
    leaf = g_top[top].load(std::memory_order_acquire);
    if (leaf != nullptr) return leaf;
    void* memory = mmap(nullptr, sizeof(Leaf), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return nullptr;
    leaf = static_cast<Leaf*>(memory);  // zero pages: every entry null
    g_top[top].store(leaf, std::memory_order_release);
    return leaf;
}

template <class Visit>
bool ForEachPage(const void* begin, const void* end, bool create, Visit visit) {
    const uintptr_t first = reinterpret_cast<uintptr_t>(begin) >> PAGE_SHIFT;
    // The end is exclusive: 0x1000 to 0x3000 gives pages 1 and 2.
    const uintptr_t last = (reinterpret_cast<uintptr_t>(end) - 1) >> PAGE_SHIFT;
    for (uintptr_t page = first; page <= last; ++page) {
        const uintptr_t top = page >> LEAF_BITS;
        if (top >= TOP_ENTRIES) return false;
        Leaf* leaf = create ? LeafFor(top) : g_top[top].load(std::memory_order_acquire);
        if (leaf == nullptr) {
            if (create) return false;
            continue;
        }
        visit(leaf->pages[page & (LEAF_ENTRIES - 1)]);
    }
    return true;
}

}  // namespace

bool Enter(const void* begin, const void* end, Bucket* bucket) {
    if (begin == end) return true;
    const bool entered =
        ForEachPage(begin, end, true, [bucket](std::atomic<Bucket*>& e) { e.store(bucket, std::memory_order_relaxed); });
    if (!entered) {
        // Pages before the failing one are already written, so they are taken back.
        Clear(begin, end);
        g_incomplete.store(true, std::memory_order_release);
    }
    return entered;
}

void Clear(const void* begin, const void* end) {
    // For a null range, end - 1 would wrap round to the highest address.
    if (begin == end) return;
    ForEachPage(begin, end, false, [](std::atomic<Bucket*>& e) { e.store(nullptr, std::memory_order_relaxed); });
}

}  // namespace tvk::storemap
