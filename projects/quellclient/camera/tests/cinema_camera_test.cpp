// The cinematic camera over ticks: its tweens and easing, the rate-based
// approach of the position and the angles, the smooth reset back to the
// follow camera, and the free camera's recentring, all through a real client
// object's game loop.
#include <gtest/gtest.h>

#include <vector>

#include "in_game_client.h"
#include "quellclient/camera/cinema_camera_tween.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/world_messages/camera_messages.h"

namespace tvk::quellmark {
namespace {
using shared::ClientProt;
using shared::ServerProt;

namespace cam = testworld::camera;
using Easing = CinemaCameraTween::Easing;

TEST(CinemaCameraTween, EasedAlphaByCurve) {
    struct Case {
        int32_t done, count;
        Easing easing;
        double alpha;
    };
    const Case cases[] = {
        {0, 4, Easing::LINEAR, 0.0},       {1, 4, Easing::LINEAR, 0.25},     {4, 4, Easing::LINEAR, 1.0},
        {1, 4, Easing::EASE_IN, 0.0625},   {1, 4, Easing::EASE_OUT, 0.4375}, {1, 4, Easing::EASE_IN_OUT, 0.125},
        {3, 4, Easing::EASE_IN_OUT, 0.875}, {2, 4, Easing::EASE_IN_OUT, 0.5}, {1, 4, Easing(9), 0.25},
        {0, 0, Easing::EASE_IN, 1.0},      {5, 4, Easing::LINEAR, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CinemaCameraTween::CalculateEasedAlpha(c.done, c.count, c.easing), c.alpha)
            << c.done << "/" << c.count << " easing " << int(c.easing);
}

TEST(CinemaCameraTween, AdvancesToItsEndAndHoldsIt) {
    CinemaCameraRotationTween turn(100, -103, 2, Easing::LINEAR);
    EXPECT_EQ(turn.GetValue(), 100);
    turn.AdvanceCycle();
    EXPECT_EQ(turn.GetValue(), -2) << "-1.5 rounds away from zero";
    turn.AdvanceCycle();
    turn.AdvanceCycle();
    EXPECT_EQ(turn.GetCyclesDone(), 2);
    EXPECT_EQ(turn.GetValue(), -103);

    LinearMovementTween line(0, 0, 0, 3, -3, 1, 2, Easing::LINEAR);
    line.AdvanceCycle();
    EXPECT_EQ(line.GetValueX(), 2);
    EXPECT_EQ(line.GetValueZ(), -2);
    EXPECT_EQ(line.GetValueHeight(), 1);
}

TEST(CinemaCameraTween, ArcBendsTowardsTheThirdPoint) {
    ArcMovementTween arc(0, 0, 100, 2000, 0, 300, 1000, 1000, 2, Easing::LINEAR);
    arc.AdvanceCycle();
    EXPECT_EQ(arc.GetValueX(), 1000);
    EXPECT_EQ(arc.GetValueZ(), 500) << "half way pulled half the way to the third point";
    EXPECT_EQ(arc.GetValueHeight(), 200);
    arc.AdvanceCycle();
    EXPECT_EQ(arc.GetValueX(), 2000);
    EXPECT_EQ(arc.GetValueZ(), 0);
}

using CinemaCameraTest = test::InGameClientTest;

TEST_F(CinemaCameraTest, TimedMoveFollowsItsTweenEachTickAndStops) {
    client().GetCameraState().SetCamera({64, -100, 64, 200, 0});
    Send(ServerProt::CAM_MOVETO_CYCLES, cam::MoveToCycles(2, 0, 100, 2, false, 0));
    // The tick that applied the message took the tween's first value.
    EXPECT_EQ(client().GetCameraState().GetCamera().x, 64);
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCamera().x, 64 + 128);
    EXPECT_EQ(client().GetCameraState().GetCamera().y, -100);
    client().GameLoop();
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCamera().x, 2 * 128 + 64);
    EXPECT_EQ(client().GetCameraState().GetCamera().z, 64);
}

TEST_F(CinemaCameraTest, RatesMoveByAConstantAndAShareOfTheDistance) {
    struct Case {
        int32_t rate, rate2;
        int32_t x;  // after one tick, from 64 towards 10 * 128 + 64
    };
    // A rate2 of 100 or more would have jumped there with the message.
    const Case cases[] = {{0, 0, 64}, {0, 99, 190}, {10, 0, 74}, {10, 50, 138}, {255, 0, 319}, {255, 90, 319 + 1280 * 90 / 1000}};
    for (const Case& c : cases) {
        client().GetCameraState().SetCamera({64, 0, 64, 200, 0});
        Dispatch(ServerProt::CAM_MOVETO, cam::MoveTo(10, 0, 0, c.rate, c.rate2));
        Dispatch(ServerProt::CAM_LOOKAT, cam::LookAt(10, 0, 0, 0, 0));
        client().GameLoop();
        EXPECT_EQ(client().GetCameraState().GetCamera().x, c.x) << c.rate << "," << c.rate2;
        EXPECT_EQ(client().GetCameraState().GetCamera().z, 64);
    }
}

TEST_F(CinemaCameraTest, YawTurnsTheShortWayAndSnapsAtTheTarget) {
    // Looking due north (yaw 0) from yaw 1: one unit down.
    client().GetCameraState().SetCamera({1344, 0, 1344, 128, 1});
    Dispatch(ServerProt::CAM_MOVETO, cam::MoveTo(10, 10, 0, 0, 0));
    Dispatch(ServerProt::CAM_LOOKAT, cam::LookAt(10, 20, 0, 10, 0));
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCamera().yaw, 0) << "a step of 10 past the target snaps to it";

