/*
 * Checks a list that loads whole groups as stored bytes and decodes a record only when it is first
 * looked up. SetUp scripts the groups, starts the store and makes the list; Load then turns frames
 * until the list is READY, and lookups after that need no more requests. A global counter of
 * decodes shows when work really happens, and the page counts show what the container holds on to.
 * Derived fixtures withhold or damage the groups through flags that SetUp reads, so the flags have
 * to be set in a constructor.
 */
#include "game/marrow5/config/config_type_preload_packed_container.h"

#include <gtest/gtest.h>

#include "game/marrow5/config/base_template_config_type_list.h"
#include "log_capture.h"
#include "scripted_store.h"

namespace tvk::game {
namespace {

// Global because the container makes the records itself, so a test has no instance to ask
// beforehand. SetUp puts it back to 0 for each test.
int g_decodes = 0;

// A record whose opcode 1 carries one byte; counts its decodes.
class PackedRecord final : public ConfigType<PackedRecord> {
public:
    PackedRecord(BaseConfigTypeList* list, int32_t id) : ConfigType<PackedRecord>(list, id) {}
    // Overridden in order to count once a record; DecodeType would count once an opcode. The base
    // class still does the decoding.
    const DataStatus* Decode(Packet& packet) override {
        ++g_decodes;
        return ConfigType<PackedRecord>::Decode(packet);
    }
    const DataStatus* DecodeType(Packet& packet, unsigned int opcode) override {
        if (opcode == 1) value = packet.g1();
        return &DataStatus::READY;
    }
    void PostDecode() override {}
    int value = -1;
};

using PackedList = BaseTemplateConfigTypeList<PackedRecord>;
using Container = ConfigTypePreloadPackedContainer<PackedRecord>;

constexpr uint32_t kArchive = 17;

// The enum archive (256 records a group): group 0 holds records 0, 1 and 3,
// group 1 is absent and group 2 holds record 512 alone.
class PreloadPackedTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_decodes = 0;
        // A record id is group * 256 + file, so file 0 of group 2 is id 512.
        m_store.layouts[kArchive].groups = {test::IndexGroup(0, {0, 1, 3}), test::IndexGroup(2, {0})};
        m_store.highestArchive = kArchive;
        if (serveGroups) {
            m_store.groups[kArchive << 24 | 0] =
                damagedGroup ? cachegen::Bytes{1, 0, 0, 0, 99} : test::StoredGroup({{1, 10, 0}, {1, 11, 0}, {1, 13, 0}});
            // Stored as the bare opcode stream, without the StoredGroup wrapping that a group of
            // several files needs.
            m_store.groups[kArchive << 24 | 2] = {1, 52, 0};
        }
        m_archive = m_store.StartOverArchive(kArchive, m_set);
        ASSERT_NE(m_archive, nullptr);
        m_list = std::make_unique<PackedList>(configtype::PRELOAD_PACKED, &ModeGame::QUELLMARK, &Language::EN,
                                              *m_store.provider, *m_archive, CaskConfigGroup::ENUMTYPE, 0);
    }
    // Drops the list while the store and provider it was made with still stand.
    void TearDown() override { m_list.reset(); }
    void Frame() { m_store.Frame(); }
    bool Load() {
        return test::WaitFor([&] {
            Frame();
            return m_list->LoadList() == &DataStatus::READY;
        });
    }
    // The cast is unchecked and holds only because SetUp makes the list with PRELOAD_PACKED.
    Container& Packed() { return *static_cast<Container*>(m_list->GetContainer()); }

    bool serveGroups = true;
    bool damagedGroup = false;
    CaskArchiveSetSettings m_set;
    CaskArchiveSettings* m_archive = nullptr;
    test::ScriptedStore m_store;
    std::unique_ptr<PackedList> m_list;
};

