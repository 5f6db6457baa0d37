/*
 * Exercises the haptics singleton: the switch it stores, the complaint on a second construction,
 * and the path from Vibrate to the sink. Both tests call Destroy first and last, so no switch or
 * sink passes from one to the other.
 */
#include <gtest/gtest.h>

#include <vector>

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
    // The constructor reports the duplicate but still yields an object, so the test has to delete
    // it; InstancePtr keeps naming the first.
    Haptics* second = new Haptics();
    EXPECT_EQ(capture.LastMessage(), "Trying to create singleton twice");
    EXPECT_EQ(Haptics::InstancePtr(), &haptics);
    delete second;
    Haptics::Destroy();
}

TEST(PlatformHaptics, PlayedPresetsReachTheInstalledSink) {
    Haptics::Destroy();
    Haptics& haptics = Haptics::Instance();
    haptics.Vibrate(Haptics::IMPACT_LIGHT);  // no sink: dropped
    std::vector<Haptics::Preset> played;
    // The sink refers to the local vector, so it is replaced below before that vector goes out of
    // scope.
    haptics.SetPresetSink([&played](Haptics::Preset preset) { played.push_back(preset); });
    haptics.Vibrate(Haptics::IMPACT_LIGHT);
    haptics.Vibrate(Haptics::SELECTION);
    EXPECT_EQ(played, (std::vector<Haptics::Preset> {Haptics::IMPACT_LIGHT, Haptics::SELECTION}));
    haptics.SetPresetSink({});
    haptics.Vibrate(Haptics::IMPACT_HEAVY);
    EXPECT_EQ(played.size(), 2u);
    Haptics::Destroy();
}

}  // namespace
}  // namespace tvk::hal
