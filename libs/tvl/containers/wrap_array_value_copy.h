#pragma once
// A view of bytes that may have to outlive their owner: constructing it never
// copies; copying it (for instance into a recorded command) duplicates the
// bytes into an array of its own when the copy flag is set, and shares the
// caller's pointer otherwise. Copies of an owning copy share its array.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "tvl/memory/shared_ptr.h"

namespace tvk {

class WrapArrayValueCopy {
public:
    WrapArrayValueCopy() = default;
    WrapArrayValueCopy(const void* data, size_t byteCount, bool copyOnCopy)
        : m_pData(static_cast<const uint8_t*>(data)), m_size(byteCount), m_copy(copyOnCopy) {}

    WrapArrayValueCopy(const WrapArrayValueCopy& other) { *this = other; }
    WrapArrayValueCopy& operator=(const WrapArrayValueCopy& other) {
        if (this == &other) return *this;
        m_size = other.m_size;
        m_copy = other.m_copy;
        if (other.m_owned || !other.m_copy || other.m_pData == nullptr || other.m_size == 0) {
            m_owned = other.m_owned;
            m_pData = other.m_pData;
            return *this;
        }
        m_owned = shared_ptr<uint8_t[]>(new uint8_t[other.m_size]);
        std::memcpy(m_owned.get(), other.m_pData, other.m_size);
        m_pData = m_owned.get();
        return *this;
    }

    const uint8_t* data() const { return m_pData; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // Whether this wrapper holds bytes of its own.
    bool IsOwner() const { return static_cast<bool>(m_owned); }

private:
    const uint8_t* m_pData = nullptr;
    size_t m_size = 0;
    bool m_copy = false;
    shared_ptr<uint8_t[]> m_owned;
};

}  // namespace tvk
