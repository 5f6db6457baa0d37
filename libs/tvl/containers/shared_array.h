#pragma once
// Run-time sized array whose storage may be shared by several SharedArrays
// (ref_assign); the storage goes when its last holder releases it.
#include <cstdint>
#include <utility>

#include "core/assert.h"
#include "tvl/containers/out_of_range_sink.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk {

template <class T>
class SharedArray {
public:
    using value_type = T;
    using size_type = uint64_t;

    SharedArray() = default;
    explicit SharedArray(size_type n) {
        if (n == 0) return;
        m_pData = shared_ptr<T[]>(new T[n]());
        m_Size = n;
    }
    SharedArray(const SharedArray&) = delete;
    SharedArray& operator=(const SharedArray&) = delete;
    SharedArray(SharedArray&& other) noexcept { *this = std::move(other); }
    SharedArray& operator=(SharedArray&& other) noexcept {
        if (this != &other) {
            m_pData = std::move(other.m_pData);
            m_Size = other.m_Size;
            other.m_Size = 0;
        }
        return *this;
    }

    // Shares other's storage and size.
    void ref_assign(const SharedArray& other) {
        m_pData = other.m_pData;
        m_Size = other.m_Size;
    }

    T& operator[](size_type index) const {
        if (!TVK_VERIFY_MSG((index < m_Size), "Index of %d outside range 0 to %d", static_cast<int>(index),
                            static_cast<int>(m_Size - 1)))
            return detail::OutOfRangeSink<T>();
        return m_pData.get()[index];
    }
    T* data() const { return m_pData.get(); }
    size_type size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    void clear() {
        m_pData = shared_ptr<T[]>();
        m_Size = 0;
    }

private:
    size_type m_Size = 0;
    shared_ptr<T[]> m_pData;
};

}  // namespace tvk
