/*
 * Checks how splines are measured, converted between distance and parameter, decoded and edited,
 * and how the manager builds them from single joints. Straight splines with handles at thirds
 * serve where distance should grow evenly with the parameter, so that expected values can be
 * worked out by hand. The decoding tests encode a record, in some cases alter its count or bytes,
 * and read it back.
 */
#include "game/marrow5/camera/bspline_cubic.h"

#include <gtest/gtest.h>

#include <vector>

#include "cachegen/camera_encoder.h"
#include "game/marrow5/camera/spline_manager.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using cachegen::CameraSplineJoint;
using cachegen::CameraSplineRecord;
using V = SplineVector;

// Control points at thirds make the cubic linear in its parameter: for length 300 they lie at 0,
// 100, 200 and 300, and parameter 0.5 is 150 along.
BSplineCubicSegment StraightSegment(double length) {
    return BSplineCubicSegment(V {0, 0, 0}, V {0, 0, length / 3}, V {0, 0, 2 * length / 3}, V {0, 0, length});
}

bool DecodeBytes(BSplineCubic& spline, const std::vector<uint8_t>& bytes) {
    PacketView view(bytes.data(), bytes.size());
    return spline.Decode(view);
}

// The table holds the length of each sample, not running totals: 300 / 20 = 15. Values outside the
// segment are clamped, so distance -1 gives parameter 0 and parameter 2 gives the whole 300.
TEST(BSplineCubic, StraightSegmentIsMeasuredInTwentyEvenSamples) {
    BSplineCubicSegment s = StraightSegment(300);
    EXPECT_NEAR(s.GetWorldLength(), 300.0, 1e-9);
    ASSERT_EQ(s.GetSampleCount(), 20u);
    for (const double sample : s.GetArcLengthTable()) EXPECT_NEAR(sample, 15.0, 1e-9);
    EXPECT_NEAR(s.GetSplineParameter(150), 0.5, 1e-12);
    EXPECT_NEAR(s.GetPartialLength(0.25), 75.0, 1e-9);
    EXPECT_EQ(s.GetSplineParameter(-1), 0.0);
    EXPECT_EQ(s.GetSplineParameter(300), 1.0);
    EXPECT_EQ(s.GetPartialLength(0), 0.0);
    EXPECT_NEAR(s.GetPartialLength(2), 300.0, 1e-9);
}

TEST(BSplineCubic, SampleCountFollowsRoughLength) {
    // The cases fit one sample per 20 units, rounded down, but no fewer than 20: 420.5 / 20 =
    // 21.025 gives 21, while 300 / 20 = 15 is raised to 20.
    const struct {
        double length;
        size_t samples;
    } kCases[] = {{1000, 50}, {300, 20}, {0, 20}, {419.9, 20}, {420.5, 21}};
    for (const auto& c : kCases) {
        BSplineCubicSegment s = StraightSegment(c.length);
        EXPECT_EQ(s.GetSampleCount(), c.samples) << c.length;
    }
}

TEST(BSplineCubic, MovingAControlPointDropsTheMeasurement) {
    BSplineCubicSegment s = StraightSegment(300);
    EXPECT_NEAR(s.GetTangent(0).z, 300.0, 1e-9);
    // Measuring here matters: without it there would be no earlier result to drop, and the 1000
    // below could pass even if moving a point kept old measurements.
    ASSERT_NEAR(s.GetWorldLength(), 300.0, 1e-9);
    s.SetControlPoint(3, V {0, 0, 1000});
    s.SetControlPoint(2, V {0, 0, 2000.0 / 3});
    s.SetControlPoint(1, V {0, 0, 1000.0 / 3});
    EXPECT_NEAR(s.GetWorldLength(), 1000.0, 1e-9);
    EXPECT_EQ(s.GetSampleCount(), 50u);
    EXPECT_NEAR(s.GetTangent(0.5).z, 1000.0, 1e-9);
}

