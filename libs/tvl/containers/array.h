/*
 * Keeps a heap block and its element count in step. The copying constructors call Allocate and
 * then construct in the raw block; set_max_size builds a second block, moves over what is kept and
 * installs it. Release destroys and frees, and is shared by the destructor, assignment and
 * resizing. m_Size doubles as the allocated length, so it has to keep the old count until the old
 * block is gone.
 */
#pragma once
// Owning array whose size is chosen at run time and changes only through
// set_max_size: a pointer and a count, no growth slack, storage 16-byte aligned
// and null exactly when empty. Every element access is bounds-checked.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "core/assert.h"
#include "tvl/containers/default_allocator.h"
#include "tvl/containers/out_of_range_sink.h"

namespace tvk {

// Element lifetime helpers for raw array storage.
template <class T>
void initialise_array(T* p, size_t n) {
    // Value-initialised numbers, enumerations and pointers are all-zero
    // bytes: one fill instead of a loop that unoptimised and instrumented
    // builds run element by element.
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>) {
        // memset must not be given a null pointer even for zero bytes, and an empty array reaches
        // this point with one.
        if (n != 0) std::memset(static_cast<void*>(p), 0, n * sizeof(T));
    } else {
        for (size_t i = 0; i < n; ++i) ::new (static_cast<void*>(p + i)) T();
    }
}
template <class T>
void destruct_array_objects(T* p, size_t n) {
    if constexpr (!std::is_trivially_destructible_v<T>) {
        for (size_t i = 0; i < n; ++i) p[i].~T();
    }
}
template <class T>
void reinitialise_existing_array(T* p, size_t n) {
    // Rebuilds in the same storage, so pointers to the elements stay valid while their values are
    // reset.
    destruct_array_objects(p, n);
    initialise_array(p, n);
}

template <class T, class Allocator = DefaultAllocator>
class Array {
public:
    using value_type = T;
    using size_type = uint64_t;
    using iterator = T*;
    using const_iterator = const T*;
    using allocator_type = Allocator;

    // Flags of set_max_size.
    static constexpr uint32_t RESIZE_EXISTING = 1;   // a non-empty array may change size
    // Does not permit a size change by itself; a non-empty array needs RESIZE_EXISTING too.
    static constexpr uint32_t KEEP_EXISTING = 2;     // move the old elements over
    static constexpr uint32_t UNINITIALISED = 4;     // leave added elements uninitialised
    static constexpr size_t kAlignment = 16;

    Array() = default;
    // For n of 0 the size already matches, so nothing is allocated and the pointer stays null.
    explicit Array(size_type n) { set_max_size(n, 0); }
    Array(size_type n, const T& value) {
        Allocate(n);
        std::uninitialized_fill_n(m_pData, n, value);
    }
    // The iterator_category parameter removes this overload for plain numbers, so Array<int>(3, 7)
    // means three sevens. The range is walked twice, once to count and once to copy, so it must be
    // multi-pass.
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    Array(It first, It last) {
        size_type n = static_cast<size_type>(std::distance(first, last));
        Allocate(n);
        std::uninitialized_copy(first, last, m_pData);
    }
    Array(std::initializer_list<T> values) : Array(values.begin(), values.end()) {}
    Array(const Array& rhs) : m_allocator(rhs.m_allocator) { CopyConstructFrom(rhs.data(), rhs.size()); }
    template <class OtherAllocator>
    Array(const Array<T, OtherAllocator>& rhs) {
        CopyConstructFrom(rhs.data(), rhs.size());
    }
    // Swaps with the still empty new array, which leaves rhs empty.
    Array(Array&& rhs) noexcept : m_allocator(rhs.m_allocator) { swap(rhs); }
    ~Array() { Release(); }

    Array& operator=(const Array& rhs) {
        if (this == &rhs) return *this;
        if (rhs.m_Size == 0) {
            Release();
            TVK_ASSERT(m_pData == nullptr);
            TVK_ASSERT(rhs.m_pData == nullptr);
            return *this;
        }
        if (m_Size != rhs.m_Size) {
            // New storage: copy-construct straight into it.
            Release();
            CopyConstructFrom(rhs.m_pData, rhs.m_Size);
        } else {
            // Equal sizes reuse the storage and assign element by element, so existing pointers
            // stay valid.
            std::copy(rhs.m_pData, rhs.m_pData + rhs.m_Size, m_pData);
        }
        return *this;
    }
    Array& operator=(Array&& rhs) noexcept {
        // rhs receives this array's old elements, which live on until rhs is destroyed or changed.
        swap(rhs);
        return *this;
    }

    // Destroys the elements and frees the storage; size 0 and null afterwards.
    void delete_array() {
        if (m_pData) TVK_ASSERT(m_Size != 0);
        Release();
    }
    void clear() {
        // The temporary takes the storage together with its allocator and frees it on leaving the
        // scope; this array is left with a default-constructed allocator.
        Array empty;
        swap(empty);
    }
    void reset() { clear(); }

