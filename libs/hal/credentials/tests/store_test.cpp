// The credential store's file: private from the start, entries by service and
// account, malformed lines skipped.
#include "hal/credentials/credential_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "file_test_folder.h"
#include "hal/credentials/credential_file.h"
#include "hal/credentials/private_file.h"
#include "hal/credentials/secret_service.h"
#include "hal/paths/system_paths.h"
#include "loaded_libraries.h"

namespace tvk {
namespace {

// Only the permission bits are kept. A file that cannot be asked about gives 0, so a missing file
// never passes for one of mode 0600.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

TEST(CredentialStore, StoresLooksUpReplacesAndRemovesByServiceAndAccount) {
    test::TempFolder folder;
    // Nothing here makes the folder sub, and WritePrivateFile fails where the folder is missing,
    // so the first Store has to make it.
    CredentialStore store(Filename(folder / "sub/credentials.dat"));
    // Starts non-empty, so that a failed lookup is seen to clear it.
    std::string secret = "x";
    EXPECT_FALSE(store.Lookup("svc", "ann", secret));
    EXPECT_EQ(secret, "");

    // The blank and the line end are the characters that part fields and lines in the file; the
    // secret comes back whole because each field is written as hexadecimal digits.
    ASSERT_TRUE(store.Store("svc", "ann", "pa ss\nword"));
    // This entry shares its service with the first, the next one its account: a match on only one
    // half of the key would replace or return the wrong secret.
    ASSERT_TRUE(store.Store("svc", "bob", "b"));
    ASSERT_TRUE(store.Store("other", "ann", "o"));
    EXPECT_EQ(ModeOf(folder / "sub/credentials.dat"), 0600u);
    ASSERT_TRUE(store.Lookup("svc", "ann", secret));
    EXPECT_EQ(secret, "pa ss\nword");

    ASSERT_TRUE(store.Store("svc", "ann", "new"));
    ASSERT_TRUE(store.Lookup("svc", "ann", secret));
    EXPECT_EQ(secret, "new");
    ASSERT_TRUE(store.Lookup("other", "ann", secret));
    EXPECT_EQ(secret, "o");

    EXPECT_TRUE(store.Remove("svc", "ann"));
    EXPECT_FALSE(store.Remove("svc", "ann"));
    EXPECT_FALSE(store.Lookup("svc", "ann", secret));
    ASSERT_TRUE(store.Lookup("svc", "bob", secret));
    EXPECT_EQ(secret, "b");
    // Nothing is kept in the clear.
    std::string text;
    ASSERT_TRUE(ReadWholeFile(Filename(folder / "sub/credentials.dat"), text));
    // Bob's entry is still in the file, so the search runs over a text that does hold his account,
    // in hexadecimal.
    EXPECT_EQ(text.find("bob"), std::string::npos);
}

// A write of the bytes the private file already holds leaves it in place
// (the same file, no forced write); any other file is replaced.
TEST(PrivateFile, OnlyAPrivateFileWithTheSameBytesIsLeftInPlace) {
    struct Case {
        const char* name;
        const char* before;  // nullptr: no file
        mode_t mode;
        const char* written;
        bool leftInPlace;
    };
    // Rows of another length fail on the size alone ("codes" is 5 bytes, "codes\n" 6); "cones\n"
    // has the right size and is told apart only by reading. The empty file matches without a read,
    // and the 0644 row is refused for its mode although its bytes agree.
    const Case cases[] = {
        {"same bytes", "codes\n", 0600, "codes\n", true},
        {"same empty file", "", 0600, "", true},
        {"other bytes, same length", "codes\n", 0600, "cones\n", false},
        {"a longer text", "codes", 0600, "codes\n", false},
        {"a shorter text", "codes\n", 0600, "codes", false},
        {"same bytes, wider mode", "codes\n", 0644, "codes\n", false},
        {"no file", nullptr, 0600, "codes\n", false},
    };
    for (const Case& c : cases) {
        test::TempFolder folder;
        const std::string path = folder / "f.dat";
        struct stat before {};
        if (c.before != nullptr) {
            ASSERT_TRUE(test::WriteText(path, c.before, c.mode)) << c.name;
            // The umask may cut the mode a file is created with; the cases need it exact.
            ASSERT_EQ(::chmod(path.c_str(), c.mode), 0) << c.name;
            ASSERT_EQ(::stat(path.c_str(), &before), 0) << c.name;
        }
        Error error;
        ASSERT_TRUE(WritePrivateFile(Filename(path), c.written, &error)) << c.name;
        EXPECT_FALSE(error.IsError()) << c.name;
        EXPECT_EQ(test::ReadText(path), c.written) << c.name;
        EXPECT_EQ(ModeOf(path), 0600u) << c.name;
        EXPECT_FALSE(test::PathExists(path + ".tmp")) << c.name;
        // The old file still exists while the temporary one is written, so the two cannot share an
        // inode number and a replacement always shows. Without a file before, there is nothing to
        // compare and the result counts as not left in place.
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0) << c.name;
        // The temporary file renamed over the old one is another inode.
        EXPECT_EQ(c.before != nullptr && after.st_ino == before.st_ino, c.leftInPlace) << c.name;
    }
}

TEST(PrivateFile, AFileOfWiderModeIsRewrittenPrivate) {
    test::TempFolder folder;
    const std::string path = folder / "f.txt";
    test::WriteText(path, "old", 0644);
    // Were the file private already, the check for 0600 below would prove nothing.
    ASSERT_EQ(ModeOf(path), 0644u);
    ASSERT_TRUE(WritePrivateFile(Filename(path), "new"));
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(test::ReadText(path), "new");
    EXPECT_FALSE(test::PathExists(path + ".tmp"));

    Error error;
    // A missing folder is not made at this level: the write fails and the system's error reaches
    // the caller.
    EXPECT_FALSE(WritePrivateFile(Filename(folder / "missing/f.txt"), "x", &error));
    EXPECT_TRUE(error.IsError());
    std::string text = "left";
    EXPECT_FALSE(ReadWholeFile(Filename(folder / "missing/f.txt"), text));
    EXPECT_EQ(text, "");
}

TEST(CredentialFile, MalformedLinesAreSkipped) {
    struct Case {
        const char* text;
        size_t entries;
    };
    // A line is three hexadecimal fields parted by single blanks. In "61 62 \n" the second blank
    // opens an empty third field, which "61 62\n" lacks. The last row's empty line counts for
    // nothing, and its services 41 and 61 ("A" and "a") differ.
    const Case cases[] = {
        {"", 0},
        {"61 62 63\n", 1},
        {"61 62 63", 1},              // no line end
        {"61 62 \n", 1},              // an empty secret
        {"61 62\n", 0},               // two fields
        {"6 62 63\n", 0},             // odd length
        {"6g 62 63\n", 0},            // not hexadecimal
        {"61 62 63 64\n", 0},         // a blank inside the secret
        {"41 62 63\n\n61 62 63\n", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseCredentialFile(c.text).size(), c.entries) << c.text;
    // The length 3 is given because the secret begins with a zero byte, at which a plain literal
    // would end. The second entry, with all fields empty, must survive as an entry.
    const std::vector<CredentialEntry> entries = {{"s", "a", std::string("\0\xff\n", 3)}, {"", "", ""}};
    const std::vector<CredentialEntry> back = ParseCredentialFile(FormatCredentialFile(entries));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].secret, std::string("\0\xff\n", 3));
    EXPECT_EQ(back[1].service, "");
}

