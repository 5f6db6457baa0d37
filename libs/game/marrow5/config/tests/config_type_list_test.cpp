/*
 * Checks what a typed config list answers while its records are absent, loading, decoded or given
 * up. The fixtures script an index and stored groups, start the store over them, and only then is
 * a list made. From there a test alternates a store frame with LoadList or List, because data
 * arrives over several passes. The on-demand strategy is judged by its cache counters, the
 * load-all one by its progress, its OnLoad count and the status beside a record. A null record
 * with READY is final, while one with NOTLOADED may still turn into a record.
 */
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
        // Opcode 2 names data that never arrives.
        if (opcode == 2) return &DataStatus::NOTLOADED;
        // READY keeps the decode loop reading the next opcode until it meets the end marker 0.
        return &DataStatus::READY;
    }
    void PostDecode() override { postDecoded = true; }
    // Stays -1 unless opcode 1 was read, so a default record can be told from a decoded one.
    int value = -1;
    bool postDecoded = false;
};

class TestVarList final : public BaseTemplateConfigTypeList<TestVar> {
public:
    using BaseTemplateConfigTypeList<TestVar>::BaseTemplateConfigTypeList;
    // Counted so that a test can see the hook run once for a load and not again on later LoadList
    // calls.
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
        // The key has the archive in its top byte: 2 << 24 | 47 is 33554479. The streams follow
        // the order of the indexed files, so the third, with value 13, belongs to id 3 and not to
        // id 2. In each stream 1 is the opcode, the next byte its operand and 0 the end marker.
        if (serveGroup) m_store.groups[kArchive << 24 | kGroup] = test::StoredGroup({{1, 10, 0}, {1, 11, 0}, {1, 13, 0}});
        m_archive = m_store.StartOverArchive(kArchive, m_set);
        // A fatal failure in SetUp keeps the test body from running, so Make can dereference the
        // archive without a check.
        ASSERT_NE(m_archive, nullptr);
    }
    void Frame() { m_store.Frame(); }
    std::unique_ptr<TestVarList> Make(configtype::ConfigTypeListContainerStrategy s) {
        return std::make_unique<TestVarList>(s, &ModeGame::QUELLMARK, &Language::EN, *m_store.provider, *m_archive,
                                             CaskConfigGroup::VARCLANTYPE, 2);
    }

    // Read in SetUp, so a derived fixture has to change it in its constructor; the test body would
    // be too late.
    bool serveGroup = true;
    CaskArchiveSetSettings m_set;
    CaskArchiveSettings* m_archive = nullptr;
    // Declared after the settings it was started with, so it is destroyed before them.
    test::ScriptedStore m_store;
};

TEST_F(ConfigTypeListTest, OnDemandListDecodesOnAMissAndCachesRecentRecords) {
    auto list = Make(configtype::NO_PRELOAD);
    // There is nothing to load ahead under this strategy, so the list counts as preloaded from the
    // start and its load time stays 0.
    EXPECT_TRUE(list->IsPreloaded());
    EXPECT_EQ(list->LoadList(), &DataStatus::READY);
    EXPECT_EQ(list->GetLoadTime(), 0u);
    EXPECT_TRUE(list->IsLoadComplete());
    // The highest id is 3, so the count is 4 although only three records have a file.
    EXPECT_EQ(list->GetEntryCount(), 4u);

    const DataStatus* status = nullptr;
    // The first lookup finds nothing cached and no data at hand. It answers at once with
    // NOTLOADED, and the record comes from a later call, once frames have run.
    EXPECT_FALSE(list->List(1, &status));
    EXPECT_EQ(status, &DataStatus::NOTLOADED);
    ASSERT_TRUE(test::WaitFor([&] {
        Frame();
        return list->List(1, &status) != nullptr;
    }));
    EXPECT_EQ(status, &DataStatus::READY);
    EXPECT_EQ(list->List(1)->value, 11);
    // The lookup that ended the wait still had to decode the record. Only the one just above found
    // it in the cache, hence a single hit.
    EXPECT_EQ(list->GetDebugStats().lruHits, 1);

    // A record without a file is a default record, cached like any other.
    const shared_ptr<TestVar> missing = list->List(2, &status);
    ASSERT_TRUE(missing);
    EXPECT_EQ(status, &DataStatus::READY);
    EXPECT_EQ(missing->value, -1);
    // PostDecode runs on a default record too, even though no opcode was read for it.
    EXPECT_TRUE(missing->postDecoded);
    const int misses = list->GetDebugStats().misses;
    list->List(2);
    EXPECT_EQ(list->GetDebugStats().misses, misses);
    // The reset drops the cached default record, so the next lookup counts exactly one more miss.
    list->CacheReset();
    list->List(2);
    EXPECT_EQ(list->GetDebugStats().misses, misses + 1);
}

