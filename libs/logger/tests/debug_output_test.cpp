// The debug channel on standard output: lines written from several threads
// at once arrive whole, one a line.
#include "logger/debug_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "file_test_folder.h"

namespace tvk {
namespace {

TEST(DebugOutput, LinesFromSeveralThreadsAtOnceArriveWhole) {
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::string path = tvk::test::TemporaryFilesFolder() + "/tvk_debug_output_XXXXXX";
    // mkstemp fills in the X characters in place, so path names the real file from here on.
    const int file = mkstemp(path.data());
    ASSERT_GE(file, 0);
    // Empties the buffer first, or earlier output would land in the file and be counted as a line.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(dup2(file, STDOUT_FILENO), STDOUT_FILENO);
    {
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t) {
            writers.emplace_back([t] {
                // Long enough that a line split by another thread's would show.
                const std::string line = "writer " + std::to_string(t) + " " + std::string(120, char('a' + t));
                for (int i = 0; i < kLines; ++i) DebugOutput::WriteDebugString(line.c_str(), DEBUG_OUTPUT_LEVEL(0));
            });
        }
        for (std::thread& writer : writers) writer.join();
    }
    // Has to come before the descriptor is switched back, or lines still buffered would miss the
    // file.
    std::fflush(stdout);
    ASSERT_EQ(dup2(saved, STDOUT_FILENO), STDOUT_FILENO);
    close(saved);
    close(file);

    std::ifstream in(path);
    std::map<std::string, int> seen;
    // The 800 lines should fall into four distinct texts of 200 each. A split or merged line would
    // add a fifth key and fail the size check below.
    for (std::string line; std::getline(in, line);) ++seen[line];
    // Removed before the checks, so a failing one leaves no file behind.
    unlink(path.c_str());
    ASSERT_EQ(seen.size(), size_t(kThreads));
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(seen["writer " + std::to_string(t) + " " + std::string(120, char('a' + t))], kLines) << t;
    }
}

}  // namespace
}  // namespace tvk
