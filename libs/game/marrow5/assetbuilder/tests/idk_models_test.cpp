// Identity-kit models built by the asset builder on Mesa, the kits and the
// model files served by the test world's store: each request builds its own
// model to data and materials from the kit's files in order; a file the
// store has not ends the request as missing before the files after it are
// asked for; a kind the kit has no model of is ready with nothing built.
#include "game/marrow5/assetbuilder/jobs/buildmodel/idk_models.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/marrow5/assetbuilder/tests/model_store_fixture.h"

namespace tvk::game {
namespace {

using graphics::ModelConstructedState;

// Kit ids of the store's records.
constexpr int kSecondMissing = 0;  // body models 1, 99 (which the store has not) and 2
constexpr int kTwoHeads = 1;       // body model 2; head slots 0 = 3 and 2 = 1
constexpr int kEmpty = 2;          // no models at all

class IDKModelsTest : public test::ModelStoreTest<IDKTypeList> {
protected:
    const CaskArchiveSettings& AddRecords(tvk::test::AnimationStore& store) override {
        store.AddGroup(uint8_t(CaskArchive::CASK_CONFIG->GetArchiveID()), CaskConfigGroup::IDKTYPE->GetGroupID(),
                       {{kSecondMissing, {2, 3, 0, 1, 0, 99, 0, 2, 0}},
                        {kTwoHeads, {2, 1, 0, 2, 60, 0, 3, 62, 0, 1, 0}},
                        {kEmpty, {0}}});
        return *CaskArchive::CASK_CONFIG;
    }
    std::unique_ptr<IDKTypeList> MakeList(CaskResourceProvider& provider) override {
        return std::make_unique<IDKTypeList>(configtype::NO_PRELOAD, &ModeGame::QUELLMARK, &Language::EN, provider);
    }
    bool Requested(uint32_t group) {
        const auto requests = m_store->World().Store().Requests();
        return std::any_of(requests.begin(), requests.end(), [&](const testworld::StoreServer::Request& r) {
            return r.archive == CaskArchive::CASK_MODELSMW7->GetArchiveID() && r.group == group;
        });
    }
};

TEST_F(IDKModelsTest, AMissingFileEndsTheRequestBeforeTheFilesAfterIt) {
    const shared_ptr<IDKType> kit = Record(kSecondMissing);
    ASSERT_NE(kit, nullptr);
    const int32_t firstJob = AssetJob::PeekNextID();
    ModelBuildRequest body;
    EXPECT_EQ(Ask([&] { return kit->GetBodyModel(m_core.get(), *m_builder, body, 0); }), &DataStatus::MISSING);
    EXPECT_TRUE(body.IsEmpty());
    ASSERT_TRUE(m_store->Pump([&] { return Requested(1); }));  // the first was asked for
    EXPECT_FALSE(Requested(2));                                 // the third never
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob);
}

TEST_F(IDKModelsTest, EachRequestBuildsTheKitsFilesInOrder) {
    const shared_ptr<IDKType> kit = Record(kTwoHeads);
    ASSERT_NE(kit, nullptr);
    const int32_t firstJob = AssetJob::PeekNextID();
    ModelBuildRequest head;
    ASSERT_EQ(Ask([&] { return kit->GetHeadModel(m_core.get(), *m_builder, head, 0); }), &DataStatus::READY);
    EXPECT_EQ(head.GetObj()->GetSourceModelIDs(), (std::vector<int>{3, 1}));  // slots 0 and 2; the rest skipped
    EXPECT_EQ(head.GetObj()->GetConstructedState(), ModelConstructedState::DATA_AND_MAT);
    ModelBuildRequest body;
    ASSERT_EQ(Ask([&] { return kit->GetBodyModel(m_core.get(), *m_builder, body, 7); }), &DataStatus::READY);
    EXPECT_EQ(body.GetObj()->GetSourceModelIDs(), (std::vector<int>{2}));
    // Nothing is cached: another request builds its own.
    ModelBuildRequest another;
    ASSERT_EQ(Ask([&] { return kit->GetBodyModel(m_core.get(), *m_builder, another, 7); }), &DataStatus::READY);
    EXPECT_NE(another.GetObj(), body.GetObj());
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob + 3);

    const shared_ptr<IDKType> empty = Record(kEmpty);
    for (bool isHead : {false, true}) {
        ModelBuildRequest none;
        EXPECT_EQ(Ask([&] {
                      return isHead ? empty->GetHeadModel(m_core.get(), *m_builder, none, 0)
                                    : empty->GetBodyModel(m_core.get(), *m_builder, none, 0);
                  }),
                  &DataStatus::READY)
            << isHead;
        EXPECT_TRUE(none.IsEmpty()) << isHead;
    }
    EXPECT_EQ(AssetJob::PeekNextID(), firstJob + 3);
}

}  // namespace
}  // namespace tvk::game
