// The list of engine world-map areas read through a resource provider from
// the world-map archive held in memory: one area per position of the two
// groups, and an archive whose groups disagree refused without a trap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assert_capture.h"
#include "cask/store/cask_archive.h"
#include "cask/store/tests/memory_store.h"
#include "game/marrow5/map/map_area_list.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

struct Bytes {
    cachegen::Bytes b;
    Bytes& p1(int v) { b.push_back(uint8_t(v)); return *this; }
    Bytes& p2(int v) { return p1(v >> 8).p1(v); }
    Bytes& p4(int64_t v) { return p2(int(v >> 16)).p2(int(v)); }
    Bytes& str(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); return p1(0); }
};

// An area named `name` whose one sub-area maps tiles x0..x0+63, 3200..3263
// onto 0..63, 0..63.
cachegen::Bytes Details(const std::string& name, int x0) {
    Bytes d;
    d.str(name).str(name + " land").p4(-1).p4(-1).p1(1).p1(0).p1(0).p1(1);
    d.p1(0).p2(x0).p2(3200).p2(x0 + 63).p2(3263).p2(0).p2(0).p2(63).p2(63);
    return d.b;
}

// One square onto square (0, 0); divisors 1 and 1.
cachegen::Bytes Composite() {
    Bytes c;
    c.p2(1).p1(0).p1(1).p2(50).p2(50).p1(0).p2(0).p2(0);
    c.p2(0).p1(1).p1(1);
    return c.b;
}

CoordGrid Tile(int x, int z) {
    CoordGrid t;
    t.level = 0;
    t.x = uint32_t(x);
    t.z = uint32_t(z);
    return t;
}

class MapAreaListTest : public ::testing::Test {
protected:
    void SetUp() override { CaskArchive::Initialise(nullptr); }
    void TearDown() override {
        store.provider.reset();
        CaskArchive::Destroy();
    }
    std::map<uint32_t, cachegen::Bytes>& Group(uint32_t group) {
        return store.files[CaskArchive::CASK_WORLDMAPDATA->GetArchiveID()][group];
    }

    test::MemoryStore store;
};

TEST_F(MapAreaListTest, OneAreaPerPositionOfTheTwoGroups) {
    Group(0) = {{2, Details("north", 3200)}, {5, Details("south", 3264)}};
    Group(1) = {{0, Composite()}, {9, Composite()}};
    ASSERT_TRUE(store.Start(*CaskArchive::CASK_ARCHIVESET));
    MapAreaList list(store.provider.get());
    ASSERT_EQ(list.LoadData(), &DataStatus::READY);
    ASSERT_EQ(list.GetAreas().size(), 2u);
    // The details file's id is the area's id.
    ASSERT_NE(list.GetAreaByID(5), nullptr);
    EXPECT_EQ(list.GetAreaByID(5)->GetUniqueName(), "south");
    EXPECT_EQ(list.GetAreaByName("north")->GetMapID(), 2);
    EXPECT_EQ(list.GetAreaByCoordinate(Tile(3270, 3210)), list.GetAreaByID(5));
    EXPECT_EQ(list.LoadData(), &DataStatus::READY);
}

TEST_F(MapAreaListTest, GroupsOfDifferentLengthsAreRefusedWithoutATrap) {
    Group(0) = {{0, Details("north", 3200)}, {1, Details("south", 3264)}};
    Group(1) = {{0, Composite()}};
    ASSERT_TRUE(store.Start(*CaskArchive::CASK_ARCHIVESET));
    test::AssertCapture asserts;
    test::LogCapture log;
    MapAreaList list(store.provider.get());
    EXPECT_EQ(list.LoadData(), &DataStatus::MISSING);
    EXPECT_EQ(list.LoadData(), &DataStatus::MISSING);
    EXPECT_FALSE(list.IsLoaded());
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(log.Count("Details (2) and Composite Maps (1) lists should be the same length"), 1u);
}

}  // namespace
}  // namespace tvk::game
