#pragma once
// The engine's table of client-script trigger types: 77 entries by id, the
// named ones matching the classic trigger numbers, the rest unnamed with id
// -1. Nothing in the client reads it yet: the classic interpreter keeps its
// own trigger numbers.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tvk::game {

class ClientTriggerType {
public:
    static constexpr int32_t ENUM_SIZE = 77;

    constexpr ClientTriggerType() = default;
    constexpr ClientTriggerType(const char* name, int32_t id, bool flag) : m_name(name), m_id(id), m_flag(flag) {}

    // Asserted to be 0 to 76.
    static const ClientTriggerType& GetByID(int32_t id);
    static const std::array<ClientTriggerType, ENUM_SIZE> enumArray;

    static const ClientTriggerType& OPWORLDMAPELEMENT1;
    static const ClientTriggerType& OPWORLDMAPELEMENT2;
    static const ClientTriggerType& OPWORLDMAPELEMENT3;
    static const ClientTriggerType& OPWORLDMAPELEMENT4;
    static const ClientTriggerType& OPWORLDMAPELEMENT5;
    static const ClientTriggerType& WORLDMAPELEMENTMOUSEOVER;
    static const ClientTriggerType& WORLDMAPELEMENTMOUSELEAVE;
    static const ClientTriggerType& WORLDMAPELEMENTMOUSEREPEAT;
    static const ClientTriggerType& VIDEO_END;
    static const ClientTriggerType& AMBERCOINS_UPDATED;
    static const ClientTriggerType& CUTSCENE_SUBTITLE;
    static const ClientTriggerType& LOYALTY_UPDATED;
    static const ClientTriggerType& PROCESS_NPC;
    static const ClientTriggerType& PROCESS_PLAYER;
    static const ClientTriggerType& IF_PROCESS_ACTIVE_NPC;
    static const ClientTriggerType& IF_PROCESS_ACTIVE_PLAYER;
    static const ClientTriggerType& IF_PROCESS_ACTIVE_LOC;
    static const ClientTriggerType& IF_PROCESS_ACTIVE_OBJ;
    static const ClientTriggerType& MINIMENU_EVENT;
    static const ClientTriggerType& UPDATEOBJSTACK;
    static const ClientTriggerType& UPDATEOBJCOUNT;
    static const ClientTriggerType& PROC;
    static const ClientTriggerType& CLIENTSCRIPT;

    const char* m_name = "";
    int32_t m_id = -1;
    bool m_flag = false;
};

}  // namespace tvk::game
