#pragma once
// Writers of the engine world map's per-area files: the area data (file 0
// of the area's group in the area-data archive: the free-to-play flags of
// its zones and the locations of its tiles) and the underlay (file (area
// id) of group 4 of the world-map archive: a length-prefixed PNG with one
// pixel a tile, then the overlaid tiles). Both are read by the engine world
// map only as far as their data goes.
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "cachegen/group_encoder.h"

namespace tvk::cachegen {

struct EngineWorldMapLocation {
    int32_t typeId = 0;
    int shape = 10;
    int rotation = 0;
};

// A tile with levels: each level's ground value, and with `withLocations`
// its locations (each level writes its count then).
struct EngineWorldMapTile {
    std::vector<std::vector<EngineWorldMapLocation>> levels{{}};
    bool withLocations = true;
    bool withDecoration = false;  // the per-level extra value and byte
};

// A block of one map square (64 x 64 tiles) or one of its zones (8 x 8).
// Tiles not listed are written as plain ground (no levels).
struct EngineWorldMapAreaBlock {
    bool isZone = false;
    int squareX = 0, squareZ = 0;
    int zoneX = 0, zoneZ = 0;       // a zone block
    bool free = false;              // a zone block: the zone is free to play
    std::array<uint8_t, 8> freeColumns{};  // a square block: bit z of column x
    std::map<std::pair<int, int>, EngineWorldMapTile> tiles;  // by local (x, z)
};

// The two skipped lists (one value each), then the blocks in order.
Bytes EncodeEngineWorldMapAreaData(const std::vector<EngineWorldMapAreaBlock>& blocks);

struct EngineWorldMapOverlayTile {
    uint32_t tileIndex = 0;   // z x the underlay width + x
    uint32_t colourA = 0;     // 0xAARRGGBB, as stored
    uint32_t colourB = 0;
    bool blend = false;
    uint8_t shape = 1;        // shape 1-8 in bits 0-5, rotation in bits 6-7
};

// The underlay: the PNG's length (plus lengthError, to make a file whose
// length does not match), the PNG, then each overlaid tile.
Bytes EncodeEngineWorldMapUnderlay(const Bytes& png, const std::vector<EngineWorldMapOverlayTile>& overlays,
                                   int32_t lengthError = 0);

// A PNG of width x height tiles, 8-bit RGBA, from one 0xRRGGBB colour per
// pixel (row 0 first); opaque.
Bytes EncodeEngineWorldMapPicture(int width, int height, const std::vector<uint32_t>& colours);

}  // namespace tvk::cachegen
