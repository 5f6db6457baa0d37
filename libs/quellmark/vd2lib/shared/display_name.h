#pragma once
// A player's display name as received, with its base form: the key under
// which names are compared, hashed and looked up ('Foo Bar', 'foo_bar' and
// 'FOO-BAR' are one player).
#include <memory>
#include <string>
#include <utility>

#include "game/shared/display_name.h"

namespace tvk::quellmark::vd2lib::social {

using NameSpace = int32_t;

class DisplayName {
public:
    DisplayName() = default;
    DisplayName(std::string name, NameSpace nameSpace)
        : m_displayName(std::move(name)), m_baseDisplayName(game::ToBaseDisplayName(m_displayName, nameSpace)) {}

    const std::string& GetDisplayName() const { return m_displayName; }
    const std::string& GetBaseDisplayName() const { return m_baseDisplayName; }
    bool IsValid() const { return !m_displayName.empty(); }
    bool operator==(const DisplayName& other) const { return m_baseDisplayName == other.m_baseDisplayName; }
    bool Equals(const DisplayName& other) const { return *this == other; }
    bool Equals(const std::shared_ptr<DisplayName>& other) const {
        return other ? *this == *other : m_baseDisplayName.empty();
    }

private:
    std::string m_displayName;
    std::string m_baseDisplayName;
};

}  // namespace tvk::quellmark::vd2lib::social
