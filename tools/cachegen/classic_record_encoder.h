#pragma once
// Writers of the classic config records of NPCs, spot animations,
// parameters, structs, inventories and player and client variables. Set
// fields become their opcodes; raw bytes go before the closing 0.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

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
