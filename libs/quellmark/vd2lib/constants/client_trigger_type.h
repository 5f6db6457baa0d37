#pragma once
// The game events that run a triggered client script, found by trigger type,
// subject and category. Types 10 to 17 are world-map element triggers, whose
// subject is the element type.
#include <cstdint>

namespace tvk::quellmark::vd2lib {

struct ClientTriggerType {
    enum ID : int32_t {
        OPWORLDMAPELEMENT1 = 10,
        OPWORLDMAPELEMENT2 = 11,
        OPWORLDMAPELEMENT3 = 12,
        OPWORLDMAPELEMENT4 = 13,
        OPWORLDMAPELEMENT5 = 14,
        WORLDMAPELEMENTMOUSEOVER = 15,
        WORLDMAPELEMENTMOUSELEAVE = 16,
        WORLDMAPELEMENTMOUSEREPEAT = 17,
        // A script a minimenu entry names, run on the NPC, location, object,
        // player or ground tile the entry is about.
        MINIMENU_EVENT = 30,
        MINIMENU_EVENT_LOC = 31,
        MINIMENU_EVENT_OBJ = 32,
        MINIMENU_EVENT_PLAYER = 33,
        MINIMENU_EVENT_TILE = 34,
        NPC_ADDED = 35,
        NPC_REMOVED = 36,
        LOC_ADDED = 37,
        LOC_CHANGED = 38,
        OBJ_ADDED = 39,
        OBJ_REMOVED = 40,
        PLAYER_ADDED = 41,
        PLAYER_REMOVED = 42,
        UPDATEOBJSTACK = 45,
        UPDATEOBJCOUNT = 46,
        LOCAL_DESTINATION_SET = 47,
        MOUSE_TILE_CHANGED = 48,
        PLAYER_ROUTE_CHANGED = 49,
        NPC_MOVED = 50,
        CLIENTSCRIPT = 76,
        HELD_OBJ_OVERLAY = 77,
        OP_LOC = 78,
        OP_OBJ = 79,
        OP_NPC = 80,
        OP_PLAYER = 81,
        MINIMENU_OPENED = 82,
        MINIMENU_CLOSED = 83,
    };

    static constexpr bool IsMelTypeSubjectTriggerType(ID trigger) {
        return static_cast<uint32_t>(static_cast<int32_t>(trigger) - 10) < 8u;
    }
};

}  // namespace tvk::quellmark::vd2lib
