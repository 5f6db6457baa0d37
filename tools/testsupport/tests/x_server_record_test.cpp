// Each X server a test desktop starts is named in the run's folder of X
// servers (TVK_RUN_X_SERVERS), so the run's check of what the tests left
// (tools/test_leftovers.py) counts its files and no other program's: its
// number, the processes a lock file of that number may name (the server;
// this process, which holds the number after a hard kill) and the very
// socket file it made.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "file_test_folder.h"
#include "scoped_env.h"
// Last: the X headers' macros would rename the words of headers after them.
#include "window_manager.h"

namespace tvk::test {
namespace {

std::vector<std::string> Records(const std::string& folder) {
    std::vector<std::string> found;
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            if (entry->d_name[0] != '.') found.push_back(folder + "/" + entry->d_name);
        }
        closedir(listing);
    }
    return found;
}

TEST(TestDesktopRecord, EachServerItStartsIsNamedWithItsNumberItsProcessesAndItsSocketFile) {
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    ScopedEnv servers("TVK_RUN_X_SERVERS", folder.Path().c_str());
    TestDesktop desktop(WindowManagerKind::Bare);
    ASSERT_TRUE(desktop.Ok()) << desktop.Failure();
    const std::string number = desktop.Name().substr(1);
    const std::vector<std::string> records = Records(folder.Path());
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].rfind(folder / ("X" + number + "-"), 0), 0u) << records[0];
    struct stat socket;
    ASSERT_EQ(stat(("/tmp/.X11-unix/X" + number).c_str(), &socket), 0);
    const std::string text = ReadText(records[0]);
    EXPECT_EQ(text.rfind("display " + number + "\npid ", 0), 0u) << text;
    EXPECT_NE(text.find("\npid " + std::to_string(getpid()) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nsocket " + std::to_string(socket.st_dev) + " " + std::to_string(socket.st_ino) + " " +
                        std::to_string(int64_t(socket.st_ctim.tv_sec) * 1000000000 + socket.st_ctim.tv_nsec) + "\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nseal " + std::string(std::getenv("TVK_TEST_SEAL")) + "\n"), std::string::npos) << text;
    // Killed hard, it holds the number by a lock naming this process.
    desktop.Kill();
    const std::string lock = ReadText("/tmp/.X" + number + "-lock");
    EXPECT_EQ(std::atoi(lock.c_str()), int(getpid())) << lock;
}

}  // namespace
}  // namespace tvk::test
