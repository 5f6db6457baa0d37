// The remembered pass codes in a temporary folder: the version-1 file a tick
// after a change, its order and its 100-entry bound, the refused versions,
// the older general preferences file moved over, and the secret store.
#include "quellclient/passcodes/totp_pass_codes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "file_test_folder.h"
#include "hal/credentials/credential_store.h"
#include "hal/credentials/private_file.h"
#include "log_capture.h"
#include "session_bus.h"

namespace tvk::quellmark {
namespace {

using Bytes = std::vector<uint8_t>;

void PutBE(Bytes& out, int32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(uint32_t(v) >> shift));
}

Bytes FileOf(int32_t version, const std::vector<std::pair<int32_t, int32_t>>& pairs, int32_t count = -1000) {
    Bytes out {uint8_t(version), uint8_t(count == -1000 ? int32_t(pairs.size()) : count)};
    for (const auto& [key, code] : pairs) {
        PutBE(out, key);
        PutBE(out, code);
    }
    return out;
}

std::vector<std::string> WarnLines(const test::LogCapture& log) {
    std::vector<std::string> lines;
    for (const std::string& line : log.Lines())
        if (line.find("[WARN]") != std::string::npos) lines.push_back(line);
    return lines;
}

class TotpPassCodesTest : public ::testing::Test {
protected:
    Filename Folder() const { return Filename(m_folder.Path().c_str()); }
    std::string OwnPath() const { return m_folder / "preferences_totp.dat"; }
    Bytes Read(const std::string& path) const {
        std::string text;
        if (!ReadWholeFile(Filename(path.c_str()), text)) return {};
        return Bytes(text.begin(), text.end());
    }
    void Write(const std::string& path, const Bytes& bytes) const {
        ASSERT_TRUE(test::WriteText(path, std::string(bytes.begin(), bytes.end())));
    }
    int Mode(const std::string& path) const {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }

