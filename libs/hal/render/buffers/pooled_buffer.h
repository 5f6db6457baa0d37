#pragma once
// Pooled device buffers for data rewritten every frame: a PooledBuffer's
// Create takes an idle store from its kind's pool when one fits and has been
// idle for 4 frame ends, and its Destroy hands the store back instead of
// deleting it. Sizes are bucketed (powers of two from 16 up to 16384,
// multiples of 16384 above); a request may take a store up to 55% larger
// than its bucket. Idle stores go after 1000 frames (small) or 5 (from
// 16384 bytes); permanent ones stay until the device is lost.
//
// Pools are main-thread objects and take no lock.
#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/assert.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/renderstats/buffer_pool_stats.h"
#include "hal/render/device/render_device.h"
#include "hal/render/device/render_device_callback.h"
#include "hal/thread/this_thread.h"
#include "logger/logger.h"
#include "tvl/functional/singleton.h"

namespace tvk::render {

template <class T>
class PooledBuffer;

namespace internal {

template <class T>
class BufferPool;

// An idle store in a pool with the frame ends it has waited.
template <class T>
struct ManagedBuffer {
    static constexpr uint32_t FRAMES_BEFORE_REUSE = 4;

    explicit ManagedBuffer(PooledBuffer<T>&& buffer) : m_Buffer(std::move(buffer)) {}
    ManagedBuffer(ManagedBuffer&&) noexcept = default;
    ManagedBuffer& operator=(ManagedBuffer&&) noexcept = default;
    // Deletes the store outright.
    ~ManagedBuffer() { m_Buffer.ReleaseStore(); }

    bool IsReadyToReuse() const { return m_FramesInPool >= FRAMES_BEFORE_REUSE && m_Buffer.IsCreated(); }

    PooledBuffer<T> m_Buffer;
    uint32_t m_FramesInPool = 0;
};

// The idle stores of one physical size: permanent ones first, then the
// longest idle first. Between collections readiness does not change and
// returned stores (not ready) go to the end, so every entry before m_next is
// taken or not ready and a search goes on from there: a frame's takes cost
// one step each, not a walk over the stores taken before them.
template <class T>
struct PoolBucket {
    std::vector<ManagedBuffer<T>> m_entries;
    size_t m_next = 0;
    uint32_t m_freeStores = 0;  // entries still holding a store

    ManagedBuffer<T>* TakeReady() {
        while (m_next < m_entries.size() && !m_entries[m_next].IsReadyToReuse()) ++m_next;
        return m_next < m_entries.size() ? &m_entries[m_next++] : nullptr;
    }
};

template <class T>
class BufferPool : public AutoSingleton<BufferPool<T>>, public RenderDeviceCallback, public RenderDeviceOnEndFrame {
public:
    static constexpr uint32_t SMALL_STORE_LIMIT = 16384;
    static constexpr uint32_t MAX_IDLE_FRAMES_SMALL = 1000;
    static constexpr uint32_t MAX_IDLE_FRAMES_LARGE = 5;
    static constexpr float MAX_OVERSIZE = 1.55f;

    BufferPool() : RenderDeviceCallback(true, 3), RenderDeviceOnEndFrame(true) {}
    ~BufferPool() override {
        // Without a context the stores went with it: forget them.
        const bool haveContext = RenderDevice::InstancePtr() != nullptr &&
                                 RenderDevice::Instance().GetCurrentThreadRenderContext() != nullptr;
        for (auto& [size, bucket] : m_ManagedBuffers) {
            for (ManagedBuffer<T>& entry : bucket.m_entries) {
                if (!haveContext) entry.m_Buffer.AbandonStore();
            }
        }
    }

    void OnDeviceLost() override { GarbageCollect(true); }
    void OnWindowResize(const math::Rect<unsigned int>&) override {}
    void OnEndFrame() override {
        GarbageCollect(false);
        for (const auto& [size, bucket] : m_ManagedBuffers) {
            uint32_t minIdle = ~0u, maxIdle = 0;
            for (const ManagedBuffer<T>& entry : bucket.m_entries) {
                minIdle = std::min(minIdle, entry.m_FramesInPool);
                maxIdle = std::max(maxIdle, entry.m_FramesInPool);
            }
            BufferPoolStats::RecordEndOfFrameStats(T::BUFFER_TYPE_NAME, size, uint32_t(bucket.m_entries.size()),
                                                   minIdle, maxIdle);
        }
    }

