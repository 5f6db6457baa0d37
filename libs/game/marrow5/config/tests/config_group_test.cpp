/*
 * Checks the table of config groups and the arithmetic that turns a record id into an archive
 * group and a file. A small provider serves an index encoded in memory, and the type lists built
 * on it take their counts from that index, so no record is ever loaded. A group's bit count
 * decides the mapping: with bits, the high part of the id picks the archive group and the low part
 * the file; without them, the config group's own number is the archive group and the record id is
 * the file. Counts follow the highest ids present, so gaps in the index are counted too.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "assert_capture.h"
#include "cachegen/cask_index_encoder.h"
#include "game/marrow5/config/base_config_type_list.h"
#include "game/marrow5/config/cask_config_group.h"
#include "game/marrow5/config/config_type_list_strategy.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

TEST(CaskConfigGroup, NamesAndBitCountsByGroupId) {
    EXPECT_STREQ(CaskConfigGroup::GetTypeName(CaskConfigGroup::GetByGroupID(85)), "ACHIEVEMENTTYPE");
    EXPECT_STREQ(CaskConfigGroup::GetTypeName(CaskConfigGroup::LOCTYPE), "LOCTYPE");
    EXPECT_EQ(CaskConfigGroup::VARCLANTYPE->GetGroupID(), 47u);
    EXPECT_EQ(CaskConfigGroup::STRUCTTYPE->GetGroupBitSize(), 5u);
    EXPECT_EQ(CaskConfigGroup::GetTypeName(CaskConfigGroup::GetByGroupID(14)), nullptr);
    EXPECT_EQ(CaskConfigGroup::GetTypeName(CaskConfigGroup::GetByGroupID(0)), nullptr);
    // An id without a group inside the table still yields an object, one with no name and the
    // largest uint32_t as its id. A caller can't detect a gap by testing for null.
    EXPECT_EQ(CaskConfigGroup::GetByGroupID(14)->GetGroupID(), uint32_t(-1));
    int named = 0;
    for (uint32_t id = 0; id < CaskConfigGroup::ENUM_SIZE; ++id) {
        named += CaskConfigGroup::GetTypeName(CaskConfigGroup::GetByGroupID(id)) != nullptr;
    }
    // The total changes with each named group that is added or removed, so this number has to be
    // updated along with the table.
    EXPECT_EQ(named, 53);
    EXPECT_TRUE(CaskConfigGroup::CHATPHRASETYPE->IgnoreEntryCount());
    EXPECT_FALSE(CaskConfigGroup::QUESTTYPE->IgnoreEntryCount());
    test::AssertCapture asserts;
    // 85 is the last id in the table. Past it the look-up raises one assertion and returns null,
    // unlike the gap at 14; the capture is set up just before so that it counts only this one.
    EXPECT_EQ(CaskConfigGroup::GetByGroupID(86), nullptr);
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST(ConfigTypeListStrategy, ArrayHoldsOneStrategyForEveryGroup) {
    const auto strategies = configtype::GetConfigTypeListContainerStrategyArray(configtype::PRELOAD_PACKED);
    // One slot for each group id from 0 to 85, gaps included, so a group id can index the array
    // directly.
    EXPECT_EQ(strategies.size(), 86u);
    for (auto s : strategies) EXPECT_EQ(s, configtype::PRELOAD_PACKED);
}

// Serves one archive index from bytes, as the client's adapter does from the
// classic store; no worker, no downloads.
class IndexProvider final : public CaskResourceProvider {
public:
    // The index is parsed here once, before a list can ask for it. The worker pointer is null, so
    // nothing can be fetched later.
    explicit IndexProvider(const cachegen::Bytes& index, CaskArchiveSetSettings& set)
        : CaskResourceProvider("store", "", "", nullptr, Packet(), 0, set, false, nullptr, nullptr, "") {
        Packet data(index.data(), index.size());
        m_index = CaskIndex(0, {}, data);
    }
    // The archive settings are ignored: each list gets the same index, whatever archive number it
    // was built with. The pointer handed out refers to a member, so it is valid only as long as
    // the provider lives.
    const DataStatus* GetIndex(const CaskIndex** out, const CaskArchiveSettings&) override {
        *out = &m_index;
        return &DataStatus::READY;
    }

private:
    CaskIndex m_index;
};

cachegen::CaskIndexGroup Group(uint32_t id, std::vector<uint32_t> files) {
    cachegen::CaskIndexGroup g;
    g.id = id;
    g.version = 1;
    g.fileIds = std::move(files);
    return g;
}

TEST(BaseConfigTypeList, RecordIdsSplitIntoGroupAndFileByTheGroupsBits) {
    cachegen::CaskIndexLayout layout;
    // Group 1 is missing and group 2 skips files 1 to 3, so the counts below show whether gaps are
    // included.
    layout.groups = {Group(0, {0, 1, 2}), Group(2, {0, 4}), Group(3, {0})};
    CaskArchiveSetSettings set;
    test::LogCapture quiet;
    IndexProvider provider(cachegen::EncodeCaskIndex(layout), set);
    const CaskArchiveSettings archive(16, &Priority::HIGHEST, 99, true, &EncodeType::NONE, false,
                                      CaskDiskCacheFormat::CLIENT_COMPRESSED, "client.loc.config.cask");

    const BaseConfigTypeList loc(&ModeGame::QUELLMARK, &Language::EN, provider, archive, CaskConfigGroup::LOCTYPE);
    // LOCTYPE uses 8 bits: 1000 = 3 * 256 + 232. The split is pure arithmetic, as group 3 of this
    // index holds no file 232.
    EXPECT_EQ(loc.GetClientGroupID(1000), 3);
    EXPECT_EQ(loc.GetClientFileID(1000), 232);
    // Groups 0..3: 3 + 0 + 5 + 1 record slots; the last group starts at 3 << 8.
    EXPECT_EQ(loc.GetGroupCount(), 4u);
    EXPECT_EQ(loc.GetEntryCount(), 9u);
    // This is one past the highest id, not the highest id itself: group 3 ends with file 0, so the
    // last record is 768 and the result 769.
    EXPECT_EQ(loc.GetMaxEntryIndex(), (3u << 8) + 1u);
    // The target is the 9 record slots plus the 4 groups.
    EXPECT_EQ(loc.GetProgressTarget(), 13u);
    EXPECT_EQ(loc.GetLoadTime(), 0u);

    // Without bits the group is one group of the archive, one file a record.
    const BaseConfigTypeList quest(&ModeGame::QUELLMARK, &Language::EN, provider, archive,
                                   CaskConfigGroup::GetByGroupID(2));
    EXPECT_EQ(quest.GetClientGroupID(1000), 2);
    EXPECT_EQ(quest.GetClientFileID(1000), 1000);
    // Files 0 and 4 span five slots. The mapping above does not check this range, so record 1000
    // still gets a file id.
    EXPECT_EQ(quest.GetEntryCount(), 5u);
    EXPECT_EQ(quest.GetMaxEntryIndex(), 5u);
    EXPECT_EQ(quest.GetGroupCount(), 1u);

    const BaseConfigTypeList phrases(&ModeGame::QUELLMARK, &Language::EN, provider, archive,
                                     CaskConfigGroup::CHATPHRASETYPE);
    // CHATPHRASETYPE ignores its entry count, which leaves 0 here, yet the progress target stays
    // at 1 and not 0.
    EXPECT_EQ(phrases.GetEntryCount(), 0u);
    EXPECT_EQ(phrases.GetProgressTarget(), 1u);
}

// How record ids map onto groups and files, and how many ids each list
// covers, for a group of each kind of the table.
TEST(BaseConfigTypeList, EachGroupKindMapsItsIdsAndCountsItsSpan) {
    struct Case {
        const CaskConfigGroup* group;
        std::vector<cachegen::CaskIndexGroup> layout;
        // In each case this is also the highest id in the index, which is why the expected maximum
        // is always one more, 301.
        int32_t record;
        int32_t wantGroup;
        int32_t wantFile;
        uint32_t wantMaxEntryIndex;
        uint32_t wantGroupCount;
    };
    std::vector<cachegen::CaskIndexGroup> structs;
    for (uint32_t g = 0; g <= 9; ++g) structs.push_back(Group(g, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // Record 300 splits differently by bit count: with 5 bits it is 9 * 32 + 12, with 7 bits 2 *
    // 128 + 44. The absent group 1 still counts, making three groups in the second case.
    const Case cases[] = {
        // 5 bits: the highest group 9 holds files 0-12, so ids run to 9 << 5 | 12.
        {CaskConfigGroup::STRUCTTYPE, structs, 300, 9, 12, 301, 10},
        // 7 bits: record 300 is file 44 of group 2.
        {CaskConfigGroup::ACHIEVEMENTTYPE, {Group(0, {0}), Group(2, {0, 44})}, 300, 2, 44, (2u << 7) + 45, 3},
        // No bits: the group numbered by the config group holds the records.
        {CaskConfigGroup::PARAMTYPE, {Group(11, {0, 300})}, 300, 11, 300, 301, 1},
    };
    CaskArchiveSetSettings set;
    test::LogCapture quiet;
    for (const Case& c : cases) {
        // Names the config group in a failure message, since the checks below are the same for all
        // cases.
        SCOPED_TRACE(CaskConfigGroup::GetTypeName(c.group));
        cachegen::CaskIndexLayout layout;
        layout.groups = c.layout;
        IndexProvider provider(cachegen::EncodeCaskIndex(layout), set);
        const CaskArchiveSettings archive(22, &Priority::HIGHEST, 99, true, &EncodeType::NONE, false,
                                          CaskDiskCacheFormat::CLIENT_COMPRESSED, "client.config.cask");
        const BaseConfigTypeList list(&ModeGame::QUELLMARK, &Language::DE, provider, archive, c.group);
        EXPECT_EQ(list.GetClientGroupID(c.record), c.wantGroup);
        EXPECT_EQ(list.GetClientFileID(c.record), c.wantFile);
        EXPECT_EQ(list.GetMaxEntryIndex(), c.wantMaxEntryIndex);
        EXPECT_EQ(list.GetGroupCount(), c.wantGroupCount);
        EXPECT_EQ(list.GetModeGame(), &ModeGame::QUELLMARK);
        EXPECT_EQ(list.GetLanguage(), &Language::DE);
        // Comparing addresses shows that the list refers to the provider it was given and not to a
        // copy, so the provider must outlive the list.
        EXPECT_EQ(&list.GetResourceProvider(), &provider);
    }
}

}  // namespace
}  // namespace tvk::game
