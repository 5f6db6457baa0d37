/*
 * Hands out aligned blocks from a frame's fixed scratch buffer and resets the frame for its next
 * recording. TakeScratch only moves m_scratchUsed forward and Clear rewinds it, so a scratch
 * pointer must not be used after Clear. Heap blocks listed in m_scratchAllocations are freed there
 * too.
 */
#include "hal/render/context/deferred_frame_data.h"

#include "core/assert.h"
#include "heap/heap_interface.h"

namespace tvk::render {

DeferredFrameData::DeferredFrameData() : m_scratchBuffer(SCRATCH_SIZE) {}

DeferredFrameData::~DeferredFrameData() {
    Clear();
    m_syncFence.Destroy();
}

void DeferredFrameData::Clear() {
    for (const ScratchAllocation& scratchAlloc : m_scratchAllocations) {
        if (scratchAlloc.m_source == ScratchAllocation::SOURCE_HEAP) {
            TVK_ASSERT(scratchAlloc.m_data != nullptr);
            aligned_dealloc(scratchAlloc.m_data);
        }
    }
    // Commands go before the pools: their call-state copies point into them.
    m_functions.clear();
    m_inputAssemblerStates.Clear();
    m_renderPipelineStates.Clear();
    m_computePipelineStates.Clear();
    m_outputMergerStates.Clear();
    m_keepAlivePtrs.clear();
    m_alivePtrs.clear();
    m_scratchUsed = 0;
    m_scratchAllocations.clear();
}

void* DeferredFrameData::TakeScratch(size_t size, size_t alignment) {
    if (alignment == 0) alignment = 1;
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_scratchBuffer.data());
    // Rounds the address up, not the offset: with base 0x1008, nothing used and alignment 16,
    // start is 0x1010, so 20 bytes end at offset 28.
    const uintptr_t start = (base + m_scratchUsed + alignment - 1) / alignment * alignment;
    const size_t end = size_t(start - base) + size;
    // The second test catches a sum that wrapped round. On failure m_scratchUsed is unchanged, so
    // a smaller request may still fit.
    if (end > m_scratchBuffer.size() || end < size) return nullptr;
    m_scratchUsed = end;
    return reinterpret_cast<void*>(start);
}

}  // namespace tvk::render
