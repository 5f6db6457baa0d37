// The cinematic camera over ticks: its tweens and easing, the rate-based
// approach of the position and the angles, the smooth reset back to the
// follow camera, and the free camera's recentring, all through a real client
// object's game loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "in_game_client.h"
#include "log_capture.h"
#include "quellclient/camera/cinema_camera_tween.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "testworld/world_messages/camera_messages.h"

namespace tvk::quellmark {
namespace {
using shared::ClientProt;
using shared::ServerProt;

namespace cam = testworld::camera;
// Cycle 0.25 * 2^20 is exactly 262144, so the cast drops nothing and the tight tolerances below
// measure the curve itself, not a cut-off cycle number.
double Alpha(double t, int32_t easing) {
    // A count large enough that t * count is a whole number for the ts used.
    constexpr int32_t count = 1 << 20;
    return CinemaCameraTween::CalculateEasedAlpha(int32_t(t * count), count, easing);
}

// The ends are compared exactly because a bare formula can miss them: an exponential 2^(10t - 10)
// would give about 0.001 at t = 0. A count of zero or less gives 1 for a cycle past 0, and a cycle
// at or before 0 gives 0 when the count is positive.
TEST(CinemaCameraTween, EveryEasingStartsAtZeroAndEndsAtOne) {
    EXPECT_EQ(CinemaCameraTween::CalculateEasedAlpha(5, 0, 3), 1.0) << "no cycles: at the end";
    EXPECT_EQ(CinemaCameraTween::CalculateEasedAlpha(-3, 10, 22), 0.0) << "before the start: no back overshoot";
    for (int32_t easing = 0; easing < CinemaCameraTween::EASING_COUNT; ++easing) {
        EXPECT_EQ(CinemaCameraTween::CalculateEasedAlpha(0, 7, easing), 0.0) << easing;
        EXPECT_EQ(CinemaCameraTween::CalculateEasedAlpha(-1, 7, easing), 0.0) << easing;
        EXPECT_EQ(CinemaCameraTween::CalculateEasedAlpha(7, 7, easing), 1.0) << easing;
        EXPECT_EQ(CinemaCameraTween::CalculateEasedAlpha(9, 7, easing), 1.0) << easing;
        // A negative count is treated like a count of 0: the tween is already over, so nothing
        // divides by it.
        EXPECT_EQ(CinemaCameraTween::CalculateEasedAlpha(3, -2, easing), 1.0) << easing;
    }
}

// Easing 0 is linear and the rest come in threes: in, out, in-out. The expected values pin down
// which curve each number selects, so reordering the numbers breaks this test.
TEST(CinemaCameraTween, CurvesAtKnownPoints) {
    struct Case {
        int32_t easing;
        double t, alpha;
    };
    const Case cases[] = {
        {0, 0.25, 0.25},
        {1, 0.5, 1.0 - std::cos(std::numbers::pi / 4)},  // the sine ease-in, not a square
        {2, 0.5, std::sin(std::numbers::pi / 4)},
        {3, 0.25, 0.5 - 0.5 * std::cos(std::numbers::pi / 4)},
        {4, 0.25, 0.0625},
        {5, 0.25, 0.4375},
        {6, 0.25, 0.125},
        {6, 0.75, 0.875},
        {7, 0.5, 0.125},
        {10, 0.5, 0.0625},
        {13, 0.5, 0.03125},
        {15, 0.5, 0.5},
        {16, 0.5, std::exp2(-5.0)},
        {17, 0.5, 1.0 - std::exp2(-5.0)},
        {19, 0.5, 1.0 - std::sqrt(0.75)},
        {22, 0.5, 0.25 * (2.70158 * 0.5 - 1.70158)},  // backs up below 0 first
        {25, 0.5, std::exp2(-5.0) * std::sin(22.51474735072685 - 20.94395102393195 * 0.5)},
    };
    // The 1e-12 tolerance tells neighbouring curves apart and still allows for floating point.
    // Easing 22 at 0.5 expects about -0.0877 and easing 25 about -0.0156, so a result must not be
    // clamped to 0 here.
    for (const Case& c : cases) EXPECT_NEAR(Alpha(c.t, c.easing), c.alpha, 1e-12) << c.easing << " at " << c.t;
}

// An out curve is its in curve turned about the middle: out(t) = 1 - in(1 - t). With the in curves
// fixed at known points above, this carries the check over to the out curves.
TEST(CinemaCameraTween, OutCurvesMirrorTheInCurvesAndInOutIsContinuous) {
    const double ts[] = {0.125, 0.25, 0.375, 0.5, 0.625, 0.875};
    for (int32_t family = 0; family < 9; ++family) {
        // Family 0 covers easings 1 to 3 and family 8 covers 25 to 27, so the loop reaches each
        // easing but the linear one.
        const int32_t in = family * 3 + 1, out = in + 1, inOut = in + 2;
        for (const double t : ts) EXPECT_NEAR(Alpha(t, out), 1.0 - Alpha(1.0 - t, in), 1e-9) << out << " at " << t;
        // Both halves of the in-out curve meet at the middle (the circular one
        // is steep there, as a circle meets its tangent).
        const double below = CinemaCameraTween::CalculateEasedAlpha((1 << 20) - 1, 1 << 21, inOut);
        // The cycle is one step of 2^-21 before the middle. The circular curve is still about
        // 0.0007 short of 0.5 there, which is why this tolerance is 1e-3 and not 1e-9.
        EXPECT_NEAR(below, Alpha(0.5, inOut), 1e-3) << inOut << ": " << below << " against " << Alpha(0.5, inOut);
        // The power, sine, exponential and circular in-outs are the in curve
        // squeezed into the first half, mirrored in the second.
        if (family < 7) {
            // The times stay below one half so that 2 * t stays inside the in curve. At 0.25 the
            // in-out value must be half of in(0.5), and at 0.75 it must be 1 less that same half.
            for (const double t : {0.125, 0.25, 0.375}) {
                EXPECT_NEAR(Alpha(t, inOut), Alpha(2 * t, in) / 2, 1e-9) << inOut << " at " << t;
                EXPECT_NEAR(Alpha(1 - t, inOut), 1 - Alpha(2 * t, in) / 2, 1e-9) << inOut << " at " << 1 - t;
            }
        }
    }
    // At t = 0.5 either half of the quintic in-out may be used, and both must give one half.
    EXPECT_NEAR(Alpha(0.5, 15), 0.5, 1e-15);
    // The arithmetic behind the line above: 16 / 32 is 0.5 for the first half, and 1 - 0.5 * 1 is
    // 0.5 for the second.
    EXPECT_NEAR(16 * std::pow(0.5, 5), 1 - 0.5 * std::pow(2 - 2 * 0.5, 5), 1e-15);
}

TEST(CinemaCameraTween, AnInvalidEasingIsLoggedOnceAndIsLinear) {
    const std::string line = "Error: CinemaCameraTween - Invalid easing mode provided, reverting to linear. Supplied easing: ";
    // 28 and -1 lie just outside the valid range of 0 to 27, one on each side.
    for (const int32_t easing : {28, -1}) {
        // A new capture for each easing keeps the counts apart.
        tvk::test::LogCapture log;
        CinemaCameraRotationTween turn(0, 100, 4, easing);
        turn.AdvanceCycle();
        turn.AdvanceCycle();
        // Counted after two advances, so a message repeated by each cycle would show up as more
        // than one.
        EXPECT_EQ(log.Count(line + std::to_string(easing) + "."), size_t(1)) << easing;
        EXPECT_EQ(turn.GetEasing(), CinemaCameraTween::LINEAR);
        // Two of four cycles give exactly 0.5 only on the linear curve or on a symmetric in-out,
        // so the value backs up the reported LINEAR.
        EXPECT_EQ(turn.GetAlpha(), 0.5);
        EXPECT_EQ(turn.GetValue(), 50);
    }
    tvk::test::LogCapture log;
    // 27 is the highest valid easing, and building a tween with it must log nothing.
    CinemaCameraRotationTween fine(0, 100, 4, 27);
    EXPECT_EQ(log.Count("Invalid easing"), size_t(0));
}

// Halfway from 100 to -103 is 100 - 101.5 = -1.5. The two cycles end at -103, and the third
// advance must change neither the count nor the value.
TEST(CinemaCameraTween, AdvancesToItsEndAndHoldsIt) {
    CinemaCameraRotationTween turn(100, -103, 2, CinemaCameraTween::LINEAR);
    EXPECT_EQ(turn.GetValue(), 100);
    turn.AdvanceCycle();
    EXPECT_EQ(turn.GetValue(), -2) << "-1.5 rounds away from zero";
    turn.AdvanceCycle();
    turn.AdvanceCycle();
    EXPECT_EQ(turn.GetCyclesDone(), 2);
    EXPECT_EQ(turn.GetValue(), -103);

    // The arguments run x, z, height for the start and then for the goal. Halfway the exact values
    // are 1.5, -1.5 and 0.5, so each axis is rounded on its own, away from zero: 2, -2 and 1.
    LinearMovementTween line(0, 0, 0, 3, -3, 1, 2, CinemaCameraTween::LINEAR);
    line.AdvanceCycle();
    EXPECT_EQ(line.GetValueX(), 2);
    EXPECT_EQ(line.GetValueZ(), -2);
    EXPECT_EQ(line.GetValueHeight(), 1);
}

TEST(ArcMovementTween, FollowsTheCircleThroughTheThreePoints) {
    // Initial (0, 0), tertiary (10, 10), goal (20, 0).
    ArcMovementTween arc(0, 0, 100, 20, 0, 300, 10, 10, 2, CinemaCameraTween::LINEAR);
    // The three points lie on a circle of radius 10 about (10, 0). The start is seen from the
    // centre at angle pi and the goal at 0, so the angle runs down through pi / 2, where the
    // tertiary point is.
    EXPECT_DOUBLE_EQ(arc.GetCentreX(), 10.0);
    EXPECT_DOUBLE_EQ(arc.GetCentreZ(), 0.0);
    EXPECT_DOUBLE_EQ(arc.GetRadius(), 10.0);
    EXPECT_DOUBLE_EQ(arc.GetStartAngle(), std::numbers::pi);
    EXPECT_DOUBLE_EQ(arc.GetEndAngle(), 0.0);
    EXPECT_EQ(arc.GetValueX(), 0);
    EXPECT_EQ(arc.GetValueZ(), 0);
    arc.AdvanceCycle();
    EXPECT_EQ(arc.GetValueX(), 10);
    EXPECT_EQ(arc.GetValueZ(), 10) << "half way: over the tertiary point";
    // The height takes no part in the circle. It goes from 100 to 300 with the same alpha, so one
    // of two cycles gives 200.
    EXPECT_EQ(arc.GetValueHeight(), 200);
    arc.AdvanceCycle();
    EXPECT_EQ(arc.GetValueX(), 20);
    EXPECT_EQ(arc.GetValueZ(), 0);
}

TEST(ArcMovementTween, ChordsOfEqualZFindTheirCentre) {
    // A chord with both ends at one z has a vertical bisector: slopes from
    // the chords would be infinite there.
    struct Case {
        int32_t xI, zI, xT, zT, xG, zG;
        double cx, cz, radius;
    };
    const Case cases[] = {
        {0, 0, 6, 0, 6, 6, 3, 3, std::sqrt(18.0)},     // initial and tertiary at one z
        {0, 0, 6, 6, 12, 6, 9, -3, std::sqrt(90.0)},   // tertiary and goal at one z
        {-5, 0, 0, 5, 5, 0, 0, 0, 5},                  // initial and goal at one z
    };
    for (const Case& c : cases) {
        // The constructor takes the goal before the tertiary point, while a Case lists the points
        // in the order they are passed.
        ArcMovementTween arc(c.xI, c.zI, 0, c.xG, c.zG, 0, c.xT, c.zT, 10, CinemaCameraTween::LINEAR);
        EXPECT_NEAR(arc.GetCentreX(), c.cx, 1e-9) << c.xT << "," << c.zT;
        EXPECT_NEAR(arc.GetCentreZ(), c.cz, 1e-9) << c.xT << "," << c.zT;
        EXPECT_NEAR(arc.GetRadius(), c.radius, 1e-9) << c.xT << "," << c.zT;
        // A division by a zero difference in z would appear here as an infinity or a NaN.
        for (const double v : {arc.GetStartAngle(), arc.GetEndAngle()}) EXPECT_TRUE(std::isfinite(v));
        // The position is worked out from centre, radius and angle, so rounding must bring it back
        // to the exact whole-number start, and after ten cycles to the exact goal.
        EXPECT_EQ(arc.GetValueX(), c.xI);
        EXPECT_EQ(arc.GetValueZ(), c.zI);
        for (int i = 0; i < 10; ++i) arc.AdvanceCycle();
        EXPECT_EQ(arc.GetValueX(), c.xG);
        EXPECT_EQ(arc.GetValueZ(), c.zG);
    }
}

TEST(ArcMovementTween, GoesTheLongWayRoundWhenThatPassesTheTertiaryPoint) {
    // From (10, 0) by (0, -10) to (0, 10) about the origin: the short way
    // (a quarter turn up) misses the tertiary point.
    ArcMovementTween arc(10, 0, 0, 0, 10, 0, 0, -10, 3, CinemaCameraTween::LINEAR);
    // The goal lies at pi / 2, but the start at 0 must first pass -pi / 2. A whole turn is
    // therefore taken off: pi / 2 - 2 * pi = -1.5 * pi. One of three cycles then reaches -pi / 2,
    // the tertiary point (0, -10).
    EXPECT_NEAR(arc.GetEndAngle(), -1.5 * std::numbers::pi, 1e-12);
    arc.AdvanceCycle();
    EXPECT_EQ(arc.GetValueX(), 0);
    EXPECT_EQ(arc.GetValueZ(), -10);
    arc.AdvanceCycle();
    arc.AdvanceCycle();
    EXPECT_EQ(arc.GetValueX(), 0);
    EXPECT_EQ(arc.GetValueZ(), 10);
}

TEST(ArcMovementTween, PointsOnOneLineAreLoggedAndTheTweenStaysAtTheGoal) {
    tvk::test::LogCapture log;
    ArcMovementTween arc(0, 0, 100, 20, 20, 300, 10, 10, 2, CinemaCameraTween::LINEAR);
    EXPECT_EQ(log.Count("Error: ArcMovementTween - given points for an arc are co-linear and no circle can be found. "
                        "Points: Initial - (0, 0), Tertiary - (10, 10), Goal - (20, 20)."),
              size_t(1));
    // A radius of 0 stands for no circle. The x and z are at the goal from the first value on,
    // without any travel.
    EXPECT_EQ(arc.GetRadius(), 0.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(arc.GetValueX(), 20);
        EXPECT_EQ(arc.GetValueZ(), 20);
        // The height still follows its tween: 100, 200, 300 for i of 0, 1, 2.
        EXPECT_EQ(arc.GetValueHeight(), 100 + 100 * std::min(i, 2));
        arc.AdvanceCycle();
    }
}

using CinemaCameraTest = test::InGameClientTest;

TEST_F(CinemaCameraTest, TimedMoveFollowsItsTweenEachTickAndStops) {
    // The order is x, y, z, pitch, yaw. The camera starts in the middle of tile (0, 0), at the
    // height the message asks for, so only x has a distance to cover.
    client().GetCameraState().SetCamera({64, -100, 64, 200, 0});
    Send(ServerProt::CAM_MOVETO_CYCLES, cam::MoveToCycles(2, 0, 100, 2, false, 0));
    // The tick that applied the message took the tween's first value.
    EXPECT_EQ(client().GetCameraState().GetCamera().x, 64);
    client().GameLoop();
    // Tile 2 has its middle at 2 * 128 + 64 = 320. Half of the 256 units from 64 is 128.
    EXPECT_EQ(client().GetCameraState().GetCamera().x, 64 + 128);
    EXPECT_EQ(client().GetCameraState().GetCamera().y, -100);
    client().GameLoop();
    // One tick more than the tween has cycles: the camera must stay on the goal and not run on.
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCamera().x, 2 * 128 + 64);
    EXPECT_EQ(client().GetCameraState().GetCamera().z, 64);
}

// The step is rate + distance * rate2 / 1000 in whole units. With a distance of 1280, rates 0 and
// 99 give 126, so 190, while 10 and 50 give 10 + 64, so 138.
TEST_F(CinemaCameraTest, RatesMoveByAConstantAndAShareOfTheDistance) {
    struct Case {
        int32_t rate, rate2;
        int32_t x;  // after one tick, from 64 towards 10 * 128 + 64
    };
    // A rate2 of 100 or more would have jumped there with the message.
    const Case cases[] = {{0, 0, 64}, {0, 99, 190}, {10, 0, 74}, {10, 50, 138}, {255, 0, 319}, {255, 90, 319 + 1280 * 90 / 1000}};
    for (const Case& c : cases) {
        // Each case starts from the same place again, since the camera has moved in the case
        // before. Dispatch applies a message without running a tick, so the one GameLoop call
        // below is one step.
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

    // The two messages stay in force, so it is enough to put the camera elsewhere and run another
    // tick.
    client().GetCameraState().SetCamera({1344, 0, 1344, 128, 1000});
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCamera().yaw, 990);
    // A turn has 2048 units. From 1030 the way down to 0 is 1030 units and the way up to 2048 is
    // 1018, so the yaw rises; from 1000 the way down was the shorter.
    client().GetCameraState().SetCamera({1344, 0, 1344, 128, 1030});
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCamera().yaw, 1040) << "over a half turn away: round the other side";
}

