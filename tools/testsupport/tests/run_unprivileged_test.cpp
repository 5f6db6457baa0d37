// A check run as another user (RunUnprivileged): it works from the folder
// it is given however the folders above that are set, and still meets every
// refusal of that folder and below it, with no right of root's left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "file_test_folder.h"

namespace tvk::test {
namespace {

bool SameFolder(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

TEST(RunUnprivileged, ReachesItsFolderBelowAFolderOnlyItsOwnerMayEnter) {
    // As a mktemp -d folder or pam_tmpdir's /tmp/user/0 above TMPDIR.
    const TempFolder closed;
    ASSERT_TRUE(closed.Ok());
    ASSERT_EQ(chmod(closed.Path().c_str(), 0700), 0);
    const std::string fixture = closed / "fixture";
    ASSERT_EQ(mkdir(fixture.c_str(), 0700), 0);
    ASSERT_EQ(chmod(fixture.c_str(), 0755), 0);
    ASSERT_TRUE(WriteText(fixture + "/open", "seen", 0644));
    ASSERT_TRUE(WriteText(fixture + "/private", "hidden", 0600));
    const bool asRoot = geteuid() == 0;
    struct stat before, after, inFixture;
    ASSERT_EQ(stat(".", &before), 0);
    ASSERT_EQ(stat(fixture.c_str(), &inFixture), 0);

    EXPECT_EQ(RunUnprivileged(fixture,
                              [&]() -> std::string {
                                  struct stat here;
                                  if (stat(".", &here) != 0 || !SameFolder(here, inFixture)) return "not in the folder";
                                  if (ReadText("./open") != "seen") return "the folder's file not read";
                                  if (!asRoot) return "";
                                  if (geteuid() != 65534 || getegid() != 65534) return "rights kept";
                                  if (getgroups(0, nullptr) != 0) return "root's groups kept";
                                  // The closed folder still stops a path through it.
                                  if (access((fixture + "/open").c_str(), F_OK) == 0 || errno != EACCES) {
                                      return "passed the closed folder";
                                  }
                                  const int fd = ::open("./private", O_RDONLY);
                                  if (fd >= 0 || errno != EACCES) return "read a file only root may read";
                                  if (WriteText("./new", "")) return "wrote in a folder only root may write in";
                                  return "";
                              }),
              "");
    ASSERT_EQ(stat(".", &after), 0);
    EXPECT_TRUE(SameFolder(before, after)) << "the working folder was left changed";
    EXPECT_FALSE(PathExists(fixture + "/new"));
}

// The folder itself is entered with the dropped rights: one only root may
// enter stays closed to the check.
TEST(RunUnprivileged, EntersItsFolderWithoutRootsRights) {
    if (geteuid() != 0) GTEST_SKIP() << "only root gives up rights";
    const TempFolder closed;
    ASSERT_TRUE(closed.Ok());
    ASSERT_EQ(chmod(closed.Path().c_str(), 0700), 0);
    EXPECT_EQ(RunUnprivileged(closed.Path(), [] { return std::string("ran"); }),
              "nobody cannot enter " + closed.Path());
    EXPECT_EQ(RunUnprivileged(closed / "missing", [] { return std::string(); }), "cannot open " + (closed / "missing"));
}

}  // namespace
}  // namespace tvk::test
