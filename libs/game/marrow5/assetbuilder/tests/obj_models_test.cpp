// Item models built by the asset builder on Mesa, the item records and the
// model files served by the test world's store: the inventory model built
// whole and the worn body model to data and materials, cached apart; a worn
// model of nothing is ready at once; the third wear model needs the second;
// the chat head is not cached; a model the store has not is missing.
#include "game/marrow5/assetbuilder/jobs/buildmodel/obj_models.h"

#include <gtest/gtest.h>

#include <set>

#include "game/marrow5/assetbuilder/tests/model_store_fixture.h"
#include "game/marrow5/types/obj_type_customisation.h"

namespace tvk::game {
namespace {

using graphics::Model;
using graphics::ModelConstructedState;

// Item ids of the store's records.
constexpr int kWorn = 0;     // inventory model 1; worn: male 2, female 3, male third 1 without a second; head 3
constexpr int kNothing = 1;  // inventory model 2, nothing worn
constexpr int kAbsent = 2;   // inventory model 99, which the store has not

class ObjModelsTest : public test::ModelStoreTest<ObjTypeList> {
protected:
    const CaskArchiveSettings& AddRecords(tvk::test::AnimationStore& store) override {
        store.AddGroup(uint8_t(CaskArchive::CASK_CONFIG_OBJ->GetArchiveID()), 0,
                       {{kWorn, {1, 0, 1, 23, 0, 2, 25, 0, 3, 78, 0, 1, 90, 0, 3, 0}},
                        {kNothing, {1, 0, 2, 0}},
                        {kAbsent, {1, 0, 99, 0}}});
        return *CaskArchive::CASK_CONFIG_OBJ;
    }
    std::unique_ptr<ObjTypeList> MakeList(CaskResourceProvider& provider) override {
        return std::make_unique<ObjTypeList>(configtype::NO_PRELOAD, &ModeGame::QUELLMARK, &Language::EN, provider,
                                             nullptr, true);
    }

    shared_ptr<ObjType> Item(int id) { return Record(id); }
};

TEST_F(ObjModelsTest, InventoryAndWornModelsAreBuiltToTheirOwnStatesAndCachedApart) {
    const shared_ptr<ObjType> item = Item(kWorn);
    ASSERT_NE(item, nullptr);
    const int32_t firstJob = AssetJob::PeekNextID();

    ModelBuildRequest inventory;
    bool sawJob = false;
    ASSERT_EQ(Ask([&] {
                  const DataStatus* status = item->GetModel(m_core.get(), *m_builder, inventory);
                  if (inventory.GetTask() != nullptr && !sawJob) {
                      sawJob = true;
                      EXPECT_EQ(inventory.GetTask()->GetPriority(), 4096);
                  }
                  return status;
              }),
              &DataStatus::READY);
    EXPECT_TRUE(sawJob);
    ASSERT_TRUE(inventory.IsTaskDone());
    EXPECT_GE(inventory.GetObj()->GetConstructedState(), ModelConstructedState::DATA_MAT_ATLAS_AND_LOAD);
    EXPECT_EQ(inventory.GetObj()->GetSourceModelIDs(), (std::vector<int>{1}));

    // Worn on a male body: wear model 2 only, the third ignored without a
    // second; built to data and materials, not taken from the inventory's
    // cache entry.
    ModelBuildRequest body;
    ASSERT_EQ(Ask([&] { return item->GetBodyModel(m_core.get(), *m_builder, body, false, nullptr, 0); }),
              &DataStatus::READY);
    EXPECT_NE(body.GetObj(), inventory.GetObj());
    EXPECT_EQ(body.GetObj()->GetConstructedState(), ModelConstructedState::DATA_AND_MAT);
    EXPECT_EQ(body.GetObj()->GetSourceModelIDs(), (std::vector<int>{2}));
    EXPECT_EQ(m_list->GetModelCache().m_cache.size(), 2u);
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob + 2);

    // The same asks again come from the cache; a female body is its own.
    ModelBuildRequest inventoryAgain;
    ASSERT_EQ(Ask([&] { return item->GetModel(m_core.get(), *m_builder, inventoryAgain); }), &DataStatus::READY);
    EXPECT_EQ(inventoryAgain.GetObj(), inventory.GetObj());
    ModelBuildRequest female;
    ASSERT_EQ(Ask([&] { return item->GetBodyModel(m_core.get(), *m_builder, female, true, nullptr, 0); }),
              &DataStatus::READY);
    EXPECT_EQ(female.GetObj()->GetSourceModelIDs(), (std::vector<int>{3}));
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob + 3);

    // The chat head is built for its request alone.
    ModelBuildRequest head;
    ASSERT_EQ(Ask([&] { return item->GetHeadModel(m_core.get(), *m_builder, head, false, nullptr, 0); }),
              &DataStatus::READY);
    EXPECT_EQ(head.GetObj()->GetSourceModelIDs(), (std::vector<int>{3}));
    EXPECT_EQ(m_list->GetModelCache().m_cache.size(), 3u);

    // A customisation's worn models.
    std::vector<uint8_t> bytes = {1, 0, 1, 0, 2};  // wear model 1: male 1, female 2
    Packet packet(bytes.data(), bytes.size());
    const auto custom = make_shared<ObjTypeCustomisation>(item, packet);
    ModelBuildRequest customised;
    ASSERT_EQ(Ask([&] { return item->GetBodyModel(m_core.get(), *m_builder, customised, false, custom, 0); }),
              &DataStatus::READY);
    EXPECT_EQ(customised.GetObj()->GetSourceModelIDs(), (std::vector<int>{1}));
}

TEST_F(ObjModelsTest, NothingWornIsReadyAndAModelTheStoreHasNotIsMissing) {
    const int32_t firstJob = AssetJob::PeekNextID();
    const shared_ptr<ObjType> nothing = Item(kNothing);
    ModelBuildRequest body;
    EXPECT_EQ(Ask([&] { return nothing->GetBodyModel(m_core.get(), *m_builder, body, false, nullptr, 0); }),
              &DataStatus::READY);
    EXPECT_TRUE(body.IsEmpty());
    ModelBuildRequest head;
    EXPECT_EQ(Ask([&] { return nothing->GetHeadModel(m_core.get(), *m_builder, head, true, nullptr, 0); }),
              &DataStatus::READY);
    EXPECT_TRUE(head.IsEmpty());
    ModelBuildRequest absent;
    EXPECT_EQ(Ask([&] { return Item(kAbsent)->GetModel(m_core.get(), *m_builder, absent); }), &DataStatus::MISSING);
    EXPECT_TRUE(absent.IsEmpty());
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob);
}

TEST(ObjModelKeyTest, InventoryAndWornModelsNeverShareAKey) {
    std::set<uint64_t> keys;
    for (int32_t id : {0, 1, 65535, -1}) {
        EXPECT_TRUE(keys.insert(ObjType::ModelKey(id, ObjType::ModelKind::INVENTORY, false, 0)).second);
        for (bool female : {false, true}) {
            for (uint16_t ambient : {uint16_t(0), uint16_t(1), uint16_t(65535)}) {
                EXPECT_TRUE(keys.insert(ObjType::ModelKey(id, ObjType::ModelKind::BODY, female, ambient)).second)
                    << id << female << ambient;
            }
        }
    }
}

}  // namespace
}  // namespace tvk::game
