#pragma once
// Device buffers written once each, for data replaced every draw of a frame:
// every Update appends a fresh pooled buffer holding the bytes and makes it
// current, so draws recorded earlier keep reading theirs; RotateBuffers,
// once a frame, ages them and drops those past six rotations (the newest
// never). Main thread (the render thread) only.
#include <cstdint>
#include <deque>

#include "hal/render/buffers/device_buffers.h"
#include "hal/render/buffers/pooled_buffer.h"

namespace tvk::render {

template <class T>
class DynamicBuffer {
public:
    static constexpr int32_t FRAMES_TO_LIVE = 6;
    static constexpr size_t EXCESSIVE_BUFFERS = 6001;

    // offset must be 0, size above 0 and data present.
    bool Update(uint32_t offset, uint32_t size, const void* data);
    const T& CurrentBuffer() const;
    void RotateBuffers();
    void Destroy() { m_buffers.clear(); }
    size_t GetBufferCount() const { return m_buffers.size(); }

private:
    struct Buffer {
        PooledBuffer<T> m_buffer;
        int32_t m_framesToLive = FRAMES_TO_LIVE;
    };
    std::deque<Buffer> m_buffers;
};

extern template class DynamicBuffer<VertexBuffer>;
extern template class DynamicBuffer<IndexBuffer>;

}  // namespace tvk::render