    void GarbageCollect(bool all) {
        TVK_ASSERT(this_thread::IsMainThread());
        if (all) {
            BufferPoolStats::PrintPoolUsage();
            m_ManagedBuffers.clear();
            m_NumPermanentBuffers.clear();
            BufferPoolStats::ResetStats();
            return;
        }
        for (auto it = m_ManagedBuffers.begin(); it != m_ManagedBuffers.end();) {
            std::vector<ManagedBuffer<T>>& bufferList = it->second.m_entries;
            TVK_ASSERT(!bufferList.empty());
            const uint32_t maxIdle = it->first < SMALL_STORE_LIMIT ? MAX_IDLE_FRAMES_SMALL : MAX_IDLE_FRAMES_LARGE;
            for (ManagedBuffer<T>& entry : bufferList) {
                ++entry.m_FramesInPool;
                if (!entry.m_Buffer.IsPermanent() && entry.m_FramesInPool > maxIdle) entry.m_Buffer.ReleaseStore();
            }
            bufferList.erase(std::remove_if(bufferList.begin(), bufferList.end(),
                                            [](const ManagedBuffer<T>& entry) { return !entry.m_Buffer.IsCreated(); }),
                             bufferList.end());
            const auto before = [](const ManagedBuffer<T>& a, const ManagedBuffer<T>& b) {
                if (a.m_Buffer.IsPermanent() != b.m_Buffer.IsPermanent()) return a.m_Buffer.IsPermanent();
                return a.m_FramesInPool > b.m_FramesInPool;
            };
            // Stores come back in order of age, so the list is mostly in
            // order already: it is sorted only when it is not.
            if (!std::is_sorted(bufferList.begin(), bufferList.end(), before)) {
                std::stable_sort(bufferList.begin(), bufferList.end(), before);
            }
            it->second.m_next = 0;
            it->second.m_freeStores = uint32_t(bufferList.size());
            it = bufferList.empty() ? m_ManagedBuffers.erase(it) : std::next(it);
        }
    }

    // Idle stores of one physical size, for tests and the statistics.
    size_t GetFreeCount(uint32_t physicalSize) const {
        auto it = m_ManagedBuffers.find(physicalSize);
        return it != m_ManagedBuffers.end() ? it->second.m_entries.size() : 0;
    }
    uint32_t GetPermanentFreeCount(uint32_t physicalSize) const {
        auto it = m_NumPermanentBuffers.find(physicalSize);
        return it != m_NumPermanentBuffers.end() ? it->second : 0;
    }

    // Makes every idle store of the size usable at once; false without one.
    bool MarkReadyForReuse(uint32_t physicalSize) {
        auto it = m_ManagedBuffers.find(physicalSize);
        TVK_ASSERT(it != m_ManagedBuffers.end());
        if (it == m_ManagedBuffers.end()) return false;
        for (ManagedBuffer<T>& entry : it->second.m_entries) {
            entry.m_FramesInPool = ManagedBuffer<T>::FRAMES_BEFORE_REUSE;
        }
        it->second.m_next = 0;
        return true;
    }

private:
    friend class PooledBuffer<T>;

    std::map<uint32_t, PoolBucket<T>> m_ManagedBuffers;
    std::map<uint32_t, uint32_t> m_NumPermanentBuffers;
};

}  // namespace internal

// The bucket a request is served from.
inline uint32_t GetPooledBufferPhysicalSize(uint32_t sizeInBytes, bool permanent) {
    if (permanent) return sizeInBytes;
    uint32_t size;
    if (sizeInBytes > 16384) {
        size = (sizeInBytes + 16383) / 16384 * 16384;
    } else {
        size = 1;
        while (size < sizeInBytes) size <<= 1;
    }
    return std::max<uint32_t>(size, 16);
}

template <class T>
class PooledBuffer : public T {
public:
    using Pool = internal::BufferPool<T>;

    PooledBuffer() = default;
    PooledBuffer(PooledBuffer&& other) noexcept : T(std::move(other)) {}
    PooledBuffer& operator=(PooledBuffer&& other) noexcept {
        T::operator=(std::move(other));
        return *this;
    }
    ~PooledBuffer() { Destroy(); }

    bool Create(uint32_t sizeInBytes, uint32_t creationFlags, const void* data) {
        if ((creationFlags & FORCE_NO_RECYCLING) != 0) return T::Create(sizeInBytes, creationFlags, data);
        const bool permanent = (creationFlags & PERMANENT_BUFFER) != 0;
        const uint32_t physicalSize = GetPooledBufferPhysicalSize(sizeInBytes, permanent);
        TVK_ASSERT(this_thread::IsMainThread());
        Pool& pool = Pool::Instance();
        BufferCreationReason reason = permanent ? BufferCreationReason::PERMANENT : BufferCreationReason::NONE_FREE;
        auto listIt = pool.m_ManagedBuffers.lower_bound(physicalSize);
        if (!permanent && listIt != pool.m_ManagedBuffers.end()) {
            reason = BufferCreationReason::BAD_FIT;
            if (float(physicalSize) * Pool::MAX_OVERSIZE >= float(listIt->first)) {
                reason = BufferCreationReason::NONE_READY;
                if (internal::ManagedBuffer<T>* ready = listIt->second.TakeReady()) {
                    TakeStore(pool, listIt, ready->m_Buffer, sizeInBytes, data);
                    return true;
                }
            }
        }
        BufferPoolStats::RecordBufferCreation(T::BUFFER_TYPE_NAME, physicalSize, 1, reason);
        const uint32_t flags =
            creationFlags | DYNAMIC_BUFFER | MAP_PERSISTENT_BUFFER | DISABLE_MARK_AS_DEAD | POOL_CREATED_BUFFER;
        bool result;
        if (data != nullptr && physicalSize != sizeInBytes) {
            result = T::Create(physicalSize, flags, nullptr);
            SetLogicalSizeAndCount(sizeInBytes);
            if (result) T::Update(0, sizeInBytes, data, 0);
        } else {
            result = T::Create(physicalSize, flags, data);
            SetLogicalSizeAndCount(sizeInBytes);
        }
        return result;
    }

