#pragma once
// Names that carry a precomputed hash, used as keys for shader constants and
// render targets. HashedString compares by pointer: two are equal only when
// made from the same string object (literals, interned names), never by text.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/assert.h"
#include "tvl/string/hash_combine.h"

namespace tvk {

// 32-bit FNV-1 of a C string (multiply, then xor each byte).
constexpr uint32_t HashStringFNV1(const char* s) {
    uint32_t hash = 2166136261u;
    for (; *s; ++s) hash = (hash * 16777619u) ^ static_cast<uint8_t>(*s);
    return hash;
}

class HashedString {
public:
    explicit HashedString(const char* str) : m_str(str) {
        TVK_ASSERT(str != nullptr);
        m_hash = str ? HashStringFNV1(str) : 0;
    }

    bool operator==(const HashedString& other) const {
        if (m_str != other.m_str) return false;
        TVK_ASSERT(m_hash == other.m_hash);
        return true;
    }
    bool operator!=(const HashedString& other) const { return !(*this == other); }

    const char* c_str() const { return m_str; }
    uint64_t GetHash() const { return m_hash; }

private:
    const char* m_str;
    uint64_t m_hash;
};

class HashedString32 {
public:
    explicit HashedString32(const char* str) : m_str(str) {
        TVK_ASSERT(str != nullptr);
        CalcHash();
    }

    const char* c_str() const { return m_str; }
    uint32_t GetHash() const { return m_hash; }

private:
    void CalcHash() {
        m_hash = 0;
        if (!m_str) return;
        for (const char* p = m_str; *p; ++p) {
            // Characters enter as signed bytes, sign-extended.
            uint32_t c = static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
            hash_combine_32(m_hash, c);
        }
    }

    const char* m_str;
    uint32_t m_hash = 0;
};

}  // namespace tvk

template <>
struct std::hash<tvk::HashedString> {
    size_t operator()(const tvk::HashedString& s) const noexcept { return static_cast<size_t>(s.GetHash()); }
};
