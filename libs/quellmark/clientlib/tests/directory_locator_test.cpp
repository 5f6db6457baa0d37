// The cache-directory locator over a temporary home folder: the default
// cache, the locator file, an old location copied over, the historic search
// (home only, owned folders only) and the identifier file.
#include "quellmark/clientlib/javapal/directory_locator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_test_folder.h"
#include "log_capture.h"

namespace tvk::quellmark::javapal {
namespace {

// A length as the locator writes it: seven bits a byte, the lowest first,
// the high bit set on every byte but the last (a home deeper than 127
// characters takes two).
std::string VarInt(size_t value) {
    std::string out;
    // For 200, or 0xC8, the loop writes 0xC8 (the low seven bits, 0x48, with the high bit set) and
    // leaves 1 for the last byte. Values below 0x80 skip the loop and take one byte.
    for (; value >= 0x80; value >>= 7) out.push_back(char(0x80 | (value & 0x7F)));
    out.push_back(char(value));
    return out;
}

// Builds the expected file independently of the locator's own writer: version, flag, a zero byte,
// the length and then the path without a terminator.
std::string LocatorBytes(uint8_t version, uint8_t flag, const std::string& path) {
    std::string out;
    out.push_back(char(version));
    out.push_back(char(flag));
    out.push_back('\0');
    out += VarInt(path.size());
    out += path;
    return out;
}

// Each test has a new, empty home, so a cache or locator file left by one cannot be found by
// another.
class DirectoryLocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_home.Ok());
        m_locator.SetHomeDirectory(Filename(m_home.Path()));
    }
    test::TempFolder m_home;
    DirectoryLocator m_locator;
};

TEST_F(DirectoryLocatorTest, WithNothingFoundTheDefaultIsUsedAndRemembered) {
    test::LogCapture log;
    const Filename cache = m_locator.GetCacheLocation("g", "s", 0);
    const std::string expected = m_home / "torvikcache/g/s";
    EXPECT_EQ(cache, Filename(expected));
    EXPECT_TRUE(cache.IsDirectory());
    // The locator file's name carries both the game and the sub name, here "g" and "s". It is
    // written even for the default location, which is what the second call relies on.
    EXPECT_EQ(test::ReadText(m_home / "torvik_cl_g_s.dat"), LocatorBytes(3, 0, expected));
    EXPECT_TRUE(log.Contains("Cache: No previous cache found, using default."));
    EXPECT_TRUE(log.Contains("Cache: Using cache at: " + expected));

    // The second time the locator file answers.
    log.Clear();
    EXPECT_EQ(m_locator.GetCacheLocation("g", "s", 0), Filename(expected));
    // The path is the same both times, so the missing message is what shows that the search was
    // not repeated.
    EXPECT_FALSE(log.Contains("using default"));
}

// Whatever the home's depth: a path of one length byte and one of two.
TEST_F(DirectoryLocatorTest, AWrittenLocatorReadsBackTheSamePath) {
    for (const std::string& name : {std::string("somewhere"), std::string(200, 'd')}) {
        const std::string path = m_home / name;
        // The folder must really exist, since reading drops a locator whose folder is missing.
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
        const Filename file = Filename(m_home.Path()) / "loc.dat";
        m_locator.WriteCacheLocator(file, path);
        EXPECT_EQ(test::ReadText(file.c_str()), LocatorBytes(3, 0, path)) << path.size();
        m_locator.ReadCacheLocatorFile(file);
        EXPECT_EQ(m_locator.GetLocatedCachePath(), path) << path.size();
    }
}

TEST_F(DirectoryLocatorTest, AnOldLocationIsCopiedAndTheLocatorRewritten) {
    const std::string path = m_home / "new";
    const std::string old = m_home / "old";
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(old.c_str(), 0755), 0);
    ASSERT_TRUE(test::WriteText(old + "/main_file_cache.dat2", "sectors"));
    ASSERT_TRUE(test::WriteText(old + "/main_file_cache.idx0", "index"));
    // Version 2 has another layout: no lengths, but two zero-terminated paths after the version
    // and flag bytes, the cache's location first and the old location second.
    std::string v2;
    v2.push_back(2);
    v2.push_back(1);
    v2 += path;
    v2.push_back('\0');
    v2 += old;
    v2.push_back('\0');
    ASSERT_TRUE(test::WriteText(m_home / "torvik_cl_g_s.dat", v2));

    EXPECT_EQ(m_locator.GetCacheLocation("g", "s", 0), Filename(path));
    EXPECT_EQ(test::ReadText(path + "/main_file_cache.dat2"), "sectors");
    EXPECT_EQ(test::ReadText(path + "/main_file_cache.idx0"), "index");
    // The rewritten file is version 3 with flag 0 and no longer names the old folder, so a later
    // start finds nothing in it to copy.
    EXPECT_EQ(test::ReadText(m_home / "torvik_cl_g_s.dat"), LocatorBytes(3, 0, path));
}

