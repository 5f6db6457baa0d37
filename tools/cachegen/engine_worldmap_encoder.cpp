/*
 * Builds the area data, the underlay and the underlay's picture for the engine world map, with
 * multi-byte values big-endian. Area tiles carry no coordinates: their place follows from the loop
 * order, so PutTile must write something for each one, listed or not. The PNG from
 * EncodeEngineWorldMapPicture can be passed to EncodeEngineWorldMapUnderlay.
 */
#include "cachegen/engine_worldmap_encoder.h"

#include <cstddef>

#include "cachegen/png_fixture_encoder.h"

namespace tvk::cachegen {

namespace {

// Keeps the low 8 bits only; Put2 relies on this for its second byte.
void Put1(Bytes& out, int v) { out.push_back(uint8_t(v)); }
void Put2(Bytes& out, int v) {
    Put1(out, v >> 8);
    Put1(out, v);
}
void Put4(Bytes& out, uint32_t v) {
    Put2(out, int(v >> 16));
    Put2(out, int(v & 0xffff));
}
void PutSmart1or2(Bytes& out, int v) {
    if (v < 128) Put1(out, v);
    else Put2(out, v + 32768);
}
void PutSmart1or2s(Bytes& out, int v) {
    // The bias of 64 makes -3 the byte 61. The two-byte form covers -16384 to 16383, with 64
    // written as 0xC040.
    if (v >= -64 && v < 64) Put1(out, v + 64);
    else Put2(out, v + 49152);
}
void PutSmart2or4s(Bytes& out, int32_t v) {
    // 0x7FFF is reserved for -1, so 32767 itself needs four bytes, 0x80007FFF.
    if (v >= 0 && v < 32767) Put2(out, v);
    else if (v == -1) Put2(out, 32767);
    else Put4(out, uint32_t(v) | 0x80000000u);
}

// Bit 0 of the first byte tells the two forms apart: clear for plain ground, set for a tile with
// levels.
void PutTile(Bytes& out, const EngineWorldMapTile* tile) {
    if (tile == nullptr || tile->levels.empty()) {
        // Plain ground: the one-value form with its overlay value.
        Put1(out, 63 << 2 | 2);
        PutSmart1or2(out, 1);
        PutSmart1or2s(out, -3);
        return;
    }
    const int levels = int(tile->levels.size());
    // Bits 1-2 hold the level count less one, so a tile may have one to four levels; a fifth would
    // spill into the decoration flag. Three levels with locations alone give 1 | 4 | 16 = 21.
    int flags = 1 | (levels - 1) << 1;
    if (tile->withDecoration) flags |= 8;
    if (tile->withLocations) flags |= 16;
    Put1(out, flags);
    for (const std::vector<EngineWorldMapLocation>& locations : tile->levels) {
        PutSmart1or2s(out, 5);
        if (tile->withDecoration) {
            PutSmart1or2s(out, -7);
            Put1(out, 3);
        }
        // Without the location flag not even a count is written.
        if (!tile->withLocations) continue;
        Put1(out, int(locations.size()));
        for (const EngineWorldMapLocation& loc : locations) {
            PutSmart2or4s(out, loc.typeId);
            // Shape 10 with rotation 3 gives 0xCA.
            Put1(out, (loc.shape & 0x3f) | (loc.rotation & 3) << 6);
        }
    }
}

}  // namespace

Bytes EncodeEngineWorldMapAreaData(const std::vector<EngineWorldMapAreaBlock>& blocks) {
    Bytes out;
    Put1(out, 1);
    // 300 takes the two-byte smart and the 7 below the one-byte form.
    PutSmart1or2(out, 300);
    Put1(out, 1);
    PutSmart1or2(out, 7);
    for (const EngineWorldMapAreaBlock& b : blocks) {
        Put1(out, b.isZone ? 1 : 0);
        Put1(out, b.squareX);
        Put1(out, b.squareZ);
        int side = 64;
        if (b.isZone) {
            Put1(out, b.zoneX);
            Put1(out, b.zoneZ);
            Put1(out, b.free ? 1 : 0);
            side = 8;
        } else {
            for (const uint8_t column : b.freeColumns) Put1(out, column);
        }
        // x is the outer loop, so tiles go column by column: 4096 for a square, 64 for a zone.
        // Tiles keyed outside the side are never looked up and so are left out.
        for (int x = 0; x < side; ++x) {
            for (int z = 0; z < side; ++z) {
                const auto found = b.tiles.find({x, z});
                PutTile(out, found != b.tiles.end() ? &found->second : nullptr);
            }
        }
    }
    return out;
}

Bytes EncodeEngineWorldMapUnderlay(const Bytes& png, const std::vector<EngineWorldMapOverlayTile>& overlays,
                                   int32_t lengthError) {
    Bytes out;
    // A 100-byte PNG with a lengthError of -5 writes 95, yet all 100 bytes follow.
    Put4(out, uint32_t(int32_t(png.size()) + lengthError));
    out.insert(out.end(), png.begin(), png.end());
    for (const EngineWorldMapOverlayTile& o : overlays) {
        // No count precedes these 14-byte entries; they run to the end of the file.
        Put4(out, o.tileIndex);
        Put4(out, o.colourA);
        Put4(out, o.colourB);
        Put1(out, o.blend ? 1 : 0);
        Put1(out, o.shape);
    }
    return out;
}

Bytes EncodeEngineWorldMapPicture(int width, int height, const std::vector<uint32_t>& colours) {
    PngFixture png;
    png.width = width;
    png.height = height;
    png.colourType = 6;
    png.samples.reserve(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
        // Pixels beyond the end of colours become opaque black, surplus colours are ignored, and
        // the top byte of a colour is dropped.
        const uint32_t c = i < colours.size() ? colours[i] : 0;
        png.samples.push_back(uint16_t(c >> 16 & 0xff));
        png.samples.push_back(uint16_t(c >> 8 & 0xff));
        png.samples.push_back(uint16_t(c & 0xff));
        png.samples.push_back(255);
    }
    return EncodePngFixture(png);
}

}  // namespace tvk::cachegen
