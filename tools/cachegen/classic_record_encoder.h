#pragma once
// Writers of the classic config records of NPCs, locations, objects, spot animations,
// parameters, structs, inventories and player and client variables. Set
// fields become their opcodes; raw bytes go before the closing 0.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cachegen/config_record_encoder.h"

namespace tvk::cachegen {

// Opcode 249's entries: a key (24 bits) with an integer or a string.
using ParamEntries = std::vector<std::pair<uint32_t, std::variant<int32_t, std::string>>>;

struct NpcRecord {
    std::optional<std::vector<uint16_t>> models;     // 1
    std::optional<std::string> name;                 // 2, code page 1252 bytes
    std::optional<uint8_t> size;                     // 12
    std::optional<uint16_t> readyAnim;               // 13
    std::optional<uint16_t> walkAnim;                // 14
    std::optional<std::array<uint16_t, 4>> walkAnims;  // 17
    std::array<std::optional<std::string>, 5> ops;   // 30 to 34
    std::vector<std::pair<uint16_t, uint16_t>> recolour;  // 40
    std::optional<std::vector<uint16_t>> headModels;  // 60
    bool hideOnMinimap = false;                      // 93
    std::optional<uint16_t> level;                   // 95
    std::optional<std::pair<uint16_t, uint16_t>> resize;  // 97, 98
    std::optional<int8_t> contrast;                  // 101
    // 102: per set bit of the mask, a 2-byte smart graphic and a 1-byte smart
    // index + 1 (values below 128 and 127).
    std::optional<std::pair<uint8_t, std::vector<std::pair<uint16_t, uint8_t>>>> headIcons;
    struct Variants {
        uint16_t varBit = 0xFFFF;
        uint16_t varp = 0xFFFF;
        std::optional<uint16_t> fallback;  // written as opcode 118 when set
        std::vector<uint16_t> ids;         // at least one
    };
    std::optional<Variants> variants;  // 106 or 118
    bool inactive = false;             // 107
    ParamEntries params;               // 249 when not empty
    std::vector<uint8_t> raw;
};

std::vector<uint8_t> EncodeNpc(const NpcRecord& record);

// Location records; texts are written as their bytes.
struct LocRecord {
    // Each list is one opcode 1 of (model, shape) pairs, in order.
    std::vector<std::vector<std::pair<uint16_t, uint8_t>>> shapedModels;
    std::optional<std::vector<uint16_t>> models;  // 5, after the shaped lists
    std::optional<std::string> name;              // 2
    std::optional<uint8_t> width;                 // 14
    std::optional<uint8_t> length;                // 15
    bool noCollision = false;                     // 17
    std::optional<uint8_t> active;                // 19
    bool hillChange = false;                      // 21
    bool shareLight = false;                      // 22
    std::optional<uint16_t> anim;                 // 24
    bool blockWalk = false;                       // 27
    std::optional<int8_t> ambient;                // 29
    std::array<std::optional<std::string>, 5> ops;  // 30 to 34
    std::optional<int8_t> contrast;               // 39
    std::vector<std::pair<uint16_t, uint16_t>> recolour;   // 40
    std::vector<std::pair<uint16_t, uint16_t>> retexture;  // 41
    bool mirror = false;                          // 62
    std::optional<std::array<uint16_t, 3>> resize;  // 65, 66, 67
    std::optional<uint16_t> mapScene;               // 68: the map's icon
    std::optional<std::array<int16_t, 3>> offset;   // 70, 71, 72
    bool nonBlocking = false;                     // 74
    std::optional<uint8_t> raiseObjects;          // 75
    std::optional<NpcRecord::Variants> variants;  // 77, or 92 with a fallback
    std::optional<std::pair<uint16_t, uint8_t>> bgSound;  // 78: sound, range
    struct RandomSounds {
        uint16_t minDelay = 0, maxDelay = 0;
        uint8_t range = 0;
        std::vector<uint16_t> sounds;
    };
    std::optional<RandomSounds> randomSounds;  // 79
    std::optional<uint8_t> hillChangeSteps;    // 81
    std::optional<uint16_t> mapElement;        // 82
    std::optional<uint8_t> soundVolume;        // 104
    std::optional<std::pair<uint16_t, uint16_t>> soundRate;  // 173: minimum, maximum
    std::optional<uint8_t> soundDropoffRange;  // 178
    std::vector<VFXAttachmentRecord> effects;  // 204 when not empty
    ParamEntries params;                       // 249 when not empty
    std::vector<uint8_t> raw;
};

std::vector<uint8_t> EncodeLoc(const LocRecord& record);

// Object records; texts are code page 1252 bytes.
struct ObjRecord {
    std::optional<uint16_t> model;         // 1
    std::optional<std::string> name;       // 2
    std::optional<uint16_t> spriteZoom;    // 4
    std::optional<uint16_t> spriteOffsetX; // 7, bit 15 the sign
    std::optional<std::string> spriteText; // 9
    bool stackable = false;                // 11
    std::optional<int32_t> cost;           // 12
    bool members = false;                  // 16
    std::optional<std::pair<uint16_t, uint8_t>> manWear;    // 23: model, y offset
    std::optional<uint16_t> manWear2;      // 24
    std::optional<std::pair<uint16_t, uint8_t>> womanWear;  // 25
    std::optional<uint16_t> manWear3;      // 78
    std::array<std::optional<std::string>, 5> ops;   // 30 to 34
    std::array<std::optional<std::string>, 5> iops;  // 35 to 39
    std::vector<std::pair<uint16_t, uint16_t>> recolour;   // 40
    std::vector<std::pair<uint16_t, uint16_t>> retexture;  // 41
    std::optional<int8_t> shiftClickIop;   // 42
    bool stockMarket = false;              // 65
    std::optional<int16_t> weight;         // 75
    std::optional<uint16_t> manHead;       // 90
    std::optional<uint16_t> manHead2;      // 92
    std::optional<uint16_t> certLink;      // 97
    std::optional<uint16_t> certTemplate;  // 98
    // (object, count) as opcodes 100, 101, ... in order.
    std::vector<std::pair<uint16_t, uint16_t>> counts;
    std::optional<std::array<uint16_t, 3>> resize;  // 110, 111, 112
    std::optional<int8_t> ambient;         // 113
    std::optional<int8_t> contrast;        // 114
    std::optional<uint8_t> team;           // 115
    std::optional<uint16_t> boughtLink;    // 139
    std::optional<uint16_t> boughtTemplate;      // 140
    std::optional<uint16_t> placeholderLink;     // 148
    std::optional<uint16_t> placeholderTemplate; // 149
    // The newer engine's ground flags: no shadow (156), a random spot and
    // angle on the tile (157).
    bool noShadow = false;
    bool randomPosition = false;
    ParamEntries params;                   // 249 when not empty
    std::vector<uint8_t> raw;
};

std::vector<uint8_t> EncodeObj(const ObjRecord& record);

struct SpotRecord {
    std::optional<uint16_t> model;   // 1
    std::optional<uint16_t> anim;    // 2
    std::optional<uint16_t> resizeH; // 4
    std::optional<uint16_t> resizeV; // 5
    std::optional<uint16_t> angle;   // 6
    std::optional<uint8_t> ambient;  // 7
    std::optional<uint8_t> contrast; // 8
    std::vector<std::pair<uint16_t, uint16_t>> recolour;  // 40
    std::vector<uint8_t> raw;
};

std::vector<uint8_t> EncodeSpot(const SpotRecord& record);

struct ParamRecord {
    std::optional<uint8_t> type;              // 1
    std::optional<int32_t> defaultNumber;     // 2
    bool noAutoDisable = false;               // 4
    std::optional<std::string> defaultString; // 5
    std::vector<uint8_t> raw;
};

std::vector<uint8_t> EncodeParam(const ParamRecord& record);
// Only the parameter map (opcode 249 when not empty).
std::vector<uint8_t> EncodeStruct(const ParamEntries& params);
std::vector<uint8_t> EncodeInv(std::optional<uint16_t> size);
// A player variable record: opcode 5 with the client effect when set.
std::vector<uint8_t> EncodeVarp(std::optional<uint16_t> clientEffect);
// A varc or vecc record: opcode 2 when permanent.
std::vector<uint8_t> EncodeClientVar(bool permanent);

}  // namespace tvk::cachegen
