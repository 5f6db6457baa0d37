/*
 * Checks the untyped raises of ErrorCapture, with capturing on and off. Text is built lazily and
 * cached, so the tests read it between raises and after a Reset as well as at the end.
 */
#include <gtest/gtest.h>

#include <string>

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
    // The 2 stands for the newline after each message; anything beyond that must come from the
    // stack listings.
    EXPECT_GT(errors.Text().size(), errors.Messages()[0].size() + errors.Messages()[1].size() + 2);
}

// The listing is made when asked for, so a text read between raises grows
// with the later ones, each message before its own stack.
TEST(ErrorCapture, TextReadBetweenRaisesHoldsEveryMessageInOrder) {
    ErrorCapture errors(true);
    errors.Raise("first %d", 1);
    // Has to be a copy: Text returns a reference to a string that the next call extends.
    const std::string once = errors.Text();
    ASSERT_EQ(once.rfind("first 1\n", 0), 0u);
    errors.Raise("second");
    const std::string& both = errors.Text();
    EXPECT_EQ(both.rfind(once, 0), 0u);
    EXPECT_NE(both.find("second\n", once.size()), std::string::npos);
    // "second" and its newline are 7 characters, so a larger gain shows that its stack was listed
    // too.
    EXPECT_GT(both.size(), once.size() + 7);
    errors.Reset();
    EXPECT_FALSE(errors.IsRaised());
    EXPECT_TRUE(errors.Text().empty());
    errors.Raise("third");
    EXPECT_EQ(errors.Text().rfind("third\n", 0), 0u);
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
