// The parts of a player's appearance built by the asset builder on Mesa:
// items and kits served by the test world's store, the player colour tables
// from a config provider's graphics defaults. A part built for a player
// takes the player's colour choices; a worn item built so is kept in that
// player's recoloured cache, apart from the item list's and other players',
// until a colour choice changes. Short tables or choices edit only the
// slots they have.
#include <gtest/gtest.h>

#include "cachegen/engine_defaults_encoder.h"
#include "game/marrow5/assetbuilder/tests/model_store_fixture.h"
#include "game/marrow5/config/tests/config_provider_harness.h"
#include "game/marrow5/characters/player_model.h"
#include "game/marrow5/types/idk_type.h"
#include "game/marrow5/types/obj_type.h"

namespace tvk::game {
namespace {

// The store's model 2 is one face of 0x2000, model 3 one of 0x3000.
constexpr uint16_t kModel2 = 0x2000, kModel3 = 0x3000;
// Slot 0 turns model 2's colour to one of two choices, slot 1 model 3's.
constexpr uint16_t kChoice0[] = {0x0AAA, 0x0BBB};
constexpr uint16_t kChoice1 = 0x0CCC;

class Defaults : public tvk::test::ConfigProviderHarness {
public:
    bool Load() {
        cachegen::PlayerColourTable colours;
        colours.slots[0][0] = {kModel2, {kChoice0[0], kChoice0[1]}};
        colours.slots[1][0] = {kModel3, {kChoice1}};
        const uint32_t defaults = CaskArchive::CASK_DEFAULTS->GetArchiveID();
        m_store.groups[defaults << 24 | uint32_t(DefaultsGroup::GRAPHICS)] =
            cachegen::EncodeGraphicsDefaults({colours, std::nullopt});
        m_store.groups[defaults << 24 | uint32_t(DefaultsGroup::WEARPOS)] = cachegen::EncodeWearposDefaults({{0, 0}});
        Start();
        return RunUntilStage(ConfigProvider::STAGE_LOADED) && m_config->GetGraphicsDefaults() != nullptr;
    }
};

template <class List>
class PlayerPartsTest : public test::ModelStoreTest<List> {
protected:
    void SetUp() override {
        test::ModelStoreTest<List>::SetUp();
        if (this->IsSkipped() || ::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(m_defaults.Load());
    }
    shared_ptr<PlayerModel> Player(uint8_t colour0) {
        auto player = make_shared<PlayerModel>(m_defaults.m_config.get(), nullptr);
        player->SetIDKRecolourSlot(0, colour0);
        return player;
    }
    static const std::vector<uint16_t>& Colours(const ModelBuildRequest& request) {
        return request.GetObj()->GetBatchList()[0]->GetBatch()->GetFaceHSLBuffer();
    }

    // Made before the store's fixture and gone after it.
    Defaults m_defaults;
};

constexpr int kWorn = 0;  // worn: male 2, female 3; head 3

class PlayerItemsTest : public PlayerPartsTest<ObjTypeList> {
protected:
    const CaskArchiveSettings& AddRecords(tvk::test::AnimationStore& store) override {
        store.AddGroup(uint8_t(CaskArchive::CASK_CONFIG_OBJ->GetArchiveID()), 0,
                       {{kWorn, {1, 0, 1, 23, 0, 2, 25, 0, 3, 78, 0, 1, 90, 0, 3, 0}}});
        return *CaskArchive::CASK_CONFIG_OBJ;
    }
    std::unique_ptr<ObjTypeList> MakeList(CaskResourceProvider& provider) override {
        return std::make_unique<ObjTypeList>(configtype::NO_PRELOAD, &ModeGame::QUELLMARK, &Language::EN, provider,
                                             nullptr, true);
    }
    const DataStatus* Body(const shared_ptr<ObjType>& item, ModelBuildRequest& request,
                           const shared_ptr<PlayerModel>& player) {
        return Ask([&] { return item->GetBodyModel(m_core.get(), *m_builder, request, false, nullptr, 0, player); });
    }
};

TEST_F(PlayerItemsTest, AWornItemTakesThePlayersColoursAndStaysWithThatPlayer) {
    const shared_ptr<ObjType> item = Record(kWorn);
    ASSERT_NE(item, nullptr);
    const shared_ptr<PlayerModel> player = Player(1);
    const int32_t firstJob = AssetJob::PeekNextID();

    ModelBuildRequest mine;
    ASSERT_EQ(Body(item, mine, player), &DataStatus::READY);
    EXPECT_EQ(Colours(mine), (std::vector<uint16_t>{kChoice0[1]}));
    EXPECT_EQ(player->GetRecolouredModelsCache().m_cache.size(), 1u);
    EXPECT_EQ(m_list->GetModelCache().m_cache.size(), 0u);

    // Nobody's colours: the item's own model, in the list's cache.
    ModelBuildRequest plain;
    ASSERT_EQ(Body(item, plain, nullptr), &DataStatus::READY);
    EXPECT_EQ(Colours(plain), (std::vector<uint16_t>{kModel2}));
    EXPECT_EQ(m_list->GetModelCache().m_cache.size(), 1u);

    // Another player's choice is its own model in its own cache.
    const shared_ptr<PlayerModel> other = Player(0);
    ModelBuildRequest theirs;
    ASSERT_EQ(Body(item, theirs, other), &DataStatus::READY);
    EXPECT_EQ(Colours(theirs), (std::vector<uint16_t>{kChoice0[0]}));
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob + 3);

