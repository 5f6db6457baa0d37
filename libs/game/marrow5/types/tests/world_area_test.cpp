/*
 * Checks how map squares are coloured by zone, how world area records redirect zones to copies
 * elsewhere, and how a tile finds its area. A square has 64 zone colours stored as runs; a tile's
 * zone gives a colour, and the colour gives the area. The first two tests decode bytes directly,
 * while the fixture builds a small store and steps a config provider until the data has loaded. In
 * that last part a lookup may answer NOTLOADED, so the tests repeat it while stepping.
 */
#include "game/marrow5/types/world_area_type.h"

#include <gtest/gtest.h>

#include "cachegen/engine_record_encoder.h"
#include "game/marrow5/config/tests/config_provider_fixture.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using cachegen::PackCoordGrid;
using cachegen::PackZoneCopy;
using Runs = std::vector<std::pair<uint32_t, std::optional<uint8_t>>>;

constexpr uint32_t RED = 0x112233;
constexpr uint32_t BLUE = 0x445566;

// File id of a map square, with x in the low seven bits: (50, 50) is 50 + 50 * 128 = 6450, and
// (51, 50) is 6451.
uint32_t SquareFile(uint32_t x, uint32_t z) { return x | z << 7; }

TEST(WorldAreaColoursTest, RunsFillTheSquareZoneByZone) {
    struct Case {
        const char* what;
        Runs runs;
        std::vector<std::pair<uint32_t, uint32_t>> entries;  // (entry, colour) checked
        uint32_t single;
    };
    // The last column follows the number of runs, not the filled entries: no run gives 0, one run
    // gives its colour even when it stops early, and several give 0xFFFFFFFF, even if one of them
    // has length 0.
    const Case cases[] = {
        {"one run of 64", {{RED, 64}}, {{0, RED}, {63, RED}}, RED},
        {"two runs", {{RED, 10}, {BLUE, 54}}, {{9, RED}, {10, BLUE}, {63, BLUE}}, 0xFFFFFFFF},
        {"empty", {}, {{0, 0}, {63, 0}}, 0},
        {"a colour without its length runs to the end", {{RED, 3}, {BLUE, std::nullopt}}, {{2, RED}, {3, BLUE}, {63, BLUE}},
         0xFFFFFFFF},
        {"one colour without a length", {{BLUE, std::nullopt}}, {{0, BLUE}, {63, BLUE}}, BLUE},
        {"a run of 0 fills nothing", {{RED, 0}, {BLUE, 64}}, {{0, BLUE}}, 0xFFFFFFFF},
        {"runs past the square are clipped", {{RED, 60}, {BLUE, 200}, {RED, 5}}, {{59, RED}, {60, BLUE}, {63, BLUE}},
         0xFFFFFFFF},
        {"runs that end early leave zeros", {{RED, 5}}, {{4, RED}, {5, 0}, {63, 0}}, RED},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = cachegen::EncodeAreaColours(c.runs);
        Packet packet(bytes.data(), bytes.size());
        MapSquareWorldAreaCompositeInner square;
        WorldAreaTypeList::DecodeAreaColours(packet, square);
        for (const auto& [entry, colour] : c.entries) EXPECT_EQ(square.zoneColours[entry], colour) << c.what << " " << entry;
        EXPECT_EQ(square.singleColour, c.single) << c.what;
    }
}

