/*
 * Hands out fixed-size slots from one store and takes blocks from the heap once the store is full.
 * A bitmap records which slots are in use, a free list holds the released ones, and a set holds
 * the overflow blocks. The public Allocate and DeAllocate take the mutex of a thread-safe
 * allocator, or check the owning thread, and then call SafeAllocate or SafeDeAllocate, which do no
 * locking themselves. New shares allocators of equal slot size through a process table for the
 * main thread and a separate table for every other thread.
 */
#include "heap/simple_allocator.h"

#include <cstring>
#include <new>

#include "core/assert.h"
#include "hal/thread/this_thread.h"
#include "heap/heap_interface.h"
#include "logger/logger.h"

namespace tvk {

namespace {

constexpr unsigned BITS_PER_WORD = 32;

// Bytes of the stores built on this thread, without and with their bitmaps and free lists; the
// constructor adds to both.
thread_local size_t t_totalSlotSize = 0;
thread_local size_t t_totalSize = 0;

template <size_t N>
struct AllocatorTable {
    std::unique_ptr<SimpleAllocator> allocators[N];
    size_t count = 0;

    // size() counts slots and overflow blocks alike, so one overflow block still out is enough to
    // keep the whole table.
    bool AllEmpty() const {
        for (size_t i = 0; i < count; ++i)
            if (allocators[i]->size() != 0) return false;
        return true;
    }
};

// The process table (main thread) lives until the process ends.
AllocatorTable<SimpleAllocator::NUMBER_OF_ALLOCATORS>& ProcessTable() {
    // Allocated once and never deleted, so a static destructor that frees a block late still finds
    // its allocator.
    static auto* table = new AllocatorTable<SimpleAllocator::NUMBER_OF_ALLOCATORS>();
    return *table;
}

// A thread's table goes with the thread, unless blocks are still out: then
// its stores stay, so that a late free does not land in released memory.
struct ThreadTableOwner {
    AllocatorTable<SimpleAllocator::NUMBER_OF_THREADLOCAL_ALLOCATORS>* table = nullptr;
    ~ThreadTableOwner() {
        if (table != nullptr && table->AllEmpty()) delete table;
        table = nullptr;
    }
};
thread_local ThreadTableOwner t_threadTable;

AllocatorTable<SimpleAllocator::NUMBER_OF_THREADLOCAL_ALLOCATORS>& ThreadTable() {
    if (t_threadTable.table == nullptr)
        t_threadTable.table = new AllocatorTable<SimpleAllocator::NUMBER_OF_THREADLOCAL_ALLOCATORS>();
    return *t_threadTable.table;
}

}  // namespace

std::atomic<size_t> SimpleAllocator::s_bucketOverflowBlocks{0};

namespace {
// A bucket's store is whole pages of its own (see store_map.h).
constexpr size_t STORE_PAGE = 4096;
// Rounds up to full pages: 1 and 4096 bytes give 4096, 4097 gives 8192.
size_t WholePages(size_t bytes) { return (bytes + STORE_PAGE - 1) / STORE_PAGE * STORE_PAGE; }
}  // namespace

SimpleAllocator::SimpleAllocator() : m_thread(std::this_thread::get_id()) {}

SimpleAllocator::SimpleAllocator(size_t capacity, size_t entrySize, uint32_t flags, size_t alignment)
    : m_storeSize(capacity),
      m_entrySize(entrySize),
      m_thread(std::this_thread::get_id()),
      m_flags(flags),
      m_alignment(alignment) {
    const size_t storeBytes = capacity * entrySize;
    // With NEW the store gets at least page alignment and fills whole pages, and an empty store
    // still asks for one byte and so gets a page. Without it the array is longer by `alignment`
    // bytes, which leaves room to move the first slot up to an aligned address.
    if (flags & NEW) {
        m_store = static_cast<uint8_t*>(
            tvk::aligned_alloc(WholePages(storeBytes != 0 ? storeBytes : 1), alignment > STORE_PAGE ? alignment : STORE_PAGE));
    } else {
        m_store = new uint8_t[storeBytes + alignment];
    }
    m_aligned = m_store;
    if (alignment != 0) {
        const uintptr_t start = reinterpret_cast<uintptr_t>(m_store);
        // Moves up to the next multiple of the alignment: a start at 1000 with alignment 64 moves
        // 24 bytes to 1024. m_store keeps the address that has to be released.
        m_aligned = m_store + ((start + alignment - 1) / alignment * alignment - start);
        TVK_ASSERT(reinterpret_cast<uintptr_t>(m_aligned) % alignment == 0);
    }
    m_storeBytes = storeBytes;
    // Prepares a fast way from byte offset to slot number. A power of two needs only a shift:
    // 64-byte entries give a shift of 6.
    if (entrySize != 0 && (entrySize & (entrySize - 1)) == 0) {
        m_slotShift = static_cast<unsigned>(__builtin_ctzll(entrySize));
        m_slotPowerOfTwo = true;
    } else if (entrySize != 0 && storeBytes <= 0xFFFFFFFFu) {
        // This is 2^64 / entrySize rounded up, so the upper 64 bits of offset times this value are
        // offset / entrySize. The result is exact for offsets that fit in 32 bits, hence the limit
        // on the store size. With 48-byte entries, offset 100 gives slot 2.
        m_slotReciprocal = UINT64_MAX / entrySize + 1;
    }
    // Rounded up so that a partly used last word exists: 100 slots need 4 words. The new words are
    // zeroed, which marks every slot free.
    m_flagWordCount = (capacity + BITS_PER_WORD - 1) / BITS_PER_WORD;
    m_allocationFlags = new uint32_t[m_flagWordCount]();
    TVK_ASSERT(capacity <= UINT32_MAX);
    // One entry per slot is enough, because a slot is accepted for release only while its bit is
    // set and so cannot be listed twice.
    m_freeSlots.reset(new uint32_t[capacity != 0 ? capacity : 1]);
    t_totalSlotSize += storeBytes;
    t_totalSize += storeBytes + m_flagWordCount * sizeof(uint32_t) + capacity * sizeof(uint32_t);
    // The mutex exists exactly when THREAD_SAFE is set, so the const methods test the pointer
    // instead of the flag.
    if (flags & THREAD_SAFE) m_mutex = std::make_unique<std::mutex>();
}

// Overflow blocks still out go back to the heap here, so no pointer from this allocator may be
// used afterwards. The store is released the way NEW chose in the constructor, since the two kinds
// of allocation do not mix.
SimpleAllocator::~SimpleAllocator() {
    for (const void* p : m_overflow) {
        HeapFree(const_cast<void*>(p));
        CountOverflow(false);
    }
    m_overflow.clear();
    m_overflowLive.store(0);
    if (m_flags & NEW)
        tvk::aligned_dealloc(m_store);
    else
        delete[] m_store;
    delete[] m_allocationFlags;
}

// Returns an existing allocator when its slot size fits, it is not marked NOT_SHARED and, on the
// main thread, its thread safety agrees. Capacity and alignment are used only when a new one is
// built. The table owns the result, and a full table gives null.
SimpleAllocator* SimpleAllocator::New(size_t capacity, size_t entrySize, uint32_t flags, size_t alignment) {
    TVK_ASSERT_MSG((flags & SimpleAllocator::NEW) == 0,
                   "NEW flag is deprecated, instead construct an instance of SimpleAllocator directly");
    flags &= ~static_cast<uint32_t>(NEW);
    if (this_thread::IsMainThread()) {
        auto& table = ProcessTable();
        for (size_t i = 0; i < table.count; ++i) {
            SimpleAllocator* a = table.allocators[i].get();
            if (a->m_entrySize == entrySize && (a->m_flags & NOT_SHARED) == 0 &&
                (a->m_flags & THREAD_SAFE) == (flags & THREAD_SAFE))
                return a;
        }
        const size_t m_allocatorCount = table.count;
        if (!TVK_VERIFY_MSG(m_allocatorCount < NUMBER_OF_ALLOCATORS, "Not enough allocators!")) return nullptr;
        table.allocators[table.count] = std::make_unique<SimpleAllocator>(capacity, entrySize, flags, alignment);
        return table.allocators[table.count++].get();
    }
    // Threads other than the main one get only unlocked allocators of their own; a request for a
    // thread-safe one is refused with null.
    if (!TVK_VERIFY((flags & SimpleAllocator::THREAD_SAFE) == 0)) return nullptr;
    auto& table = ThreadTable();
    for (size_t i = 0; i < table.count; ++i) {
        SimpleAllocator* a = table.allocators[i].get();
        if (a->m_entrySize == entrySize && (a->m_flags & NOT_SHARED) == 0) return a;
    }
    const size_t m_threadLocalAllocatorCount = table.count;
    if (!TVK_VERIFY_MSG(m_threadLocalAllocatorCount < NUMBER_OF_THREADLOCAL_ALLOCATORS,
                        "Not enough thread local allocators!"))
        return nullptr;
    table.allocators[table.count] = std::make_unique<SimpleAllocator>(capacity, entrySize, flags, alignment);
    return table.allocators[table.count++].get();
}

// Lets each process-table allocator pass to another thread once more at its next Allocate.
void SimpleAllocator::ResetThreadContentionTracking() {
    auto& table = ProcessTable();
    for (size_t i = 0; i < table.count; ++i) table.allocators[i]->m_boundToThread = false;
}

size_t SimpleAllocator::GetTotalSize() { return t_totalSize; }
size_t SimpleAllocator::GetTotalSlotSize() { return t_totalSlotSize; }

SimpleAllocator::AllocatedBlock SimpleAllocator::Allocate() {
    if (m_flags & THREAD_SAFE) {
        std::lock_guard<std::mutex> lock(*m_mutex);
        return SafeAllocate();
    }
    const std::thread::id currentThread = std::this_thread::get_id();
    // An allocator may be built on one thread and used on another, so one change of owner is
    // accepted. Built on A and then used by B, it belongs to B, and a later Allocate on A fails
    // the assertion below.
    if (!m_boundToThread && m_thread != currentThread) {
        m_thread = currentThread;
        m_boundToThread = true;
    }
    TVK_ASSERT_MSG(m_thread == currentThread, "Unsafe allocator: %p accessed from multiple threads: BlockSize:%zu !",
                   static_cast<void*>(this), m_entrySize);
    return SafeAllocate();
}

// An oversized request gets an empty block; it is not sent to the heap.
SimpleAllocator::AllocatedBlock SimpleAllocator::Allocate(size_t size) {
    if (size > m_entrySize) return AllocatedBlock{};
    return Allocate();
}

bool SimpleAllocator::FindClearBit(size_t word, unsigned bits, size_t& slot) {
    if (word * BITS_PER_WORD + bits > m_storeSize) {
        TVK_ASSERT_ALWAYS("Bitmap word %zu passes the store of %zu slots", word, m_storeSize);
        return false;
    }
    // A full word needs its own case because shifting a 32-bit value by 32 is undefined. In a
    // store of 100 slots the last word has 4 valid bits and mask 0xF; if its lowest three are
    // taken, the clear bit is 3 and the slot is 3 * 32 + 3 = 99.
    const uint32_t mask = bits >= BITS_PER_WORD ? 0xFFFFFFFFu : ((1u << bits) - 1u);
    const uint32_t clear = ~m_allocationFlags[word] & mask;
    if (clear == 0) return false;
    slot = word * BITS_PER_WORD + static_cast<unsigned>(__builtin_ctz(clear));
    return true;
}

// The caller holds the mutex or is the owning thread. Released slots are reused first, and the
// bitmap is searched only when the free list is empty.
SimpleAllocator::AllocatedBlock SimpleAllocator::SafeAllocate() {
    if (m_freeCount != 0) return TakeSlot(TakeFirstFree());
    const size_t fullWords = m_storeSize / BITS_PER_WORD;
    const unsigned trailing = static_cast<unsigned>(m_storeSize % BITS_PER_WORD);
    // Two passes: from the search start to the end, then from the first word.
    for (int pass = 0; pass < 2 && m_used < m_storeSize; ++pass) {
        size_t slot = 0;
        // m_searchStart stays on the word where a slot was found, so the next search does not go
        // over the full words before it again. The partial last word is tried separately, with
        // only its valid bits.
        for (; m_searchStart < fullWords; ++m_searchStart)
            if (FindClearBit(m_searchStart, BITS_PER_WORD, slot)) return TakeSlot(slot);
        if (trailing != 0 && FindClearBit(fullWords, trailing, slot)) return TakeSlot(slot);
        m_searchStart = 0;
    }
    return AllocateOverflow();
}

// The choice between plain and aligned allocation must use the same test as HeapFree, or a block
// would be released through the wrong call.
void* SimpleAllocator::HeapAlloc() const {
    HeapInterface* heap = HeapInterface::Instance();
    if (m_alignment == 0 || (m_flags & UNALIGNED_OVERFLOW)) return heap->Alloc(m_entrySize);
    return heap->AlignedAlloc(m_entrySize, m_alignment);
}

void SimpleAllocator::HeapFree(void* p) const {
    HeapInterface* heap = HeapInterface::Instance();
    if (m_alignment == 0 || (m_flags & UNALIGNED_OVERFLOW))
        heap->Free(p);
    else
        heap->AlignedFree(p);
}

SimpleAllocator::AllocatedBlock SimpleAllocator::AllocateOverflow() {
    if (m_flags & NO_OVERFLOW) {
        TVK_ASSERT(!(m_flags & NO_OVERFLOW));
        return AllocatedBlock{};
    }
    void* newSlotAddress = HeapAlloc();
    if (!TVK_VERIFY_MSG(newSlotAddress, "Cannot allocate %i bytes from heap for overflow",
                        static_cast<int>(m_entrySize)))
        return AllocatedBlock{};
    ++m_overflowAllocationCount;
    const size_t previous = m_overflow.size();
    CountOverflow(true);  // before anyone can free it
    m_overflow.insert(newSlotAddress);
    // Published with release for readers that check the count before touching the set. While it is
    // 0 they need neither the set nor the lock.
    m_overflowLive.store(m_overflow.size(), std::memory_order_release);
    const size_t inUse = m_used + m_overflow.size();
    if (inUse > m_ceiling) m_ceiling = inUse;
    AllocatedBlock block;
    block.m_state = BLOCK_OVERFLOW;
    block.m_address = newSlotAddress;
    // Overflow blocks are numbered past the store: with 100 slots the first one gets slot 100. The
    // number is informative only, since release goes by address.
    block.m_slot = m_storeSize + previous;
    return block;
}

// Looks in the store first, where the answer carries the start of the slot, and then in the
// overflow set, which matches only the exact address given at allocation. An address found in
// neither yields a default block. It takes no lock, so for a thread-safe allocator the caller must
// hold the mutex.
SimpleAllocator::AllocatedBlock SimpleAllocator::BlockFor(const void* address) const {
    AllocatedBlock block;
    size_t slot = 0;
    if (m_aligned != nullptr && StoreSlotOf(address, slot)) {
        block.m_state = BLOCK_STORE;
        block.m_address = m_aligned + slot * m_entrySize;
        block.m_slot = slot;
        return block;
    }
    if (m_overflowLive.load(std::memory_order_acquire) != 0 && m_overflow.count(address) != 0) {
        block.m_state = BLOCK_OVERFLOW;
        block.m_address = const_cast<void*>(address);
        block.m_slot = m_storeSize;
    }
    return block;
}

void SimpleAllocator::DeAllocate(void* address) {
    if (m_flags & THREAD_SAFE) {
        std::lock_guard<std::mutex> lock(*m_mutex);
        // Lookup and release happen under one lock, so the block cannot change in between.
        // GetBlock would not do here: it locks the same mutex, which is not recursive.
        SafeDeAllocate(BlockFor(address));
        return;
    }
    SafeDeAllocate(BlockFor(address));
}

void SimpleAllocator::DeAllocate(const AllocatedBlock& block) {
    if (m_flags & THREAD_SAFE) {
        std::lock_guard<std::mutex> lock(*m_mutex);
        SafeDeAllocate(block);
        return;
    }
    // The owner is checked only after the allocator has passed to another thread; until then
    // m_thread may still name the thread that built it.
    if (m_boundToThread)
        TVK_ASSERT_MSG(m_thread == std::this_thread::get_id(),
                       "Unsafe allocator: %p, slotSize:%zu accessed from multiple threads!", static_cast<void*>(this),
                       m_entrySize);
    SafeDeAllocate(block);
}

void SimpleAllocator::SafeDeAllocate(const AllocatedBlock& block) {
    if (block.m_state == BLOCK_OVERFLOW) {
        // The erase decides whether the block is ours, so an address no longer in the set is
        // ignored and is not given to the heap twice.
        if (m_overflow.erase(block.m_address) != 0) {
            m_overflowLive.store(m_overflow.size(), std::memory_order_release);
            HeapFree(block.m_address);
            CountOverflow(false);
        }
        return;
    }
    // A slot that is not ours or not in use is refused before anything
    // changes: taking it into the free list would hand it out twice.
    const size_t slot = block.m_slot;
    // The bound on the slot is tested before the bitmap is read. Slot 37, for example, is bit 5 of
    // word 1.
    const bool valid = block.m_state == BLOCK_STORE && m_store && slot < m_storeSize &&
                       (m_allocationFlags[slot >> FLAG_UINT] & (1u << (slot & FLAG_MASK)));
    if (!valid) {
        LogAssert("m_store && slot < m_storeSize && m_allocationFlags[slot >> FLAG_UINT] & (1 << (slot & FLAG_MASK))",
                  __FILE__, __LINE__, "Attempting to free up an invalid slot");
        TVK_DEBUG_TRAP();
        return;
    }
    // Free list, bitmap and use count have to agree when this returns: SafeAllocate trusts the
    // list for reuse and the count to tell whether a search can succeed.
    PushFree(slot);
    m_allocationFlags[slot >> FLAG_UINT] &= ~(1u << (slot & FLAG_MASK));
    --m_used;
    FillFreed(m_aligned + slot * m_entrySize, m_entrySize);
}

bool SimpleAllocator::CheckOverflow(const void* address) const {
    // The acquire load pairs with the release stores made when the set changes, so the common case
    // without overflow takes no lock.
    if (m_overflowLive.load(std::memory_order_acquire) == 0) return false;
    if (m_mutex) {
        std::lock_guard<std::mutex> lock(*m_mutex);
        return m_overflow.count(address) != 0;
    }
    return m_overflow.count(address) != 0;
}

SimpleAllocator::AllocatedBlock SimpleAllocator::GetBlock(const void* address) const {
    if (m_mutex) {
        std::lock_guard<std::mutex> lock(*m_mutex);
        return BlockFor(address);
    }
    return BlockFor(address);
}

// Describes the slot whether or not it is in use; IsAllocated tells which. An index past the store
// gives a default block.
SimpleAllocator::AllocatedBlock SimpleAllocator::GetAllocatedBlock(size_t slot) const {
    AllocatedBlock block;
    if (slot < m_storeSize) {
        block.m_state = BLOCK_STORE;
        block.m_address = m_aligned + slot * m_entrySize;
        block.m_slot = slot;
    }
    return block;
}

bool SimpleAllocator::IsAllocated(const AllocatedBlock& block) const {
    if (block.m_state == BLOCK_STORE)
        return block.m_slot < m_storeSize &&
               (m_allocationFlags[block.m_slot >> FLAG_UINT] & (1u << (block.m_slot & FLAG_MASK))) != 0;
    // CheckOverflow takes the mutex, so this must not be called by code that already holds it.
    if (block.m_state == BLOCK_OVERFLOW) return CheckOverflow(block.m_address);
    return false;
}

size_t SimpleAllocator::size() const { return static_cast<size_t>(m_used) + m_overflow.size(); }

size_t SimpleAllocator::GetOverflowCount() const {
    // The larger value is taken first so that the unsigned subtraction cannot wrap. A store of 100
    // slots with a ceiling of 120 gives 20, and with a ceiling of 80 gives 0.
    return (m_ceiling > m_storeSize ? m_ceiling : m_storeSize) - m_storeSize;
}

// Counts the set bits afresh, which gives a figure to compare with the running use count.
size_t SimpleAllocator::GetAllocationCountFromFlags() const {
    size_t count = 0;
    for (size_t i = 0; i < m_flagWordCount; ++i) count += static_cast<size_t>(__builtin_popcount(m_allocationFlags[i]));
    return count;
}

void SimpleAllocator::ResetMetrics() {
    if (m_mutex) {
        std::lock_guard<std::mutex> lock(*m_mutex);
        // The ceiling restarts from 0, not from the number of blocks now in use.
        m_ceiling = 0;
        m_overflowAllocationCount = 0;
        return;
    }
    m_ceiling = 0;
    m_overflowAllocationCount = 0;
}

// The overflow figure is the peak beyond the store since the last reset, not the number of
// overflow blocks out now.
void SimpleAllocator::PrintMetrics() const {
    LOG_PRINTF("%sStore at: %p, entry size: %zu, reserved capacity: %zu, ceiling: %zu, freelist ceiling: %zu, "
               "overflowed by %zu",
               (m_flags & THREAD_SAFE) ? "ThreadSafe " : "", static_cast<void*>(m_aligned), m_entrySize, m_storeSize,
               m_ceiling, m_freeCount, GetOverflowCount());
}

}  // namespace tvk
