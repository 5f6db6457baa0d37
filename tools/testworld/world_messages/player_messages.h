#pragma once
// Encoders of the player messages a game server sends: the absolute player
// positions that open a login's first message, the player update (message
// 31) with its four bit-coded passes and its extended information, and the
// appearance block. PlayerInfoEncoder mirrors what the client keeps between
// updates (which players are high resolution, which were idle last time,
// the coarse positions), since each update is coded against the last one.
// Used by the client's tests and by the test world's game server.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tvk::testworld {

using Bytes = std::vector<uint8_t>;

struct AppearanceBlock {
    uint8_t bodyType = 0;
    int8_t overheadIcon1 = -1;
    int8_t overheadIcon2 = -1;
    std::array<uint16_t, 12> slots{};     // 0 empty, 256 + kit, 512 + object
    int32_t npcType = -1;                 // not -1: shown as this NPC (slot 0 is 65535)
    std::array<uint16_t, 12> baseSlots{};  // written for servers above major 212
    std::array<uint8_t, 5> colours{};
    std::array<uint16_t, 7> anims = {65535, 65535, 65535, 65535, 65535, 65535, 65535};
    std::string name;  // code page 1252 bytes
    uint8_t combatLevel = 3;
    uint16_t skillLevel = 0;
    bool hidden = false;
    uint16_t customisationMask = 0;
    Bytes customisations;  // written after the mask as they are
    std::string namePrefix, nameSuffix, afterLevel;
    uint8_t furtherValue = 0;
};
Bytes EncodeAppearance(const AppearanceBlock& block, bool withBaseSlots);

// Extended information of one player; each set field becomes its block.
struct PlayerExtended {
    struct SpotAnim {
        uint8_t slot = 0;
        uint16_t id = 0;
        uint32_t info = 0;  // height << 16 | delay
    };
    struct Chat {
        uint16_t colour = 0, effect = 0;
        uint8_t crown = 0;
        uint8_t autoChat = 0;
        Bytes packed;   // the word-packed text, its length prefix included
        Bytes pattern;  // written as it is (colours 13-20 carry colour - 12 bytes)
        bool older = false;
    };
    struct ExactMove {
        int8_t startX = 0, startZ = 0, endX = 0, endZ = 0;
        uint16_t startCycle = 0, endCycle = 0, direction = 0;
    };
    struct Tint {
        uint16_t startCycle = 0, endCycle = 0;
        int8_t hue = 0, saturation = 0, luminance = 0, amount = 0;
    };
    std::optional<Bytes> appearance;          // 0x08
    std::vector<SpotAnim> spotAnims;          // 0x10000 when not empty
    std::optional<uint16_t> faceDirection;    // 0x40
    std::optional<int32_t> faceEntity;        // 0x10, -1 none
    std::optional<Chat> chat;                 // 0x1000, or 0x20 for the older form
    std::optional<Bytes> hitmarksAndHeadbars; // 0x04, written as it is
    std::optional<ExactMove> exactMove;       // 0x200
    std::optional<int8_t> standingSpeed;      // 0x800
    std::optional<std::string> say;           // 0x80
    std::optional<Tint> tint;                 // 0x4000
    std::optional<std::array<std::string, 3>> menuStrings;  // 0x2000
    std::optional<int8_t> updateSpeed;        // 0x400
    std::optional<std::pair<uint16_t, uint8_t>> anim;  // 0x02: sequence (65535 none), delay
};
Bytes EncodeExtended(const PlayerExtended& extended);

class PlayerInfoEncoder {
public:
    static constexpr int MAX_PLAYERS = 2048;

    // What one player does in an update; players without one stay idle.
    struct Update {
        enum class Kind : uint8_t {
            NONE,        // high resolution: no move (with extended information only)
            WALK,        // one tile, dx and dz in -1..1
            RUN,         // two tiles, one of the sixteen run steps
            JUMP,        // dx and dz in -16..15 (near) or any (far), level change
            TO_LOW_RES,  // leaves high resolution (never with extended information)
            ADD,         // low resolution to high, at world tile (x, z) and level
            COARSE,      // low resolution: region moves by (dx, dz), level by levelChange
        };
        Kind kind = Kind::NONE;
        int32_t dx = 0, dz = 0, levelChange = 0;
        bool far = false;
        int32_t x = 0, z = 0, level = 0;  // ADD
        Bytes extended;                   // from EncodeExtended; empty: none
    };

    // The login's opening bit block: the local player at world tile (x, z)
    // and level, everybody else in low resolution in region (0, 0) of level 0
    // unless given.
    Bytes AbsolutePositions(int localIndex, int level, int x, int z,
                            const std::map<int, std::array<int, 3>>& lowRes = {});
    // One player update payload; the mirror follows it.
    Bytes Encode(const std::map<int, Update>& updates);

    bool IsHighRes(int index) const { return m_highRes[size_t(index)]; }

private:
    void WritePass(class MessageWriter& bits, int pass, const std::array<bool, MAX_PLAYERS>& wasHighRes,
                   const std::map<int, Update>& updates, std::vector<int>& extended);

    std::array<bool, MAX_PLAYERS> m_highRes{};
    std::array<uint8_t, MAX_PLAYERS> m_stationary{};
    std::array<std::array<int, 3>, MAX_PLAYERS> m_lowRes{};  // level, region x, region z
    int m_localIndex = -1;
};

}  // namespace tvk::testworld
