// The loot tracker on a real SQLite file in a temporary home: a new
// database, sources and their loot, the scratch fills, the ignore lists,
// the listings and an older schema being replaced.
#include "quellclient/loottracker/loot_tracker_save_handler.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "client_home.h"
#include "full_disk.h"
#include "log_capture.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark::loottracker {
namespace {

// Gives each test an account folder to hold a real database file. SetUp logs in first because
// Init() takes its path from that account, and makes the folder because sqlite3_open creates a
// missing file but no directories. Exec and TableCount open a connection of their own, so they
// work on the file itself and not through the tracker under test.
class LootTrackerTest : public ::testing::Test {
protected:
    void SetUp() override {
        VovoVodur3Cache::SetLoggedInAccountId("42");
        VovoVodur3Cache::GetAccountDirectory().CreateDirectories();
    }
    void TearDown() override { VovoVodur3Cache::ClearLoggedInAccountId(); }
    static std::string Path() {
        return (VovoVodur3Cache::GetAccountDirectory() / LootTrackerSaveHandler::FILE_NAME).c_str();
    }
    // Runs SQL on the file directly, as another program would.
    static void Exec(const char* sql) {
        sqlite3* db = nullptr;
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_EQ(sqlite3_open(Path().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    // Uses no ASSERT, since those macros need a function returning void.
    static int TableCount() {
        sqlite3* db = nullptr;
        sqlite3_open(Path().c_str(), &db);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'", -1, &s, nullptr);
        sqlite3_step(s);
        const int n = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
        return n;
    }

    // A member, so it exists before SetUp asks for the account folder and outlasts TearDown.
    tvk::test::ClientHome m_home;
};

// Covers the path from version 0, which a new file is given, to 1, including the drops that find
// nothing.
TEST_F(LootTrackerTest, ANewDatabaseEndsAtTheCurrentVersionWithItsTables) {
    LootTrackerSaveHandler tracker;
    tracker.Init();
    ASSERT_TRUE(tracker.IsOpen());
    EXPECT_EQ(tracker.GetStoredVersion(), 1);
    EXPECT_EQ(tracker.GetNumberOfTrackedSources(), 0);
    tracker.Close();
    // version, the six tables and SQLite's own counter table.
    EXPECT_EQ(TableCount(), 8);
}

TEST_F(LootTrackerTest, RowsOutliveTheSessionAtTheCurrentVersion) {
    {
        // The inner scope ends the first session through the destructor, so the rows must have
        // reached the file without an explicit Close.
        LootTrackerSaveHandler tracker;
        tracker.Init();
        tracker.AddSource("Goblin", 1, 2, 300);
        // The fields are name, source id, object id and count: 12 of item 995. The second session
        // therefore reports 1 different item, not 12.
        tracker.UpsertLoot({"Goblin", tracker.GetSourceIdByName("Goblin"), 995, 12});
    }
    LootTrackerSaveHandler again;
    again.Init();
    EXPECT_EQ(again.GetSourceCount("Goblin"), 1);
    EXPECT_EQ(again.GetLootItemsBySourceName("Goblin"), 1);
    EXPECT_EQ(again.GetSourceIdByIdentifier(300), again.GetSourceIdByName("Goblin"));
    EXPECT_EQ(again.GetSourceNameById(again.GetSourceIdByName("Goblin")), "Goblin");
}

// A file of another schema version loses our tables (a fixed list, not
// the names the file lists) and gets the current ones.
TEST_F(LootTrackerTest, AnOlderSchemaIsReplacedInOneGo) {
    // The old source table has no sourceName, so the statements could not be compiled against it;
    // the AddSource further down works only if the table was really replaced. The quoted name
    // belongs to a single table and contains SQL that would remove the version table if it were
    // ever run.
    Exec("CREATE TABLE version (ID INTEGER PRIMARY KEY, versionNumber INTEGER);"
         "INSERT INTO version VALUES (1, 0);"
         "CREATE TABLE source (sourceID INTEGER, oldColumn TEXT);"
         "INSERT INTO source VALUES (5, 'old');"
         "CREATE TABLE \"x; DROP TABLE version\" (a INTEGER);");
    // Started before Init, because the table names are logged during the schema change.
    tvk::test::LogCapture log;
    LootTrackerSaveHandler tracker;
    tracker.Init();
    ASSERT_TRUE(tracker.IsOpen());
    EXPECT_EQ(tracker.GetStoredVersion(), 1);
    EXPECT_EQ(tracker.GetNumberOfTrackedSources(), 0);
    tracker.AddSource("Imp", 0, 0, 0);
    EXPECT_EQ(tracker.GetSourceCount("Imp"), 1);
    EXPECT_TRUE(log.Contains("Loot tracker schema change: table x; DROP TABLE version"));
}

TEST_F(LootTrackerTest, LootOfOneItemForASourceComesBackSummed) {
    LootTrackerSaveHandler tracker;
    tracker.Init();
    tracker.AddSource("Goblin", 1, 2, 0);
    const int32_t id = tracker.GetSourceIdByName("Goblin");
    // Item 995 is recorded twice with another item in between, so the summing cannot depend on the
    // rows being neighbours: 10 + 5 gives 15. In objectId order 995 comes before 4151, which makes
    // them index 1 and 2.
    tracker.UpsertLoot({"Goblin", id, 995, 10});
    tracker.UpsertLoot({"Goblin", id, 4151, 1});
    tracker.UpsertLoot({"Goblin", id, 995, 5});
    EXPECT_EQ(tracker.GetLootItemsBySourceName("Goblin"), 2);
    EXPECT_EQ(tracker.GetLootItemsBySourceId(id), 2);
    EXPECT_EQ(tracker.GetLootItemsBySourceName(""), -1);

    // Every fill numbers its rows from 1, also after earlier fills.
    for (int fill = 0; fill < 3; ++fill) {
        SCOPED_TRACE(fill);
        const SourceItem first = tracker.GetSourceLootItemByName("Goblin", 1);
        EXPECT_EQ(first.objectId, 995);
        EXPECT_EQ(first.count, 15);
        EXPECT_EQ(first.sourceName, "Goblin");
        const SourceItem second = tracker.GetSourceLootItemById(id, 2);
        EXPECT_EQ(second.objectId, 4151);
        EXPECT_EQ(second.count, 1);
        EXPECT_EQ(second.sourceID, id);
    }
    // 0 and -1 are refused before the read, while 3 is one past the two items. All three must
    // still clear the scratch table.
    for (int32_t index : {0, -1, 3}) {
        SCOPED_TRACE(index);
        const SourceItem none = tracker.GetSourceLootItemByName("Goblin", index);
        EXPECT_EQ(none.objectId, -1);
        EXPECT_EQ(none.count, -1);
    }
    EXPECT_EQ(tracker.GetSourceLootItemById(-1, 1).objectId, -1);
    EXPECT_EQ(tracker.GetSourceLootItemByName("", 1).objectId, -1);
}

// The three Goblin rows get ids 1 to 3 and Imp gets 4, which must not show up under the other
// name. Index 4 is the telling one: if the scratch rows were not cleared, it would find the first
// row of an earlier fill, 3, instead of 0.
TEST_F(LootTrackerTest, SourcesOfANameListHighestIdFirstInEveryFill) {
    LootTrackerSaveHandler tracker;
    tracker.Init();
    for (int i = 0; i < 3; ++i) tracker.AddSource("Goblin", 0, 0, i);
    tracker.AddSource("Imp", 0, 0, 9);
    for (int fill = 0; fill < 2; ++fill) {
        EXPECT_EQ(tracker.GetNextSourceId("Goblin", 1), 3);
        EXPECT_EQ(tracker.GetNextSourceId("Goblin", 3), 1);
        EXPECT_EQ(tracker.GetNextSourceId("Goblin", 4), 0);
        EXPECT_EQ(tracker.GetNextSourceId("Goblin", 0), 0);
    }
}

TEST_F(LootTrackerTest, SortedListingsAndTheirRefusals) {
    LootTrackerSaveHandler tracker;
    tracker.Init();
    tracker.AddSource("Goblin", 0, 0, 0);  // 1
    tracker.AddSource("Imp", 0, 0, 0);     // 2
    tracker.AddSource("Goblin", 0, 0, 0);  // 3
    EXPECT_EQ(tracker.GetNumberOfTrackedSources(), 2);
    struct Case {
        int32_t start, count, order;
        std::vector<int32_t> ids;
    };
    // Within one second the ids break the ties of the modified times.
    const Case cases[] = {
        {0, 10, 0, {1, 2}}, {0, 10, 1, {3, 2}}, {0, 10, 2, {1, 2, 3}}, {0, 10, 3, {3, 2, 1}},
        {1, 1, 2, {2}},     {0, 0, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.count << " " << c.order);
        EXPECT_EQ(tracker.GetCountOfSortedResultIds(c.start, c.count, c.order), int32_t(c.ids.size()));
        EXPECT_EQ(tracker.GetOrderedResultIds(), c.ids);
    }
    // One value just outside each limit. The answer is -1, distinct from the 0 of an empty
    // listing.
    for (const Case& c : {Case {-1, 10, 0, {}}, Case {0, -1, 0, {}}, Case {0, 10, 4, {}}, Case {0, 10, -1, {}}}) {
        EXPECT_EQ(tracker.GetCountOfSortedResultIds(c.start, c.count, c.order), -1);
        EXPECT_TRUE(tracker.GetOrderedResultIds().empty());
    }
    // Starts at a value other than the first, so an assignment on the refused 7 would show.
    LootOrder order = LootOrder::BY_ID;
    EXPECT_FALSE(ParseIntAsLootOrder(7, order));
    EXPECT_EQ(order, LootOrder::BY_ID);
    EXPECT_TRUE(ParseIntAsLootOrder(1, order));
    EXPECT_EQ(order, LootOrder::BY_NAME_MODIFIED);
}

TEST_F(LootTrackerTest, IgnoreListsKeepEachPatternOnceAndTextsStayData) {
    LootTrackerSaveHandler tracker;
    tracker.Init();
    // Pasted into an INSERT this text would close the literal and drop the loot table; bound as a
    // value it comes back unchanged.
    const std::string tricky = "x'); DROP TABLE loot; --";
    tracker.PerformStringBindedOperation(4, tricky);
    // The second insert meets the UNIQUE pattern and is ignored, so the count stays at 1.
    tracker.PerformStringBindedOperation(4, tricky);
    tracker.PerformStringBindedOperation(6, "Bones");
    tracker.PerformStringBindedOperation(6, "Ashes");
    EXPECT_EQ(tracker.GetNumberOfIgnoredItems(IgnoreEntryType::SOURCE), 1);
    EXPECT_EQ(tracker.GetNumberOfIgnoredItems(IgnoreEntryType::ITEM), 2);
    EXPECT_EQ(tracker.GetIgnoredItem(1, IgnoreEntryType::SOURCE), tricky);
    EXPECT_EQ(tracker.GetIgnoredItem(2, IgnoreEntryType::ITEM), "Ashes");
    // Removes "Bones" by its row ID. "Ashes" keeps ID 2 and is then removed by its text through
    // operation 7.
    tracker.RemoveIgnoreItemByIndex(1, IgnoreEntryType::ITEM);
    EXPECT_EQ(tracker.GetNumberOfIgnoredItems(IgnoreEntryType::ITEM), 1);
    tracker.PerformStringBindedOperation(7, "Ashes");
    EXPECT_EQ(tracker.GetNumberOfIgnoredItems(IgnoreEntryType::ITEM), 0);
    tracker.ClearIgnoredItems(IgnoreEntryType::SOURCE);
    EXPECT_EQ(tracker.GetNumberOfIgnoredItems(IgnoreEntryType::SOURCE), 0);

    // The loot table is still there.
    tracker.UpsertLoot({"Imp", 1, 1, 1});
    EXPECT_EQ(tracker.GetLootItemsBySourceName("Imp"), 1);
    // Deleting by name and by id, then everything.
    tracker.AddSource("Imp", 0, 0, 0);
    // Operation 2 deletes the loot only, so the source row is still there for the id lookup that
    // operation 1 needs below.
    tracker.PerformStringBindedOperation(2, "Imp");
    EXPECT_EQ(tracker.GetLootItemsBySourceName("Imp"), 0);
    tracker.PerformIntBindingOperation(1, tracker.GetSourceIdByName("Imp"));
    EXPECT_EQ(tracker.GetSourceCount("Imp"), 0);
    // Added again so that Clear has a row to remove.
    tracker.AddSource("Imp", 0, 0, 0);
    tracker.Clear();
    EXPECT_EQ(tracker.GetNumberOfTrackedSources(), 0);
}

// The first part uses a tracker that was never opened, where each query gives its own fallback.
// AddSource returns nothing, so its failure can be seen only in the log.
TEST_F(LootTrackerTest, AClosedTrackerAnswersEmptyAndLogs) {
    LootTrackerSaveHandler tracker;
    tvk::test::LogCapture log;
    EXPECT_EQ(tracker.GetNumberOfTrackedSources(), -1);
    EXPECT_EQ(tracker.GetSourceIdByName("Goblin"), 0);
    EXPECT_EQ(tracker.GetSourceNameById(1), "");
    EXPECT_EQ(tracker.GetSourceLootItemByName("Goblin", 1).objectId, -1);
    tracker.AddSource("Goblin", 0, 0, 0);
    EXPECT_TRUE(log.Contains("SQLError["));
    // A path that cannot be a database.
    tracker.Init(Filename((VovoVodur3Cache::GetAccountDirectory() / "missing" / "x.db").c_str()));
    EXPECT_FALSE(tracker.IsOpen());
    EXPECT_TRUE(log.Contains("Unable to open"));
}

// A disk that cannot take the database: the set-up's failure is said as the
// disk's, with the file, not as a version problem, and the saves after it
// say nothing more.
TEST_F(LootTrackerTest, ANewDatabaseOnAFullDiskIsSaidOnceAsTheDisks) {
    test::FullDisk disk(std::string(m_home / "disk"));
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs takes root";
    // Filled before Init, so creating the version table is already the write that fails. The
    // statements then stay unprepared, and the 20 saves are turned away in Ready without a word,
    // which keeps the total at one error.
    ASSERT_TRUE(disk.Fill());
    const std::string path = disk.Path() + "/" + LootTrackerSaveHandler::FILE_NAME;
    test::LogCapture log;
    LootTrackerSaveHandler tracker;
    tracker.Init(Filename(path.c_str()));
    for (int i = 0; i < 20; ++i) tracker.AddSource("goblin", 1, 2, i);
    EXPECT_EQ(log.Count("[ERROR]["), 1u);
    EXPECT_EQ(log.Count("database or disk is full: cannot write " + path), 1u);
    EXPECT_FALSE(log.Contains("Version check failed!"));
    tracker.Close();
}

// Saves that fail on a full disk are said once; once a save has worked, the
// next failure is said again.
TEST_F(LootTrackerTest, SavesOnAFullDiskAreSaidOnceAndAgainAfterOneHasWorked) {
    test::FullDisk disk(std::string(m_home / "disk"));
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs takes root";
    const std::string path = disk.Path() + "/" + LootTrackerSaveHandler::FILE_NAME;
    LootTrackerSaveHandler tracker;
    // Opened while there is still room, so the tables and statements exist and the failures below
    // come from the saves themselves.
    tracker.Init(Filename(path.c_str()));
    ASSERT_TRUE(tracker.IsOpen());
    // Long names make each batch of 40 rows about 80,000 bytes, far more than the free space left
    // inside pages the file already has, so the saves have to ask the disk for more.
    const std::string name(2000, 'g');
    // The starting number goes into the names, so the batches at 0, 100 and 200 share none, and a
    // row named with 100 can only come from the middle one.
    const auto saveMany = [&](int from) {
        for (int i = from; i < from + 40; ++i) tracker.AddSource(name + std::to_string(i), 1, 2, i);
    };
    test::LogCapture log;
    ASSERT_TRUE(disk.Fill());
    saveMany(0);
    EXPECT_EQ(log.Count("[ERROR]["), 1u);
    EXPECT_EQ(log.Count("database or disk is full: cannot write " + path), 1u);
    disk.Free();
    // The first save that works re-arms the message. Without that, the third batch would fail in
    // silence and the count below would stay at 1.
    saveMany(100);
    EXPECT_EQ(log.Count("[ERROR]["), 1u) << "room again: the saves work";
    EXPECT_EQ(tracker.GetSourceCount(name + "100"), 1);
    ASSERT_TRUE(disk.Fill());
    saveMany(200);
    EXPECT_EQ(log.Count("database or disk is full: cannot write " + path), 2u);
    tracker.Close();
}

}  // namespace
}  // namespace tvk::quellmark::loottracker