TEST(WorldAreaRecordTest, ImpostorZones) {
    cachegen::WorldAreaRecord record;
    record.colour = RED;
    // A map square is 64 tiles wide, so this sends square (50, 50) to square (100, 100).
    record.squareCopies = {{PackCoordGrid(0, 3200, 3200), PackCoordGrid(0, 6400, 6400)}};
    // A zone is 8 tiles wide, so the target is zone (100, 101) on level 1. It lies in square (12,
    // 12), since 100 / 8 and 101 / 8 both round down to 12.
    record.zoneCopies = {{PackCoordGrid(1, 100 * 8, 101 * 8), PackZoneCopy(2, 401, 402, 3)}};
    std::vector<uint8_t> bytes = cachegen::EncodeWorldArea(record);
    WorldAreaType area(nullptr, 4);
    Packet packet(bytes.data(), bytes.size());
    ASSERT_EQ(area.Decode(packet), &DataStatus::READY);
    EXPECT_EQ(area.GetColour(), RED);
    EXPECT_TRUE(area.HasImpostorsForMapSquare(50, 50));
    EXPECT_TRUE(area.HasImpostorsForMapSquare(12, 12));
    // The source of a copy does not count as having impostors; the target does.
    EXPECT_FALSE(area.HasImpostorsForMapSquare(100, 100));

    struct Case {
        int level, zoneX, zoneZ;
        bool filled;
        ClientCompositeZone zone;
    };
    // Level 9 marks a zone that was not written to, so a lookup that returns false must also leave
    // its argument as it was.
    ClientCompositeZone untouched;
    untouched.level = 9;
    // Zone 402 is 2 past the start of square 50 (50 * 8 = 400), so it maps to 800 + 2 = 802. The
    // square copy answers on levels 0 and 1 and keeps the level asked for, while the zone copy
    // answers on its own level 1 and not on 0.
    const Case cases[] = {
        // Inside the copied square the zone keeps its place in the target.
        {1, 402, 403, true, {1, 802, 803, 0, 0}},
        {0, 400, 400, true, {0, 800, 800, 0, 0}},
        {1, 100, 101, true, {2, 401, 402, 3, 0}},
        {0, 100, 101, false, untouched},
        {1, 101, 101, false, untouched},
    };
    for (const Case& c : cases) {
        ClientCompositeZone zone = untouched;
        EXPECT_EQ(area.FillImpostorForCompositeZone(zone, c.level, c.zoneX, c.zoneZ), c.filled) << c.zoneX;
        EXPECT_EQ(zone, c.zone) << c.zoneX;
        // Compared separately, so the check on the level holds whether or not operator== includes
        // it.
        EXPECT_EQ(zone.level, c.zone.level) << c.zoneX;
    }
    // The extra parentheses are needed because the preprocessor would take the commas inside the
    // braces as separators of macro arguments.
    EXPECT_TRUE((ClientCompositeZone{2, 0, 0, 0, 0}.IsValid()));
    EXPECT_FALSE(ClientCompositeZone().IsValid());

    test::LogCapture log;
    WorldAreaType odd(nullptr, 5);
    // Decoding stops at the unknown code 249. The bytes behind it are not applied, so the colour
    // stays 0 and the record is invalid.
    std::vector<uint8_t> params = {249, 1, 0, 0, 0, 1, 0, 0, 0, 5, 2, 0, 0, 1, 0};
    Packet p(params.data(), params.size());
    odd.Decode(p);
    EXPECT_TRUE(log.Contains("Error unrecognised .worldarea config code: 249"));
    EXPECT_FALSE(odd.IsValid());
    EXPECT_EQ(odd.GetColour(), 0u);
}

// Areas 0 and 2 share the red colour, area 1 is blue. Square (50, 50) has
// two red zones, then blue, then zones of no area and of an unknown colour;
// square (51, 50) has an empty file and (52, 50) none.
class WorldAreaListTest : public test::ConfigProviderFixture {
protected:
    // The store and the preload strategy must be complete before Start(). A stored group's key has
    // the archive in the top byte and the group number below it.
    void SetUp() override {
        auto& groups = m_store.layouts[test::kConfig].groups;
        groups.push_back(test::IndexGroup(83, {0, 1, 2}));
        cachegen::WorldAreaRecord red, blue, alsoRed;
        red.colour = RED;
        blue.colour = BLUE;
        alsoRed.colour = RED;
        m_store.groups[test::kConfig << 24 | 83] = test::StoredGroup(
            {cachegen::EncodeWorldArea(red), cachegen::EncodeWorldArea(blue), cachegen::EncodeWorldArea(alsoRed)});
        const uint32_t map = CaskArchive::CASK_WORLDMAPDATA->GetArchiveID();
        m_store.layouts[map].groups = {test::IndexGroup(3, {SquareFile(50, 50), SquareFile(51, 50)})};
        m_store.groups[map << 24 | 3] = test::StoredGroup(
            {cachegen::EncodeAreaColours({{RED, 2}, {BLUE, 1}, {0, 5}, {0x777777, std::nullopt}}), {}});
        m_strategies[CaskConfigGroup::WORLDAREATYPE->GetGroupID()] = configtype::PRELOAD_ALL;
        Start();
    }
    WorldAreaTypeList* List() const {
        return static_cast<WorldAreaTypeList*>(m_config->GetList(CaskConfigGroup::WORLDAREATYPE));
    }
};

