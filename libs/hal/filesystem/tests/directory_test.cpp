/*
 * Builds small trees in a temporary folder and checks the static listing, sizing and deleting
 * functions of FileSystem against them. Listings are compared by name through one helper, and
 * failures are checked twice: by the error code and by what the call leaves in its output
 * argument. The deletion tests share a fixture that swaps the process-wide thread pool for one of
 * the parameter's size, so they run once per pool size. Their expected result is the file count
 * returned while the tree was built.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <future>
#include <string>
#include <vector>

#include "file_test_folder.h"
#include "hal/file/tests/temp_folder_test.h"
#include "hal/filesystem/file_system.h"
#include "hal/thread/thread_pool.h"

namespace tvk {
namespace {

using filesystem::FileListContents;
using test::PathExists;
using test::WriteText;

class DirectoryFunctions : public test::TempFolderTest {};

std::vector<std::string> Names(const std::vector<FileListContents>& list) {
    std::vector<std::string> names;
    for (const FileListContents& e : list) names.push_back(std::string(e.m_name));
    return names;
}

TEST_F(DirectoryFunctions, RecursiveListingPutsChildrenRightAfterTheirFolder) {
    ASSERT_TRUE(At("a/b").CreateDirectories());
    ASSERT_TRUE(WriteText(m_tmp / "a/b/c.txt", "12345"));
    std::vector<FileListContents> list;
    // Starts with a non-zero code, so the check below shows that a successful call clears an old
    // error.
    Error err(99);
    EXPECT_TRUE(FileSystem::GetFileList(At("a"), list, true, Filename(), &err));
    EXPECT_FALSE(err.IsError());
    ASSERT_EQ(Names(list), (std::vector<std::string>{"b", "b/c.txt"}));
    EXPECT_EQ(list[0].m_attributes & filesystem::ATTRIBUTE_DIRECTORY, filesystem::ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(list[1].m_attributes, 0u);
    EXPECT_EQ(list[1].m_size, 5u);
    EXPECT_NEAR(static_cast<double>(list[1].m_modifiedTime), static_cast<double>(time(nullptr)), 60.0);

    // Emptied between calls so that each comparison covers one call's entries, whether or not the
    // function appends.
    list.clear();
    EXPECT_TRUE(FileSystem::GetFileList(At("a"), list, true, "p"));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"p/b", "p/b/c.txt"}));
    list.clear();
    EXPECT_TRUE(FileSystem::GetFileList(At("a"), list, false));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b"}));
}

TEST_F(DirectoryFunctions, ListingMarksFilesTheOwnerCannotWrite) {
    ASSERT_TRUE(WriteText(m_tmp / "ro", "", 0444));
    ASSERT_TRUE(WriteText(m_tmp / "rw", "", 0644));
    // Unlike the mode given when a file is created, chmod is not filtered by the umask, so the
    // bits are exactly these.
    chmod((m_tmp / "ro").c_str(), 0444);
    std::vector<FileListContents> list;
    ASSERT_TRUE(FileSystem::GetFileList(At(""), list, false));
    // The system returns directory entries in no fixed order; the indexes below need one.
    std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return std::string(a.m_name) < std::string(b.m_name); });
    ASSERT_EQ(Names(list), (std::vector<std::string>{"ro", "rw"}));
    EXPECT_EQ(list[0].m_attributes, filesystem::ATTRIBUTE_READONLY);
    EXPECT_EQ(list[1].m_attributes, 0u);
}

TEST_F(DirectoryFunctions, ListingAndSizingReportFailureApartFromTheResult) {
    std::vector<FileListContents> list(1);
    Error err;
    EXPECT_FALSE(FileSystem::GetFileList(At("missing"), list, true, Filename(), &err));
    EXPECT_EQ(err.GetCode(), ENOENT);
    EXPECT_EQ(list.size(), 1u);  // untouched
    // A non-zero start shows that a failed sizing resets its result, while a failed listing leaves
    // the list as it was.
    uint64_t size = 123;
    EXPECT_FALSE(FileSystem::GetFolderSizeBytes(At("missing"), true, size, &err));
    EXPECT_EQ(err.GetCode(), ENOENT);
    EXPECT_EQ(size, 0u);

    ASSERT_TRUE(At("d/locked").CreateDirectories());
    ASSERT_TRUE(WriteText(m_tmp / "d/open", "0123456789"));
    ASSERT_TRUE(WriteText(m_tmp / "d/locked/x", "y"));
    chmod((m_tmp / "d/locked").c_str(), 0);  // closed to its owner too, when the tests are not run as root
    chmod(m_tmp.Path().c_str(), 0755);
    // Root passes permission checks, so the locked folder is tried without privileges. The
    // function returns the first check that failed, or an empty text.
    EXPECT_EQ(test::RunUnprivileged(m_tmp.Path(), []() -> std::string {
                  const Filename d("./d");
                  std::vector<FileListContents> partial;
                  Error e;
                  if (FileSystem::GetFileList(d, partial, true, Filename(), &e)) return "listing succeeded";
                  if (e.GetCode() != EACCES) return "listing code " + std::to_string(e.GetCode());
                  // The two entries are "locked" and "open"; "x" lies behind the closed folder.
                  if (partial.size() != 2) return "listing lost entries";
                  uint64_t bytes = 0;
                  if (FileSystem::GetFolderSizeBytes(d, true, bytes, &e)) return "sizing succeeded";
                  // A lower bound, because the size of the "locked" folder entry may be added to
                  // the 10 bytes of "open".
                  if (bytes < 10) return "sizing lost the readable part";
                  if (!FileSystem::GetFolderSizeBytes(d, false, bytes, &e)) return "flat sizing failed";
                  return "";
              }),
              "");
}

TEST_F(DirectoryFunctions, FolderSizeDescendsOnlyWhenAsked) {
    ASSERT_TRUE(At("d/e").CreateDirectories());
    ASSERT_TRUE(WriteText(m_tmp / "d/one", std::string(100, 'a')));
    ASSERT_TRUE(WriteText(m_tmp / "d/e/two", std::string(1000, 'b')));
    // A folder entry's own size depends on the disk format, so it is measured, after its file was
    // added. With 4096, flat is 4196 and deep 5196; the size of "d" itself is not counted.
    const uint64_t dirEntry = At("d/e").GetFileSize();
    uint64_t flat = 0, deep = 0;
    Error err(99);
    EXPECT_TRUE(FileSystem::GetFolderSizeBytes(At("d"), false, flat, &err));
    EXPECT_FALSE(err.IsError());
    EXPECT_TRUE(FileSystem::GetFolderSizeBytes(At("d"), true, deep, &err));
    EXPECT_EQ(flat, 100 + dirEntry);
    EXPECT_EQ(deep, 1100 + dirEntry);
}

// The shared pool is replaced by one of the given size for the test.
class DeleteDirectoryTest : public DirectoryFunctions, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override {
        DirectoryFunctions::SetUp();
        ThreadPoolSingleton::FlushAndDestroy();
        ThreadPoolSingleton::Create(GetParam());
    }
    void TearDown() override { ThreadPoolSingleton::FlushAndDestroy(); }

    // A tree of `depth` levels with `branches` folders per level on the first
    // two levels, two files per folder, some of them read-only. Returns the
    // number of files.
    int MakeTree(const std::string& root, int depth, int branches) {
        int files = 0;
        // An explicit stack; a folder is made before its children are pushed, so mkdir finds the
        // parent. Depth 4 with 3 branches gives 1 + 3 + 9 + 9 = 22 folders and 44 files.
        std::vector<std::pair<std::string, int>> pending = {{root, 0}};
        while (!pending.empty()) {
            auto [folder, level] = pending.back();
            pending.pop_back();
            if (mkdir(folder.c_str(), 0755) != 0) ADD_FAILURE() << folder;
            WriteText(folder + "/f1", "1");
            WriteText(folder + "/f2", "22", 0444);
            chmod((folder + "/f2").c_str(), 0444);
            files += 2;
            if (level + 1 < depth) {
                const int children = level < 2 ? branches : 1;
                for (int c = 0; c < children; ++c) pending.push_back({folder + "/d" + std::to_string(c), level + 1});
            }
        }
        return files;
    }
};

TEST_P(DeleteDirectoryTest, DeletesEveryFileOfATreeWithReadOnlyEntries) {
    const int files = MakeTree(m_tmp / "tree", 4, 3);
    // Removing an entry needs write permission on its folder, not on the entry, so without root
    // this mode blocks deletion until it is changed.
    chmod((m_tmp / "tree/d1").c_str(), 0555);  // a read-only folder too
    EXPECT_EQ(FileSystem::DeleteDirectory(At("tree")), files);
    EXPECT_FALSE(PathExists(m_tmp / "tree"));
}

TEST_P(DeleteDirectoryTest, DeepTreesFinishOnASmallPool) {
    // Nine chains run down to level 119; if every level held a pool thread while waiting for the
    // next, a small pool would run out.
    const int files = MakeTree(m_tmp / "deep", 120, 3);
    EXPECT_EQ(FileSystem::DeleteDirectory(At("deep")), files);
    EXPECT_FALSE(PathExists(m_tmp / "deep"));
}

TEST_P(DeleteDirectoryTest, ACallFromInsideThePoolDoesNotWaitForItself) {
    const int files = MakeTree(m_tmp / "inner", 30, 2);
    const Filename inner = At("inner");
    // The task occupies a pool thread itself. With a pool of one, merely waiting for other queued
    // tasks would never end, and get() below would hang.
    std::future<int> count =
        ThreadPoolSingleton::Instance().AddTask("test", [inner] { return FileSystem::DeleteDirectory(inner); });
    EXPECT_EQ(count.get(), files);
    EXPECT_FALSE(PathExists(m_tmp / "inner"));
}

TEST_P(DeleteDirectoryTest, MissingOrEmptyFolders) {
    // Zero files is the answer both for a missing folder and for an empty one, which is still
    // removed.
    EXPECT_EQ(FileSystem::DeleteDirectory(At("missing")), 0);
    ASSERT_EQ(mkdir((m_tmp / "empty").c_str(), 0755), 0);
    EXPECT_EQ(FileSystem::DeleteDirectory(At("empty")), 0);
    EXPECT_FALSE(PathExists(m_tmp / "empty"));
}

INSTANTIATE_TEST_SUITE_P(PoolSizes, DeleteDirectoryTest, ::testing::Values(1u, 2u, 4u));

}  // namespace
}  // namespace tvk