TEST_F(CinemaCameraTest, AngleTweensSetTheDrawnAngles) {
    client().GetCameraState().SetCamera({0, 0, 0, 200, 2040});
    // The yaw goal of 8 is nearer to 2040 upwards, so the tween runs to 8 + 2048. Without the
    // added turn it would swing back through almost the whole circle.
    Send(ServerProt::CAM_ROTATETO, cam::RotateTo(8, 0, 2, 0));
    EXPECT_EQ(client().GetCameraState().GetCamera().yaw, 2040) << "the tweens' first values";
    EXPECT_EQ(client().GetCameraState().GetCamera().pitch, 200);
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCamera().yaw, 0) << "half way from 2040 to 2056, wrapped into a turn";
    // Halfway from 200 to 128. The goal is held to the lowest pitch before the tween starts:
    // holding each value of a tween down to 0 would already give 128 here.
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
    // Set 100 units and 10 yaw units short of the return place. At rates of 50 and 5 both gaps
    // close on the second tick, so the reset ends there and not on the first.
    client().GetCameraState().SetCamera({900, -300, 2000, 200, 90});
    Dispatch(ServerProt::CAM_SMOOTHRESET, cam::SmoothReset(50, 0, 5, 0));
    client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCamera(), (CameraPlace {950, -300, 2000, 200, 95}));
    // The server keeps the camera until both the position and the angles have arrived.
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
    // With no constant rate the step is 10 * 50 / 1000, which whole-number division makes 0. The
    // camera never arrives, so the reset is never finished.
    Dispatch(ServerProt::CAM_SMOOTHRESET, cam::SmoothReset(0, 50, 0, 0));
    for (int i = 0; i < 5; ++i) client().GameLoop();
    EXPECT_EQ(client().GetCameraState().GetCamera().x, 990) << "5% of 10 units is no unit";
    EXPECT_TRUE(client().GetCameraState().GetCinemaCameraData().smoothReset);
}

