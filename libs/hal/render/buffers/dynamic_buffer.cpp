/*
 * Appends a new buffer on every update and retires old ones from the front of the queue, so the
 * back is the current one and the front the oldest.
 */
#include "hal/render/buffers/dynamic_buffer.h"

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::render {

template <class T>
bool DynamicBuffer<T>::Update(uint32_t offset, uint32_t size, const void* data) {
    TVK_ASSERT_MSG(offset == 0, "offset == 0");
    TVK_ASSERT_MSG(size > 0, "dataSize > 0");
    TVK_ASSERT_MSG(data != nullptr, "pData");
    if (m_buffers.size() >= EXCESSIVE_BUFFERS) {
        LOG_WARN("Excessive buffers held within DynamicBuffer - make sure RotateBuffers is being called.");
    }
    m_buffers.emplace_back();
    return m_buffers.back().m_buffer.Create(size, 8, data);
}

template <class T>
const T& DynamicBuffer<T>::CurrentBuffer() const {
    TVK_ASSERT_MSG(!m_buffers.empty(), "!m_buffers.empty()");
    TVK_ASSERT_MSG(m_buffers.back().m_buffer.IsCreated(), "m_buffers.back().m_buffer.IsCreated()");
    return m_buffers.back().m_buffer;
}

template <class T>
void DynamicBuffer<T>::RotateBuffers() {
    // A buffer starts at 6, reaches 0 on the sixth rotation and is removed at -1 on the seventh.
    // Checking only the front is enough because entries age in order.
    for (Buffer& buffer : m_buffers) --buffer.m_framesToLive;
    while (m_buffers.size() > 1 && m_buffers.front().m_framesToLive < 0) m_buffers.pop_front();
}

// The member definitions live here, so another buffer type needs its own line.
template class DynamicBuffer<VertexBuffer>;
template class DynamicBuffer<IndexBuffer>;

}  // namespace tvk::render
