/*
 * Checks the text for logout reasons 0, 1 and 2, and that other codes give an empty one: the next
 * value up, a negative and the largest unsigned byte.
 */
#include <gtest/gtest.h>

#include "quellmark/torvik3/shared/player_facing_logout_reason.h"

namespace tvk::quellmark::shared {
namespace {

TEST(PlayerFacingLogoutReasonTest, NamesTheThreeReasonsAndNothingElse) {
    struct Case {
        int32_t reason;
        const char* text;
    };
    const Case cases[] = {{0, "player request"}, {1, "server request"}, {2, "server reboot"},
                          {3, ""},               {-1, ""},              {255, ""}};
    for (const Case& c : cases) EXPECT_EQ(PlayerFacingLogoutReason::getReason(c.reason), c.text) << c.reason;
}

}  // namespace
}  // namespace tvk::quellmark::shared
