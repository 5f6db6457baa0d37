// What a test run that collects the sanitizers' reports counts on: a
// child started with sanitizer options of its own keeps the test's (the
// run's log path among them), and a process of a test lands its report in
// the test program's folder of reports, where a process that said it would
// end by that report is excused.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/sanitizers.h"
#include "expected_sanitizer_report.h"
#include "file_test_folder.h"
#include "scoped_env.h"
#include "spawn_program.h"

namespace tvk::test {
namespace {

TEST(SanitizerOptions, AChildGivenOptionsOfItsOwnKeepsTheTestsInFrontOfThem) {
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    ScopedEnv asan("ASAN_OPTIONS", "log_path='/run folder/report':intercept_tls_get_addr=0");
    ScopedEnv ubsan("UBSAN_OPTIONS", nullptr);
    const std::string out = folder / "options";
    const pid_t child = Spawn(
        {"/bin/sh", "-c", "printf '%s\\n%s\\n%s\\n' \"$ASAN_OPTIONS\" \"$UBSAN_OPTIONS\" \"$HOME\" > \"$0\"", out},
        {"ASAN_OPTIONS=detect_leaks=0", "UBSAN_OPTIONS=print_stacktrace=1", "HOME=/given"}, -1);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadText(out),
              "log_path='/run folder/report':intercept_tls_get_addr=0:detect_leaks=0\nprint_stacktrace=1\n/given\n");
}

// The file a runtime wrote for the process, "<prefix>[.<program>].<pid>".
std::string ReportOf(const std::string& prefix, pid_t pid) {
    const size_t slash = prefix.rfind('/');
    const std::string folder = prefix.substr(0, slash), start = prefix.substr(slash + 1) + ".";
    const std::string end = "." + std::to_string(pid);
    std::string found;
    if (DIR* listing = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(listing)) {
            const std::string name = entry->d_name;
            if (name.rfind(start, 0) == 0 && name.size() > end.size() &&
                name.compare(name.size() - end.size(), end.size(), end) == 0) {
                found = folder + "/" + name;
            }
        }
        closedir(listing);
    }
    return found;
}

// A child that writes into freed memory on purpose, having said so: its
// report is in the program's folder of reports, not on its output, and the
// excuse beside it; the run's check then names it excused, and fails on no
// other.
TEST(SanitizerLog, AChildsReportGoesToTheProgramsFolderWithTheExcuseItDeclared) {
    if (!TVK_ADDRESS_SANITIZER) GTEST_SKIP() << "no address checks in this build";
    const char* log = std::getenv("TVK_SANITIZER_LOG");
    if (log == nullptr) GTEST_SKIP() << "no run collects the reports: they go to the output";
    TempFolder folder;
    ASSERT_TRUE(folder.Ok());
    const std::string output = folder / "output";
    const pid_t child = fork();
    if (child == 0) {
        if (freopen(output.c_str(), "w", stderr) == nullptr) _exit(2);
        if (!ExpectSanitizerReport("heap-use-after-free")) _exit(2);
        char* block = new char[16];
        // A volatile write: no optimiser drops it as a dead store.
        volatile char* freed = block;
        delete[] block;
        freed[3] = 1;
        _exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_NE(WEXITSTATUS(status), 2);
    const std::string report = ReportOf(log, child);
    ASSERT_FALSE(report.empty()) << "no report file of " << child << " for " << log;
    EXPECT_NE(ReadText(report).find("ERROR: AddressSanitizer: heap-use-after-free"), std::string::npos)
        << ReadText(report);
    EXPECT_EQ(ReadText(output).find("AddressSanitizer"), std::string::npos) << ReadText(output);
    const std::string prefix = log;
    EXPECT_EQ(ReadText(prefix.substr(0, prefix.rfind('/')) + "/expected-" + std::to_string(child)),
              "heap-use-after-free\n");
}

}  // namespace
}  // namespace tvk::test
