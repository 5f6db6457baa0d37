/*
 * Elements are built by placement new in raw bytes, and m_data points either at those bytes inside
 * the object or at a heap block. Constructors and assignments go through assign, resize or
 * TakeFrom, and growth funnels into Reallocate, which moves the elements and switches m_data.
 * Which storage is in use is not kept as a flag: it is read off by comparing m_data with the
 * inline address. Once on the heap the vector stays there through clear and shrinking, until a
 * move or destruction gives the block up.
 */
#pragma once
// Vector with room for N elements inside the object; beyond that the elements
// move to a heap block that grows by doubling. Element access is
// bounds-checked like Array's.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "core/assert.h"
#include "tvl/containers/out_of_range_sink.h"

namespace tvk {

// Exactly the first m_size slots of m_data hold live objects; the slots from there to m_capacity
// are raw memory, to be constructed into and not assigned to.
template <class T, size_t N>
class fixed_vector {
    // Growth doubles the capacity, so a start of zero would never grow.
    static_assert(N > 0, "fixed_vector needs inline room for at least one element");

public:
    using value_type = T;
    using size_type = size_t;
    using iterator = T*;
    using const_iterator = const T*;
    using reference = T&;
    using const_reference = const T&;
    static constexpr size_t kInlineCapacity = N;

    fixed_vector() = default;
    explicit fixed_vector(size_t n) { resize(n); }
    fixed_vector(size_t n, const T& value) { assign(n, value); }
    fixed_vector(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    // The defaulted parameter removes this overload for types that are not iterators:
    // fixed_vector<int, 4>(3, 7) means three sevens, not a range.
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    fixed_vector(It first, It last) {
        assign(first, last);
    }
    fixed_vector(const fixed_vector& other) { assign(other.begin(), other.end()); }
    // Elements in inline storage have to be moved one by one, so this can throw whenever T's move
    // constructor can.
    fixed_vector(fixed_vector&& other) noexcept(std::is_nothrow_move_constructible_v<T>) { TakeFrom(other); }
    ~fixed_vector() {
        clear();
        FreeHeap();
    }

    fixed_vector& operator=(const fixed_vector& other) {
        // assign destroys the current elements before it reads the range, so self-assignment would
        // read dead objects.
        if (this != &other) assign(other.begin(), other.end());
        return *this;
    }
    fixed_vector& operator=(fixed_vector&& other) noexcept(std::is_nothrow_move_constructible_v<T>) {
        if (this != &other) {
            clear();
            // TakeFrom expects an empty vector on inline storage, which clear and FreeHeap set up
            // in this order.
            FreeHeap();
            TakeFrom(other);
        }
        return *this;
    }
    fixed_vector& operator=(std::initializer_list<T> values) {
        assign(values.begin(), values.end());
        return *this;
    }

    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    void assign(It first, It last) {
        clear();
        // Forward iterators can be walked twice, so the range is counted and room made once.
        // Single-pass input would be used up by counting and grows by doubling instead.
        if constexpr (std::is_base_of_v<std::forward_iterator_tag,
                                        typename std::iterator_traits<It>::iterator_category>) {
            reserve(static_cast<size_t>(std::distance(first, last)));
        }
        for (; first != last; ++first) emplace_back(*first);
    }
    // The value must not be an element of this vector, as clear ends its life before the copies
    // are made.
    void assign(size_t n, const T& value) {
        clear();
        reserve(n);
        for (size_t i = 0; i < n; ++i) emplace_back(value);
    }

    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }
    const T* cbegin() const { return m_data; }
    const T* cend() const { return m_data + m_size; }
    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    // True once the elements have left the inline storage.
    bool has_overflowed() const { return m_data != InlineData(); }

    T& operator[](size_t i) {
        if (!CheckIndex(i)) return detail::OutOfRangeSink<T>();
        return m_data[i];
    }
    const T& operator[](size_t i) const {
        if (!CheckIndex(i)) return detail::OutOfRangeSink<T>();
        return m_data[i];
    }
    T& at(size_t i) { return (*this)[i]; }
    const T& at(size_t i) const { return (*this)[i]; }
    T& front() { return (*this)[0]; }
    const T& front() const { return (*this)[0]; }
    T& back() { return (*this)[m_size - 1]; }
    const T& back() const { return (*this)[m_size - 1]; }

    void reserve(size_t n) {
        if (n > m_capacity) Reallocate(n);
    }
    void resize(size_t n) {
        if (n < m_size) {
            std::destroy(m_data + n, m_data + m_size);
            m_size = n;
            return;
        }
        reserve(n);
        // T() value-initializes, so new ints are zero. The size advances after each construction,
        // so it counts only finished elements if a constructor throws.
        for (; m_size < n; ++m_size) ::new (static_cast<void*>(m_data + m_size)) T();
    }
    void resize(size_t n, const T& value) {
        if (n < m_size) {
            resize(n);
            return;
        }
        reserve(n);
        for (; m_size < n; ++m_size) ::new (static_cast<void*>(m_data + m_size)) T(value);
    }
    void clear() {
        std::destroy(m_data, m_data + m_size);
        m_size = 0;
    }

    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        if (m_size == m_capacity) {
            // The argument may live in our own storage: build it first.
            T tmp(std::forward<Args>(args)...);
            // With N = 4 the fifth element brings 8 slots and the ninth 16.
            Reallocate(m_capacity * 2);
            ::new (static_cast<void*>(m_data + m_size)) T(std::move(tmp));
        } else {
            ::new (static_cast<void*>(m_data + m_size)) T(std::forward<Args>(args)...);
        }
        return m_data[m_size++];
    }
    void pop_back() {
        if (!TVK_VERIFY(m_size > 0)) return;
        m_data[--m_size].~T();
    }

