#pragma once
// Bit access for bit-packed fields (player and NPC updates): reads runs of up
// to 32 bits, most significant first, from the packet's position onwards. The
// packet's position moves to the next whole byte when the reader goes away.
// Included by packet.h; not used on its own.
#include <algorithm>
#include <cstdint>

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
    uint32_t gBit(unsigned n) {
        if (n > 32) {
            m_packet->FailRead(Reader::kErrorBadBitCount, "gBit", n);
            return 0;
        }
        if (n == 0 || !m_packet->Ok()) return 0;
        if ((uint64_t(m_bitPos) + n + 7) / 8 > m_packet->m_data.size()) {
            m_packet->FailRead(Reader::kErrorPastEnd, "gBit", n);
            return 0;
        }
        const unsigned char* d = m_packet->m_data.data();
        uint32_t i = m_bitPos >> 3;
        unsigned k = 8 - (m_bitPos & 7);
        m_bitPos += n;
        uint32_t v = 0;
        while (n > k) {
            v += uint32_t(d[i++] & ((1u << k) - 1)) << (n - k);
            n -= k;
            k = 8;
        }
        if (n == k)
            v += d[i] & ((1u << k) - 1);
        else
            v += (d[i] >> (k - n)) & ((1u << n) - 1);
        return v;
    }
    // Bits left before byte len.
    int32_t bitsLeft(unsigned len) const { return int32_t(len * 8) - int32_t(m_bitPos); }

    // For an owner that moves: the reader follows its packet.
    void Rebind(PacketT& packet) { m_packet = &packet; }

private:
    PacketT* m_packet;
    uint32_t m_bitPos;
};

}  // namespace tvk
