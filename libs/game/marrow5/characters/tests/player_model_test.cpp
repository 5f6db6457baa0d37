// A player model over a config provider whose graphics defaults hold the
// player colour and material tables and whose wear-position defaults list
// three positions (twelve, with the hands an animation swaps, for the swaps):
// what a new model holds, the tables as the part builders read them, which
// setters change what, positions and slots from outside refused, held items
// swapped and given back, and the kit slot of a body part.
#include "game/marrow5/characters/player_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "cachegen/engine_defaults_encoder.h"
#include "game/marrow5/characters/tests/customised_item.h"
#include "game/marrow5/config/tests/config_provider_harness.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "game/marrow5/types/seq_type.h"
#include "hal/time/frame_time.h"

namespace tvk::game {
namespace {

// Source s of slot g is base + 100 g + s + 1, with the choices 1000 and
// 2000 above it.
cachegen::PlayerColourTable ColourTable(uint16_t base) {
    cachegen::PlayerColourTable table;
    for (uint16_t g = 0; g < 10; ++g) {
        for (uint16_t s = 0; s < 4; ++s) {
            const uint16_t source = uint16_t(base + 100 * g + s + 1);
            table.slots[g][s] = {source, {uint16_t(source + 1000), uint16_t(source + 2000)}};
        }
    }
    return table;
}

class PlayerModelTest : public ::testing::Test, public tvk::test::ConfigProviderHarness {
protected:
    void SetUp() override {
        const uint32_t defaults = CaskArchive::CASK_DEFAULTS->GetArchiveID();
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
    ASSERT_EQ(player.GetWearSlots().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(player.GetWearSlots()[i], PlayerModelWearSlot{}) << i;
        EXPECT_EQ(player.GetCustomisations()[i], nullptr) << i;
    }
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
        for (uint16_t g : {0, 3, 9}) {
            ASSERT_EQ(c.sources[g].size(), 4u);
            ASSERT_EQ(c.destinations[g].size(), 4u);
            for (uint16_t s = 0; s < 4; ++s) {
                const uint16_t source = uint16_t(c.base + 100 * g + s + 1);
                EXPECT_EQ(c.sources[g][s], source);
                EXPECT_EQ(c.destinations[g][s], (Array<uint16_t>{uint16_t(source + 1000), uint16_t(source + 2000)}));
            }
        }
    }
}

TEST_F(PlayerModelTest, AppearanceSettersChangeOnlyWhatTheyName) {
    PlayerModel player(m_config.get(), nullptr);
    // Base part 7 is wear position 0.
    player.SetIDKPart(7, 40);
    EXPECT_EQ(player.GetWearSlots()[0], (PlayerModelWearSlot{40, -1}));
    // An item on a position with a kit is kept beside the kit.
    player.SetObject(0, 12);
    EXPECT_EQ(player.GetWearSlots()[0], (PlayerModelWearSlot{40, 12}));
    player.SetObject(2, 13);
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
    EXPECT_EQ(player.GetPlayerAppearanceChangedTime(), FrameTime::GetCurrentTimeMS());
}

// Outside the tables a setter changes nothing: not the appearance, not its
// time; ids below -1 are none.
TEST_F(PlayerModelTest, PositionsAndSlotsOutsideTheirTablesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(PlayerModel&)> set;
    };
    const Case cases[] = {
        {"base part 8", [](PlayerModel& p) { p.SetIDKPart(8, 1); }},
        {"base part 0, position 8 of 3", [](PlayerModel& p) { p.SetIDKPart(0, 1); }},
        {"wear position 3 of 3", [](PlayerModel& p) { p.SetObject(3, 1); }},
        {"wear position 2^32 - 1", [](PlayerModel& p) { p.SetObject(0xFFFFFFFFu, 1); }},
        {"colour slot 10", [](PlayerModel& p) { p.SetIDKRecolourSlot(10, 1); }},
        {"material slot 200", [](PlayerModel& p) { p.SetIDKRematerialSlot(200, 1); }},
    };
    for (const Case& c : cases) {
        PlayerModel player(m_config.get(), nullptr);
        c.set(player);
        EXPECT_EQ(player.GetWearSlots(), Array<PlayerModelWearSlot>(3, PlayerModelWearSlot{})) << c.what;
        EXPECT_EQ(player.GetPlayerRecolourSlots(), Array<uint8_t>(10, 0)) << c.what;
        EXPECT_EQ(player.GetPlayerRematerialSlots(), Array<uint8_t>(10, 0)) << c.what;
    }

