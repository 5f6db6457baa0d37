#pragma once
// Writers of the newer engine's NPC type and base animation set records.
// Set fields become their opcodes in opcode order; raw is appended before
// the closing 0. Ids the engine reads as variable-width values (models, the
// set's animations, head-icon graphics) take two bytes below 32,768 (-1 as
// 32,767) and four bytes, top bit set, above.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tvk::cachegen {

struct EngineNpcRecord {
    std::vector<int32_t> models;                     // 1 when not empty
    std::optional<std::string> name;                 // 2, code page 1252 bytes
    std::optional<uint8_t> size;                     // 12
    std::array<std::optional<std::string>, 5> ops;   // 30 to 34
    std::vector<int32_t> headModels;                 // 60 when not empty
    std::optional<uint16_t> combatLevel;             // 95
    bool alwaysOnTop = false;                        // 99
    // 102: (graphic, index) per slot from 0, a graphic of -1 leaves the slot unset.
    std::vector<std::pair<int32_t, int16_t>> headIcons;
    std::optional<uint16_t> turnSpeed;               // 103
    struct Variants {
        int32_t varBit = -1;
        int32_t varp = -1;
        // -1 entries select no NPC; with a fallback, opcode 118 (the value
        // past the list picks it), else 106 (it picks none).
        std::vector<int32_t> ids;
        std::optional<int32_t> fallback;
    };
    std::optional<Variants> variants;                // 106 or 118
    bool noWalkSmoothing = false;                    // 109
    std::optional<uint16_t> overlayHeight;           // 123
    std::optional<uint16_t> bas;                     // 127
    // 134: ready, crawl, walk and run sounds (-1 none) and the range in tiles.
    std::optional<std::pair<std::array<int32_t, 4>, uint8_t>> backgroundSounds;
    std::optional<int32_t> mapIcon;                  // 138
    std::optional<uint8_t> backgroundSoundVolume;    // 140
    bool familiar = false;                           // 141
    bool alwaysOnBottom = false;                     // 143
    std::optional<uint8_t> roughBounding;            // 163
    std::optional<uint8_t> backgroundSoundDropoff;   // 168
    bool noShadow = false;                           // 178
    std::optional<uint8_t> fadeInSteps;              // 180, steps of 20 ms
    std::optional<uint8_t> highlightOverride;        // 184
    std::optional<uint16_t> animationStateMachine;   // 252
    std::vector<uint8_t> raw;
};
std::vector<uint8_t> EncodeEngineNpc(const EngineNpcRecord& record);

// Which animation a character plays standing, turning and moving. The move
// lists run forward, backward, left, right, turn left, turn right.
struct EngineBasRecord {
    using Moves = std::array<std::optional<int32_t>, 6>;
    // 1: the fixed ready animation and the walk forward, written together
    // when either is set (the other as -1).
    std::optional<int32_t> ready;
    Moves walk;   // forward in 1, 40 to 42, 50 and 51
    Moves crawl;  // 2 to 5, 46 and 47
    Moves run;    // 6 to 9, 48 and 49
    std::optional<std::pair<uint8_t, uint8_t>> hillRotateSize;    // 26: width, length in steps of 4
    std::optional<int32_t> readyTurnLeft;                          // 38
    std::optional<int32_t> readyTurnRight;                         // 39
    std::optional<uint16_t> overlayHeight;                         // 45
    struct Ready {
        int32_t anim = -1;
        uint8_t weight = 0;
        std::vector<uint8_t> successors;  // indices in the list
    };
    std::vector<Ready> readyAnims;                                 // 52 when not empty
    std::optional<std::pair<uint8_t, uint8_t>> hillRotateLimits;  // 54: x, z in steps of 4
    std::vector<uint8_t> raw;
};
std::vector<uint8_t> EncodeEngineBas(const EngineBasRecord& record);

}  // namespace tvk::cachegen
