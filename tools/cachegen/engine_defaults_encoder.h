#pragma once
// Writers of the newer engine's graphics and wear-position defaults records,
// with the fields the player's appearance reads: the player colour and
// material tables (10 slots of 4 source colours, each with its choices) and
// the wear-position types. Set fields become their opcodes; closing 0 added.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tvk::cachegen {

struct PlayerColourTable {
    struct Source {
        uint16_t colour = 0;
        std::vector<uint16_t> choices;
    };
    std::array<std::array<Source, 4>, 10> slots;
};

struct GraphicsDefaultsRecord {
    std::optional<PlayerColourTable> recolours;    // 7
    std::optional<PlayerColourTable> rematerials;  // 23
};
std::vector<uint8_t> EncodeGraphicsDefaults(const GraphicsDefaultsRecord& record);

struct WearposDefaultsRecord {
    std::vector<uint8_t> types;  // 1, when not empty
    // The hands whose held items animations swap, and the positions each
    // swap empties (3 and 4, 5 and 6, when set).
    std::optional<uint8_t> replaceHeldLeft = std::nullopt;
    std::optional<uint8_t> replaceHeldRight = std::nullopt;
    std::optional<std::vector<uint8_t>> replaceHeldLeftReset = std::nullopt;
    std::optional<std::vector<uint8_t>> replaceHeldRightReset = std::nullopt;
};
std::vector<uint8_t> EncodeWearposDefaults(const WearposDefaultsRecord& record);

}  // namespace tvk::cachegen
