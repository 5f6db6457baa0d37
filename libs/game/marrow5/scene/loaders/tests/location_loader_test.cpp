// The map-square location loader: the list format as a table over our
// encoder's bytes, then whole loads of plain and composite squares from the
// test world's store on loopback with a real config provider for the
// location types.
#include "game/marrow5/scene/loaders/location_loader.h"

#include <gtest/gtest.h>

#include "game/marrow5/scene/tests/test_ground.h"

#include <map>
#include <memory>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/map_loc_encoder.h"
#include "game/marrow5/config/tests/engine_store.h"
#include "game/marrow5/scene/client_composite_data.h"
#include "game/marrow5/scene/world_base.h"
#include "game/marrow5/types/loc_type.h"
#include "hal/settings/system_settings.h"
#include "hal/task/task_runner.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk::game {
namespace {

using cachegen::EngineMapLoc;
using cachegen::MapLoc;
using Locations = LocationLoader::LocationList;

EngineMapLoc At(int id, int level, int x, int z, int shape = 10, int rotation = 0) {
    EngineMapLoc loc;
    loc.loc = MapLoc{.id = id, .level = level, .x = x, .z = z, .shape = shape, .rotation = rotation};
    return loc;
}

// A failed parse leaves the list empty, so a caller that passes no ok has to check the size. The
// flag second names which of a square's two files the bytes stand for; the bytes themselves do not
// say, and it comes back inverted as fromFirstFile.
Locations Parse(const std::vector<uint8_t>& bytes, bool second = false, bool* ok = nullptr) {
    LocationLoader loader(0, 0, nullptr);
    Locations list;
    Packet packet(bytes.data(), bytes.size());
    const bool parsed = loader.ParseLocationData(list, packet, second);
    if (ok) *ok = parsed;
    return list;
}

TEST(LocationList, IdDeltasOf32767CarryIntoTheNextSmart) {
    // The running id starts at -1: deltas 32767, 32767, 5 give 65538.
    cachegen::MapLocWriter w;
    // A delta of 32767 means another smart of the same id follows: -1 + 32767 + 32767 + 5 = 65538.
    // Then come a position smart of 1 (no step from tile 0), the attribute byte with shape 10
    // above two rotation bits, a 0 ending this id's positions and a 0 ending the list.
    w.Smart(32767).Smart(32767).Smart(5).Smart(1).Byte(10 << 2).Smart(0).Smart(0);
    const Locations list = Parse(w.Bytes());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->id, 65538);
    // The encoder must split the delta as the hand-written bytes do, since the tests below take
    // their bytes from it.
    EXPECT_EQ(Parse(cachegen::EncodeEngineMapLocs({At(65538, 0, 1, 1)}))[0]->id, 65538);
}

TEST(LocationList, PositionsAndAttributesDecode) {
    struct Case {
        EngineMapLoc loc;
        int level, x, z, shape, rotation;
    };
    // The middle row has the highest level and the far corner tile, where a field one bit too
    // narrow would fail. The last row uses different values for level, x and z, so swapped axes
    // cannot pass.
    const Case cases[] = {
        {At(3, 0, 0, 0), 0, 0, 0, 10, 0},
        {At(3, 3, 63, 63, 22, 3), 3, 63, 63, 22, 3},
        {At(9, 2, 5, 40, 0, 1), 2, 5, 40, 0, 1},
    };
    for (const Case& c : cases) {
        const Locations list = Parse(cachegen::EncodeEngineMapLocs({c.loc}));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0]->id, c.loc.loc.id);
        EXPECT_EQ(list[0]->level, c.level);
        EXPECT_EQ(list[0]->x, c.x);
        EXPECT_EQ(list[0]->z, c.z);
        EXPECT_EQ(int(list[0]->locData.GetShape()), c.shape);
        EXPECT_EQ(int(list[0]->locData.GetRot()), c.rotation);
        EXPECT_TRUE(list[0]->fromFirstFile);
        EXPECT_EQ(list[0]->lodLevel, MapSquareLocation::LOD_UNBUILT);
    }
    EXPECT_FALSE(Parse(cachegen::EncodeEngineMapLocs({At(1, 0, 0, 0)}), true)[0]->fromFirstFile);
}

