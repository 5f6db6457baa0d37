#include "game/marrow5/config/base_template_config_type_list.h"

#include <gtest/gtest.h>

#include "assert_capture.h"
#include "log_capture.h"
#include "scripted_store.h"

namespace tvk::game {
namespace {

// A record whose opcode 1 carries one byte.
class TestVar final : public ConfigType<TestVar> {
public:
    TestVar(BaseConfigTypeList* list, int32_t id) : ConfigType<TestVar>(list, id) {}
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override {
        if (opcode == 1) value = packet.g1();
        return &DataStatus::READY;
    }
    void PostDecode() override { postDecoded = true; }
    int value = -1;
    bool postDecoded = false;
};

class TestVarList final : public BaseTemplateConfigTypeList<TestVar> {
public:
    using BaseTemplateConfigTypeList<TestVar>::BaseTemplateConfigTypeList;
    void OnLoad() override { ++loads; }
    int loads = 0;
};

constexpr uint32_t kArchive = 2;
constexpr uint32_t kGroup = 47;  // VARCLANTYPE: one file a record

// A provider over a scripted worker serving the config archive, whose group
// 47 holds records 0, 1 and 3.
class ConfigTypeListTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_store.layouts[kArchive].groups = {test::IndexGroup(kGroup, {0, 1, 3})};
        m_store.highestArchive = kArchive;
        if (serveGroup) m_store.groups[kArchive << 24 | kGroup] = test::StoredGroup({{1, 10, 0}, {1, 11, 0}, {1, 13, 0}});
        m_archive = new CaskArchiveSettings(kArchive, &Priority::HIGH, 1, false, &EncodeType::NONE, false,
                                            CaskDiskCacheFormat::CLIENT_COMPRESSED, nullptr);
        m_set.Add(*m_archive);
        m_store.Start(m_set);
        ASSERT_TRUE(m_store.WaitForIndex(*m_archive));
    }
    void Frame() { m_store.Frame(); }
    std::unique_ptr<TestVarList> Make(configtype::ConfigTypeListContainerStrategy s) {
        return std::make_unique<TestVarList>(s, &ModeGame::QUELLMARK, &Language::EN, *m_store.provider, *m_archive,
                                             CaskConfigGroup::VARCLANTYPE, 2);
    }

    bool serveGroup = true;
    CaskArchiveSetSettings m_set;
    CaskArchiveSettings* m_archive = nullptr;
    test::ScriptedStore m_store;
};

TEST_F(ConfigTypeListTest, OnDemandListDecodesOnAMissAndCachesRecentRecords) {
    auto list = Make(configtype::NO_PRELOAD);
    EXPECT_TRUE(list->IsPreloaded());
    EXPECT_EQ(list->LoadList(), &DataStatus::READY);
    EXPECT_EQ(list->GetLoadTime(), 0u);
    EXPECT_TRUE(list->IsLoadComplete());
    EXPECT_EQ(list->GetEntryCount(), 4u);

    const DataStatus* status = nullptr;
    EXPECT_FALSE(list->List(1, &status));
    EXPECT_EQ(status, &DataStatus::NOTLOADED);
    ASSERT_TRUE(test::WaitFor([&] {
        Frame();
        return list->List(1, &status) != nullptr;
    }));
    EXPECT_EQ(status, &DataStatus::READY);
    EXPECT_EQ(list->List(1)->value, 11);
    EXPECT_EQ(list->GetDebugStats().lruHits, 1);

    // A record without a file is a default record, cached like any other.
    const shared_ptr<TestVar> missing = list->List(2, &status);
    ASSERT_TRUE(missing);
    EXPECT_EQ(status, &DataStatus::READY);
    EXPECT_EQ(missing->value, -1);
    EXPECT_TRUE(missing->postDecoded);
    const int misses = list->GetDebugStats().misses;
    list->List(2);
    EXPECT_EQ(list->GetDebugStats().misses, misses);
    list->CacheReset();
    list->List(2);
    EXPECT_EQ(list->GetDebugStats().misses, misses + 1);
}

TEST_F(ConfigTypeListTest, LoadAllListDecodesEveryRecordThenAnswersFromItsArray) {
    auto list = Make(configtype::PRELOAD_ALL);
    EXPECT_FALSE(list->IsPreloaded());
    const DataStatus* status = nullptr;
    EXPECT_FALSE(list->List(0, &status));
    EXPECT_EQ(status, &DataStatus::NOTLOADED);
    ASSERT_TRUE(test::WaitFor([&] {
        Frame();
        return list->LoadList() == &DataStatus::READY;
    }));
    EXPECT_TRUE(list->IsPreloaded());
    EXPECT_EQ(list->loads, 1);
    EXPECT_EQ(list->GetPreloadProgress(), 4);
    EXPECT_EQ(list->LoadList(), &DataStatus::READY);
    EXPECT_EQ(list->loads, 1);
    EXPECT_EQ(list->List(3, &status)->value, 13);
    EXPECT_EQ(status, &DataStatus::READY);
    EXPECT_FALSE(list->List(2, &status));  // no file: finished, empty
    EXPECT_EQ(status, &DataStatus::READY);
    EXPECT_GT(list->GetLoadTime(), 0u);
}

// The worker does not answer the group: it is still downloading.
class ConfigTypeListWaitTest : public ConfigTypeListTest {
protected:
    ConfigTypeListWaitTest() { serveGroup = false; }
};

TEST_F(ConfigTypeListWaitTest, LoadAllListWaitsForFilesStillDownloading) {
    auto list = Make(configtype::PRELOAD_ALL);
    for (int i = 0; i < 5; ++i) {
        Frame();
        EXPECT_EQ(list->LoadList(), &DataStatus::NOTLOADED);
    }
    EXPECT_EQ(list->GetPreloadProgress(), 1);  // only the id without a file
    // One request for the group, not one a pass or a record.
    EXPECT_TRUE(test::WaitFor([&] { return m_store.worker->CountOf(WORKER_GROUP) == 1; }));
    Frame();
    EXPECT_EQ(m_store.worker->CountOf(WORKER_GROUP), 1u);
}

TEST_F(ConfigTypeListTest, UnsupportedStrategyIsRefused) {
    test::AssertCapture asserts;
    auto list = Make(configtype::ConfigTypeListContainerStrategy(7));
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "Unsupported config type list strategy: 7");
    const DataStatus* status = nullptr;
    EXPECT_FALSE(list->List(0, &status));
    EXPECT_EQ(status, &DataStatus::MISSING);
}

}  // namespace
}  // namespace tvk::game
