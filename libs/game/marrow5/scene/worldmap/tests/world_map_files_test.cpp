// The engine world map's area-data and underlay readers over files written
// by cachegen's encoders: what each hands on, and where a short or wrongly
// measured file stops them.
#include "game/marrow5/scene/worldmap/world_map_files.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "cachegen/engine_worldmap_encoder.h"
#include "cachegen/png_fixture_encoder.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using cachegen::Bytes;

// What one run of the area-data reader handed on, in the order of its callbacks, with its return
// value.
struct Read {
    bool ok = false;
    std::vector<std::tuple<int, int, bool>> zones;
    std::vector<AreaDataLocation> locations;
};

// The callbacks hold r by reference, which works because the reader is gone when this function
// ends. What was collected before a failure is kept, so tests can check partial reads.
Read ReadAreaData(const Bytes& bytes) {
    Read r;
    AreaDataReader reader;
    reader.onZone = [&](int32_t x, int32_t z, bool free) { r.zones.emplace_back(x, z, free); };
    reader.onLocation = [&](const AreaDataLocation& l) { r.locations.push_back(l); };
    PacketView view(bytes.data(), bytes.size());
    r.ok = reader.Read(view);
    return r;
}

// A block for a single zone, with one tile that carries locations. The tile's first level is
// empty, so both of its locations belong to level 1. The type id 70000 is too large for 16 bits,
// while 5 is small, so the two ids differ in the width they need.
cachegen::EngineWorldMapAreaBlock Zone() {
    cachegen::EngineWorldMapAreaBlock zone;
    zone.isZone = true;
    zone.squareX = 51;
    zone.squareZ = 50;
    zone.zoneX = 3;
    zone.zoneZ = 4;
    zone.free = true;
    cachegen::EngineWorldMapTile tile;
    tile.levels = {{}, {{70000, 9, 2}, {5, 2, 1}}};
    tile.withDecoration = true;
    zone.tiles[{1, 6}] = tile;
    return zone;
}

TEST(WorldMapAreaData, ZonesAndSquaresGiveTheirFlagsAndLocationsOnAbsoluteTiles) {
    cachegen::EngineWorldMapAreaBlock square;
    square.squareX = 50;
    square.squareZ = 50;
    // Bits 0 and 2 of the entry for column 2 are set, one bit for each zone along z.
    square.freeColumns[2] = 0x05;  // zones (2, 0) and (2, 2)
    cachegen::EngineWorldMapTile wall;
    wall.levels = {{{12, 0, 3}}};
    square.tiles[{63, 0}] = wall;
    const Read r = ReadAreaData(cachegen::EncodeEngineWorldMapAreaData({square, Zone()}));
    ASSERT_TRUE(r.ok);
    // The square gives all its 8 x 8 zones, free or not, and the zone block adds one: 65. Three
    // are free, two from the column bits and one from Zone().
    ASSERT_EQ(r.zones.size(), 65u);
    int free = 0;
    for (const auto& [x, z, f] : r.zones) free += f ? 1 : 0;
    EXPECT_EQ(free, 3);
    // Zones come with z running fastest, so zone (2, 2) is at index 18. Its absolute position is
    // 50 * 8 + 2 = 402 on both axes.
    EXPECT_EQ(r.zones[2 * 8 + 0], std::make_tuple(402, 400, true));
    EXPECT_EQ(r.zones[2 * 8 + 2], std::make_tuple(402, 402, true));
    EXPECT_EQ(r.zones.back(), std::make_tuple(51 * 8 + 3, 50 * 8 + 4, true));
    ASSERT_EQ(r.locations.size(), 3u);
    EXPECT_EQ(r.locations[0].tileX, 50 * 64 + 63);
    EXPECT_EQ(r.locations[0].tileZ, 50 * 64);
    EXPECT_EQ(r.locations[0].typeId, 12);
    // The shape takes the low six bits and the rotation the two above them: shape 0 with rotation
    // 3 gives 192, compared as an unsigned byte.
    EXPECT_EQ(uint8_t(r.locations[0].shapeAndRotation), 0 | 3 << 6);
    // The zone's tile (1, 6) on level 1, with a four-byte type id.
    EXPECT_EQ(r.locations[1].level, 1);
    // The square, the zone and the tile in the zone add up: 3264 + 24 + 1 = 3289 in x, and 3200 +
    // 32 + 6 = 3238 in z.
    EXPECT_EQ(r.locations[1].tileX, 51 * 64 + 3 * 8 + 1);
    EXPECT_EQ(r.locations[1].tileZ, 50 * 64 + 4 * 8 + 6);
    EXPECT_EQ(r.locations[1].typeId, 70000);
    // The mask drops the rotation, 2, and leaves the shape.
    EXPECT_EQ(r.locations[1].shapeAndRotation & 0x3f, 9);
    EXPECT_EQ(r.locations[2].typeId, 5);
}

