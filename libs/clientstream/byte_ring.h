#pragma once
// A fixed-capacity FIFO of bytes in one circular array: appends take what
// fits, takes copy out from the front. Not synchronised; one owner.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tvk {

class ByteRing {
public:
    explicit ByteRing(size_t capacity) : m_bytes(capacity) {}

    size_t Capacity() const { return m_bytes.size(); }
    size_t Size() const { return m_size; }
    size_t Free() const { return m_bytes.size() - m_size; }

    // Appends up to Free() bytes; returns how many were taken.
    size_t Append(const uint8_t* data, size_t n) {
        n = std::min(n, Free());
        size_t tail = (m_head + m_size) % std::max<size_t>(Capacity(), 1);
        const size_t first = std::min(n, Capacity() - tail);
        if (first != 0) {
            std::memcpy(m_bytes.data() + tail, data, first);
        }
        if (n > first) {
            std::memcpy(m_bytes.data(), data + first, n - first);
        }
        m_size += n;
        return n;
    }

    // Moves up to n bytes from the front into out; returns how many.
    size_t Take(uint8_t* out, size_t n) {
        n = std::min(n, m_size);
        const size_t first = std::min(n, Capacity() - m_head);
        if (first != 0) {
            std::memcpy(out, m_bytes.data() + m_head, first);
        }
        if (n > first) {
            std::memcpy(out + first, m_bytes.data(), n - first);
        }
        m_size -= n;
        m_head = m_size == 0 ? 0 : (m_head + n) % Capacity();
        return n;
    }

    void Reset() {
        m_head = 0;
        m_size = 0;
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_head = 0;
    size_t m_size = 0;
};

}  // namespace tvk
