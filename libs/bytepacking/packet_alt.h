/*
 * Encodes and decodes integers and byte runs under three numbered sets of transforms; where a
 * number has both a writer and a reader, they undo each other. Writers check for room, then store
 * through references to the derived class's m_data and m_pos; a refused write changes neither.
 * Readers go through Take or Peek of PacketReaderMixin, so they share its position and lasting
 * failure state, and integer reads give 0 after a failure. A real 0 looks the same, so the decoder
 * has to ask Ok(). A suffix means different things by width: alt1 adds 128 to a single byte but is
 * plain little-endian for wider values.
 */
#pragma once
// The game protocol's alternative byte transforms (added, negated and
// subtracted bytes, little-endian and mixed byte orders) as members of the byte
// packet. Writers assert room for their bytes; readers fail soft like the
// plain readers. All byte arithmetic is modulo 256.
#include <bit>
#include <cstdint>
#include <cstring>

#include "bytepacking/detail/byte_order.h"

#include "bytepacking/packet_reader_mixin.h"
#include "core/assert.h"

namespace tvk {

// Self must be the class deriving from this one, because self() casts down to it. It supplies
// m_data and m_pos; the mixin holds no bytes of its own.
template <class Self>
class PacketAltMixin : public PacketReaderMixin<Self> {
    using Base = PacketReaderMixin<Self>;
    template <class T>
    static T LoadBE(const unsigned char* p) { return bytepacking::detail::LoadBE<T>(p); }
    template <class T>
    static T LoadLE(const unsigned char* p) { return bytepacking::detail::LoadLE<T>(p); }

public:
    void p1_alt1(int v) { Put1(v + 128); }
    void p1_alt2(int v) { Put1(0 - v); }
    // Subtracting from 128 is its own inverse: 200 is stored as 184 (128 - 200 = -72), and g1_alt3
    // turns 184 back into 200 (128 - 184 = -56).
    void p1_alt3(int v) { Put1(128 - v); }
    uint8_t g1_alt1() { return Get1("g1_alt1", [](unsigned b) { return b - 128; }); }
    int8_t g1s_alt1() { return static_cast<int8_t>(g1_alt1()); }
    uint8_t g1_alt2() { return Get1("g1_alt2", [](unsigned b) { return 0 - b; }); }
    int8_t g1s_alt2() { return static_cast<int8_t>(g1_alt2()); }
    uint8_t g1_alt3() { return Get1("g1_alt3", [](unsigned b) { return 128 - b; }); }
    int8_t g1s_alt3() { return static_cast<int8_t>(g1_alt3()); }

