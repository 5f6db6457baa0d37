/*
 * Checks the Filename operations that read or change the disk, working in a temporary folder that
 * the fixture supplies. A test builds its starting state there, mostly with WriteText and plain
 * system calls, runs the operation on a path from At, and then looks at the disk again apart from
 * the returned result. Checks that depend on a refused permission go through RunUnprivileged;
 * their callback returns an empty string for success or a text naming what went wrong, and uses
 * paths relative to the folder. Where an Error starts at 99, success has to clear it, so a call
 * that leaves the report untouched is caught.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "hal/file/error.h"
#include "hal/file/filename.h"
#include "hal/file/tests/temp_folder_test.h"

namespace tvk {
namespace {

using test::PathExists;
using test::ReadText;
using test::TempFolder;
using test::WriteText;

class FilenameDisk : public test::TempFolderTest {};

TEST_F(FilenameDisk, QueriesTellFilesDirectoriesAndMissingPaths) {
    ASSERT_TRUE(WriteText(m_tmp / "f.txt", "12345"));
    ASSERT_EQ(mkdir((m_tmp / "d").c_str(), 0755), 0);
    const Filename file = At("f.txt"), dir = At("d"), missing = At("nope");

    EXPECT_TRUE(file.Exists());
    EXPECT_TRUE(file.IsFile());
    EXPECT_FALSE(file.IsDirectory());
    EXPECT_EQ(file.GetFileSize(), 5u);
    // A minute of slack, since the file's time and the clock are read at different moments.
    EXPECT_NEAR(static_cast<double>(file.GetLastModified()), static_cast<double>(time(nullptr)), 60.0);

    EXPECT_TRUE(dir.Exists());
    EXPECT_TRUE(dir.IsDirectory());
    EXPECT_FALSE(dir.IsFile());
    EXPECT_TRUE(dir.IsDirectoryEmpty());
    // False for a plain file and, below, for a missing path: true means that the path is a
    // directory and also that nothing is in it.
    EXPECT_FALSE(file.IsDirectoryEmpty());

    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.IsFile());
    EXPECT_FALSE(missing.IsDirectory());
    // Zero stands for a missing file as well as for an empty one, so a caller has to ask Exists to
    // tell them apart.
    EXPECT_EQ(missing.GetFileSize(), 0u);
    EXPECT_EQ(missing.GetLastModified(), 0);
    EXPECT_FALSE(missing.IsDirectoryEmpty());
}

TEST_F(FilenameDisk, ExistsAlsoForPathsThatRefuseWriting) {
    ASSERT_TRUE(WriteText(m_tmp / "ro.txt", "x", 0444));
    // Other users need search permission on the folder to reach anything in it.
    chmod(m_tmp.Path().c_str(), 0755);
    // Root passes write checks even on a 0444 file, so the question only means something when
    // asked without root's rights. An existence check that asked for write access would fail here.
    EXPECT_EQ(test::RunUnprivileged(m_tmp.Path(),
                                    [] { return Filename("./ro.txt").Exists() ? "" : "read-only file not found"; }),
              "");
}

TEST_F(FilenameDisk, GetAllFilesListsEntriesWithoutDescending) {
    ASSERT_TRUE(WriteText(m_tmp / "a", ""));
    ASSERT_EQ(mkdir((m_tmp / "sub").c_str(), 0755), 0);
    ASSERT_TRUE(WriteText(m_tmp / "sub/inner", ""));
    std::vector<std::string> names;
    for (const Filename& f : Filename(m_tmp.Path()).GetAllFiles()) names.push_back(std::string(f));
    // A directory listing comes in no fixed order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    // The names carry the folder's path in front, and sub appears as an entry while sub/inner does
    // not.
    EXPECT_EQ(names, (std::vector<std::string>{m_tmp / "a", m_tmp / "sub"}));
    EXPECT_TRUE(At("missing").GetAllFiles().empty());
}

TEST_F(FilenameDisk, FolderSizeCountsEverythingBelowAndReportsFailureApart) {
    ASSERT_EQ(mkdir((m_tmp / "d").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((m_tmp / "d/e").c_str(), 0755), 0);
    ASSERT_TRUE(WriteText(m_tmp / "d/one", std::string(100, 'a')));
    ASSERT_TRUE(WriteText(m_tmp / "d/e/two", std::string(1000, 'b')));
    struct stat st;
    // A directory's own size differs between file systems, so it is measured here instead of being
    // written into the expectation.
    ASSERT_EQ(stat((m_tmp / "d/e").c_str(), &st), 0);

    Error err(99);
    // A start value other than zero shows that the call sets size and does not add to it: adding
    // would give 7 more than the 100 + 1000 bytes and the subfolder's entry.
    uint64_t size = 7;
    EXPECT_TRUE(At("d").GetFolderSize(size, &err));
    EXPECT_EQ(size, 1100u + static_cast<uint64_t>(st.st_size));  // the subfolder's own entry counts too
    EXPECT_FALSE(err.IsError());

    // A folder that cannot be opened is a failure, not a size.
    EXPECT_FALSE(At("missing").GetFolderSize(size, &err));
    // The total from the successful call above must not survive the failure.
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(err.GetCode(), ENOENT);
    // A plain file cannot be opened as a folder, and a null error pointer is accepted when the
    // reason is not wanted.
    EXPECT_FALSE(At("d/one").GetFolderSize(size, nullptr));
}

TEST_F(FilenameDisk, FolderSizeFailsWhenASubfolderCannotBeRead) {
    ASSERT_EQ(mkdir((m_tmp / "d").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((m_tmp / "d/locked").c_str(), 0700), 0);
    ASSERT_TRUE(WriteText(m_tmp / "d/open", std::string(10, 'a')));
    ASSERT_TRUE(WriteText(m_tmp / "d/locked/hidden", std::string(50, 'a')));
    chmod((m_tmp / "d/locked").c_str(), 0);  // closed to its owner too, when the tests are not run as root
    chmod(m_tmp.Path().c_str(), 0755);
    EXPECT_EQ(test::RunUnprivileged(m_tmp.Path(), []() -> std::string {
                  const Filename d("./d");
                  Error err;
                  uint64_t size = 0;
                  if (d.GetFolderSize(size, &err)) return "succeeded";
                  if (err.GetCode() != EACCES) return "code " + std::to_string(err.GetCode());
                  // The walk goes on past the locked folder, so the 10 bytes of d/open are counted
                  // whichever entry is listed first. The result is then a failure together with a
                  // partial size.
                  if (size < 10) return "lost the readable part";
                  return "";
              }),
              "");
}

TEST_F(FilenameDisk, SameFilesystemComparesVolumesOfNearestExistingAncestors) {
    // The second path does not exist at any level below the temporary folder, so the comparison
    // falls back to that folder and finds the same volume.
    EXPECT_TRUE(At("").IsSameFilesystem(At("not/yet/there")));
    struct statvfs a, b;
    ASSERT_EQ(statvfs(m_tmp.Path().c_str(), &a), 0);
    ASSERT_EQ(statvfs("/proc", &b), 0);
    // Only the low 32 bits of the ids are compared. Where they agree for both places, the test has
    // no ground to expect a difference and asks nothing.
    if (static_cast<uint32_t>(a.f_fsid) != static_cast<uint32_t>(b.f_fsid)) {
        EXPECT_FALSE(At("").IsSameFilesystem(Filename("/proc/self")));
    }
}

TEST_F(FilenameDisk, CreateDirectoriesBuildsMissingParents) {
    ASSERT_EQ(mkdir((m_tmp / "a").c_str(), 0755), 0);
    Error err(99);
    EXPECT_TRUE(At("a/b/c").CreateDirectories(&err));
    EXPECT_FALSE(err.IsError());
    EXPECT_TRUE(At("a/b").IsDirectory());
    EXPECT_TRUE(At("a/b/c").IsDirectory());
    struct stat st;
    ASSERT_EQ(stat((m_tmp / "a/b/c").c_str(), &st), 0);
    // 0777 & ~0775 leaves 0002, so this says that others may not write. The umask may take away
    // further bits, which is why the exact mode is not compared.
    EXPECT_EQ(st.st_mode & 0777 & ~0775, 0u);

    // An existing directory is left alone.
    ASSERT_TRUE(WriteText(m_tmp / "a/b/c/keep", "k"));
    EXPECT_TRUE(At("a/b/c").CreateDirectories(&err));
    EXPECT_EQ(ReadText(m_tmp / "a/b/c/keep"), "k");
    // The trailing slash leaves an empty last part, which must not count as a directory to create.
    EXPECT_TRUE(At("a/x/").CreateDirectories(&err));
    EXPECT_TRUE(At("a/x").IsDirectory());
}

TEST_F(FilenameDisk, CreateDirectoriesFailures) {
    ASSERT_TRUE(WriteText(m_tmp / "file", ""));
    Error err;
    // The first part exists but is a plain file, hence ENOTDIR and not ENOENT.
    EXPECT_FALSE(At("file/sub/deeper").CreateDirectories(&err));
    EXPECT_EQ(err.GetCode(), ENOTDIR);
    // A bare name has no parent and is never created.
    const char* bare = "tvk_files_bare_name_that_is_not_there";
    EXPECT_FALSE(Filename(bare).CreateDirectories(&err));
    EXPECT_FALSE(PathExists(bare));
    // The parent f2 is missing as well, so this call has to build more than the last folder.
    EXPECT_TRUE(At("f2/g").CreateFolderForEveryone(&err));
}

TEST_F(FilenameDisk, RemoveFileAndRemoveEmptyDirectoryCheckWhatTheyAreGiven) {
    ASSERT_TRUE(WriteText(m_tmp / "f", ""));
    ASSERT_EQ(mkdir((m_tmp / "d").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((m_tmp / "full").c_str(), 0755), 0);
    ASSERT_TRUE(WriteText(m_tmp / "full/x", ""));
    struct Case {
        const char* path;
        bool asFile;
        bool ok;
        int code;
    };
    // The rows run in order on one shared folder. The refusals for d and f come first, because the
    // last two rows remove them; moved to the front, those rows would turn the refusals into
    // reports of a missing path. Note that RemoveFile on a directory reports ENOENT, as it does
    // for a path that is not there.
    const Case cases[] = {
        {"d", true, false, ENOENT},      {"missing", true, false, ENOENT}, {"f", false, false, ENOTDIR},
        {"full", false, false, ENOTEMPTY}, {"f", true, true, 0},           {"d", false, true, 0},
    };
    for (const Case& c : cases) {
        Error err(99);
        const Filename path = At(c.path);
        EXPECT_EQ(c.asFile ? path.RemoveFile(&err) : path.RemoveEmptyDirectory(&err), c.ok) << c.path;
        EXPECT_EQ(err.GetCode(), c.code) << c.path;
    }
    EXPECT_FALSE(PathExists(m_tmp / "f"));
    EXPECT_FALSE(PathExists(m_tmp / "d"));
    EXPECT_TRUE(PathExists(m_tmp / "full/x"));
}

TEST_F(FilenameDisk, RemoveDeletesAWholeTree) {
    ASSERT_TRUE(At("t/a/b/c").CreateDirectories());
    ASSERT_TRUE(WriteText(m_tmp / "t/top", "1"));
    ASSERT_TRUE(WriteText(m_tmp / "t/a/b/c/deep", "2"));
    ASSERT_TRUE(WriteText(m_tmp / "t/a/b/mid", "3"));
    // The link points back at the temporary folder that holds the tree, so a removal that followed
    // it would reach the file outside and the tree itself.
    ASSERT_EQ(symlink(m_tmp.Path().c_str(), (m_tmp / "t/a/link").c_str()), 0);
    ASSERT_TRUE(WriteText(m_tmp / "outside", "stays"));

    EXPECT_TRUE(At("t/a").RemoveDirectoryContents());
    EXPECT_TRUE(At("t/a").IsDirectoryEmpty());
    EXPECT_EQ(ReadText(m_tmp / "outside"), "stays");  // links are removed, not followed
    Error err(99);
    // By now t holds the file top and the emptied folder a, so Remove has to clear both before t
    // itself can go.
    EXPECT_TRUE(At("t").Remove(&err));
    EXPECT_FALSE(err.IsError());
    EXPECT_FALSE(PathExists(m_tmp / "t"));
    ASSERT_TRUE(WriteText(m_tmp / "single", ""));
    // Remove takes a single file as well as a tree.
    EXPECT_TRUE(At("single").Remove());
    EXPECT_FALSE(At("missing").RemoveDirectoryContents(&err));
    EXPECT_EQ(err.GetCode(), ENOENT);
}

TEST_F(FilenameDisk, RemoveStopsAtAnEntryThatCannotBeRemoved) {
    ASSERT_TRUE(At("t/stuck").CreateDirectories());
    ASSERT_TRUE(WriteText(m_tmp / "t/stuck/file", "x"));
    // Deleting a file needs write permission on the folder that holds it, not on the file.
    chmod((m_tmp / "t/stuck").c_str(), 0555);  // nobody may delete inside, its owner neither
    // Everyone may write in t itself, so the refusal can only come from inside t/stuck.
    chmod((m_tmp / "t").c_str(), 0777);
    chmod(m_tmp.Path().c_str(), 0755);
    EXPECT_EQ(test::RunUnprivileged(m_tmp.Path(), []() -> std::string {
                  const Filename t("./t");
                  Error err;
                  if (t.RemoveDirectoryContents(&err)) return "contents reported removed";
                  // The cause met deepest in the tree is the one reported: EACCES from the file,
                  // not ENOTEMPTY from trying to remove the folder that still holds it.
                  if (err.GetCode() != EACCES) return "contents code " + std::to_string(err.GetCode());
                  if (t.Remove(&err)) return "tree reported removed";
                  if (err.GetCode() != EACCES) return "remove code " + std::to_string(err.GetCode());
                  return "";
              }),
              "");
    EXPECT_TRUE(PathExists(m_tmp / "t/stuck/file"));
    EXPECT_TRUE(PathExists(m_tmp / "t"));
}

TEST_F(FilenameDisk, CopyCopiesLargeFilesAndKeepsExecuteBits) {
    std::string content;
    // A run of 26 letters does not fit evenly into blocks of a power of two: 4096 bytes leave 14
    // over. A block that was lost, repeated or misplaced would therefore shift the letters and
    // show in the comparison.
    for (int i = 0; i < 40000; ++i) content.push_back(static_cast<char>('a' + i % 26));
    ASSERT_TRUE(WriteText(m_tmp / "src", content, 0755));
    Error err(99);
    EXPECT_TRUE(At("src").Copy(At("dst"), false, &err));
    EXPECT_FALSE(err.IsError());
    EXPECT_EQ(ReadText(m_tmp / "dst"), content);
    struct stat st;
    ASSERT_EQ(stat((m_tmp / "dst").c_str(), &st), 0);
    // Looks at the execute bits of owner, group and others and leaves the rest of the mode open.
    EXPECT_EQ(st.st_mode & 0111, 0111u);
}

TEST_F(FilenameDisk, CopyOntoAnExistingFileNeedsOverwrite) {
    ASSERT_TRUE(WriteText(m_tmp / "src", "new"));
    ASSERT_TRUE(WriteText(m_tmp / "dst", "old contents"));
    Error err;
    EXPECT_FALSE(At("src").Copy(At("dst"), false, &err));
    EXPECT_EQ(err.GetCode(), EEXIST);
    EXPECT_TRUE(err.IsErrorFileExists());
    EXPECT_EQ(ReadText(m_tmp / "dst"), "old contents");

    EXPECT_TRUE(At("src").Copy(At("dst"), true, &err));
    // The old text is longer (12 bytes against 3), so a copy that did not truncate the target
    // would read "new contents".
    EXPECT_EQ(ReadText(m_tmp / "dst"), "new");

    EXPECT_FALSE(At("missing").Copy(At("other"), false, &err));
    EXPECT_EQ(err.GetCode(), ENOENT);
    // Here the source exists and the target's folder does not; the code is the same ENOENT, so it
    // does not tell which side was missing.
    EXPECT_FALSE(At("src").Copy(At("no/such/folder/x"), false, &err));
    EXPECT_EQ(err.GetCode(), ENOENT);
}

TEST_F(FilenameDisk, RenameMovesAndReportsFailure) {
    ASSERT_TRUE(WriteText(m_tmp / "a", "data"));
    Error err(99);
    EXPECT_TRUE(At("a").Rename(At("b"), &err));
    EXPECT_FALSE(err.IsError());
    EXPECT_FALSE(PathExists(m_tmp / "a"));
    EXPECT_EQ(ReadText(m_tmp / "b"), "data");
    EXPECT_FALSE(At("a").Rename(At("c"), &err));
    EXPECT_EQ(err.GetCode(), ENOENT);
}

// The system's rename cannot cross file systems, so the move must be made from a copy and a
// removal, in that order, or a failed copy would lose the data.
TEST_F(FilenameDisk, RenameAcrossDevicesCopiesAndRemovesTheSource) {
    TempFolder other("/dev/shm");
    // Without a second volume the plain rename would succeed and this path would go untested.
    if (!other.Ok() || Filename(other.Path()).IsSameFilesystem(At(""))) {
        GTEST_SKIP() << "no second file system to move to";
    }
    ASSERT_TRUE(WriteText(m_tmp / "a", "moved"));
    Error err(99);
    EXPECT_TRUE(At("a").Rename(Filename(other / "a"), &err));
    EXPECT_FALSE(PathExists(m_tmp / "a"));
    EXPECT_EQ(ReadText(other / "a"), "moved");

    // Onto an existing target the copy refuses and the source stays.
    ASSERT_TRUE(WriteText(m_tmp / "b", "kept"));
    ASSERT_TRUE(WriteText(other / "b", "there"));
    // The system's rename would silently replace an existing target; the move between devices
    // refuses instead, and must leave both files as they were.
    EXPECT_FALSE(At("b").Rename(Filename(other / "b"), &err));
    EXPECT_EQ(err.GetCode(), EEXIST);
    EXPECT_EQ(ReadText(m_tmp / "b"), "kept");
    EXPECT_EQ(ReadText(other / "b"), "there");
}

}  // namespace
}  // namespace tvk
