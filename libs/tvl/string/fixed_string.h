/*
 * Keeps text in the object until it outgrows the inline buffer, then in a heap block that the
 * object owns. data() picks whichever is in use, so the other methods need not know. Copying,
 * filling and concatenation end in append, which reserves room, writes the characters and puts
 * back the terminator; formatting writes straight into the spare room and moves take over the
 * storage through TakeFrom. Searches and comparisons work on a string_view of the contents.
 * Growth, moves and assignment can change where the text lives, so pointers and views taken
 * earlier may no longer hold.
 */
#pragma once
// Character string with room for N characters (plus the terminator) inside the
// object; longer contents move to one heap block, so nothing is ever cut.
// Always zero-terminated. The printf-style helpers format in place.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/assert.h"
#include "tvl/containers/out_of_range_sink.h"

namespace tvk {

// The formatting hook the string types use: the C library's vsnprintf.
inline int Vsnprintf8(char* buffer, size_t size, const char* format, va_list args) {
    return std::vsnprintf(buffer, size, format, args);
}

namespace detail {
// Anything with data() and size() over char (views, std::string, fixed strings).
template <class S>
concept CharRange = requires(const S& s) {
    { s.data() } -> std::convertible_to<const char*>;
    { s.size() } -> std::convertible_to<size_t>;
};
}  // namespace detail

template <size_t N>
class fixed_string {
    static_assert(N > 0, "fixed_string needs inline room for at least one character");

public:
    using value_type = char;
    using size_type = size_t;
    using iterator = char*;
    using const_iterator = const char*;
    static constexpr size_t npos = static_cast<size_t>(-1);
    static constexpr size_t kInlineCapacity = N;

    fixed_string() { m_buffer[0] = '\0'; }
    fixed_string(const char* s) { InitFrom(s, s ? std::strlen(s) : 0); }
    fixed_string(const char* s, size_t n) { InitFrom(s, n); }
    fixed_string(size_t n, char c) {
        // append returns at once when n is 0, so the terminator has to be in place first.
        m_buffer[0] = '\0';
        append(n, c);
    }
    // The string's own type is excluded so that copies and moves reach their dedicated
    // constructors.
    template <detail::CharRange S>
        requires(!std::is_same_v<std::remove_cvref_t<S>, fixed_string>)
    explicit fixed_string(const S& s) {
        InitFrom(s.data(), s.size());
    }
    template <size_t M>
        requires(M != N)
    fixed_string(const fixed_string<M>& other) {
        InitFrom(other.data(), other.size());
    }
    fixed_string(std::string_view s) { InitFrom(s.data(), s.size()); }
    fixed_string(const fixed_string& other) { InitFrom(other.data(), other.size()); }
    // Takes a heap block over without allocating, but inline text has to be copied. The source
    // ends up empty and usable either way.
    fixed_string(fixed_string&& other) noexcept {
        m_buffer[0] = '\0';
        TakeFrom(other);
    }
    ~fixed_string() { delete[] m_heap; }

    fixed_string& operator=(const fixed_string& other) {
        if (this != &other) assign(other.data(), other.size());
        return *this;
    }
    fixed_string& operator=(fixed_string&& other) noexcept {
        // Without this test a self-move would delete the block that holds the text.
        if (this != &other) {
            delete[] m_heap;
            m_heap = nullptr;
            // TakeFrom leaves the capacity alone when the source is inline. A stale heap capacity
            // here would let later appends run past m_buffer.
            m_capacity = N;
            TakeFrom(other);
        }
        return *this;
    }
    fixed_string& operator=(const char* s) { return assign(s); }
    fixed_string& operator=(std::string_view s) { return assign(s.data(), s.size()); }
    template <detail::CharRange S>
        requires(!std::is_same_v<std::remove_cvref_t<S>, fixed_string>)
    fixed_string& operator=(const S& s) {
        return assign(s.data(), s.size());
    }
    fixed_string& operator=(char c) { return assign(&c, 1); }

