/*
 * Checks the boxes, spheres, planes, capsule, line helpers and 2-D tests against hand-worked
 * numbers, often from small case tables. Exact comparison is used where the arithmetic comes out
 * exactly, and a tolerance where rotations or square roots round. An AssertCapture records failed
 * assertions while it is in scope, so a test can make a forbidden call, carry on, and then compare
 * the count and the expression text. Those texts repeat the source of the assertions, so rewording
 * a condition breaks the test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "assert_capture.h"
#include "math/matrix/matrix33.h"
#include "math/matrix/matrix44.h"
#include "math/vector/tests/expect_near.h"
#include "math/volumes/aabb.h"
#include "math/volumes/bounding_sphere_builder.h"
#include "math/volumes/box_corner.h"
#include "math/volumes/capsule3d.h"
#include "math/volumes/intersection_2d.h"
#include "math/volumes/line.h"
#include "math/volumes/obb.h"
#include "math/volumes/plane.h"
#include "math/volumes/sphere.h"

namespace tvk::math {
namespace {

using V3 = Vector3T<float>;

TEST(AABB, EmptyUntilAPointIsAdded) {
    AABB box;
    EXPECT_FALSE(box.IsValid());
    // The empty minimum is the largest float, so the first point is bound to replace it.
    EXPECT_EQ(box.GetMin(), V3(3.4028235e38f));
    box.AddPoint(V3(1, 2, 3));
    EXPECT_TRUE(box.IsValid());
    EXPECT_EQ(box.GetMin(), V3(1, 2, 3));
    EXPECT_EQ(box.GetMax(), V3(1, 2, 3));
    // Reading the radius here fills the cache with 0; the later radius check would see that stale
    // value if AddPoint did not clear it.
    EXPECT_EQ(box.GetMaximumRadius(), 0.0f);
    // Lowers z of the minimum and raises x of the maximum, so the diagonal becomes (2, 0, 2) with
    // length sqrt(8).
    box.AddPoint(V3(3, 2, 1));
    EXPECT_EQ(box.GetMin(), V3(1, 2, 1));
    EXPECT_EQ(box.GetMax(), V3(3, 2, 3));
    // The cached radius follows the change.
    EXPECT_NEAR(box.GetMaximumRadius(), std::sqrt(8.0f) * 0.5f, 1e-5f);
    box.Reset();
    EXPECT_FALSE(box.IsValid());
    // Two 16-byte groups: three floats and one extra word each.
    static_assert(sizeof(AABB) == 32);
    // Centre and extents take 32 bytes, the rotation 36, and 12 bytes of padding round the size up
    // to the 16-byte alignment.
    static_assert(sizeof(OBB) == 32 + 36 + 12);
}

TEST(AABB, IntersectionAndContainment) {
    const AABB a(V3(0, 0, 0), V3(1, 1, 1));
    struct Case { AABB b; bool intersects; bool aInsideB; bool bInsideA; };
    // The first two cases differ only by a gap of 0.01 in x, which pins touching as an
    // intersection.
    const Case cases[] = {
        {AABB(V3(1, 0, 0), V3(2, 1, 1)), true, false, false},           // shared face
        {AABB(V3(1.01f, 0, 0), V3(2, 1, 1)), false, false, false},
        {AABB(V3(0.25f, 0.25f, 0.25f), V3(0.5f, 0.5f, 0.5f)), true, false, true},
        {AABB(V3(-1, -1, -1), V3(2, 2, 2)), true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.TestIntersection(c.b), c.intersects);
        // IsInside asks whether the object it is called on lies within the argument, so the two
        // calls below are not interchangeable.
        EXPECT_EQ(a.IsInside(c.b), c.aInsideB);
        EXPECT_EQ(c.b.IsInside(a), c.bInsideA);
    }
    EXPECT_TRUE(a.IsInside(V3(1, 0.5f, 0)));
    EXPECT_FALSE(a.IsInside(V3(1.001f, 0.5f, 0)));
    EXPECT_TRUE(a.TestIntersection(Sphere(V3(2, 0.5f, 0.5f), 1.0f)));   // touches a face
    // The nearest box point is the corner (1, 1, 1), about 1.73 away, although the gap on each
    // single axis is just 1.
    EXPECT_FALSE(a.TestIntersection(Sphere(V3(2, 2, 2), 1.0f)));
    // A sphere of radius 0 acts as a point.
    EXPECT_TRUE(a.TestIntersection(Sphere(V3(0.5f, 0.5f, 0.5f), 0.0f)));
    AABB i = a;
    i.Intersection(AABB(V3(0.5f, 0.5f, 0.5f), V3(3, 3, 3)));
    EXPECT_EQ(i, AABB(V3(0.5f, 0.5f, 0.5f), V3(1, 1, 1)));
    // The minimum rises to 2 while the maximum stays at 1, which is how an empty intersection
    // shows itself.
    i.Intersection(AABB(V3(2, 2, 2), V3(3, 3, 3)));
    EXPECT_FALSE(i.IsValid());
}

TEST(AABB, SegmentSeparatingAxes) {
    const AABB a(V3(-1, -1, -1), V3(1, 1, 1));
    struct Case { V3 p, q; bool hit; };
    // In the fourth case the segment overlaps the box on x, y and z, but has x + y = 3 where the
    // box reaches only 2. The fifth has x + y = 1.5 and cuts the edge. The third lies wholly
    // inside, so no face is crossed and it must still hit.
    const Case cases[] = {
        {V3(-5, 0, 0), V3(5, 0, 0), true},
        {V3(-5, 2, 0), V3(5, 2, 0), false},
        {V3(0, 0, 0), V3(0.1f, 0.1f, 0.1f), true},
        {V3(3, 0, 0), V3(0, 3, 0), false},     // only the cross axes separate
        {V3(1.5f, 0, 0), V3(0, 1.5f, 0), true},
        {V3(2, 2, 2), V3(3, 3, 3), false},
    };
    for (const Case& c : cases) EXPECT_EQ(a.TestIntersection(c.p, c.q), c.hit) << c.p.x << "," << c.p.y;
}

TEST(AABB, TransformEnclosesTheMovedBox) {
    AABB a(V3(0, 0, 0), V3(2, 1, 1));
    // The quarter turn sends +x to -z and +z to +x: the length of 2 along x becomes z from -2 to
    // 0, and the depth of 1 becomes x from 0 to 1 before the shift by 10.
    a.Transform(Matrix44T<float>(Matrix33RotationY(HALF_PI), V3(10, 0, 0)));
    ExpectNear(a.GetMin(), V3(10, 0, -2));
    ExpectNear(a.GetMax(), V3(11, 1, 0));
    AABB s(V3(1, 1, 1), V3(2, 2, 2));
    // Scaling works about the world origin, not the box centre, so the minimum moves as well.
    s.Scale(V3(2, 3, 4));
    EXPECT_EQ(s, AABB(V3(2, 3, 4), V3(4, 6, 8)));
    s.Translate(V3(1, 1, 1));
    EXPECT_EQ(s, AABB(V3(3, 4, 5), V3(5, 7, 9)));
}

TEST(AABB, CornersPointsAndDistances) {
    const AABB a(V3(0, 0, 0), V3(1, 2, 3));
    struct Case { BoxCorner c; V3 p; };
    // Top means maximum y and far means maximum z; the four cases cover both values of each bit.
    const Case cases[] = {{BOX_CORNER_NEAR_TOP_LEFT, V3(0, 2, 0)}, {BOX_CORNER_NEAR_BOTTOM_RIGHT, V3(1, 0, 0)},
                          {BOX_CORNER_FAR_TOP_RIGHT, V3(1, 2, 3)}, {BOX_CORNER_FAR_BOTTOM_LEFT, V3(0, 0, 3)}};
    for (const Case& c : cases) EXPECT_EQ(a.GetCornerPos(c.c), c.p);
    test::AssertCapture capture;
    // The count value 8 is one past the last corner and must assert; the returned position is
    // ignored.
    a.GetCornerPos(BOX_CORNER_NTYPES);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "boxCorner < BOX_CORNER_NTYPES");

    // Each coordinate is clamped on its own: -1 to 0, 1 unchanged, 5 to 3.
    EXPECT_EQ(a.GetClosestPoint(V3(-1, 1, 5)), V3(0, 1, 3));
    EXPECT_EQ(a.GetFurthestPoint(V3(-1, 1, 5)), V3(1, 2, 0));  // tie on y picks max
    EXPECT_EQ(a.GetDistanceToPoint(V3(0.5f, 1, 1)), 0.0f);
    // The gaps are 3 in x, 0 in y and 4 in z, so the distance is 5.
    EXPECT_NEAR(a.GetDistanceToPoint(V3(4, 2, 7)), 5.0f, 1e-5f);
    EXPECT_EQ(a.GetDistanceToPointSquared(V3(4, 2, 7)), 25.0f);
    // y = 10 lies far above the box and must not count in the horizontal distance.
    EXPECT_EQ(a.GetDistanceToPointXZSquared(V3(4, 10, 7)), 25.0f);
    EXPECT_NEAR(a.GetDistanceToPointXZ(V3(4, 10, 7)), 5.0f, 1e-5f);
    EXPECT_EQ(a.GetDistanceAABBXZSquared(AABB(V3(4, 50, 7), V3(5, 60, 8))), 25.0f);
    // These boxes overlap in x and z, so the height gap of 48 leaves the result at 0.
    EXPECT_EQ(a.GetDistanceAABBXZSquared(AABB(V3(0.5f, 50, 1), V3(5, 60, 8))), 0.0f);
    // Half of the shortest edge, which is x with length 1.
    EXPECT_EQ(a.GetMinimumRadius(), 0.5f);
    EXPECT_EQ(a.GetMaximumContainedSphere().m_radius, 0.5f);
    EXPECT_TRUE(a.SloppyCompare(AABB(V3(0.05f, 0, 0), V3(1, 2, 3)), 0.1f));
    // A difference equal to eps already counts as unequal.
    EXPECT_FALSE(a.SloppyCompare(AABB(V3(0.1f, 0, 0), V3(1, 2, 3)), 0.1f));
    // The transform maps the unit cube centred at the origin onto the box.
    ExpectNear(V3(0.5f, 0.5f, 0.5f) * a.GetTransform(), V3(1, 2, 3));
}

TEST(AABB, UnionAssertsOnInvalidInput) {
    AABB a(V3(0, 0, 0), V3(1, 1, 1));
    // The other box is flat in z yet still valid, because equal minimum and maximum are allowed.
    a.Union(AABB(V3(-1, 0, 0), V3(0, 3, 0)));
    EXPECT_EQ(a, AABB(V3(-1, 0, 0), V3(1, 3, 1)));
    EXPECT_EQ(AABB::Union(AABB(V3(0, 0, 0), V3(1, 1, 1)), AABB(V3(2, 2, 2), V3(3, 3, 3))),
              AABB(V3(0, 0, 0), V3(3, 3, 3)));
    test::AssertCapture capture;
    // A default box is invalid; the member and the static version each assert once, with different
    // expressions.
    a.Union(AABB());
    AABB::Union(a, AABB());
    ASSERT_EQ(capture.Count(), 2u);
    EXPECT_EQ(capture.Asserts()[0].expression, "other.IsValid()");
    EXPECT_EQ(capture.Asserts()[1].expression, "a.IsValid() && b.IsValid()");
}

TEST(AABB, RayAgainstTransformedBox) {
    const AABB box(V3(-1, -1, -1), V3(1, 1, 1));
    // The box itself stays around its own origin; the matrix places it at z from 9 to 11, hence
    // the entry at 9 in the first case.
    const Matrix44T<float> at10(Matrix33T<float>(), V3(0, 0, 10));
    struct Case { V3 origin, dir; bool hit; float t; };
    const Case cases[] = {
        {V3(0, 0, 0), V3(0, 0, 1), true, 9.0f},
        {V3(0, 0, 20), V3(0, 0, 1), false, 0},      // box behind the origin
        {V3(0, 5, 0), V3(0, 0, 1), false, 0},       // parallel and outside the y slab
        {V3(0, 0, 10), V3(1, 0, 0), true, 0.0f},    // origin inside
    };
    for (const Case& c : cases) {
        float t = -1;
        EXPECT_EQ(TestIntersection(t, c.origin, c.dir, box, at10), c.hit);
        // The parameter is compared only for hits, since a miss has no entry to report.
        if (c.hit) {
            EXPECT_NEAR(t, c.t, 1e-4f);
        }
    }
    float t = -1;
    // The near face lies at 199999, beyond the reach of 100000, so a ray aimed straight at the box
    // still misses.
    EXPECT_FALSE(TestIntersection(t, V3(0, 0, 0), V3(0, 0, 1), box, Matrix44T<float>(Matrix33T<float>(), V3(0, 0, 200000))));
}

// A ray parallel to a slab of a box that is not centred on its origin (a
// character's box stands on its feet): inside the slab it hits, below it
// and above it it does not.
TEST(AABB, RayParallelToTheSlabOfABoxStandingOnItsOrigin) {
    // The y slab runs from 0 to 4. Measured as plus or minus the half height of 2 around the
    // origin, y = 3.9 would wrongly miss and y = -0.5 would wrongly hit.
    const AABB box(V3(-1, 0, -1), V3(1, 4, 1));
    const Matrix44T<float> at10(Matrix33T<float>(), V3(0, 0, 10));
    struct Case { float y; bool hit; };
    for (const Case& c : {Case{1.5f, true}, Case{3.9f, true}, Case{-0.5f, false}, Case{4.5f, false}}) {
        float t = -1;
        EXPECT_EQ(TestIntersection(t, V3(0, c.y, 0), V3(0, 0, 1), box, at10), c.hit) << c.y;
    }
}

TEST(OBB, InsideCornersAndEnclosingBox) {
    // The quarter turn maps local x to world -z and local z to world x, so around the centre the
    // box reaches 0.5 in x, 1 in y and 2 in z.
    const OBB o(V3(1, 0, 0), Matrix33RotationY(HALF_PI), V3(2, 1, 0.5f));
    EXPECT_TRUE(o.IsInside(V3(1, 0, 0)));
    EXPECT_TRUE(o.IsInside(V3(1, 1, -2)));       // on a face (local x = 2 maps to world -z)
    EXPECT_FALSE(o.IsInside(V3(1, 0, -2.01f)));
    EXPECT_FALSE(o.IsInside(V3(2, 0, 0)));       // local z extent 0.5
    ExpectNear(o.GetCornerPos(BOX_CORNER_FAR_TOP_RIGHT), V3(2, 1, 0.5f) * Matrix33RotationY(HALF_PI) + V3(1, 0, 0));
    ExpectNear(o.GetLocalCornerPos(BOX_CORNER_NEAR_BOTTOM_LEFT), V3(-2, -1, -0.5f));
    // Expected bounds are the centre (1, 0, 0) plus and minus those turned extents.
    AABB e;
    o.GetMinimumEnclosingAABB(e);
    ExpectNear(e.GetMin(), V3(0.5f, -1, -2));
    ExpectNear(e.GetMax(), V3(1.5f, 1, 2));
    EXPECT_TRUE(o.IsInside(OBB(AABB(V3(0.9f, -0.5f, -1), V3(1.1f, 0.5f, 1)))));
    // Only the maximum x changes, from 1.1 to 1.6, which passes the face at 1.5.
    EXPECT_FALSE(o.IsInside(OBB(AABB(V3(0.9f, -0.5f, -1), V3(1.6f, 0.5f, 1)))));
    EXPECT_EQ(o.GetMinimumRadius(), 0.5f);
    // This radius is the largest half extent, not the longer half diagonal.
    EXPECT_EQ(o.GetApproxMinimumEnclosingSphere().m_radius, 2.0f);
    // The half size is 0.5 on each axis, taken from the smallest extent.
    const AABB c = o.GetMaximumContainedAABB();
    EXPECT_EQ(c, AABB(V3(0.5f, -0.5f, -0.5f), V3(1.5f, 0.5f, 0.5f)));
    // The transform maps the cube -1..1 onto the box.
    ExpectNear(V3(1, 1, 1) * o.GetTransform(), o.GetCornerPos(BOX_CORNER_FAR_TOP_RIGHT));
    EXPECT_EQ(o.m_dummy1, 0.0f);
    EXPECT_EQ(o.m_dummy2, 0.0f);
}

TEST(OBB, FromAABBAndTransform) {
    const AABB box(V3(0, 0, 0), V3(2, 4, 6));
    OBB o(box);
    EXPECT_EQ(o.m_centre, V3(1, 2, 3));
    EXPECT_EQ(o.m_halfExtents, V3(1, 2, 3));
    // A box built from an axis-aligned one starts unrotated, with the rotation equal to the
    // identity.
    EXPECT_EQ(o.m_rotation, Matrix33T<float>::IDENTITY);
    // The turn is about the world origin, so the centre moves too: (1, 2, 3) becomes (3, 2, -1),
    // then rises by 10. The half extents stay in local axes and do not change.
    o.Transform(Matrix44T<float>(Matrix33RotationY(HALF_PI), V3(0, 10, 0)));
    ExpectNear(o.m_centre, V3(3, 12, -1));
    ExpectNear(o.m_rotation[0], V3(0, 0, -1));
    EXPECT_EQ(o.m_halfExtents, V3(1, 2, 3));
    const OBB back = box.GetOBB();
    EXPECT_EQ(back.m_centre, V3(1, 2, 3));
}

TEST(Sphere, TimeIntersection) {
    const Sphere s(V3(0, 0, 0), 1.0f);
    struct Case { V3 start, delta; float expected; };
    // In the last case the line enters at x = -1, which is 1.5 behind the start; divided by the
    // movement length 2 and negated this gives -0.75.
    const Case cases[] = {
        {V3(-3, 0, 0), V3(4, 0, 0), 0.5f},        // enters at x = -1, half way
        {V3(-3, 5, 0), V3(6, 0, 0), 0.0f},        // misses
        {V3(-3, 0, 0), V3(0, 0, 0), 1e-6f},       // no movement
        {V3(-5, 0, 0), V3(1, 0, 0), 1e-6f},       // line crosses beyond the end
        {V3(3, 0, 0), V3(1, 0, 0), 1e-6f},        // sphere behind the start
        {V3(0.5f, 0, 0), V3(2, 0, 0), -0.75f},    // start inside: negated
    };
    for (const Case& c : cases) EXPECT_NEAR(s.TimeIntersection(c.start, c.delta), c.expected, 1e-5f) << c.start.x;
    EXPECT_TRUE(s.IsInside(V3(1, 0, 0)));
    // The centres are 3 apart and the radii add up to 3, so touching counts; with 1.9 they no
    // longer reach.
    EXPECT_TRUE(s.TestIntersection(Sphere(V3(3, 0, 0), 2.0f)));
    EXPECT_FALSE(s.TestIntersection(Sphere(V3(3, 0, 0), 1.9f)));
}

TEST(Lines, NearestPoints) {
    V3 q;
    // The infinite line has no ends, so a parameter above 1 is valid: 1.5 times the length 2 gives
    // x = 3.
    EXPECT_NEAR(NearestPointOnInfiniteLine(V3(0, 0, 0), V3(2, 0, 0), V3(3, 1, 0), q), 1.5f, 1e-6f);
    EXPECT_EQ(q, V3(3, 0, 0));
    const LineSegment seg(V3(0, 0, 0), V3(2, 0, 0));
    // The same point against the segment stops at the end b.
    EXPECT_EQ(seg.ClosestPoint(V3(3, 1, 0)), V3(2, 0, 0));
    EXPECT_EQ(seg.ClosestPoint(V3(-3, 1, 0)), V3(0, 0, 0));
    EXPECT_EQ(seg.ClosestPoint(V3(1, 1, 0)), V3(1, 0, 0));
    test::AssertCapture capture;
    // Two equal points give no direction and a squared length of 0, which must trigger the
    // assertion before the division.
    NearestPointOnInfiniteLine(V3(1, 1, 1), V3(1, 1, 1), V3(0, 0, 0), q);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "std::abs(dRdR) > literals_float::REAL_APPROX_ZERO");
}

TEST(Capsule3D, AxesAndTransform) {
    // The start is the upper end, as the up direction runs from end to start.
    const Capsule3D c(V3(0, 4, 0), V3(0, 0, 0), 1.0f);
    EXPECT_EQ(c.m_pad, 0.0f);
    EXPECT_NEAR(c.GetCylinderLength(), 4.0f, 1e-5f);
    ExpectNear(c.GetUpDirection(), V3(0, 1, 0));
    EXPECT_EQ(c.GetCentrePos(), V3(0, 2, 0));
    // Both ends coincide, so there is no axis to normalise and the fixed fallback is returned.
    EXPECT_EQ(Capsule3D(V3(1, 1, 1), V3(1, 1, 1), 1).GetUpDirection(), V3(0, 1, 0));
    // One unit along local y from the centre at height 2 lands at height 3.
    ExpectNear(V3(0, 1, 0) * c.GetTransform(), V3(0, 3, 0));
    // Lying along z: still a proper frame.
    test::AssertCapture capture;
    // Here up is +z, the case in which GetTransform starts its look row from +x.
    const Capsule3D z(V3(0, 0, 2), V3(0, 0, -2), 0.5f);
    const Matrix44T<float> m = z.GetTransform();
    EXPECT_EQ(capture.Count(), 0u);
    ExpectNear(V3(0, 1, 0) * m, V3(0, 0, 1));
    // A determinant of 1 shows that the frame is neither mirrored nor flattened.
    EXPECT_NEAR(m.GetRot().Determinant(), 1.0f, 1e-5f);
}

TEST(Plane, DistancesAndIntersections) {
    Plane p;
    p.Set(V3(0, 1, 0), V3(1, 1, 0), V3(0, 1, 1));
    // The order of the points sets the sign of the normal, which is -y here, so only its size is
    // checked.
    EXPECT_NEAR(std::fabs(p.normal.y), 1.0f, 1e-6f);
    Plane up(V3(0, 1, 0), -1.0f);  // y = 1
    EXPECT_EQ(up.SignedDistanceTo(V3(5, 3, 5)), 2.0f);
    EXPECT_FALSE(up.OnPositiveSide(V3(0, 1, 0)));
    EXPECT_TRUE(up.OnPositiveSide(V3(0, 1.01f, 0)));
    // Moving along the normal lowers d: the plane goes from y = 1 to y = 2, and the vector version
    // below brings it back.
    up.Translate(1.0f);
    EXPECT_EQ(up.d, -2.0f);
    up.Translate(V3(0, -1, 0));
    EXPECT_EQ(up.d, -1.0f);
    // 2y - 2 = 0 describes the same plane as y = 1; normalising must scale d together with the
    // normal.
    Plane n(V3(0, 2, 0), -2.0f);
    n.Normalise();
    EXPECT_EQ(n, Plane(V3(0, 1, 0), -1.0f));

    V3 point;
    float angle = -1;
    EXPECT_EQ(n.TestIntersection(point, angle, V3(0, 5, 0), V3(0, -1, 0), 1e-6f), INTERSECTS);
    ExpectNear(point, V3(0, 1, 0));
    // The angle is measured from the plane, so a perpendicular line gives a right angle. The
    // arcsine is steep near 1, which calls for the wider tolerance.
    EXPECT_NEAR(angle, HALF_PI, 1e-3f);
    // Parallel and 4 above the plane, far more than eps.
    EXPECT_EQ(n.TestIntersection(point, angle, V3(0, 5, 0), V3(1, 0, 0), 1e-6f), OUTSIDE);
    // The line lies in the plane, so its own point is reported.
    EXPECT_EQ(n.TestIntersection(point, angle, V3(0, 1, 0), V3(1, 0, 0), 1e-6f), INTERSECTS);
    ExpectNear(point, V3(0, 1, 0));

    // The three planes are x = 1, y = 2 and z = 3.
    const V3 x = Plane::GetIntersectionPoint(Plane(V3(1, 0, 0), -1), Plane(V3(0, 1, 0), -2), Plane(V3(0, 0, 1), -3));
    ExpectNear(x, V3(1, 2, 3));
    const Plane moved = Plane(V3(0, 1, 0), -1.0f) * Matrix44T<float>(Matrix33T<float>(), V3(0, 0, 0));
    EXPECT_EQ(moved, Plane(V3(0, 1, 0), -1.0f));
}

TEST(BoxEdges, TwelvePairsInOrder) {
    const AABB a(V3(0, 0, 0), V3(1, 1, 1));
    Vector3T<float> corners[8];
    for (int i = 0; i < 8; ++i) corners[i] = a.GetCornerPos(static_cast<BoxCorner>(i));
    const BoxEdges edges = GetBoxEdges(corners);
    for (int i = 0; i < 12; ++i) {
        // Every edge joins two corners that differ in one coordinate.
        const V3 d = Vector3Abs(edges[i].first - edges[i].second);
        // On a unit box a sum of 1 means that exactly one coordinate changes along the edge.
        EXPECT_EQ(d.x + d.y + d.z, 1.0f) << i;
    }
    // These two pin the start and the end of the index table, since callers may depend on the
    // order.
    EXPECT_EQ(edges[0].first, corners[0]);
    EXPECT_EQ(edges[11].second, corners[4]);
}

TEST(Intersection2D, WindingSegmentsAndTriangles) {
    EXPECT_EQ(LineWindingType(0, 0, 1, 1, 2, 2), 0);
    // Only the difference between the two turns matters here, not which of them is 1.
    EXPECT_NE(LineWindingType(0, 0, 1, 0, 1, 1), LineWindingType(0, 0, 1, 0, 1, -1));
    struct SegCase { float a1x, a1y, a2x, a2y, b1x, b1y, b2x, b2y; bool hit; };
    const SegCase segs[] = {
        {0, 0, 2, 2, 0, 2, 2, 0, true},
        {0, 0, 1, 1, 2, 2, 3, 3, false},   // collinear, apart
        {0, 0, 2, 2, 1, 1, 3, 3, true},    // collinear, overlapping
        {0, 0, 2, 0, 1, 0, 1, 5, true},    // touching end
        {0, 0, 2, 0, 3, -1, 3, 1, false},
    };
    for (const SegCase& s : segs)
        EXPECT_EQ(LineLineIntersection(s.a1x, s.a1y, s.a2x, s.a2y, s.b1x, s.b1y, s.b2x, s.b2y), s.hit);

    struct TriCase { float px, py; bool inside; };
    // The origin is a vertex and (2, 0) lies on an edge; both count as outside.
    const TriCase tris[] = {{1, 1, true}, {0, 0, false}, {2, 0, false}, {5, 5, false}};
    for (const TriCase& t : tris) {
        EXPECT_EQ(TrianglePointIntersection(t.px, t.py, 0, 0, 4, 0, 0, 4), t.inside) << t.px;
        EXPECT_EQ(TrianglePointIntersection(t.px, t.py, 0, 0, 0, 4, 4, 0), t.inside) << t.px;  // either winding
    }
    // The point is outside the triangle, but vertices at 4 are not below 5 - 1.5 = 3.5, so the
    // quick test cannot reject it.
    EXPECT_TRUE(TrianglePointIntersectionFast(5, 5, 0, 0, 4, 0, 0, 4, 1.5f));
    // All x values are below 6 - 1.5 = 4.5, which is enough to reject.
    EXPECT_FALSE(TrianglePointIntersectionFast(6, 1, 0, 0, 4, 0, 0, 4, 1.5f));
    EXPECT_TRUE(TriangleLineIntersection(-1, 1, 5, 1, 0, 0, 4, 0, 0, 4));
    EXPECT_FALSE(TriangleLineIntersection(5, 5, 6, 6, 0, 0, 4, 0, 0, 4));
    // This segment starts within the triangle's bounding box, so the extents do not reject it; the
    // edge tests must, as it lies beyond the slanted edge x + y = 4.
    EXPECT_FALSE(TriangleLineIntersection(3, 3, 4, 4, 0, 0, 4, 0, 0, 4));
}

TEST(Intersection2D, RectanglesAndBarycentric) {
    const Rect<float> r(0, 0, 10, 10);
    EXPECT_TRUE(RectLineIntersection(r, 5, 5, 20, 20));     // an end inside
    EXPECT_TRUE(RectLineIntersection(r, -5, 5, 15, 5));     // crosses through
    EXPECT_FALSE(RectLineIntersection(r, -5, -5, -1, 20));  // both left
    // The segment follows y = x + 13 and passes x = 0 at y = 13, beyond the corner (0, 10). The
    // ends are outside different sides, so the early rejection does not apply.
    EXPECT_FALSE(RectLineIntersection(r, -5, 8, 8, 21));    // misses the corner
    float u, v, w;
    EXPECT_TRUE(GetBarycentricCoordinates(u, v, w, 1.0f, 1.0f, 0.0f, 0.0f, 4.0f, 0.0f, 0.0f, 4.0f));
    EXPECT_NEAR(u + v + w, 1.0f, 1e-6f);
    // Here u is 0.5 and both v and w are 0.25; a mix-up of the vertices would change v.
    EXPECT_NEAR(v, 0.25f, 1e-6f);
    // At (5, 5) u is -1.5 and v is 1.25, so the range check fails although the sum is still 1.
    EXPECT_FALSE(GetBarycentricCoordinates(u, v, w, 5.0f, 5.0f, 0.0f, 0.0f, 4.0f, 0.0f, 0.0f, 4.0f));
    test::AssertCapture capture;
    // The three vertices lie on one line, which makes the denominator 0: one assertion and a false
    // result, not a division.
    EXPECT_FALSE(GetBarycentricCoordinates(u, v, w, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 2.0f));
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "denominator != T(0)");
}

TEST(BoundingSphereBuilder, PicksTheSmallestCandidate) {
    graphicutils::BoundingSphereBuilder b;
    // Equal points collapse all spans, so the three candidates share this centre with radius 0.
    const V3 same(2, 3, 4);
    b.BeginPass1();
    for (int i = 0; i < 4; ++i) b.AddPointPass1(same);
    b.BeginPass2();
    for (int i = 0; i < 4; ++i) b.AddPointPass2(same);
    const Sphere s = b.End();
    EXPECT_EQ(s.m_centre, same);
    EXPECT_EQ(s.m_radius, 0.0f);

    // Six points on the unit sphere and one inside. The inner one drags the centroid off the
    // origin, so that candidate needs a radius above 1, while the box centre stays at the origin
    // and needs exactly 1.
    const V3 pts[] = {V3(-1, 0, 0), V3(1, 0, 0), V3(0, 1, 0), V3(0, -1, 0), V3(0, 0, 1), V3(0, 0, -1), V3(0.1f, 0.1f, 0.1f)};
    // The same builder is used again without being recreated, so BeginPass1 must clear what the
    // first run left behind.
    b.BeginPass1();
    for (const V3& p : pts) b.AddPointPass1(p);
    b.BeginPass2();
    for (const V3& p : pts) b.AddPointPass2(p);
    const Sphere u = b.End();
    EXPECT_NEAR(u.m_radius, 1.0f, 1e-5f);
    // The sphere must hold all the points, not merely have the expected radius; the slack covers
    // rounding.
    for (const V3& p : pts) EXPECT_LE((p - u.m_centre).Length(), u.m_radius + 1e-5f);
    EXPECT_EQ(b.GetBuildState(), graphicutils::BoundingSphereBuilder::BuildState::READY);
}

TEST(BoundingSphereBuilder, OutOfOrderCallsAssert) {
    graphicutils::BoundingSphereBuilder b;
    test::AssertCapture capture;
    // A new builder is in READY, and refused calls do not advance it, so all three calls fail
    // their own state check.
    b.AddPointPass1(V3());
    b.BeginPass2();
    b.End();
    ASSERT_EQ(capture.Count(), 3u);
    EXPECT_EQ(capture.Asserts()[0].expression, "m_buildStatus == BuildState::PASS1");
    EXPECT_EQ(capture.Asserts()[2].expression, "m_buildStatus == BuildState::PASS2");
}

}  // namespace
}  // namespace tvk::math
