#pragma once
// Non-owning view over a run of elements: a count and a pointer. Made from a
// pointer and a count, a C array, or any container with data() and size().
// Element access is bounds-checked like Array's.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/assert.h"
#include "tvl/containers/out_of_range_sink.h"

namespace tvk {

template <class T>
class WrapArray {
public:
    using value_type = T;
    using size_type = uint64_t;
    using iterator = T*;
    using const_iterator = T*;

    constexpr WrapArray() = default;
    constexpr WrapArray(T* data, size_type size) : m_Size(size), m_pData(data) {}
    template <size_t N>
    constexpr WrapArray(T (&array)[N]) : m_Size(N), m_pData(array) {}
    template <class C>
        requires(!std::is_array_v<std::remove_reference_t<C>> &&
                 requires(C& c) {
                     { c.data() } -> std::convertible_to<T*>;
                     c.size();
                 })
    constexpr WrapArray(C&& container) : m_Size(static_cast<size_type>(container.size())), m_pData(container.data()) {}

    T& operator[](size_type i) const {
        if (!CheckIndex(i)) return detail::OutOfRangeSink<T>();
        return m_pData[i];
    }
    T& at(size_type i) const { return (*this)[i]; }
    T& front() const { return (*this)[0]; }
    T& back() const { return (*this)[m_Size - 1]; }

    T* data() const { return m_pData; }
    T* begin() const { return m_pData; }
    T* end() const { return m_pData + m_Size; }
    size_type size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }

protected:
    bool CheckIndex(size_type index) const {
        if (!TVK_VERIFY(m_pData)) return false;
        return TVK_VERIFY_MSG((index < m_Size), "Index of %d outside range 0 to %d", static_cast<int>(index),
                              static_cast<int>(m_Size - 1));
    }

    size_type m_Size = 0;
    T* m_pData = nullptr;
};

}  // namespace tvk