TEST_F(ConfigTypeListTest, LoadAllListDecodesEveryRecordThenAnswersFromItsArray) {
    auto list = Make(configtype::PRELOAD_ALL);
    EXPECT_FALSE(list->IsPreloaded());
    const DataStatus* status = nullptr;
    // No pass has been made yet, so even a record that has a file answers NOTLOADED.
    EXPECT_FALSE(list->List(0, &status));
    EXPECT_EQ(status, &DataStatus::NOTLOADED);
    ASSERT_TRUE(test::WaitFor([&] {
        Frame();
        return list->LoadList() == &DataStatus::READY;
    }));
    EXPECT_TRUE(list->IsPreloaded());
    EXPECT_EQ(list->loads, 1);
    EXPECT_EQ(uint32_t(list->GetPreloadProgress()), list->GetProgressTarget());
    // A finished list can be asked again without harm: it stays READY and OnLoad is not repeated.
    EXPECT_EQ(list->LoadList(), &DataStatus::READY);
    EXPECT_EQ(list->loads, 1);
    EXPECT_EQ(list->List(3, &status)->value, 13);
    EXPECT_EQ(status, &DataStatus::READY);
    // Unlike the on-demand list, which makes a default record for id 2, this one leaves the slot
    // null.
    EXPECT_FALSE(list->List(2, &status));  // no file: finished, empty
    EXPECT_EQ(status, &DataStatus::READY);
    EXPECT_GT(list->GetLoadTime(), 0u);
}

// The worker does not answer the group: it is still downloading.
class ConfigTypeListWaitTest : public ConfigTypeListTest {
protected:
    // Set in the constructor because the base SetUp, which runs after it, decides there whether to
    // store the group.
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
    // One more frame gives a repeated request the chance to reach the worker before the count is
    // compared again.
    Frame();
    EXPECT_EQ(m_store.worker->CountOf(WORKER_GROUP), 1u);
}

TEST_F(ConfigTypeListTest, UnsupportedStrategyIsRefused) {
    // Has to be in place before Make, since the assertion is raised while the list is being
    // constructed.
    test::AssertCapture asserts;
    auto list = Make(configtype::ConfigTypeListContainerStrategy(7));
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "Unsupported config type list strategy: 7");
    const DataStatus* status = nullptr;
    // The list object still exists after the refusal and can be asked; its lookups answer MISSING.
    EXPECT_FALSE(list->List(0, &status));
    EXPECT_EQ(status, &DataStatus::MISSING);
}

// A load-all list over groups of the NPC archive (7 file-id bits): group 0
// holds files 0-2, group 1 files 0-1, so record ids are 0-2 and 128-129.
class LoadAllOverGroupsTest : public ::testing::Test {
protected:
    static constexpr uint32_t kNpcArchive = 18;

    // Called by the test rather than from SetUp, because the tests differ in the bytes of group 0.
    // It returns void, as ASSERT_NE requires.
    void Start(std::vector<cachegen::Bytes> group0) {
        m_store.layouts[kNpcArchive].groups = {test::IndexGroup(0, {0, 1, 2}), test::IndexGroup(1, {0, 1})};
        m_store.highestArchive = kNpcArchive;
        m_store.groups[kNpcArchive << 24 | 0] = test::StoredGroup(group0);
        m_store.groups[kNpcArchive << 24 | 1] = test::StoredGroup({{1, 30, 0}, {1, 31, 0}});
        m_archive = m_store.StartOverArchive(kNpcArchive, m_set);
        ASSERT_NE(m_archive, nullptr);
        m_list = std::make_unique<TestVarList>(configtype::PRELOAD_ALL, &ModeGame::QUELLMARK, &Language::EN,
                                               *m_store.provider, *m_archive, CaskConfigGroup::NPCTYPE, 2);
    }
    // Passes until record 0, whose file is the first the store delivers, is in.
    bool WaitForFirstRecord() {
        // The result of LoadList is ignored here: the list is still unfinished when record 0
        // appears. The pass that decodes record 0 also goes on to record 1, which matters to tests
        // that count attempts.
        return test::WaitFor([&] {
            m_store.Frame();
            m_list->LoadList();
            return m_list->List(0) != nullptr;
        });
    }

    CaskArchiveSetSettings m_set;
    CaskArchiveSettings* m_archive = nullptr;
    test::ScriptedStore m_store;
    // Declared last so that the list is destroyed before the store whose provider it was given.
    std::unique_ptr<TestVarList> m_list;
};