TEST(LocationList, APositionSmartOfOneReusesTheTile) {
    // The entries share id 4 and the tile and differ in shape alone. Position steps are written
    // one higher than they are because 0 ends the run, so a step of 0 is a smart of 1.
    const Locations list = Parse(cachegen::EncodeEngineMapLocs({At(4, 1, 7, 9, 10), At(4, 1, 7, 9, 22)}));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->level, 1);
    EXPECT_EQ(list[1]->x, 7);
    EXPECT_EQ(list[1]->z, 9);
    EXPECT_EQ(list[1]->locData.GetShape(), LocShape::GROUNDDECOR);
}

TEST(LocationList, SecondHalvesOfLWallsAndTwoSidedDecorations) {
    const Locations list = Parse(cachegen::EncodeEngineMapLocs({At(1, 0, 2, 2, 2, 3), At(2, 0, 4, 4, 8, 3)}));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0]->locData.GetShape(), LocShape::WALL_L);
    EXPECT_TRUE(list[0]->hasAlternativePiece);
    EXPECT_EQ(list[1]->locData.GetShape(), LocShape::WALL_L_ALT);
    // The other half of an L wall is turned one step on: (3 + 1) & 3 = 0. It directly follows the
    // half it was made from.
    EXPECT_EQ(int(list[1]->locData.GetRot()), 0);
    EXPECT_FALSE(list[1]->hasAlternativePiece);
    EXPECT_EQ(list[2]->locData.GetShape(), LocShape::WALLDECOR_DIAGONAL_BOTH);
    EXPECT_TRUE(list[2]->hasWallOffset);
    EXPECT_EQ(list[3]->locData.GetShape(), LocShape::WALLDECOR_DIAGONAL_BOTH_ALT);
    // The second piece of a two-sided decoration is turned two steps: (3 + 2) & 3 = 1. The wall
    // offset stays with the first piece.
    EXPECT_EQ(int(list[3]->locData.GetRot()), 1);
    EXPECT_FALSE(list[3]->hasWallOffset);
}

TEST(LocationList, TransformsAreMirroredInTheVerticalAxis) {
    struct Case {
        uint8_t flags;
        std::vector<int16_t> values;
        math::QuaternionT<float> rotation;
        math::Vector3T<float> translation, scale;
    };
    // One unit of the 16-bit quaternion parts. Scales count in 128ths instead: 256 reads as 2, 64
    // as 0.5 and 384 as 3. Translations are taken whole.
    const float q = 1.0f / 32768.0f;
    // The flag bits say which values follow, in bit order: 0x01 four quaternion parts, 0x02, 0x04
    // and 0x08 the x, y and z translation, 0x10 a uniform scale, 0x20 and 0x80 the x and z scale.
    // Mirroring negates the translation's y and the rotation's x and z. An axis without its bit
    // keeps 0, or 1 for scale.
    const Case cases[] = {
        {0x04, {10}, {}, {0, -10, 0}, {1, 1, 1}},
        {0x01, {100, 200, 300, 400}, {-100 * q, 200 * q, -300 * q, 400 * q}, {}, {1, 1, 1}},
        {0x0A, {5, -7}, {}, {5, 0, -7}, {1, 1, 1}},
        // The uniform scale alone is read; what follows is the next entry.
        {0x10 | 0x20, {256}, {}, {}, {2, 2, 2}},
        {0x20 | 0x80, {64, 384}, {}, {}, {0.5f, 1, 3}},
    };
    for (const Case& c : cases) {
        EngineMapLoc loc = At(5, 0, 1, 1);
        loc.hasTransform = true;
        loc.transformFlags = c.flags;
        loc.transformValues = c.values;
        // Stands behind the transform to catch a parser that takes one value too many or too few:
        // the id 6 checked below would then be read from the wrong bytes.
        EngineMapLoc next = At(6, 0, 2, 2);
        bool ok = false;
        const Locations list = Parse(cachegen::EncodeEngineMapLocs({loc, next}), false, &ok);
        ASSERT_TRUE(ok) << int(c.flags);
        ASSERT_EQ(list.size(), 2u) << int(c.flags);
        const math::RotTransScale& t = list[0]->locData.GetTransform();
        EXPECT_FLOAT_EQ(t.m_rotation.x, c.rotation.x);
        EXPECT_FLOAT_EQ(t.m_rotation.y, c.rotation.y);
        EXPECT_FLOAT_EQ(t.m_rotation.z, c.rotation.z);
        EXPECT_FLOAT_EQ(t.m_rotation.w, c.rotation.w);
        EXPECT_FLOAT_EQ(t.m_translation.x, c.translation.x);
        EXPECT_FLOAT_EQ(t.m_translation.y, c.translation.y);
        EXPECT_FLOAT_EQ(t.m_translation.z, c.translation.z);
        EXPECT_FLOAT_EQ(t.m_scale.x, c.scale.x);
        EXPECT_FLOAT_EQ(t.m_scale.y, c.scale.y);
        EXPECT_FLOAT_EQ(t.m_scale.z, c.scale.z);
        EXPECT_EQ(list[1]->id, 6);
    }
}

