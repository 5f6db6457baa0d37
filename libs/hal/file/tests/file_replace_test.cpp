#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "full_disk.h"
#include "hal/file/error.h"
#include "hal/file/filename.h"
#include "hal/file/replace_file.h"
#include "hal/file/tests/temp_folder_test.h"

namespace tvk {
namespace {

using test::PathExists;
using test::ReadText;
using test::WriteText;

class ReplaceFileTest : public test::TempFolderTest {
protected:
    static int ModeOf(const Filename& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
    }
};

TEST_F(ReplaceFileTest, WritesANewFileOrReplacesTheOldOneLeavingNothingBeside) {
    const Filename path = At("prefs.dat");
    Error error;
    ASSERT_TRUE(ReplaceFile(path, "first", &error)) << error.GetErrorString();
    EXPECT_EQ(ReadText(path.c_str()), "first");
    ASSERT_TRUE(ReplaceFile(path, std::string_view("two\0bytes", 9), &error));
    EXPECT_EQ(ReadText(path.c_str()), std::string("two\0bytes", 9));
    ASSERT_TRUE(ReplaceFile(path, "", &error));
    EXPECT_EQ(ReadText(path.c_str()), "");
    EXPECT_FALSE(PathExists(At("prefs.dat.tmp").c_str()));
}

// As truncating in place did, the old file's mode stays; a mode given is
// the new file's, also over a file left beside it with a wider one.
TEST_F(ReplaceFileTest, KeepsTheOldModeUnlessOneIsGiven) {
    const Filename path = At("prefs.dat");
    ASSERT_TRUE(WriteText(path.c_str(), "old"));
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(ReplaceFile(path, "new"));
    EXPECT_EQ(ModeOf(path), 0640);
    ASSERT_TRUE(WriteText(At("prefs.dat.tmp").c_str(), "left by a crash"));
    ASSERT_EQ(::chmod(At("prefs.dat.tmp").c_str(), 0666), 0);
    ASSERT_TRUE(ReplaceFile(path, "private", nullptr, 0600));
    EXPECT_EQ(ModeOf(path), 0600);
    EXPECT_EQ(ReadText(path.c_str()), "private");
}

TEST_F(ReplaceFileTest, AMissingFolderIsTheSystemsReason) {
    Error error;
    EXPECT_FALSE(ReplaceFile(At("no/such/prefs.dat"), "x", &error));
    EXPECT_EQ(error.GetCode(), ENOENT);
}

// A nearly full disk: the old file is whole after a save that found no room
// (truncating it first would have left a part of the new one in its place),
// and the new one is there after a save with room.
TEST_F(ReplaceFileTest, ANearlyFullDiskLeavesTheOldFileWholeAndTakesTheNewOneWithRoom) {
    test::FullDisk disk(At("disk").c_str());
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a tmpfs takes root";
    const Filename path = At("disk/prefs.dat");
    const std::string old(8192, 'a'), replacement(65536, 'b');
    ASSERT_TRUE(ReplaceFile(path, old));
    ASSERT_TRUE(disk.Fill());
    Error error;
    EXPECT_FALSE(ReplaceFile(path, replacement, &error));
    EXPECT_EQ(error.GetCode(), ENOSPC);
    EXPECT_EQ(ReadText(path.c_str()), old);
    EXPECT_FALSE(PathExists(At("disk/prefs.dat.tmp").c_str()));

    disk.Free();
    ASSERT_TRUE(ReplaceFile(path, replacement, &error)) << error.GetErrorString();
    EXPECT_EQ(ReadText(path.c_str()), replacement);
    EXPECT_FALSE(PathExists(At("disk/prefs.dat.tmp").c_str()));
}

}  // namespace
}  // namespace tvk
