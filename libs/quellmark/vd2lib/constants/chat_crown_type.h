#pragma once
// The crowns that can stand in front of a sender's name in chat: the icon the
// name shows (-1 for none), whether the crown marks a moderator, and whether
// chat under it may be ignored and filtered.
#include <cstdint>

namespace tvk::quellmark::constants {

class ChatCrownType {
public:
    static constexpr int32_t ENUM_SIZE = 17;

    constexpr ChatCrownType(int32_t id, int32_t iconId, bool isPlayerMod, bool isModerator, bool isFilterable)
        : m_id(id), m_iconId(iconId), m_isPlayerMod(isPlayerMod), m_isModerator(isModerator),
          m_isFilterable(isFilterable) {}

    // Ids 0 to 16; any other id is a programming error.
    static const ChatCrownType* FromId(int32_t id);

    static const ChatCrownType enumArray[ENUM_SIZE];

    int32_t m_id;
    int32_t m_iconId;
    bool m_isPlayerMod;
    bool m_isModerator;
    bool m_isFilterable;
};

}  // namespace tvk::quellmark::constants
