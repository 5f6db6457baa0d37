/*
 * Runs SplineMovement through sequences decoded from server bytes and splines added by hand, and
 * checks how far each Update travels, when it ends and what it reports. Update returns true while
 * there is more to do and false once the movement has finished or has nothing to follow. The speed
 * profile decides how the distance of a tick is found and also how the server bytes are read, so
 * the tests choose it before they decode or update. Straight splines along z make the expected
 * distances easy to work out by hand.
 */
#include "game/marrow5/camera/spline_movement.h"

#include <gtest/gtest.h>

#include <vector>

#include "cachegen/camera_encoder.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using F = math::Vector3T<float>;
constexpr float kTick = 0.02f;  // the logic rate without an application

// The inner control points lie at a third and two thirds of the length, which keeps distance in
// step with the parameter: half the parameter of a 300 spline is 150. A length of 0 puts all four
// points in one place.
BSplineCubic Straight(double length) {
    return BSplineCubic(SplineVector {0, 0, 0}, SplineVector {0, 0, length / 3}, SplineVector {0, 0, 2 * length / 3},
                        SplineVector {0, 0, length}, 0, 0);
}

bool Decode(SplineMovement& movement, const std::vector<uint8_t>& bytes) {
    PacketView view(bytes.data(), bytes.size());
    return movement.ProcessServerUpdateSpline(view);
}

// The bytes do not name their profile, so the movement must have it set before decoding: the two
// gradient profiles expect speeds after the splines and delays, the other two expect none. A wrong
// choice would show as a read position short of the end or a refused packet.
TEST(SplineMovement, ServerSequenceCarriesDelaysAndTheProfilesSpeeds) {
    cachegen::CameraSplineSequenceRecord record;
    record.splines = {cachegen::StraightCameraSpline(1, 300), cachegen::StraightCameraSpline(2, 100)};
    record.delays = {0.5f, 0.25f};
    record.speeds = {{100, 200, 0}, {50, 50, 10}};
    const struct {
        int profile;
        bool withSpeeds;
    } kCases[] = {{SplineMovement::GRADIENT, true}, {SplineMovement::GRADIENT_PARAMETRIC, true},
                  {SplineMovement::TRAPEZIUM, false}, {SplineMovement::NONE, false}};
    for (const auto& c : kCases) {
        record.profile = c.profile;
        SplineMovement movement(SplineMovement::POSITION);
        movement.SetSpeedProfile(SplineMovement::SplineSpeedProfile(c.profile));
        const std::vector<uint8_t> bytes = cachegen::EncodeCameraSplineSequence(record);
        PacketView view(bytes.data(), bytes.size());
        ASSERT_TRUE(movement.ProcessServerUpdateSpline(view)) << c.profile;
        EXPECT_EQ(view.GetPos(), bytes.size()) << c.profile;
        EXPECT_TRUE(movement.Ready());
        ASSERT_EQ(movement.GetSplines().size(), 2u);
        // The second spline was built with two segments, the first with one.
        EXPECT_EQ(movement.GetSplines()[1].GetSegmentCount(), 2);
        EXPECT_EQ(movement.GetDelays(), (std::vector<float> {0.5f, 0.25f}));
    }
}

// Each broken sequence must clear the movement, including the valid spline it held before, so that
// no half-read path is ever followed.
TEST(SplineMovement, RefusesSequencesTheBytesDoNotHold) {
    cachegen::CameraSplineSequenceRecord record;
    record.splines = {cachegen::StraightCameraSpline(1, 300), cachegen::StraightCameraSpline(2, 100)};
    record.delays = {0, 0};
    record.speeds = {{100, 200, 0}, {50, 50, 10}};
    const std::vector<uint8_t> whole = cachegen::EncodeCameraSplineSequence(record);
    std::vector<uint8_t> oneJoint = whole;
    oneJoint[1] = 1;  // the first spline's joint count
    // The first byte is the spline count: it now promises three where two follow.
    std::vector<uint8_t> moreSplines = whole;
    moreSplines[0] = 3;
    // The second case keeps the count byte, the 57 bytes of the first spline and only 2 bytes of
    // the delay after it.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } kCases[] = {
        {"speeds cut short", std::vector<uint8_t>(whole.begin(), whole.end() - 1)},
        {"delay cut short", std::vector<uint8_t>(whole.begin(), whole.begin() + 1 + 57 + 2)},
        {"a spline of one joint", oneJoint},
        {"more splines than sent", moreSplines},
        {"nothing", {}},
    };
    for (const auto& c : kCases) {
        SplineMovement movement(SplineMovement::POSITION);
        // Something to lose: without this spline the empty list below would prove nothing.
        movement.AddSpline(Straight(100), 1, 0);
        EXPECT_FALSE(Decode(movement, c.bytes)) << c.what;
        EXPECT_TRUE(movement.GetSplines().empty()) << c.what;
        EXPECT_FALSE(movement.Update(kTick, F {1, 1, 1}, F {1, 1, 1})) << c.what;
    }
}

