#include "game/marrow5/camera/camera_movement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/marrow5/camera/spline_movement.h"

namespace tvk::game {
namespace {

using V = CameraVector;
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(TimedMovement, EasesOutAndLandsWhenTheTimeIsUp) {
    const V start {0, 0, 0}, destination {100, -200, 400};
    const struct {
        uint64_t elapsed;
        double share;
        bool done;
    } kCases[] = {{0, 0.0, false}, {500, 0.875, false}, {1000, 1.0, true}, {5000, 1.0, true}};
    for (const auto& c : kCases) {
        V out {};
        EXPECT_EQ(TimedMovement::TimedMovementUpdateWorldSpace(c.elapsed, 1000, start, out, destination), c.done);
        EXPECT_NEAR(out.x, 100 * c.share, 1e-9) << c.elapsed;
        EXPECT_NEAR(out.z, 400 * c.share, 1e-9) << c.elapsed;
    }
}

TEST(DeceleratingMovement, StepsByAShareOfTheRestPlusAFixedStep) {
    const struct {
        int step, percent;
        double from, expected;
    } kCases[] = {
        {10, 50, 0, 15},     // 100 x 0.05 + 10
        {10, 50, 200, 185},  // the same towards a smaller value
        {10, 100, 0, 100},   // a percent of 100 jumps
        {0, 500, -900, 100},
        {50, 0, 80, 100},    // the step never passes the destination
        {10, 50, 100, 100},  // an axis at its destination stays there
    };
    for (const auto& c : kCases) {
        V current {c.from, 7, 7};
        DeceleratingMovement::DeceleratingMovementUpdateWorldSpace(0.02f, current, V {100, 7, 7}, c.step, c.percent);
        EXPECT_DOUBLE_EQ(current.x, c.expected) << c.from << " " << c.percent;
        EXPECT_EQ(current.y, 7.0);
    }
}

TEST(DeceleratingMovement, LookAtTurnsAboutTheEyeAndLandsExactly) {
    V eye {0, 0, 0};
    const V destination {0, 0, 100};
    V current {100, 0, 0};
    DeceleratingMovement::DeceleratingLookatUpdateWorldSpace(0.02f, eye, current, destination, 0, 100);
    EXPECT_EQ(current, destination);
    // 5% of the angle a tick and no fixed step: 5% of the way along the chord.
    current = {100, 0, 0};
    DeceleratingMovement::DeceleratingLookatUpdateWorldSpace(0.02f, eye, current, destination, 0, 50);
    EXPECT_NEAR(current.x, 95, 1e-9);
    EXPECT_NEAR(current.z, 5, 1e-9);
    current = {100, 0, 0};
    DeceleratingMovement::DeceleratingLookatUpdateWorldSpace(0.02f, eye, current, destination, 512, 10);  // a quarter turn
    EXPECT_EQ(current, destination);
}

TEST(LinearMovement, InfiniteAccelerationOrSnapDistanceLandsAtOnce) {
    const struct {
        double accelerationX;
        int snap;
    } kCases[] = {{kInf, 0}, {10, 100}};
    for (const auto& c : kCases) {
        V current {0, 0, 0}, velocity {5, 5, 5};
        LinearMovement::LinearMovementUpdateWorldSpace(0.02f, current, V {0, 0, 1000}, velocity,
                                                       V {c.accelerationX, 10, 10}, V {50, 50, 50}, 0, 1.0, c.snap,
                                                       0);
        EXPECT_EQ(current, (V {0, 0, 1000}));
        EXPECT_EQ(velocity, (V {0, 0, 0}));
        current = {0, 0, 0};
        velocity = {5, 5, 5};
        LinearMovement::LinearMovementUpdateCameraSpace(0.02f, current, CameraQuaternion(), V {0, 0, 1000}, velocity,
                                                        V {c.accelerationX, 10, 10}, V {50, 50, 50}, 0, 1.0, c.snap,
                                                        0);
        EXPECT_EQ(current, (V {0, 0, 1000}));
        EXPECT_EQ(velocity, (V {0, 0, 0}));
    }
}

TEST(LinearMovement, AcceleratesUpToTheMaximumThenBrakesToArrive) {
    V current {0, 0, 0}, velocity {0, 0, 0};
    const V destination {0, 0, 2000};
    const V acceleration {500, 500, 500}, maxSpeed {400, 400, 400};
    double fastest = 0;
    int ticks = 0;
    for (; ticks < 2000 && current != destination; ++ticks) {
        LinearMovement::LinearMovementUpdateWorldSpace(0.02f, current, destination, velocity, acceleration, maxSpeed,
                                                       0, 1.0, 0, 16);
        fastest = std::max(fastest, velocity.z);
        EXPECT_LE(current.z, 2000 + 16.0);  // lands once within the minimum distance
    }
    EXPECT_EQ(current, destination);
    EXPECT_LE(fastest, 400.0);
    EXPECT_GT(fastest, 300.0);
    EXPECT_GT(ticks, 250);  // 2000 at no more than 400 a second
}

TEST(LinearMovement, DesiredVelocityBrakesWithinTheStoppingDistance) {
    // a = 1000 and dt = 0.002: a step of 2; the maximum speed is 200.
    const struct {
        double v, toGo, expected;
    } kCases[] = {
        {100, 4, 98},        // stopping distance 100^2 / 2000 = 5 covers what is left: brake
        {-100, -4, -98},     // the same towards negative
        {100, 5, 102},       // exactly the stopping distance: still accelerating
        {100, 50, 102},
        {1, 0.0001, 0},      // braking stops at 0, never reverses
        {0, -50, -2},
        {200, 100, 200},     // at the maximum: kept
        {199.5, 100, 200},   // clamped to the maximum
    };
    for (const auto& c : kCases) {
        const V r = LinearMovement::GetDesiredVelocity(0.002f, V {c.v, 0, 0}, V {1000, 1000, 1000},
                                                       V {200, 200, 200}, V {c.toGo, 0, 0});
        EXPECT_NEAR(r.x, c.expected, 1e-4) << c.v << " " << c.toGo;
    }
}

TEST(LinearMovement, SpringNeverOvershoots) {
    const struct {
        double spring, damping;
    } kCases[] = {{1, 0}, {50, 0}, {500, 0}, {50, 4}, {5000, 1.5}};
    for (const auto& c : kCases) {
        V current {0, 0, 0}, velocity {0, 0, 0};
        const V destination {300, -100, 1000};
        bool landed = false;
        for (int tick = 0; tick < 3000 && !landed; ++tick) {
            LinearMovement::LinearSpringMovementUpdateCameraSpace(0.02f, current, CameraQuaternion(), destination,
                                                                  velocity, V {c.spring, c.spring, c.spring},
                                                                  c.damping, 0, 1);
            EXPECT_LE(current.z, 1000.0) << c.spring;
            EXPECT_GE(current.y, -100.0) << c.spring;
            landed = current == destination;
        }
        EXPECT_TRUE(landed) << c.spring << " " << c.damping;
    }
}

TEST(LinearMovement, CameraSpaceLawMovesInWorldAxesWhateverTheOrientation) {
    // A quarter turn about y: the move is measured in the camera's axes but
    // must still head for the destination in the world.
    const CameraQuaternion q(0, std::sin(M_PI / 4), 0, std::cos(M_PI / 4));
    V current {0, 0, 0}, velocity {0, 0, 0};
    const V destination {1000, 0, 0};
    for (int tick = 0; tick < 10; ++tick)
        LinearMovement::LinearMovementUpdateCameraSpace(0.02f, current, q, destination, velocity, V {500, 500, 500},
                                                        V {400, 400, 400}, 0, 1.0, 0, 0);
    // Axes with nothing to go still creep by a x dt a tick before braking back.
    EXPECT_GT(current.x, 1.0);
    EXPECT_NEAR(current.y, 0.0, 0.05);
    EXPECT_NEAR(current.z, 0.0, 0.05);
    EXPECT_TRUE(LinearMovement::IsModeBasic(LinearMovement::CAMERA_SPACE));
    EXPECT_FALSE(LinearMovement::IsModeBasic(LinearMovement::SPRING_CAMERA_SPACE));
}

}  // namespace
}  // namespace tvk::game
