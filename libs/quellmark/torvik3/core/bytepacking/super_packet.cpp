#include "quellmark/torvik3/core/bytepacking/super_packet.h"

#include <utility>

namespace tvk::quellmark::core {

SuperPacket::SuperPacket(SuperPacket&& other) noexcept
    : Base(std::move(other)), m_pIsaac(other.m_pIsaac) {
    TakeBitReader(other);
}

SuperPacket& SuperPacket::operator=(SuperPacket&& other) noexcept {
    if (this == &other) return *this;
    m_bit.reset();  // a run of our own ends on our own bytes first
    Base::operator=(std::move(other));
    TakeBitReader(other);
    m_pIsaac = other.m_pIsaac;
    return *this;
}

// The bit reader goes before the bytes it reads.
SuperPacket::~SuperPacket() { m_bit.reset(); }

void SuperPacket::pHead(int opcode) {
    if (!TVK_VERIFY(m_pIsaac != nullptr)) return;
    p1Isaac(static_cast<unsigned char>(opcode), *m_pIsaac);
}

// The other packet's run continues here; the other packet keeps its position.
void SuperPacket::TakeBitReader(SuperPacket& other) {
    if (!other.m_bit) return;
    m_bit.emplace(*this);
    m_bit->TakeOver(*other.m_bit);
    other.m_bit.reset();
}

}  // namespace tvk::quellmark::core
