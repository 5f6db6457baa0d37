// What the whole client test program sets up once.
//
// The client keeps its disk cache, preferences, logs and account folders
// under the user's home, and the system paths settle that home once per
// process. A test run alone in its process sees an empty home; run together
// with the others it would see what earlier tests left there (a warm cache
// answers a group a test withholds). The whole program has a home of its own
// (every test program does: tools/testsupport/test_seal.cpp), and every test
// starts with the client's folder in it removed, as a fresh process would
// find it.
//
// The client runs loader, sound and render threads, and some stay for the
// program's life (the render device's contexts): a death test's forked child
// would wait at its exit for render threads it does not have, or inherit a
// lock one of them held, so death tests start the program afresh instead.
// (Set once the program runs, by an environment, which a death test's child
// sets up as well: gtest's own flags are set up at static initialisation, in
// no fixed order with this file's, and a child gets no test events.)
#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "hal/paths/system_paths.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::test {
namespace {

class DeathTestsStartAfresh : public ::testing::Environment {
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

class EachTestStartsAfresh : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        const Filename folder = SystemPaths::GetDefaultUserFolder() / quellmark::VovoVodur3Cache::GetQMRKCacheFolderName();
        std::error_code ignored;
        std::filesystem::remove_all(folder.c_str(), ignored);
    }
};

const bool g_registered = [] {
    ::testing::AddGlobalTestEnvironment(new DeathTestsStartAfresh);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EachTestStartsAfresh);
    return true;
}();

}  // namespace
}  // namespace tvk::test
