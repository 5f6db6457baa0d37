#pragma once
// Bit access for bit-packed fields (player and NPC updates): reads runs of up
// to 32 bits, most significant first, from the packet's position onwards. The
// packet's position moves to the next whole byte when the reader goes away.
// Included by packet.h; not used on its own.
#include <algorithm>
#include <cstdint>

#include "bytepacking/detail/byte_order.h"

namespace tvk {

template <class ArrayT>
class PacketT<ArrayT>::Bit {
public:
    explicit Bit(PacketT& packet) : m_packet(&packet), m_bitPos(static_cast<uint32_t>(packet.m_pos * 8)) {}
    ~Bit() {
        if (m_packet) m_packet->m_pos = std::min<uint64_t>((uint64_t(m_bitPos) + 7) / 8, m_packet->m_data.size());
    }
    Bit(const Bit&) = delete;
    Bit& operator=(const Bit&) = delete;

    // The next n bits (0 to 32) as an unsigned value. Bits past the end of the
    // data are a failure of the packet: 0, and the bit position stays.
    //
    // One check of the end covers every byte the read touches; the bits then
    // come from one 64-bit big-endian load (a run of 32 bits at any offset
    // spans at most five bytes), or byte by byte within the last eight bytes
    // of the data, so nothing is read past its end.
    uint32_t gBit(unsigned n) {
        if (n > 32) [[unlikely]] {
            m_packet->FailRead(Reader::kErrorBadBitCount, "gBit", n);
            return 0;
        }
        if (n == 0 || !m_packet->Ok()) [[unlikely]]
            return 0;
        const uint64_t size = m_packet->m_data.size();
        const uint64_t end = uint64_t(m_bitPos) + n;
        if (end > size * 8) [[unlikely]] {
            m_packet->FailRead(Reader::kErrorPastEnd, "gBit", n);
            return 0;
        }
        const uint64_t byte = m_bitPos >> 3;
        const unsigned offset = m_bitPos & 7;
        const unsigned char* d = m_packet->m_data.data() + byte;
        uint64_t word;
        if (byte + 8 <= size) [[likely]] {
            word = bytepacking::detail::LoadBE<uint64_t>(d);
        } else {
            word = 0;
            for (uint64_t i = 0; i < size - byte; ++i) word |= uint64_t(d[i]) << (56 - 8 * i);
        }
        m_bitPos = static_cast<uint32_t>(end);
        return static_cast<uint32_t>((word << offset) >> (64 - n));
    }
    // Bits left before byte len.
    int32_t bitsLeft(unsigned len) const { return int32_t(len * 8) - int32_t(m_bitPos); }

    // Takes over another reader's place in the stream; that reader then ends
    // without moving its packet.
    void TakeOver(Bit& other) {
        m_bitPos = other.m_bitPos;
        other.m_packet = nullptr;
    }

private:
    PacketT* m_packet;
    uint32_t m_bitPos;
};

}  // namespace tvk
