// The terrain worker on records from our terrain data encoder: what a tile
// entry decodes to and costs, the heights of each level, the tiles' floor
// materials and diagonals, composite squares, and the downloaded records it
// refuses (cut short, an impossible level or shape) by ending the job with
// missing data.
#include "game/marrow5/assetbuilder/jobs/buildterrain/build_terrain_worker.h"

#include <gtest/gtest.h>

#include <set>

#include "game/marrow5/assetbuilder/tests/terrain_fixture.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "graphics/marrow7/terrain/terrain_overlay_shape.h"
#include "log_capture.h"
#include "math/colour/marrow_colour.h"

namespace tvk::game {
namespace {

using namespace test;
// A bare entry is two bytes, flags and height code, so a block is its level byte and 66 x 66
// entries: 1 + 4356 * 2 = 8713 bytes.
constexpr size_t kBareBlockBytes = 1 + 66 * 66 * 2;

// Each case is checked in both directions: the encoder's byte count first, then the decoder's
// fields. The byte count matters because an encoder and a decoder that were wrong in the same way
// would still agree on the fields.
TEST(BuildTerrainWorkerDecode, TileEntriesDecodeToTheirFieldsAndCostTheirBytes) {
    struct Case {
        const char* name;
        uint8_t level;
        TerrainEntry entry;
        size_t bytes;  // the entry's own
        DecodedTerrainTile expected;
    };
    // The arguments are positional and end with the second underlay and then the second overlay,
    // the reverse of their order in TerrainEntry. The 5, 4 that ends the ground level case is
    // therefore underlay 5 and overlay 4. An absent ID is -1.
    auto tile = [](uint8_t settings, uint8_t second, uint8_t h, uint8_t h2, int32_t u, uint16_t colour, int32_t o,
                   uint8_t rot, int32_t u2, int32_t o2) {
        DecodedTerrainTile t;
        t.m_settings = settings;
        t.m_hasSecondLayer = second;
        t.m_heightCode = h;
        t.m_secondHeightCode = h2;
        t.m_underlayID = u;
        t.m_underlayColour = colour;
        t.m_overlayID = o;
        t.m_overlayRotation = rot;
        t.m_underlayID2 = u2;
        t.m_overlayID2 = o2;
        return t;
    };
    // Settings close the gap that bit 4 leaves in the flags: in 0x6E bits 1-3 become 0x07 and bits
    // 5-6 become 0x18, which gives 0x1F. A shape byte keeps the rotation in its low two bits, so 3
    // << 2 | 2 is shape 3 with rotation 2.
    const Case cases[] = {
        {"bare 00 05", 0, {.flags = 0, .heightCode = 5}, 2, tile(0, 0, 5, 0, -1, 0, -1, 0, -1, -1)},
        {"underlay and colour", 0, {.flags = 1, .heightCode = 2, .underlay = 6, .underlayColour = 0xBEEF}, 6,
         tile(0, 0, 2, 0, 6, 0xBEEF, -1, 0, -1, -1)},
        {"two-byte overlay id, shape 3 turned twice", 0,
         {.flags = 0x81, .heightCode = 7, .overlay = 300, .shape = 3 << 2 | 2}, 6,
         tile(0, 0, 7, 0, -1, 0, 300, 2, -1, -1)},
        {"settings from flags bits 1-3 and 5-6", 0, {.flags = 0x6E, .heightCode = 1}, 4,
         tile(0x1F, 0, 1, 0, -1, 0, -1, 0, -1, -1)},
        {"a second layer on the ground level", 0,
         {.flags = 0x10, .heightCode = 4, .secondHeightCode = 10, .underlay = 1, .underlayColour = 2, .overlay = 3,
          .overlayID2 = 4, .shape = 0, .underlayID2 = 5},
         10, tile(0, 1, 4, 10, 1, 2, 3, 0, 5, 4)},
        {"a second layer above the ground level is read past", 2,
         {.flags = 0x10, .heightCode = 4, .secondHeightCode = 10, .overlayID2 = 4}, 6,
         tile(0, 0, 4, 0, -1, 0, -1, 0, -1, 4)},
    };
    for (const Case& c : cases) {
        TerrainBlock block = FlatBlock(c.level);
        // The entry under test is the first of its block, so a decoder that reads one byte too
        // many or too few shifts all the entries after it. The checks on tiles [0][1] and [65][65]
        // look for that shift.
        block.At(0, 0) = c.entry;
        EXPECT_EQ(cachegen::EncodeTerrainTile(c.entry).size(), c.bytes) << c.name;
        shared_ptr<Packet> record = TerrainRecord({block});
        // One bare entry of two bytes is replaced by the entry under test, hence the - 2. The
        // ten-byte case gives 8713 - 2 + 10 = 8721.
        EXPECT_EQ(record->GetSize(), kBareBlockBytes - 2 + c.bytes) << c.name;
        DecodedTerrainRecord decoded;
        ASSERT_TRUE(DecodeTerrainRecord(record.get(), decoded)) << c.name;
        const DecodedTerrainTile& t = decoded[c.level][0][0];
        const DecodedTerrainTile& e = c.expected;
        EXPECT_EQ(t.m_settings, e.m_settings) << c.name;
        EXPECT_EQ(t.m_hasSecondLayer, e.m_hasSecondLayer) << c.name;
        EXPECT_EQ(t.m_heightCode, e.m_heightCode) << c.name;
        EXPECT_EQ(t.m_secondHeightCode, e.m_secondHeightCode) << c.name;
        EXPECT_EQ(t.m_underlayID, e.m_underlayID) << c.name;
        EXPECT_EQ(t.m_underlayColour, e.m_underlayColour) << c.name;
        EXPECT_EQ(t.m_overlayID, e.m_overlayID) << c.name;
        EXPECT_EQ(t.m_overlayRotation, e.m_overlayRotation) << c.name;
        EXPECT_EQ(t.m_underlayID2, e.m_underlayID2) << c.name;
        EXPECT_EQ(t.m_overlayID2, e.m_overlayID2) << c.name;
        // Only the presence of a shape is compared here: a tile has one exactly when it has an
        // overlay, even if the shape byte is 0.
        EXPECT_EQ(t.m_overlayShape != nullptr, e.m_overlayID != -1) << c.name;
        // The next entry starts where this one ended.
        EXPECT_EQ(decoded[c.level][0][1].m_heightCode, 1) << c.name;
        EXPECT_EQ(decoded[c.level][65][65].m_underlayID, -1) << c.name;
    }
}

// Each record breaks one rule. The job must then end as MISSING, with no result and no levels, and
// must not deliver the part it could read.
TEST(BuildTerrainWorkerDecode, MalformedRecordsEndTheJobMissing) {
    TerrainBlock shaped = FlatBlock(0);
    // Shape 12 with rotation 0, the first value past the highest shape allowed, which is 11.
    shaped.At(3, 3) = {.flags = 1, .overlay = 1, .shape = 12 << 2};
    std::vector<uint8_t> ground = cachegen::EncodeTerrainData({FlatBlock(0)});
    std::vector<uint8_t> cut = ground;
    // The last bare entry keeps its flags byte but loses its height code.
    cut.resize(cut.size() - 1);
    std::vector<uint8_t> shortEntry = cachegen::EncodeTerrainData({GroundBlock(0, 1)});
    shortEntry.resize(shortEntry.size() - 1);  // the last entry's colour cut in half
    std::vector<uint8_t> level4 = cachegen::EncodeTerrainData({FlatBlock(0)});
    // The first byte of a block is its level, so this turns a well-formed block into one for level
    // 4, where 3 is the highest.
    level4[0] = 4;
    std::vector<uint8_t> trailing = ground;
    trailing.push_back(1);  // a level block of one byte
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a block cut short", cut},
        {"an entry cut short", shortEntry},
        {"a level above 3", level4},
        {"a shape above 11", cachegen::EncodeTerrainData({shaped})},
        {"a second block of one byte", trailing},
    };
    for (const auto& c : cases) {
        RunWorker run(TerrainRequest({tvk::make_shared<Packet>(c.bytes)}));
        EXPECT_EQ(run.status, &DataStatus::MISSING) << c.name;
        EXPECT_EQ(run.Result(), nullptr) << c.name;
        // In the trailing byte case the first block is complete, yet level 0 must be null as well:
        // one bad block discards the whole record.
        for (int level = 0; level < TERRAIN_LEVELS; ++level) EXPECT_EQ(run.worker.GetLevel(level), nullptr) << c.name;
    }
}

// Codes 0 and 1 are special, giving 960 and 0. The other codes here are multiplied by 32: 3 gives
// 96 and 20 gives 640.
TEST(BuildTerrainWorkerHeights, HeightCodesOfTheGroundLevel) {
    const struct {
        uint8_t code;
        int32_t height;
    } cases[] = {{0, 960}, {1, 0}, {3, 96}, {20, 640}};
    for (const auto& c : cases) {
        RunWorker run(TerrainRequest({TerrainRecord({FlatBlock(0, c.code)})}));
        ASSERT_EQ(run.status, &DataStatus::READY);
        EXPECT_EQ(run.Height(0, 10, 20), c.height) << int(c.code);
        EXPECT_EQ(run.Main(0, 10, 20).m_height, c.height) << int(c.code);
        // Without a second layer the water height equals the ground height, so the difference
        // between the two arrays is 0 at a dry corner.
        EXPECT_EQ((*run.worker.GetLevel(0)->m_waterHeights)[10][20], c.height) << int(c.code);
    }
}

TEST(BuildTerrainWorkerHeights, AnUpperLevelStandsOnTheNearestBuiltLevelAndAddsForAbsentOnes) {
    // Level 0 at 128 (code 4) everywhere, level 1 absent, level 2 code 3.
    RunWorker run(TerrainRequest({TerrainRecord({FlatBlock(0, 4), FlatBlock(2, 3)})}));
    ASSERT_EQ(run.status, &DataStatus::READY);
    EXPECT_EQ(run.worker.GetLevel(1), nullptr);
    // The level's own code 3 gives 96, the absent level 1 counts as 960 and level 0 lies at 128,
    // so the sum is 1184. Leaving out the absent level would put level 2 at 224.
    EXPECT_EQ(run.Height(2, 7, 7), 96 + 960 + 128);
}

TEST(BuildTerrainWorkerHeights, ARecordOfLevelOneAloneBuildsLevelOneOnly) {
    RunWorker run(TerrainRequest({TerrainRecord({FlatBlock(1, 3)})}));
    ASSERT_EQ(run.status, &DataStatus::READY);
    // The result keeps a slot for each level, null where none was built, so an index into m_levels
    // is still the level number when lower levels are absent.
    for (int level : {0, 2, 3}) {
        EXPECT_EQ(run.worker.GetLevel(level), nullptr) << level;
        EXPECT_EQ(run.Result()->m_levels[size_t(level)], nullptr) << level;
    }
    ASSERT_NE(run.worker.GetLevel(1), nullptr);
    EXPECT_EQ(run.Height(1, 30, 30), 96 + 960);  // absent level 0 counts 960
    // Level 1 has no water height array, so code that reads m_waterHeights has to allow for null.
    EXPECT_EQ(run.worker.GetLevel(1)->m_waterHeights, nullptr);
    EXPECT_NE(run.Result()->m_levels[1], nullptr);
}

// With a second layer on level 0 the meaning of the codes changes: secondHeightCode gives the
// surface, 10 * 32 = 320, and heightCode the depth below it, 4 * 32 = 128. The ground therefore
// lies at 192. Level 1 is built up from the surface, so its corner is at 128 + 320 = 448 and not
// at 128 + 192.
TEST(BuildTerrainWorkerHeights, ASecondLayerIsTheWaterSurfaceOnTheGroundAndIgnoredAbove) {
    TerrainBlock ground = FlatBlock(0);
    ground.At(5, 6) = {.flags = 0x10, .heightCode = 4, .secondHeightCode = 10};
    TerrainBlock upper = FlatBlock(1, 2);
    upper.At(5, 6) = {.flags = 0x10, .heightCode = 4, .secondHeightCode = 10};
    RunWorker run(TerrainRequest({TerrainRecord({ground, upper})}));
    ASSERT_EQ(run.status, &DataStatus::READY);
    const BuiltTerrainLevel& level0 = *run.worker.GetLevel(0);
    EXPECT_EQ((*level0.m_waterHeights)[5][6], 320);
    EXPECT_EQ((*level0.m_heights)[5][6], 320 - 128);
    EXPECT_EQ((*level0.m_waterFlags)[5][6], 1);
    EXPECT_TRUE(run.Main(0, 5, 6).m_hasSecondaryHeight);
    EXPECT_EQ(run.Main(0, 5, 6).m_secondaryHeight, 320);
    // The water flag belongs to the single corner: the neighbour one step along z stays dry.
    EXPECT_EQ((*level0.m_waterFlags)[5][7], 0);
    // Above the ground the entry is a plain height code 4 on the surface.
    EXPECT_EQ(run.Height(1, 5, 6), 128 + 320);
    EXPECT_FALSE(run.Main(1, 5, 6).m_hasSecondaryHeight);
}

// Three tiles cover the three cases: underlay alone, overlay without a shape, and overlay with a
// shape that shares the tile with the underlay. The two materials, 40 and 41, show which config
// each part was taken from.
TEST(BuildTerrainWorkerTiles, UnderlaysAndOverlaysGiveTheTilesTheirMaterialAndColour) {
    TerrainBlock block = GroundBlock(0, 3);
    block.At(9, 9) = {.flags = 1, .heightCode = 1, .underlay = 3, .underlayColour = 0x1234, .overlay = 8};
    block.At(9, 10) = {.flags = 1, .heightCode = 1, .underlay = 3, .underlayColour = 0x1234, .overlay = 8,
                       .shape = 1 << 2 | 1};
    shared_ptr<BuildTerrainRequestData> request = TerrainRequest({TerrainRecord({block})});
    request->m_underlays = {Underlay(3, 40)};
    request->m_overlays = {Overlay(8, 0x3060C0, 41)};
    RunWorker run(request);
    ASSERT_EQ(run.status, &DataStatus::READY);

    const graphics::GridTile& ground = run.Main(0, 20, 20);
    EXPECT_EQ(ground.m_source.m_materialID, 40);
    EXPECT_EQ(ground.m_underlayID, 3);
    // The low seven bits of the colour are scaled by 74 / 127 and the upper bits are kept. For
    // 0x1234 the low part is 52, and 52 * 74 / 127 is 30 in integer arithmetic, so the result is
    // 0x121E.
    const uint16_t hsl = uint16_t((0x1234 & ~0x7F) | (0x34 * 74 / 127));
    // The RGB value moves up by eight bits to make room for an alpha byte of 0xFF, the same RGBA
    // layout in which the overlay's colour is compared below.
    EXPECT_EQ(ground.m_source.m_colour, math::MarrowColour::HSLToRGB(hsl) << 8 | 0xFF);
    EXPECT_EQ(ground.m_source.m_vertexColour, ground.m_source.m_colour);  // no legacy material here

    // An overlay without a shape takes the whole tile, so material, colour and priority come from
    // the overlay config although the entry also names an underlay.
    const graphics::GridTile& plain = run.Main(0, 9, 9);
    EXPECT_EQ(plain.m_source.m_materialID, 41);
    EXPECT_EQ(plain.m_source.m_colour, request->m_overlays[0]->GetRGBA());
    EXPECT_EQ(plain.m_source.m_priority, request->m_overlays[0]->GetPriority());

    // The shape byte 1 << 2 | 1 gives the diagonal shape with rotation 1. The group then holds an
    // overlay tile and an underlay tile side by side, each with its own material.
    const graphics::GridGroup& shaped = (*run.worker.GetLevel(0)->m_gridMap)[9][10];
    EXPECT_EQ(shaped.m_gridTile.m_shape->GetID(), graphics::DIAGONAL_SHAPE);
    EXPECT_EQ(shaped.m_gridTile.m_rotation, 1);
    ASSERT_NE(shaped.GetGridTileOverlay(), nullptr);
    ASSERT_NE(shaped.GetGridTileUnderlay(), nullptr);
    EXPECT_EQ(shaped.GetGridTileOverlay()->m_source.m_materialID, 41);
    EXPECT_EQ(shaped.GetGridTileUnderlay()->m_source.m_materialID, 40);
    ASSERT_NE(run.Result()->m_levels[0], nullptr);
    EXPECT_FALSE(run.Result()->m_levels[0]->m_vertices.empty());
}

// A missing config does not fail the job: the status stays READY and just the tiles that name the
// ID lose their material and colour.
TEST(BuildTerrainWorkerTiles, AConfigMissingFromTheRequestLeavesItsTilesBareAndIsLoggedOnceForEachId) {
    TerrainBlock block = GroundBlock(0, 3);
    block.At(12, 13) = {.flags = 1, .heightCode = 3, .underlay = 3, .overlay = 99};
    // More tiles naming the same missing overlay, another overlay and a
    // missing underlay: one line for each id.
    for (int z = 0; z < 20; ++z) block.At(20, z) = {.flags = 1, .heightCode = 3, .underlay = 3, .overlay = 99};
    block.At(21, 0) = {.flags = 1, .heightCode = 3, .underlay = 3, .overlay = 98};
    block.At(21, 1) = {.flags = 1, .heightCode = 3, .underlay = 7};
    shared_ptr<BuildTerrainRequestData> request = TerrainRequest({TerrainRecord({block})});
    request->m_underlays = {Underlay(3, 40)};
    // The capture has to exist before the worker runs, and RunWorker runs the job while it is
    // being constructed.
    tvk::test::LogCapture log;
    RunWorker run(request);
    ASSERT_EQ(run.status, &DataStatus::READY);
    // 21 tiles name overlay 99, the one at (12, 13) and the twenty in column 20, yet the message
    // must appear once.
    EXPECT_EQ(log.Count("BuildTerrain: Could not find overlay for ID 99"), 1u);
    EXPECT_EQ(log.Count("BuildTerrain: Could not find overlay for ID 98"), 1u);
    EXPECT_EQ(log.Count("BuildTerrain: Could not find underlay for ID 7"), 1u);
    for (int z = 0; z < 20; ++z) EXPECT_EQ(run.Main(0, 20, z).m_source.m_colour, 0u) << z;
    EXPECT_EQ(run.Main(0, 21, 0).m_source.m_colour, 0u);
    EXPECT_EQ(run.Main(0, 21, 1).m_source.m_materialID, -1);
    const graphics::GridTile& missing = run.Main(0, 12, 13);
    // Underlay 3 has a config here, but it does not show through in place of the missing overlay.
    // The tile stays without material or colour and still keeps its underlay ID.
    EXPECT_EQ(missing.m_source.m_materialID, -1);
    EXPECT_EQ(missing.m_source.m_colour, 0u);
    EXPECT_EQ(missing.m_height, 96);  // heights stay
    EXPECT_EQ(missing.m_underlayID, 3);
    EXPECT_EQ(run.Main(0, 12, 14).m_source.m_materialID, 40);  // the rest builds
}

// Rotation 0 is the result when nothing favours the other diagonal, so a tie must not turn the
// tile.
TEST(BuildTerrainWorkerTiles, APlainTileAmongItsOwnUnderlayOnFlatGroundKeepsTheFirstDiagonal) {
    RunWorker run(TerrainRequest({TerrainRecord({GroundBlock(0, 3)})}));
    ASSERT_EQ(run.status, &DataStatus::READY);
    EXPECT_EQ(run.Main(0, 30, 30).m_rotation, 0);
    const graphics::GridGroups& grid = *run.worker.GetLevel(0)->m_gridMap;
    EXPECT_EQ(run.worker.CalculatePreferredRotation(3, 30, 30, grid), 0);
    // Another underlay all round: both sums are 0, the heights tie.
    EXPECT_EQ(run.worker.CalculatePreferredRotation(4, 30, 30, grid), 0);
}

// Each tile isolates one reason. The ground around (30, 30) is level, so its rotation 1 can come
// only from the underlays. Around (40, 40) the underlay is uniform, so the heights decide there.
// The tile at (50, 50) has neither reason and stays at 0.
TEST(BuildTerrainWorkerTiles, ThePreferredDiagonalFollowsTheUnderlayOrTheSteeperHeights) {
    // Underlay 3 only towards +x and -z of (30, 30): A = 1 - 1 = 0, B = 3.
    TerrainBlock block = GroundBlock(0, 4);
    for (auto [dx, dz] : {std::pair{0, -1}, {1, -1}, {1, 0}}) block.At(30 + dx, 30 + dz).underlay = 3;
    block.At(30, 30).underlay = 3;
    // A slope along the other diagonal at (40, 40): |h(x,z) - h(x+1,z+1)| = 0 < |h(x+1,z) - h(x,z+1)|.
    block.At(41, 40).heightCode = 9;
    shared_ptr<BuildTerrainRequestData> request = TerrainRequest({TerrainRecord({block})});
    request->m_underlays = {Underlay(3), Underlay(4)};
    RunWorker run(request);
    ASSERT_EQ(run.status, &DataStatus::READY);
    EXPECT_EQ(run.Main(0, 30, 30).m_rotation, 1);
    EXPECT_EQ(run.Main(0, 40, 40).m_rotation, 1);
    EXPECT_EQ(run.Main(0, 50, 50).m_rotation, 0);
}

TEST(BuildTerrainWorkerComposite, ARotatedZoneReadsItsHeightsOneCornerOver) {
    // Source square: height code x + 2 along x, so a corner's height names
    // the column it was read from.
    TerrainBlock source = FlatBlock(0);
    // The codes start at 2 because 0 and 1 do not follow the 32 per code rule and could not be
    // traced back to a column. The highest, 65 + 2 = 67, still fits in a byte.
    for (int x = 0; x < 66; ++x) {
        for (int z = 0; z < 66; ++z) source.At(x, z).heightCode = uint8_t(x + 2);
    }
    shared_ptr<ClientCompositeData> composite = make_shared<ClientCompositeData>();
    composite->m_zones.resize(1);
    // The square's zone (0, 0) is zone (2, 3) of the source turned once.
    ClientCompositeZone& zone = composite->m_zones[0][1][1];
    zone.level = 0;
    zone.zoneX = 2;
    zone.zoneZ = 3;
    zone.rotation = 1;
    zone.sourceMapSquare = composite->AddSource(50, 50);
    shared_ptr<BuildTerrainRequestData> request = TerrainRequest({TerrainRecord({source})});
    request->m_compositeData = composite;
    RunWorker run(request);
    ASSERT_EQ(run.status, &DataStatus::READY);
    // Corner (x, z) of the zone: local (x - 1, z - 1); turned by 3 the x
    // becomes 7 - z', read one corner further along x unless it is 7.
    for (int z = 1; z <= 8; ++z) {
        const int rx = 7 - (z - 1);
        // The 16 is the start of source zone 2, at eight tiles a zone, and the + 1 is the offset
        // between a local tile and its corner index. For z = 1, rx is 7 and the column is 24. For
        // z = 2, rx is 6 and the extra corner gives 24 again, so both heights are 26 * 32 = 832.
        // For z = 8 the column is 18 and the height 640.
        const int sourceX = (rx + 16) + 1 + (rx <= 6 ? 1 : 0);
        EXPECT_EQ(run.Height(0, 3, z), (sourceX + 2) * 32) << z;
    }
    // A corner of an invalid zone keeps height 0 and a bare tile.
    EXPECT_EQ(run.Height(0, 20, 20), 0);
    EXPECT_EQ(run.Main(0, 20, 20).m_source.m_materialID, -1);
}

// Region data: every zone of the square is its own zone of a flat ground at
// 160, but for zone (3, 3); the ring is empty.
shared_ptr<BuildTerrainRequestData> RingAroundAMissingZone() {
    // A new request is built on each call. All 63 valid zones refer to the same source index, and
    // height code 5 gives them 5 * 32 = 160, so a corner at 0 must come from an empty zone.
    shared_ptr<ClientCompositeData> composite = make_shared<ClientCompositeData>();
    composite->m_fromRegionData = true;
    composite->m_zones.resize(1);
    const int32_t source = composite->AddSource(7, 7);
    for (int zx = 0; zx < 8; ++zx) {
        for (int zz = 0; zz < 8; ++zz) {
            // Skipping zone (3, 3) leaves corners 25 to 32 in both directions without a source,
            // since its first corner is 3 * 8 + 1.
            if (zx == 3 && zz == 3) continue;
            composite->m_zones[0][size_t(zx + 1)][size_t(zz + 1)] = {
                .level = 0, .zoneX = zx, .zoneZ = zz, .rotation = 0, .sourceMapSquare = source};
        }
    }
    shared_ptr<BuildTerrainRequestData> request = TerrainRequest({TerrainRecord({GroundBlock(0, 3, 5)})});
    request->m_underlays = {Underlay(3)};
    request->m_compositeData = composite;
    return request;
}

TEST(BuildTerrainWorkerComposite, WithTheRingTheEdgesOfAMissingZoneAndOfTheSquareTakeTheirNeighboursHeights) {
    shared_ptr<BuildTerrainRequestData> request = RingAroundAMissingZone();
    RunWorker run(request);
    ASSERT_EQ(run.status, &DataStatus::READY);
    EXPECT_EQ(run.Height(0, 24, 28), 160);  // the zone before it
    EXPECT_EQ(run.Height(0, 28, 28), 0);    // inside the missing zone
    // Tile 24 belongs to the valid zone before the gap but also uses corner 25. If that corner
    // stayed at 0, the tile would fall from 160 to 0 across its width.
    for (int z = 26; z <= 32; ++z) EXPECT_EQ(run.Height(0, 25, z), 160) << z;  // its first column repaired
    for (int x = 26; x <= 32; ++x) EXPECT_EQ(run.Height(0, x, 25), 160) << x;  // and its first row
    EXPECT_EQ(run.Height(0, 25, 25), 160);
    // The square's far edges, read from the empty ring, take the last corners.
    EXPECT_EQ(run.Height(0, 10, 65), 160);
    EXPECT_EQ(run.Height(0, 65, 10), 160);
    EXPECT_EQ(run.Height(0, 65, 65), 160);
}

// The height array alone does not prove that the ground is closed, because the tiles and the patch
// vertices hold heights of their own. This test follows the repaired corners into both.
TEST(BuildTerrainWorkerComposite, TheDrawnGroundMeetsTheRepairedEdgesWithoutASeam) {
    RunWorker run(RingAroundAMissingZone());
    ASSERT_EQ(run.status, &DataStatus::READY);
    const BuildTerrainResultLevelData& level = *run.Result()->m_levels[0];
    // The position formula in drawnAt has a tile size of 128 written into it, so a different grid
    // size must stop the test here.
    ASSERT_EQ(level.m_gridSize, 128);
    // Every height the patch drew at grid point (x, z): a corner of the
    // cells around it, stored less one tile and biased.
    auto drawnAt = [&](int x, int z) {
        std::set<int> found;
        for (const graphics::TerrainPatchVertex& v : level.m_vertices) {
            if (v.position[0] == (x - 1) * 128 - 16383 && v.position[2] == (z - 1) * 128 - 16383) {
                found.insert(v.position[1]);
            }
        }
        return found;
    };
    const struct {
        const char* name;
        int x, z;
    } repaired[] = {
        {"the missing zone's first column", 25, 28},
        {"its first row", 28, 25},
        {"its first corner", 25, 25},
        {"the square's far edge in z", 10, 65},
        {"the square's far edge in x", 65, 10},
    };
    for (const auto& c : repaired) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run.Height(0, c.x, c.z), 160);
        EXPECT_EQ(run.Main(0, c.x, c.z).m_height, 160);
        // Equality with {160} demands two things: something was drawn at the point, since
        // otherwise the set is empty, and all the cells agree. One cell still using the old corner
        // would give {0, 160}, which is a visible seam.
        EXPECT_EQ(drawnAt(c.x, c.z), (std::set<int>{160}));
    }
}

}  // namespace
}  // namespace tvk::game
