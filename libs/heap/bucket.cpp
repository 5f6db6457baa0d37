#include "heap/bucket.h"

#include "core/assert.h"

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
    const size_t lowBit = slotSize & (~slotSize + 1);
    m_slotAlignment = lowBit != 0 && lowBit < m_alignment ? lowBit : m_alignment;
}

SimpleAllocator::AllocatedBlock Bucket::Allocate() {
    SimpleAllocator::AllocatedBlock block = m_allocator.Allocate();
    TVK_ASSERT(block.m_address);
    return block;
}

}  // namespace tvk