TEST(CredentialStore, WithoutASessionBusTheUsersStoreIsItsPrivateFile) {
    // The test programs run without a session bus.
    ASSERT_FALSE(secretservice::IsSessionBusAvailable());
    // The backend is chosen at the first call, so the check above has to come before it.
    CredentialStore& store = CredentialStore::Platform();
    EXPECT_EQ(store.GetBackend(), CredentialStore::FILE_BACKEND);
    EXPECT_EQ(store.GetFile(), SystemPaths::GetUserFolder() / CredentialStore::FILE_NAME);
}

TEST(SecretService, AnUnreachableServiceFailsSoftly) {
    test::TempFolder folder;
    // No socket exists at this path: the bus counts as announced, since only the address is looked
    // at, but connecting to it fails.
    const std::string address = "unix:path=" + folder / "no-bus";
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    EXPECT_TRUE(secretservice::IsSessionBusAvailable());
    EXPECT_FALSE(secretservice::IsOnTheBus());
    std::string secret = "x";
    // FAILED and not SILENT, because the error comes back before the watch has cancelled the call.
    // It is also the outcome where libsecret cannot be opened.
    EXPECT_EQ(secretservice::Store("svc", "ann", "pw"), secretservice::Outcome::FAILED);
    EXPECT_EQ(secretservice::Lookup("svc", "ann", secret), secretservice::Outcome::FAILED);
    EXPECT_EQ(secret, "");
    EXPECT_EQ(secretservice::Remove("svc", "ann"), secretservice::Outcome::FAILED);
    // Later tests in this process count on there being no bus. The checks above are EXPECT, which
    // do not leave the test early, so this line is reached.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

// In a process of its own: the program's other tests may have opened it.
TEST(SecretServiceDeathTest, LibsecretIsOpenedAtTheFirstUseNotWithTheProgram) {
    // This style starts the test program afresh for the child instead of only forking, so
    // libraries opened by earlier tests are not in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::TempFolder folder;
    const std::string address = "unix:path=" + folder / "no-bus";
    // Each exit code names the step that failed: 2 when the library was there before any use, 3
    // when the lookup found something or left the secret uncleared, 4 when the use did not open
    // it. The address is set in the child alone and needs no undoing.
    EXPECT_EXIT(
        {
            if (test::IsLibraryLoaded("libsecret-1.so")) _exit(2);
            setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
            std::string secret = "x";
            if (secretservice::Lookup("svc", "ann", secret) == secretservice::Outcome::DONE || !secret.empty()) _exit(3);
            if (!test::IsLibraryLoaded("libsecret-1.so")) _exit(4);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tvk
