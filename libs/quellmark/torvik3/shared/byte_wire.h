#pragma once
// Where the connection's readers take bytes from and write them to: the
// game socket in the client, a byte string in the fuzz targets and tests.
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "hal/file/error.h"

namespace tvk::quellmark::shared {

class ByteWire {
public:
    virtual ~ByteWire() = default;
    // Exactly length bytes; false when they cannot all be had (the error,
    // when there is one, in *error).
    virtual bool Read(uint8_t* destination, uint32_t length, Error* error) = 0;
    // True when all bytes went out.
    virtual bool Write(const uint8_t* data, uint32_t length, Error* error) = 0;
};

// Reads from bytes held in memory and keeps what is written.
class MemoryWire final : public ByteWire {
public:
    MemoryWire() = default;
    explicit MemoryWire(std::vector<uint8_t> bytes) : m_in(std::move(bytes)) {}
    MemoryWire(const uint8_t* data, size_t size) : m_in(data, data + size) {}

    bool Read(uint8_t* destination, uint32_t length, Error*) override {
        // As a socket whose peer closed: what was there is taken, then it fails.
        if (m_in.size() - m_at < length) {
            m_at = m_in.size();
            return false;
        }
        if (length != 0) std::memcpy(destination, m_in.data() + m_at, length);
        m_at += length;
        return true;
    }
    bool Write(const uint8_t* data, uint32_t length, Error*) override {
        m_out.insert(m_out.end(), data, data + length);
        return true;
    }
    size_t Unread() const { return m_in.size() - m_at; }
    const std::vector<uint8_t>& Written() const { return m_out; }

private:
    std::vector<uint8_t> m_in;
    size_t m_at = 0;
    std::vector<uint8_t> m_out;
};

}  // namespace tvk::quellmark::shared