TEST(BSplineCubic, DistanceAndParameterConvertAcrossSegments) {
    BSplineCubic spline;
    ASSERT_TRUE(DecodeBytes(spline, cachegen::EncodeCameraSpline(cachegen::StraightCameraSpline(3, 300))));
    ASSERT_EQ(spline.GetSegmentCount(), 3);
    EXPECT_NEAR(spline.GetWorldLength(), 900.0, 1e-3);
    // Taking the measured length of segment 0 puts the distance right on the joint, which must map
    // to exactly 1 and not to a value just short of it.
    const double end0 = spline.GetSegment(0).GetWorldLength();
    EXPECT_EQ(spline.GetParameterFromWorldDistance(end0), 1.0);
    EXPECT_EQ(spline.GetParameterFromWorldDistance(spline.GetWorldLength()), 3.0);
    EXPECT_EQ(spline.GetParameterFromWorldDistance(1e9), 3.0);
    // 450 is one whole segment of 300 plus half of the next, hence 1.5; parameter 2.5 likewise
    // gives 600 + 150 = 750.
    EXPECT_NEAR(spline.GetParameterFromWorldDistance(450), 1.5, 1e-6);
    EXPECT_NEAR(spline.GetWorldDistanceFromParameter(2.5), 750, 1e-3);
    EXPECT_EQ(spline.GetWorldDistanceFromParameter(-1), 0.0);
    EXPECT_NEAR(spline.GetWorldDistanceFromParameter(7), spline.GetWorldLength(), 1e-9);
    EXPECT_NEAR(spline.GetWorldPosition(600).z, 600, 1e-3);
    EXPECT_NEAR(spline.GetWorldPosition(5000).z, 900, 1e-3);
    EXPECT_NEAR(spline.GetTangent(100).z, 300, 1e-2);
    EXPECT_NEAR(spline.GetPartialWorldLength(2), 600, 1e-3);
    EXPECT_NEAR(spline.GetPartialWorldLength(9), 600, 1e-3);  // never the last segment
    EXPECT_EQ(BSplineCubic().GetParameterFromWorldDistance(10), 0.0);
}

// Roll runs linearly between the two joints and holds its last value past the end, so parameter 4
// still gives 1.
TEST(BSplineCubic, RollIsInterpolatedBetweenJoints) {
    BSplineCubic spline(V {0, 0, 0}, V {0, 0, 1}, V {0, 0, 2}, V {0, 0, 3}, 0.0, 1.0);
    const struct {
        double u, roll;
    } kCases[] = {{0, 0}, {0.5, 0.5}, {1, 1}, {4, 1}};
    for (const auto& c : kCases) EXPECT_DOUBLE_EQ(spline.GetWorldRollFromParameter(c.u), c.roll) << c.u;
}

TEST(BSplineCubic, DecodesJointsIntoSegmentsAndRolls) {
    const struct {
        int joints, segments;
    } kCases[] = {{2, 1}, {4, 3}, {200, 199}};
    for (const auto& c : kCases) {
        CameraSplineRecord record = cachegen::StraightCameraSpline(c.joints - 1, 128);
        // A different roll on each joint lets the check of the last roll catch a lost or shifted
        // joint.
        for (size_t i = 0; i < record.joints.size(); ++i) record.joints[i].roll = float(i);
        BSplineCubic spline;
        ASSERT_TRUE(DecodeBytes(spline, cachegen::EncodeCameraSpline(record))) << c.joints;
        EXPECT_EQ(spline.GetSegmentCount(), c.segments);
        ASSERT_EQ(spline.GetRolls().size(), size_t(c.joints));
        EXPECT_EQ(spline.GetRolls().back(), double(c.joints - 1));
        // The incoming control of a joint mirrors the outgoing one that was sent.
        EXPECT_NEAR(spline.GetSegment(0).GetControlPoint(2).z, 128 - 128.0 / 3, 1e-4);
        EXPECT_NEAR(spline.GetControlPoint(c.segments, true).z, 128.0 * c.segments, 1e-3);
    }
}