TEST(LocationList, ACutListKeepsNothing) {
    EngineMapLoc moved = At(5, 0, 1, 1, 0);
    // With a transform in the second entry, the cuts also fall inside its flags and values.
    moved.hasTransform = true;
    moved.transformFlags = 0x01;
    moved.transformValues = {1, 2, 3, 4};
    const std::vector<uint8_t> whole = cachegen::EncodeEngineMapLocs({At(2, 0, 3, 3, 0), moved});
    // Runs from no bytes at all to all but the last one, the 0 that ends the list. Where the cut
    // falls in the second entry, the first was already readable and still must not stay in the
    // list.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        LocationLoader loader(0, 0, nullptr);
        Locations list;
        Packet packet(whole.data(), cut);
        EXPECT_FALSE(loader.ParseLocationData(list, packet, false)) << cut;
        EXPECT_TRUE(list.empty()) << cut;
    }
    EXPECT_EQ(Parse(whole).size(), 2u);
}

// Location types served from the config archive; map squares from the maps
// archive (files 0 and 1 of group x | z << 7).
class LocationLoaderTest : public test::EngineStoreFixture {
protected:

    // The group number packs the square: (11, 21) gives 11 | 21 << 7 = 2699. Start copies the
    // groups into the store, so squares have to be added before it. Without second the group has
    // file 0 alone, which still loads.
    void AddSquare(int x, int z, std::vector<uint8_t> first, std::optional<std::vector<uint8_t>> second = {}) {
        cachegen::CaskFixtureGroup group{.id = uint32_t(x) | uint32_t(z) << 7, .fileIds = {0}, .files = {first}};
        if (second) {
            group.fileIds.push_back(1);
            group.files.push_back(*second);
        }
        m_squares.push_back(group);
    }
    // Reads m_types, m_squares and m_locStrategy as they stand, so a test sets them first. Changes
    // to the ground have to come afterwards, since the grid's squares are made here.
    void Start() {
        test::EngineArchives archives = OpenStore();
        cachegen::CaskFixtureArchive& locs = archives[uint8_t(CaskArchive::CASK_CONFIG_LOC->GetArchiveID())];
        // Group 0 gets one file for each location type, numbered by the type's id. The std::map
        // hands them over in ascending order.
        locs.groups[0].fileIds.clear();
        locs.groups[0].files.clear();
        for (const auto& [id, record] : m_types) {
            locs.groups[0].fileIds.push_back(uint32_t(id));
            locs.groups[0].files.push_back(record);
        }
        archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())].groups = m_squares;
        ServeStore(archives);
        configtype::ConfigTypeListContainerStrategyArray strategies{};
        strategies.fill(configtype::NOT_LOADED);
        strategies[CaskConfigGroup::LOCTYPE->GetGroupID()] = m_locStrategy;
        m_config = test::MakeEngineConfigProvider(*m_net, strategies);
        ASSERT_TRUE(Serve([&] { return m_config->Ready(); }));
        m_grid.GetMapSquares().Resize(10, 12, 20, 22);
        for (int x = 10; x <= 12; ++x) {
            for (int z = 20; z <= 22; ++z) {
                MapSquareStatus& s = m_grid.GetMapSquares().At(x, z);
                s.mapSquare = make_shared<tvk::test::TestSquare>(false);
                s.status = &DataStatus::READY;
            }
        }
    }
    // Load called until done; false when the first call already finished
    // (nothing was ever answered "not yet").
    bool LoadAll(LocationLoader& loader, Locations& out) {
        // Nothing has been pumped yet, so with data still to fetch this call answers false and
        // LoadAll returns true.
        const bool first = loader.Load(out, *m_net, *m_config, m_grid.GetLinkMap());
        // A finished loader must go on answering true, since it is asked again even when the first
        // call was done. EXPECT is used because gtest's ASSERT macros need a function returning
        // void.
        EXPECT_TRUE(Serve([&] { return loader.Load(out, *m_net, *m_config, m_grid.GetLinkMap()); }));
        return !first;
    }

    std::map<int, std::vector<uint8_t>> m_types;
    // On demand a missing file decodes as a default record; the packed and
    // whole preloads know which ids the archive has.
    configtype::ConfigTypeListContainerStrategy m_locStrategy = configtype::NO_PRELOAD;
    std::vector<cachegen::CaskFixtureGroup> m_squares;
    WorldBase m_grid;
};

