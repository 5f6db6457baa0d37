#pragma once
// Run-time sized array whose storage may be shared by several SharedArrays
// (ref_assign); the storage goes when its last holder releases it.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/assert.h"
#include "tvl/containers/out_of_range_sink.h"
#include "tvl/memory/aligned_storage_alloc.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk {

namespace detail {

// Block of its own for a zero-filled array from the heap's zeroed allocation.
class ref_counter_zeroed final : public ref_counter_base {
public:
    explicit ref_counter_zeroed(void* data) : m_data(data) {}

protected:
    void DeleteData() override {
        ::tvk::aligned_dealloc(m_data);
        m_data = nullptr;
    }
    void DeleteSelf() override { delete this; }

private:
    void* m_data;
};

}  // namespace detail

template <class T>
class SharedArray {
public:
    using value_type = T;
    using size_type = uint64_t;

    SharedArray() = default;
    // n elements, each value-initialised. Elements that are plain bytes come
    // from the heap's zeroed allocation: a large canvas that is never drawn
    // on costs no page of memory until it is.
    explicit SharedArray(size_type n) {
        if (n == 0) return;
        if constexpr (std::is_trivial_v<T> && alignof(T) <= memory::NEW_ALIGNMENT) {
            TVK_ASSERT_MSG(n <= SIZE_MAX / sizeof(T), "SharedArray of %llu elements", static_cast<unsigned long long>(n));
            T* data = static_cast<T*>(::tvk::zeroed_alloc(size_t(n) * sizeof(T)));
            m_pData = shared_ptr<T[]>(new detail::ref_counter_zeroed(data), data, shared_ptr_detail::take_ownership);
        } else {
            m_pData = shared_ptr<T[]>(new T[n]());
        }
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