    // A null pointer counts as empty text.
    fixed_string& assign(const char* s) { return assign(s, s ? std::strlen(s) : 0); }
    // Replaces the contents but keeps the present buffer, so a string that has moved to the heap
    // stays there even when the new text would fit inline.
    fixed_string& assign(const char* s, size_t n) {
        if (n > 0 && Overlaps(s)) {
            // Assigning part of ourselves: go through a copy.
            fixed_string copy(s, n);
            return *this = static_cast<fixed_string&&>(copy);
        }
        m_size = 0;
        data()[0] = '\0';  // append leaves an empty text untouched
        return append(s, n);
    }
    fixed_string& assign(size_t n, char c) {
        m_size = 0;
        data()[0] = '\0';
        return append(n, c);
    }

    const char* c_str() const { return data(); }
    const char* data() const { return m_heap ? m_heap : m_buffer; }
    char* data() { return m_heap ? m_heap : m_buffer; }
    size_t size() const { return m_size; }
    size_t length() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    // True once the contents have left the inline buffer.
    bool has_overflowed() const { return m_heap != nullptr; }

    char* begin() { return data(); }
    char* end() { return data() + m_size; }
    const char* begin() const { return data(); }
    const char* end() const { return data() + m_size; }

    // The terminator at size() may be read; anything past it is reported and
    // not touched.
    char& operator[](size_t i) {
        if (!TVK_VERIFY(i <= m_size)) return detail::OutOfRangeSink<char>();
        return data()[i];
    }
    const char& operator[](size_t i) const {
        if (!TVK_VERIFY(i <= m_size)) return detail::OutOfRangeSink<char>();
        return data()[i];
    }
    char& front() { return (*this)[0]; }
    // On an empty string this gives the terminator at index 0 rather than wrapping to a huge
    // index.
    char& back() { return (*this)[m_size ? m_size - 1 : 0]; }
    const char& front() const { return (*this)[0]; }
    const char& back() const { return (*this)[m_size ? m_size - 1 : 0]; }

    operator std::string_view() const { return std::string_view(data(), m_size); }
    std::string_view view() const { return std::string_view(data(), m_size); }

    // The heap block and its capacity are kept for reuse.
    void clear() {
        m_size = 0;
        data()[0] = '\0';
    }
    // n counts characters without the terminator. Capacity is never reduced here.
    void reserve(size_t n) {
        if (n > m_capacity) Grow(n);
    }
    // Growing fills the new places with c. Shrinking only moves the terminator, so the capacity
    // stays.
    void resize(size_t n, char c = '\0') {
        if (n > m_size) {
            append(n - m_size, c);
        } else {
            m_size = n;
            data()[n] = '\0';
        }
    }
    void push_back(char c) { append(1, c); }
    void pop_back() {
        TVK_ASSERT(m_size > 0);
        if (m_size > 0) data()[--m_size] = '\0';
    }

    fixed_string& append(const char* s) { return s ? append(s, std::strlen(s)) : *this; }
    // s need not be zero-terminated, since exactly n characters are taken. With n of 0 the pointer
    // is not looked at, so it may be null.
    fixed_string& append(const char* s, size_t n) {
        if (n == 0) return *this;
        if (Overlaps(s)) {
            // Appending part of ourselves: the buffer may move.
            fixed_string copy(s, n);
            // The copy has its own buffer, so this second call passes the overlap test and goes on
            // to the plain path.
            return append(copy.data(), n);
        }
        reserve(m_size + n);
        std::memcpy(data() + m_size, s, n);
        m_size += n;
        data()[m_size] = '\0';
        return *this;
    }
    fixed_string& append(size_t n, char c) {
        if (n == 0) return *this;
        reserve(m_size + n);
        std::memset(data() + m_size, c, n);
        m_size += n;
        data()[m_size] = '\0';
        return *this;
    }
    fixed_string& append(std::string_view s) { return append(s.data(), s.size()); }
    template <detail::CharRange S>
    fixed_string& append(const S& s) {
        return append(s.data(), s.size());
    }
    fixed_string& operator+=(const char* s) { return append(s); }
    fixed_string& operator+=(char c) { return append(1, c); }
    fixed_string& operator+=(std::string_view s) { return append(s.data(), s.size()); }
    template <detail::CharRange S>
    fixed_string& operator+=(const S& s) {
        return append(s.data(), s.size());
    }

