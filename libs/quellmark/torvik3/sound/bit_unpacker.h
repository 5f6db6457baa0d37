#pragma once
// Reads a packed Vorbis bit stream: values least significant bit first within
// each byte, bytes in order. Past the last byte every read gives zeros and
// the reader remembers that it ran out, so a decoder over outside data never
// reads beyond its bytes and can tell a short packet from a whole one.
#include <cstddef>
#include <cstdint>

namespace tvk::quellmark::sound {

class BitUnpacker {
public:
    BitUnpacker() = default;
    BitUnpacker(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    // Starts at byte pos, bit 0, of the given bytes.
    void SetBitPos(const uint8_t* data, size_t size, size_t pos) {
        m_data = data;
        m_size = size;
        m_bytePos = pos;
        m_bitPos = 0;
        m_pastEnd = false;
    }

    uint32_t ReadBit() {
        if (m_bytePos >= m_size) {
            m_pastEnd = true;
            return 0;
        }
        const uint32_t bit = (m_data[m_bytePos] >> m_bitPos) & 1u;
        if (++m_bitPos == 8) {
            m_bitPos = 0;
            ++m_bytePos;
        }
        return bit;
    }

    // n from 0 to 32 bits, the first read the lowest.
    uint32_t ReadBits(int n) {
        uint32_t v = 0;
        int got = 0;
        while (got < n) {
            if (m_bytePos >= m_size) {
                m_pastEnd = true;
                return v;
            }
            const int take = n - got < 8 - m_bitPos ? n - got : 8 - m_bitPos;
            const uint32_t bits = (uint32_t(m_data[m_bytePos]) >> m_bitPos) & ((1u << take) - 1u);
            v |= bits << got;
            got += take;
            m_bitPos += take;
            if (m_bitPos == 8) {
                m_bitPos = 0;
                ++m_bytePos;
            }
        }
        return v;
    }

    // The next n bits (up to 24) without moving; zeros past the end.
    uint32_t PeekBits(int n) const {
        uint32_t v = 0;
        size_t byte = m_bytePos;
        int shift = -m_bitPos;
        while (shift < n && byte < m_size) {
            v |= shift >= 0 ? uint32_t(m_data[byte]) << shift : uint32_t(m_data[byte]) >> -shift;
            shift += 8;
            ++byte;
        }
        return n >= 32 ? v : v & ((1u << n) - 1u);
    }

    // Moves on n bits; past the end it stays at the end and marks it.
    void Skip(int n) {
        const uint64_t at = uint64_t(m_bytePos) * 8 + uint64_t(m_bitPos) + uint64_t(n);
        if (at > uint64_t(m_size) * 8) {
            m_bytePos = m_size;
            m_bitPos = 0;
            m_pastEnd = true;
            return;
        }
        m_bytePos = size_t(at / 8);
        m_bitPos = int(at % 8);
    }

    bool PastEnd() const { return m_pastEnd; }
    uint64_t BitsLeft() const {
        return m_bytePos >= m_size ? 0 : uint64_t(m_size - m_bytePos) * 8 - uint64_t(m_bitPos);
    }
    uint64_t BitPosition() const { return uint64_t(m_bytePos) * 8 + uint64_t(m_bitPos); }

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_bytePos = 0;
    int m_bitPos = 0;
    bool m_pastEnd = false;
};

}  // namespace tvk::quellmark::sound
