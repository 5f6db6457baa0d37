#pragma once
// Writers of the floor config records: underlays and overlays. Set fields
// become their opcodes; raw is appended before the closing 0, which end =
// false leaves off.
#include <cstdint>
#include <optional>
#include <vector>

namespace tvk::cachegen {

struct UnderlayRecord {
    std::optional<uint32_t> rgb;
    std::vector<uint8_t> raw;
    bool end = true;
};

std::vector<uint8_t> EncodeUnderlay(const UnderlayRecord& record);

struct OverlayRecord {
    std::optional<uint32_t> rgb;
    std::optional<uint8_t> texture;
    bool noOcclude = false;
    std::optional<uint32_t> secondaryRgb;
    bool defaultWater = false;
    std::vector<uint8_t> raw;
    bool end = true;
};

std::vector<uint8_t> EncodeOverlay(const OverlayRecord& record);

}  // namespace tvk::cachegen
