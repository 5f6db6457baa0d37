#pragma once
// What one GPU object has registered with the device's memory accounting:
// the zone charged, the type name (held by pointer: use a literal) and the
// byte count. The allocation stays charged to that zone until it is
// unregistered, whatever zones open or close meanwhile.
#include <cstdint>

namespace tvk::render {

class GPUMemoryAllocatorZone;

class GPUMemoryTrackingEntry {
public:
    GPUMemoryTrackingEntry() = default;
    ~GPUMemoryTrackingEntry() { Unregister(); }
    GPUMemoryTrackingEntry(const GPUMemoryTrackingEntry&) = delete;
    GPUMemoryTrackingEntry& operator=(const GPUMemoryTrackingEntry&) = delete;
    GPUMemoryTrackingEntry(GPUMemoryTrackingEntry&& other) noexcept { Swap(other); }
    GPUMemoryTrackingEntry& operator=(GPUMemoryTrackingEntry&& other) noexcept {
        Swap(other);
        return *this;
    }

    // Unregisters what was registered, then charges `bytes` to the calling
    // thread's current zone; null (and nothing charged) for 0 bytes.
    GPUMemoryAllocatorZone* Register(const char* typeName, uint32_t bytes);
    // Nothing when no zone was charged.
    void Unregister();

    GPUMemoryAllocatorZone* GetZone() const { return m_zone; }
    const char* GetTypeName() const { return m_typeName; }
    uint32_t GetSize() const { return m_size; }

private:
    void Swap(GPUMemoryTrackingEntry& other);

    GPUMemoryAllocatorZone* m_zone = nullptr;
    const char* m_typeName = nullptr;
    uint32_t m_size = 0;
};

}  // namespace tvk::render
