#pragma once
// The protocol packet: a game packet that knows the ISAAC stream masking its
// opcode (pHead) and carries the bit reader of its bit-packed section. The
// cipher is not owned; the bit reader is, and follows the packet when moved.
#include <cstdint>
#include <memory>

#include "encryption/isaac.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"

namespace tvk::quellmark::core {

class SuperPacket : public PacketJ<BucketPacketBytes> {
    using Base = PacketJ<BucketPacketBytes>;

public:
    using Base::Base;
    SuperPacket() = default;
    SuperPacket(SuperPacket&& other) noexcept;
    SuperPacket& operator=(SuperPacket&& other) noexcept;
    SuperPacket(const SuperPacket&) = delete;
    SuperPacket& operator=(const SuperPacket&) = delete;
    ~SuperPacket();

    void SetEnc(Isaac& isaac) { m_pIsaac = &isaac; }
    // The masked opcode; needs SetEnc first.
    void pHead(int opcode);

    // Starts bit access at the position (ending any earlier run first).
    void GBitStart();
    uint32_t gBit(int n);
    int32_t BitsLeft(int len);
    // Ends bit access; the position moves to the next whole byte.
    void GBitEnd();

private:
    std::unique_ptr<Bit> m_bit;
    Isaac* m_pIsaac = nullptr;
};

}  // namespace tvk::quellmark::core