TEST_F(LoadAllOverGroupsTest, LaterGroupsRecordsAreStoredUnderTheirOwnIds) {
    Start({{1, 20, 0}, {1, 21, 0}, {1, 22, 0}});
    // One past the last id: group 1, file 1 is 1 << 7 | 1 = 129, which gives 130.
    ASSERT_EQ(m_list->GetMaxEntryIndex(), 130u);
    ASSERT_TRUE(test::WaitFor([&] {
        m_store.Frame();
        return m_list->LoadList() == &DataStatus::READY;
    }));
    EXPECT_TRUE(m_list->IsPreloaded());
    EXPECT_EQ(m_list->loads, 1);
    const struct {
        // Ids 3 and 127 lie in the gap between the groups; 128 is file 0 of group 1.
        int id;
        int value;  // -1: no record
    } kSlots[] = {{0, 20}, {1, 21}, {2, 22}, {3, -1}, {127, -1}, {128, 30}, {129, 31}};
    for (const auto& slot : kSlots) {
        // Starts as null for each id, so a READY left from the previous lookup can't satisfy the
        // check.
        const DataStatus* status = nullptr;
        const shared_ptr<TestVar>& record = m_list->List(slot.id, &status);
        EXPECT_EQ(status, &DataStatus::READY) << slot.id;
        if (slot.value < 0) {
            EXPECT_FALSE(record) << slot.id;
        } else {
            ASSERT_TRUE(record) << slot.id;
            // Guards against a record of group 1 being made with its file number, 0 or 1, in place
            // of its full id.
            EXPECT_EQ(record->GetMyID(), slot.id);
            EXPECT_EQ(record->value, slot.value) << slot.id;
        }
    }
    // 5 entries and 2 groups.
    EXPECT_EQ(m_list->GetProgressTarget(), 7u);
    EXPECT_EQ(uint32_t(m_list->GetPreloadProgress()), m_list->GetProgressTarget());
    // Outside the ids: an empty record, ready like any id without a file.
    for (int id : {-1, 130, 100000}) {
        const DataStatus* status = nullptr;
        EXPECT_FALSE(m_list->List(id, &status)) << id;
        EXPECT_EQ(status, &DataStatus::READY) << id;
    }
}

TEST_F(LoadAllOverGroupsTest, ARecordThatNeverDecodesIsGivenUpAndTheListFinishes) {
    // Record 1 is opcode 2, for which DecodeType returns NOTLOADED, so each attempt at it ends the
    // same way.
    Start({{1, 20, 0}, {2, 0}, {1, 22, 0}});
    test::LogCapture log;
    ASSERT_TRUE(WaitForFirstRecord());  // one failed attempt of record 1 made
    using Container = ConfigTypeLoadAllContainer<TestVar>;
    // The number is written out here while the loop takes its bound from MAX_DECODE_ATTEMPTS, so
    // the two have to agree.
    const char* kGivenUp = "NPCTYPE record 1 did not decode in 3000 attempts; it is left out";
    // Each pass stops at record 1 until the bound is spent.
    uint32_t passes = 0;
    // The attempt bound also ends the loop if the message never comes, so the test fails instead
    // of hanging.
    while (passes < Container::MAX_DECODE_ATTEMPTS && log.Count(kGivenUp) == 0) {
        m_store.Frame();
        EXPECT_EQ(m_list->LoadList(), &DataStatus::NOTLOADED);
        ++passes;
    }
    // The attempt made while waiting for record 0 counts too: with a bound of 3000, 2999 passes
    // follow it.
    EXPECT_EQ(passes, Container::MAX_DECODE_ATTEMPTS - 1);
    EXPECT_EQ(log.Count(kGivenUp), 1u);
    // The later group is asked for only now.
    ASSERT_TRUE(test::WaitFor([&] {
        m_store.Frame();
        return m_list->LoadList() == &DataStatus::READY;
    }));
    EXPECT_EQ(m_list->loads, 1);
    const DataStatus* status = nullptr;
    // A record given up looks like an id without a file: null, but READY.
    EXPECT_FALSE(m_list->List(1, &status));
    EXPECT_EQ(status, &DataStatus::READY);
    EXPECT_EQ(m_list->List(2)->value, 22);
    EXPECT_EQ(m_list->List(129)->value, 31);
    // The record left out still counts towards progress, otherwise the target would never be
    // reached.
    EXPECT_EQ(uint32_t(m_list->GetPreloadProgress()), m_list->GetProgressTarget());
}

TEST_F(LoadAllOverGroupsTest, AFailedDecodeEndsThePassBeforeTheLaterIds) {
    Start({{1, 20, 0}, {2, 0}, {1, 22, 0}});
    ASSERT_TRUE(WaitForFirstRecord());
    // Twenty passes are far below the attempt bound, so record 1 is still being retried
    // throughout.
    for (int i = 0; i < 20; ++i) {
        m_store.Frame();
        EXPECT_EQ(m_list->LoadList(), &DataStatus::NOTLOADED);
    }
    const DataStatus* status = nullptr;
    EXPECT_EQ(m_list->List(0, &status)->value, 20);  // decoded before the failure
    // The status speaks for the whole list, not for this record: it stays NOTLOADED although the
    // record is returned.
    EXPECT_EQ(status, &DataStatus::NOTLOADED);
    // Its bytes came in the same group as record 0, yet the pass ends at record 1 before getting
    // here.
    EXPECT_FALSE(m_list->List(2));
    EXPECT_FALSE(m_list->List(128));
    EXPECT_FALSE(m_list->IsPreloaded());
}

}  // namespace
}  // namespace tvk::game
