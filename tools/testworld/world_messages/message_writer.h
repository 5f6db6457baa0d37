#pragma once
// A writer of server message payloads for the test world: plain and
// alternative byte forms, smarts, strings and a bit-packed section, written
// from the protocol's own definitions so that client tests check the
// client's readers against an independent encoder.
#include <cstdint>
#include <string>
#include <vector>

namespace tvk::testworld {

class MessageWriter {
public:
    using Bytes = std::vector<uint8_t>;

    // Plain big-endian.
    MessageWriter& P1(int32_t v);
    MessageWriter& P2(int32_t v);
    MessageWriter& P3(int32_t v);
    MessageWriter& P4(uint32_t v);
    MessageWriter& P8(uint64_t v) { return P4(uint32_t(v >> 32)).P4(uint32_t(v)); }
    // alt1: the byte plus 128; alt2: the byte negated; alt3: 128 minus it.
    MessageWriter& P1Alt1(int32_t v) { return P1(v + 128); }
    MessageWriter& P1Alt2(int32_t v) { return P1(-v); }
    MessageWriter& P1Alt3(int32_t v) { return P1(128 - v); }
    // Little-endian; big-endian with the low byte plus 128; little-endian
    // with the low byte plus 128.
    MessageWriter& P2Alt1(int32_t v);
    MessageWriter& P2Alt2(int32_t v);
    MessageWriter& P2Alt3(int32_t v);
    // Three bytes: little-endian; high, low, middle.
    MessageWriter& P3Alt1(int32_t v) { return P1(v).P1(v >> 8).P1(v >> 16); }
    MessageWriter& P3Alt2(int32_t v) { return P1(v >> 16).P1(v).P1(v >> 8); }
    // Three bytes: middle, high, low.
    MessageWriter& P3Alt3(int32_t v) { return P1(v >> 8).P1(v >> 16).P1(v); }
    // Little-endian; the bytes sent as b1 b0 b3 b2 (b3 the most significant,
    // alt2); and as b2 b3 b0 b1 (alt3).
    MessageWriter& P4Alt1(uint32_t v);
    MessageWriter& P4Alt2(uint32_t v) {
        return P1(int32_t(v >> 8)).P1(int32_t(v)).P1(int32_t(v >> 24)).P1(int32_t(v >> 16));
    }
    MessageWriter& P4Alt3(uint32_t v);
    // One byte below 128, else two with the top bit set (up to 32767).
    MessageWriter& PSmart1or2(int32_t v);
    // Two bytes below 32768 (-1 as 32767), else four with the top bit set.
    MessageWriter& PSmart2or4s(int32_t v);
    // v + 1 as a one- or two-byte smart (-1 up to 32766).
    MessageWriter& PSmart1Or2Minus1(int32_t v) { return PSmart1or2(v + 1); }
    // Zeros up to size bytes (a fixed-size message's shorter forms).
    MessageWriter& PadTo(size_t size);
    // Zero-terminated; the text's bytes as they are.
    MessageWriter& PString(const std::string& text);
    // Bytes as they are.
    MessageWriter& PBytes(const Bytes& bytes);

    // Bit access from the next whole byte; bits most significant first.
    MessageWriter& BitStart();
    MessageWriter& PBit(int32_t bits, uint32_t value);
    // Ends bit access at the next whole byte.
    MessageWriter& BitEnd();
    // Bits written so far since the payload's start.
    size_t BitPosition() const { return m_bitPos; }

    size_t Size() const { return m_bytes.size(); }
    const Bytes& GetBytes() const { return m_bytes; }

private:
    Bytes m_bytes;
    size_t m_bitPos = 0;
    bool m_inBits = false;
};

}  // namespace tvk::testworld
