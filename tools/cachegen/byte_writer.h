#pragma once
// The big-endian writes the record encoders are made of, onto the end of a
// byte vector: unsigned values of one to four and eight bytes (each taking
// the low bytes of what it is given), floats by their bits and texts ended
// by a zero byte.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tvk::cachegen {

// The same writes for an encoder that holds its own vector.
inline void P1(std::vector<uint8_t>& out, uint32_t v) { out.push_back(uint8_t(v)); }
inline void P2(std::vector<uint8_t>& out, uint32_t v) {
    P1(out, v >> 8);
    P1(out, v);
}
inline void P3(std::vector<uint8_t>& out, uint32_t v) {
    P1(out, v >> 16);
    P2(out, v);
}
inline void P4(std::vector<uint8_t>& out, uint32_t v) {
    P2(out, v >> 16);
    P2(out, v);
}

struct ByteWriter {
    void U8(uint32_t v) { P1(m_out, v); }
    void U16(uint32_t v) { P2(m_out, v); }
    void U24(uint32_t v) { P3(m_out, v); }
    void U32(uint32_t v) { P4(m_out, v); }
    void U64(uint64_t v) {
        U32(uint32_t(v >> 32));
        U32(uint32_t(v));
    }
    void F32(float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        U32(bits);
    }
    void Text(const std::string& s) {
        m_out.insert(m_out.end(), s.begin(), s.end());
        U8(0);
    }

    std::vector<uint8_t> m_out;
};

}  // namespace tvk::cachegen