TEST_F(PreloadPackedTest, NothingAnswersBeforeTheGroupsAreIn) {
    const DataStatus* status = nullptr;
    // Before loading, -1 and the ids with files all get the same answer; once loaded, they differ.
    for (int id : {0, -1, 512}) {
        EXPECT_FALSE(m_list->List(id, &status));
        EXPECT_EQ(status, &DataStatus::NOTLOADED) << id;
    }
    EXPECT_FALSE(m_list->IsPreloaded());
}

TEST_F(PreloadPackedTest, LoadingKeepsGroupBytesAndDecodesOnFirstLookup) {
    ASSERT_TRUE(Load());
    EXPECT_TRUE(m_list->IsPreloaded());
    // The absent group 1 is counted among the three groups. The five ids are 0 to 3, with the gap
    // at 2, and 512.
    EXPECT_EQ(m_list->GetProgressTarget(), 8u);  // 3 groups + 5 record ids
    EXPECT_EQ(uint32_t(m_list->GetPreloadProgress()), m_list->GetProgressTarget());
    // Loading only keeps the bytes; no record has been decoded yet.
    EXPECT_EQ(g_decodes, 0);
    EXPECT_GT(m_list->GetLoadTime(), 0u);

    const DataStatus* status = nullptr;
    const shared_ptr<PackedRecord>& first = m_list->List(1, &status);
    ASSERT_TRUE(first);
    EXPECT_EQ(status, &DataStatus::READY);
    EXPECT_EQ(first->value, 11);
    // List returns a reference to the container's own slot, so equal addresses prove that the
    // second call reached the same slot.
    EXPECT_EQ(&m_list->List(1), &first);  // the same slot, not decoded again
    EXPECT_EQ(g_decodes, 1);
    EXPECT_EQ(m_list->List(3)->value, 13);
    EXPECT_EQ(m_list->List(512)->value, 52);  // a one-file group is the file

    // Records without a file, in a listed group or an absent one.
    for (int id : {2, 300}) {
        // The answer here is MISSING, where a load-all list reports READY for an id without a
        // file. Id 300 would be file 44 of the absent group 1.
        EXPECT_FALSE(m_list->List(id, &status));
        EXPECT_EQ(status, &DataStatus::MISSING) << id;
    }
    // One page holds records 1 and 3 and another holds 512; the failed lookups of 2 and 300 add
    // none.
    EXPECT_EQ(Packed().GetPageCount(), 2u);
    EXPECT_EQ(m_list->LoadList(), &DataStatus::READY);
}

TEST_F(PreloadPackedTest, NegativeIdsGiveUndecodedRecords) {
    ASSERT_TRUE(Load());
    const DataStatus* status = nullptr;
    const shared_ptr<PackedRecord> none = m_list->List(-1, &status);
    ASSERT_TRUE(none);
    EXPECT_EQ(status, &DataStatus::READY);
    EXPECT_EQ(none->value, -1);
    EXPECT_EQ(g_decodes, 0);
    EXPECT_EQ(Packed().GetPageListCount(), 0u);  // id -1 has a slot of its own
    m_list->CacheReset();
    // The record for -1 outlives the reset, unlike those kept in pages.
    EXPECT_EQ(m_list->List(-1), none);

    ASSERT_TRUE(m_list->List(-2));
    EXPECT_EQ(Packed().GetPageListCount(), 1u);  // -2 lies in the last page list
    // Unlike -1, id -2 takes the ordinary path through a page list and a page.
    EXPECT_EQ(Packed().GetPageCount(), 1u);
}

