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
    explicit Bit(PacketT& packet) : m_packet(&packet), m_bitPos(static_cast<uint32_t>(packet.m_pos * 8)) {
        m_bitsEnd = m_bitPos;
    }
// gcc takes the members of a reader held in a std::optional for unset when
// the optional's reset is inlined (its long-standing false warning about
// optional payloads); the constructor always sets them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    ~Bit() {
        if (m_packet) m_packet->m_pos = std::min<uint64_t>((uint64_t(m_bitPos) + 7) / 8, m_packet->m_data.size());
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    Bit(const Bit&) = delete;
    Bit& operator=(const Bit&) = delete;

    // The next n bits (0 to 32) as an unsigned value. Bits past the end of the
    // data are a failure of the packet: 0, and the bit position stays.
    //
    // The reader holds the bits from its position up to at most eight bytes
    // on, copied from the data. A read of bits it holds, on a packet that has
    // not failed, is one test and two shifts; one that needs more copies the
    // eight bytes from the byte holding its first bit, after one test that
    // they lie inside the data at that moment. The data's last seven bytes,
    // a failed packet and the counts 0 and over 32 take the out-of-line read,
    // which hands its results back by value, so a reader held in a local
    // keeps its state in registers.
    uint32_t gBit(unsigned n) {
        const uint32_t pos = m_bitPos;
        const uint64_t end = uint64_t(pos) + n;
        if (n - 1 < 32 && m_packet->Ok()) [[likely]] {
            if (end > m_bitsEnd) [[unlikely]] {
                const uint64_t byte = pos >> 3;
                if (byte + 8 > m_packet->m_data.size()) [[unlikely]]
                    return Take(Fetch(*m_packet, pos, n));
                m_bits = bytepacking::detail::LoadBE<uint64_t>(m_packet->m_data.data() + byte) << (pos & 7);
                m_bitsEnd = byte * 8 + 64;
            }
            const uint64_t bits = m_bits;
            m_bits = bits << n;
            m_bitPos = static_cast<uint32_t>(end);
            return static_cast<uint32_t>(bits >> (64 - n));
        }
        return Take(Fetch(*m_packet, pos, n));
    }
    // Whether the packet read has not failed (false once the reader has been
    // taken over).
    bool Ok() const { return m_packet && m_packet->Ok(); }
    // Bits left before byte len.
    int32_t bitsLeft(unsigned len) const { return int32_t(len * 8) - int32_t(m_bitPos); }

    // Takes over another reader's place in the stream; that reader then ends
    // without moving its packet.
    void TakeOver(Bit& other) {
        m_bitPos = other.m_bitPos;
        m_bits = 0;
        m_bitsEnd = m_bitPos;
        other.m_packet = nullptr;
    }

private:
    struct Fetched {
        uint64_t bits;
        uint32_t value;
        uint32_t pos;
        uint64_t bitsEnd;
    };
    uint32_t Take(const Fetched& f) {
        m_bits = f.bits;
        m_bitPos = f.pos;
        m_bitsEnd = f.bitsEnd;
        return f.value;
    }

    // A read of n bits at pos with every check, the held bits copied afresh
    // from the data (nothing held after a failure).
    [[gnu::noinline]] static Fetched Fetch(PacketT& packet, uint32_t pos, unsigned n) {
        if (n > 32) {
            packet.FailRead(Reader::kErrorBadBitCount, "gBit", n);
            return {0, 0, pos, pos};
        }
        const uint64_t size = packet.m_data.size();
        const uint64_t end = uint64_t(pos) + n;
        if (n > 0 && packet.Ok() && end > size * 8) packet.FailRead(Reader::kErrorPastEnd, "gBit", n);
        if (!packet.Ok() || pos >= size * 8) return {0, 0, pos, pos};
        const uint64_t byte = pos >> 3;
        const unsigned char* d = packet.m_data.data() + byte;
        const uint64_t bytes = std::min<uint64_t>(8, size - byte);
        uint64_t word = 0;
        if (bytes == 8) {
            word = bytepacking::detail::LoadBE<uint64_t>(d);
        } else {
            for (uint64_t i = 0; i < bytes; ++i) word |= uint64_t(d[i]) << (56 - 8 * i);
        }
        word <<= pos & 7;
        if (n == 0) return {word, 0, pos, byte * 8 + bytes * 8};
        return {word << n, static_cast<uint32_t>(word >> (64 - n)), static_cast<uint32_t>(end), byte * 8 + bytes * 8};
    }

    PacketT* m_packet;
    uint32_t m_bitPos;
    // The held bits, the one at the position most significant, and the bit
    // position where they end.
    uint64_t m_bits = 0;
    uint64_t m_bitsEnd = 0;
};

}  // namespace tvk
