// Forcing multi-location variants by hand over the run fixture's village
// squares, built on the real builder's workers: a type whose variants are
// the barrel and the crate stands in a container of each square, a second
// such type beside it in one of them. The world's calls and the "World"
// page's "Multi-Loc State" group, driven through its controls, must reach
// both squares, move each type's forced index by one step however many
// locations of it stand in the world, and leave other types alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cachegen/map_loc_encoder.h"
#include "game/marrow5/engineworld/entities/location.h"
#include "game/marrow5/engineworld/entities/location_container.h"
#include "game/marrow5/engineworld/testsupport/village_world_fixture.h"
#include "game/marrow5/scene/loaders/location_loader.h"
#include "game/marrow5/types/loc_type.h"
#include "tweaky/edit_field.h"
#include "tweaky/testsupport/pages_only.h"
#include "tweaky/testsupport/panel_driver.h"

namespace tvk::game {
namespace {

// The village's barrel and crate, centre pieces with models.
constexpr int BARREL = 7, CRATE = 8;
// Two multi-location types over them, in opposite orders; neither names a
// variable, so unforced they show their last variant.
constexpr int BARREL_FIRST = 200, CRATE_FIRST = 201;  // in the first group of the config
// Variant index 2 is the type's closing entry, which shows nothing.
constexpr int NOTHING = -1;

std::vector<uint8_t> MultiLocType(int first, int second) {
    cachegen::LocRecord record;
    // No variable bit, no variable, two variants.
    record.raw = {77, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, uint8_t(first), 0, uint8_t(second)};
    return cachegen::EncodeEngineLoc(record);
}

// The types in the location config, and the squares' lists: BARREL_FIRST
// at (20, 5) of (50, 50) and at (40, 40) of (49, 50), CRATE_FIRST at
// (40, 40) of (50, 50).
void MultiLocVillage(tvk::test::EngineArchives& archives) {
    cachegen::CaskFixtureArchive& locs = archives[uint8_t(CaskArchive::CASK_CONFIG_LOC->GetArchiveID())];
    ASSERT_TRUE(tvk::test::AddArchiveFile(locs, 0, BARREL_FIRST, MultiLocType(BARREL, CRATE)));
    ASSERT_TRUE(tvk::test::AddArchiveFile(locs, 0, CRATE_FIRST, MultiLocType(CRATE, BARREL)));
    struct List {
        int squareX;
        std::vector<cachegen::EngineMapLoc> locs;
    };
    const List lists[] = {
        {SQUARE_X, {tvk::test::VillageLoc(BARREL_FIRST, 20, 5), tvk::test::VillageLoc(CRATE_FIRST, 40, 40)}},
        {SQUARE_X - 1, {tvk::test::VillageLoc(BARREL_FIRST, 40, 40)}},
    };
    for (const List& list : lists) {
        bool replaced = false;
        for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())].groups) {
            if (g.id != Terrain::GetTerrainDataGroup(list.squareX, SQUARE_Z)) continue;
            for (size_t f = 0; f < g.fileIds.size(); ++f) {
                if (g.fileIds[f] != LocationLoader::FIRST_FILE) continue;
                g.files[f] = cachegen::EncodeEngineMapLocs(list.locs);
                replaced = true;
            }
        }
        ASSERT_TRUE(replaced) << "square " << list.squareX;
    }
}

class WorldMultiLocTest : public VillageTwoSquaresTest {
protected:
    void BuildMultiLocSquares() {
        ASSERT_NO_FATAL_FAILURE(BuildSquares(MultiLocVillage));
        const auto only = [](MapSquare& square, int x, int z) -> shared_ptr<Location> {
            const std::vector<shared_ptr<Location>>& multis =
                square.GetLocationContainer(x, z)->GetDynamicMultiLocations();
            return multis.size() == 1 ? multis[0] : nullptr;
        };
        m_eastBarrelFirst = only(*m_square, 20, 5);
        m_westBarrelFirst = only(*m_west, 40, 40);
        m_crateFirst = only(*m_square, 40, 40);
        for (const shared_ptr<Location>& location : {m_eastBarrelFirst, m_westBarrelFirst, m_crateFirst}) {
            ASSERT_NE(location, nullptr);
            ASSERT_NE(location->GetParentLocationType(), nullptr);
        }
        ASSERT_EQ(m_eastBarrelFirst->GetParentTypeID(), BARREL_FIRST);
        ASSERT_EQ(m_crateFirst->GetParentTypeID(), CRATE_FIRST);
        // Both squares' locations of a type share its one record, where the
        // forced index lives.
        ASSERT_EQ(m_eastBarrelFirst->GetParentLocationType(), m_westBarrelFirst->GetParentLocationType());
    }
    void TearDown() override {
        m_eastBarrelFirst.reset();
        m_westBarrelFirst.reset();
        m_crateFirst.reset();
        VillageTwoSquaresTest::TearDown();
    }

