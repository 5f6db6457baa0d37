// Client variables against real preference files in a temporary home: what
// is saved and when, and what each file version loads.
#include "client_home.h"
#include "quellclient/clientvars/client_var_values.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <iterator>
#include <vector>

#include "cachegen/group_encoder.h"
#include "cachegen/index_encoder.h"
#include "file_test_folder.h"
#include "full_disk.h"
#include "log_capture.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/cask/tests/memory_loader.h"
#include "hal/file/filename.h"
#include "quellclient/chat/chat_history.h"
#include "quellclient/client/client.h"
#include "quellclient/inventory/client_inv_cache.h"
#include "quellclient/social/friend_system.h"
#include "quellclient/quell_client.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark {
namespace {

using Bytes = std::vector<uint8_t>;

// varc 0 and 2 persistent, 1 temporary; vecc 0 persistent, 1 temporary.
ClientVarDefinitions Definitions() { return {{true, false, true}, {true, false}, 2}; }

// Each test runs as account "42", so the preference file lies in that account's folder. The
// account id is static state of the cache class and is cleared again after each test, or it would
// leak into the next one.
class ClientVarValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        VovoVodur3Cache::SetLoggedInAccountId("42");
    }
    void TearDown() override {
        VovoVodur3Cache::ClearLoggedInAccountId();
    }
    static std::string Path() { return std::string(ClientVarValues::GetPrefsFilename().c_str()); }
    // A file that does not exist reads as no bytes, so comparing with an expected content also
    // proves that the file was written.
    static Bytes ReadFile() {
        std::ifstream in(Path(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Creates the folder itself, since a test may call it before any save has done so.
    static void WriteFile(const Bytes& bytes) {
        ClientVarValues::GetPrefsFilename().GetParentPath().CreateDirectories();
        std::ofstream out(Path(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    tvk::test::ClientHome m_home;
};

// Far enough from 0, the initial time of the last try, that the first Service pass may save at
// once: 0 < 1000000 - 10000.
constexpr int64_t T0 = 1'000'000;

TEST_F(ClientVarValuesTest, PersistentIntegersAreSavedAtMostEveryTenSecondsAndTemporaryOnesNever) {
    ClientVarValues values(Definitions(), "live");
    values.SetVarValueInt(0, 7);
    values.SetVarValueInt(1, 99);
    values.Service(T0);
    // Version 3, one value, id 0, type 0 and the value 7 in four bytes, then no veccs. The
    // temporary variable 1 is missing from the count as well as from the records.
    EXPECT_EQ(ReadFile(), (Bytes {3, 0, 1, 0, 0, 0, 0, 0, 0, 7, 0, 0}));
    EXPECT_FALSE(values.ArePermVarsModified());

    values.SetVarValueInt(2, -2);
    // Exactly ten seconds later is still too early; one millisecond more is enough.
    values.Service(T0 + 10000);
    EXPECT_EQ(values.GetLastSaveTime(), T0);
    values.Service(T0 + 10001);
    EXPECT_EQ(values.GetLastSaveTime(), T0 + 10001);
    // Records follow the order of the ids, as the map does, and -2 is written as FF FF FF FE, high
    // byte first.
    EXPECT_EQ(ReadFile(), (Bytes {3, 0, 2, 0, 0, 0, 0, 0, 0, 7, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFE, 0, 0}));

    // A temporary change alone never asks for a save.
    values.SetVarValueInt(1, 5);
    EXPECT_FALSE(values.ArePermVarsModified());
}

TEST_F(ClientVarValuesTest, ChangedPersistentStringIsSavedByTheNextServicePass) {
    ClientVarValues values(Definitions(), "live");
    values.SetVarValueString(2, std::string("hi"));
    EXPECT_TRUE(values.ArePermVarsModified());
    values.Service(T0);
    // Id 2, type 2, then the text up to its zero byte; the last two bytes are the vecc count.
    EXPECT_EQ(ReadFile(), (Bytes {3, 0, 1, 0, 2, 2, 'h', 'i', 0, 0, 0}));
    values.SetVarValueString(1, "temporary");
    EXPECT_FALSE(values.ArePermVarsModified());
}

TEST_F(ClientVarValuesTest, PersistentVeccIsWrittenOnceThenCleanAndTemporaryVeccNever) {
    ClientVarValues values(Definitions(), "live");
    vd2lib::StringVector* kept = values.GetVeccValue(0);
    ASSERT_NE(kept, nullptr);
    kept->Append("a");
    kept->Append("bc");
    // An empty string is an entry of its own and must be written, unlike a vecc without entries.
    kept->Append("");
    values.GetVeccValue(1)->Append("never");
    // Two veccs are defined, 0 and 1, so 2 is the first id outside.
    EXPECT_EQ(values.GetVeccValue(2), nullptr);
    values.Service(T0);
    // No varc values, one vecc: id 0 with three strings, "a", "bc" and the empty one, which is a
    // lone zero byte. Vecc 1 is dirty as well but temporary, so it is not counted.
    EXPECT_EQ(ReadFile(), (Bytes {3, 0, 0, 0, 1, 0, 0, 0, 3, 'a', 0, 'b', 'c', 0, 0}));
    // Nothing changed since: no more writes however long the game runs.
    EXPECT_FALSE(values.ArePermVarsModified());
    // The interval has long passed here, so only the clean marks hold the save back.
    values.Service(T0 + 60000);
    EXPECT_EQ(values.GetLastSaveTime(), T0);
}

TEST_F(ClientVarValuesTest, EmptyVeccIsNotWritten) {
    ClientVarValues values(Definitions(), "live");
    // The call alone creates the entry; the vecc count in the file must still be 0.
    values.GetVeccValue(0);
    values.SetVarValueInt(0, 1);
    ASSERT_TRUE(values.SavePermVars(T0));
    EXPECT_EQ(ReadFile(), (Bytes {3, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0}));
}

// The inner block ends the first object, which does not save on destruction, so what the second
// one knows can only come from the file.
TEST_F(ClientVarValuesTest, SavedValuesLoadBackAtTheNextLogin) {
    {
        ClientVarValues values(Definitions(), "live");
        values.SetVarValueInt(0, 11);
        // The é is two bytes here, C3 A9, and one byte in the file; the load must turn it back
        // into the same two.
        values.SetVarValueString(2, std::string("caf\xC3\xA9"));
        values.GetVeccValue(0)->Append("x");
        ASSERT_TRUE(values.SavePermVars(T0));
    }
    ClientVarValues values(Definitions(), "live");
    EXPECT_EQ(values.GetVarValueInt(0), 11);
    EXPECT_EQ(values.getVarValueString(2), "caf\xC3\xA9");
    ASSERT_EQ(values.GetVeccValue(0)->Size(), 1);
    EXPECT_EQ(values.GetVeccValue(0)->GetIndex(0), "x");
    // Covers both marks: the flag for the varcs and the dirty mark of the vecc that was filled by
    // appending.
    EXPECT_FALSE(values.ArePermVarsModified());
}

TEST_F(ClientVarValuesTest, EachFileVersionLoadsWhatFits) {
    struct Case {
        const char* name;
        Bytes file;
        int32_t int0, int1, int2;
        const char* string2;
        int32_t vecc0Size;
    };
    // In the version 1 row the count 2 is followed by id 0 with 5 and id 1 with 6; the second is
    // temporary, so only int0 is expected. In the version 3 row id 9 is undefined and id 1
    // temporary, which leaves string 2 as "ok"; then vecc 0 brings "p" and "q", and vecc 1 is read
    // but not kept. In the truncated row the string lacks its zero byte, so id 2 stays without a
    // value.
    const Case cases[] = {
        // Version 1: integers for persistent ids only, the strings dropped.
        {"version 1", {1, 0, 2, 0, 0, 0, 0, 0, 5, 0, 1, 0, 0, 0, 6, 0, 1, 0, 2, 'z', 0}, 5, -1, -1, "", 0},
        // Version 2: the second record's type 1 ends the load after the first.
        {"unknown type", {2, 0, 3, 0, 0, 0, 0, 0, 0, 9, 0, 2, 1, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 3}, 9, -1, -1, "", 0},
        {"version 4", {4, 0, 1, 0, 0, 0, 0, 0, 0, 9, 0, 0}, -1, -1, -1, "", 0},
        {"too short", {3, 0}, -1, -1, -1, "", 0},
        // Unknown and temporary ids are skipped, the rest loads.
        {"version 3", {3, 0, 3, 0, 9, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 2, 2, 'o', 'k', 0,
                       0, 2, 0, 0, 0, 2, 'p', 0, 'q', 0, 0, 1, 0, 1, 'r', 0},
         -1, -1, -1, "ok", 2},
        // Truncated inside a string: what was read before it stays.
        {"truncated", {3, 0, 2, 0, 0, 0, 0, 0, 0, 4, 0, 2, 2, 'a'}, 4, -1, -1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the object is made, because its constructor does the loading.
        WriteFile(c.file);
        ClientVarValues values(Definitions(), "live");
        EXPECT_EQ(values.GetVarValueInt(0), c.int0);
        EXPECT_EQ(values.GetVarValueInt(1), c.int1);
        EXPECT_EQ(values.GetVarValueInt(2), c.int2);
        EXPECT_EQ(values.getVarValueString(2), c.string2);
        EXPECT_EQ(values.GetVeccValue(0)->Size(), c.vecc0Size);
        // Asking creates the vecc empty, so a size of 0 shows that the temporary one in the
        // version 3 row was not stored.
        EXPECT_EQ(values.GetVeccValue(1)->Size(), 0);
    }
}

TEST_F(ClientVarValuesTest, ValuesOfTheOtherKindReadAsNeutral) {
    ClientVarValues values(Definitions(), "live");
    // Variable 0 holds a string and is asked for an integer, variable 1 the reverse, and variable
    // 2 was never set.
    values.SetVarValueString(0, std::string("text"));
    values.SetVarValueInt(1, 3);
    EXPECT_EQ(values.GetVarValueInt(0), -1);
    EXPECT_EQ(values.getVarValueString(1), "");
    EXPECT_EQ(values.GetVarValueInt(2), -1);
    // Ids and slots outside the definitions are refused, not stored.
    values.SetVarValueInt(3, 1);
    values.SetVarValueInt(-1, 1);
    // There are two legacy slots, 0 and 1, so 2 is just past the end.
    values.SetLegacyVarString(2, "x");
    EXPECT_EQ(values.GetVarValueInt(3), -1);
    EXPECT_EQ(values.GetLegacyVarString(2), "");
}

TEST_F(ClientVarValuesTest, ResetTempVarsKeepsPersistentValuesAndEveryVecc) {
    ClientVarValues values(Definitions(), "live");
    values.SetVarValueInt(0, 1);
    values.SetVarValueInt(1, 2);
    // Vecc 1 is temporary, yet ResetTempVars touches only varcs and legacy strings, so it must
    // survive until ResetForNewLogin.
    values.GetVeccValue(1)->Append("v");
    values.SetLegacyVarString(1, "legacy");
    values.ResetTempVars();
    EXPECT_EQ(values.GetVarValueInt(0), 1);
    EXPECT_EQ(values.GetVarValueInt(1), -1);
    EXPECT_EQ(values.GetVeccValue(1)->Size(), 1);
    EXPECT_EQ(values.GetLegacyVarString(1), "");

    values.ResetForNewLogin();
    EXPECT_EQ(values.GetVarValueInt(0), -1);
    EXPECT_EQ(values.GetVeccValue(1)->Size(), 0);
    EXPECT_EQ(values.GetLastSaveTime(), 0);
    // Variable 0 was changed and never saved; the reset drops the change together with its flag,
    // so it cannot be saved under the next account.
    EXPECT_FALSE(values.ArePermVarsModified());
}

TEST_F(ClientVarValuesTest, UnwritableFolderSkipsTheSaveAndKeepsTheValuesModified) {
    // A file where the account folder should be.
    const Filename users = VovoVodur3Cache::GetRootStorage() / "users";
    users.CreateDirectories();
    { std::ofstream blocker(std::string((users / "42").c_str())); }
    ClientVarValues values(Definitions(), "live");
    values.SetVarValueInt(0, 1);
    // With a plain file in the folder's place the folder cannot be created, so the failure shows
    // up when the preference file is written.
    EXPECT_FALSE(values.SavePermVars(T0));
    EXPECT_TRUE(values.ArePermVarsModified());
    // The time of the last save moves only on success; the time of the last try is kept apart from
    // it.
    EXPECT_EQ(values.GetLastSaveTime(), 0);
}

// On a full disk a save fails, is said once with the file and the reason,
// and is tried again at the save interval, not on every pass; a save that
// works lets the next failure be said again.
TEST_F(ClientVarValuesTest, SavesOnAFullDiskAreSaidOnceAndAgainAfterOneHasWorked) {
    const Filename folder = ClientVarValues::GetPrefsFilename().GetParentPath();
    folder.GetParentPath().CreateDirectories();
    test::FullDisk disk(folder.c_str());
    // GTEST_SKIP leaves the test here, so the rest may rely on the small disk being in place.
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs takes root";
    ClientVarValues values(Definitions(), "live");
    test::LogCapture log;
    ASSERT_TRUE(disk.Fill());
    values.SetVarValueInt(0, 1);
    // 3000 passes, 20 ms apart. The first one tries to save and fails, and the next tries come
    // 10020 ms apart, the first step past the interval: six failures in all, of which only one may
    // be logged.
    for (int64_t t = T0; t < T0 + 60000; t += 20) values.Service(t);
    EXPECT_EQ(log.Count("[ERROR]["), 1u);
    EXPECT_EQ(log.Count("to " + Path() + ": No space left on device"), 1u);
    EXPECT_TRUE(values.ArePermVarsModified());
    EXPECT_EQ(values.GetLastSaveTime(), 0);

    disk.Free();
    // The last try was at T0 + 50100, so the interval is over and this single pass must save.
    values.Service(T0 + 80000);
    EXPECT_FALSE(values.ArePermVarsModified());
    EXPECT_EQ(values.GetLastSaveTime(), T0 + 80000);

    // Full again, the file gone with the room it held.
    std::remove(Path().c_str());
    ASSERT_TRUE(disk.Fill());
    values.SetVarValueInt(0, 2);
    values.Service(T0 + 100000);
    // The successful save in between armed the message again, so the count rises from 1 to 2.
    EXPECT_EQ(log.Count("to " + Path() + ": No space left on device"), 2u);
}

// A save that needs more room than a nearly full disk has leaves the file
// as it was, and the next login reads the old values; with room the new
// file is there, and nothing is left beside it either way.
TEST_F(ClientVarValuesTest, ASaveWithoutRoomLeavesTheOldFileWholeAndOneWithRoomReplacesIt) {
    const Filename folder = ClientVarValues::GetPrefsFilename().GetParentPath();
    folder.GetParentPath().CreateDirectories();
    test::FullDisk disk(folder.c_str());
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs takes root";
    ClientVarValues values(Definitions(), "live");
    values.SetVarValueInt(0, 7);
    ASSERT_TRUE(values.SavePermVars(T0));
    // Kept to compare byte for byte after the failed save.
    const Bytes old = ReadFile();
    ASSERT_TRUE(disk.Fill());
    // Longer than the page the old file holds.
    const std::string text(6000, 'x');
    values.SetVarValueString(2, text);
    // Calls the save directly, so the interval plays no part and the result is seen at once.
    EXPECT_FALSE(values.SavePermVars(T0 + 20000));
    EXPECT_EQ(ReadFile(), old);
    // The new content is written beside the old under this name; a failed save must not leave it
    // lying there.
    EXPECT_FALSE(test::PathExists(Path() + ".tmp"));
    {
        // A second object reads the file as the next login would, while the first still holds the
        // long string in memory.
        const ClientVarValues next(Definitions(), "live");
        EXPECT_EQ(next.GetVarValueInt(0), 7);
    }

    disk.Free();
    // The failed try was at T0 + 20000, so this pass is past its interval and writes the string
    // that was kept.
    values.Service(T0 + 40000);
    EXPECT_FALSE(values.ArePermVarsModified());
    // The string record adds id and type, 3 bytes, the 6000 characters and the zero byte: 12 bytes
    // become 6016.
    EXPECT_EQ(ReadFile().size(), old.size() + 3 + text.size() + 1);
    EXPECT_FALSE(test::PathExists(Path() + ".tmp"));
    ClientVarValues next(Definitions(), "live");
    EXPECT_EQ(next.getVarValueString(2), text);
}

TEST_F(ClientVarValuesTest, ClientSavesAtCloseIntoTheAccountsDecimalFolder) {
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    // The values are created under the fixture's account "42"; the next call moves the client to
    // another account, whose folder the later checks look at.
    client.GetAccountData().SetClientVarValues(std::make_unique<ClientVarValues>(Definitions(), "live"));
    client.InitAndLoadPerAccountData(1234567890123);
    EXPECT_EQ(VovoVodur3Cache::m_accountId, "1234567890123");
    client.GetAccountData().GetClientVarValues()->SetVarValueString(2, std::string("kept"));
    client.SaveAndClosePerAccountData();
    EXPECT_FALSE(VovoVodur3Cache::HasLoggedInAccountId());
    // Closing saves first and empties afterwards, so the string is gone from memory but must be in
    // the file.
    EXPECT_EQ(client.GetAccountData().GetClientVarValues()->getVarValueString(2), "");
    const Filename saved = VovoVodur3Cache::GetRootStorage() / "users" / "1234567890123" / "preferences2.dat";
    EXPECT_TRUE(saved.Exists());

    client.InitAndLoadPerAccountData(1234567890123);
    // The same object was emptied above, so the string can only have come back from the file.
    EXPECT_EQ(client.GetAccountData().GetClientVarValues()->getVarValueString(2), "kept");
}

TEST_F(ClientVarValuesTest, TheGameTickSavesAChangedPersistentValue) {
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    client.GetAccountData().SetClientVarValues(std::make_unique<ClientVarValues>(Definitions(), "live"));
    client.InitAndLoadPerAccountData(77);
    client.GetGameSession().GetOrCreateConnection().BeginGameSession({1, 2, 3, 4});
    client.GetMainStates().SetMainState(STATE_GAME);
    client.GameLoop();
    // A tick without a persistent change writes nothing, so even the file must not exist yet.
    EXPECT_FALSE((VovoVodur3Cache::GetRootStorage() / "users" / "77" / "preferences2.dat").Exists());
    client.GetAccountData().GetClientVarValues()->SetVarValueInt(0, 5);
    // No waiting is needed: nothing has been saved so far, so the last try is still 0 and the
    // calendar clock is far beyond the interval.
    client.GameLoop();
    EXPECT_TRUE((VovoVodur3Cache::GetRootStorage() / "users" / "77" / "preferences2.dat").Exists());
    EXPECT_FALSE(client.GetAccountData().GetClientVarValues()->ArePermVarsModified());
}

TEST_F(ClientVarValuesTest, CompletedLoginDropsTemporaryValuesAndEveryInventory) {
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    client.GetAccountData().SetClientVarValues(std::make_unique<ClientVarValues>(Definitions(), "live"));
    ClientVarValues& values = *client.GetAccountData().GetClientVarValues();
    // The account the login names (storage id 0) has a permanent value stored.
    client.InitAndLoadPerAccountData(0);
    // 10 goes into the file, while the 12 set afterwards stays in memory only. Reading 10 after
    // the login therefore proves that the file was loaded again over the newer value.
    values.SetVarValueInt(0, 10);
    client.SavePermClientVars();
    values.SetVarValueInt(0, 12);
    values.SetVarValueInt(1, 11);
    ClientInvCache::Set(93, 0, 995, 1);
    client.LoginDone();
    // The permanent values are the account's again, the temporary ones dropped.
    EXPECT_EQ(values.GetVarValueInt(0), 10);
    EXPECT_EQ(values.GetVarValueInt(1), -1);
    // -1 is the answer for a slot without an item, here because the whole inventory was dropped.
    EXPECT_EQ(ClientInvCache::GetType(93, 0), -1);
    EXPECT_FALSE(client.GetSocialLists().GetFriendSystem().IsReady());

    // Filled again, since a reconnect ends through a different call that must drop the inventories
    // too.
    ClientInvCache::Set(93, 0, 995, 1);
    client.GetMainStates().SetMainState(STATE_RECONNECT);
    client.ReconnectDone();
    EXPECT_EQ(ClientInvCache::GetType(93, 0), -1);
    EXPECT_EQ(client.GetMainStates().GetMainState(), STATE_GAME);
}

TEST_F(ClientVarValuesTest, LoginLongAfterTheLastLogoutStartsAnEmptyChat) {
    struct Case {
        int64_t loginAfterLogoutMs;
        int32_t linesLeft;
    };
    // The limit is 900000 ms, 15 minutes: a login exactly then keeps the line, one millisecond
    // later clears it.
    for (const Case& c : {Case {900000, 1}, Case {900001, 0}}) {
        SCOPED_TRACE(c.loginAfterLogoutMs);
        auto app = std::make_unique<QuellClient>();
        Client& client = app->GetClient();
        // The chat history is static and would carry lines over from the previous row.
        ChatHistory::ResetHistory();
        // Any mode other than 0 would do; it shows that the login resets the mode in both rows,
        // whether or not the lines stay.
        ChatHistory::SetTimestampMode(2);
        client.GetGameSession().Logout();
        client.AddChat("before");
        // Set relative to the recorded logout time, so that the limit is hit to the millisecond
        // without waiting.
        client.GetLoginAttempt().SetLoginStartTimeForTesting(client.GetLoginAttempt().GetLogoutTimeMillis() + c.loginAfterLogoutMs);
        client.LoginDone();
        EXPECT_EQ(ChatHistory::GetHistoryLength(0), c.linesLeft);
        EXPECT_EQ(ChatHistory::GetTimestampMode(), 0);
    }
}

// A config archive holding the given groups, each a list of file records.
struct ConfigArchive {
    torvik3::test::MemoryLoader loader;
    torvik3::Cask* cask = nullptr;

    explicit ConfigArchive(const std::map<int32_t, std::vector<Bytes>>& groups) {
        auto& archive = loader.Open(2);
        // Points at the archive opened by this struct's own loader, so use it only while the
        // struct is alive.
        cask = &archive;
        cachegen::IndexLayout layout;
        for (const auto& [id, files] : groups) {
            const cachegen::Bytes container =
                cachegen::EncodeContainer(cachegen::Compression::NONE, cachegen::ChunkGroupFiles(files, 1));
            loader.m_store[{2, id}] = container;
            // Built from the very bytes that were stored, as the index describes that container
            // and its number of files.
            layout.groups.push_back(cachegen::GroupOfFiles(id, container, files.size()));
        }
        // Comes last because the index must list all the groups. EXPECT is used since the fatal
        // ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(archive.LoadIndex(
            GamePacket(cachegen::EncodeContainer(cachegen::Compression::NONE, cachegen::EncodeIndex(layout)))));
    }
};

TEST(ClientVarDefinitions, PersistenceComesFromOpcodeTwoOfEachRecord) {
    // Group 19 holds the varc records, 37 the vecc records and 15 the legacy strings, of which
    // only the number counts. A 0 ends a record, so {2, 0} is persistent and {0} is not; {7, 0}
    // has an unknown code, which is logged and leaves its variable temporary while still taking up
    // an id.
    ConfigArchive config({{19, {{2, 0}, {0}, {2, 0}, {7, 0}}}, {37, {{0}, {2, 0}}}, {15, {{0}, {0}, {0}}}});
    test::LogCapture log;
    const ClientVarDefinitions definitions = ClientVarDefinitions::FromConfigArchive(*config.cask);
    EXPECT_EQ(definitions.varcPersistent, (std::vector<bool> {true, false, true, false}));
    EXPECT_TRUE(log.Contains("Error unrecognised .varc config code: 7"));
    EXPECT_EQ(definitions.veccPersistent, (std::vector<bool> {false, true}));
    EXPECT_EQ(definitions.legacyStringCount, 3);

    // Without groups 37 and 15 the result is no veccs and no legacy strings, and not a failure.
    ConfigArchive bare({{19, {{2, 0}}}});
    const ClientVarDefinitions few = ClientVarDefinitions::FromConfigArchive(*bare.cask);
    EXPECT_EQ(few.varcPersistent, std::vector<bool> {true});
    EXPECT_TRUE(few.veccPersistent.empty());
    EXPECT_EQ(few.legacyStringCount, 0);
}

}  // namespace
}  // namespace tvk::quellmark
