#pragma once
// The rebuild messages from the server: the centre zone of the new build
// area and one location-group key per map square to load.
//
// A normal rebuild loads every square that overlaps the 13 x 13 zones around
// the centre, x outer, z inner. A region rebuild first names, for each of the
// 4 x 13 x 13 zones of the area, the world zone copied there (a present bit,
// then 26 bits of packed zone source); the squares are those the sources
// name, each once, in the order first met.
#include <array>
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/vd2lib/shared/coord_zone_source.h"

namespace tvk::quellmark::shared {

struct RebuildArea {
    static constexpr int LEVELS = 4;
    static constexpr int ZONES = 13;
    struct Square {
        int32_t x = 0;
        int32_t z = 0;
        bool operator==(const Square&) const = default;
    };
    int32_t zoneX = 0;
    int32_t zoneZ = 0;
    bool region = false;
    // Region rebuilds only: build even when the centre is the current one.
    bool force = false;
    std::vector<Square> squares;
    std::vector<std::array<int32_t, 4>> keys;  // one per square, same order
    // Region rebuilds only: level, then zone x index, then zone z index.
    std::vector<vd2lib::CoordZoneSource> zoneSources;

    static constexpr size_t ZoneIndex(int level, int zoneX, int zoneZ) {
        return size_t((level * ZONES + zoneX) * ZONES + zoneZ);
    }
};

enum class RebuildDecode : uint8_t {
    OK,
    CUT_SHORT,     // the message ends inside a field
    TOO_FEW_KEYS,  // a square would be left without its key
};

// The map squares around a centre zone (integer division toward zero).
std::vector<RebuildArea::Square> RebuildSquares(int32_t zoneX, int32_t zoneZ);
// The squares the set zone sources name, each once, in table order.
std::vector<RebuildArea::Square> RegionSquares(const std::vector<vd2lib::CoordZoneSource>& sources);

// Keys beyond the squares' count are read and not kept.
RebuildDecode DecodeRebuildMessage(core::SuperPacket& packet, RebuildArea& out);
RebuildDecode DecodeRegionRebuildMessage(core::SuperPacket& packet, RebuildArea& out);

}  // namespace tvk::quellmark::shared