    void p2_alt1(int v) {
        if (unsigned char* p = Room2()) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
    }
    void p2_alt2(int v) {
        if (unsigned char* p = Room2()) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v + 128); }
    }
    void p2_alt3(int v) {
        if (unsigned char* p = Room2()) { p[0] = uint8_t(v + 128); p[1] = uint8_t(v >> 8); }
    }
    uint16_t g2_alt1() {
        const unsigned char* p = this->Take(2, "g2_alt1");
        return p ? LoadLE<uint16_t>(p) : 0;
    }
    int16_t g2s_alt1() { return static_cast<int16_t>(g2_alt1()); }
    uint16_t g2_alt2() {
        const unsigned char* p = this->Take(2, "g2_alt2");
        // Flipping the top bit of the low byte takes 128 off without borrowing from the high byte.
        // 0x01F0 travels as 01 70, and 0x0170 ^ 0x80 is 0x01F0 again, where a plain subtraction
        // would give 0x00F0.
        return p ? uint16_t(LoadBE<uint16_t>(p) ^ 0x80) : 0;  // the low byte less 128
    }
    int16_t g2s_alt2() { return static_cast<int16_t>(g2_alt2()); }
    uint16_t g2_alt3() {
        const unsigned char* p = this->Take(2, "g2_alt3");
        // The changed byte comes first here, but the little-endian load puts it in the low eight
        // bits, so the same flip applies.
        return p ? uint16_t(LoadLE<uint16_t>(p) ^ 0x80) : 0;
    }

    void p3_alt1(int v) {
        auto& m_pos = this->self().m_pos;
        auto& m_data = this->self().m_data;
        if (!TVK_VERIFY(m_pos + 3 <= m_data.size())) return;
        unsigned char* p = m_data.data() + m_pos;
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
        p[2] = uint8_t(v >> 16);
        m_pos += 3;
    }
    int32_t g3s_alt1() {
        const unsigned char* p = this->Take(3, "g3s_alt1");
        return p ? Signed24((uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]) : 0;
    }
    uint32_t g3_alt2() {
        const unsigned char* p = this->Take(3, "g3_alt2");
        // Wire order is high, low, middle: 12 56 34 reads as 0x123456.
        return p ? (uint32_t(p[0]) << 16) | (uint32_t(p[2]) << 8) | p[1] : 0;
    }
    int32_t g3s_alt2() { return Signed24(g3_alt2()); }
    uint32_t g3_alt3() {
        const unsigned char* p = this->Take(3, "g3_alt3");
        // Wire order is middle, high, low: 34 12 56 reads as 0x123456.
        return p ? (uint32_t(p[1]) << 16) | (uint32_t(p[0]) << 8) | p[2] : 0;
    }

    void p4_alt1(uint32_t v) { Put4(uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)); }
    // 0x11223344 goes out as 33 44 11 22, the order g4_alt2 expects.
    void p4_alt2(uint32_t v) { Put4(uint8_t(v >> 8), uint8_t(v), uint8_t(v >> 24), uint8_t(v >> 16)); }
    // 0x11223344 goes out as 22 11 44 33, the order g4s_alt3 expects.
    void p4_alt3(uint32_t v) { Put4(uint8_t(v >> 16), uint8_t(v >> 24), uint8_t(v), uint8_t(v >> 8)); }
    uint32_t g4_alt1() {
        const unsigned char* p = this->Take(4, "g4_alt1");
        return p ? LoadLE<uint32_t>(p) : 0;
    }
    uint32_t g4_alt2() {
        // Bytes 2 3 0 1, most significant first: the big-endian word with its
        // halves swapped.
        const unsigned char* p = this->Take(4, "g4_alt2");
        return p ? std::rotl(LoadBE<uint32_t>(p), 16) : 0;
    }
    int32_t g4s_alt3() {
        // Bytes 1 0 3 2, most significant first: the little-endian word with
        // its halves swapped.
        const unsigned char* p = this->Take(4, "g4s_alt3");
        return p ? static_cast<int32_t>(std::rotl(LoadLE<uint32_t>(p), 16)) : 0;
    }

    // The n bytes from val + offset, last first.
    void pArrayBuffer_alt1(const unsigned char* val, uint64_t offset, uint64_t length) {
        // An empty run is accepted even with a null val, since this comes before both checks.
        if (length == 0) return;
        auto& m_pos = this->self().m_pos;
        auto& m_data = this->self().m_data;
        if (!TVK_VERIFY(m_pos + length <= m_data.size())) return;
        if (!TVK_VERIFY(val != nullptr)) return;
        unsigned char* p = m_data.data() + m_pos;
        // With offset 2 and length 3 this stores val[4], val[3], val[2].
        for (uint64_t i = 0; i < length; ++i) p[i] = val[offset + length - 1 - i];
        m_pos += length;
    }
    // n bytes, each minus 128, into dst + offset.
    void gArrayBuffer_alt2(unsigned char* dst, uint64_t offset, uint64_t length) {
        if (length == 0) return;
        const unsigned char* p = this->Take(length, "gArrayBuffer_alt2");
        if (!p) return;
        for (uint64_t i = 0; i < length; ++i) dst[offset + i] = uint8_t(p[i] - 128);
    }
    // Fills the first n bytes of target; target's position stays.
    template <class PacketType>
    void gArrayBuffer_alt2(PacketType& target, uint64_t length) {
        if (length == 0) return;
        // Peek tests the source without moving, so a target that is too small leaves the position
        // where it was. The Take in the pointer form then does the moving.
        if (!this->Peek(length, "gArrayBuffer_alt2")) return;
        if (target.GetSize() < length) {
            this->FailRead(Base::kErrorTargetTooSmall, "gArrayBuffer_alt2", length);
            return;
        }
        gArrayBuffer_alt2(target.GetDataPtr(), 0, length);
    }

protected:
    PacketAltMixin() = default;

private:
    // Bit 23 is the sign of a 24-bit value: 0xFFFFFF becomes -1 and 0x800000 becomes -8388608,
    // while 0x7FFFFF stays positive.
    static int32_t Signed24(uint32_t v) { return (v & 0x800000) ? int32_t(v) - 0x1000000 : int32_t(v); }

    void Put1(int b) {
        auto& m_pos = this->self().m_pos;
        auto& m_data = this->self().m_data;
        if (!TVK_VERIFY(m_pos + 1 <= m_data.size())) return;
        m_data.data()[m_pos++] = uint8_t(b);
    }
    // Claims two bytes and returns where they start, or null when they do not fit. The position
    // has already moved on return, so the caller must fill both bytes.
    unsigned char* Room2() {
        auto& m_pos = this->self().m_pos;
        auto& m_data = this->self().m_data;
        if (!TVK_VERIFY(m_pos + 2 <= m_data.size())) return nullptr;
        unsigned char* p = m_data.data() + m_pos;
        m_pos += 2;
        return p;
    }
    void Put4(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
        auto& m_pos = this->self().m_pos;
        auto& m_data = this->self().m_data;
        if (!TVK_VERIFY(m_pos + 4 <= m_data.size())) return;
        unsigned char* p = m_data.data() + m_pos;
        p[0] = b0;
        p[1] = b1;
        p[2] = b2;
        p[3] = b3;
        m_pos += 4;
    }
    // The transform works on unsigned values and may wrap; the cast keeps the low eight bits, so a
    // wire byte of 0 under b - 128 gives 128. A failed read returns 0 without applying the
    // transform.
    template <class F>
    uint8_t Get1(const char* op, F transform) {
        const unsigned char* p = this->Take(1, op);
        return p ? uint8_t(transform(p[0])) : 0;
    }
};

}  // namespace tvk
