#pragma once
// One recorded frame of a deferring render context: its commands in
// recording order, the scratch memory their variable-length arguments were
// copied into, the pooled copies of the call-state parts they bind, the GPU
// fence that orders its replay after the recording thread's own GPU work,
// and the objects it keeps or declares alive until it has been replayed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

#include "hal/render/state/draw_call_state.h"
#include "hal/render/synchronisation/sync_fence.h"
#include "heap/allocator.h"
#include "tvl/fixed_function.h"
#include "tvl/memory/vector_fast_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {

class RenderContext;

// A render command: runs with the context on its render thread.
using DeferredRenderFunction = fixedfunction::function<void(RenderContext&)>;

// The thread that may drop the last reference of a kept-alive object.
enum OwnerThread : int32_t { OWNER_THREAD_RENDER = 0, OWNER_THREAD_MAIN = 1 };

struct ScratchAllocation {
    enum Source : uint32_t { SOURCE_SCRATCH = 0, SOURCE_HEAP = 1 };
    uint64_t m_size = 0;
    void* m_data = nullptr;
    uint32_t m_source = SOURCE_SCRATCH;
};

struct KeepAliveSharedPtrAndOwner {
    shared_ptr<const void> m_ptr;
    OwnerThread m_owner = OWNER_THREAD_RENDER;

    // One entry per object: the owner does not take part.
    bool operator==(const KeepAliveSharedPtrAndOwner& other) const { return m_ptr.get() == other.m_ptr.get(); }
    bool operator==(const void* object) const { return m_ptr.get() == object; }
};

struct KeepAliveSharedPtrHash {
    size_t operator()(const KeepAliveSharedPtrAndOwner& entry) const {
        return std::hash<const void*>()(entry.m_ptr.get());
    }
};

using KeepAliveSet = std::unordered_set<KeepAliveSharedPtrAndOwner, KeepAliveSharedPtrHash>;

// Copies of call-state parts live in blocks of 512 that clearing keeps.
template <class T>
class FramePool {
public:
    FramePool() : m_pool(BLOCK, alignof(T) > 16 ? alignof(T) : 16) {}
    ~FramePool() { Clear(); }
    FramePool(const FramePool&) = delete;
    FramePool& operator=(const FramePool&) = delete;

    T* Copy(const T& source) {
        T* copy = new (m_pool.allocate()) T(source);
        m_live.push_back(copy);
        return copy;
    }
    void Clear() {
        for (T* object : m_live) {
            object->~T();
            m_pool.deallocate(object);
        }
        m_live.clear();
    }
    size_t Size() const { return m_live.size(); }

private:
    static constexpr size_t BLOCK = 512;
    VectorFastPool<T> m_pool;
    std::vector<T*> m_live;
};

struct DeferredFrameData {
    static constexpr size_t SCRATCH_SIZE = 16u * 1024u * 1024u;

    DeferredFrameData();
    ~DeferredFrameData();
    DeferredFrameData(const DeferredFrameData&) = delete;
    DeferredFrameData& operator=(const DeferredFrameData&) = delete;

    // Ready to record again: heap blocks freed, pools, commands and the
    // kept and alive objects dropped, scratch rewound. Keeps capacities.
    void Clear();
    // A block of the frame's scratch (null when it does not fit).
    void* TakeScratch(size_t size, size_t alignment);
    size_t GetScratchUsed() const { return m_scratchUsed; }

    std::vector<uint8_t> m_scratchBuffer;
    size_t m_scratchUsed = 0;
    std::vector<DeferredRenderFunction> m_functions;
    std::vector<ScratchAllocation> m_scratchAllocations;
    SyncFence m_syncFence;
    FramePool<InputAssemblerState> m_inputAssemblerStates;
    FramePool<RenderPipelineState> m_renderPipelineStates;
    FramePool<ComputePipelineState> m_computePipelineStates;
    FramePool<OutputMergerState> m_outputMergerStates;
    KeepAliveSet m_keepAlivePtrs;
    std::unordered_set<const void*> m_alivePtrs;
};

}  // namespace tvk::render