TEST(WorldMapAreaData, AFileCutShortStopsAtItsEndWithWhatWasRead) {
    const Bytes whole = cachegen::EncodeEngineWorldMapAreaData({Zone()});
    struct Case {
        size_t cut;
        size_t locations;
    };
    // The zone's one tile with locations comes 14 tiles in, before half
    // of the file.
    const Case cases[] = {{1, 2}, {3, 2}, {whole.size() / 2, 2}, {whole.size() - 1, 0}};
    // Losing even the last byte makes the read fail, although both locations were handed on by
    // then. A caller must therefore go by the return value and not by whether locations arrived.
    // The last case keeps a single byte and yields none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut);
        Bytes cut(whole.begin(), whole.end() - long(c.cut));
        const Read r = ReadAreaData(cut);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.locations.size(), c.locations);
    }
    // A zone position past a square's eight is malformed (the two skipped
    // lists take 5 bytes, the block's kind and square 3).
    Bytes bad = whole;
    // Byte 8 is the first after those eight. Zone positions run from 0 to 7, so 8 is the smallest
    // value that has to be refused.
    bad[5 + 3] = 8;
    EXPECT_FALSE(ReadAreaData(bad).ok);
}

// The result, the picture and the overlays are kept apart because a read can fail on the picture
// and still hand on overlays.
struct Underlay {
    UnderlayReader::Result result;
    RGBAImage picture;
    std::vector<UnderlayOverlay> overlays;
};

// Runs the underlay reader over the bytes. Tests that don't care about the picture's size leave
// the bound at its default.
Underlay ReadUnderlay(const Bytes& bytes, const PNGBound& bound = PNGBound()) {
    Underlay u;
    UnderlayReader reader;
    reader.pictureBound = bound;
    reader.onOverlay = [&](const UnderlayOverlay& o) { u.overlays.push_back(o); };
    PacketView view(bytes.data(), bytes.size());
    u.result = reader.Read(view, u.picture);
    return u;
}

TEST(WorldMapUnderlay, ThePictureAndItsOverlaysReadWithTheColoursTurnedToRGBA) {
    const Bytes png = cachegen::EncodeEngineWorldMapPicture(128, 64, {0x102030});
    // The encoder takes colours with alpha in the top byte and the reader gives them with alpha in
    // the lowest: 0xff112233 comes back as 0x112233ff, and 0x80445566 as 0x44556680. The second
    // alpha is not 0xff, so a reader that filled in full alpha would be noticed.
    const std::vector<cachegen::EngineWorldMapOverlayTile> overlays = {{7, 0xff112233u, 0x80445566u, true, 0x42}};
    const Underlay u = ReadUnderlay(cachegen::EncodeEngineWorldMapUnderlay(png, overlays));
    ASSERT_EQ(u.result, UnderlayReader::Result::OK);
    EXPECT_EQ(u.picture.GetWidth(), 128);
    EXPECT_EQ(u.picture.GetData()[0], 0x10);
    ASSERT_EQ(u.overlays.size(), 1u);
    EXPECT_EQ(u.overlays[0].tileIndex, 7u);
    EXPECT_EQ(u.overlays[0].colourA, 0x112233ffu);
    EXPECT_EQ(u.overlays[0].colourB, 0x44556680u);
    EXPECT_TRUE(u.overlays[0].blend);
    EXPECT_EQ(u.overlays[0].shape, 0x42);
}

