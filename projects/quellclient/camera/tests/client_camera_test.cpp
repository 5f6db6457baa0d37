// The camera services of the client object.
#include <gtest/gtest.h>

#include <memory>

#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"

namespace tvk::quellmark {
namespace {

// Each test gets its own QuellClient, built in SetUp, so camera settings don't carry over between
// tests. The reference from client() is good only while m_app holds that object.
class ClientCameraTest : public ::testing::Test {
protected:
    void SetUp() override { m_app = std::make_unique<QuellClient>(); }
    Client& client() { return m_app->GetClient(); }
    std::unique_ptr<QuellClient> m_app;
};

TEST_F(ClientCameraTest, TweenedAnglesClampThePitchAndWrapTheYaw) {
    struct Case {
        int32_t angle, step;
        float fraction;
        int32_t pitch, yaw;
    };
    // The angle is angle + step * fraction, cut to a whole number: 200 + 3.5 gives 203. The pitch
    // is then held to 128 to 383 and the yaw wrapped at 2048, so 2046 + 2 gives a pitch of 383 and
    // a yaw of 0.
    const Case cases[] = {
        {383, 4, 0.5f, 383, 385}, {383, 4, 0.0f, 383, 383}, {100, 0, 0.5f, 128, 100},
        {2046, 4, 0.5f, 383, 0},  {0, -4, 0.5f, 128, 2046}, {200, 7, 0.5f, 203, 203},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " + " << c.step << " x " << c.fraction);
        client().GetCameraState().ForcePlayerCameraPosition(c.angle, c.angle);
        client().GetCameraState().SetCameraSteps(c.step, c.step);
        EXPECT_EQ(client().GetCameraState().GetTweenedPlayerCameraAngleX(c.fraction), c.pitch);
        EXPECT_EQ(client().GetCameraState().GetTweenedPlayerCameraAngleY(c.fraction), c.yaw);
    }
}

TEST_F(ClientCameraTest, ForcedPositionIsStoredUnchangedWithTheStepsCleared) {
    // Steps other than 0 are set first, so that clearing them can be seen.
    client().GetCameraState().SetCameraSteps(3, 5);
    client().GetCameraState().ForcePlayerCameraPosition(500, 3000);
    // 500 and 3000 are outside the ranges the tweened getters return, so the limits belong to
    // reading and not to storing.
    EXPECT_EQ(client().GetCameraState().GetCameraPitch(), 500);
    EXPECT_EQ(client().GetCameraState().GetCameraYaw(), 3000);
    EXPECT_EQ(client().GetCameraState().GetCameraPitchStep(), 0);
    EXPECT_EQ(client().GetCameraState().GetCameraYawStep(), 0);
}

TEST_F(ClientCameraTest, ZoomFollowsTheViewportHeightBetween334And434) {
    struct Case {
        int32_t height, zoom;
    };
    // The factor runs from 256 to 320 over these 100 units of height and is divided by 256. At 384
    // it is 288, so 600 * 288 / 256 = 675.
    const Case cases[] = {{300, 600}, {333, 600}, {334, 600}, {384, 675}, {434, 750}, {1200, 750}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        EXPECT_EQ(client().GetCameraState().GetAdjustedCameraZoom(600, c.height), c.zoom);
    }
    // Signed division truncates toward zero.
    EXPECT_EQ(client().GetCameraState().GetAdjustedCameraZoom(-100, 384), -112);
}

TEST_F(ClientCameraTest, ZoomRangeFallsBackToItsDefaultsForValuesNotPositive) {
    client().GetCameraState().SetCameraZoomRange(100, 200);
    // A zoom of 256 cancels the division, so the result is the factor itself: halfway between 100
    // and 200.
    EXPECT_EQ(client().GetCameraState().GetAdjustedCameraZoom(256, 384), 150);
    client().GetCameraState().SetCameraZoomRange(0, -5);
    EXPECT_EQ(client().GetCameraState().GetCameraZoomMin(), 256);
    EXPECT_EQ(client().GetCameraState().GetCameraZoomMax(), 320);
    // Taken as 16-bit values: 65536 + 300 is 300.
    client().GetCameraState().SetCameraZoomRange(65536 + 300, 65536);
    EXPECT_EQ(client().GetCameraState().GetCameraZoomMin(), 300);
    EXPECT_EQ(client().GetCameraState().GetCameraZoomMax(), 320);
}

TEST_F(ClientCameraTest, ExactDestinationArrivesOnlyOnItsTile) {
    const movement::ExactTileDestination destination = client().CreateExactTileDestination(10, 20);
    EXPECT_EQ(destination.m_width, 1);
    EXPECT_EQ(destination.m_length, 1);
    // The first argument differs between these two calls without changing the answer; the tile
    // alone decides.
    EXPECT_TRUE(destination.HasArrived(0, 10, 20, nullptr));
    EXPECT_TRUE(destination.HasArrived(5, 10, 20, nullptr));
    EXPECT_FALSE(destination.HasArrived(0, 10, 21, nullptr));
    EXPECT_FALSE(destination.HasArrived(0, 11, 20, nullptr));
}

TEST(ClientAmbientVolume, ScalesThePercentageAndRoundsHalfAwayFromZero) {
    struct Case {
        int32_t ambient;
        float master;
        int32_t volume;
    };
    // The percentage first becomes a whole number of 127: 50 * 127 / 100 is 63, not 64. The master
    // volume then halves it to 31.5, which rounds to 32.
    const Case cases[] = {{50, 1.0f, 63}, {50, 0.5f, 32}, {50, 0.0f, 0}, {100, 1.0f, 127}, {0, 1.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ambient << " " << c.master);
        EXPECT_EQ(SoundSystem::ComputeFinalAmbientVolume(c.ambient, c.master), c.volume);
    }
}

}  // namespace
}  // namespace tvk::quellmark