    // Builds the result from three pieces: the text before pos, the new part and the old tail.
    // Inserting "XY" at 1 into "abc" saves "bc", cuts to "a", then appends "XY" and "bc".
    fixed_string& insert(size_t pos, const char* s, size_t n) {
        TVK_ASSERT(pos <= m_size);
        if (pos > m_size) pos = m_size;
        fixed_string tail(data() + pos, m_size - pos);
        // Copied before resize cuts the text, so s may point into this string.
        fixed_string part(s, n);
        resize(pos);
        append(part.data(), part.size());
        append(tail.data(), tail.size());
        return *this;
    }
    fixed_string& insert(size_t pos, const char* s) { return insert(pos, s, std::strlen(s)); }
    fixed_string& erase(size_t pos = 0, size_t n = npos) {
        TVK_ASSERT(pos <= m_size);
        if (pos > m_size) return *this;
        // Comparing with the remaining length avoids computing pos + n, which would overflow for
        // npos.
        if (n > m_size - pos) n = m_size - pos;
        // The extra 1 moves the terminator along with the tail. Erasing 2 characters at 1 from
        // "abcde" moves "de" and its terminator, 3 bytes in all.
        std::memmove(data() + pos, data() + pos + n, m_size - pos - n + 1);
        m_size -= n;
        return *this;
    }

    size_t find(char c, size_t pos = 0) const { return view().find(c, pos); }
    size_t find(std::string_view s, size_t pos = 0) const { return view().find(s, pos); }
    size_t rfind(char c, size_t pos = npos) const { return view().rfind(c, pos); }
    size_t rfind(std::string_view s, size_t pos = npos) const { return view().rfind(s, pos); }
    size_t find_first_of(std::string_view set, size_t pos = 0) const { return view().find_first_of(set, pos); }
    size_t find_last_of(std::string_view set, size_t pos = npos) const { return view().find_last_of(set, pos); }
    // A pos past the end gives an empty string, where std::string would throw. A pos equal to
    // size() is also empty.
    fixed_string substr(size_t pos, size_t n = npos) const {
        if (pos > m_size) return fixed_string();
        if (n > m_size - pos) n = m_size - pos;
        return fixed_string(data() + pos, n);
    }
    int compare(std::string_view other) const { return view().compare(other); }

    // printf-style: sprintf replaces the contents, append_sprintf adds to them.
    // Both return the number of characters written, or -1 on a format error.
    int sprintf(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        int n = sprintf_va_list(format, args);
        va_end(args);
        return n;
    }
    int append_sprintf(const char* format, ...) __attribute__((format(printf, 2, 3))) {
        va_list args;
        va_start(args, format);
        int n = append_sprintf_va_list(format, args);
        va_end(args);
        return n;
    }
    int sprintf_va_list(const char* format, va_list args) {
        clear();
        return append_sprintf_va_list(format, args);
    }
    // Formats into the spare room first and repeats only if the result did not fit. The arguments
    // must not point into this string, because its buffer is being written while they are read.
    int append_sprintf_va_list(const char* format, va_list args) {
        va_list copy;
        // vsnprintf uses up the list it is given, so each pass works on its own copy and args
        // stays intact for the second.
        va_copy(copy, args);
        // The 1 is the terminator's place, which the capacity leaves out.
        size_t room = m_capacity - m_size + 1;
        int n = Vsnprintf8(data() + m_size, room, format, copy);
        va_end(copy);
        if (n < 0) {
            // A failed call may have left partial output over the old terminator.
            data()[m_size] = '\0';
            return n;
        }
        // vsnprintf returns the full length needed, without the terminator, so n equal to room is
        // already cut. With capacity 8 and size 5, room is 4: three characters fit, four need the
        // second pass.
        if (static_cast<size_t>(n) >= room) {
            reserve(m_size + static_cast<size_t>(n));
            va_copy(copy, args);
            Vsnprintf8(data() + m_size, static_cast<size_t>(n) + 1, format, copy);
            va_end(copy);
        }
        m_size += static_cast<size_t>(n);
        return n;
    }

private:
    template <size_t M>
    friend class fixed_string;

