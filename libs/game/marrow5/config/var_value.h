#pragma once
// One typed value of a game variable, parameter or column: an integer, a
// long, UTF-8 text or a fine coordinate, or undefined.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <variant>

#include "core/assert.h"
#include "game/shared/coord.h"

namespace tvk::game {

class VarValue {
public:
    struct Dummy {
        bool operator==(const Dummy&) const { return true; }
    };

    VarValue() : m_value(Dummy{}) {}
    explicit VarValue(int32_t v) : m_value(v) {}
    explicit VarValue(int64_t v) : m_value(v) {}
    explicit VarValue(std::string v) : m_value(std::move(v)) {}
    explicit VarValue(const CoordFine& v) : m_value(v) {}
    VarValue(const VarValue&) = default;
    VarValue(VarValue&&) noexcept = default;
    VarValue& operator=(const VarValue&) = default;
    VarValue& operator=(VarValue&&) noexcept = default;
    VarValue& operator=(int32_t v) {
        m_value = v;
        return *this;
    }
    VarValue& operator=(std::string v) {
        m_value = std::move(v);
        return *this;
    }

    // Replace the held value and its kind.
    void Set(int32_t v) { m_value = v; }
    void Set(int64_t v) { m_value = v; }
    void Set(std::string v) { m_value = std::move(v); }
    void Set(const CoordFine& v) { m_value = v; }

    bool IsUndefined() const { return m_value.index() == 4; }
    bool IsInt() const { return m_value.index() == 0; }
    bool IsInt64() const { return m_value.index() == 1; }
    bool IsString() const { return m_value.index() == 2; }
    bool IsCoordFine() const { return m_value.index() == 3; }
    size_t Index() const { return m_value.index(); }
    // The holder's kind must match; a mismatch is a programming error.
    int32_t GetInt() const {
        TVK_ASSERT(IsInt());
        return IsInt() ? std::get<0>(m_value) : 0;
    }
    int64_t GetInt64() const {
        TVK_ASSERT(IsInt64());
        return IsInt64() ? std::get<1>(m_value) : 0;
    }
    const CoordFine& GetCoordFine() const {
        static const CoordFine kUnset;
        TVK_ASSERT(IsCoordFine());
        return IsCoordFine() ? std::get<3>(m_value) : kUnset;
    }
    const std::string& GetString() const {
        static const std::string kEmpty;
        TVK_ASSERT(IsString());
        return IsString() ? std::get<2>(m_value) : kEmpty;
    }

    // Same kind and same value. Undefined is no value, so two undefined
    // values are never equal.
    bool operator==(const VarValue& other) const {
        if (m_value.index() != other.m_value.index()) return false;
        switch (m_value.index()) {
            case 0: return std::get<0>(m_value) == std::get<0>(other.m_value);
            case 1: return std::get<1>(m_value) == std::get<1>(other.m_value);
            case 2: return std::get<2>(m_value) == std::get<2>(other.m_value);
            case 3: {
                const CoordFine& a = std::get<3>(m_value);
                const CoordFine& b = std::get<3>(other.m_value);
                return a.level == b.level && a.position.x == b.position.x && a.position.y == b.position.y &&
                       a.position.z == b.position.z;
            }
            default: return false;
        }
    }
    bool operator!=(const VarValue& other) const { return !(*this == other); }

    // The value's 64-bit hash: an integer or long is its own hash, a string
    // the 32-bit FNV-1 of its bytes, a fine coordinate its spatial hash with
    // the level above bit 30. Undefined values have none.
    uint64_t hash() const {
        switch (m_value.index()) {
            case 0: return uint64_t(int64_t(std::get<0>(m_value)));
            case 1: return uint64_t(std::get<1>(m_value));
            case 2: {
                uint32_t h = 0x811C9DC5u;
                for (const char c : std::get<2>(m_value)) h = (h * 0x01000193u) ^ uint8_t(c);
                return h;
            }
            case 3: {
                const CoordFine& c = std::get<3>(m_value);
                const int64_t spatial = int64_t(c.position.x * 73856096.0f) ^ int64_t(c.position.y * 19349652.0f) ^
                                        int64_t(c.position.z * 83492792.0f);
                return uint64_t(spatial) | uint64_t(uint32_t(c.level) << 30);
            }
            default:
                TVK_ASSERT_MSG(false, "VarValue: an undefined value has no hash");
                return 0;
        }
    }
    struct Hash {
        size_t operator()(const VarValue& v) const { return v.IsUndefined() ? 4 : size_t(v.hash()); }
    };

    // The order of database index entries: integers and longs by signed value,
    // strings byte by byte as unsigned (a prefix first). Values of different
    // kinds, and coordinates or undefined values, are not ordered.
    bool operator<(const VarValue& other) const {
        if (m_value.index() != other.m_value.index()) return false;
        switch (m_value.index()) {
            case 0: return std::get<0>(m_value) < std::get<0>(other.m_value);
            case 1: return std::get<1>(m_value) < std::get<1>(other.m_value);
            case 2: {
                const std::string& a = std::get<2>(m_value);
                const std::string& b = std::get<2>(other.m_value);
                const int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
                return order != 0 ? order < 0 : a.size() < b.size();
            }
            default: return false;
        }
    }

private:
    std::variant<int32_t, int64_t, std::string, CoordFine, Dummy> m_value;
};

}  // namespace tvk::game