    // A short colour array from the server bounds its own slots.
    PlayerModel player(m_config.get(), nullptr);
    player.SetAppearance(Array<PlayerModelWearSlot>{{-7, -2}, {5, -1}}, PlayerModel::Customisations(5),
                         Array<uint8_t>{1}, Array<uint8_t>{}, 0, -1);
    EXPECT_EQ(player.GetWearSlots(), (Array<PlayerModelWearSlot>{{-1, -1}, {5, -1}}));
    // One customisation a position, however many came.
    EXPECT_EQ(player.GetCustomisations().size(), 2u);
    EXPECT_EQ(player.GetBodyPartRequests().size(), 2u);
    EXPECT_EQ(player.GetHeadPartRequests().size(), 2u);
    player.SetIDKRecolourSlot(1, 3);
    player.SetIDKRematerialSlot(0, 3);
    EXPECT_EQ(player.GetPlayerRecolourSlots(), Array<uint8_t>{1});
    EXPECT_EQ(player.GetPlayerRematerialSlots(), Array<uint8_t>{});
    player.SetObject(1, -5);  // no item: the same as none
    EXPECT_EQ(player.GetWearSlots()[1], (PlayerModelWearSlot{5, -1}));
    player.SetObject(0, 9);
    player.SetObject(0, -5);
    EXPECT_EQ(player.GetWearSlots()[0], PlayerModelWearSlot{});
}

// Twelve positions; the left hand is position 5 and hides 3, the right is
// position 3 and hides 5 and the position 40, which does not exist.
constexpr uint32_t LEFT = 5, RIGHT = 3, HIDDEN = 9;

class PlayerModelHeldTest : public ::testing::Test, public tvk::test::ConfigProviderHarness {
protected:
    void SetUp() override {
        const uint32_t defaults = CaskArchive::CASK_DEFAULTS->GetArchiveID();
        cachegen::WearposDefaultsRecord wearpos;
        wearpos.types.assign(12, 0);
        wearpos.replaceHeldLeft = LEFT;
        wearpos.replaceHeldRight = RIGHT;
        wearpos.replaceHeldLeftReset = std::vector<uint8_t>{HIDDEN};
        wearpos.replaceHeldRightReset = std::vector<uint8_t>{HIDDEN, 40};
        m_store.groups[defaults << 24 | uint32_t(DefaultsGroup::WEARPOS)] = cachegen::EncodeWearposDefaults(wearpos);
        Start();
        ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
        ASSERT_NE(m_config->GetWearposDefaults(), nullptr);
        m_player = PlayerModel::Create(m_config.get(), nullptr);
        ASSERT_EQ(m_player->GetWearSlots().size(), 12u);
        m_player->SetObject(LEFT, 20);
        m_player->SetObject(RIGHT, 21);
        m_player->SetObject(HIDDEN, 22);
    }
    int32_t Item(uint32_t position) const { return m_player->GetWearSlots()[position].obj; }

