// A player model over a config provider whose graphics defaults hold the
// player colour and material tables and whose wear-position defaults list
// three positions: what a new model holds, the tables as the part builders
// read them, which setters change what, and the kit slot of a body part.
#include "game/marrow5/player/player_model.h"

#include <gtest/gtest.h>

#include <vector>

#include "cachegen/engine_defaults_encoder.h"
#include "game/marrow5/config/tests/config_provider_harness.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "hal/time/frame_time.h"

namespace tvk::game {
namespace {

// Source s of slot g is base + 100 g + s + 1, with the choices 1000 and
// 2000 above it.
cachegen::PlayerColourTable ColourTable(uint16_t base) {
    cachegen::PlayerColourTable table;
    for (uint16_t g = 0; g < 10; ++g) {
        for (uint16_t s = 0; s < 4; ++s) {
            // The largest value comes from base 50000, slot 9, source 3: 50904, with choices 51904
            // and 52904. All of them fit in 16 bits, so the casts lose nothing.
            const uint16_t source = uint16_t(base + 100 * g + s + 1);
            table.slots[g][s] = {source, {uint16_t(source + 1000), uint16_t(source + 2000)}};
        }
    }
    return table;
}

class PlayerModelTest : public ::testing::Test, public tvk::test::ConfigProviderHarness {
protected:
    // The records must be in the store before Start, as the provider loads its defaults from
    // there. A fatal failure here makes GoogleTest skip the test body, so the tests can use the
    // defaults without checking them again.
    void SetUp() override {
        // The store is keyed by the archive id in the top byte and the group below it.
        const uint32_t defaults = CaskArchive::CASK_DEFAULTS->GetArchiveID();
        // The first table serves the recolours and the second the rematerials. Their bases lie far
        // apart, so swapped tables would fail the comparison.
        m_store.groups[defaults << 24 | uint32_t(DefaultsGroup::GRAPHICS)] =
            cachegen::EncodeGraphicsDefaults({ColourTable(0), ColourTable(50000)});
        m_store.groups[defaults << 24 | uint32_t(DefaultsGroup::WEARPOS)] = cachegen::EncodeWearposDefaults({{0, 2, 1}});
        Start();
        ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
        ASSERT_NE(m_config->GetGraphicsDefaults(), nullptr);
    }
};

TEST_F(PlayerModelTest, ANewModelShowsNothingAndReadsTheTablesOfTheDefaults) {
    PlayerModel player(m_config.get(), nullptr);
    // The size is asserted, not just expected, because the loop below indexes three slots.
    ASSERT_EQ(player.GetWearSlots().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(player.GetWearSlots()[i], PlayerModelWearSlot{}) << i;
        EXPECT_EQ(player.GetCustomisations()[i], nullptr) << i;
    }
    // Parentheses make ten zeros; braces would make the two elements 10 and 0.
    EXPECT_EQ(player.GetPlayerRecolourSlots(), Array<uint8_t>(10, 0));
    EXPECT_EQ(player.GetPlayerRematerialSlots(), Array<uint8_t>(10, 0));
    EXPECT_EQ(player.GetGender(), -1);
    EXPECT_EQ(player.GetNPCDisguise(), -1);
    EXPECT_EQ(player.GetAmbientAdjust(), 64);
    EXPECT_EQ(player.GetPlayerAppearanceChangedTime(), 0u);
    EXPECT_EQ(player.GetRecolouredModelsCache().m_cache.size(), 0u);

    struct Case {
        const PlayerModel::ColourSources& sources;
        const PlayerModel::ColourDestinations& destinations;
        uint16_t base;
    };
    const Case tables[] = {{player.GetPlayerRecolSource(), player.GetPlayerRecolDest(), 0},
                           {player.GetPlayerRematSource(), player.GetPlayerRematDest(), 50000}};
    for (const Case& c : tables) {
        ASSERT_EQ(c.sources.size(), 10u);
        ASSERT_EQ(c.destinations.size(), 10u);
        // The first slot, one in the middle and the last.
        for (uint16_t g : {0, 3, 9}) {
            ASSERT_EQ(c.sources[g].size(), 4u);
            ASSERT_EQ(c.destinations[g].size(), 4u);
            for (uint16_t s = 0; s < 4; ++s) {
                // The formula of ColourTable again: base 0, slot 3, source 2 gives 303, with the
                // choices 1303 and 2303.
                const uint16_t source = uint16_t(c.base + 100 * g + s + 1);
                EXPECT_EQ(c.sources[g][s], source);
                // The outer parentheses keep the macro from splitting its arguments at the comma
                // inside the braces.
                EXPECT_EQ(c.destinations[g][s], (Array<uint16_t>{uint16_t(source + 1000), uint16_t(source + 2000)}));
            }
        }
    }
}

TEST_F(PlayerModelTest, AppearanceSettersChangeOnlyWhatTheyName) {
    PlayerModel player(m_config.get(), nullptr);
    // Base part 7 is wear position 0.
    player.SetIDKPart(7, 40);
    // The first number is the kit and the second the item, with -1 for no item.
    EXPECT_EQ(player.GetWearSlots()[0], (PlayerModelWearSlot{40, -1}));
    // An item on a position with a kit is kept beside the kit.
    player.SetObject(0, 12);
    EXPECT_EQ(player.GetWearSlots()[0], (PlayerModelWearSlot{40, 12}));
    player.SetObject(2, 13);
    // Setting -1 takes the item off again, and the slot then equals one that was never touched.
    player.SetObject(2, -1);
    EXPECT_EQ(player.GetWearSlots()[2], PlayerModelWearSlot{});
    player.SetIDKRecolourSlot(4, 1);
    player.SetIDKRematerialSlot(9, 2);
    EXPECT_EQ(player.GetPlayerRecolourSlots()[4], 1);
    EXPECT_EQ(player.GetPlayerRematerialSlots()[9], 2);
    player.SetGender(1);
    EXPECT_EQ(player.GetGender(), 1);

    // The whole appearance, lengths and all, with the frame's time.
    FrameTime::NewFrame();
    // Two slots, where the model began with three, and below three colours and one material
    // instead of ten each: the arrays are replaced whole, not copied into the old lengths.
    const Array<PlayerModelWearSlot> slots = {{1, -1}, {-1, 2}};
    const PlayerModel::Customisations customisations(2);
    const Array<uint8_t> colours = {1, 2, 3};
    const Array<uint8_t> materials = {4};
    player.SetAppearance(slots, customisations, colours, materials, 0, 77);
    EXPECT_EQ(player.GetWearSlots(), slots);
    EXPECT_EQ(player.GetCustomisations().size(), 2u);
    EXPECT_EQ(player.GetPlayerRecolourSlots(), colours);
    EXPECT_EQ(player.GetPlayerRematerialSlots(), materials);
    EXPECT_EQ(player.GetGender(), 0);
    EXPECT_EQ(player.GetNPCDisguise(), 77);
    // The frame clock is read again after the call, so the two times agree only while no new frame
    // begins in between.
    EXPECT_EQ(player.GetPlayerAppearanceChangedTime(), FrameTime::GetCurrentTimeMS());
}

// With a null config the wear slots and the colour tables are empty, yet the player's ten colour
// choices are still there, because their number does not come from the defaults.
TEST(PlayerModelNoDefaultsTest, WithoutDefaultsThereAreNoPositionsAndNoTables) {
    PlayerModel player(nullptr, nullptr);
    EXPECT_EQ(player.GetWearSlots().size(), 0u);
    EXPECT_EQ(player.GetPlayerRecolSource().size(), 0u);
    EXPECT_EQ(player.GetPlayerRematDest().size(), 0u);
    EXPECT_EQ(player.GetPlayerRecolourSlots().size(), 10u);
}

TEST(PlayerModelIDKSlotTest, ABodyPartCodeFindsItsBasePartForItsGender) {
    struct Case {
        uint32_t code;
        bool female;
        int32_t slot;
    };
    // Codes 0 to 6 are the male base parts and 7 to 13 the female ones, so female 13 gives 13 - 7
    // = 6. Base part 7 stands apart, as code 14 for male and 15 for female. A code of the other
    // gender, or one outside both ranges such as 99, gives -1.
    const Case cases[] = {{0, false, 0}, {6, false, 6}, {14, false, 7}, {7, false, -1}, {15, false, -1},
                          {7, true, 0},  {13, true, 6}, {15, true, 7},  {0, true, -1},  {14, true, -1},
                          {99, false, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerModel::GetIDKSlot(c.code, c.female), c.slot) << c.code << " " << c.female;
    }
}

}  // namespace
}  // namespace tvk::game
