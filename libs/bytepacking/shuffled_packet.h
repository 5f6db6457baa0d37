#pragma once
// Views that give the plain reader and writer names (g1, p2, ...) to one of the
// alternative transform sets, so a decoder of a field sent in a transform reads
// it by the ordinary names. A view works on the packet it was made from and
// shares its position and its failure state.
#include <cstdint>

#include "bytepacking/packet.h"

namespace tvk {

// The first set: added bytes and little-endian orders.
class ShuffledPacket2 {
public:
    explicit ShuffledPacket2(BucketPacket& packet) : m_packet(packet) {}

    uint8_t g1() { return m_packet.g1_alt1(); }
    int8_t g1s() { return m_packet.g1s_alt1(); }
    uint16_t g2() { return m_packet.g2_alt1(); }
    int16_t g2s() { return m_packet.g2s_alt1(); }
    int32_t g3s() { return m_packet.g3s_alt1(); }
    uint32_t g4() { return m_packet.g4_alt1(); }
    void p1(int v) { m_packet.p1_alt1(v); }
    void p2(int v) { m_packet.p2_alt1(v); }
    void p3(int v) { m_packet.p3_alt1(v); }
    void p4(uint32_t v) { m_packet.p4_alt1(v); }

private:
    BucketPacket& m_packet;
};

// The second set: negated bytes and the mixed orders of the second kind.
class ShuffledPacket3 {
public:
    explicit ShuffledPacket3(BucketPacket& packet) : m_packet(packet) {}

    uint8_t g1() { return m_packet.g1_alt2(); }
    int8_t g1s() { return m_packet.g1s_alt2(); }
    uint16_t g2() { return m_packet.g2_alt2(); }
    int16_t g2s() { return m_packet.g2s_alt2(); }
    uint32_t g3() { return m_packet.g3_alt2(); }
    int32_t g3s() { return m_packet.g3s_alt2(); }
    uint32_t g4() { return m_packet.g4_alt2(); }
    template <class PacketType>
    void gArrayBuffer(PacketType& target, uint64_t n) {
        m_packet.gArrayBuffer_alt2(target, n);
    }
    void p1(int v) { m_packet.p1_alt2(v); }
    void p2(int v) { m_packet.p2_alt2(v); }
    void p4(uint32_t v) { m_packet.p4_alt2(v); }

private:
    BucketPacket& m_packet;
};

// The third set: bytes subtracted from 128 and the mixed orders of the third kind.
class ShuffledPacket4 {
public:
    explicit ShuffledPacket4(BucketPacket& packet) : m_packet(packet) {}

    uint8_t g1() { return m_packet.g1_alt3(); }
    int8_t g1s() { return m_packet.g1s_alt3(); }
    uint16_t g2() { return m_packet.g2_alt3(); }
    uint32_t g3() { return m_packet.g3_alt3(); }
    int32_t g4() { return m_packet.g4s_alt3(); }
    int32_t g4s() { return m_packet.g4s_alt3(); }
    void p1(int v) { m_packet.p1_alt3(v); }
    void p2(int v) { m_packet.p2_alt3(v); }
    void p4(uint32_t v) { m_packet.p4_alt3(v); }

private:
    BucketPacket& m_packet;
};

}  // namespace tvk
