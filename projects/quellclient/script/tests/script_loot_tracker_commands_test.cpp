// Commands 7600 to 7699 over scripts in their readable form, against the
// loot tracker's real SQLite file in the account's folder, read back with
// SQLite itself: sources and their counts, ordered listings, loot by name
// and by id, deletions, and the two ignore lists.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "quellclient/loottracker/loot_tracker_save_handler.h"
#include "quellclient/script/tests/script_fixture.h"
#include "quellclient/script/tests/script_text.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark::test {
namespace {

using loottracker::LootTrackerSaveHandler;

// 7600: a source met once.
std::string Source(const std::string& name, int32_t identifier) { return S(name) + P(1) + P(2) + P(identifier) + C(7600); }
// 7628: loot from the newest source of that identifier.
std::string Loot(const std::string& name, int32_t object, int32_t count, int32_t identifier) {
    // The command takes its arguments in push order: name, object, count and identifier.
    return S(name) + P(object) + P(count) + P(identifier) + C(7628);
}

// Gives each test a tracker on a real database file. Commands go through m_tracker, while Query
// opens the same file on its own connection, so a check sees what was really stored and not what
// the tracker remembers.
class LootTrackerCommands : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The folder has to exist before Init, because SQLite creates a missing file but not a
        // missing folder.
        VovoVodur3Cache::GetAccountDirectory().CreateDirectories();
        m_tracker.Init();
        // A fatal failure in SetUp keeps the test body from running against a closed tracker.
        ASSERT_TRUE(m_tracker.IsOpen());
        // The host gets a bare pointer to the fixture's member, which lives as long as the test
        // does.
        m_host.m_lootTracker = &m_tracker;
    }
    void TearDown() override {
        // Closed before the base class tears down its part, the reverse of SetUp.
        m_tracker.Close();
        ScriptTest::TearDown();
    }
    // Adds the return itself, so bodies are given without one. Only the ints are taken; a test
    // that expects strings fetches them with TakeStrings afterwards.
    std::vector<int32_t> Run(const std::string& body) {
        RunText(body + "  return\n");
        EXPECT_FALSE(g_SRStatics.GetErrorCapture().IsRaised()) << body;
        return TakeInts();
    }
    // One number from the file, as another program would read it.
    static int64_t Query(const char* sql) {
        // Copied into a string of its own, because the path object that c_str points into is gone
        // at the end of this statement.
        const std::string path = (VovoVodur3Cache::GetAccountDirectory() / LootTrackerSaveHandler::FILE_NAME).c_str();
        sqlite3* db = nullptr;
        // Read-only and without the create flag: a missing file is an error here instead of a new
        // empty database.
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // -999 marks a query without a row and cannot be mistaken for a count of 0.
        const int64_t v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -999;
        // The statement goes first; SQLite refuses to close a connection that still has an open
        // one.
        sqlite3_finalize(s);
        sqlite3_close(db);
        return v;
    }

    LootTrackerSaveHandler m_tracker;
};

TEST_F(LootTrackerCommands, ASourceMetTwiceCountsTwiceButIsOneTrackedName) {
    // The answers in order: Goblin was met twice, two different names are tracked, Cow was met
    // once, and an unknown name counts 0.
    EXPECT_EQ(Run(Source("Goblin", 7) + Source("Goblin", 8) + Source("Cow", 9) + S("Goblin") + C(7604) + C(7601) +
                  S("Cow") + C(7604) + S("Nobody") + C(7604)),
              (std::vector<int32_t> {2, 2, 1, 0}));
    // Every meeting is a row of its own, so two names make three rows.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM source"), 3);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM source WHERE sourceName = 'Goblin'"), 2);
    // The id of a name and the name of an id.
    const std::vector<int32_t> ids = Run(S("Cow") + C(7603));
    ASSERT_EQ(ids.size(), 1u);
    // An id that is not in the file answers with an empty string, not with a fault.
    Run(P(ids[0]) + C(7602) + P(9999) + C(7602));
    EXPECT_EQ(TakeStrings(), (std::vector<std::string> {"Cow", ""}));
}

