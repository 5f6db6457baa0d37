#include "quellmark/torvik3/core/bytepacking/super_packet.h"

#include <utility>

#include "core/assert.h"

namespace tvk::quellmark::core {

SuperPacket::SuperPacket(SuperPacket&& other) noexcept
    : Base(std::move(other)), m_bit(std::move(other.m_bit)), m_pIsaac(other.m_pIsaac) {
    if (m_bit) m_bit->Rebind(*this);
}

SuperPacket& SuperPacket::operator=(SuperPacket&& other) noexcept {
    if (this == &other) return *this;
    m_bit.reset();  // a run of our own ends on our own bytes first
    Base::operator=(std::move(other));
    m_bit = std::move(other.m_bit);
    if (m_bit) m_bit->Rebind(*this);
    m_pIsaac = other.m_pIsaac;
    return *this;
}

// The bit reader goes before the bytes it reads.
SuperPacket::~SuperPacket() { m_bit.reset(); }

void SuperPacket::pHead(int opcode) {
    if (!TVK_VERIFY(m_pIsaac != nullptr)) return;
    p1Isaac(static_cast<unsigned char>(opcode), *m_pIsaac);
}

void SuperPacket::GBitStart() {
    m_bit.reset();
    m_bit = std::make_unique<Bit>(*this);
}

uint32_t SuperPacket::gBit(int n) {
    if (!TVK_VERIFY(m_bit != nullptr)) return 0;
    return m_bit->gBit(static_cast<unsigned>(n));
}

int32_t SuperPacket::BitsLeft(int len) {
    if (!TVK_VERIFY(m_bit != nullptr)) return 0;
    return m_bit->bitsLeft(static_cast<unsigned>(len));
}

void SuperPacket::GBitEnd() { m_bit.reset(); }

}  // namespace tvk::quellmark::core
