#include <gtest/gtest.h>

#include "tvl/diagnostics/error_capture.h"

namespace tvk {
namespace {

TEST(ErrorCapture, CapturingRecordKeepsFormattedMessagesAndAStack) {
    ErrorCapture errors(true);
    EXPECT_FALSE(errors.IsRaised());
    errors.Raise("Invalid number of texture layers: %i", 5);
    errors.Raise("second");
    EXPECT_TRUE(errors.IsRaised());
    ASSERT_EQ(errors.Messages().size(), 2u);
    EXPECT_EQ(errors.Messages()[0], "Invalid number of texture layers: 5");
    EXPECT_NE(errors.Text().find("Invalid number of texture layers: 5\n"), std::string::npos);
    EXPECT_GT(errors.Text().size(), errors.Messages()[0].size() + errors.Messages()[1].size() + 2);
}

TEST(ErrorCapture, NonCapturingRecordOnlyRemembersTheRaise) {
    ErrorCapture errors(false);
    errors.Raise("lost %d", 1);
    EXPECT_TRUE(errors.IsRaised());
    EXPECT_TRUE(errors.Messages().empty());
    EXPECT_TRUE(errors.Text().empty());
}

}  // namespace
}  // namespace tvk