    shared_ptr<PlayerModel> m_player;
};

TEST_F(PlayerModelHeldTest, AnEmptyHandHidesItsPositionsAndIsGivenBack) {
    EXPECT_TRUE(m_player->ReplaceHeld(PlayerModel::EMPTY_HAND, true));
    EXPECT_EQ(Item(LEFT), -1);
    EXPECT_EQ(Item(HIDDEN), -1);
    EXPECT_EQ(Item(RIGHT), 21);
    EXPECT_TRUE(m_player->GetReplaceHeldStatus(true).active);
    EXPECT_FALSE(m_player->ReplaceHeld(PlayerModel::EMPTY_HAND, true));  // nothing left to change

    EXPECT_TRUE(m_player->UnreplaceHeld(true));
    EXPECT_EQ(Item(LEFT), 20);
    EXPECT_EQ(Item(HIDDEN), 22);
    EXPECT_FALSE(m_player->GetReplaceHeldStatus(true).active);
    EXPECT_FALSE(m_player->UnreplaceHeld(true));  // no swap active
}

TEST_F(PlayerModelHeldTest, ASecondSwapKeepsWhatTheFirstSaved) {
    const shared_ptr<ObjTypeCustomisation> look = test::CustomisedItem(0x1234);
    m_player->SetAppearance(m_player->GetWearSlots(),
                            [&] {
                                PlayerModel::Customisations c(12);
                                c[RIGHT] = look;
                                return c;
                            }(),
                            m_player->GetPlayerRecolourSlots(), m_player->GetPlayerRematerialSlots(), 0, -1);
    EXPECT_TRUE(m_player->ReplaceHeld(30, false));
    EXPECT_EQ(Item(RIGHT), 30);
    EXPECT_EQ(m_player->GetCustomisations()[RIGHT], nullptr);  // dropped while swapped
    EXPECT_EQ(Item(HIDDEN), -1);
    EXPECT_TRUE(m_player->ReplaceHeld(31, false));
    EXPECT_FALSE(m_player->ReplaceHeld(31, false));  // the same item, no customisation: no change
    EXPECT_TRUE(m_player->UnreplaceHeld(false));
    EXPECT_EQ(Item(RIGHT), 21);
    EXPECT_EQ(m_player->GetCustomisations()[RIGHT], look);
    EXPECT_EQ(Item(HIDDEN), 22);
    EXPECT_EQ(Item(LEFT), 20);
}

TEST_F(PlayerModelHeldTest, NegativeItemsAndMissingHandsChangeNothing) {
    EXPECT_FALSE(m_player->ReplaceHeld(-1, true));
    EXPECT_FALSE(m_player->ReplaceHeld(-65535, false));
    EXPECT_FALSE(m_player->GetReplaceHeldStatus(true).active);
    EXPECT_EQ(Item(LEFT), 20);
    // A model with fewer positions than the defaults' hands has no hands.
    m_player->SetAppearance(Array<PlayerModelWearSlot>(4), PlayerModel::Customisations(4), Array<uint8_t>(10, 0),
                            Array<uint8_t>(10, 0), 0, -1);
    EXPECT_FALSE(m_player->ReplaceHeld(PlayerModel::EMPTY_HAND, true));
    EXPECT_FALSE(m_player->ReplaceHeld(PlayerModel::EMPTY_HAND, false));  // position 3 empty, 9 gone
    // Without defaults there are no hands either.
    PlayerModel bare(nullptr, nullptr);
    EXPECT_FALSE(bare.ReplaceHeld(PlayerModel::EMPTY_HAND, true));
    EXPECT_FALSE(bare.UnreplaceHeld(true));
}

// A sequence's held items: 65535 (its empty hand) for the left, item 30
// for the right; a sequence naming neither gives both back, the right
// first: both hide position 9, and the right saved it already emptied by
// the left, so giving the left back first would leave it empty.
TEST_F(PlayerModelHeldTest, ASequenceSwapsBothHandsAndOneWithoutGivesThemBack) {
    const auto seq = [](std::vector<uint8_t> bytes) {
        shared_ptr<SeqType> record = MakeRecord<SeqType>(nullptr, 1);
        Packet packet(bytes.data(), bytes.size());
        EXPECT_EQ(record->Decode(packet), &DataStatus::READY);
        return record;
    };
    const shared_ptr<SeqType> swapping = seq({6, 0xFF, 0xFF, 7, 0, 30, 0});
    ASSERT_EQ(swapping->GetReplaceHeldLeft(), PlayerModel::EMPTY_HAND);
    m_player->DoReplaceHeld(*swapping);
    EXPECT_EQ(Item(LEFT), -1);
    EXPECT_EQ(Item(RIGHT), 30);
    EXPECT_EQ(Item(HIDDEN), -1);
    m_player->DoReplaceHeld(*seq({0}));
    EXPECT_EQ(Item(LEFT), 20);
    EXPECT_EQ(Item(RIGHT), 21);
    EXPECT_EQ(Item(HIDDEN), 22);
    EXPECT_FALSE(m_player->GetReplaceHeldStatus(true).active);
    EXPECT_FALSE(m_player->GetReplaceHeldStatus(false).active);

    // Swapped right, then left in a later sequence: given back left first.
    m_player->DoReplaceHeld(*seq({7, 0, 30, 0}));
    m_player->DoReplaceHeld(*seq({6, 0xFF, 0xFF, 7, 0, 30, 0}));
    EXPECT_EQ(Item(HIDDEN), -1);
    m_player->DoReplaceHeld(*seq({0}));
    EXPECT_EQ(Item(LEFT), 20);
    EXPECT_EQ(Item(RIGHT), 21);
    EXPECT_EQ(Item(HIDDEN), 22);
}

TEST_F(PlayerModelHeldTest, AnAppearanceEndsEverySwap) {
    ASSERT_TRUE(m_player->ReplaceHeld(PlayerModel::EMPTY_HAND, true));
    m_player->SetAppearance(m_player->GetWearSlots(), m_player->GetCustomisations(),
                            m_player->GetPlayerRecolourSlots(), m_player->GetPlayerRematerialSlots(), 0, -1);
    EXPECT_FALSE(m_player->GetReplaceHeldStatus(true).active);
    EXPECT_FALSE(m_player->UnreplaceHeld(true));
    EXPECT_EQ(Item(LEFT), -1);
}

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
    const Case cases[] = {{0, false, 0}, {6, false, 6}, {14, false, 7}, {7, false, -1}, {15, false, -1},
                          {7, true, 0},  {13, true, 6}, {15, true, 7},  {0, true, -1},  {14, true, -1},
                          {99, false, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerModel::GetIDKSlot(c.code, c.female), c.slot) << c.code << " " << c.female;
    }
}

}  // namespace
}  // namespace tvk::game