TEST_F(DirectoryLocatorTest, UnreadableLocatorsAreIgnored) {
    const std::string path = m_home / "p";
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    std::string truncated = LocatorBytes(3, 0, path);
    // Two bytes go from the end while the length stays as it was, so the file promises more than
    // it holds.
    truncated.resize(truncated.size() - 2);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Versions on either side of the accepted 2 and 3 are refused. The literal in the fourth case
    // is given its size explicitly, because it contains a zero byte that would otherwise end the
    // string.
    const Case cases[] = {
        {"version 4", LocatorBytes(4, 0, path)},
        {"version 0", LocatorBytes(0, 0, path)},
        {"length past the end", truncated},
        {"no zero byte before the length", std::string("\x03\x00\x01", 3) + VarInt(path.size()) + path},
        {"empty", ""},
    };
    const Filename file = Filename(m_home.Path()) / "loc.dat";
    for (const Case& c : cases) {
        // A new capture for each case, so that an earlier case's message cannot satisfy the check.
        test::LogCapture log;
        ASSERT_TRUE(test::WriteText(file.c_str(), c.bytes));
        m_locator.ReadCacheLocatorFile(file);
        EXPECT_EQ(m_locator.GetLocatedCachePath(), "") << c.name;
        EXPECT_TRUE(log.Contains("Cache: Error opening cache locator file")) << c.name;
    }
    // A locator naming a folder that does not exist is dropped.
    test::LogCapture log;
    // The file itself is well formed this time; just the folder it names is missing, which has a
    // message of its own.
    ASSERT_TRUE(test::WriteText(file.c_str(), LocatorBytes(3, 0, m_home / "gone")));
    m_locator.ReadCacheLocatorFile(file);
    EXPECT_EQ(m_locator.GetLocatedCachePath(), "");
    EXPECT_TRUE(log.Contains("Cache: Cache locator location does not exist: " + m_home / "gone"));
}

TEST_F(DirectoryLocatorTest, OnlyTheHomeFolderIsSearchedForAnOlderCache) {
    m_locator.SetupHistoricDirectories(7);
    ASSERT_EQ(m_locator.GetHistoricDirectories().size(), 1u);
    EXPECT_EQ(m_locator.GetHistoricDirectories()[0], Filename(m_home.Path()));
    // The number passed in ends both store names, and the order is the order of the list.
    EXPECT_EQ(m_locator.GetStoreNames(), (std::vector<std::string> {".torvik_cache_7", ".file_store_7"}));

    ASSERT_EQ(::mkdir((m_home / ".file_store_0").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((m_home / ".file_store_0/g").c_str(), 0755), 0);
    // Index 0 is searched although the directories were set up for 7 before, so the lookup uses
    // its own argument. The game folder inside the store is returned as it is, without "s" added.
    EXPECT_EQ(m_locator.GetCacheLocation("g", "s", 0), Filename(m_home / ".file_store_0/g"));
}

TEST_F(DirectoryLocatorTest, FoldersAndIdentifiersOfAnotherUserAreNotAdopted) {
    // Giving a file to another user with chown needs root, so the test cannot be prepared under an
    // ordinary account.
    if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    ASSERT_EQ(::mkdir((m_home / ".torvik_cache_0").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((m_home / ".torvik_cache_0/g").c_str(), 0755), 0);
    ASSERT_TRUE(test::WriteText(m_home / ".torvik_cache_0/random.dat", "planted"));
    // The store folder stays with the current user, and just the game folder and the identifier
    // file change hands. Ownership therefore has to be checked on the item itself, not merely on
    // the store around it.
    ASSERT_EQ(::chown((m_home / ".torvik_cache_0/g").c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown((m_home / ".torvik_cache_0/random.dat").c_str(), 65534, 65534), 0);
    EXPECT_EQ(m_locator.GetCacheLocation("g", "s", 0), Filename(m_home / "torvikcache/g/s"));
    // The planted file is passed over and the home path is returned, although no file exists
    // there.
    EXPECT_EQ(m_locator.GetUIDLocation(0), Filename(m_home / "random.dat"));
}

TEST_F(DirectoryLocatorTest, TheIdentifierFileIsLookedForInHomeThenInTheStores) {
    // With no identifier file anywhere the answer is still a path in home, never an empty one, so
    // the caller has a place to create it.
    EXPECT_EQ(m_locator.GetUIDLocation(0), Filename(m_home / "random.dat"));
    ASSERT_EQ(::mkdir((m_home / ".file_store_0").c_str(), 0755), 0);
    ASSERT_TRUE(test::WriteText(m_home / ".file_store_0/random.dat", "x"));
    EXPECT_EQ(m_locator.GetUIDLocation(0), Filename(m_home / ".file_store_0/random.dat"));
    ASSERT_TRUE(test::WriteText(m_home / "random.dat", "y"));
    // Both files exist now, and home wins over the store.
    EXPECT_EQ(m_locator.GetUIDLocation(0), Filename(m_home / "random.dat"));
}

TEST(DirectoryLocatorStrings, Utf8StringsRoundTripAndFailSoft) {
    const std::string text(200, 'a');  // a two-byte length
    Packet packet(DirectoryLocator::PredictLengthUTF8(text.size()));
    DirectoryLocator::Packet_pUTF8(packet, text.data(), text.size());
    // The predicted size must match the written bytes exactly: too small would not hold the
    // string, too large would leave unused bytes at the end.
    EXPECT_EQ(packet.GetPos(), packet.GetSize());
    // Reading starts at the current position, which writing has moved to the end.
    packet.SetPos(0);
    std::string out;
    ASSERT_TRUE(DirectoryLocator::Packet_gUTF8(out, packet));
    EXPECT_EQ(out, text);
    EXPECT_EQ(packet.GetPos(), packet.GetSize());

    // A zero byte, then a length of 5 with just two characters behind it. Reading must return
    // false and not run past the end of the data.
    const unsigned char shortData[] = {0, 5, 'a', 'b'};
    Packet shortPacket(shortData, sizeof shortData);
    EXPECT_FALSE(DirectoryLocator::Packet_gUTF8(out, shortPacket));
}

}  // namespace
}  // namespace tvk::quellmark::javapal