// 7605 takes a start, a count and an order, fills a list and answers its length; 7606 reads one id
// of that list by index; 7607 empties it. The list outlasts a script: the second run still reads
// index 1 of the list the first one made.
TEST_F(LootTrackerCommands, OrderedListingsAndTheirBounds) {
    tvk::test::LogCapture log;
    // Order 2: every source id ascending.
    EXPECT_EQ(Run(Source("Goblin", 7) + Source("Goblin", 8) + Source("Cow", 9) + P(0) + P(10) + P(2) + C(7605) +
                  P(0) + C(7606) + P(2) + C(7606)),
              (std::vector<int32_t> {3, 1, 3}));
    // A bad order, start or count answers -1 and leaves the list.
    EXPECT_EQ(Run(P(0) + P(10) + P(4) + C(7605) + P(0) + P(-1) + P(0) + C(7605) + P(-1) + P(1) + P(0) + C(7605) +
                  P(1) + C(7606)),
              (std::vector<int32_t> {-1, -1, -1, 2}));
    // The three refused listings answer -1 without this message, which belongs to reading an index
    // outside the list.
    EXPECT_EQ(log.Count("Index was out of bounds of the ID array!"), 0u);
    // The list holds three ids at indexes 0 to 2, so 3 and -1 are the nearest ones outside.
    EXPECT_EQ(Run(P(3) + C(7606) + P(-1) + C(7606)), (std::vector<int32_t> {-1, -1}));
    EXPECT_EQ(log.Count("Index was out of bounds of the ID array!"), 2u);
    // Order 0: one id per name.
    EXPECT_EQ(Run(P(0) + P(10) + P(0) + C(7605) + C(7607) + P(0) + C(7606)), (std::vector<int32_t> {2, -1}));
}

TEST_F(LootTrackerCommands, LootAddsUpPerObjectTypeByNameAndById) {
    const std::vector<int32_t> counts =
        Run(Source("Goblin", 7) + Loot("Goblin", 995, 10, 7) + Loot("Goblin", 995, 5, 7) + Loot("Goblin", 526, 1, 7) +
            S("Goblin") + C(7609) + S("Goblin") + P(1) + C(7611) + S("Goblin") + C(7603));
    // Four values from three commands: 7609 pushes one, 7611 two and 7603 one. The check must be
    // fatal, since counts[3] is read below.
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_EQ(counts[0], 2);  // two object types
    const int32_t id = counts[3];
    // The same loot asked for by id: two object types, then 995 with its two drops added up, 10 +
    // 5 = 15.
    EXPECT_EQ(Run(P(id) + C(7610) + P(id) + P(2) + C(7612)), (std::vector<int32_t> {2, 995, 15}));
    // The file holds all that was dropped, 10 + 5 + 1 = 16.
    EXPECT_EQ(Query("SELECT SUM(count) FROM loot"), 16);
    EXPECT_EQ(Run(S("Goblin") + P(1) + C(7608)), (std::vector<int32_t> {id}));
}

TEST_F(LootTrackerCommands, EmptyNamesAndNegativeIdsAnswerWithoutTheDatabase) {
    // 7611 and 7612 answer with two ints even when there is nothing to find, and 7609 with one, so
    // three commands give five times -1.
    EXPECT_EQ(Run(S("") + P(1) + C(7611) + P(-1) + P(1) + C(7612) + S("") + C(7609)),
              (std::vector<int32_t> {-1, -1, -1, -1, -1}));
}

