// NPC body and chat-head models built by the asset builder on Mesa, the NPC
// records and the model files served by the test world's store: one job per
// record and customisation, shared through the list's body and head caches;
// nothing to build is ready at once; a model the store has not is missing;
// resetting the list forgets its models.
#include "game/marrow5/assetbuilder/jobs/buildmodel/npc_models.h"

#include <gtest/gtest.h>

#include <set>

#include "game/marrow5/assetbuilder/tests/model_store_fixture.h"
#include "game/marrow5/types/npc_type_customisation.h"

namespace tvk::game {
namespace {

using graphics::Model;

// NPC ids of the store's records.
constexpr int kTwoParts = 0;  // body models 1 and 2, head model 3
constexpr int kNothing = 1;   // a body list of only -1
constexpr int kAbsent = 2;    // body model 99, which the store has not

class NPCModelsTest : public test::ModelStoreTest<NPCTypeList> {
protected:
    const CaskArchiveSettings& AddRecords(tvk::test::AnimationStore& store) override {
        store.AddGroup(uint8_t(CaskArchive::CASK_CONFIG_NPC->GetArchiveID()), 0,
                       {{kTwoParts, {1, 2, 0, 1, 0, 2, 60, 1, 0, 3, 0}},
                        {kNothing, {1, 1, 0x7F, 0xFF, 0}},
                        {kAbsent, {1, 1, 0, 99, 0}}});
        return *CaskArchive::CASK_CONFIG_NPC;
    }
    std::unique_ptr<NPCTypeList> MakeList(CaskResourceProvider& provider) override {
        return std::make_unique<NPCTypeList>(configtype::NO_PRELOAD, &ModeGame::QUELLMARK, &Language::EN, provider,
                                             false);
    }

    shared_ptr<NPCType> Npc(int id) { return Record(id); }
    const DataStatus* Ask(NPCType& npc, NPCType::ModelType type, ModelBuildRequest& request,
                          const NPCTypeCustomisation* customisation = nullptr) {
        return ModelStoreTest::Ask([&] {
            return type == NPCType::ModelType::BODY
                       ? npc.GetBodyModels(m_core.get(), *m_builder, request, customisation, nullptr, nullptr)
                       : npc.GetHeadModels(m_core.get(), *m_builder, request, customisation, nullptr, nullptr);
        });
    }
};

TEST_F(NPCModelsTest, ARecordAndCustomisationBuildOnceAndShareTheModel) {
    const shared_ptr<NPCType> npc = Npc(kTwoParts);
    ASSERT_NE(npc, nullptr);
    const int32_t firstJob = AssetJob::PeekNextID();
    ModelBuildRequest body;
    ASSERT_EQ(Ask(*npc, NPCType::ModelType::BODY, body), &DataStatus::READY);
    ASSERT_TRUE(body.IsTaskDone());
    const shared_ptr<Model> built = body.GetObj();
    EXPECT_TRUE(built->IsLoaded());
    EXPECT_EQ(built->GetSourceModelIDs(), (std::vector<int>{1, 2}));
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob + 1);

    // Another entity of the same record: the same model, from the cache.
    ModelBuildRequest again;
    ASSERT_EQ(Ask(*npc, NPCType::ModelType::BODY, again), &DataStatus::READY);
    EXPECT_EQ(again.GetObj(), built);
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob + 1);

    // The chat head is a model of its own, in the head cache.
    ModelBuildRequest head;
    ASSERT_EQ(Ask(*npc, NPCType::ModelType::HEAD, head), &DataStatus::READY);
    EXPECT_EQ(head.GetObj()->GetSourceModelIDs(), (std::vector<int>{3}));
    EXPECT_EQ(m_list->GetHeadModelCache().m_cache.size(), 1u);

    // A customisation keys a build of its own, with its own models.
    NPCTypeCustomisation custom(*npc, true);
    custom.SetModelSlot(1, 3, 1.0f, {}, {});
    ModelBuildRequest customised;
    ASSERT_EQ(Ask(*npc, NPCType::ModelType::BODY, customised, &custom), &DataStatus::READY);
    EXPECT_NE(customised.GetObj(), built);
    EXPECT_EQ(customised.GetObj()->GetSourceModelIDs(), (std::vector<int>{1, 3}));
    EXPECT_EQ(m_list->GetBodyModelCache().m_cache.size(), 2u);
    EXPECT_NE(NPCType::ModelKey(kTwoParts, &custom), NPCType::ModelKey(kTwoParts, nullptr));
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob + 3);

    // The list forgets its models: the next request builds anew.
    m_list->CacheReset();
    EXPECT_EQ(m_list->GetBodyModelCache().m_cache.size(), 0u);
    ModelBuildRequest afterReset;
    ASSERT_EQ(Ask(*npc, NPCType::ModelType::BODY, afterReset), &DataStatus::READY);
    EXPECT_NE(afterReset.GetObj(), built);
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob + 4);
}

TEST_F(NPCModelsTest, NothingToBuildIsReadyAndAModelTheStoreHasNotIsMissing) {
    const int32_t firstJob = AssetJob::PeekNextID();
    ModelBuildRequest nothing;
    EXPECT_EQ(Ask(*Npc(kNothing), NPCType::ModelType::BODY, nothing), &DataStatus::READY);
    EXPECT_TRUE(nothing.IsEmpty());
    ModelBuildRequest noHead;  // no head models at all
    EXPECT_EQ(Ask(*Npc(kNothing), NPCType::ModelType::HEAD, noHead), &DataStatus::READY);
    ModelBuildRequest absent;
    EXPECT_EQ(Ask(*Npc(kAbsent), NPCType::ModelType::BODY, absent), &DataStatus::MISSING);
    EXPECT_TRUE(absent.IsEmpty());
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob);
}

TEST(NPCModelKeyTest, RecordAndCustomisationNeverShareAKey) {
    const NPCTypeCustomisation first({}, {}, {});
    const NPCTypeCustomisation second({}, {}, {});
    std::set<uint64_t> keys;
    for (int32_t id : {-1, 0, 1, 65535, 65536, 0x7FFFFFFF}) {
        for (const NPCTypeCustomisation* c : {static_cast<const NPCTypeCustomisation*>(nullptr), &first, &second}) {
            EXPECT_TRUE(keys.insert(NPCType::ModelKey(id, c)).second) << id;
        }
    }
    EXPECT_EQ(NPCType::ModelKey(7, nullptr), 7u);  // without a customisation: the id
}

}  // namespace
}  // namespace tvk::game
