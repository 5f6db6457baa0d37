#pragma once
// The client's copy of a clan channel: its users in list order, each with a
// rank (-1 for a guest who is not a member of the clan) and a display name.
// Requests about a user name it by list index and display name, so the
// server can check that both still match.
#include <cstdint>
#include <memory>
#include <vector>

#include "quellmark/vd2lib/shared/display_name.h"

namespace tvk::quellmark::vd2lib::social {

struct ClanChannelUser {
    int8_t m_rank = -1;
    DisplayName m_displayName;
};

class ClanChannel {
public:
    int32_t GetUserListSize() const { return static_cast<int32_t>(m_users.size()); }
    // Null outside the list.
    const ClanChannelUser* GetUser(int32_t index) const {
        return index >= 0 && index < GetUserListSize() ? m_users[static_cast<size_t>(index)].get() : nullptr;
    }
    std::vector<std::shared_ptr<ClanChannelUser>> m_users;
};

}  // namespace tvk::quellmark::vd2lib::social
