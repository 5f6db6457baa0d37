#pragma once
// A player's display name as received, with its base form: the key under
// which names are compared, hashed and looked up ('Foo Bar', 'foo_bar' and
// 'FOO-BAR' are one player). The base form is worked out once, when the
// name is made, so the social lists never normalise again.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "quellmark/vd2lib/social/display_name_tools.h"

namespace tvk::quellmark::vd2lib::social {

class DisplayName {
public:
    // The 32-bit FNV-1 hash of a text's bytes.
    struct Hasher {
        uint32_t operator()(const std::string& text) const {
            uint32_t hash = 2166136261u;
            for (const char c : text) hash = (hash * 16777619u) ^ uint8_t(c);
            return hash;
        }
    };
    static constexpr Hasher m_hasher {};

    DisplayName() = default;
    DisplayName(const std::string& name, NameSpace nameSpace)
        : m_displayName(name), m_baseDisplayName(DisplayNameTools::ToBaseDisplayName(m_displayName, nameSpace)) {}
    DisplayName(std::string&& name, NameSpace nameSpace)
        : m_displayName(std::move(name)),
          m_baseDisplayName(DisplayNameTools::ToBaseDisplayName(m_displayName, nameSpace)) {}
    explicit DisplayName(const std::string& name) : DisplayName(name, 0) {}
    explicit DisplayName(std::string&& name) : DisplayName(std::move(name), 0) {}

    const std::string& GetDisplayName() const { return m_displayName; }
    const std::string& ToString() const { return m_displayName; }
    const std::string& GetBaseDisplayName() const { return m_baseDisplayName; }
    bool IsValid() const { return !m_displayName.empty(); }
    // 0 for a name without a base form.
    int32_t HashCode() const { return m_baseDisplayName.empty() ? 0 : int32_t(m_hasher(m_baseDisplayName)); }
    // By base form; names without one sort after every other.
    int CompareTo(const DisplayName& other) const {
        if (m_baseDisplayName.empty()) return other.m_baseDisplayName.empty() ? 0 : 1;
        if (other.m_baseDisplayName.empty()) return -1;
        return m_baseDisplayName.compare(other.m_baseDisplayName);
    }
    bool operator==(const DisplayName& other) const { return m_baseDisplayName == other.m_baseDisplayName; }
    bool Equals(const DisplayName& other) const { return *this == other; }
    // No name equals a name without a base form.
    bool Equals(const std::shared_ptr<DisplayName>& other) const {
        return other ? *this == *other : m_baseDisplayName.empty();
    }

private:
    std::string m_displayName;
    std::string m_baseDisplayName;
};

}  // namespace tvk::quellmark::vd2lib::social