    T& operator[](size_type i) {
        if (!CheckIndex(i)) return detail::OutOfRangeSink<T>();
        return m_pData[i];
    }
    const T& operator[](size_type i) const {
        if (!CheckIndex(i)) return detail::OutOfRangeSink<T>();
        return m_pData[i];
    }
    // On an empty array the index wraps to the largest value, but CheckIndex rejects the null
    // pointer first and the sink is returned.
    T& back() { return (*this)[m_Size - 1]; }
    const T& back() const { return (*this)[m_Size - 1]; }

    T* data() { return m_pData; }
    const T* data() const { return m_pData; }
    T* begin() { return m_pData; }
    T* end() { return m_pData + m_Size; }
    const T* begin() const { return m_pData; }
    const T* end() const { return m_pData + m_Size; }
    bool empty() const { return m_Size == 0; }
    size_type size() const { return m_Size; }
    size_type max_size() const { return m_Size; }
    Allocator& get_allocator() { return m_allocator; }

    void swap(Array& other) noexcept {
        // The allocator travels with the block, so storage is returned to the one that supplied
        // it.
        std::swap(m_allocator, other.m_allocator);
        std::swap(m_Size, other.m_Size);
        std::swap(m_pData, other.m_pData);
    }

    void set_max_size(size_type size, uint32_t flags) {
        if (size == m_Size) {
            // Asking for the current size with neither flag resets the elements; with either flag
            // the call changes nothing.
            if ((flags & (KEEP_EXISTING | UNINITIALISED)) == 0) reinitialise_existing_array(m_pData, m_Size);
            return;
        }
        if ((flags & RESIZE_EXISTING) == 0) {
            if (size != 0 && m_pData) {
                // An array of 3 asked for 5 without RESIZE_EXISTING asserts and stays at 3.
                // Shrinking to 0 needs no flag.
                TVK_ASSERT(size == 0 || !m_pData);
                return;
            }
        }
        if (size == 0) {
            Release();
            return;
        }
        T* fresh = static_cast<T*>(m_allocator.allocate(size * sizeof(T), kAlignment, 0));
        // Growing from 3 to 5 with KEEP_EXISTING gives 3: elements 3 and 4 are initialised, then 0
        // to 2 are moved over. Shrinking from 5 to 2 keeps the first 2.
        size_type kept = (flags & KEEP_EXISTING) && m_pData ? std::min(size, m_Size) : 0;
        // Added elements are left raw only where that is harmless; a type that
        // needs construction gets it, since it will be destroyed later.
        bool construct = (flags & UNINITIALISED) == 0 || !std::is_trivially_default_constructible_v<T>;
        if (construct) initialise_array(fresh + kept, size - kept);
        for (size_type i = 0; i < kept; ++i) ::new (static_cast<void*>(fresh + i)) T(std::move(m_pData[i]));
        // Must come after the moves and before m_Size changes, since it destroys and frees by the
        // old count.
        Release();
        m_pData = fresh;
        m_Size = size;
    }
    void set_min_size(size_type size, uint32_t flags) {
        // Only grows; the flags must include RESIZE_EXISTING if the array already has elements.
        if (m_Size < size) set_max_size(size, flags);
    }

private:
    template <class, class>
    friend class Array;

    bool CheckIndex(size_type index) const {
        if (!TVK_VERIFY(m_pData)) return false;
        return TVK_VERIFY_MSG((index < m_Size), "Index of %d outside range 0 to %d", static_cast<int>(index),
                              static_cast<int>(m_Size - 1));
    }
    // Expects an empty array, as it frees nothing. m_Size is set before any element exists, so the
    // caller has to construct n elements at once.
    void Allocate(size_type n) {
        if (n == 0) return;
        m_pData = static_cast<T*>(m_allocator.allocate(n * sizeof(T), kAlignment, 0));
        m_Size = n;
    }
    void CopyConstructFrom(const T* src, size_type n) {
        Allocate(n);
        if (n) std::uninitialized_copy(src, src + n, m_pData);
    }
    void Release() {
        if (m_pData) {
            destruct_array_objects(m_pData, m_Size);
            m_allocator.deallocate(m_pData, m_Size * sizeof(T));
        }
        m_pData = nullptr;
        m_Size = 0;
    }

    Allocator m_allocator;
    size_type m_Size = 0;
    T* m_pData = nullptr;
};

template <class T, class A1, class A2>
bool operator==(const Array<T, A1>& a, const Array<T, A2>& b) {
    // Compares sizes first, so the loop can read both raw pointers without the index check.
    if (a.size() != b.size()) return false;
    for (uint64_t i = 0; i < a.size(); ++i)
        if (!(a.data()[i] == b.data()[i])) return false;
    return true;
}

}  // namespace tvk