std::vector<uint8_t> WallType(uint8_t wallWidth) {
    cachegen::LocRecord r;
    r.raw = {28, wallWidth};
    return cachegen::EncodeLoc(r);
}

TEST_F(LocationLoaderTest, APlainSquareReadsBothFilesResolvesTypesAndLowersBridges) {
    // The widths 40 and 90 tell which wall a decoration took.
    m_types = {{1, WallType(40)}, {2, WallType(90)}, {3, cachegen::EncodeLoc({})}};
    // Two walls on (5, 6): the first read gives the decoration its width.
    AddSquare(11, 21, cachegen::EncodeEngineMapLocs({At(1, 0, 5, 6, 0), At(2, 0, 5, 6, 0), At(3, 0, 5, 6, 5),
                                                     At(3, 0, 9, 9, 10)}),
              // A later wall on (5, 6) loses to the first file's; (20, 20)
              // has only this file's wall.
              cachegen::EncodeEngineMapLocs(
                  {At(3, 1, 3, 4, 22), At(2, 0, 5, 6, 0), At(2, 0, 20, 20, 0), At(3, 0, 20, 20, 5)}));
    Start();
    // The link is set on level 1 of tile (9, 9) and takes the level 0 location there down to 0 - 1
    // = -1.
    tvk::test::GroundOf(m_grid.GetMapSquares().At(11, 21).mapSquare).SetTileLink(1, 9, 9, LinkMap::LINK_BELOW);
    LocationLoader loader(11, 21, nullptr);
    Locations out;
    EXPECT_TRUE(LoadAll(loader, out));
    ASSERT_EQ(out.size(), 8u);
    EXPECT_TRUE(loader.IsLoaded());
    int decorations = 0;
    for (const auto& loc : out) {
        EXPECT_NE(loc->locationType, nullptr);
        // At (5, 6) three walls offer 40, 90 and 90, and the first one read wins. At (20, 20) the
        // only wall is 90 wide.
        if (loc->locData.GetShape() == LocShape::WALLDECOR_STRAIGHT_OFFSET) {
            ++decorations;
            EXPECT_EQ(loc->wallWidth, loc->x == 5 ? 40 : 90) << int(loc->x);
        }
        if (loc->x == 9) {
            EXPECT_EQ(loc->level, -1);  // level 0 over a link-below tile
        }
        if (loc->locData.GetShape() == LocShape::GROUNDDECOR) {
            EXPECT_FALSE(loc->fromFirstFile);
        }
    }
    // Makes sure the width check ran for both decorations; a branch that is never entered would
    // pass silently.
    EXPECT_EQ(decorations, 2);
}

TEST_F(LocationLoaderTest, MissingFilesAndACutFileGiveAnEmptySquare) {
    std::vector<uint8_t> cut = cachegen::EncodeEngineMapLocs({At(3, 0, 1, 1), At(3, 0, 2, 2)});
    // Three bytes reach past the two closing zeros into the second entry. The first entry is whole
    // and is given up all the same.
    cut.resize(cut.size() - 3);
    m_types = {{3, cachegen::EncodeLoc({})}};
    AddSquare(10, 20, cut);
    Start();
    test::LogCapture log;
    for (int z : {20, 22}) {  // cut; no group at all
        LocationLoader loader(10, z, nullptr);
        Locations out;
        // The result is dropped because it does not matter here whether the load had to wait.
        // LoadAll still expects it to finish.
        LoadAll(loader, out);
        EXPECT_TRUE(out.empty()) << z;
    }
    EXPECT_TRUE(log.Contains("location file 0 is cut"));
}

