/*
 * Checks a turn about the y axis that is taken in steps, the quaternion blend it is measured
 * against, and two geometric hit tests. The turn tests share one order of calls: Set gives the
 * start, the speed and the goal, Rotate takes one step per call, and one more Rotate after the
 * last step makes the turn inactive. Expected steps are computed with TvkSlerp from the turn's own
 * start and target, so TvkSlerp has a separate test with known results.
 */
#include "game/marrow5/scene/smooth_rotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/marrow5/scene/geometry_tests.h"
#include "game/marrow5/scene/tvk_slerp.h"
#include "math/scalar/angle_conversion.h"

namespace tvk::math {
namespace {

using Quat = QuaternionT<float>;
constexpr float kPi = 3.1415927f;

// Turns the z axis by q and measures the angle of the result in the xz plane. The identity leaves
// (0, 0, 1), so atan2(0, 1) gives 0. The result wraps at half a turn, so headings near pi are
// compared through PrincipleAngle.
float Heading(const Quat& q) {
    const Vector3T<float> f = zAxis * q;
    return conversion::TvkAtan2(f.x, f.z);
}

// Compares component by component, so q and -q count as different although they are the same
// rotation.
void ExpectQuatNear(const Quat& a, const Quat& b, float tolerance = 1e-6f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

// Each step's blend factor, then the call that reports the turn finished.
TEST(SmoothRotation, StepsBlendInEqualFactorsAndFinishOnTheCallAfter) {
    struct Case {
        float heading;
        float speed;
        std::vector<float> factors;  // > 1 means the step jumps to the target
    };
    // A quarter turn at pi/8 takes exactly four steps. 0.3 at 0.2 takes 1.5 steps, so the second
    // factor would be 2 / 1.5 = 1.33; the 2.0 in the list only marks a factor past the end.
    const Case cases[] = {
        {kPi / 2, kPi / 8, {0.25f, 0.5f, 0.75f, 1.0f}},
        {0.3f, 0.2f, {0.2f / 0.3f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        SmoothRotation r;
        r.Set(Quat::IDENTITY, c.speed, c.heading);
        EXPECT_TRUE(r.IsActive());
        EXPECT_TRUE(static_cast<bool>(r));
        EXPECT_NEAR(r.GetFinalRotationAsAngle(), c.heading, 1e-5f);
        for (float f : c.factors) {
            // Read before Rotate is called, and blended from the fixed start rather than from the
            // previous step, so rounding does not build up from step to step.
            const Quat expected = f > 1.0f ? r.GetTarget() : game::TvkSlerp(r.GetStart(), r.GetTarget(), f, 1e-6f);
            ExpectQuatNear(r.Rotate(), expected);
            EXPECT_TRUE(r.IsActive());
        }
        // Finished and active are both true here: the last step has been taken, but only the next
        // Rotate call ends the turn.
        EXPECT_TRUE(r.IsFinished());
        const Quat last = r.GetCurrent();
        EXPECT_EQ(r.Rotate(), r.GetTarget());
        EXPECT_FALSE(r.IsActive());
        EXPECT_EQ(r.GetCurrent(), last);  // the finishing call leaves current alone
        EXPECT_NEAR(Heading(r.GetTarget()), c.heading, 1e-5f);
    }
}

TEST(SmoothRotation, ZeroSpeedStoresTheRotationWithoutTurning) {
    Quat turned;
    turned.FromAxisAngle(Vector3T<float>(0, 1, 0), 1.0f);
    SmoothRotation r;
    r.Set(turned, 0.0f, 2.0f);
    EXPECT_FALSE(r.IsActive());
    EXPECT_TRUE(r.IsFinished());
    EXPECT_EQ(r.Rotate(), turned);
    EXPECT_EQ(r.GetSpeed(), 0.0f);

    // Same for the point form, and for a target on the object's own spot.
    SmoothRotation p;
    // A negative speed is treated like zero: the rotation handed in comes back and the target
    // point is not faced.
    p.Set(Vector3T<float>(0.0f), turned, -1.0f, Vector3T<float>(5, 0, 5));
    EXPECT_EQ(p.Rotate(), turned);
    SmoothRotation q;
    // With the target on the object's own position there is no direction to face, so no turn
    // starts even though the speed is positive.
    q.Set(Vector3T<float>(3, 0, 3), turned, 0.1f, Vector3T<float>(3, 0, 3));
    EXPECT_FALSE(q.IsActive());
    EXPECT_EQ(q.Rotate(), turned);
}

TEST(SmoothRotation, ZeroSpeedAfterAnUnfinishedTurnKeepsSteppingInPlace) {
    SmoothRotation r;
    r.Set(Quat::IDENTITY, kPi / 8, kPi / 2);
    r.Rotate();
    Quat turned;
    turned.FromAxisAngle(Vector3T<float>(0, 1, 0), 0.5f);
    // This Set does not clear the step count of the turn before it. The object therefore still
    // counts as unfinished, yet Rotate gives the new rotation and not a step towards heading 1.0.
    r.Set(turned, 0.0f, 1.0f);
    EXPECT_FALSE(r.IsFinished());  // 1 of 4 steps done
    ExpectQuatNear(r.Rotate(), turned);
}

TEST(SmoothRotation, TurnsTheShortWay) {
    struct Case {
        float from;
        float to;
        float turn;
        bool negative;
    };
    // The second case crosses the wrap at pi: the plain difference is -2 pi + 0.2, which is the
    // same turn as +0.2. The step count is not rounded: pi/2 at 0.05 per step is about 31.4 steps.
    const Case cases[] = {
        {0.0f, 3 * kPi / 2, -kPi / 2, true},
        {kPi - 0.1f, -kPi + 0.1f, 0.2f, false},
        {0.5f, 0.25f, -0.25f, true},
    };
    for (const Case& c : cases) {
        Quat start;
        start.FromAxisAngle(Vector3T<float>(0, 1, 0), c.from);
        SmoothRotation r;
        r.Set(start, 0.05f, c.to);
        EXPECT_EQ(r.IsNegative(), c.negative) << c.to;
        EXPECT_NEAR(r.GetSteps(), std::fabs(c.turn) / 0.05f, 1e-3f) << c.to;
        EXPECT_NEAR(conversion::PrincipleAngle(r.GetFinalRotationAsAngle() - c.from), c.turn, 1e-5f) << c.to;
    }
}

TEST(SmoothRotation, FacesATargetPointFromItsPosition) {
    struct Case {
        Vector3T<float> target;
        float heading;
    };
    // Heading 0 looks along -z; a positive turn goes towards -x.
    const Case cases[] = {
        {{0, 0, -10}, 0.0f},
        {{-10, 0, 0}, kPi / 2},
        {{10, 0, 0}, -kPi / 2},
        {{0, 0, 10}, kPi},
    };
    for (const Case& c : cases) {
        SmoothRotation r;
        // A speed of 10 is more than the longest possible turn, pi, so the first Rotate already
        // lands on the target heading.
        r.Set(Vector3T<float>(0.0f), Quat::IDENTITY, 10.0f, c.target);
        EXPECT_NEAR(conversion::PrincipleAngle(Heading(r.Rotate()) - c.heading), 0.0f, 1e-5f) << c.heading;
    }
}

TEST(SmoothRotation, RotateWithCheckRetargetsOnlyWhenTheOffsetChanges) {
    SmoothRotation r;
    // The offset from object to target is (-10, 0, 0), a quarter turn in four steps.
    r.Set(Vector3T<float>(0.0f), Quat::IDENTITY, kPi / 8, Vector3T<float>(-10, 0, 0));
    const Quat first = r.Rotate();
    // Both points moved by the same offset: the same turn goes on.
    const Quat second = r.RotateWithCheck(Vector3T<float>(-5, 0, 7), Vector3T<float>(5, 0, 7), first);
    // The offset is still (-10, 0, 0), so this is step two of four and the factor is 0.5. A
    // restarted turn would blend from `first` instead of the identity.
    ExpectQuatNear(second, game::TvkSlerp(Quat::IDENTITY, r.GetTarget(), 0.5f, 1e-6f));
    // The target went behind: a new turn starts from the rotation handed in.
    r.RotateWithCheck(Vector3T<float>(5, 0, 17), Vector3T<float>(5, 0, 7), second);
    EXPECT_EQ(r.GetStart(), second);
    EXPECT_NEAR(conversion::PrincipleAngle(r.GetFinalRotationAsAngle() - kPi), 0.0f, 1e-5f);

    // The object itself moved past its stored target point.
    SmoothRotation m;
    m.Set(Vector3T<float>(0.0f), Quat::IDENTITY, kPi / 8, Vector3T<float>(0, 0, -10));
    // This form takes only the object's new position and keeps the stored target. From z = -20 the
    // target at z = -10 lies towards +z, which is heading pi.
    m.RotateWithCheck(Vector3T<float>(0, 0, -20), Quat::IDENTITY);
    EXPECT_NEAR(conversion::PrincipleAngle(m.GetFinalRotationAsAngle() - kPi), 0.0f, 1e-5f);
}

TEST(TvkSlerp, ReturnsTheEndAtEqualRotationsAndTakesTheShortWay) {
    Quat b;
    b.FromAxisAngle(Vector3T<float>(0, 1, 0), 0.5f);
    EXPECT_EQ(game::TvkSlerp(b, b, 0.3f, 1e-6f), b);
    // -b is the same rotation: the blend must not pass through zero.
    const Quat mid = game::TvkSlerp(-b, b, 0.5f, 1e-6f);
    ExpectQuatNear(mid, b);
    const QuaternionT<double> a(0, 0, 0, 1);
    const QuaternionT<double> c(0, 1, 0, 0);
    // The two quaternions are at right angles (dot product 0), so halfway each gets the weight sin
    // 45 / sin 90 = 0.7071.
    const QuaternionT<double> h = game::TvkSlerp(a, c, 0.5, 1e-6);
    EXPECT_NEAR(h.y, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(h.w, std::sqrt(0.5), 1e-12);
}

TEST(GeometryTests, SphereLineTestFindsTwoPointsATangentOrNone) {
    using V = Vector3T<double>;
    struct Case {
        V origin;
        bool hit;
        int count;
        V first;
        V second;
    };
    // The sphere has radius 2 around the origin and the line runs along +x, so the height y
    // decides the case: 0 cuts it twice, 2 touches it, 2.5 misses. The points come in the order of
    // the line's direction, even when both lie behind the origin.
    const Case cases[] = {
        {{-5, 0, 0}, true, 2, {-2, 0, 0}, {2, 0, 0}},
        {{-5, 2, 0}, true, 1, {0, 2, 0}, {}},
        {{-5, 2.5, 0}, false, 0, {}, {}},
        {{5, 0, 0}, true, 2, {-2, 0, 0}, {2, 0, 0}},  // the line, not a ray
    };
    for (const Case& c : cases) {
        GeometryTests::Intersection out;
        // A value no hit can produce, which shows that a miss leaves the output untouched.
        out.count = -7;
        ASSERT_EQ(GeometryTests::SphereLineTest(out, c.origin, V(1, 0, 0), V(0.0), 2.0), c.hit) << c.origin.y;
        if (!c.hit) {
            EXPECT_EQ(out.count, -7);
            continue;
        }
        EXPECT_EQ(out.count, c.count);
        EXPECT_NEAR(out.first.x, c.first.x, 1e-12);
        EXPECT_NEAR(out.first.y, c.first.y, 1e-12);
        if (c.count == 2) {
            EXPECT_NEAR(out.second.x, c.second.x, 1e-12);
        }
    }
}

// The corners a, b, c run anticlockwise, and swapping b and c reverses them. A point inside is
// found either way, but a point exactly on edge ab counts as inside only in the anticlockwise
// order, so the order of the corners matters to callers.
TEST(GeometryTests, PointTriangleEitherWindingAndEdgesByWinding) {
    using V = Vector2T<float>;
    const V a(0, 0), b(1, 0), c(0, 1);
    struct Case {
        V p;
        bool anticlockwise;
        bool clockwise;
    };
    const Case cases[] = {
        {{0.25f, 0.25f}, true, true},
        {{1.0f, 1.0f}, false, false},
        {{0.5f, 0.0f}, true, false},  // on an edge
        {{-0.1f, 0.5f}, false, false},
    };
    for (const Case& t : cases) {
        EXPECT_EQ(GeometryTests::PointTriangle2DTest(t.p, a, b, c), t.anticlockwise) << t.p.x << "," << t.p.y;
        EXPECT_EQ(GeometryTests::PointTriangle2DTest(t.p, a, c, b), t.clockwise) << t.p.x << "," << t.p.y;
    }
}

}  // namespace
}  // namespace tvk::math
