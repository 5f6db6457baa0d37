/*
 * Checks that a set of archive settings is walked by id whatever the order of adding, answers null
 * for ids it lacks and refuses a second archive with a used id. The tests allocate settings on the
 * heap and free just the one the set refused.
 */
#include "cask/store/cask_archive_settings.h"

#include <gtest/gtest.h>

#include "assert_capture.h"

namespace tvk {
namespace {

CaskArchiveSettings* Make(uint32_t id, const Priority& priority = Priority::HIGH) {
    return new CaskArchiveSettings(id, &priority, 99, false, &EncodeType::NONE, false,
                                   CaskDiskCacheFormat::CLIENT_COMPRESSED, "client.test.cask");
}

TEST(CaskArchiveSetSettings, WalksArchivesInIdOrderAndAnswersNullForGaps) {
    CaskArchiveSetSettings set;
    set.Add(*Make(5));
    set.Add(*Make(2));
    // GetStart and GetNext share this cursor. It stays at the id of the last archive found, so it
    // is 5 after the walk.
    int cursor = 0;
    std::vector<uint32_t> walked;
    for (CaskArchiveSettings* a = set.GetStart(cursor); a != nullptr; a = set.GetNext(cursor)) {
        walked.push_back(a->GetArchiveID());
    }
    EXPECT_EQ(walked, (std::vector<uint32_t>{2, 5}));
    EXPECT_EQ(cursor, 5);
    EXPECT_EQ(set.GetByArchiveID(3), nullptr);
    EXPECT_EQ(set.GetMaximumArchiveID(), 5u);

    // Id 6 lies past the maximum of 5, which raises an assert as well as answering null.
    test::AssertCapture asserts;
    EXPECT_EQ(set.GetByArchiveID(6), nullptr);
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST(CaskArchiveSetSettings, SecondArchiveWithTheSameIdIsRefusedAndTheFirstKept) {
    CaskArchiveSetSettings set;
    CaskArchiveSettings* first = Make(4);
    set.Add(*first);
    CaskArchiveSettings* second = Make(4);
    test::AssertCapture asserts;
    set.Add(*second);
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_NE(asserts.LastMessage().find("ID already added: 4"), std::string::npos);
    EXPECT_EQ(set.GetByArchiveID(4), first);
    // A refused archive remains the caller's to free, while first stays with the set.
    delete second;
}

TEST(CaskArchiveSettings, PrefetchPriorityAndPreloadSize) {
    CaskArchiveSettings a(1, &Priority::LOW, 10, true, &EncodeType::PNG, true, CaskDiskCacheFormat::SERVER_COMPRESSED,
                          "x.cask");
    EXPECT_EQ(a.GetPrefetchPriority(), &Priority::LOW);
    EXPECT_TRUE(a.GetPreloadEnabled());
    EXPECT_TRUE(a.GetCanSaveToDisk());
    EXPECT_FALSE(a.IsHTTPValidated());
    EXPECT_EQ(a.GetPreloadSize(), 0u);
    a.SetTotalSize(1234);
    EXPECT_EQ(a.GetPreloadSize(), 1234u);
}

}  // namespace
}  // namespace tvk