TEST_F(LocationLoaderTest, ALocationWhoseTypeTheArchiveDoesNotHaveIsLeftOut) {
    // Each strategy needs a store of its own, so every round starts one and tears it down. gtest
    // calls TearDown again after the test, so it has to bear repeated calls.
    for (auto strategy : {configtype::PRELOAD_PACKED, configtype::PRELOAD_ALL}) {
        m_locStrategy = strategy;
        m_types = {{3, cachegen::EncodeLoc({})}};
        m_squares.clear();
        AddSquare(11, 21, cachegen::EncodeEngineMapLocs({At(3, 0, 5, 6), At(700, 0, 7, 7)}));
        Start();
        LocationLoader loader(11, 21, nullptr);
        Locations out;
        test::LogCapture log;
        LoadAll(loader, out);
        ASSERT_EQ(out.size(), 1u) << strategy;
        EXPECT_EQ(out[0]->id, 3);
        EXPECT_TRUE(log.Contains("Location 700 of map square (11, 21) has no type: left out")) << strategy;
        TearDown();
    }
}

TEST_F(LocationLoaderTest, ACompositePlacesRotatedZonesAndDropsOverflows) {
    cachegen::LocRecord wide;
    // The width counts when the wall is turned: at rotation 2 its local x becomes 7 - 7 - (2 - 1)
    // = -1, which is outside the zone.
    wide.width = 2;
    m_types = {{3, cachegen::EncodeLoc({})}, {4, cachegen::EncodeLoc(wide)}};
    // Source zone (1, 2) of square (12, 22): a 1 x 1 centre piece at its
    // corner, a 2-wide wall on its far column and a ground decoration.
    AddSquare(12, 22, cachegen::EncodeEngineMapLocs({At(3, 0, 8, 16, 10), At(4, 0, 15, 16, 0), At(3, 0, 9, 16, 22),
                                                     At(3, 1, 8, 16, 10)}));
    Start();
    ClientCompositeData composite;
    // Four levels. In each, index 0 is a rim ahead of the target's own zones, hence the 1 + before
    // the zone numbers below.
    composite.m_zones.resize(4);
    // Zones are numbered across the world, eight to a square: 97 and 178 here. This one covers
    // tiles 8-15 by 16-23 of its square.
    ClientCompositeZone zone{.level = 0, .zoneX = 12 * 8 + 1, .zoneZ = 22 * 8 + 2, .rotation = 2};
    zone.sourceMapSquare = composite.AddSource(12, 22);
    composite.m_zones[0][1 + 3][1 + 5] = zone;  // target zone (3, 5), level 0
    composite.m_zones[1][1 + 0][1 + 0] = zone;  // level 1 reads source level 0 too
    LocationLoader loader(10, 20, &composite);
    Locations out;
    test::LogCapture log;
    EXPECT_TRUE(LoadAll(loader, out));
    // Per target zone: the centre piece and the ground decoration; the wall
    // turned off the zone is dropped.
    ASSERT_EQ(out.size(), 4u);
    EXPECT_TRUE(log.Contains("Location 4 overflowed build area after rotation"));
    EXPECT_EQ(out[0]->level, 0);
    EXPECT_EQ(out[0]->x, 7 + 3 * 8);  // lx 0 at rotation 2 is rx 7
    EXPECT_EQ(out[0]->z, 7 + 5 * 8);
    EXPECT_EQ(int(out[0]->locData.GetRot()), 2);
    // The level is the target's, not the source's 0. The source entry on level 1 belongs to
    // neither copy; with it there would be more than four locations.
    EXPECT_EQ(out[2]->level, 1);
    EXPECT_EQ(out[2]->x, 7);
}


