#pragma once
// The protocol packet: a game packet that knows the ISAAC stream masking its
// opcode (pHead) and carries the bit reader of its bit-packed section. The
// cipher is not owned; the bit reader is, held inside the packet (a bit-packed
// section per message costs no allocation), and follows the packet when moved.
#include <cstdint>
#include <optional>

#include "core/assert.h"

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
    void GBitStart() {
        m_bit.reset();
        m_bit.emplace(*this);
    }
    // The reader held here lives in the packet, so each read goes through
    // memory; the update decoders, which read thousands of fields a message,
    // hold a Bit of their own in a local instead.
    uint32_t gBit(int n) {
        if (!TVK_VERIFY(m_bit.has_value())) return 0;
        return m_bit->gBit(static_cast<unsigned>(n));
    }
    int32_t BitsLeft(int len) {
        if (!TVK_VERIFY(m_bit.has_value())) return 0;
        return m_bit->bitsLeft(static_cast<unsigned>(len));
    }
    // Ends bit access; the position moves to the next whole byte.
    void GBitEnd() { m_bit.reset(); }

private:
    void TakeBitReader(SuperPacket& other);

    std::optional<Bit> m_bit;
    Isaac* m_pIsaac = nullptr;
};

}  // namespace tvk::quellmark::core
