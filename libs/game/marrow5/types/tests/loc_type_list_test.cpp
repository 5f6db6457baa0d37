// The location list over a scripted store: variants of multi-locations, the
// entity's memo of its variant, and model files asked of the store.
#include <gtest/gtest.h>

#include "cask/store/cask_archive.h"
#include "game/marrow5/config/tests/scripted_store.h"
#include "game/marrow5/types/loc_type.h"
#include "game/marrow5/vars/player_var_domain.h"

namespace tvk::game {
namespace {

class LocTypeListTest : public ::testing::Test {
protected:
    void SetUp() override {
        CaskArchive::Initialise(nullptr);
        m_store = std::make_unique<test::ScriptedStore>();
        m_store->highestArchive = CaskConstants::NUM_FIXED_ARCHIVES - 1;
        const uint32_t locs = CaskArchive::CASK_CONFIG_LOC->GetArchiveID();
        std::vector<cachegen::Bytes> files(12, cachegen::Bytes{0});
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < files.size(); ++i) ids.push_back(i);
        // 1: variants (7, 9) with default 4; 2: variants (7, 9) without one.
        files[1] = {92, 0xFF, 0xFF, 0xFF, 0xFF, 0, 4, 1, 0, 7, 0, 9, 0};
        files[2] = {77, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 7, 0, 9, 0};
        // 3: shape 10 from models 20 and 21, shape 22 from models 20 and 99.
        files[3] = {1, 2, 10, 2, 0, 20, 0, 21, 22, 2, 0, 20, 0, 99, 0};
        m_store->layouts[locs].groups = {test::IndexGroup(0, ids)};
        m_store->groups[locs << 24 | 0] = test::StoredGroup(files);
        const uint32_t models = CaskArchive::CASK_MODELSMW7->GetArchiveID();
        m_store->layouts[models].groups = {test::IndexGroup(20, {0}), test::IndexGroup(21, {0})};
        m_store->groups[models << 24 | 20] = {1, 2, 3};
        m_store->groups[models << 24 | 21] = {4, 5, 6};
        m_store->Start(*CaskArchive::CASK_ARCHIVESET);
        ASSERT_TRUE(m_store->WaitForIndex(*CaskArchive::CASK_CONFIG_LOC));
        ASSERT_TRUE(m_store->WaitForIndex(*CaskArchive::CASK_MODELSMW7));
        m_list = std::make_unique<LocTypeList>(configtype::NO_PRELOAD, &ModeGame::QUELLMARK, &Language::EN,
                                               *m_store->provider, true);
    }
    void TearDown() override {
        m_list.reset();
        m_store.reset();
        CaskArchive::Destroy();
    }
    shared_ptr<LocType> Get(int id) {
        shared_ptr<LocType> loc;
        EXPECT_TRUE(test::WaitFor([&] {
            m_store->Frame();
            loc = m_list->List(id);
            return loc != nullptr;
        }));
        return loc;
    }
    int32_t Variant(const shared_ptr<LocType>& multi, int selector, bool strict) {
        shared_ptr<LocType> out;
        const DataStatus* status = nullptr;
        EXPECT_TRUE(test::WaitFor([&] {
            m_store->Frame();
            status = multi->GetMultiLoc(out, selector, strict);
            return status != &DataStatus::NOTLOADED;
        }));
        return status == &DataStatus::READY ? out->GetMyID() : -1;
    }

