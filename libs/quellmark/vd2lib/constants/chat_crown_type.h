#pragma once
// The crowns that can stand in front of a sender's name in chat: the icon the
// name shows (-1 for none), whether the crown marks a moderator, and whether
// chat under it may be ignored and filtered. The table is constant data, so
// it is ready before any other start-up code reads it.
#include <cstdint>

namespace tvk::quellmark::constants {

class ChatCrownType {
public:
    static constexpr int32_t ENUM_SIZE = 17;

    constexpr ChatCrownType(int32_t id, int32_t iconId, bool isStandardAccount, bool isModerator, bool isFilterable)
        : m_iconId(iconId), m_isStandardAccount(isStandardAccount), m_isModerator(isModerator),
          m_isFilterable(isFilterable), m_id(id) {}

    // Ids 0 to 16; any other id is a programming error.
    static const ChatCrownType* FromId(int32_t id);

    static const ChatCrownType enumArray[ENUM_SIZE];

    static const ChatCrownType& NONE;
    static const ChatCrownType& PLAYER_MOD;
    static const ChatCrownType& STAFF_MOD;
    static const ChatCrownType& VUDIVAD;
    static const ChatCrownType& ULTIMATE;
    static const ChatCrownType& HARDCORE_VUDIVAD;
    static const ChatCrownType& SEASONAL;
    static const ChatCrownType& GROUP_VUDIVAD;
    static const ChatCrownType& GROUP_HARDCORE_VUDIVAD;
    static const ChatCrownType& GROUP_VUDIVAD_UNRANKED;
    static const ChatCrownType& SKILLER_NORMAL;
    static const ChatCrownType& SKILLER_VUDIVAD;
    static const ChatCrownType& SKILLER_ULTIMATE;
    static const ChatCrownType& SKILLER_HARDCORE_VUDIVAD;
    static const ChatCrownType& SKILLER_GROUP_VUDIVAD;
    static const ChatCrownType& SKILLER_GROUP_HARDCORE_VUDIVAD;
    static const ChatCrownType& SPEEDRUN;

    int32_t m_iconId;          // -1: no icon
    bool m_isStandardAccount;  // no special account type (rows 0 to 2)
    bool m_isModerator;
    bool m_isFilterable;       // false only for staff, whose chat always shows
    int32_t m_id;
};

}  // namespace tvk::quellmark::constants
