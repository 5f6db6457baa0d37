/*
 * Keeps recently used constant-buffer contents together with their device buffers, so that
 * repeating the same bytes reuses a store instead of making one. Creation fixes the full size, and
 * updates then look for a match before allocating. The current entry is a plain pointer into the
 * owning list, so rotation must never erase it.
 */
#include "hal/render/buffers/history_cached_dynamic_buffer.h"

#include <algorithm>
#include <cstring>

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk::render {

template <class BufferT>
bool HistoryCachedDynamicBuffer<BufferT>::Create(uint32_t sizeInBytes, uint32_t count, const void* data) {
    Destroy();
    m_sizeInBytes = sizeInBytes * count;
    if (m_sizeInBytes > LARGE_BUFFER_BYTES) {
        LOG_WARN("Large HistoryCachedDynamicBuffer created (%u bytes) - consider using a different type of "
                 "DynamicBuffer.",
                 m_sizeInBytes);
    }
    if (m_sizeInBytes == 0) return false;
    // Without data this succeeds but leaves no current buffer, so an Update has to come before
    // CurrentBuffer.
    return data == nullptr || MakeCurrent(m_sizeInBytes, data);
}

template <class BufferT>
bool HistoryCachedDynamicBuffer<BufferT>::Update(uint32_t offset, uint32_t dataSize, const void* data) {
    TVK_ASSERT_MSG(offset == 0, "offset == 0");
    TVK_ASSERT_MSG(dataSize > 0, "dataSize > 0");
    TVK_ASSERT_MSG(data != nullptr, "pData");
    TVK_ASSERT_MSG(dataSize <= m_sizeInBytes, "dataSize <= m_sizeInBytes");
    if (offset != 0 || dataSize == 0 || data == nullptr || dataSize > m_sizeInBytes) return false;
    return MakeCurrent(dataSize, data);
}

template <class BufferT>
bool HistoryCachedDynamicBuffer<BufferT>::MakeCurrent(uint32_t dataSize, const void* data) {
    if (m_held.size() > MAX_HELD_BUFFERS) {
        LOG_WARN("Excessive buffers held within DynamicBuffer - make sure RotateBuffers is being called.");
    }
    for (const std::unique_ptr<Held>& held : m_held) {
        // Compares the bytes as supplied, without padding: 16 bytes never match an entry made from
        // 32, even if the other 16 are zero.
        if (held->m_bytes.size() == dataSize && std::memcmp(held->m_bytes.data(), data, dataSize) == 0) {
            held->m_age = HISTORY_FRAMES;
            m_current = held.get();
            return true;
        }
    }
    auto held = std::make_unique<Held>();
    const auto* bytes = static_cast<const uint8_t*>(data);
    held->m_bytes.assign(bytes, bytes + dataSize);
    // The buffer is the full size; a shorter update leaves its tail zero.
    std::vector<uint8_t> initial(m_sizeInBytes, 0);
    std::memcpy(initial.data(), data, dataSize);
    // On failure the new entry is freed and the previous buffer stays current.
    if (!held->m_buffer.Create(m_sizeInBytes, DYNAMIC_BUFFER, initial.data())) return false;
    // Taken before the move, which leaves the local pointer null. The entry itself stays put when
    // the list grows, so the pointer remains valid.
    m_current = held.get();
    m_held.push_back(std::move(held));
    return true;
}

template <class BufferT>
const BufferT& HistoryCachedDynamicBuffer<BufferT>::CurrentBuffer() const {
    TVK_ASSERT_MSG(HasCurrentBuffer(), "m_currentBuffer && m_currentBuffer->IsCreated()");
    // Gives the caller a valid reference to a buffer with no store when nothing is current.
    static const BufferT s_none;
    return m_current != nullptr ? m_current->m_buffer : s_none;
}

template <class BufferT>
void HistoryCachedDynamicBuffer<BufferT>::RotateBuffers() {
    for (const std::unique_ptr<Held>& held : m_held) {
        // The current entry does not age, so its countdown starts only once another replaces it.
        // An entry at 1 drops to 0 here and is erased below in the same call.
        if (held.get() != m_current && held->m_age > 0) --held->m_age;
    }
    m_held.erase(std::remove_if(m_held.begin(), m_held.end(),
                                [this](const std::unique_ptr<Held>& held) {
                                    return held.get() != m_current && held->m_age == 0;
                                }),
                 m_held.end());
}

template <class BufferT>
void HistoryCachedDynamicBuffer<BufferT>::Destroy() {
    m_held.clear();
    m_current = nullptr;
    // A size of 0 makes every Update fail until Create runs again.
    m_sizeInBytes = 0;
}

template class HistoryCachedDynamicBuffer<ShaderConstBuffer>;

}  // namespace tvk::render