TEST_F(PreloadPackedTest, CleaningDropsOnlyRecordsNobodyElseHolds) {
    ASSERT_TRUE(Load());
    // This copy is a second owner of record 0, which is what protects it from the cleaning below.
    shared_ptr<PackedRecord> held = m_list->List(0);
    // A raw pointer owns nothing, so the container stays the only holder of record 1 and may drop
    // it.
    const PackedRecord* dropped = m_list->List(1).get();
    m_list->CacheClean(0);  // ids 0 to 15 visited
    EXPECT_EQ(m_list->List(0), held);
    // Still the two first decodes, of records 0 and 1: the lookup of record 0 found the held one.
    EXPECT_EQ(g_decodes, 2);
    EXPECT_NE(m_list->List(1).get(), nullptr);
    EXPECT_EQ(g_decodes, 3);  // record 1 was decoded again from memory
    (void)dropped;

    // Without this, record 0 would survive the sweep and keep its page alive.
    held.reset();
    for (int i = 0; i < 4096; ++i) m_list->CacheClean(2000);  // one whole sweep
    EXPECT_EQ(Packed().GetPageCount(), 0u);  // the page went with its last record
    // The sweep removes decoded records but not the stored bytes, so the record can be decoded
    // anew.
    EXPECT_EQ(m_list->List(0)->value, 10);
    EXPECT_EQ(Packed().GetPageCount(), 1u);
}

TEST_F(PreloadPackedTest, ResetDecodesAgainWithoutAskingTheStore) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(m_list->List(1));
    Frame();
    // Taken after a frame, so that requests already on their way are counted.
    const size_t requests = m_store.worker->CountOf(WORKER_GROUP);
    m_list->CacheReset();
    EXPECT_EQ(Packed().GetPageCount(), 0u);
    EXPECT_EQ(m_list->List(1)->value, 11);
    // A request caused by the lookup would reach the worker in this frame and change the count.
    Frame();
    EXPECT_EQ(m_store.worker->CountOf(WORKER_GROUP), requests);
    m_list->CacheResize(1);
    // Resizing to 1 leaves the page of record 1 in place.
    EXPECT_EQ(Packed().GetPageCount(), 1u);
}

TEST_F(PreloadPackedTest, DirectFetchDecodesAFreshRecordEachTime) {
    ASSERT_TRUE(Load());
    const shared_ptr<PackedRecord> a = m_list->DirectFetch(3);
    const shared_ptr<PackedRecord> b = m_list->DirectFetch(3);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->value, b->value);
    // Records fetched directly are not entered in the container, so no page is made for them.
    EXPECT_EQ(Packed().GetPageCount(), 0u);
}

class PreloadPackedWaitTest : public PreloadPackedTest {
protected:
    PreloadPackedWaitTest() { serveGroups = false; }
};

TEST_F(PreloadPackedWaitTest, AGroupStillDownloadingKeepsTheListLoading) {
    for (int i = 0; i < 5; ++i) {
        Frame();
        EXPECT_EQ(m_list->LoadList(), &DataStatus::NOTLOADED);
    }
    EXPECT_FALSE(m_list->IsPreloaded());
    EXPECT_EQ(m_list->GetPreloadProgress(), 1);  // only the absent group
    // Groups 0 and 2 are both requested; group 1 is not in the index, so there is nothing to ask
    // for.
    EXPECT_TRUE(test::WaitFor([&] { return m_store.worker->CountOf(WORKER_GROUP) >= 2; }));
}

// Group 0's bytes are no stored layout of three files.
class PreloadPackedDamagedTest : public PreloadPackedTest {
protected:
    PreloadPackedDamagedTest() { damagedGroup = true; }
};

TEST_F(PreloadPackedDamagedTest, ARecordTheGroupBytesDoNotHoldIsMissing) {
    // Loading succeeds even so, because the bytes of a group are not taken apart until one of its
    // records is looked up.
    ASSERT_TRUE(Load());
    test::LogCapture log;
    const DataStatus* status = nullptr;
    EXPECT_FALSE(m_list->List(1, &status));
    EXPECT_EQ(status, &DataStatus::MISSING);
    EXPECT_TRUE(log.Contains("record 1 is not in the stored data of group 0"));
    // A failed lookup leaves no empty page behind.
    EXPECT_EQ(Packed().GetPageCount(), 0u);
    EXPECT_EQ(m_list->List(512)->value, 52);  // the other group is sound
}

}  // namespace
}  // namespace tvk::game