    // Asked again, the player's model comes from its cache; the same choice
    // and a gender change keep it.
    player->SetIDKRecolourSlot(0, 1);
    player->SetGender(1);
    ModelBuildRequest again;
    ASSERT_EQ(Body(item, again, player), &DataStatus::READY);
    EXPECT_EQ(again.GetObj(), mine.GetObj());
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob + 3);

    // A new choice forgets every recoloured model; the next ask builds anew.
    player->SetIDKRecolourSlot(0, 0);
    EXPECT_EQ(player->GetRecolouredModelsCache().m_cache.size(), 0u);
    ModelBuildRequest changed;
    ASSERT_EQ(Body(item, changed, player), &DataStatus::READY);
    EXPECT_EQ(Colours(changed), (std::vector<uint16_t>{kChoice0[0]}));
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob + 4);

    // The chat head takes the colours too, and is cached nowhere.
    ModelBuildRequest head;
    ASSERT_EQ(Ask([&] { return item->GetHeadModel(m_core.get(), *m_builder, head, false, nullptr, 0, player); }),
              &DataStatus::READY);
    EXPECT_EQ(Colours(head), (std::vector<uint16_t>{kChoice1}));
    EXPECT_EQ(player->GetRecolouredModelsCache().m_cache.size(), 1u);
    EXPECT_EQ(m_list->GetModelCache().m_cache.size(), 1u);
}

TEST_F(PlayerItemsTest, ShortChoicesOrNoTablesEditOnlyTheSlotsThatAllHave) {
    const shared_ptr<ObjType> item = Record(kWorn);
    ASSERT_NE(item, nullptr);
    // One choice (slot 0) of a whole table; then a whole set of choices
    // without tables (no defaults).
    auto oneChoice = make_shared<PlayerModel>(m_defaults.m_config.get(), nullptr);
    oneChoice->SetAppearance(Array<PlayerModelWearSlot>(2), PlayerModel::Customisations(2), Array<uint8_t>{1},
                             Array<uint8_t>{}, 0, -1);
    auto noTables = make_shared<PlayerModel>(nullptr, nullptr);
    noTables->SetIDKRecolourSlot(0, 1);
    struct Case {
        const char* name;
        shared_ptr<PlayerModel> player;
        bool female;
        uint16_t colour;
    };
    const Case cases[] = {{"one choice, slot 0", oneChoice, false, kChoice0[1]},
                          {"one choice, slot 1 untouched", oneChoice, true, kModel3},
                          {"no tables", noTables, false, kModel2}};
    for (const Case& c : cases) {
        ModelBuildRequest request;
        ASSERT_EQ(Ask([&] {
                      return item->GetBodyModel(m_core.get(), *m_builder, request, c.female, nullptr, 0, c.player);
                  }),
                  &DataStatus::READY)
            << c.name;
        EXPECT_EQ(Colours(request), (std::vector<uint16_t>{c.colour})) << c.name;
    }
}

constexpr int kKit = 0;  // body model 2; head slots 0 = 3 and 2 = 1

class PlayerKitsTest : public PlayerPartsTest<IDKTypeList> {
protected:
    const CaskArchiveSettings& AddRecords(tvk::test::AnimationStore& store) override {
        store.AddGroup(uint8_t(CaskArchive::CASK_CONFIG->GetArchiveID()), CaskConfigGroup::IDKTYPE->GetGroupID(),
                       {{kKit, {2, 1, 0, 2, 60, 0, 3, 62, 0, 1, 0}}});
        return *CaskArchive::CASK_CONFIG;
    }
    std::unique_ptr<IDKTypeList> MakeList(CaskResourceProvider& provider) override {
        return std::make_unique<IDKTypeList>(configtype::NO_PRELOAD, &ModeGame::QUELLMARK, &Language::EN, provider);
    }
};

TEST_F(PlayerKitsTest, AKitBuiltForAPlayerTakesItsColours) {
    const shared_ptr<IDKType> kit = Record(kKit);
    ASSERT_NE(kit, nullptr);
    const shared_ptr<PlayerModel> player = Player(0);
    ModelBuildRequest mine;
    ASSERT_EQ(Ask([&] { return kit->GetBodyModel(m_core.get(), *m_builder, mine, 0, player); }),
              &DataStatus::READY);
    EXPECT_EQ(Colours(mine), (std::vector<uint16_t>{kChoice0[0]}));
    ModelBuildRequest plain;
    ASSERT_EQ(Ask([&] { return kit->GetBodyModel(m_core.get(), *m_builder, plain, 0); }), &DataStatus::READY);
    EXPECT_EQ(Colours(plain), (std::vector<uint16_t>{kModel2}));
    // Kit models are never cached, not even with the player.
    EXPECT_EQ(player->GetRecolouredModelsCache().m_cache.size(), 0u);
}

}  // namespace
}  // namespace tvk::game