// 100 a second is 2 a tick, so 300 takes 150 ticks; the allowance of one is for rounding in the
// last step.
TEST(SplineMovement, GradientTravelsAtItsSpeedsAndFinishes) {
    SplineMovement movement(SplineMovement::POSITION);
    cachegen::CameraSplineSequenceRecord record;
    record.splines = {cachegen::StraightCameraSpline(1, 300)};
    record.delays = {0};
    record.speeds = {{100, 100, 0}};
    ASSERT_TRUE(Decode(movement, cachegen::EncodeCameraSplineSequence(record)));
    ASSERT_TRUE(movement.Update(kTick, F {}, F {}));
    EXPECT_NEAR(movement.GetCurrentPoint(), 2.0, 1e-6);  // 100 a second for one tick
    EXPECT_NEAR(movement.GetCurrentPosition().z, 2.0, 1e-3);
    // Starts at 1 for the update already made. The limit of 1000 in the loop turns a movement that
    // never ends into a failed test and not a hang.
    int ticks = 1;
    while (movement.Update(kTick, F {}, F {}) && ticks < 1000) ++ticks;
    EXPECT_NEAR(ticks, 150, 1);
    EXPECT_TRUE(movement.Finished());
    EXPECT_NEAR(movement.GetCurrentPosition().z, 300, 1e-3);
    // Once finished, further updates keep returning false and the position rests at the end.
    EXPECT_FALSE(movement.Update(kTick, F {}, F {}));
}

TEST(SplineMovement, ZeroLengthSplineFinishesOnTheFirstUpdate) {
    SplineMovement movement(SplineMovement::POSITION);
    movement.SetSpeedProfile(SplineMovement::TRAPEZIUM);
    movement.AddSpline(Straight(0), 1, 0);
    EXPECT_FALSE(movement.Update(kTick, F {10, 0, 0}, F {10, 0, 0}));
}

// A comparison with NaN is false and an infinite length is never reached, so a loop that waits for
// the point to pass the end could run forever. Each profile must instead finish such a spline in a
// single update.
TEST(SplineMovement, ASplineWithoutAFiniteLengthEndsInsteadOfHanging) {
    const double kNaN = std::numeric_limits<double>::quiet_NaN(), kInf = std::numeric_limits<double>::infinity();
    const int kProfiles[] = {SplineMovement::TRAPEZIUM, SplineMovement::GRADIENT, SplineMovement::GRADIENT_PARAMETRIC};
    for (const double length : {kNaN, kInf}) {
        for (const int profile : kProfiles) {
            SplineMovement movement(SplineMovement::POSITION);
            movement.SetSpeedProfile(SplineMovement::SplineSpeedProfile(profile));
            movement.AddSpline(Straight(length), 1, 0);
            if (profile == SplineMovement::GRADIENT_PARAMETRIC) movement.SetSpeedParameters(1, 1);
            EXPECT_FALSE(movement.Update(kTick, F {10, 0, 0}, F {10, 0, 0})) << length << " " << profile;
            EXPECT_TRUE(movement.Finished()) << length << " " << profile;
        }
    }
    // One such spline in the middle of a sequence hands over to the next.
    SplineMovement movement(SplineMovement::POSITION);
    movement.SetSpeedProfile(SplineMovement::TRAPEZIUM);
    movement.AddSpline(Straight(kNaN), 1, 0);
    movement.AddSpline(Straight(100), 2, 0);
    EXPECT_TRUE(movement.Update(kTick, F {10, 0, 0}, F {10, 0, 0}));
    // The same update that gives up the first spline has already moved on to index 1, and returns
    // true because that one can be travelled.
    EXPECT_EQ(movement.GetCurrentSpline(), 1);
}

