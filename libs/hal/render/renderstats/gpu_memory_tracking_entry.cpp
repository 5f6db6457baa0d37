/*
 * Remembers the zone, name and size of a charge so that exactly these are handed back on release.
 */
#include "hal/render/renderstats/gpu_memory_tracking_entry.h"

#include <utility>

#include "hal/render/device/render_device.h"

namespace tvk::render {

GPUMemoryAllocatorZone* GPUMemoryTrackingEntry::Register(const char* typeName, uint32_t bytes) {
    Unregister();
    m_typeName = typeName;
    m_size = bytes;
    m_zone = RenderDevice::Instance().RegisterObjectGPUMemory(typeName, bytes);
    return m_zone;
}

void GPUMemoryTrackingEntry::Unregister() {
    if (m_zone == nullptr) {
        return;
    }
    // The device may already be gone; then only the fields are cleared.
    if (RenderDevice* device = RenderDevice::InstancePtr()) {
        device->UnregisterObjectGPUMemory(m_typeName, m_size, m_zone);
    }
    m_zone = nullptr;
    m_typeName = nullptr;
    m_size = 0;
}

// After a move assignment the source holds the target's old charge and releases it later.
void GPUMemoryTrackingEntry::Swap(GPUMemoryTrackingEntry& other) {
    std::swap(m_zone, other.m_zone);
    std::swap(m_typeName, other.m_typeName);
    std::swap(m_size, other.m_size);
}

}  // namespace tvk::render
