#pragma once
// The store shared by every device buffer kind: one OpenGL buffer object
// with its logical and physical sizes, creation flags, the mapping state
// (plain, ranged or one persistent mapping kept for the store's life) and
// its GPU memory accounting. The kinds (device_buffers.h) fix the target
// and usages and call these with their own type name.
//
// Every store operation needs a locked render context on the calling
// thread. Updates of the current-thread kinds run on the caller; others
// from a thread that is not the render thread are handed to it, with the
// data copied, when the device defers.
#include <atomic>
#include <cstdint>

#include "hal/render/renderstats/gpu_memory_tracking_entry.h"
#include "hal/render/resources/render_resource.h"
#include "hal/render/resources/resource_data.h"
#include "hal/render/utils/render_types.h"

namespace tvk::render {

enum BufferCreationFlags : uint32_t {
    // Contents change after creation: needed to write, map persistently or update.
    DYNAMIC_BUFFER = 0x01,
    MAP_PERSISTENT_BUFFER = 0x02,
    // Sized exactly and never aged out of its pool.
    PERMANENT_BUFFER = 0x04,
    // The owner guarantees the lifetime (KEEP_ALIVE_EXTERNAL); such vertex
    // and index buffers cannot be bound through the back end's setters.
    DISABLE_MARK_AS_DEAD = 0x08,
    FORCE_NO_RECYCLING = 0x10,
    // Set on every store a pool creates; read by nothing.
    POOL_CREATED_BUFFER = 0x20,
};

// False for the vendors whose ranged mapping is slow (values 0, 1 and 5).
bool IsRangeBufferMappingFast();
// Whether store operations on `target` must first bind the default VAO so
// that binding the store cannot disturb a VAO in use.
bool UseDefaultVAO(uint32_t target);

class BufferInterface : public RenderResource {
public:
    BufferInterface() = default;
    ~BufferInterface();
    BufferInterface(const BufferInterface&) = delete;
    BufferInterface& operator=(const BufferInterface&) = delete;
    // The target must have no store; the source is left empty and dead.
    BufferInterface(BufferInterface&& other) noexcept;
    BufferInterface& operator=(BufferInterface&& other) noexcept;

    bool IsCreated() const { return m_GLBuffer != 0; }
    bool IsDynamic() const { return (m_creationFlags & DYNAMIC_BUFFER) != 0; }
    bool IsPermanent() const { return (m_creationFlags & PERMANENT_BUFFER) != 0; }
    bool IsMapped() const { return m_mapped.load(); }
    uint32_t GetNativeBuffer() const { return m_GLBuffer; }
    uint32_t GetSizeInBytes() const { return m_sizeInBytes; }
    uint32_t GetPhysicalSizeInBytes() const { return m_physicalSizeInBytes; }
    uint32_t GetCreationFlags() const { return m_creationFlags; }
    const uint8_t* GetPersistentMappedPointer() const { return m_persistentMappedPointer; }
    void ForceNoRecycling() { m_creationFlags |= FORCE_NO_RECYCLING; }
    const GPUMemoryTrackingEntry& GetMemoryEntry() const { return m_memoryEntry; }

protected:
    bool CreateBuffer(const char* name, uint32_t target, uint32_t staticUsage, uint32_t dynamicUsage,
                      uint32_t sizeInBytes, uint32_t creationFlags, const void* data);
    ResourceDataT<unsigned char> MapBuffer(const char* name, uint32_t target, uint32_t staticUsage,
                                           uint32_t dynamicUsage, LockType lockType, uint32_t offset,
                                           uint32_t size, uint32_t extraFlags);
    bool UnmapBuffer(const char* name, uint32_t target);
    void UpdateBuffer(const char* name, uint32_t target, uint32_t usage, uint32_t byteOffset, uint32_t dataSize,
                      const void* data, UpdateType updateType);
    void ReleaseNativeResources(const char* name, uint32_t target);

    // Forgets the store without OpenGL: for stores whose context is gone.
    void AbandonNativeResources();
    // A pooled store keeps its physical size while it serves a smaller request.
    void SetLogicalSize(uint32_t sizeInBytes) { m_sizeInBytes = sizeInBytes; }
    void SetCreationFlags(uint32_t flags) { m_creationFlags = flags; }

private:
    uint32_t CreateStore(const char* name, uint32_t target, uint32_t usage, uint32_t sizeInBytes,
                         uint32_t creationFlags, const void* data);
    // The update itself, on a thread allowed to touch the store.
    void FlushMappedRange(const char* name, uint32_t target, uint32_t offset, uint32_t size);
    void UpdateBufferNow(const char* name, uint32_t target, uint32_t usage, uint32_t byteOffset,
                         uint32_t dataSize, const void* data, UpdateType updateType);
    void MoveFrom(BufferInterface& other);

    uint32_t m_GLBuffer = 0;
    uint8_t* m_persistentMappedPointer = nullptr;
    LockType m_persistentMappedLockType = LOCK_TYPE_INVALID;
    uint32_t m_lastMapOffset = 0;
    uint32_t m_lastMapSize = 0;
    uint32_t m_sizeInBytes = 0;
    uint32_t m_physicalSizeInBytes = 0;
    uint32_t m_creationFlags = 0;
    std::atomic<bool> m_mapped{false};
    GPUMemoryTrackingEntry m_memoryEntry;
};

}  // namespace tvk::render