TEST(WorldMapUnderlay, ALengthThatDoesNotMatchOrARecordCutShortStopsTheRead) {
    const Bytes png = cachegen::EncodeEngineWorldMapPicture(64, 64, {0x102030});
    const std::vector<cachegen::EngineWorldMapOverlayTile> overlays = {{1, 0, 0, false, 1}, {2, 0, 0, false, 1}};
    struct Case {
        int lengthError;
        size_t cut;
        UnderlayReader::Result result;
        size_t overlays;
    };
    // A stated length that is off by one either way ends the read before any overlay. Cutting 3
    // bytes harms only the second record, so the first still arrives; the larger cut takes more
    // bytes than the picture has, and no overlay is reached.
    const Case cases[] = {
        {1, 0, UnderlayReader::Result::LENGTH_MISMATCH, 0},
        {-1, 0, UnderlayReader::Result::LENGTH_MISMATCH, 0},
        {0, 3, UnderlayReader::Result::CUT_SHORT, 1},
        {0, 28 + png.size() + 1, UnderlayReader::Result::CUT_SHORT, 0},
        {0, 0, UnderlayReader::Result::OK, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lengthError) + " " + std::to_string(c.cut));
        Bytes bytes = cachegen::EncodeEngineWorldMapUnderlay(png, overlays, c.lengthError);
        // The sizes are unsigned, so a cut longer than the file has to give an empty one here
        // instead of wrapping round to a huge size.
        bytes.resize(bytes.size() > c.cut ? bytes.size() - c.cut : 0);
        const Underlay u = ReadUnderlay(bytes);
        EXPECT_EQ(u.result, c.result);
        EXPECT_EQ(u.overlays.size(), c.overlays);
        if (c.result == UnderlayReader::Result::LENGTH_MISMATCH) {
            // The mismatch has to be found before the picture is filled in, so the image still
            // reports no width.
            EXPECT_LE(u.picture.GetWidth(), 0);
        }
    }
    // Not a picture: the length is taken at its word and the overlays read.
    Bytes junk(40, 0x55);
    // The 40 bytes are no PNG but their stated length is right, so the reader can step over them.
    // BAD_PICTURE thus goes with a full set of two overlays.
    const Bytes notPicture = cachegen::EncodeEngineWorldMapUnderlay(junk, overlays);
    const Underlay u = ReadUnderlay(notPicture);
    EXPECT_EQ(u.result, UnderlayReader::Result::BAD_PICTURE);
    EXPECT_EQ(u.overlays.size(), 2u);
}

// The picture is held to the area's size before it is decoded; past it, the
// decoder's one warning is all that is said, and the overlays still read.
TEST(WorldMapUnderlay, APicturePastTheAreaIsRefusedAtItsHeader) {
    const std::vector<cachegen::EngineWorldMapOverlayTile> overlays = {{1, 0, 0, false, 1}};
    // The bound is inclusive: 128 x 64 still passes, while 129 columns or 65 rows are refused. A
    // smaller picture is accepted too, so the bound is a limit and not a required size.
    const PNGBound area = PNGBound::Size(128, 64);
    struct Case {
        const char* name;
        Bytes png;
        UnderlayReader::Result result;
    };
    // The last case has a small file for a large image: 8192 x 8192 pixels at four bytes each are
    // 256 MiB once decoded.
    const Case cases[] = {
        {"the area's size", cachegen::EncodeEngineWorldMapPicture(128, 64, {0x102030}), UnderlayReader::Result::OK},
        {"a smaller picture", cachegen::EncodeEngineWorldMapPicture(64, 64, {0x102030}), UnderlayReader::Result::OK},
        {"one column past", cachegen::EncodeEngineWorldMapPicture(129, 64, {0x102030}),
         UnderlayReader::Result::REFUSED_PICTURE},
        {"one row past", cachegen::EncodeEngineWorldMapPicture(128, 65, {0x102030}),
         UnderlayReader::Result::REFUSED_PICTURE},
        {"8 KB for 256 MiB", cachegen::EncodeBlankPng(8192, 8192, 0, 1), UnderlayReader::Result::REFUSED_PICTURE},
    };
    for (const Case& c : cases) {
        // A new capture for each case, made before the read, so that the count below holds only
        // that case's lines.
        tvk::test::LogCapture log;
        const Underlay u = ReadUnderlay(cachegen::EncodeEngineWorldMapUnderlay(c.png, overlays), area);
        EXPECT_EQ(u.result, c.result) << c.name;
        EXPECT_EQ(u.overlays.size(), 1u) << c.name;
        EXPECT_EQ(u.picture.IsValid(), c.result == UnderlayReader::Result::OK) << c.name;
        EXPECT_EQ(log.Lines().size(), c.result == UnderlayReader::Result::OK ? 0u : 1u) << c.name;
    }
}

}  // namespace
}  // namespace tvk::game