// A source square with a location on every tile of every level, listed in
// a scrambled order, each location's id naming the zone it stands in; the
// composite copies a different source zone into each of its 256 targets.
TEST(CompositeZones, EachTargetTakesOnlyItsSourceZoneInListOrder) {
    const shared_ptr<LocType> type = make_shared<LocType>(nullptr, 3);
    // Gives 0 to 255 over the four levels: level 2, zone (4, 4) is (2 * 8 + 4) * 8 + 4 = 164.
    auto zoneId = [](int level, int zx, int zz) { return (level * 8 + zx) * 8 + zz; };
    std::vector<Locations> sources(1);
    for (int n = 0; n < 4 * 64 * 64; ++n) {
        const int tile = (n * 1237) % (4 * 64 * 64);  // 1237 is prime to 16384: every tile once
        // Level takes the top two of 14 bits, x and z six each. For n = 1, tile 1237 is level 0, x
        // 19, z 21, in zone (2, 2).
        const int level = tile >> 12, x = (tile >> 6) & 63, z = tile & 63;
        sources[0].push_back(MapSquareLocation::Pool::MakeShared(
            int8_t(level), int8_t(x), int8_t(z), zoneId(level, x / 8, z / 8),
            LocData(LocShape::CENTREPIECE_STRAIGHT, tvk::Rotation90(0), {}), false, true, int8_t(0), type,
            uint16_t(0), false));
    }
    // Never asked for by a zone: a record of a level the composite cannot have.
    sources[0].push_back(MapSquareLocation::Pool::MakeShared(
        int8_t(5), int8_t(0), int8_t(0), 9999, LocData(LocShape::CENTREPIECE_STRAIGHT, tvk::Rotation90(0), {}), false,
        true, int8_t(0), type, uint16_t(0), false));
    ClientCompositeData composite;
    const int32_t source = composite.AddSource(12, 22);
    composite.m_zones.resize(4);
    // Multiplying by the odd numbers 3 and 5 modulo 8 only reorders columns and rows, so no two
    // targets share a source zone. Target (0, 0, 0) takes level 1, zone (1, 2).
    auto sourceZone = [](int level, int cx, int cz) {
        return std::array<int, 3> {(level + 1) & 3, (cx * 3 + 1) & 7, (cz * 5 + 2) & 7};
    };
    for (int level = 0; level < 4; ++level) {
        for (int cx = 0; cx < 8; ++cx) {
            for (int cz = 0; cz < 8; ++cz) {
                const auto [l, zx, zz] = sourceZone(level, cx, cz);
                ClientCompositeZone& zone = composite.m_zones[size_t(level)][size_t(cx + 1)][size_t(cz + 1)];
                zone = {.level = l, .zoneX = 12 * 8 + zx, .zoneZ = 22 * 8 + zz, .rotation = 0};
                zone.sourceMapSquare = source;
            }
        }
    }
    composite.m_zones[2][1 + 4][1 + 4] = ClientCompositeZone {};  // left empty
    composite.m_zones[3][1 + 0][1 + 7].sourceMapSquare = 1;       // a source the list does not have
    const LinkMap noLinks;
    Locations out;
    // Called directly with ready-made lists, so no store is needed. The empty link map lowers
    // nothing, which lets the placed levels be compared with the target's.
    LocationLoader::PlaceCompositeZones(out, sources, composite, noLinks, 10, 20);
    // A zone holds 8 x 8 = 64 records, so two unplaced zones leave 16384 - 128 = 16256. The record
    // on level 5 would make it one more.
    ASSERT_EQ(out.size(), size_t(4 * 64 * 64 - 2 * 64));
    // Expected: target zones level by level, column by column, row by row,
    // each with its source zone's records in the source list's order.
    size_t next = 0;
    for (int level = 0; level < 4; ++level) {
        for (int cx = 0; cx < 8; ++cx) {
            for (int cz = 0; cz < 8; ++cz) {
                if ((level == 2 && cx == 4 && cz == 4) || (level == 3 && cx == 0 && cz == 7)) continue;
                const auto [l, zx, zz] = sourceZone(level, cx, cz);
                // Walks the source list in its scrambled order, so output sorted by tile would
                // fail.
                for (const auto& loc : sources[0]) {
                    if (loc->id != zoneId(l, zx, zz)) continue;
                    ASSERT_LT(next, out.size());
                    const MapSquareLocation& placed = *out[next++];
                    ASSERT_EQ(placed.id, loc->id) << level << " " << cx << " " << cz;
                    EXPECT_EQ(placed.level, level);
                    // Rotation 0 keeps the offset within the zone: source x 21 has offset 5 and
                    // lands on cx * 8 + 5.
                    EXPECT_EQ(placed.x, cx * 8 + loc->x % 8);
                    EXPECT_EQ(placed.z, cz * 8 + loc->z % 8);
                }
            }
        }
    }
    EXPECT_EQ(next, out.size());
}

}  // namespace
}  // namespace tvk::game