    // What each location shows after a logic tick: its current variant's
    // id, NOTHING for none; east and west BARREL_FIRST, then CRATE_FIRST.
    std::vector<int> Shown() {
        std::vector<int> shown;
        for (const shared_ptr<Location>& location : {m_eastBarrelFirst, m_westBarrelFirst, m_crateFirst}) {
            location->MainLogic(*m_core, m_tick++, math::Matrix44T<float>());
            const shared_ptr<LocType>& variant = location->GetCurrentVariant();
            shown.push_back(variant != nullptr ? variant->GetMyID() : NOTHING);
        }
        return shown;
    }
    // The forced indices of BARREL_FIRST and CRATE_FIRST (-1 unforced).
    std::vector<int> Forced() const {
        return {m_eastBarrelFirst->GetParentLocationType()->GetMultiLocIndex(),
                m_crateFirst->GetParentLocationType()->GetMultiLocIndex()};
    }

    shared_ptr<Location> m_eastBarrelFirst, m_westBarrelFirst, m_crateFirst;
    unsigned m_tick = 1;
};

using Ints = std::vector<int>;

TEST_F(WorldMultiLocTest, AForcedStateReachesTheTypesLocationsInEverySquareAndNoOtherType) {
    ASSERT_NO_FATAL_FAILURE(BuildMultiLocSquares());
    World& world = *m_gameWorld;
    EXPECT_EQ(Forced(), (Ints{-1, -1}));
    EXPECT_EQ(Shown(), (Ints{CRATE, CRATE, BARREL})) << "unforced: the last variant";
    struct Case {
        int state;
        Ints forced;
        Ints shown;
    };
    // clang-format off
    const Case cases[] = {
        {0, {0, -1}, {BARREL, BARREL, BARREL}},
        {1, {1, -1}, {CRATE, CRATE, BARREL}},
        {2, {2, -1}, {NOTHING, NOTHING, BARREL}},
        {10, {2, -1}, {NOTHING, NOTHING, BARREL}},  // held to the last entry
        {0, {0, -1}, {BARREL, BARREL, BARREL}},
    };
    // clang-format on
    for (const Case& c : cases) {
        world.SetMultiLocState(BARREL_FIRST, c.state);
        EXPECT_EQ(Forced(), c.forced) << c.state;
        EXPECT_EQ(Shown(), c.shown) << c.state;
    }
    // A type no location of the world has changes nothing.
    world.SetMultiLocState(BARREL, 1);
    EXPECT_EQ(Forced(), (Ints{0, -1}));
    world.SetMultiLocState(CRATE_FIRST, 0);
    EXPECT_EQ(Forced(), (Ints{0, 0}));
    EXPECT_EQ(Shown(), (Ints{BARREL, BARREL, CRATE}));
}

// One step per call, though two locations of the type stand in the world;
// the index wraps after the closing entry, as a container's does.
TEST_F(WorldMultiLocTest, IncrementsStepEachTypeOnceAndWrap) {
    ASSERT_NO_FATAL_FAILURE(BuildMultiLocSquares());
    World& world = *m_gameWorld;
    struct Case {
        const char* call;
        Ints forced;
        Ints shown;
    };
    // clang-format off
    const Case cases[] = {
        {"specific", {0, -1}, {BARREL, BARREL, BARREL}},  // from unforced to the first
        {"specific", {1, -1}, {CRATE, CRATE, BARREL}},
        {"specific", {2, -1}, {NOTHING, NOTHING, BARREL}},
        {"specific", {0, -1}, {BARREL, BARREL, BARREL}},  // round again
        {"all", {1, 0}, {CRATE, CRATE, CRATE}},
        {"all", {2, 1}, {NOTHING, NOTHING, BARREL}},
        {"all", {0, 2}, {BARREL, BARREL, NOTHING}},
        {"specific", {1, 2}, {CRATE, CRATE, NOTHING}},
    };
    // clang-format on
    for (const Case& c : cases) {
        if (std::string(c.call) == "all") {
            world.IncrementAllMultiLocStates();
        } else {
            world.IncrementMultiLocState(BARREL_FIRST);
        }
        EXPECT_EQ(Forced(), c.forced) << c.call;
        EXPECT_EQ(Shown(), c.shown) << c.call;
    }
    world.IncrementMultiLocState(BARREL);  // no multi-location of that type
    EXPECT_EQ(Forced(), (Ints{1, 2}));
}

