/*
 * Keeps the buffers as a stack: m_lent counts those handed out, and the slots from m_lent on hold
 * the ones ready to lend. Fetch and Return move a buffer across that boundary.
 */
#include "quellmark/torvik3/shared/packet_pool.h"

#include <utility>

namespace tvk::quellmark::shared {

std::array<PacketPool, 2> PacketPool::g_pools = {PacketPool(SIZES[0]), PacketPool(SIZES[1])};

PacketPool::PacketPool(int32_t bufferSize) : m_bufferSize(bufferSize) {
    for (BucketPacketBytes& buffer : m_buffers)
        buffer.set_max_size(static_cast<size_t>(bufferSize), BucketPacketBytes::UNINITIALISED);
}

bool PacketPool::Fetch(core::SuperPacket& packet) {
    if (m_lent >= POOL_SIZE) return false;
    packet = core::SuperPacket(std::move(m_buffers[static_cast<size_t>(m_lent)]));
    ++m_lent;
    return true;
}

void PacketPool::Return(core::SuperPacket&& packet) {
    BucketPacketBytes& bytes = packet.GetDataRef();
    if (bytes.size() != static_cast<size_t>(m_bufferSize) || m_lent <= 0) {
        core::SuperPacket released(std::move(packet));
        return;
    }
    // A buffer may come back to another slot than it left: with 3 lent, it goes into slot 2, which
    // the next Fetch hands out.
    --m_lent;
    m_buffers[static_cast<size_t>(m_lent)] = std::move(bytes);
}

}  // namespace tvk::quellmark::shared