    std::unique_ptr<test::ScriptedStore> m_store;
    std::unique_ptr<LocTypeList> m_list;
};

TEST_F(LocTypeListTest, VariantsBySelector) {
    const shared_ptr<LocType> withDefault = Get(1);
    const shared_ptr<LocType> without = Get(2);
    ASSERT_EQ(withDefault->GetMultiLocIDs(), (std::vector<int32_t>{7, 9, 4}));
    struct Case {
        const shared_ptr<LocType>& loc;
        int selector;
        bool strict;
        int32_t id;  // -1: MISSING
    };
    const Case kCases[] = {
        {withDefault, 0, true, 7}, {withDefault, 1, true, 9}, {withDefault, 2, true, 4},
        {withDefault, 3, true, 4}, {withDefault, -1, true, 4}, {withDefault, -1, false, 4},
        // Without a default a strict walk stops at once; a loose one finds
        // the last variant that exists.
        {without, 5, true, -1},    {without, -1, false, 9},   {without, 2, true, -1},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(Variant(c.loc, c.selector, c.strict), c.id) << c.loc->GetMyID() << " " << c.selector;
    }
    // A record that is not a multi-location stands for itself.
    const shared_ptr<LocType> plain = Get(7);
    shared_ptr<LocType> out;
    EXPECT_EQ(plain->GetMultiLoc(out, nullptr, nullptr), &DataStatus::READY);
    EXPECT_EQ(out, plain);
}

TEST_F(LocTypeListTest, ForcedIndexStepsRoundTheVariants) {
    const shared_ptr<LocType> multi = Get(1);
    EXPECT_EQ(multi->GetMultiLocIndex(), -1);
    std::vector<int32_t> seen;
    for (int i = 0; i < 4; ++i) {
        multi->IncrementMultiLocIndex();
        seen.push_back(multi->GetMultiLocIndex());
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 0}));
    multi->SetMultiLocIndex(10);
    EXPECT_EQ(multi->GetMultiLocIndex(), 2);
    // The forced index wins over the variables, with or without a domain,
    // and every holder of the shared record sees it.
    multi->SetMultiLocIndex(1);
    PlayerVarDomain domain;
    shared_ptr<LocType> out;
    ASSERT_TRUE(test::WaitFor([&] {
        m_store->Frame();
        return m_list->List(1)->GetMultiLoc(out, &domain, nullptr) == &DataStatus::READY;
    }));
    EXPECT_EQ(out->GetMyID(), 9);
    multi->SetMultiLocIndex(-1);
    EXPECT_EQ(multi->GetMultiLoc(out, &domain, nullptr), &DataStatus::READY);  // no variable: the default
    EXPECT_EQ(out->GetMyID(), 4);
}

TEST_F(LocTypeListTest, TheEntityMemoAnswersAnUnchangedSelectorWithoutTheList) {
    const shared_ptr<LocType> multi = Get(1);
    PlayerVarDomain domain;
    LocType::MultiLocTypeCache memo;
    multi->SetMultiLocIndex(0);
    shared_ptr<LocType> out;
    const DataStatus* status = nullptr;
    // The variant's record is fetched by the list: NOTLOADED first, asked
    // again until it is there.
    ASSERT_TRUE(test::WaitFor([&] {
        m_store->Frame();
        status = memo.GetMultiLoc(out, multi, &domain, nullptr);
        return status != &DataStatus::NOTLOADED;
    }));
    ASSERT_EQ(status, &DataStatus::READY);
    const shared_ptr<LocType> first = out;
    EXPECT_EQ(first->GetMyID(), 7);
    // With the list's records dropped, only the memo can still answer at once.
    m_list->CacheReset();
    EXPECT_EQ(memo.GetMultiLoc(out, multi, &domain, nullptr), &DataStatus::READY);
    EXPECT_EQ(out, first);
    // A new selector asks the list again.
    multi->SetMultiLocIndex(1);
    ASSERT_TRUE(test::WaitFor([&] {
        m_store->Frame();
        return memo.GetMultiLoc(out, multi, &domain, nullptr) == &DataStatus::READY;
    }));
    EXPECT_EQ(out->GetMyID(), 9);
    // A plain base answers itself.
    const shared_ptr<LocType> plain = Get(7);
    EXPECT_EQ(memo.GetMultiLoc(out, plain, &domain, nullptr), &DataStatus::READY);
    EXPECT_EQ(out, plain);
}

TEST_F(LocTypeListTest, ModelFilesOfAShapeAreAskedOfTheStore) {
    const shared_ptr<LocType> loc = Get(3);
    // Shape 11 is looked up as itself by the file check, and has no entry.
    EXPECT_TRUE(loc->CheckModel(LocShape::CENTREPIECE_DIAGONAL));
    EXPECT_TRUE(test::WaitFor([&] {
        m_store->Frame();
        return loc->CheckModel(LocShape::CENTREPIECE_STRAIGHT);
    }));
    // Model 99 is not in the store: never ready.
    for (int i = 0; i < 20; ++i) {
        m_store->Frame();
        EXPECT_FALSE(loc->CheckModel(LocShape::GROUNDDECOR));
    }
}

}  // namespace
}  // namespace tvk::game
