#pragma once
// Ten preallocated message buffers of one size, lent out and taken back on the
// logic thread only (no lock): small and medium client messages reuse them
// instead of allocating per message.
#include <array>
#include <cstdint>

#include "quellmark/torvik3/core/bytepacking/super_packet.h"

namespace tvk::quellmark::shared {

class PacketPool {
public:
    static constexpr int32_t SIZES[3] = {100, 5000, 30000};
    static constexpr int32_t POOL_SIZE = 10;

    explicit PacketPool(int32_t bufferSize);

    // Fills packet with a pooled buffer; false when all ten are lent out.
    bool Fetch(core::SuperPacket& packet);
    // Takes back a buffer of this pool's size while any is lent out; any
    // other buffer is released.
    void Return(core::SuperPacket&& packet);

    int32_t GetLentCount() const { return m_lent; }
    int32_t GetBufferSize() const { return m_bufferSize; }

    // The 100-byte and the 5000-byte pool; 30000-byte buffers are never pooled.
    static std::array<PacketPool, 2> g_pools;

private:
    std::array<BucketPacketBytes, POOL_SIZE> m_buffers;
    int32_t m_lent = 0;
    int32_t m_bufferSize;
};

}  // namespace tvk::quellmark::shared
