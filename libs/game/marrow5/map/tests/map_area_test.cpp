// Engine world-map areas read from files written field by field here: the
// details and composite map, the colour rule, bounds, both mappings, valid
// zones, the composite zone grid, the labels file and the placeholder area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/marrow5/map/map_area.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

struct Bytes {
    std::vector<unsigned char> b;
    Bytes& p1(int v) { b.push_back(uint8_t(v)); return *this; }
    Bytes& p2(int v) { return p1(v >> 8).p1(v); }
    Bytes& p4(int64_t v) { return p2(int(v >> 16)).p2(int(v)); }
    Bytes& str(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); return p1(0); }
};

int32_t Packed(int level, int x, int z) { return level << 28 | x << 14 | z; }

// Two sub-areas: level 1 up, tiles (3200..3263, 3200..3263) onto (0..63,
// 0..63); and level 0 up, (3264..3279, 3200..3215) onto (64..79, 0..15).
Bytes Details(int colour, int autoFind) {
    Bytes d;
    d.str("main").str("Main Land").p4(Packed(0, 3232, 3232)).p4(colour).p1(autoFind).p1(50).p1(9).p1(2);
    d.p1(1).p2(3200).p2(3200).p2(3263).p2(3263).p2(0).p2(0).p2(63).p2(63);
    d.p1(0).p2(3264).p2(3200).p2(3279).p2(3215).p2(64).p2(0).p2(79).p2(15);
    return d;
}

// Square (50, 50) levels 0..1 onto square (0, 0) level 0; zone (51, 50)/(2, 3)
// onto square (1, 0) zone (4, 5); divisors 2 and 4.
Bytes Composite() {
    Bytes c;
    c.p2(1).p1(0).p1(2).p2(50).p2(50).p1(0).p2(0).p2(0);
    c.p2(1).p1(1).p1(1).p2(51).p2(50).p1(2).p1(3).p1(0).p2(1).p2(0).p1(4).p1(5);
    c.p1(2).p1(4);
    return c;
}

MapArea Read(const Bytes& details, const Bytes& composite) {
    PacketView d(details.b.data(), details.b.size());
    PacketView c(composite.b.data(), composite.b.size());
    return MapArea(nullptr, 7, d, c);
}

CoordGrid Tile(int level, int x, int z) {
    CoordGrid t;
    t.level = level;
    t.x = uint32_t(x);
    t.z = uint32_t(z);
    return t;
}

TEST(MapArea, ReadsDetailsAndCompositeMap) {
    const MapArea area = Read(Details(0x102030, 1), Composite());
    ASSERT_TRUE(area.IsValid());
    EXPECT_EQ(area.GetMapID(), 7);
    EXPECT_EQ(area.GetUniqueName(), "main");
    EXPECT_EQ(area.GetName(), "Main Land");
    EXPECT_EQ(area.GetOrigin(), Tile(0, 3232, 3232));
    EXPECT_EQ(area.GetBackgroundRGBA(), 0x102030FFu);
    EXPECT_TRUE(area.ShouldAutoFind());
    EXPECT_EQ(area.GetAdvisedZoom(), 50);
    ASSERT_EQ(area.GetSubareas().size(), 2u);
    ASSERT_EQ(area.GetCompositeSquares().size(), 1u);
    ASSERT_EQ(area.GetCompositeZones().size(), 1u);
    EXPECT_EQ(area.GetCompositeZones()[0].targetZoneZ, 5);
    EXPECT_EQ(area.GetHorizontalDivisor(), 2);
    EXPECT_EQ(area.GetVerticalDivisor(), 4);
    // -1 keeps opaque black; the flag is set only by 1.
    const MapArea other = Read(Details(-1, 2), Composite());
    EXPECT_EQ(other.GetBackgroundRGBA(), 255u);
    EXPECT_FALSE(other.ShouldAutoFind());
    // A cut file is not valid.
    Bytes cut = Details(0, 1);
    cut.b.resize(cut.b.size() - 3);
    EXPECT_FALSE(Read(cut, Composite()).IsValid());
}