TEST(BSplineCubic, JointCountIsASmartValue) {
    std::vector<uint8_t> bytes = cachegen::EncodeCameraSpline(cachegen::StraightCameraSpline(4, 100));
    // Makes sure the count was written in one byte, so that it can be swapped below for the
    // two-byte form, which has the high bit of its first byte set: 0x8005 - 0x8000 = 5.
    ASSERT_EQ(bytes[0], 5);
    bytes[0] = 0x05;
    bytes.insert(bytes.begin(), 0x80);
    BSplineCubic spline;
    ASSERT_TRUE(DecodeBytes(spline, bytes));
    EXPECT_EQ(spline.GetSegmentCount(), 4);
}

TEST(BSplineCubic, RefusesCountsThatTheBytesDoNotHold) {
    const struct {
        const char* what;
        int joints;
        int count;
        size_t cut;
    } kCases[] = {
        {"no joint", 2, 0, 0}, {"one joint", 2, 1, 0}, {"count above the joints", 3, 4, 0},
        {"cut inside the last joint", 3, -1, 5}, {"huge count", 2, 32767, 0},
    };
    for (const auto& c : kCases) {
        CameraSplineRecord record = cachegen::StraightCameraSpline(c.joints - 1, 100);
        record.countOverride = c.count;
        std::vector<uint8_t> bytes = cachegen::EncodeCameraSpline(record);
        bytes.resize(bytes.size() - c.cut);
        // Starts with one segment, so that the empty result shows a refused decode also throws
        // away the old content.
        BSplineCubic spline(V {1, 1, 1}, V {2, 2, 2}, V {3, 3, 3}, V {4, 4, 4}, 0, 0);
        EXPECT_FALSE(DecodeBytes(spline, bytes)) << c.what;
        EXPECT_EQ(spline.GetSegmentCount(), 0) << c.what;
        EXPECT_TRUE(spline.GetRolls().empty()) << c.what;
    }
    std::vector<uint8_t> empty;
    BSplineCubic spline;
    EXPECT_FALSE(DecodeBytes(spline, empty));
}

TEST(BSplineCubic, MovingAJointMovesBothHandlesAndAControlMirrors) {
    BSplineCubic spline;
    ASSERT_TRUE(DecodeBytes(spline, cachegen::EncodeCameraSpline(cachegen::StraightCameraSpline(3, 300))));
    const V before1P2 = spline.GetSegment(1).GetControlPoint(2);
    const V before2P1 = spline.GetSegment(2).GetControlPoint(1);
    const V d {10, 20, 30};
    // Joint 2 ends segment 1 and starts segment 2, so its move from z 600 to 630 must show in
    // both, and the handles on either side shift by the same `d`.
    spline.SetControlPoint(2, true, spline.GetControlPoint(2, true) + d);
    EXPECT_EQ(spline.GetSegment(2).GetControlPoint(0), (V {10, 20, 630}));
    EXPECT_EQ(spline.GetSegment(1).GetControlPoint(3), (V {10, 20, 630}));
    EXPECT_EQ(spline.GetSegment(2).GetControlPoint(1), before2P1 + d);
    EXPECT_EQ(spline.GetSegment(1).GetControlPoint(2), before1P2 + d);

    const V c {5, 0, 0};
    // Moving the outgoing control by `c` moves the incoming one by -c, which keeps the two
    // mirrored about the joint.
    spline.SetControlPoint(2, false, spline.GetControlPoint(2, false) + c);
    EXPECT_EQ(spline.GetSegment(2).GetControlPoint(1), before2P1 + d + c);
    EXPECT_EQ(spline.GetSegment(1).GetControlPoint(2), before1P2 + d - c);

    spline.SetControlPoint(3, true, V {0, 0, 1000});
    EXPECT_EQ(spline.GetSegment(2).GetControlPoint(3), (V {0, 0, 1000}));
    // The last joint has only an incoming handle within a segment: moving the joint from 900 to
    // 1000 carries that handle from 800 to 900.
    EXPECT_NEAR(spline.GetSegment(2).GetControlPoint(2).z, 800 + 100, 1e-4);
    spline.SetControlPoint(3, false, V {1, 2, 3});
    EXPECT_EQ(spline.GetControlPoint(3, false), (V {1, 2, 3}));
}

