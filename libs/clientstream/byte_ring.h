#pragma once
// A fixed-capacity FIFO of bytes in one circular array: appends take what
// fits, takes copy out from the front. Not synchronised; one owner.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace tvk {

class ByteRing {
public:
    // The array is left uninitialised: no byte is read before it is
    // written, and a stream's megabyte is then not cleared on each connect.
    explicit ByteRing(size_t capacity) : m_bytes(new uint8_t[capacity]), m_capacity(capacity) {}

    size_t Capacity() const { return m_capacity; }
    size_t Size() const { return m_size; }
    size_t Free() const { return m_capacity - m_size; }

    // Appends up to Free() bytes; returns how many were taken.
    size_t Append(const uint8_t* data, size_t n) {
        n = std::min(n, Free());
        size_t tail = (m_head + m_size) % std::max<size_t>(Capacity(), 1);
        const size_t first = std::min(n, Capacity() - tail);
        if (first != 0) {
            std::memcpy(m_bytes.get() + tail, data, first);
        }
        if (n > first) {
            std::memcpy(m_bytes.get(), data + first, n - first);
        }
        m_size += n;
        return n;
    }

    // Moves up to n bytes from the front into out; returns how many.
    size_t Take(uint8_t* out, size_t n) {
        n = std::min(n, m_size);
        const size_t first = std::min(n, Capacity() - m_head);
        if (first != 0) {
            std::memcpy(out, m_bytes.get() + m_head, first);
        }
        if (n > first) {
            std::memcpy(out + first, m_bytes.get(), n - first);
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
    std::unique_ptr<uint8_t[]> m_bytes;
    size_t m_capacity;
    size_t m_head = 0;
    size_t m_size = 0;
};

}  // namespace tvk
