/*
 * Makes outgoing messages on pooled buffers and hands each buffer back when its message is
 * destroyed or assigned over. Buffers are recognised by their exact size alone, so fetching and
 * returning must agree on the size table.
 */
#include "quellmark/torvik3/shared/client_message.h"

#include <utility>

#include "core/assert.h"
#include "quellmark/torvik3/shared/packet_pool.h"

namespace tvk::quellmark::shared {

ClientMessage::ClientMessage(ClientMessage&& other) noexcept
    : p(std::move(other.p)), m_type(other.m_type), m_size(other.m_size) {}

ClientMessage& ClientMessage::operator=(ClientMessage&& other) noexcept {
    if (this != &other) {
        // The old buffer goes back first, since the move below would overwrite it.
        ReturnToPool(std::move(p));
        p = std::move(other.p);
        m_type = other.m_type;
        m_size = other.m_size;
    }
    return *this;
}

ClientMessage::~ClientMessage() { ReturnToPool(std::move(p)); }

ClientMessage ClientMessage::MakeClientMessage(ClientProt::ID type, Isaac& outgoing) {
    ClientMessage message;
    // A type out of range gives an empty message of type -1 before the outgoing stream is touched.
    if (!TVK_VERIFY_MSG(type >= 0 && type < ClientProt::NUM_PROT_IDS, "client message type %d", type))
        return message;
    message.m_type = type;
    message.m_size = ClientProt::SIZES[type];
    GetOrCreatePacketMemory(message.p, message.m_size);
    // The stream has to be set before pHead, which masks the type with it.
    message.p.SetEnc(outgoing);
    message.p.pHead(type);
    return message;
}

ClientMessage ClientMessage::MakeClientMessage() {
    ClientMessage message;
    GetOrCreatePacketMemory(message.p, PacketPool::SIZES[1] - 2);
    return message;
}

void ClientMessage::GetOrCreatePacketMemory(core::SuperPacket& packet, int32_t size) {
    const int32_t* sizes = PacketPool::SIZES;
    int sizeClass;
    if (size == -1)
        sizeClass = 1;
    else if (size == -2)
        sizeClass = 2;
    else if (size <= sizes[0] - 2)
        sizeClass = 0;
    else if (size <= sizes[1] - 2)
        sizeClass = 1;
    else
        sizeClass = 2;
    // The largest class has no pool: it is allocated anew each time and released in ReturnToPool.
    // The smaller two allocate only when their pool has nothing to give.
    if (sizeClass == 2 || !PacketPool::g_pools[static_cast<size_t>(sizeClass)].Fetch(packet))
        packet = core::SuperPacket(static_cast<uint64_t>(sizes[sizeClass]));
    packet.SetPos(0);
}

void ClientMessage::ReturnToPool(core::SuperPacket&& packet) {
    const uint64_t size = packet.GetSize();
    if (size == static_cast<uint64_t>(PacketPool::SIZES[0]))
        PacketPool::g_pools[0].Return(std::move(packet));
    else if (size == static_cast<uint64_t>(PacketPool::SIZES[1]))
        PacketPool::g_pools[1].Return(std::move(packet));
    else
        core::SuperPacket released(std::move(packet));
}

}  // namespace tvk::quellmark::shared