    T* insert(const T* pos, const T& value) { return emplace(pos, value); }
    T* insert(const T* pos, T&& value) { return emplace(pos, std::move(value)); }
    template <class... Args>
    T* emplace(const T* pos, Args&&... args) {
        // Kept as an index because the append may reallocate and leave pos dangling.
        size_t index = static_cast<size_t>(pos - m_data);
        if (!TVK_VERIFY(index <= m_size)) index = m_size;
        T tmp(std::forward<Args>(args)...);
        emplace_back(std::move(tmp));
        // The new element was appended last and is rotated into place: inserting x at index 1 of a
        // b c gives a b c x, then a x b c.
        std::rotate(m_data + index, m_data + m_size - 1, m_data + m_size);
        return m_data + index;
    }
    T* erase(const T* pos) { return erase(pos, pos + 1); }
    T* erase(const T* first, const T* last) {
        size_t a = static_cast<size_t>(first - m_data);
        size_t b = static_cast<size_t>(last - m_data);
        // A pointer before the start wraps to a huge index and is refused here too.
        if (!TVK_VERIFY(a <= b && b <= m_size)) return end();
        std::move(m_data + b, m_data + m_size, m_data + a);
        // Erasing indices 1 to 2 of a b c d e moves d and e down to slots 1 and 2, then destroys
        // the two moved-from slots at the end.
        std::destroy(m_data + m_size - (b - a), m_data + m_size);
        m_size -= b - a;
        return m_data + a;
    }
    // Removes the element by moving the last one into its place.
    T* erase_unsorted(const T* pos) {
        size_t index = static_cast<size_t>(pos - m_data);
        if (!TVK_VERIFY(index < m_size)) return end();
        // Skipped for the last element, which would otherwise be move-assigned to itself.
        if (index != m_size - 1) m_data[index] = std::move(m_data[m_size - 1]);
        pop_back();
        return m_data + index;
    }

    template <size_t M>
    bool operator==(const fixed_vector<T, M>& other) const {
        return std::equal(begin(), end(), other.begin(), other.end());
    }

private:
    template <class, size_t>
    friend class fixed_vector;

    T* InlineData() { return std::launder(reinterpret_cast<T*>(m_inline)); }
    const T* InlineData() const { return std::launder(reinterpret_cast<const T*>(m_inline)); }

    bool CheckIndex(size_t index) const {
        return TVK_VERIFY_MSG((index < m_size), "Index of %d outside range 0 to %d", static_cast<int>(index),
                              static_cast<int>(m_size) - 1);
    }
    static T* AllocateHeap(size_t n) {
        return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
    }
    // Frees memory only: the elements must already be destroyed, and m_size is left as it is.
    void FreeHeap() {
        if (has_overflowed()) ::operator delete(m_data, std::align_val_t(alignof(T)));
        m_data = InlineData();
        m_capacity = N;
    }
    // n must be at least m_size. The size stays unchanged, and pointers and iterators to the old
    // elements become invalid.
    void Reallocate(size_t n) {
        T* fresh = AllocateHeap(n);
        for (size_t i = 0; i < m_size; ++i) ::new (static_cast<void*>(fresh + i)) T(std::move(m_data[i]));
        std::destroy(m_data, m_data + m_size);
        // Tested before m_data changes, so that the inline bytes are never passed to operator
        // delete.
        if (has_overflowed()) ::operator delete(m_data, std::align_val_t(alignof(T)));
        m_data = fresh;
        m_capacity = n;
    }
    void TakeFrom(fixed_vector& other) {
        // A heap block changes hands without touching its elements, so pointers to them stay
        // valid; inline elements get new addresses.
        if (other.has_overflowed()) {
            m_data = other.m_data;
            m_capacity = other.m_capacity;
            m_size = other.m_size;
            other.m_data = other.InlineData();
            other.m_capacity = N;
            other.m_size = 0;
            return;
        }
        for (size_t i = 0; i < other.m_size; ++i) ::new (static_cast<void*>(m_data + i)) T(std::move(other.m_data[i]));
        m_size = other.m_size;
        // Moved-from elements are still live objects and need their destructors run.
        other.clear();
    }

    alignas(T) unsigned char m_inline[N * sizeof(T)];
    // While inline this points into the object itself, so a fixed_vector cannot be relocated by
    // copying its bytes.
    T* m_data = InlineData();
    size_t m_size = 0;
    size_t m_capacity = N;
};

}  // namespace tvk
