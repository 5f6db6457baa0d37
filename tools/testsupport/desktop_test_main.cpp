// The main of a program of desktop tests (desktop_under_test.h): the tests
// declared for other desktops than the one named by --desktop=<name> are
// left out of the filter before anything is listed or run.
#include <gtest/gtest.h>

#include "window_manager.h"
#include "desktop_under_test.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const std::string filter = GTEST_FLAG_GET(filter);
    GTEST_FLAG_SET(filter, tvk::test::FilterForDesktop(filter, tvk::test::DesktopUnderTest()));
    return RUN_ALL_TESTS();
}