// The developer's way: the parent id and the state typed into the group's
// fields, the buttons pressed, over every world the page was given. Two
// worlds share the squares' records here, so a press that reached each
// world's locations one by one would step a type twice.
TEST_F(WorldMultiLocTest, TheMultiLocGroupsFieldsAndButtonsDriveTheWorlds) {
    ASSERT_NO_FATAL_FAILURE(BuildMultiLocSquares());
    tweak::test::PagesOnly pages{"Engine"};
    int32_t parentLocationID = 0;
    // A second world whose grid holds the same west square.
    shared_ptr<World> second = make_shared<World>();
    second->GetMapSquares().Resize(SQUARE_X - 1, SQUARE_X - 1, SQUARE_Z, SQUARE_Z);
    MapSquareStatus& cell = second->GetMapSquares().At(SQUARE_X - 1, SQUARE_Z);
    cell.mapSquare = m_west;
    cell.status = &DataStatus::READY;
    const std::vector<shared_ptr<World>> worlds = {m_gameWorld, second};
    World::RegisterTweaks(
        *pages.AddPage("World"), [&] { return worlds; }, parentLocationID);
    tweak::Container* group = pages.GetPage("World")->page->FindGroup("Multi-Loc State");
    ASSERT_NE(group, nullptr);
    auto* parent = group->FindAs<tweak::EditField>("Parent Location ID", tweak::Control::Type::EDITFIELD);
    auto* state = group->FindAs<tweak::EditField>("Desired Multi-Loc State", tweak::Control::Type::EDITFIELD);
    tweak::Button* specific = group->FindButton("Increment specific Multi-Loc Index");
    tweak::Button* all = group->FindButton("Increment all Multi-Loc Indices");
    ASSERT_NE(parent, nullptr);
    ASSERT_NE(state, nullptr);
    ASSERT_NE(specific, nullptr);
    ASSERT_NE(all, nullptr);
    const auto type = [](tweak::EditField* field, const std::string& text) {
        tweak::test::Deliver([&] {
            for (char ch : text) field->HandleChar(ch);
        });
    };

    type(parent, std::to_string(BARREL_FIRST));
    EXPECT_EQ(parentLocationID, BARREL_FIRST);
    EXPECT_EQ(Forced(), (Ints{-1, -1})) << "the id alone forces nothing";
    type(state, "1");
    EXPECT_EQ(Forced(), (Ints{1, -1}));
    EXPECT_EQ(Shown(), (Ints{CRATE, CRATE, BARREL}));
    tweak::test::Click(specific);
    EXPECT_EQ(Forced(), (Ints{2, -1}));
    EXPECT_EQ(Shown(), (Ints{NOTHING, NOTHING, BARREL}));
    tweak::test::Click(all);
    EXPECT_EQ(Forced(), (Ints{0, 0}));
    EXPECT_EQ(Shown(), (Ints{BARREL, BARREL, CRATE}));

    // Another parent typed over the first: the state and the button now
    // act on it alone.
    tweak::test::Deliver([&] {
        parent->SetValue("");
        parent->Raise(tweak::Event::Changed);
    });
    type(parent, std::to_string(CRATE_FIRST));
    EXPECT_EQ(parentLocationID, CRATE_FIRST);
    tweak::test::Click(specific);
    EXPECT_EQ(Forced(), (Ints{0, 1}));
    type(state, "0");  // the field now reads "10": held to the last entry
    EXPECT_EQ(Forced(), (Ints{0, 2}));
    EXPECT_EQ(Shown(), (Ints{BARREL, BARREL, NOTHING}));
    second->GetMapSquares().Resize(0, -1, 0, -1);
}

}  // namespace
}  // namespace tvk::game
