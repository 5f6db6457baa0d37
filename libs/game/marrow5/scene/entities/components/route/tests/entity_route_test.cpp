/*
 * Drives both route types update by update and checks the type, position, speed and angle of the
 * movements they return. The routes do not keep the entity's position, so the tests hand one in,
 * and the longer runs feed the returned position back. Smooth routes here read their time from
 * TestClock, whose value is shared between tests, so a test that depends on time sets it first.
 * Case tables build a new route for each row, so no state carries over between rows.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/marrow5/scene/entities/components/route/entity_smooth_route.h"
#include "game/marrow5/scene/entities/components/route/entity_standard_route.h"
#include "game/marrow5/scene/entities/facing_controller.h"
#include "log_capture.h"
#include "math/scalar/angle_conversion.h"

namespace tvk {
namespace {

using game::CoordFine;
// The base lies well above zero, so that negative offsets such as -257 still give valid
// coordinates.
constexpr float kX = 1000.0f;
constexpr float kZ = 2000.0f;

CoordFine At(float dx, float dz) { return CoordFine(0, kX + dx, kZ + dz); }

struct Offset {
    float x;
    float z;
};

TEST(EntityStandardRoute, StepLengthGrowsWithTheQueueAndTheSpeed) {
    struct Case {
        std::vector<Offset> waypoints;
        const MoveSpeed* speed;
        float step;
        int removedOn;  // update on which the first waypoint goes; 0 unchecked
    };
    // Covering 100 units takes 100 / 4 = 25 updates at walk, 100 / 8 = 12.5 and so 13 at run, and
    // 100 / 2 = 50 at crawl. Rows with a longer queue check the first step alone, since the step
    // shrinks as the queue does.
    const Case cases[] = {
        {{{100, 0}}, &MoveSpeed::WALK, 4, 25},
        {{{100, 0}}, &MoveSpeed::RUN, 8, 13},
        {{{100, 0}}, &MoveSpeed::CRAWL, 2, 50},
        {{{100, 0}, {200, 0}}, &MoveSpeed::WALK, 6, 0},
        {{{100, 0}, {200, 0}, {300, 0}}, &MoveSpeed::WALK, 8, 0},
        {{{100, 0}, {200, 0}, {300, 0}}, &MoveSpeed::RUN, 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.waypoints.size() << " at " << c.speed->name);
        EntityStandardRoute route(false);
        FacingController facing;
        int reached = 0;
        route.SetWaypointReachedCallback([&reached] { ++reached; });
        for (const Offset& o : c.waypoints) route.AddWaypoint(At(0, 0), At(o.x, o.z), c.speed);
        CoordFine position = At(0, 0);
        RouteMovement m = route.MoveAlongRoute(position, facing, 1);
        EXPECT_EQ(m.type, MOVE_TYPE_MOVE);
        EXPECT_EQ(m.speed, c.speed);
        EXPECT_EQ(m.position.x, kX + c.step);
        EXPECT_EQ(m.position.z, kZ);
        EXPECT_EQ(m.angle, math::conversion::TvkAtan2(c.step, 0.0f));
        if (c.removedOn == 0) continue;
        // The first update was made above, so the count starts at 1. The bound ends the loop if
        // the callback does not fire.
        int update = 1;
        while (reached == 0 && update < 100) {
            // Without this each update would start from the same spot and the waypoint would not
            // be reached.
            position.position = m.position;
            m = route.MoveAlongRoute(position, facing, 1);
            ++update;
        }
        EXPECT_EQ(update, c.removedOn);
        // Exact even at run, where the 13th step is cut from 8 units to the 4 that remain.
        EXPECT_EQ(m.position.x, kX + 100.0f);
        EXPECT_FALSE(route.HasMovement());
        EXPECT_EQ(route.MoveAlongRoute(position, facing, 1).type, MOVE_TYPE_STAY);
    }
}

// On z the waypoint is 3 units off and the step is 4, so z stops there while x is still 6 short.
// The angle follows the movement made, not the line to the waypoint.
TEST(EntityStandardRoute, EachAxisStepsOnItsOwnAndStopsAtTheWaypoint) {
    EntityStandardRoute route(false);
    FacingController facing;
    route.AddWaypoint(At(0, 0), At(10, -3), &MoveSpeed::WALK);
    const RouteMovement m = route.MoveAlongRoute(At(0, 0), facing, 1);
    EXPECT_EQ(m.position.x, kX + 4.0f);
    EXPECT_EQ(m.position.z, kZ - 3.0f);
    EXPECT_EQ(m.angle, math::conversion::TvkAtan2(4.0f, -3.0f));
}

TEST(EntityStandardRoute, AFarOrOtherLevelWaypointJumpsToTheLast) {
    struct Case {
        CoordFine first;
        MoveType type;
    };
    // Reach is judged on each axis with 256 included: (256, 256) is still walked to, while 257 on
    // one axis jumps. Another level jumps even from 4 units away.
    const Case cases[] = {
        {At(300, 0), MOVE_TYPE_JUMP},
        {At(0, -257), MOVE_TYPE_JUMP},
        {At(256, 256), MOVE_TYPE_MOVE},
        {CoordFine(1, kX + 4, kZ), MOVE_TYPE_JUMP},
    };
    for (const Case& c : cases) {
        EntityStandardRoute route(false);
        FacingController facing;
        route.AddWaypoint(At(0, 0), c.first, &MoveSpeed::WALK);
        // This one is itself more than 256 away, yet the third case still moves: the first
        // waypoint decides, and the last is just where a jump lands.
        route.AddWaypoint(At(0, 0), At(320, 10), &MoveSpeed::WALK);
        const RouteMovement m = route.MoveAlongRoute(At(0, 0), facing, 1);
        EXPECT_EQ(m.type, c.type) << c.first.position.x;
        if (c.type == MOVE_TYPE_JUMP) {
            EXPECT_EQ(m.position, At(320, 10).position);
            EXPECT_EQ(m.speed, &MoveSpeed::STATIONARY);
            EXPECT_EQ(route.Length(), 2u);  // clearing is the entity's business
        }
    }
}

TEST(EntityStandardRoute, StallsAndTurnsChangeTheStep) {
    FacingController facing;
    EntityStandardRoute stalled(false);
    stalled.AddWaypoint(At(0, 0), At(100, 0), &MoveSpeed::WALK);
    stalled.AddWaypoint(At(0, 0), At(200, 0), &MoveSpeed::WALK);
    stalled.AddStalledTick();
    stalled.AddStalledTick();
    // Two waypoints would give 6 units; the stall raises that to 8. The move also takes one of the
    // two stalled ticks off.
    EXPECT_EQ(stalled.MoveAlongRoute(At(0, 0), facing, 1).position.x, kX + 8.0f);
    EXPECT_EQ(stalled.GetStalledTickCount(), 1);

    // With walk smoothing a turn in progress halves the lone waypoint's step.
    EntityStandardRoute smoothing(true);
    smoothing.AddWaypoint(At(0, 0), At(100, 0), &MoveSpeed::WALK);
    EXPECT_EQ(smoothing.CalculateDistanceToMove(facing, &MoveSpeed::WALK), 4);
    facing.SetBaseTurnSpeed(256);
    facing.SetFaceMovement(1.5f);
    facing.GetNextRotation(At(0, 0).position, At(0, 0).position, math::QuaternionT<float>::IDENTITY, true);
    // Without a turn in progress the checks below would see the plain step of 4, so the setup is
    // confirmed first.
    ASSERT_TRUE(facing.IsTurning());
    EXPECT_EQ(smoothing.CalculateDistanceToMove(facing, &MoveSpeed::WALK), 2);
    // Run doubles the step already reduced for the turn: 2 * 2 = 4.
    EXPECT_EQ(smoothing.CalculateDistanceToMove(facing, &MoveSpeed::RUN), 4);
}

// The queue holds 20 waypoints. The 21st push drops the one at offset 0, which leaves offsets 1 to
// 20.
TEST(EntityRoute, AFullQueueWarnsAndDropsTheOldest) {
    EntityStandardRoute route(false);
    for (int i = 0; i < 20; ++i) route.AddWaypoint(At(0, 0), At(float(i), 0), &MoveSpeed::WALK);
    // Created after the first twenty pushes, so that the count is about the push that overflows.
    test::LogCapture log;
    route.AddWaypoint(At(0, 0), At(20, 0), &MoveSpeed::WALK);
    EXPECT_EQ(log.Count("Entity route is too long! Has the entity got stuck?"), 1u);
    EXPECT_EQ(route.Length(), 20u);
    EXPECT_EQ(route.GetFirstWaypoint().position.position.x, kX + 1.0f);
    EXPECT_EQ(route.GetLastWaypoint().position.position.x, kX + 20.0f);
}

// Going from size 1 to 3 shifts both axes by (3 - 1) * 128 / 2 = 128. Waypoints that are skipped
// do not count as reached, so the callback stays silent.
TEST(EntityRoute, SkipToEndKeepsTheLastAndSizeChangesShiftEveryWaypoint) {
    EntityStandardRoute route(false);
    int reached = 0;
    route.SetWaypointReachedCallback([&reached] { ++reached; });
    for (int i = 1; i <= 3; ++i) route.AddWaypoint(At(0, 0), At(float(10 * i), 0), &MoveSpeed::WALK);
    route.UpdateEntitySize(1, 3);
    EXPECT_EQ(route.GetFirstWaypoint().position.position.x, kX + 10.0f + 128.0f);
    EXPECT_EQ(route.GetFirstWaypoint().position.position.z, kZ + 128.0f);
    route.SkipToEnd();
    EXPECT_EQ(route.Length(), 1u);
    EXPECT_EQ(route.GetFirstWaypoint().position.position.x, kX + 30.0f + 128.0f);
    EXPECT_EQ(reached, 0);
}

// Level 3 and coordinate 0 sit on the valid edge. After the empty waypoint, each failing line
// breaks a single condition.
TEST(EntityWaypoint, ValidOnlyOnALevelAtNonNegativeCoordinatesWithASpeed) {
    EXPECT_FALSE(EntityWaypoint().IsValid());
    EXPECT_TRUE(EntityWaypoint(CoordFine(3, 0.0f, 0.0f), &MoveSpeed::WALK).IsValid());
    EXPECT_FALSE(EntityWaypoint(CoordFine(4, 0.0f, 0.0f), &MoveSpeed::WALK).IsValid());
    EXPECT_FALSE(EntityWaypoint(CoordFine(0, -1.0f, 0.0f), &MoveSpeed::WALK).IsValid());
    EXPECT_FALSE(EntityWaypoint(CoordFine(0, 0.0f, 0.0f), nullptr).IsValid());
}

// A global, because the route's clock is a plain function pointer and cannot capture a variable.
uint64_t g_nowMs = 1000;
uint64_t TestClock() { return g_nowMs; }

TEST(EntitySmoothRoute, CutsANearTargetIntoHalfTileSteps) {
    struct Case {
        Offset target;
        std::vector<Offset> expected;
    };
    // For (200, 100) x takes 64, 64, 64 and 8 while z takes 64 and 36, so z is done after two
    // steps and then stays put. The zero target still yields a waypoint because the queue is
    // empty.
    const Case cases[] = {
        {{200, 100}, {{64, 64}, {128, 100}, {192, 100}, {200, 100}}},
        {{-130, 0}, {{-64, 0}, {-128, 0}, {-130, 0}}},
        {{384, 0}, {{384, 0}}},  // more than two tiles: as given
        {{0, 0}, {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.target.x << "," << c.target.z);
        EntitySmoothRoute route(&TestClock);
        route.AddWaypoint(At(0, 0), At(c.target.x, c.target.z), &MoveSpeed::WALK);
        // Has to hold before the loop indexes the waypoints.
        ASSERT_EQ(route.Length(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(route.GetWaypoint(i).position.position.x, kX + c.expected[i].x) << i;
            EXPECT_EQ(route.GetWaypoint(i).position.position.z, kZ + c.expected[i].z) << i;
            EXPECT_EQ(route.GetWaypoint(i).speed, &MoveSpeed::WALK);
        }
        EXPECT_EQ(route.GetCurveStart().position.position, At(0, 0).position);
    }
}

TEST(EntitySmoothRoute, StraightLineNeedsEqualSteps) {
    struct Case {
        Offset a;
        Offset b;
        bool straight;
    };
    // In the second row the steps are (64, 0) and (64, 64): x advances evenly, but z makes it a
    // bend.
    const Case cases[] = {
        {{64, 0}, {128, 0}, true},
        {{64, 0}, {128, 64}, false},
        {{64, 64}, {128, 128}, true},
    };
    for (const Case& c : cases) {
        EntitySmoothRoute route(&TestClock);
        // AddWaypoint sets the curve start that the line check measures from; the second point
        // then goes in uncut.
        route.AddWaypoint(At(0, 0), At(c.a.x, c.a.z), &MoveSpeed::WALK);
        route.AddWaypointAtFinePos(At(c.b.x, c.b.z), &MoveSpeed::WALK);
        EXPECT_EQ(route.InStraightLine(), c.straight) << c.b.z;
    }
}

TEST(EntitySmoothRoute, SpeedTargetFollowsTheCatchUpMultiplierAndEasesOver200Ms) {
    struct Case {
        const MoveSpeed* speed;
        int queue;
        int stalls;
        float target;
    };
    // The target is the multiplier times 8, 4 or 2 units: run with five queued is 1.2 * 8 = 9.6,
    // walk with one is 0.8 * 4 = 3.2. The stalled rows come to 3.0 and 2.2 and are capped at 2.
    const Case cases[] = {
        {&MoveSpeed::RUN, 5, 0, 9.6f},   {&MoveSpeed::WALK, 3, 0, 4.0f},  {&MoveSpeed::WALK, 1, 0, 3.2f},
        {&MoveSpeed::CRAWL, 2, 0, 2.0f}, {&MoveSpeed::RUN, 8, 1, 16.0f}, {&MoveSpeed::WALK, 4, 1, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed->name << " " << c.queue);
        EntitySmoothRoute route(&TestClock);
        for (int i = 1; i <= c.queue; ++i) route.AddWaypointAtFinePos(At(float(64 * i), 0), c.speed);
        for (int i = 0; i < c.stalls; ++i) route.AddStalledTick();
        g_nowMs = 1000;
        // The call returns the speed from before it set the target, hence 0 from standing.
        EXPECT_EQ(route.UpdateSpeed(c.speed), 0.0f);
        EXPECT_NEAR(route.GetSpeedTarget(), c.target, 1e-5f);
        g_nowMs = 1100;
        EXPECT_NEAR(route.GetSpeedNow(), c.target / 2, 1e-5f);
        g_nowMs = 1200;
        EXPECT_NEAR(route.UpdateSpeed(c.speed), c.target / 128.0f, 1e-6f);
    }
}

// Runs a route to its end with the clock moving 20 ms an update.
std::vector<RouteMovement> RunToEnd(EntitySmoothRoute& route, FacingController& facing, CoordFine position) {
    std::vector<RouteMovement> moves;
    // The bound keeps a route that does not empty from hanging the test; the callers then fail on
    // their HasMovement assertion.
    for (int update = 0; update < 1000 && route.HasMovement(); ++update) {
        g_nowMs += 20;
        moves.push_back(route.MoveAlongRoute(position, facing, 1));
        position.position = moves.back().position;
    }
    return moves;
}

TEST(EntitySmoothRoute, WalksAStraightRouteToItsEnd) {
    g_nowMs = 5000;
    EntitySmoothRoute route(&TestClock);
    FacingController facing;
    int reached = 0;
    route.SetWaypointReachedCallback([&reached] { ++reached; });
    // 256 is the longest distance that is still cut into steps.
    route.AddWaypoint(At(0, 0), At(256, 0), &MoveSpeed::WALK);
    ASSERT_EQ(route.Length(), 4u);
    const std::vector<RouteMovement> moves = RunToEnd(route, facing, At(0, 0));
    ASSERT_FALSE(route.HasMovement());
    EXPECT_EQ(moves.front().type, MOVE_TYPE_STAY);  // the speed starts at 0
    float x = kX;
    for (const RouteMovement& m : moves) {
        // Standing still is allowed, as on the first update, but running backwards is not.
        EXPECT_GE(m.position.x, x);
        EXPECT_EQ(m.position.z, kZ);
        x = m.position.x;
    }
    // x now holds the last position. The tolerance allows for rounding in the curve arithmetic.
    EXPECT_NEAR(x, kX + 256.0f, 1e-3f);
    EXPECT_EQ(reached, 4);
    // The multiplier is capped at 2, so walk reaches 2 * 4 = 8 units at most and 256 units need 32
    // moving updates. The first update stands still, which makes the comparison strict.
    EXPECT_GT(moves.size(), 256u / 8);  // at most 8 units an update at walk
}

TEST(EntitySmoothRoute, RoundsACornerAndEndsOnTheLastWaypoint) {
    g_nowMs = 9000;
    EntitySmoothRoute route(&TestClock);
    FacingController facing;
    route.AddWaypoint(At(0, 0), At(128, 0), &MoveSpeed::WALK);
    // The queue is now (64, 0), (128, 0), (128, 64), (128, 128). The curve from (64, 0) to (128,
    // 64) has its middle at (112, 16), which is the kind of point the loop below looks for.
    route.AddWaypoint(At(0, 0), At(128, 128), &MoveSpeed::WALK);
    const std::vector<RouteMovement> moves = RunToEnd(route, facing, At(0, 0));
    ASSERT_FALSE(route.HasMovement());
    const RouteMovement& last = moves.back();
    EXPECT_NEAR(last.position.x, kX + 128.0f, 1e-3f);
    EXPECT_NEAR(last.position.z, kZ + 128.0f, 1e-3f);
    // The corner is cut: some point lies strictly inside the square's corner.
    bool inside = false;
    for (const RouteMovement& m : moves) {
        EXPECT_LE(m.position.x, kX + 128.0f + 1e-3f);
        if (m.position.x < kX + 127.0f && m.position.z > kZ + 1.0f) inside = true;
    }
    EXPECT_TRUE(inside);
}

TEST(EntitySmoothRoute, InvalidCurveStandsStillAndClearResets) {
    g_nowMs = 20000;
    EntitySmoothRoute route(&TestClock);
    FacingController facing;
    // Queued without a curve start. The update lays the start from the entity's position, but the
    // waypoint's level still makes the curve invalid.
    route.AddWaypointAtFinePos(CoordFine(7, 10.0f, 10.0f), &MoveSpeed::WALK);  // no such level
    EXPECT_EQ(route.MoveAlongRoute(At(0, 0), facing, 1).type, MOVE_TYPE_STAY);
    EXPECT_EQ(route.GetSpeedNow(), 0.0f);

    route.ClearRoute();
    EXPECT_FALSE(route.HasMovement());
    EXPECT_FALSE(route.GetCurveStart().IsValid());
    EXPECT_EQ(route.GetCurveLength(), 1.0f);
    // A fresh curve starts from where the entity stands.
    route.AddWaypoint(At(5, 5), At(69, 5), &MoveSpeed::WALK);
    EXPECT_EQ(route.GetCurveStart().position.position, At(5, 5).position);
    // The target is 64 units from the start, which is a single step.
    EXPECT_EQ(route.Length(), 1u);
}

TEST(EntitySmoothRoute, TurnSpeedMultiplierDependsOnSizeAndSpeed) {
    struct Case {
        int size;
        float multiplier;
    };
    // At 4 units an update v = 1/32: 2 - 16 / 32 = 1.5.
    const Case cases[] = {{1, 1.5f}, {2, 1.0f}};
    for (const Case& c : cases) {
        g_nowMs = 30000;
        EntitySmoothRoute route(&TestClock);
        FacingController facing;
        facing.SetBaseTurnSpeed(256);
        // Three waypoints at walk give a multiplier of 1.0, and so 4 units an update.
        for (int i = 1; i <= 3; ++i) route.AddWaypointAtFinePos(At(float(64 * i), 0), &MoveSpeed::WALK);
        // The first update sets the speed target but still reads 0, so the entity stays. After 200
        // ms the easing is complete and the full speed sets the turn multiplier.
        EXPECT_EQ(route.MoveAlongRoute(At(0, 0), facing, c.size).type, MOVE_TYPE_STAY);
        g_nowMs += 200;
        EXPECT_EQ(route.MoveAlongRoute(At(0, 0), facing, c.size).type, MOVE_TYPE_MOVE);
        EXPECT_NEAR(facing.GetTurnSpeed() / facing.GetBaseTurnSpeed(), c.multiplier, 1e-5f) << c.size;
    }
}

TEST(EntitySmoothRoute, TooFarFirstWaypointJumps) {
    EntitySmoothRoute route(&TestClock);
    FacingController facing;
    // Above 256 the target is not cut, so the first waypoint is too far to walk to. Steps of 64
    // would have been within reach.
    route.AddWaypoint(At(0, 0), At(384, 0), &MoveSpeed::WALK);
    const RouteMovement m = route.MoveAlongRoute(At(0, 0), facing, 1);
    EXPECT_EQ(m.type, MOVE_TYPE_JUMP);
    EXPECT_EQ(m.position, At(384, 0).position);
}

}  // namespace
}  // namespace tvk