TEST_F(CinemaCameraTest, FreeCameraRecentresOverThePlayerInTheArea) {
    client().GetCameraState().SetFollowCameraMode(shared::FOLLOW_CAMERA_FREE);
    Dispatch(ServerProt::CAM_FREECAM_KEY, cam::FreecamKey(12));
    ASSERT_TRUE(client().GetCameraState().IsFreecamRecentreRequested());
    PlayerTable::LocalPlayerPlace place {200, 5, 3000, 700, 0};
    // The lambda holds place by reference, so assigning to place later moves the player without
    // setting the source again.
    client().GetPlayerTable().SetLocalPlayerSource([&](PlayerTable::LocalPlayerPlace& out) {
        out = place;
        return true;
    });
    // A check that can't place the camera leaves the request standing, so that a later one can
    // carry it out.
    client().GetCameraState().CheckRecentreFreecam();
    EXPECT_TRUE(client().GetCameraState().IsFreecamRecentreRequested()) << "the player's tile is outside the area";
    place = {23, 5, 3000, 700, 0};
    // Negative y is up. The ground height of 0 less the offset of 120 gives -120, which is above
    // the present focus at -50, so -120 is taken.
    client().GetCameraState().SetFollowFocusY(-50);
    client().GetCameraState().SetFocusHeightOffset(120);
    client().GetCameraState().CheckRecentreFreecam();
    EXPECT_FALSE(client().GetCameraState().IsFreecamRecentreRequested());
    EXPECT_EQ(client().GetCameraState().GetFollowFocusX(), 3000);
    EXPECT_EQ(client().GetCameraState().GetFollowFocusZ(), 700);
    EXPECT_EQ(client().GetCameraState().GetFollowFocusY(), -120) << "the higher of the two";
}