TEST(MapArea, BoundsAreUnionsOfSubareasAndPieces) {
    const MapArea area = Read(Details(0, 1), Composite());
    EXPECT_EQ(area.GetSourceBounds().minX, 3200);
    EXPECT_EQ(area.GetSourceBounds().maxX, 3279);
    EXPECT_EQ(area.GetSourceBounds().maxZ, 3263);
    EXPECT_EQ(area.GetSourceCentreX(), (3200 + 3279) / 2);
    EXPECT_EQ(area.GetSourceCentreZ(), (3200 + 3263) / 2);
    // Square (0, 0) covers zones 0..7; zone (1 * 8 + 4, 0 * 8 + 5) widens x.
    EXPECT_EQ(area.GetZoneBounds().minX, 0);
    EXPECT_EQ(area.GetZoneBounds().maxX, 12);
    EXPECT_EQ(area.GetZoneBounds().maxZ, 7);
    EXPECT_EQ(area.GetTargetBounds().maxX, 12 * 8 + 7);
    EXPECT_EQ(area.GetTargetBounds().maxZ, 63);
    // No pieces: the empty rectangles stay as they start.
    Bytes none;
    none.p2(0).p2(0);
    const MapArea empty = Read(Details(0, 1), none);
    EXPECT_EQ(empty.GetZoneBounds().minX, 1600);
    EXPECT_EQ(empty.GetZoneBounds().maxX, 0);
    EXPECT_EQ(empty.GetTargetBounds().minX, 12800);
}

TEST(MapArea, MapsTilesBothWays) {
    const MapArea area = Read(Details(0, 1), Composite());
    struct Case { CoordGrid source; bool found; int x, z; };
    const Case cases[] = {
        {Tile(1, 3210, 3220), true, 10, 20},
        {Tile(0, 3210, 3220), false, 0, 0},   // below the first sub-area's level
        {Tile(0, 3270, 3205), true, 70, 5},
        {Tile(3, 3270, 3205), true, 70, 5},
        {Tile(0, 3270, 3230), false, 0, 0},
    };
    for (const Case& c : cases) {
        CoordGrid out;
        ASSERT_EQ(area.GetTargetCoord(out, c.source), c.found) << c.source.x;
        if (!c.found) continue;
        EXPECT_EQ(out, Tile(0, c.x, c.z));
        CoordGrid back;
        ASSERT_TRUE(area.GetSourceCoord(back, out));
        EXPECT_EQ(back.x, c.source.x);
        EXPECT_EQ(back.z, c.source.z);
    }
    CoordGrid back;
    ASSERT_TRUE(area.GetSourceCoord(back, Tile(0, 10, 20)));
    EXPECT_EQ(back.level, 1);  // the sub-area's first level
    EXPECT_FALSE(area.GetSourceCoord(back, Tile(0, 100, 100)));
    EXPECT_TRUE(area.ContainsSource(Tile(0, 3210, 3220)));  // the level is not tested
    EXPECT_FALSE(area.ContainsSource(Tile(0, 3300, 3220)));
}

TEST(MapArea, ValidZonesOfTheWindow) {
    const MapArea area = Read(Details(0, 1), Composite());
    std::vector<bool> flags;
    area.GetValidZones(flags, 6, 0, 4, 3);
    ASSERT_EQ(flags.size(), 12u);
    // Zones 0..7 x 0..7 and 8..9 x 0..1; the window is x 6..9, z 0..2.
    const std::vector<bool> expected = {true, true, true, true, true, true, true, true, true, true, false, false};
    EXPECT_EQ(flags, expected);
    area.GetValidZones(flags, 100, 100, 2, 2);
    EXPECT_EQ(flags, std::vector<bool>(4, false));
}

TEST(MapArea, CompositeMapPlacesSourceZones) {
    MapArea area = Read(Details(0, 1), Composite());
    const MapArea::CompositeMap& map = area.GetCompositeMap();
    ASSERT_EQ(map.width, 13);
    ASSERT_EQ(map.height, 8);
    const auto cell = [&](int level, int x, int z) { return map.levels[level][size_t(x + z * map.width)]; };
    EXPECT_EQ(cell(0, 0, 0), (50 * 8) << 14 | (50 * 8) << 3 | 0 << 24);
    EXPECT_EQ(cell(1, 7, 6), (50 * 8 + 7) << 14 | (50 * 8 + 6) << 3 | 1 << 24);
    EXPECT_EQ(cell(2, 0, 0), -1);
    // The zone: source level 1 onto target level 0.
    EXPECT_EQ(cell(0, 12, 5), (51 * 8 + 2) << 14 | (50 * 8 + 3) << 3 | 1 << 24);
    EXPECT_EQ(cell(1, 12, 5), -1);
    EXPECT_EQ(cell(0, 10, 0), -1);
    EXPECT_EQ(&area.GetCompositeMap(), &map);
}