    void Destroy() {
        TVK_ASSERT(this_thread::IsMainThread() ||
                   (this->GetCreationFlags() & FORCE_NO_RECYCLING) == FORCE_NO_RECYCLING);
        const uint32_t flags = this->GetCreationFlags();
        if (!this->IsCreated() || this->IsMapped() || !T::IsRecyclable() || !this->IsDynamic() ||
            (flags & FORCE_NO_RECYCLING) != 0) {
            if (this->IsCreated() && this->GetPhysicalSizeInBytes() != 0 && (flags & FORCE_NO_RECYCLING) == 0) {
                LOG_ERROR("Attempting to recycle invalid buffer (id: %u, created: %i, mapped: %i, recyclable: %i, "
                          "dynamic: %i, physicalSize: %u)",
                          this->GetNativeBuffer(), int(this->IsCreated()), int(this->IsMapped()),
                          int(T::IsRecyclable()), int(this->IsDynamic()), this->GetPhysicalSizeInBytes());
            }
            ReleaseStore();
            return;
        }
        TVK_ASSERT(this->GetLivenessMethod() == RenderResourceLivenessMethod::KEEP_ALIVE_EXTERNAL);
        Pool& pool = Pool::Instance();
        const uint32_t physicalSize = this->GetPhysicalSizeInBytes();
        internal::PoolBucket<T>& bucket = pool.m_ManagedBuffers[physicalSize];
        BufferPoolStats::RecordBufferDestruction(T::BUFFER_TYPE_NAME, physicalSize, uint32_t(bucket.m_entries.size()),
                                                 pool.GetPermanentFreeCount(physicalSize));
        if (this->IsPermanent()) ++pool.m_NumPermanentBuffers[physicalSize];
        bucket.m_entries.emplace_back(std::move(*this));
        ++bucket.m_freeStores;
    }

    // The plain kind's release: the store is deleted, not pooled.
    void SetLogicalSizeAndCount(uint32_t sizeInBytes) {
        this->SetLogicalSize(sizeInBytes);
        if constexpr (requires(T& t) { t.UpdateMaxIndex(); }) this->UpdateMaxIndex();
    }
    void ReleaseStore() { T::Destroy(); }
    void AbandonStore() { this->AbandonNativeResources(); }

private:
    template <class ListIt>
    void TakeStore(Pool& pool, ListIt listIt, PooledBuffer& from, uint32_t sizeInBytes, const void* data) {
        static_cast<T&>(*this) = std::move(static_cast<T&>(from));
        TVK_ASSERT(this->GetLivenessMethod() == RenderResourceLivenessMethod::KEEP_ALIVE_EXTERNAL);
        const uint32_t physicalSize = this->GetPhysicalSizeInBytes();
        if (this->IsPermanent()) {
            auto permanentBufferIt = pool.m_NumPermanentBuffers.find(physicalSize);
            TVK_ASSERT(permanentBufferIt != pool.m_NumPermanentBuffers.end());
            if (permanentBufferIt != pool.m_NumPermanentBuffers.end() && permanentBufferIt->second > 0) {
                --permanentBufferIt->second;
            }
        }
        // The emptied entry stays in the list until the next collection.
        internal::PoolBucket<T>& bucket = listIt->second;
        --bucket.m_freeStores;
        BufferPoolStats::RecordBufferRecycle(T::BUFFER_TYPE_NAME, physicalSize, bucket.m_freeStores,
                                             pool.GetPermanentFreeCount(physicalSize));
        TVK_ASSERT(this->GetPhysicalSizeInBytes() >= sizeInBytes);
        TVK_ASSERT(this->IsCreated());
        TVK_ASSERT(!this->IsMapped());
        SetLogicalSizeAndCount(sizeInBytes);
        if (data != nullptr) T::Update(0, sizeInBytes, data, 2);
    }
};

// Primes the pool of kind T with `count` permanent stores of exactly
// `sizeInBytes`, usable at once.
template <class T>
void CreatePermanentBuffers(uint32_t sizeInBytes, uint32_t count) {
    TVK_ASSERT(this_thread::IsMainThread());
    for (uint32_t i = 0; i < count; ++i) {
        PooledBuffer<T> buffer;
        buffer.Create(sizeInBytes, DYNAMIC_BUFFER | MAP_PERSISTENT_BUFFER | PERMANENT_BUFFER | DISABLE_MARK_AS_DEAD,
                      nullptr);
    }
    internal::BufferPool<T>::Instance().MarkReadyForReuse(sizeInBytes);
}

inline bool IsBufferPoolEnabled() { return true; }

}  // namespace tvk::render