TEST_F(LootTrackerCommands, DeletionsByNameAndById) {
    Run(Source("Goblin", 7) + Loot("Goblin", 995, 10, 7) + Source("Cow", 9) + Loot("Cow", 1739, 1, 9));
    // A name without records changes nothing.
    Run(S("Nobody") + C(7614));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM source"), 2);
    // Deleting a name takes its loot along with its sources; the two queries check both tables.
    Run(S("Goblin") + C(7614));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM source WHERE sourceName = 'Goblin'"), 0);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM loot WHERE sourceName = 'Goblin'"), 0);
    // The id has to be fetched while the record still exists, as 7615 deletes by id only.
    const int32_t cow = Run(S("Cow") + C(7603))[0];
    Run(P(cow) + C(7615));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM source"), 0);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM loot"), 0);
    // Records are added again first, so that 7613 has something to clear in both tables.
    Run(Source("Goblin", 7) + Loot("Goblin", 995, 10, 7) + C(7613));
    EXPECT_EQ(Query("SELECT COUNT(*) FROM source") + Query("SELECT COUNT(*) FROM loot"), 0);
}

TEST_F(LootTrackerCommands, TheTwoIgnoreListsAreSeparate) {
    // A pattern with a quote is a bound value, never SQL.
    EXPECT_EQ(Run(S("Bones") + C(7616) + S("Bones") + C(7616) + S("x'); DROP TABLE loot; --") + C(7616) +
                  S("Chicken*") + C(7622) + C(7619) + C(7625)),
              (std::vector<int32_t> {2, 1}));
    // Bones was added twice but is kept once; the second row is the pattern with the quote.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM ignoreLoot"), 2);
    // The table is still there, so the pattern was stored as text and not run.
    EXPECT_EQ(Query("SELECT COUNT(*) FROM sqlite_master WHERE name = 'loot'"), 1);
    // The ids are read from the file, because adding a pattern does not push one.
    const int32_t bones = static_cast<int32_t>(Query("SELECT ID FROM ignoreLoot WHERE pattern = 'Bones'"));
    const int32_t chicken = static_cast<int32_t>(Query("SELECT ID FROM ignoreSource WHERE pattern = 'Chicken*'"));
    Run(P(bones) + C(7620) + P(chicken) + C(7626) + P(9999) + C(7626));
    EXPECT_EQ(TakeStrings(), (std::vector<std::string> {"Bones", "Chicken*", ""}));
    // Removing by pattern leaves one entry in the loot list, and removing by id empties the source
    // list.
    EXPECT_EQ(Run(S("Bones") + C(7617) + C(7619) + P(chicken) + C(7624) + C(7625)), (std::vector<int32_t> {1, 0}));
    // Taking out "b", which was never added, leaves "a" in place. 7621 clears only the loot list,
    // so the source list still counts 1 until 7627 clears it.
    EXPECT_EQ(Run(S("a") + C(7622) + S("b") + C(7623) + C(7621) + C(7619) + C(7625) + C(7627) + C(7625)),
              (std::vector<int32_t> {0, 1, 0}));
    EXPECT_EQ(Run(S("c") + C(7616) + S("c") + C(7617) + C(7619)), (std::vector<int32_t> {0}));
    Run(S("d") + C(7616));
    const int32_t d = static_cast<int32_t>(Query("SELECT ID FROM ignoreLoot WHERE pattern = 'd'"));
    // The id belongs to the loot list. 7624 works on the source list and leaves the entry alone;
    // 7618 removes it.
    EXPECT_EQ(Run(P(d) + C(7624) + C(7619) + P(d) + C(7618) + C(7619)), (std::vector<int32_t> {1, 0}));
}

TEST_F(LootTrackerCommands, NumbersAfterTheTableAreUnknown) {
    // 7629 follows the last command in use and 7699 ends the block. RunText is called directly
    // because Run would count the expected fault as a failure.
    for (int32_t op : {7629, 7699}) {
        RunText(C(op) + "  return\n");
        EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 2) << op;
    }
}

}  // namespace
}  // namespace tvk::quellmark::test