// Squares at target x 0 and at target x `far`, on map square row 0.
Bytes TwoSquaresApart(int far) {
    Bytes c;
    c.p2(2).p1(0).p1(1).p2(50).p2(50).p1(0).p2(0).p2(0);
    c.p1(0).p1(1).p2(51).p2(50).p1(0).p2(far).p2(0);
    c.p2(0).p1(1).p1(1);
    return c;
}

TEST(MapArea, CompositeMapPastTheWorldsSizeIsLeftEmpty) {
    test::LogCapture log;
    // 255 squares on: 2048 zones, the whole world's width, is built.
    MapArea widest = Read(Details(0, 1), TwoSquaresApart(255));
    const MapArea::CompositeMap& map = widest.GetCompositeMap();
    EXPECT_EQ(map.width, MapArea::MAX_COMPOSITE_MAP_SIDE);
    EXPECT_EQ(map.height, 8);
    EXPECT_EQ(map.levels[0][size_t(255 * 8 + 7)], (51 * 8 + 7) << 14 | (50 * 8) << 3);
    // One square further, and the far corners of 16 bits of squares (once
    // 626 GB of grid): nothing is allocated, and the warning comes once.
    for (int far : {256, 65535}) {
        MapArea area = Read(Details(0, 1), TwoSquaresApart(far));
        const MapArea::CompositeMap& refused = area.GetCompositeMap();
        EXPECT_EQ(refused.width, 0);
        EXPECT_EQ(refused.height, 0);
        for (const auto& level : refused.levels) EXPECT_TRUE(level.empty());
    }
    EXPECT_EQ(log.Count("composite map of map area main spans 2056 x 8 zones, past 2048 on a side"), 1u);
    EXPECT_EQ(log.Count("spans"), 1u);
}

TEST(MapArea, LabelsFileListsElements) {
    MapArea area = Read(Details(0, 1), Composite());
    Bytes labels;
    labels.p2(2).p4(Packed(1, 3210, 3220)).p2(40).p1(1).p4(Packed(0, 3211, 3221)).p2(41).p1(0);
    PacketView view(labels.b.data(), labels.b.size());
    ASSERT_TRUE(area.UnpackStaticMapElements(view));
    ASSERT_EQ(area.GetStaticMapElements().size(), 2u);
    EXPECT_EQ(area.GetStaticMapElements()[0].coord, Tile(1, 3210, 3220));
    EXPECT_EQ(area.GetStaticMapElements()[0].typeId, 40);
    EXPECT_TRUE(area.GetStaticMapElements()[0].flag);
    EXPECT_FALSE(area.GetStaticMapElements()[1].flag);
    labels.b.resize(labels.b.size() - 1);
    PacketView cut(labels.b.data(), labels.b.size());
    EXPECT_FALSE(area.UnpackStaticMapElements(cut));
    EXPECT_EQ(area.GetStaticMapElements().size(), 1u);
    // Without a store nothing loads.
    EXPECT_FALSE(area.LoadStaticMapElements());
}

TEST(MapArea, DummyAreaSurroundsItsTile) {
    MapArea area(nullptr, 3200, 3300, 64);
    EXPECT_EQ(area.GetMapID(), -1);
    EXPECT_EQ(area.GetUniqueName(), "dummyarea");
    EXPECT_EQ(area.GetName(), "Dummy Area");
    EXPECT_EQ(area.GetAdvisedZoom(), 0);
    EXPECT_EQ(area.GetOrigin(), Tile(0, 3200, 3300));
    ASSERT_EQ(area.GetSubareas().size(), 1u);
    EXPECT_EQ(area.GetSubareas()[0].source.minX, 3168);
    EXPECT_EQ(area.GetSubareas()[0].target.maxZ, 3332);
    EXPECT_TRUE(area.GetCompositeSquares().empty());
    CoordGrid out;
    ASSERT_TRUE(area.GetTargetCoord(out, Tile(2, 3210, 3310)));
    EXPECT_EQ(out, Tile(0, 3210, 3310));
    MapArea::CompositeTexture texture;
    EXPECT_EQ(area.GetCompositeTextureMeta(texture), &DataStatus::MISSING);
}

}  // namespace
}  // namespace tvk::game
