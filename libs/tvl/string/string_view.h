#pragma once
// Non-owning view over characters: a size and a pointer, not zero-terminated in
// general. Slicing never clamps: a range that runs past the end gives an empty
// view, so a bad offset shows up as "nothing" rather than as a shorter part.
#include <cctype>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "tvl/containers/wrap_array.h"

namespace tvk {

class StringView : public WrapArray<const char> {
public:
    constexpr StringView() = default;
    constexpr StringView(const char* data, size_type length) : WrapArray<const char>(data, length) {}
    // A literal: its size less the terminator.
    template <size_t N>
    constexpr StringView(const char (&literal)[N]) : WrapArray<const char>(literal, N ? N - 1 : 0) {}
    // A writable buffer holds text up to its first zero, not its whole size.
    template <size_t N>
    StringView(char (&buffer)[N]) : WrapArray<const char>(buffer, strnlen(buffer, N)) {}
    template <class P>
        requires(std::is_same_v<std::decay_t<P>, const char*> || std::is_same_v<std::decay_t<P>, char*>) &&
                (!std::is_array_v<std::remove_reference_t<P>>)
    StringView(P&& text) : WrapArray<const char>(text, text ? std::strlen(text) : 0) {}
    // Any string type with data() and size().
    template <class S>
        requires(!std::is_array_v<std::remove_reference_t<S>> &&
                 !std::is_base_of_v<WrapArray<const char>, std::remove_cvref_t<S>> &&
                 requires(const S& s) {
                     { s.data() } -> std::convertible_to<const char*>;
                     s.size();
                 })
    constexpr StringView(const S& s) : WrapArray<const char>(s.data(), static_cast<size_type>(s.size())) {}
    // One character, viewed in place.
    explicit constexpr StringView(const char& c) : WrapArray<const char>(&c, 1) {}

    operator std::string_view() const { return std::string_view(m_pData, m_Size); }

    // Byte-wise comparison over the whole size, embedded zeros included, so
    // views that differ only after a zero byte are not taken as equal.
    bool operator==(const StringView& other) const {
        if (m_Size != other.m_Size) return false;
        return m_pData == other.m_pData || m_Size == 0 || std::memcmp(m_pData, other.m_pData, m_Size) == 0;
    }
    bool operator!=(const StringView& other) const { return !(*this == other); }
    bool operator<(const StringView& other) const { return Compare(*this, other) < 0; }

    // Compares [pos, pos + len) with other like std::string_view::compare; a
    // range past the end compares as an empty view.
    int compare(size_type pos, size_type len, const StringView& other) const {
        StringView part = (pos + len > m_Size) ? StringView() : StringView(m_pData + pos, len);
        return Compare(part, other);
    }
    int compare(const StringView& other) const { return Compare(*this, other); }

    // Positions or -1.
    int find(char c) const {
        for (size_type i = 0; i < m_Size; ++i)
            if (m_pData[i] == c) return static_cast<int>(i);
        return -1;
    }
    int find(const StringView& needle) const {
        if (needle.m_Size > m_Size) return -1;
        for (size_type i = 0; i + needle.m_Size <= m_Size; ++i)
            if (needle.m_Size == 0 || std::memcmp(m_pData + i, needle.m_pData, needle.m_Size) == 0)
                return static_cast<int>(i);
        return -1;
    }
    int find_first_of(const StringView& set) const { return find_first_of(set, 0); }
    int find_first_of(const StringView& set, size_type from) const {
        for (size_type i = from; i < m_Size; ++i)
            if (set.find(m_pData[i]) >= 0) return static_cast<int>(i);
        return -1;
    }

    StringView substr(size_type pos) const {
        if (pos > m_Size) return StringView();
        return StringView(m_pData + pos, m_Size - pos);
    }
    StringView substr(size_type pos, size_type len) const {
        if (pos > m_Size || len > m_Size - pos) return StringView();
        return StringView(m_pData + pos, len);
    }

    bool starts_with(const StringView& prefix) const {
        return prefix.m_Size <= m_Size && (prefix.m_Size == 0 || std::memcmp(m_pData, prefix.m_pData, prefix.m_Size) == 0);
    }
    // The rest after prefix when the view starts with it, else empty.
    StringView suffix_of(const StringView& prefix) const {
        if (!starts_with(prefix)) return StringView();
        return StringView(m_pData + prefix.m_Size, m_Size - prefix.m_Size);
    }
    // (before the first c, after it); (whole view, empty) when c is absent.
    std::pair<StringView, StringView> split(char c) const {
        int at = find(c);
        if (at < 0) return {*this, StringView()};
        size_type i = static_cast<size_type>(at);
        return {StringView(m_pData, i), StringView(m_pData + i + 1, m_Size - i - 1)};
    }
    StringView trim() const {
        size_type first = 0;
        size_type last = m_Size;
        while (first < last && std::isspace(static_cast<unsigned char>(m_pData[first]))) ++first;
        while (last > first && std::isspace(static_cast<unsigned char>(m_pData[last - 1]))) --last;
        return StringView(m_pData + first, last - first);
    }
    // True when every character of this view lies within other's characters.
    bool is_subview_of(const StringView& other) const {
        auto begin = reinterpret_cast<uintptr_t>(m_pData);
        auto otherBegin = reinterpret_cast<uintptr_t>(other.m_pData);
        return begin >= otherBegin && begin + m_Size <= otherBegin + other.m_Size;
    }

    template <class S>
    S to_owned_string() const {
        return S(m_pData, m_Size);
    }

private:
    static int Compare(const StringView& a, const StringView& b) {
        size_type n = a.m_Size < b.m_Size ? a.m_Size : b.m_Size;
        int r = n ? std::memcmp(a.m_pData, b.m_pData, n) : 0;
        if (r != 0) return r;
        if (a.m_Size == b.m_Size) return 0;
        return a.m_Size < b.m_Size ? -1 : 1;
    }
};

}  // namespace tvk