TEST_F(WorldAreaListTest, TilesFindTheirAreaByTheirZonesColour) {
    ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LISTING));
    ASSERT_NE(List(), nullptr);
    shared_ptr<WorldAreaType> area;
    // The records load in the next stage: until then nothing answers by
    // coordinate.
    ASSERT_FALSE(List()->IsPreloaded());
    // Tile (5, 20) of square (50, 50) is (3205, 3220), which the table below finds in area 1 once
    // the records are in.
    EXPECT_EQ(List()->GetAreaByCoordinate(area, CoordGrid(0, 50, 50, 5, 20)), &DataStatus::NOTLOADED);
    EXPECT_FALSE(area);
    ASSERT_TRUE(test::WaitFor([&] {
        Step();
        return List()->IsPreloaded();
    }));
    struct Case {
        uint32_t x, z;
        const DataStatus* status;
        int32_t area;
    };
    // An entry is the zone's x in the square times 8 plus its z: tile (3200, 3224) is entry 3, and
    // (3208, 3200) is entry 8.
    const Case cases[] = {
        {3200, 3200, &DataStatus::READY, 0},  // red: the lower of the two ids
        {3200, 3208, &DataStatus::READY, 0},
        {3205, 3220, &DataStatus::READY, 1},  // entry 2
        {3200, 3224, &DataStatus::MISSING, -1},  // colour 0
        {3208, 3200, &DataStatus::MISSING, -1},  // a colour of no area
        {3264 + 5, 3200, &DataStatus::MISSING, -1},  // an empty file: all zeros
        {3328, 3200, &DataStatus::MISSING, -1},  // no file
    };
    for (const Case& c : cases) {
        CoordGrid tile;
        tile.level = 0;
        tile.x = c.x;
        tile.z = c.z;
        // Cleared so that a MISSING result cannot show the area of the case before.
        area.reset();
        // A square's file comes from the store: NOTLOADED until it is in.
        const DataStatus* status = nullptr;
        ASSERT_TRUE(test::WaitFor([&] {
            Step();
            status = List()->GetAreaByCoordinate(area, tile);
            return status != &DataStatus::NOTLOADED;
        })) << c.x << "," << c.z;
        EXPECT_EQ(status, c.status) << c.x << "," << c.z;
        EXPECT_EQ(area ? area->GetMyID() : -1, c.area) << c.x << "," << c.z;
    }
    shared_ptr<MapSquareWorldAreaCompositeInner> empty;
    ASSERT_EQ(List()->GetAreaColoursForMapSquare(empty, 51, 50), &DataStatus::READY);  // cached by now
    EXPECT_EQ(empty->singleColour, 0u);
    // The square stays cached until the caches are reset.
    shared_ptr<MapSquareWorldAreaCompositeInner> again;
    List()->GetAreaColoursForMapSquare(again, 51, 50);
    EXPECT_EQ(again.get(), empty.get());
    // The square has to be loaded again after the reset, so the lookup below is repeated while
    // stepping.
    List()->CacheReset();
    ASSERT_TRUE(test::WaitFor([&] {
        Step();
        return List()->GetAreaColoursForMapSquare(again, 51, 50) == &DataStatus::READY;
    }));
    // empty still holds the old square, so its memory cannot have been reused and a different
    // address proves a new object.
    EXPECT_NE(again.get(), empty.get());
}

}  // namespace
}  // namespace tvk::game