    // Tells whether s starts inside the current buffer, terminator included. Addresses are
    // compared as integers because ordering pointers into unrelated objects is unspecified. A
    // match that was not needed only costs a temporary copy.
    bool Overlaps(const char* s) const {
        uintptr_t p = reinterpret_cast<uintptr_t>(s);
        uintptr_t begin = reinterpret_cast<uintptr_t>(data());
        return p >= begin && p <= begin + m_capacity;
    }
    void InitFrom(const char* s, size_t n) {
        m_buffer[0] = '\0';
        if (s && n) append(s, n);
    }
    // At least doubles the capacity, so repeated appends do not reallocate each time. From 16, a
    // request for 17 gives 32, while a request for 40 gives 40.
    void Grow(size_t wanted) {
        size_t cap = m_capacity * 2;
        if (cap < wanted) cap = wanted;
        char* block = new char[cap + 1];
        // Has to come before the delete, since data() may still be the old heap block. Copying
        // m_size + 1 bytes brings the terminator along.
        std::memcpy(block, data(), m_size + 1);
        delete[] m_heap;
        m_heap = block;
        m_capacity = cap;
    }
    // Expects this string to hold no heap block and to have capacity N, because it overwrites
    // m_heap without freeing it.
    void TakeFrom(fixed_string& other) {
        if (other.m_heap) {
            m_heap = other.m_heap;
            m_capacity = other.m_capacity;
            m_size = other.m_size;
            other.m_heap = nullptr;
            other.m_capacity = N;
        } else {
            std::memcpy(m_buffer, other.m_buffer, other.m_size + 1);
            m_size = other.m_size;
        }
        other.m_size = 0;
        // The source now reads from its inline buffer, whose contents were stale if it had been on
        // the heap.
        other.m_buffer[0] = '\0';
    }

    // Owned block of m_capacity + 1 bytes, or null while the text is inline.
    char* m_heap = nullptr;
    size_t m_size = 0;
    size_t m_capacity = N;
    char m_buffer[N + 1];
};

// Only the text counts, so strings with different inline sizes can be equal.
template <size_t N, size_t M>
bool operator==(const fixed_string<N>& a, const fixed_string<M>& b) {
    return a.view() == b.view();
}
template <size_t N>
bool operator==(const fixed_string<N>& a, const char* b) {
    // A null pointer compares equal to an empty string.
    return a.view() == std::string_view(b ? b : "");
}
template <size_t N>
bool operator==(const fixed_string<N>& a, std::string_view b) {
    return a.view() == b;
}
template <size_t N, size_t M>
auto operator<=>(const fixed_string<N>& a, const fixed_string<M>& b) {
    return a.view() <=> b.view();
}
template <size_t N>
auto operator<=>(const fixed_string<N>& a, std::string_view b) {
    return a.view() <=> b;
}

template <size_t N>
fixed_string<N> operator+(const fixed_string<N>& a, std::string_view b) {
    fixed_string<N> r(a);
    r.append(b);
    return r;
}

}  // namespace tvk

template <size_t N>
struct std::hash<tvk::fixed_string<N>> {
    // Hashes like a string_view of the same text, whatever N is.
    size_t operator()(const tvk::fixed_string<N>& s) const noexcept { return std::hash<std::string_view>()(s.view()); }
};
