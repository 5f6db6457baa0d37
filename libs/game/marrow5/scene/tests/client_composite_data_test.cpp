// Composite squares from the server's region data and from world areas
// (with impostor zones from a real area record of our encoder).
#include "game/marrow5/scene/client_composite_data.h"

#include <gtest/gtest.h>

#include "cachegen/engine_record_encoder.h"
#include "game/marrow5/types/world_area_type.h"

namespace tvk::game {
namespace {

using cachegen::PackZoneCopy;
using Region = ClientCompositeData::RegionData;

// A level of `rows` x `columns` values, all -1.
std::vector<std::vector<int32_t>> EmptyLevel(size_t rows, size_t columns) {
    return std::vector<std::vector<int32_t>>(rows, std::vector<int32_t>(columns, -1));
}

TEST(ClientCompositeData, RegionValuesUnpackIntoTheirWindow) {
    // Base zone (80, 160); square (10, 20) sees region indices x 0..9 (its
    // zone column -1 of the window is region x -1: not read).
    Region region(4);
    region[0] = EmptyLevel(12, 12);
    region[0][0][0] = int32_t(PackZoneCopy(2, 401, 1022, 3));
    region[0][3][4] = int32_t(PackZoneCopy(1, 402, 1023, 1));
    region[2] = EmptyLevel(3, 2);  // fewer rows and values than the window
    region[2][2][1] = int32_t(PackZoneCopy(0, 8, 9, 0));
    ClientCompositeData data;
    data.DecodeFromRegionData(region, 80, 160, 10, 20);
    EXPECT_TRUE(data.m_fromRegionData);
    ASSERT_EQ(data.GetLevelCount(), 4);
    // Row r, column c read region (r - 1, c - 1).
    const ClientCompositeZone& a = data.GetZone(0, 1, 1);
    EXPECT_EQ(a.level, 2);
    EXPECT_EQ(a.zoneX, 401);
    EXPECT_EQ(a.zoneZ, 1022);
    EXPECT_EQ(a.rotation, 3);
    const ClientCompositeZone& b = data.GetZone(0, 4, 5);
    EXPECT_EQ(b.level, 1);
    EXPECT_EQ(b.rotation, 1);
    EXPECT_EQ(data.GetZone(2, 3, 2).zoneZ, 9);
    int filled = 0;
    for (int level = 0; level < 4; ++level) {
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) filled += data.GetZone(level, r, c).IsValid();
        }
    }
    EXPECT_EQ(filled, 3);  // -1 and uncovered positions stay empty
    // Zones of square (50, 127) share one entry, first seen first.
    ASSERT_EQ(data.m_sources.size(), 2u);
    EXPECT_EQ(data.m_sources[0], std::make_pair(50u, 127u));
    EXPECT_EQ(data.m_sources[1], std::make_pair(1u, 1u));
    EXPECT_EQ(a.sourceMapSquare, 0);
    EXPECT_EQ(b.sourceMapSquare, 0);
    EXPECT_EQ(data.GetZone(2, 3, 2).sourceMapSquare, 1);
}

TEST(ClientCompositeData, AnEmptyRegionFillsNothing) {
    ClientCompositeData data;
    data.DecodeFromRegionData(Region{}, 0, 0, 0, 0);
    EXPECT_TRUE(data.m_sources.empty());
    EXPECT_FALSE(data.GetZone(0, 1, 1).IsValid());
}

TEST(ClientCompositeData, AWorldAreaWithoutImpostorsIsTheSquareItself) {
    WorldAreaType area(nullptr, 1);
    ClientCompositeData data;
    EXPECT_TRUE(data.DecodeFromWorldArea(area, nullptr, 12, 34, false));
    EXPECT_FALSE(data.m_fromRegionData);
    ASSERT_EQ(data.m_sources.size(), 1u);
    EXPECT_EQ(data.m_sources[0], std::make_pair(12u, 34u));
    for (int level = 0; level < 4; ++level) {
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) {
                const ClientCompositeZone& zone = data.GetZone(level, r, c);
                const bool inner = r >= 1 && r <= 8 && c >= 1 && c <= 8;
                ASSERT_EQ(zone.IsValid(), inner) << level << " " << r << " " << c;
                if (!inner) continue;
                EXPECT_EQ(zone.level, level);
                EXPECT_EQ(zone.zoneX, 12 * 8 + r - 1);
                EXPECT_EQ(zone.zoneZ, 34 * 8 + c - 1);
                EXPECT_EQ(zone.rotation, 0);
            }
        }
    }
}

TEST(ClientCompositeData, ImpostorsFillZonesOfOtherColours) {
    constexpr uint32_t RED = 0x112233;
    cachegen::WorldAreaRecord record;
    record.colour = RED;
    // Zone (100, 101) of level 1 shows zone (401, 402) of level 2, turned.
    record.zoneCopies = {{cachegen::PackCoordGrid(1, 100 * 8, 101 * 8), PackZoneCopy(2, 401, 402, 3)}};
    const std::vector<uint8_t> bytes = cachegen::EncodeWorldArea(record);
    WorldAreaType area(nullptr, 4);
    Packet packet(bytes.data(), bytes.size());
    ASSERT_EQ(area.Decode(packet), &DataStatus::READY);
    MapSquareWorldAreaCompositeInner colours;
    colours.zoneColours[0] = RED;  // zone (96, 96): the area's own
    ClientCompositeData data;
    EXPECT_TRUE(data.DecodeFromWorldArea(area, &colours, 12, 12, true));
    const ClientCompositeZone& own = data.GetZone(0, 1, 1);
    EXPECT_EQ(own.level, 0);
    EXPECT_EQ(own.zoneX, 96);
    const ClientCompositeZone& copy = data.GetZone(1, 1 + 4, 1 + 5);
    EXPECT_EQ(copy.level, 2);
    EXPECT_EQ(copy.zoneX, 401);
    EXPECT_EQ(copy.zoneZ, 402);
    EXPECT_EQ(copy.rotation, 3);
    EXPECT_FALSE(data.GetZone(1, 1 + 4, 1 + 4).IsValid());  // declined
    ASSERT_EQ(data.m_sources.size(), 2u);
    EXPECT_EQ(data.m_sources[copy.sourceMapSquare], std::make_pair(50u, 50u));

    // Without colours every zone is offered to the area; declining all fills nothing.
    ClientCompositeData none;
    EXPECT_FALSE(none.DecodeFromWorldArea(WorldAreaType(nullptr, 5), nullptr, 3, 3, true));
    EXPECT_TRUE(none.m_sources.empty());
}

}  // namespace
}  // namespace tvk::game