// Follows two splines through the pause between them: 0.1 s at 0.02 s a tick is five updates
// during which the second stands at 0.
TEST(SplineMovement, NextSplinesDelayIsWaitedOutAcrossTicks) {
    SplineMovement movement(SplineMovement::POSITION);
    movement.SetSpeedProfile(SplineMovement::TRAPEZIUM);
    movement.AddSpline(Straight(10), 7, 0.0f);
    movement.AddSpline(Straight(500), 8, 0.1f);  // five ticks
    // The trapezium profile takes its speed as a distance per step. With infinite acceleration it
    // reaches the full 20 at once, which leaves only the delay to be measured.
    const F maxSpeed {20, 0, 0}, infinite {std::numeric_limits<float>::infinity(), 0, 0};
    ASSERT_TRUE(movement.Update(kTick, maxSpeed, infinite));  // 20 a step: the first spline is done
    // A step of 20 on a spline of 10 stops at its end and does not carry the rest over to the
    // next.
    ASSERT_EQ(movement.GetCurrentPoint(), 10.0);
    // Counts the updates that leave the second spline at its start; the one that ends the loop is
    // the first to travel and makes the full step of 20.
    int waited = 0;
    while (movement.Update(kTick, maxSpeed, infinite) && movement.GetCurrentPoint() == 0.0) ++waited;
    EXPECT_EQ(movement.GetCurrentSpline(), 1);
    EXPECT_EQ(waited, 5);  // the whole delay, then it travels
    EXPECT_EQ(movement.GetCurrentPoint(), 20.0);
    // The list holds 8, the second spline's id, and not the 7 of the one that ended. Reading it
    // also empties it, so the second call finds nothing.
    fixed_vector<int, 2> triggers;
    movement.GetOnFinishTriggers(triggers);
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_EQ(triggers[0], 8);
    triggers.clear();
    movement.GetOnFinishTriggers(triggers);
    EXPECT_TRUE(triggers.empty());
}

TEST(SplineMovement, TrapeziumAcceleratesFromRestAndBrakesAtTheStoppingDistance) {
    // Speeding up or braking changes the speed by 50 * 0.02 = 1 a step, and the stopping distance
    // is v * v / (2 * 50).
    const F maxSpeed {100, 0, 0}, acceleration {50, 0, 0};
    // From rest it accelerates (no NaN threshold) by A x s.
    EXPECT_DOUBLE_EQ(SplineMovement::GetSpeedTrapezium(0, 1000, 0.02, 0, maxSpeed, acceleration), 1.0);
    // v = 10 stops within 10^2 / 100 = 1: brakes only when less than that is left.
    EXPECT_DOUBLE_EQ(SplineMovement::GetSpeedTrapezium(998.5, 1000, 0.02, 10, maxSpeed, acceleration), 11.0);
    // Only 0.5 is left where speed 10 needs 1 to stop, so it brakes from 10 to 9.
    EXPECT_DOUBLE_EQ(SplineMovement::GetSpeedTrapezium(999.5, 1000, 0.02, 10, maxSpeed, acceleration), 9.0);
    // Speed 0.5 needs 0.0025 but 0.001 is left; braking by 1 would give -0.5, which is held at 0.
    EXPECT_DOUBLE_EQ(SplineMovement::GetSpeedTrapezium(999.999, 1000, 0.02, 0.5, maxSpeed, acceleration), 0.0);
    // At full speed the result stays at the limit of 100 and does not become 101.
    EXPECT_DOUBLE_EQ(SplineMovement::GetSpeedTrapezium(0, 1000, 0.02, 100, maxSpeed, acceleration), 100.0);
    // With no acceleration the stopping distance is 0 / 0; the speed must come out as 0 and not as
    // NaN.
    EXPECT_DOUBLE_EQ(SplineMovement::GetSpeedTrapezium(0, 1000, 0.02, 0, F {0, 0, 0}, F {0, 0, 0}), 0.0);
}

// A new movement starts with the gradient profile. Speed parameters belong to the parametric one,
// and on another profile the call is answered with a log message.
TEST(SplineMovement, ParametricProfileTakesSpeedsOnlyForItself) {
    SplineMovement gradient(SplineMovement::LOOKAT);
    EXPECT_STREQ(gradient.GetSpeedProfileDescription(), "GRADIENT");
    // Must exist before the call whose message it is to catch.
    test::LogCapture log;
    gradient.SetSpeedParameters(1, 2);
    EXPECT_TRUE(log.Contains("SetSpeedParameters: only for use with parametric gradient speed profile manager (i.e. "
                             "old camera splines)."));
    SplineMovement parametric(SplineMovement::LOOKAT);
    parametric.SetSpeedProfile(SplineMovement::GRADIENT_PARAMETRIC);
    EXPECT_STREQ(parametric.GetSpeedProfileDescription(), "GRADIENT_PARAMETRIC");
    parametric.AddSpline(Straight(300), -1, 0);
    // These are steps of the parameter, not of distance: 0.5 on a single segment of 300 brings the
    // point to 150 after one update.
    parametric.SetSpeedParameters(0.5, 0.5);  // half a segment a tick
    ASSERT_TRUE(parametric.Update(kTick, F {}, F {}));
    EXPECT_NEAR(parametric.GetCurrentParameter(), 0.5, 1e-6);
    EXPECT_NEAR(parametric.GetCurrentPoint(), 150, 1e-4);
    SplineMovement none(SplineMovement::LOOKAT);
    none.SetSpeedProfile(SplineMovement::NONE);
    EXPECT_STREQ(none.GetSpeedProfileDescription(), "NONE");
}

}  // namespace
}  // namespace tvk::game