    test::TempFolder m_folder;
};

TEST_F(TotpPassCodesTest, FileAfterOneTickIsVersionCountAndAscendingPairs) {
    TotpPassCodes codes(Folder(), nullptr);
    codes.MainLogic();
    EXPECT_EQ(Read(OwnPath()), FileOf(1, {}));
    codes.PutTotpPassCode(0x01020304, -2);
    codes.PutTotpPassCode(-5, 77);
    codes.PutTotpPassCode(9, 123456);
    EXPECT_EQ(Read(OwnPath()), FileOf(1, {})) << "written on the tick, not at once";
    codes.MainLogic();
    EXPECT_EQ(Read(OwnPath()), FileOf(1, {{-5, 77}, {9, 123456}, {0x01020304, -2}}));
    EXPECT_EQ(Mode(OwnPath()), 0600);
    EXPECT_FALSE(codes.IsDirty());

    TotpPassCodes again(Folder(), nullptr);
    EXPECT_EQ(again.GetTotpPassCode(9), 123456);
    EXPECT_EQ(again.GetTotpPassCode(-5), 77);
    EXPECT_EQ(again.GetTotpPassCode(10), 0) << "a key never stored has no code";
}

TEST_F(TotpPassCodesTest, KeyZeroIsNeverStored) {
    TotpPassCodes codes(Folder(), nullptr);
    codes.PutTotpPassCode(0, 5);
    EXPECT_TRUE(codes.GetEntries().empty());
}

TEST_F(TotpPassCodesTest, FullStoreDropsTheSmallestKeyNotTheOldest) {
    TotpPassCodes codes(Folder(), nullptr);
    // Stored in descending order, so the oldest entry has the largest key.
    for (int32_t key = 200; key > 100; --key) codes.PutTotpPassCode(key, key * 10);
    ASSERT_EQ(codes.GetEntries().size(), 100u);
    codes.PutTotpPassCode(150, 1);  // a replacement drops nothing
    EXPECT_EQ(codes.GetEntries().size(), 100u);
    EXPECT_EQ(codes.GetTotpPassCode(101), 1010);
    EXPECT_EQ(codes.GetTotpPassCode(150), 1);
    codes.PutTotpPassCode(500, 5);
    EXPECT_EQ(codes.GetEntries().size(), 100u);
    EXPECT_EQ(codes.GetTotpPassCode(101), 0);
    EXPECT_EQ(codes.GetTotpPassCode(200), 2000);
    EXPECT_EQ(codes.GetTotpPassCode(500), 5);
    codes.PutTotpPassCode(7, 70);  // smaller than all: still the smallest goes
    EXPECT_EQ(codes.GetTotpPassCode(102), 0);
    EXPECT_EQ(codes.GetTotpPassCode(7), 70);
}

TEST_F(TotpPassCodesTest, RefusedFilesAreLoggedAndRewrittenEmpty) {
    struct Case {
        const char* name;
        Bytes file;
        const char* logged;
    };
    const Case cases[] = {
        {"version 2", FileOf(2, {{4, 5}}), "Invalid version found, expected 1 got 2"},
        {"empty file", Bytes {}, "Invalid packet passed in.  Creating default"},
        {"pairs cut short", Bytes {1, 2, 0, 0, 0, 4, 0, 0}, "Invalid packet passed in.  Creating default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(OwnPath(), c.file);
        test::LogCapture log;
        TotpPassCodes codes(Folder(), nullptr);
        size_t warnings = 0;
        for (const std::string& line : log.Lines())
            warnings += line.find("[WARN]") != std::string::npos && line.find(c.logged) != std::string::npos;
        EXPECT_EQ(warnings, 1u);
        EXPECT_TRUE(codes.GetEntries().empty());
        EXPECT_EQ(Read(OwnPath()), FileOf(1, {}));
        EXPECT_EQ(Mode(OwnPath()), 0600);
    }
}

TEST_F(TotpPassCodesTest, ZeroOrNegativeCountIsAnEmptyStoreAndDuplicatesKeepTheFirst) {
    for (const int32_t count : {0, -3}) {
        Write(OwnPath(), FileOf(1, {{4, 5}}, count));
        TotpPassCodes codes(Folder(), nullptr);
        EXPECT_TRUE(codes.GetEntries().empty()) << count;
    }
    Write(OwnPath(), FileOf(1, {{4, 5}, {4, 6}, {3, 1}}));
    TotpPassCodes codes(Folder(), nullptr);
    EXPECT_EQ(codes.GetTotpPassCode(4), 5);
    EXPECT_EQ(codes.GetEntries().size(), 2u);
}

TEST_F(TotpPassCodesTest, OlderGeneralPreferencesAreMovedOnTheFirstTick) {
    struct Case {
        int32_t version;
        size_t moved;
    };
    for (const Case c : {Case {3, 2}, Case {5, 2}, Case {2, 0}}) {
        SCOPED_TRACE(c.version);
        ::remove(OwnPath().c_str());
        Bytes legacy {uint8_t(c.version), 0xAA, 0xBB, 2};
        PutBE(legacy, 30);
        PutBE(legacy, 300);
        PutBE(legacy, 10);
        PutBE(legacy, 100);
        Write(m_folder / "preferences.dat", legacy);
        TotpPassCodes codes(Folder(), nullptr);
        EXPECT_EQ(codes.GetEntries().size(), c.moved);
        codes.MainLogic();
        EXPECT_EQ(Read(OwnPath()), c.moved ? FileOf(1, {{10, 100}, {30, 300}}) : FileOf(1, {}));
        EXPECT_EQ(Read(m_folder / "preferences.dat"), legacy) << "the general file is the preferences' own";
        // Once moved, the store's own file is what is read.
        TotpPassCodes next(Folder(), nullptr);
        EXPECT_EQ(next.GetEntries().size(), c.moved);
    }
}

TEST_F(TotpPassCodesTest, SecretStoreHoldsTheCodesAndTheClearFileGoes) {
    Write(OwnPath(), FileOf(1, {{8, 88}}));
    CredentialStore secrets(Filename((m_folder / "secrets.dat").c_str()));
    {
        TotpPassCodes codes(Folder(), &secrets);
        EXPECT_EQ(codes.GetTotpPassCode(8), 88) << "the clear file of an earlier run is read";
        codes.PutTotpPassCode(9, 99);
        codes.MainLogic();
    }
    EXPECT_FALSE(Filename(OwnPath().c_str()).Exists());
    std::string held;
    ASSERT_TRUE(secrets.Lookup(TotpPassCodes::SECRET_SERVICE_NAME, TotpPassCodes::SECRET_ACCOUNT_NAME, held));
    EXPECT_EQ(held, "0102" "00000008" "00000058" "00000009" "00000063");
    TotpPassCodes again(Folder(), &secrets);
    EXPECT_EQ(again.GetTotpPassCode(9), 99);
}

// The secret store is given a record only when it differs from the one it
// holds: a player who never made codes gets none, and a start whose codes
// are unchanged stores nothing (with a desktop's secret service, each store
// is a call to it).
TEST_F(TotpPassCodesTest, SecretStoreIsGivenOnlyARecordItDoesNotHold) {
    const std::string secretsPath = m_folder / "secrets.dat";
    CredentialStore secrets(Filename(secretsPath.c_str()));
    {
        TotpPassCodes codes(Folder(), &secrets);
        codes.MainLogic();
        codes.MainLogic();
    }
    EXPECT_FALSE(Filename(secretsPath.c_str()).Exists()) << "no codes, no record";
    EXPECT_FALSE(Filename(OwnPath().c_str()).Exists());
    {
        TotpPassCodes codes(Folder(), &secrets);
        codes.PutTotpPassCode(9, 99);
        codes.MainLogic();
        ASSERT_TRUE(Filename(secretsPath.c_str()).Exists());
        // Taken away behind the store's back: only a store would bring it back.
        ASSERT_TRUE(Filename(secretsPath.c_str()).Remove());
        codes.MainLogic();
        EXPECT_FALSE(Filename(secretsPath.c_str()).Exists()) << "an unchanged record is not stored again";
        codes.PutTotpPassCode(9, 98);
        codes.MainLogic();
        EXPECT_TRUE(Filename(secretsPath.c_str()).Exists());
    }
    std::string held;
    ASSERT_TRUE(secrets.Lookup(TotpPassCodes::SECRET_SERVICE_NAME, TotpPassCodes::SECRET_ACCOUNT_NAME, held));
    {
        TotpPassCodes codes(Folder(), &secrets);
        EXPECT_EQ(codes.GetTotpPassCode(9), 98);
        ASSERT_TRUE(Filename(secretsPath.c_str()).Remove());
        codes.MainLogic();
        EXPECT_FALSE(Filename(secretsPath.c_str()).Exists()) << "a start stores what it read";
    }
    // Codes a clear file holds go into the secret store at the first tick,
    // changed or not, and the file goes.
    // (The secret store's file was taken away above: it holds nothing.)
    Write(OwnPath(), FileOf(1, {{8, 88}}));
    {
        TotpPassCodes codes(Folder(), &secrets);
        codes.MainLogic();
    }
    EXPECT_FALSE(Filename(OwnPath().c_str()).Exists());
    ASSERT_TRUE(secrets.Lookup(TotpPassCodes::SECRET_SERVICE_NAME, TotpPassCodes::SECRET_ACCOUNT_NAME, held));
    EXPECT_EQ(held, "0101" "00000008" "00000058");
}

// A desktop's secret service that never answers: given up at the first
// reading, the codes are kept in their own file, as without one, and a
// later start without a secret service finds them there.
TEST_F(TotpPassCodesTest, WithASilentSecretServiceTheCodesStayInTheirOwnFile) {
    test::PrivateSessionBus bus({test::Activatable{"org.freedesktop.secrets", ""}});
    ASSERT_TRUE(bus.Ok());
    CredentialStore secrets(CredentialStore::SECRET_SERVICE, Filename((m_folder / "secrets.dat").c_str()));
    test::LogCapture log;
    {
        TotpPassCodes codes(Folder(), &secrets);
        EXPECT_TRUE(secrets.IsServiceSilent());
        codes.PutTotpPassCode(9, 99);
        codes.MainLogic();
    }
    EXPECT_EQ(Read(OwnPath()), FileOf(1, {{9, 99}}));
    // The one line that says so names the file the codes went to.
    const std::vector<std::string> said = WarnLines(log);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].ends_with("gave no answer within 1000 ms: for the rest of the run secrets are kept in " +
                                  (m_folder / "secrets.dat") + ", the pass codes in " + OwnPath()))
        << said[0];
    TotpPassCodes next(Folder(), nullptr);
    EXPECT_EQ(next.GetTotpPassCode(9), 99);
}

}  // namespace
}  // namespace tvk::quellmark
