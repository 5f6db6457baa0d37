/*
 * Hands out memory to write vertex data into, choosing once, at construction, between the buffer's
 * own mapping and a shadow array. On the shadow path each Map must be followed by Unmap, which
 * does the upload, before the next Map.
 */
#include "quellmark/quellrendercore/vbo_mapper.h"

#include <algorithm>

#include "core/assert.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/device/render_device.h"

namespace tvk::quellmark {

namespace {

// Written at once on the render thread, which is the calling thread.
constexpr render::UpdateType CURRENT_THREAD_UPDATE = 1;

// Without a device instance the answer is no, which selects the shadow path.
bool DeviceMapsBuffers() {
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    if (device == nullptr) return false;
    const render::RenderDeviceCaps& caps = device->GetDeviceCaps();
    return caps.m_BufferMapping || caps.m_RangeBufferMapping;
}

}  // namespace

VBOMapper::VBOMapper() : m_mappingSupported(DeviceMapsBuffers()) {}

uint8_t* VBOMapper::Map(render::VertexBuffer& buffer, render::LockType lockType, uint32_t offset, uint32_t size,
                        uint32_t flags) {
    if (m_mappingSupported) return buffer.MapWrite(lockType, offset, size, flags).m_pData;
    TVK_ASSERT_MSG(!m_inUse, "%s", "!m_inUse");
    if (m_shadow.size() < buffer.GetSizeInBytes()) m_shadow = Array<uint8_t>(size_t(buffer.GetSizeInBytes()));
    m_inUse = true;
    return m_shadow.data();
}

void VBOMapper::Unmap(render::VertexBuffer& buffer) {
    if (m_mappingSupported) {
        buffer.Unmap();
        return;
    }
    // The shadow only grows, so after a larger buffer it can be longer than this one; the smaller
    // size keeps the upload within the buffer.
    const uint32_t size = std::min<uint32_t>(uint32_t(m_shadow.size()), buffer.GetSizeInBytes());
    if (size > 0) buffer.Update(0, size, m_shadow.data(), CURRENT_THREAD_UPDATE);
    m_inUse = false;
}

}  // namespace tvk::quellmark
