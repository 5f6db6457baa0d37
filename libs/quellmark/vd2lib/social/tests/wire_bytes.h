#pragma once
// Test support: builds a server record byte by byte (big-endian integers,
// zero-terminated texts) and hands it out as a packet. Self is the builder
// that derives from it, so that its own steps chain with these.
#include <cstdint>
#include <string>
#include <vector>

#include "bytepacking/packet.h"

namespace tvk::quellmark::test {

template <class Self>
class WireBytesT {
public:
    Self& Byte(int v) {
        m_bytes.push_back(static_cast<uint8_t>(v));
        return static_cast<Self&>(*this);
    }
    Self& Short(int v) { return Byte(v >> 8).Byte(v); }
    Self& Long(int64_t v) {
        for (int i = 7; i >= 0; --i) Byte(static_cast<int>(v >> (8 * i)));
        return static_cast<Self&>(*this);
    }
    Self& Text(const std::string& t) {
        for (char c : t) Byte(static_cast<uint8_t>(c));
        return Byte(0);
    }
    BucketPacket Packet() const { return BucketPacket(m_bytes.data(), m_bytes.size()); }
    const std::vector<uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

class WireBytes : public WireBytesT<WireBytes> {};

}  // namespace tvk::quellmark::test
