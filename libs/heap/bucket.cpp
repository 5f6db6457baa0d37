/*
 * Sets up a store of equal slots and the records of slots freed or in use. A bucket without
 * THREAD_SAFE gets the hand-back bitmap, a thread-safe one the live bytes, so HandBack on the
 * latter finds no words and answers false.
 */
#include "heap/bucket.h"

#include "core/assert.h"
#include "heap/store_map.h"

namespace tvk {

static_assert(static_cast<uint32_t>(Bucket::THREAD_SAFE) == static_cast<uint32_t>(SimpleAllocator::THREAD_SAFE),
              "a thread-safe bucket has a thread-safe allocator");

namespace {
size_t AtLeast16(size_t alignment) { return alignment > 16 ? alignment : 16; }
}  // namespace

Bucket::Bucket(size_t slotSize, size_t count, size_t alignment, uint32_t flags)
    : m_allocator(count, slotSize, flags | SimpleAllocator::NEW, AtLeast16(alignment)),
      m_begin(static_cast<const uint8_t*>(m_allocator.GetStore())),
      m_end(m_begin + count * slotSize),
      m_slotSize(slotSize),
      m_alignment(AtLeast16(alignment)),
      m_flags(flags) {
    // The lowest set bit is the largest power of two dividing the slot size: slots of 48 in a
    // store aligned to 64 are sure of only 16.
    const size_t lowBit = slotSize & (~slotSize + 1);
    m_slotAlignment = lowBit != 0 && lowBit < m_alignment ? lowBit : m_alignment;
    if ((flags & THREAD_SAFE) == 0) {
        m_handedBackWords = (count + 31) / 32;
        m_handedBack.reset(new std::atomic<uint32_t>[m_handedBackWords != 0 ? m_handedBackWords : 1]());
    } else {
        m_live.reset(new std::atomic<uint8_t>[count != 0 ? count : 1]());
    }
}

void Bucket::SetTable(const void* table, size_t index) {
    m_table = table;
    m_index = index;
    storemap::Enter(m_begin, m_end, this);
}

Bucket::~Bucket() { storemap::Clear(m_begin, m_end); }

bool Bucket::HandBack(size_t slot) {
    if (slot >= m_handedBackWords * 32) return false;
    const uint32_t bit = 1u << (slot & 31);
    // Slot 37 is bit 5 of word 1. The bit goes in before the flag, because TakeHandedBack clears
    // the flag before it scans; a bit its scan misses is found by a later call.
    if (m_handedBack[slot >> 5].fetch_or(bit, std::memory_order_release) & bit) return false;
    m_handedBackAny.store(true, std::memory_order_seq_cst);
    return true;
}

SimpleAllocator::AllocatedBlock Bucket::Allocate() {
    SimpleAllocator::AllocatedBlock block = m_allocator.Allocate();
    TVK_ASSERT(block.m_address);
    return block;
}

}  // namespace tvk