TEST_F(CinemaCameraTest, LeavingFreeModeTellsTheServer) {
    client().GetCameraState().SetFollowCameraMode(shared::FOLLOW_CAMERA_FREE);
    // Drops what was queued so far, so the count of one below covers only what leaving the mode
    // sends.
    connection().TakeOutgoingMessages();
    client().GetCameraState().ExitFreecamMode();
    EXPECT_EQ(client().GetCameraState().GetFollowCameraMode(), shared::FOLLOW_CAMERA_NORMAL);
    const std::vector<shared::ClientMessage> sent = connection().TakeOutgoingMessages();
    ASSERT_EQ(sent.size(), size_t(1));
    EXPECT_EQ(sent[0].GetType(), ClientProt::FREECAM_EXIT);
    // The one byte is the message type itself.
    EXPECT_EQ(sent[0].p.GetPos(), uint64_t(1)) << "no payload";
}

// Nothing is asserted: the test passes when both calls return, the first of them with a height of
// 0.
TEST_F(CinemaCameraTest, FrustumTablesNeedAViewport) {
    // An empty viewport would divide by its height: nothing is recomputed.
    client().RecalcCameraFrustumTileVisibility(765, 0);
    client().RecalcCameraFrustumTileVisibility(765, 503);
}

}  // namespace
}  // namespace tvk::quellmark
