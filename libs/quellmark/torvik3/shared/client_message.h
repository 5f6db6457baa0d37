#pragma once
// A message to the game server: its type, its length rule from the client size
// table and its packet. The header byte is masked with the outgoing ISAAC
// stream when the message is made, so messages must be made and sent one at a
// time, in order. The buffer goes back to the pools when the message dies.
#include <cstdint>

#include "encryption/isaac.h"
#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark::shared {

class ClientMessage {
public:
    ClientMessage() = default;
    ClientMessage(ClientMessage&& other) noexcept;
    ClientMessage& operator=(ClientMessage&& other) noexcept;
    ClientMessage(const ClientMessage&) = delete;
    ClientMessage& operator=(const ClientMessage&) = delete;
    ~ClientMessage();

    // Logic thread only. The write position is just behind the header byte.
    static ClientMessage MakeClientMessage(ClientProt::ID type, Isaac& outgoing);
    // The login packet: no header, room for 4998 bytes, write position 0.
    static ClientMessage MakeClientMessage();

    // Picks the buffer size class for a size entry and fills packet from a
    // pool or with a new buffer; write position 0.
    static void GetOrCreatePacketMemory(core::SuperPacket& packet, int32_t size);
    static void ReturnToPool(core::SuperPacket&& packet);

    ClientProt::ID GetType() const { return m_type; }
    int32_t GetSize() const { return m_size; }

    core::SuperPacket p;

private:
    ClientProt::ID m_type = -1;
    int32_t m_size = 0;
};

}  // namespace tvk::quellmark::shared
