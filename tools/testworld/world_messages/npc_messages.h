#pragma once
// The NPC update the test world's game server sends (messages 54, normal
// view, and 85, extended view): the known NPCs' moves in the client's list
// order, the newly visible NPCs, then the extended information blocks in
// the order the client flags them (known NPCs first, then new ones).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quellmark/torvik3/shared/server_prot.h"

namespace tvk::testworld {

// Message types are named by the client's own tables.
using quellmark::shared::ServerProt;

struct NpcKnownMove {
    enum class Kind { STAY, FLAG_ONLY, WALK, CRAWL, RUN, REMOVE };
    Kind kind = Kind::STAY;
    int32_t direction = 0;   // walk, crawl and run
    int32_t direction2 = 0;  // the run's second step
    bool extended = false;   // walk, crawl and run: information follows
};

struct NpcAdded {
    uint16_t index = 0;
    int32_t dx = 0;  // from the local player's tile
    int32_t dz = 0;
    std::optional<uint32_t> creationCycle;
    bool jump = true;
    int32_t direction = 0;
    uint16_t type = 0;
    bool extended = false;
};

struct NpcHitmark {
    bool empty = false;         // entry 32766: no type or value
    bool withSecond = false;    // entry 32767: both pairs
    int32_t type = 0;
    int32_t value = 0;
    int32_t type2 = 0;
    int32_t value2 = 0;
    int32_t delay = 0;
};

struct NpcHeadbar {
    int32_t bar = 0;
    int32_t duration = 0;  // 32767 clears the bar
    int32_t delay = 0;
    int32_t startFill = 0;
    int32_t endFill = 0;  // sent only for a duration above 0
};

struct NpcCustomisation {
    bool clear = false;
    std::optional<std::vector<int32_t>> models;  // -1 sent as 65535
    std::optional<std::vector<int16_t>> recolours;
    std::optional<std::vector<int16_t>> retextures;
    std::optional<bool> usePlayerModel;
};

struct NpcSpotAnim {
    int32_t slot = 0;
    int32_t id = 0;
    int32_t height = 0;
    int32_t delay = 0;
};

struct NpcExtended {
    bool hits = false;
    std::vector<NpcHitmark> hitmarks;
    std::vector<NpcHeadbar> headbars;
    std::optional<NpcCustomisation> head;
    struct FaceCoord {
        int32_t x = 0, z = 0;
        bool instant = false;
    };
    std::optional<FaceCoord> faceCoord;
    struct Anim {
        int32_t seq = -1;
        int32_t delay = 0;
    };
    std::optional<Anim> anim;
    std::optional<std::vector<NpcSpotAnim>> spotAnims;
    std::optional<int32_t> transform;
    std::optional<int32_t> faceEntity;  // -1 sent as 0xFFFFFF
    struct ExactMove {
        int32_t startX = 0, startZ = 0, endX = 0, endZ = 0;  // from the newest route tile
        int32_t startDelay = 0, endDelay = 0;                // cycles from now
        int32_t direction = 0;
    };
    std::optional<ExactMove> exactMove;
    struct BaseAnims {
        uint32_t mask = 0;
        // Turn left, turn right, walk forward, back, left, right, run
        // forward, back, left, right, crawl forward, back, left, right, ready.
        std::array<int32_t, 15> anims {};
    };
    std::optional<BaseAnims> baseAnims;
    struct HeadIcons {
        uint32_t mask = 0;
        std::array<int32_t, 8> groups {};
        std::array<int32_t, 8> indices {};
    };
    std::optional<HeadIcons> headIcons;
    std::optional<std::string> name;
    bool skipped = false;
    std::optional<std::string> say;
    struct Tint {
        int32_t startDelay = 0, endDelay = 0;
        int32_t hue = 0, saturation = 0, luminance = 0, amount = 0;
    };
    std::optional<Tint> tint;
    std::optional<NpcCustomisation> body;
    std::optional<int32_t> ops;
    std::optional<int32_t> combatLevel;
};

struct NpcUpdate {
    bool largeView = false;
    // The count sent for the known NPCs; by default the moves listed.
    std::optional<int32_t> knownCount;
    std::vector<NpcKnownMove> known;
    std::vector<NpcAdded> added;
    std::vector<NpcExtended> extended;
};

// The payload; the end marker of the new NPCs is written where the client
// would read one.
std::vector<uint8_t> EncodeNpcUpdate(const NpcUpdate& update);
// One extended information block on its own.
std::vector<uint8_t> EncodeNpcExtended(const NpcExtended& extended);

// What the game server's world script sends of NPCs after a login, in
// order: three NPCs appear around the local player (index 101 a named guard
// that speaks, 102 and 103 plain), then 101 walks east, 102 runs north and
// 103 leaves, then 101 takes a hitmark and a head bar.
struct NpcScriptMessage {
    int32_t type = ServerProt::NPC_INFO;
    std::vector<uint8_t> payload;
};
std::vector<NpcScriptMessage> NpcWorldScript();

}  // namespace tvk::testworld
