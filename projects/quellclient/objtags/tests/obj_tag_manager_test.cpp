// Object tags in both directions, their searches, and the account's real
// "ObjTags.dat" in a temporary home.
#include "quellclient/objtags/obj_tag_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "client_home.h"
#include "log_capture.h"
#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark::objtags {
namespace {

// Runs each test with account 42 logged in and its folder present under a temporary home, so
// saving and loading work on real files.
class ObjTagManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set first, because the account directory asked for next depends on it.
        VovoVodur3Cache::SetLoggedInAccountId("42");
        VovoVodur3Cache::GetAccountDirectory().CreateDirectories();
    }
    // Managers local to a test are destroyed before this runs, so their destructors still find an
    // account and save. That is why several tests end with ResetAll.
    void TearDown() override { VovoVodur3Cache::ClearLoggedInAccountId(); }
    static std::string Path() { return ObjTagManager::GetFilePath().c_str(); }
    static std::string ReadFile() {
        std::ifstream in(Path(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void WriteFile(const std::string& text) {
        std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
        out << text;
    }

    tvk::test::ClientHome m_home;
};

TEST_F(ObjTagManagerTest, TagsAreKeptInBothDirectionsOnce) {
    ObjTagManager tags;
    tags.AddTag(995, "cheap", 3);
    // The repeat must not add a second entry: the walk below meets 995 once, then 4151.
    tags.AddTag(995, "cheap", 3);
    tags.AddTag(4151, "cheap", 3);
    // An empty tag is ignored, which keeps the empty text free to mark the end of a walk.
    tags.AddTag(995, "", 3);
    EXPECT_TRUE(tags.HasTag(995, "cheap", 3));
    // The same id and tag in another group are unrelated.
    EXPECT_FALSE(tags.HasTag(995, "cheap", 2));
    ASSERT_TRUE(tags.FindIdsByTag("cheap", 3));
    EXPECT_EQ(tags.GetNextId(), 995u);
    EXPECT_EQ(tags.GetNextId(), 4151u);
    EXPECT_EQ(tags.GetNextId(), 0xFFFFFFFFu);
    ASSERT_TRUE(tags.FindTagsById(995, 3));
    EXPECT_EQ(tags.GetNextTag(), "cheap");
    EXPECT_EQ(tags.GetNextTag(), "");
    tags.RestartFindTags();
    EXPECT_EQ(tags.GetNextTag(), "cheap");

    // The last tag of an object takes the object out; the last object of a
    // tag takes the tag out.
    EXPECT_TRUE(tags.RemoveTagFromObj(995, "cheap", 3));
    // The pair is already gone, so a second removal answers false.
    EXPECT_FALSE(tags.RemoveTagFromObj(995, "cheap", 3));
    EXPECT_FALSE(tags.FindTagsById(995, 3));
    // Object 4151 still carries the tag, so there is something left to delete.
    EXPECT_TRUE(tags.DeleteTag("cheap", 3));
    EXPECT_FALSE(tags.FindIdsByTag("cheap", 3));
    EXPECT_TRUE(tags.AreTagsEmpty());
}

TEST_F(ObjTagManagerTest, InvalidGroupsDoNothing) {
    ObjTagManager tags;
    // One below the range, the first value above it, and one far outside.
    for (int32_t group : {-1, 16, 1000}) {
        SCOPED_TRACE(group);
        tags.AddTag(1, "x", group);
        EXPECT_FALSE(tags.HasTag(1, "x", group));
        EXPECT_FALSE(tags.FindTagsByGroup(group));
        EXPECT_FALSE(tags.FindIdsByGroup(group));
        EXPECT_FALSE(tags.DeleteTag("x", group));
        tags.ClearGroup(group);
    }
    EXPECT_TRUE(tags.AreTagsEmpty());
}

TEST_F(ObjTagManagerTest, AnEmptyGroupKeepsThePreviousIdsReadable) {
    ObjTagManager tags;
    tags.AddTag(7, "x", 1);
    ASSERT_TRUE(tags.FindIdsByGroup(1));
    // Group 2 holds nothing, so the call returns before touching the list or the cursor, and id 7
    // is still to be read.
    EXPECT_FALSE(tags.FindIdsByGroup(2));
    EXPECT_EQ(tags.GetNextId(), 7u);
    tags.ResetAll();
    EXPECT_TRUE(tags.AreTagsEmpty());
    // The reset removed the tags but not the found ids, so rewinding the cursor hands out 7 again.
    tags.RestartFindIds();
    EXPECT_EQ(tags.GetNextId(), 7u);
}

TEST_F(ObjTagManagerTest, SavesCompactJsonAndLoadsItBack) {
    {
        ObjTagManager tags;
        tags.AddTag(4151, "rare", 3);
        tags.AddTag(995, "cheap", 3);
        tags.SaveTags();
    }
    // "cheap" comes first although it was added second, because members are written sorted by
    // name.
    EXPECT_EQ(ReadFile(), R"([{"Group":3,"Tags":{"cheap":[995],"rare":[4151]}}])");
    // Starts out empty, so the tags it reports can only come from the file.
    ObjTagManager back;
    back.LoadTags();
    EXPECT_TRUE(back.HasTag(995, "cheap", 3));
    EXPECT_TRUE(back.HasTag(4151, "rare", 3));
    EXPECT_FALSE(back.HasTag(995, "rare", 3));
    // Emptied so that the destructor does not write the tags out again.
    back.ResetAll();
}

TEST_F(ObjTagManagerTest, AFailedSaveLeavesThePreviousFile) {
    const std::string previous = R"([{"Group":0,"Tags":{"a":[1]}}])";
    WriteFile(previous);
    // Something in the way of the file written beside it.
    Filename(Path() + ".tmp").CreateDirectories();
    tvk::test::LogCapture log;
    ObjTagManager tags;
    // At least one tag is needed to reach the writing path; with none held, the save would delete
    // the file instead.
    tags.AddTag(2, "b", 1);
    tags.SaveTags();
    EXPECT_TRUE(log.Contains("Error creating Obj Tags file"));
    EXPECT_EQ(ReadFile(), previous);
    // With tags still held, the destructor would attempt the same blocked save again.
    tags.ResetAll();
}

TEST_F(ObjTagManagerTest, NoTagsAtSaveMeansNoFile) {
    WriteFile(R"([{"Group":0,"Tags":{"a":[1]}}])");
    ObjTagManager tags;
    tags.SaveTags();
    EXPECT_FALSE(ObjTagManager::GetFilePath().Exists());
    // Loading without a file is no error and adds nothing.
    tags.LoadTags();
    EXPECT_TRUE(tags.AreTagsEmpty());
}

// Whatever the file holds that breaks the rules is dropped and the rest
// loads; a file that does not parse is logged and loads nothing.
TEST_F(ObjTagManagerTest, OutsideFilesFailSoft) {
    // One file text, whether id 5 must end up tagged "a" in group 1, and the log text expected; a
    // null there means that the log is not checked.
    struct Case {
        const char* what;
        const char* text;
        bool loadsA;
        const char* logged;
    };
    // In the last case group 16 is out of range, the next element has no group and the third has a
    // string for one. In group 1 the empty tag is dropped, the repeated 5 is kept once, -1, "6"
    // and 7.5 are no unsigned integers, and "b" has no array. The final 7 is not an object.
    const Case cases[] = {
        {"unparseable", "[", false, "Could not parse ObjTag JSON! Error: "},
        {"empty array", "[]", false, nullptr},
        {"empty file", "", false, nullptr},
        {"not an array", R"({"Group":1})", false, nullptr},
        {"bad groups and tags",
         R"([{"Group":16,"Tags":{"z":[1]}},{"Tags":{"z":[2]}},{"Group":"1","Tags":{"z":[3]}},)"
         R"({"Group":1,"Tags":{"":[4],"a":[5,5,-1,"6",7.5],"b":"x"}},7])",
         true, nullptr},
    };
    // Nested past the shared reader's limit (the library itself would
    // throw at its own, lower one).
    const std::string deep = std::string(3000, '[') + std::string(3000, ']');
    {
        SCOPED_TRACE("nested 3,000 deep");
        WriteFile(deep);
        tvk::test::LogCapture log;
        ObjTagManager tags;
        tags.LoadTags();
        // The message must name the nesting, which shows that the depth limit refused the text and
        // not some other parse error.
        EXPECT_TRUE(log.Contains("Could not parse ObjTag JSON! Error: document nested deeper than"));
        EXPECT_FALSE(tags.HasTag(5, "a", 1));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(c.text);
        // Made anew for each case, so a message logged by an earlier one cannot satisfy the check.
        tvk::test::LogCapture log;
        ObjTagManager tags;
        tags.LoadTags();
        if (c.logged) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
        EXPECT_EQ(tags.HasTag(5, "a", 1), c.loadsA);
        if (c.loadsA) {
            ASSERT_TRUE(tags.FindIdsByTag("a", 1));
            EXPECT_EQ(tags.GetNextId(), 5u);
            EXPECT_EQ(tags.GetNextId(), 0xFFFFFFFFu);
            // Listing the whole group shows that nothing else slipped in, such as id 4 under the
            // empty tag.
            ASSERT_TRUE(tags.FindIdsByGroup(1));
            EXPECT_EQ(tags.GetNextId(), 5u);
            EXPECT_EQ(tags.GetNextId(), 0xFFFFFFFFu);
        }
        // Leaves the destructor nothing to write for this case.
        tags.ResetAll();
    }
}

// Login loads the account's tags and opens its loot record; logout saves
// the tags (none held: no file) and closes the record.
TEST(AccountRecords, LoginLoadsAndLogoutSavesAndCloses) {
    tvk::test::ClientHome home;
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    // What finishing the initialisation makes.
    client.GetAccountData().MakeObjTags();
    client.InitAndLoadPerAccountData(77);
    EXPECT_TRUE(client.GetAccountData().GetLootTracker().IsOpen());
    client.GetAccountData().GetObjTags()->AddTag(995, "cheap", 3);
    client.SaveAndClosePerAccountData();
    EXPECT_FALSE(client.GetAccountData().GetLootTracker().IsOpen());
    // Logout must also empty the manager: loading adds to what is held, so leftover tags would mix
    // into the next account's.
    EXPECT_TRUE(client.GetAccountData().GetObjTags()->AreTagsEmpty());
    // Built by hand from the account number 77, which checks the folder layout independently of
    // GetFilePath.
    const Filename file = VovoVodur3Cache::GetRootStorage() / "users" / "77" / ObjTagManager::FILE_NAME;
    EXPECT_TRUE(file.Exists());

    client.InitAndLoadPerAccountData(77);
    EXPECT_TRUE(client.GetAccountData().GetObjTags()->HasTag(995, "cheap", 3));
    // This was the only tag, so the logout that follows deletes the file instead of writing an
    // empty one.
    client.GetAccountData().GetObjTags()->RemoveTagFromObj(995, "cheap", 3);
    client.SaveAndClosePerAccountData();
    EXPECT_FALSE(file.Exists());
}

}  // namespace
}  // namespace tvk::quellmark::objtags