    client().GetCameraState().SetCamera({1344, 0, 1344, 128, 1000});
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCamera().yaw, 990);
    client().GetCameraState().SetCamera({1344, 0, 1344, 128, 1030});
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCamera().yaw, 1040) << "over a half turn away: round the other side";
}

TEST_F(CinemaCameraTest, AngleTweensSetTheDrawnAngles) {
    client().GetCameraState().SetCamera({0, 0, 0, 200, 2040});
    Send(ServerProt::CAM_ROTATETO, cam::RotateTo(8, 0, 2, 0));
    EXPECT_EQ(client().GetCameraState().GetCamera().yaw, 2040) << "the tweens' first values";
    EXPECT_EQ(client().GetCameraState().GetCamera().pitch, 200);
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCamera().yaw, 0) << "half way from 2040 to 2056, wrapped into a turn";
    EXPECT_EQ(client().GetCameraState().GetCamera().pitch, 164);
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCamera().yaw, 8);
    EXPECT_EQ(client().GetCameraState().GetCamera().pitch, 128);
}

TEST_F(CinemaCameraTest, SmoothResetEndsWhenTheReturnCameraIsReached) {
    Dispatch(ServerProt::CAM_MOVETO, cam::MoveTo(10, 10, 0, 0, 0));
    // The follow camera writes its place into the return record while the
    // server has the camera: at distance 0 it is the focus itself.
    client().CamFollow(1000, -300, 2000, 200, 100, 0, 500);
    EXPECT_EQ(client().GetCameraState().GetCameraReturn(), (CameraPlace {1000, -300, 2000, 200, 100}));
    client().GetCameraState().SetCamera({900, -300, 2000, 200, 90});
    Dispatch(ServerProt::CAM_SMOOTHRESET, cam::SmoothReset(50, 0, 5, 0));
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCamera(), (CameraPlace {950, -300, 2000, 200, 95}));
    EXPECT_TRUE(client().GetCameraState().IsCinemaCamera());
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCamera(), (CameraPlace {1000, -300, 2000, 200, 100}));
    EXPECT_FALSE(client().GetCameraState().IsCinemaCamera());
    EXPECT_FALSE(client().GetCameraState().GetCinemaCameraData().smoothReset);
    EXPECT_EQ(client().GetCameraState().GetCinemaCameraData().moveTo.rate, 0);
}

TEST_F(CinemaCameraTest, SmoothResetWithoutSpeedKeepsRunning) {
    Dispatch(ServerProt::CAM_MOVETO, cam::MoveTo(10, 10, 0, 0, 0));
    client().CamFollow(1000, -300, 2000, 200, 100, 0, 500);
    client().GetCameraState().SetCamera({990, -300, 2000, 200, 100});
    Dispatch(ServerProt::CAM_SMOOTHRESET, cam::SmoothReset(0, 50, 0, 0));
    for (int i = 0; i < 5; ++i) client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCamera().x, 990) << "5% of 10 units is no unit";
    EXPECT_TRUE(client().GetCameraState().GetCinemaCameraData().smoothReset);
}

TEST_F(CinemaCameraTest, FreeCameraRecentresOverThePlayerInTheArea) {
    client().SetCameraMode(shared::FOLLOW_CAMERA_FREE);
    Dispatch(ServerProt::CAM_FREECAM_KEY, cam::FreecamKey(12));
    ASSERT_TRUE(client().GetCameraState().IsFreecamRecentreRequested());
    PlayerTable::LocalPlayerPlace place {200, 5, 3000, 700, 0};
    client().GetPlayerTable().SetLocalPlayerSource([&](PlayerTable::LocalPlayerPlace& out) {
        out = place;
        return true;
    });
    client().CheckRecentreFreecam();
    EXPECT_TRUE(client().GetCameraState().IsFreecamRecentreRequested()) << "the player's tile is outside the area";
    place = {23, 5, 3000, 700, 0};
    client().GetCameraState().SetFollowFocusY(-50);
    client().GetCameraState().SetFocusHeightOffset(120);
    client().CheckRecentreFreecam();
    EXPECT_FALSE(client().GetCameraState().IsFreecamRecentreRequested());
    EXPECT_EQ(client().GetCameraState().GetFollowFocusX(), 3000);
    EXPECT_EQ(client().GetCameraState().GetFollowFocusZ(), 700);
    EXPECT_EQ(client().GetCameraState().GetFollowFocusY(), -120) << "the higher of the two";
}

TEST_F(CinemaCameraTest, LeavingFreeModeTellsTheServer) {
    client().SetCameraMode(shared::FOLLOW_CAMERA_FREE);
    connection().TakeOutgoingMessages();
    client().ExitFreecamMode();
    EXPECT_EQ(client().GetCameraState().GetFollowCameraMode(), shared::FOLLOW_CAMERA_NORMAL);
    const std::vector<shared::ClientMessage> sent = connection().TakeOutgoingMessages();
    ASSERT_EQ(sent.size(), size_t(1));
    EXPECT_EQ(sent[0].GetType(), ClientProt::FREECAM_EXIT);
    EXPECT_EQ(sent[0].p.GetPos(), uint64_t(1)) << "no payload";
}

TEST_F(CinemaCameraTest, FrustumTablesNeedAViewport) {
    // An empty viewport would divide by its height: nothing is recomputed.
    client().RecalcCameraFrustumTileVisibility(765, 0);
    client().RecalcCameraFrustumTileVisibility(765, 503);
}

}  // namespace
}  // namespace tvk::quellmark
