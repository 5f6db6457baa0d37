#pragma once
// One player update as read off the wire, before any of it is applied: the
// bit-coded moves in the order they were read, then the extended block of
// each player they flagged, its fields as sent (cycle offsets not yet added
// to the loop cycle, texts not yet unpacked). Reading needs the players the
// last update left; applying changes them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quellclient/messages/entity_hits.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"

namespace tvk::quellmark {

struct PlayerMove {
    enum Kind : uint8_t {
        IDLE,          // not coded this update (skipped, or just come into view)
        STAY,          // high resolution without a move; its extended block follows
        TO_LOW_RES,    // high resolution left
        WALK,          // one step: code is the 3-bit direction
        RUN,           // two steps: code is the 4-bit direction
        JUMP,          // code: 12 bits of level change and x and z offsets
        JUMP_FAR,      // code: 30 bits of level change and wrapped x and z
        COARSE_LEVEL,  // low resolution, code: 2 bits of level change
        COARSE_STEP,   // code: 5 bits of level change and direction
        COARSE_JUMP,   // code: 18 bits of level change and region offsets
        TO_HIGH_RES,   // low resolution entered high, at (x, z) within the region
    };
    // Packed small: an update moves up to 2047 players.
    Kind kind = IDLE;
    bool extended = false;  // WALK to JUMP_FAR, STAY and TO_HIGH_RES
    uint16_t index = 0;
    uint32_t code = 0;
    int16_t x = 0;  // 13 bits
    int16_t z = 0;
};

struct PlayerExtendedInfo {
    struct SpotAnim {
        int32_t slot = 0;
        int32_t id = 0;
        uint32_t info = 0;  // height << 16 | delay
    };
    struct Chat {
        int32_t info = 0;  // colour << 8 | effect
        int32_t crownId = 0;
        bool autoChat = false;
        bool older = false;
        std::vector<uint8_t> text;  // word-packed, as many bytes as its length said
        std::vector<uint8_t> pattern;
    };
    using Hitmark = messages::EntityHitmark;
    using Headbar = messages::EntityHeadbar;
    struct ExactMove {
        int32_t startX = 0;
        int32_t startZ = 0;
        int32_t endX = 0;
        int32_t endZ = 0;
        int32_t startCycle = 0;
        int32_t endCycle = 0;
        int32_t direction = 0;
    };
    struct Tint {
        int32_t startCycle = 0;
        int32_t endCycle = 0;
        int8_t hue = 0;
        int8_t saturation = 0;
        int8_t luminance = 0;
        int8_t amount = 0;
    };

    // Empties the record, keeping its lists' storage.
    void Clear(int32_t forIndex, uint32_t withFlags);

    int32_t index = 0;
    uint32_t flags = 0;
    std::shared_ptr<GamePacket> appearance;
    std::vector<SpotAnim> spotAnims;
    int32_t faceAngle = 0;
    int32_t faceEntity = 0;
    // The newer form first, then the older, as they are read.
    std::vector<Chat> chats;
    std::vector<Hitmark> hitmarks;
    std::vector<Headbar> headbars;
    ExactMove exactMove;
    int8_t moveSpeed = 0;
    std::string say;
    Tint tint;
    std::string namePrefix;
    std::string nameSuffix;
    std::string afterLevel;
    int32_t updateSpeed = -1;
    int32_t sequence = -1;
    int32_t sequenceDelay = 0;
};

struct PlayerUpdate {
    // Empties the record, keeping its storage.
    void Clear() {
        moves.clear();
        extendedCount = 0;
    }

    std::vector<PlayerMove> moves;
    // The first extendedCount blocks are this update's, in the order the
    // moves flagged them; the rest are storage kept for the next update.
    std::vector<PlayerExtendedInfo> extended;
    size_t extendedCount = 0;
};

}  // namespace tvk::quellmark
