#include <gtest/gtest.h>

#include "assert_capture.h"
#include "hal/haptics/haptics.h"

namespace tvk::hal {
namespace {

TEST(PlatformHaptics, OneInstanceThatOnlyKeepsTheSwitch) {
    Haptics::Destroy();
    Haptics& haptics = Haptics::Instance();
    EXPECT_FALSE(haptics.GetEnabled());
    haptics.SetEnabled(true);
    haptics.Prepare();
    for (int p = Haptics::NOTIFICATION_SUCCESS; p <= Haptics::IMPACT_HEAVY; ++p) {
        haptics.Vibrate(static_cast<Haptics::Preset>(p));
    }
    EXPECT_TRUE(Haptics::Instance().GetEnabled());

    test::AssertCapture capture;
    Haptics* second = new Haptics();
    EXPECT_EQ(capture.LastMessage(), "Trying to create singleton twice");
    EXPECT_EQ(Haptics::InstancePtr(), &haptics);
    delete second;
    Haptics::Destroy();
}

}  // namespace
}  // namespace tvk::hal
