// The main of a program of desktop tests (desktop_under_test.h): the tests
// declared for other desktops than the one named by --desktop=<name> (and
// on a desktop that runs only where named, those not declared for it) are
// left out of the filter before anything is listed or run.
#include <gtest/gtest.h>

#include "window_manager.h"
#include "desktop_under_test.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const std::string filter = GTEST_FLAG_GET(filter);
    std::vector<std::string> tests;
    const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < all.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *all.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j)
            tests.push_back(std::string(suite.name()) + "." + suite.GetTestInfo(j)->name());
    }
    GTEST_FLAG_SET(filter, tvk::test::FilterForDesktop(filter, tvk::test::DesktopUnderTest(), tests));
    return RUN_ALL_TESTS();
}