TEST(BSplineCubic, SubSplineKeepsTheChosenJoints) {
    BSplineCubic spline;
    CameraSplineRecord record = cachegen::StraightCameraSpline(4, 100);
    for (size_t i = 0; i < record.joints.size(); ++i) record.joints[i].roll = float(i);
    ASSERT_TRUE(DecodeBytes(spline, cachegen::EncodeCameraSpline(record)));
    BSplineCubic sub = spline.GetSubSpline(3, 1);  // swapped to 1..3
    ASSERT_EQ(sub.GetSegmentCount(), 2);
    EXPECT_EQ(sub.GetRolls(), (std::vector<double> {1, 2, 3}));
    EXPECT_NEAR(sub.GetControlPoint(0, true).z, 100, 1e-4);
    EXPECT_NEAR(sub.GetControlPoint(2, true).z, 300, 1e-4);
    EXPECT_NEAR(sub.GetWorldLength(), 200, 1e-3);
    // An end of -1 means the last joint, 4 here: starting at 0 keeps 4 segments, starting at 2
    // keeps 2.
    EXPECT_EQ(spline.GetSubSpline(0, -1).GetSegmentCount(), 4);
    EXPECT_EQ(spline.GetSubSpline(2, -1).GetSegmentCount(), 2);
}

TEST(SplineManager, BuildsFromJointsAddedOneAtATime) {
    SplineManager manager;
    manager.NewSpline(0, 3);
    const math::Vector3T<float> p0 {0, 0, 0}, c0 {0, 0, 100}, p1 {0, 0, 300}, c1 {0, 0, 200};
    manager.AddJoint(0, 0, c0, p0, 0.25f);  // first: the control; second: the position
    EXPECT_EQ(manager.GetSpline(0).GetSegmentCount(), 0);
    // The second joint also passes its control first, so the segment's points run 0, 100, 200,
    // 300.
    manager.AddJoint(0, 1, c1, p1, 0.5f);
    ASSERT_EQ(manager.GetSpline(0).GetSegmentCount(), 1);
    EXPECT_EQ(manager.GetSpline(0).GetRolls(), (std::vector<double> {1.0, 0.5}));
    EXPECT_NEAR(manager.GetSpline(0).GetWorldLength(), 300, 1e-9);
    manager.AddJoint(0, 2, {0, 0, 600}, {0, 0, 700}, 2.0f);
    ASSERT_EQ(manager.GetSpline(0).GetSegmentCount(), 2);
    // The third joint passes its position first: 600 with outgoing control 700 mirrors to an
    // incoming control of 500.
    EXPECT_EQ(manager.GetSpline(0).GetSegment(1).GetControlPoint(2), (V {0, 0, 500}));
    manager.AddJoint(0, 3, {0, 0, 900}, {0, 0, 900}, 0);  // beyond the expected count
    manager.AddJoint(0, -1, {0, 0, 900}, {0, 0, 900}, 0);
    EXPECT_EQ(manager.GetSpline(0).GetSegmentCount(), 2);
}

TEST(SplineManager, RefusesShortSplinesAndBadIndices) {
    SplineManager manager;
    manager.NewSpline(0, 2);
    manager.AddJoint(0, 0, {0, 0, 1}, {0, 0, 0}, 0);
    manager.AddJoint(0, 1, {0, 0, 2}, {0, 0, 3}, 0);
    test::LogCapture log;
    manager.NewSpline(0, 1);
    EXPECT_TRUE(log.Contains("NewSpline: New spline must have at least 2 joints. Count supplied: 1"));
    EXPECT_EQ(manager.GetSpline(0).GetSegmentCount(), 1);
    EXPECT_EQ(manager.GetExpectedJointCount(0), 2);
    manager.NewSpline(2, 5);
    manager.AddJoint(2, 0, {0, 0, 1}, {0, 0, 0}, 0);
    EXPECT_EQ(manager.GetExpectedJointCount(1), 0);
    // Only the short spline logs a line; the calls with index 2 are dropped silently.
    EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace tvk::game
