#pragma once
// The zone messages: each addresses one tile of the current zone (its
// position byte gives the tile's x in bits 4-6 and z in bits 0-2) and adds,
// changes or removes what lies there, or starts an effect on it. Eleven
// travel as server messages of their own; all twelve travel in the enclosed
// update (message 68), a zone base followed by id-prefixed zone messages.
// This file decodes their fields; applying them is the client's.
#include <cstdint>

#include "quellmark/torvik3/core/bytepacking/super_packet.h"

namespace tvk::quellmark::shared {

struct ZoneProt {
    enum ID : int32_t {
        SOUND_AREA = 0,
        PROJANIM = 1,
        LOC_ANIM = 2,
        OBJ_ENABLED_OPS = 3,
        LOC_DEL = 4,
        OBJ_COUNT = 5,
        MAP_ANIM = 6,
        P_LOCMERGE = 7,
        OBJ_ADD = 8,
        LOC_ADD_CHANGE = 9,
        OBJ_DEL = 10,
        PROJANIM_SOURCE = 11,
        COUNT = 12,
    };
    // The server message type of a zone message sent on its own, -1 for none
    // (PROJANIM_SOURCE); and the reverse, -1 for a type that is no zone message.
    static int32_t ServerType(int32_t id);
    static int32_t FromServerType(int32_t type);
    // The bytes a zone message takes inside an enclosed update.
    static int32_t Size(int32_t id);
};

// One decoded zone message. Only the fields of its kind are filled; the
// others keep their defaults.
struct ZoneMessage {
    int32_t id = -1;
    int32_t tileX = 0;  // within the zone, 0-7
    int32_t tileZ = 0;
    int32_t shape = 0;  // from the location info byte: info >> 2 (0-63)
    int32_t rotation = 0;
    // SOUND_AREA
    int32_t range = 0;
    int32_t loops = 0;
    int32_t delay = 0;  // also MAP_ANIM
    int32_t effectId = 0;
    // PROJANIM, PROJANIM_SOURCE, MAP_ANIM
    int32_t spotAnim = 0;
    int32_t dx = 0;
    int32_t dz = 0;
    int32_t sourceEntity = 0;
    int32_t targetEntity = 0;
    int32_t angle = 0;
    int32_t startTime = 0;
    int32_t endTime = 0;
    int32_t startHeight = 0;  // fine units (sent / 4)
    int32_t endHeight = 0;
    int32_t startDistance = 0;
    int32_t height = 0;  // MAP_ANIM
    // LOC_ANIM
    int32_t sequence = 0;
    // objects
    int32_t typeId = 0;
    int32_t count = 0;     // OBJ_DEL, OBJ_ADD; OBJ_COUNT's new count
    int32_t oldCount = 0;  // OBJ_COUNT
    int32_t enabledOps = 0;
    int32_t despawnTime = 0;
    int32_t revealTime = 0;
    int32_t ownership = 0;
    bool isPrivate = false;
    // locations
    int32_t locId = 0;
    // P_LOCMERGE
    int32_t playerIndex = 0;
    int32_t offsetA = 0;
    int32_t offsetB = 0;
    int32_t offsetC = 0;
    int32_t offsetD = 0;
    int32_t startDelay = 0;
    int32_t endDelay = 0;
};

// The fields of zone message id from the packet's position. False for an id
// outside 0-11 (nothing read) or when the packet ended inside the message.
bool DecodeZoneMessage(int32_t id, core::SuperPacket& packet, ZoneMessage& out);

}  // namespace tvk::quellmark::shared
