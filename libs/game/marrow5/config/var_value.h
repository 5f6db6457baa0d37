#pragma once
// One typed value of a game variable, parameter or column: an integer, a
// long, UTF-8 text or a fine coordinate, or undefined.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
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

    // Same kind and same value; two undefined values are equal.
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
            default: return true;
        }
    }
    struct Hash {
        size_t operator()(const VarValue& v) const {
            switch (v.m_value.index()) {
                case 0: return std::hash<int32_t>()(std::get<0>(v.m_value));
                case 1: return std::hash<int64_t>()(std::get<1>(v.m_value));
                case 2: return std::hash<std::string>()(std::get<2>(v.m_value));
                default: return v.m_value.index();
            }
        }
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
