/*
 * Runs Settings stores against real SQLite files and checks them from two sides: through the
 * store's own getters, and through a second connection (Db) that reads the file directly. Writes
 * are queued, so a test flushes before it looks at the file. Folder names keep the tests apart,
 * and a test that needs a reload or a shared database opens the same folder twice. The later tests
 * cover misuse, a load that arrives late and a save that fails.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "hal/settings/settings.h"
#include "log_capture.h"
#include "hal/filesystem/tests/filesystem_sqlfs_test_support.h"

namespace tvk {
namespace {

using test::Db;
using test::GatedFileSystem;
using test::Sync;
using test::UserDatabase;

// Each test keeps its database in a folder of its own.
struct Store {
    // The key names the table inside the database, so two Stores with one folder and different
    // keys share a file.
    explicit Store(const char* folder, const char* key = "Connection")
        : m_folder(folder), m_settings("Quellmark", folder, "", Settings::USER, key, false) {}
    std::string Path() const { return UserDatabase(m_folder, "Settings"); }
    // Waits until everything queued so far is in the file.
    void Flush() { ASSERT_TRUE(Sync(*m_settings.GetFileSystem())); }
    std::string m_folder;
    Settings m_settings;
};

TEST(SettingsStore, AFirstReadOfANewStoreWaitsForTheEmptyAnswer) {
    test::LogCapture log;
    Store store("first-read");
    // Filled beforehand so that the clearing shows: a missing string empties its output, while a
    // missing integer leaves it alone (port stays 7 below).
    std::string address = "untouched";
    EXPECT_FALSE(store.m_settings.GetValue(address, "address"));
    EXPECT_TRUE(address.empty());
    EXPECT_TRUE(store.m_settings.IsRead());
    EXPECT_EQ(log.Count("Settings: Main thread waited for "), 1u);
    EXPECT_TRUE(log.Contains("ms for Connection"));
    int port = 7;
    EXPECT_FALSE(store.m_settings.GetValue(port, "port"));  // read now: no second wait
    EXPECT_EQ(port, 7);
    EXPECT_EQ(store.m_settings.GetValueWithDefault("port", 43594), 43594);
    EXPECT_EQ(log.Count("Settings: Main thread waited for "), 1u);
}

TEST(SettingsStore, ValuesAreStoredAsTextAndComeBackInANewStore) {
    {
        // The inner block ends this store before the second one opens, so the values read
        // afterwards do not come from this object's memory.
        Store store("round-trip");
        Settings& s = store.m_settings;
        EXPECT_TRUE(s.SetValue("address", std::string("world1.example")));
        EXPECT_TRUE(s.SetValue("port", 43594));
        // Outside the 32-bit range, so a narrowing anywhere on the way would change it.
        EXPECT_TRUE(s.SetInteger64Impl("big", -9000000000LL));
        EXPECT_TRUE(s.SetDoubleImpl("two", 2.0));
        EXPECT_TRUE(s.SetDoubleImpl("quarter", 0.25));
        store.Flush();
        Db db(store.Path());
        // typeof shows that numbers too are kept as text: 43594 is stored as the string "43594".
        EXPECT_EQ(db.Rows("SELECT KEY, DATA, typeof(DATA) FROM Connection ORDER BY KEY"),
                  (std::vector<std::string>{"address|world1.example|text", "big|-9000000000|text", "port|43594|text",
                                            "quarter|0.25|text", "two|2|text"}));
    }
    Store again("round-trip");
    Settings& s = again.m_settings;
    std::string address;
    EXPECT_TRUE(s.GetValue(address, "address"));
    EXPECT_EQ(address, "world1.example");
    EXPECT_EQ(s.GetValueWithDefault("port", 0), 43594);
    int64_t big = 0;
    EXPECT_TRUE(s.GetInteger64Impl(big, "big"));
    EXPECT_EQ(big, -9000000000LL);
    double quarter = 0;
    EXPECT_TRUE(s.GetDoubleImpl(quarter, "quarter"));
    EXPECT_EQ(quarter, 0.25);
    int narrowed = 0;
    // Written as the double 2.0, stored as "2", and therefore readable as an integer.
    EXPECT_TRUE(s.GetIntegerImpl(narrowed, "two"));
    EXPECT_EQ(narrowed, 2);
}

TEST(SettingsStore, DoublesLoseOnlyTheirTrailingZeros) {
    struct Case {
        double value;
        const char* text;
    };
    // 100.0 must give "100" and not "1": stripping zeros stops at the decimal point. 1e-7 gives
    // "0", so a value that small does not survive being stored.
    const Case cases[] = {{2.0, "2"},     {0.25, "0.25"}, {1.5, "1.5"},         {-3.0, "-3"},
                          {100.0, "100"}, {0.0, "0"},     {10.125, "10.125"},   {1e-7, "0"},
                          {123456.5, "123456.5"}};
    for (const Case& c : cases) EXPECT_EQ(Settings::FormatDouble(c.value), c.text) << c.value;
    EXPECT_EQ(Settings::FormatInteger(-42), "-42");
    EXPECT_EQ(Settings::FormatInteger(INT64_MAX), "9223372036854775807");
}

TEST(SettingsStore, SettingTheSameTextTwiceWritesOnce) {
    Store store("same-twice");
    Settings& s = store.m_settings;
    s.SetValue("address", std::string("a"));
    store.Flush();
    Db db(store.Path());
    // SQLite changes data_version when another connection commits to the file. Its values can be
    // compared only within one connection, so db stays open for the whole test.
    const auto version = [&] { return db.One("PRAGMA data_version"); };
    const std::string afterFirst = version();

    EXPECT_TRUE(s.SetValue("address", std::string("a")));
    EXPECT_TRUE(s.SetStringImpl("address", "a", 1));
    store.Flush();
    EXPECT_EQ(version(), afterFirst);  // no other connection wrote

    // The counter-check: a real change has to move the version, otherwise the equality above would
    // prove nothing.
    s.SetValue("port", 1);
    store.Flush();
    const std::string afterPort = version();
    EXPECT_NE(afterPort, afterFirst);
    s.SetIntegerImpl("port", 1);
    s.SetDoubleImpl("port", 1.0);  // the same text "1"
    store.Flush();
    EXPECT_EQ(version(), afterPort);
}

TEST(SettingsStore, GetStringReportsTheSizeItNeeds) {
    Store store("string-size");
    Settings& s = store.m_settings;
    s.SetValue("name", std::string("hello"));
    EXPECT_EQ(s.GetStringSize("name"), 5u);
    EXPECT_EQ(s.GetStringSize("missing"), 0u);

    char buffer[8];
    std::memset(buffer, '#', sizeof(buffer));
    // On entry length is the buffer's capacity, on return the text's size without its terminator.
    // "hello" needs 6 bytes, so 5 is refused and 6 is enough.
    size_t length = 5;
    EXPECT_FALSE(s.GetStringImpl(buffer, length, "name"));
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(buffer[0], '#');  // nothing copied
    length = 6;
    EXPECT_TRUE(s.GetStringImpl(buffer, length, "name"));
    EXPECT_EQ(length, 5u);
    EXPECT_STREQ(buffer, "hello");
    // A missing key also returns false, but with length 0; that tells it from a buffer that is too
    // small, where length holds the size of the text.
    length = 8;
    EXPECT_FALSE(s.GetStringImpl(buffer, length, "missing"));
    EXPECT_EQ(length, 0u);
}

TEST(SettingsStore, StoresOfOneScopeShareTheDatabaseWithATableEach) {
    Store connection("shared", "Connection");
    Store console("shared", "console");
    EXPECT_EQ(connection.m_settings.GetFileSystem().get(), console.m_settings.GetFileSystem().get());
    connection.m_settings.SetValue("port", 1);
    console.m_settings.SetValue("port", 2);
    // One flush covers both writes, since the two stores use the same file system.
    connection.Flush();
    Db db(connection.Path());
    // SQLite's default order compares bytes, so the capital C puts "Connection" before "console".
    EXPECT_EQ(db.Rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
              (std::vector<std::string>{"Connection", "console"}));
    EXPECT_EQ(db.One("SELECT DATA FROM Connection"), "1");
    EXPECT_EQ(db.One("SELECT DATA FROM console"), "2");
}

TEST(SettingsStore, OnReadyIsToldOnceWithTheStore) {
    // Declared before the store because the callback refers to it and must not outlive it.
    std::vector<Settings*> told;
    Settings s("Quellmark", "on-ready", "", Settings::USER, "Config", [&](Settings* ready) { told.push_back(ready); },
               false);
    EXPECT_TRUE(told.empty());  // only Service delivers
    s.WaitForSettingsToBeReady();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], &s);
    s.SetValue("x", 1);
    EXPECT_EQ(told.size(), 1u);
}

TEST(SettingsStore, AStorageKeyOfSixteenCharactersIsAProgrammingError) {
    test::AssertCapture capture;
    {
        // The key has 7 + 9 = 16 characters, one more than the limit of 15.
        Settings s("Quellmark", "long-key", "", Settings::USER, "SixteenCharacter", false);
        s.WaitForSettingsToBeReady();
    }
    // At least one: the test does not depend on how often the check is made while the store lives.
    ASSERT_GE(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "strlen(storageKey) <= 15");
}

TEST(SettingsStore, AStoreLeavingBeforeItsOnReadyIsAProgrammingError) {
    test::AssertCapture capture;
    { Settings s("Quellmark", "early-exit", "", Settings::USER, "Config", [](Settings*) {}, false); }
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.LastMessage(), "Settings called with OnReady function, but is exiting scope before ready");
    FileSystem::Service();  // the late answer finds no store and is dropped
}

TEST(SettingsStore, ALateLoadKeepsValuesWrittenWhileItWasOnItsWay) {
    const char* folder = "late-load";
    {
        ASSERT_TRUE((SystemPaths::GetUserFolder() / folder).CreateDirectories());
        // The database is filled before any store exists, and this connection closes with the
        // block. The stored volume, 1, differs from the 5 written later, so the result shows which
        // of them won.
        Db db(UserDatabase(folder, "Settings"));
        ASSERT_TRUE(db.Exec("CREATE TABLE Config(KEY STRING PRIMARY KEY UNIQUE, DATA TEXT);"
                            "INSERT INTO Config VALUES('volume', '1'), ('name', 'old');"));
    }
    // The store's file system holds its load at the gate until the wait is over.
    auto fs = GatedFileSystem::Create("Settings", FileSystem::USER_FOLDER, folder, true);
    test::LogCapture log;
    Settings s("Quellmark", folder, "", Settings::USER, "Config", false);
    // The store has to pick up the gated file system made above; with another one its load would
    // not be held back.
    EXPECT_EQ(s.GetFileSystem().get(), fs.get());
    EXPECT_TRUE(s.SetValue("volume", 5));  // waits 3000 ms, then writes anyway
    EXPECT_FALSE(s.IsRead());
    EXPECT_TRUE(log.Contains("Settings: Main thread waited for "));

    // Lets the held load finish. It brings "old" for name, which was not written meanwhile, but
    // must not replace the newer volume.
    fs->Gate()->fence.Signal();
    std::string name;
    EXPECT_TRUE(s.GetValue(name, "name"));
    EXPECT_EQ(name, "old");
    EXPECT_EQ(s.GetValueWithDefault("volume", 0), 5);
    ASSERT_TRUE(Sync(*fs));
    Db db(UserDatabase(folder, "Settings"));
    // The file must agree with memory: 5, not the 1 it started with.
    EXPECT_EQ(db.One("SELECT DATA FROM Config WHERE KEY = 'volume'"), "5");
}

TEST(SettingsStore, AFailedSaveIsLoggedWithItsOwnCopyOfTheNames) {
    test::LogCapture log;
    {
        // A storage key that cannot name a table: its writes fail.
        Store store("save-fails", "Bad'Key");
        store.m_settings.SetValue("k", 1);
        FileSystem* fs = store.m_settings.GetFileSystem().get();
        ASSERT_TRUE(Sync(*fs));
    }
    // Checked after the store is gone. The log capture was made outside the block, so it outlives
    // the store and still holds the message.
    EXPECT_TRUE(log.Contains("Failed to save Bad'Key settings to Bad'Key/k (5: "));
}

}  // namespace
}  // namespace tvk
