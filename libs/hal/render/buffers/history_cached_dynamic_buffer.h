#pragma once
// Constant data that changes between draws of one frame while earlier draws
// of the frame may still read the old values: every distinct content gets a
// buffer of its own, created with those bytes and never written again. An
// update with bytes a held buffer already has makes that buffer current; a
// buffer not current for six rotations (one a frame) is dropped.
#include <cstdint>
#include <memory>
#include <vector>

#include "hal/render/buffers/device_buffers.h"

namespace tvk::render {

template <class BufferT>
class HistoryCachedDynamicBuffer {
public:
    static constexpr uint32_t HISTORY_FRAMES = 6;
    static constexpr size_t MAX_HELD_BUFFERS = 6000;
    static constexpr uint32_t LARGE_BUFFER_BYTES = 65536;

    // `sizeInBytes` times `count` bytes; with `data`, the first buffer holds
    // it at once.
    bool Create(uint32_t sizeInBytes, uint32_t count, const void* data);
    // Whole contents only: `offset` must be 0 and `dataSize` at most the
    // created size.
    bool Update(uint32_t offset, uint32_t dataSize, const void* data);
    bool HasCurrentBuffer() const { return m_current != nullptr && m_current->m_buffer.IsCreated(); }
    const BufferT& CurrentBuffer() const;
    // Called once a frame: ages every buffer but the current one.
    void RotateBuffers();
    void Destroy();

    uint32_t GetSizeInBytes() const { return m_sizeInBytes; }
    size_t GetHeldBufferCount() const { return m_held.size(); }
    bool IsCreated() const { return m_sizeInBytes != 0; }

private:
    struct Held {
        std::vector<uint8_t> m_bytes;
        BufferT m_buffer;
        uint32_t m_age = HISTORY_FRAMES;
    };
    bool MakeCurrent(uint32_t dataSize, const void* data);

    uint32_t m_sizeInBytes = 0;
    std::vector<std::unique_ptr<Held>> m_held;
    Held* m_current = nullptr;
};

// A history-cached constant buffer of one record type.
template <class T>
class TypedShaderConstBuffer : public HistoryCachedDynamicBuffer<ShaderConstBuffer> {
public:
    bool Create(uint32_t count, const T* data) {
        return HistoryCachedDynamicBuffer<ShaderConstBuffer>::Create(uint32_t(sizeof(T)), count, data);
    }
    bool Update(uint32_t offset, const T& data) {
        return HistoryCachedDynamicBuffer<ShaderConstBuffer>::Update(offset, uint32_t(sizeof(T)), &data);
    }
};

extern template class HistoryCachedDynamicBuffer<ShaderConstBuffer>;

}  // namespace tvk::render
