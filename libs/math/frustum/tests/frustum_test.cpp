/*
 * Drives the frustum with two set-ups whose answers can be worked out by hand: the cube from -1 to
 * 1 that identity matrices give, and a 90 degree camera at the origin. The later tests feed the
 * same projection to the size measures and the screen shapes. Several rows sit exactly on a
 * boundary, because the rule for touching differs: a point on a plane is inside, a circle includes
 * its rim, a capsule does not.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "assert_capture.h"
#include "math/frustum/frustum.h"
#include "math/frustum/projection_measures.h"
#include "math/frustum/screen_shapes.h"
#include "math/matrix/projection.h"
#include "math/vector/tests/expect_near.h"

namespace tvk::math {
namespace {

using V3 = Vector3T<float>;
using M44 = Matrix44T<float>;

// Identity matrices leave w at 1, so the limits -w to w become the cube from -1 to 1, and the
// distance to the right plane is 1 - x.
Frustum IdentityFrustum() { return Frustum(M44::IDENTITY, M44::IDENTITY); }

// A camera at the origin looking along +z, 90 degrees, near 1, far 100.
Frustum CameraFrustum() {
    // At 90 degrees and aspect 1 the half width at depth z equals z, so at z 50 the sides are at x
    // -50 and 50.
    M44 proj;
    Matrix44PerspectiveFovLH(proj, HALF_PI, 1.0f, 1.0f, 100.0f, MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    return Frustum(M44::IDENTITY, proj);
}

TEST(Frustum, IdentityCornersAndPoints) {
    const Frustum f = IdentityFrustum();
    EXPECT_TRUE(f.IsValid());
    struct Corner { BoxCorner c; V3 p; };
    const Corner corners[] = {
        {BOX_CORNER_NEAR_TOP_LEFT, V3(-1, 1, -1)},   {BOX_CORNER_NEAR_TOP_RIGHT, V3(1, 1, -1)},
        {BOX_CORNER_NEAR_BOTTOM_LEFT, V3(-1, -1, -1)}, {BOX_CORNER_NEAR_BOTTOM_RIGHT, V3(1, -1, -1)},
        {BOX_CORNER_FAR_TOP_LEFT, V3(-1, 1, 1)},     {BOX_CORNER_FAR_TOP_RIGHT, V3(1, 1, 1)},
        {BOX_CORNER_FAR_BOTTOM_LEFT, V3(-1, -1, 1)},  {BOX_CORNER_FAR_BOTTOM_RIGHT, V3(1, -1, 1)},
    };
    for (const Corner& c : corners) ExpectNear(f.GetCornerPos(c.c), c.p);
    ExpectNear(f.GetNearTopLeft(), V3(-1, 1, -1));
    ExpectNear(f.GetFarBottomRight(), V3(1, -1, 1));
    struct Point { V3 p; bool inside; };
    const Point points[] = {{V3(0, 0, 0), true}, {V3(1, 1, 1), true}, {V3(1.5f, 0, 0), false},
                            {V3(0, 0, -1.01f), false}, {V3(-1, -1, -1), true}};
    for (const Point& p : points) EXPECT_EQ(f.TestIntersection(p.p), p.inside) << p.p.x;
    const AABB box = f.GetMinimumEnclosingAABB();
    ExpectNear(box.GetMin(), V3(-1, -1, -1));
    ExpectNear(box.GetMax(), V3(1, 1, 1));
    // Capture starts just before the bad call, so Count sees that call alone. The text must match
    // the condition in GetCornerPos, so rewording it there breaks this test.
    test::AssertCapture capture;
    f.GetCornerPos(BOX_CORNER_NTYPES);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "static_cast<int>(frustumCorner) < BOX_CORNER_NTYPES");
}

TEST(Frustum, PlanesFaceInwards) {
    const Frustum f = IdentityFrustum();
    ExpectNear(f.GetPlane(FRUSTUM_PLANE_RIGHT).normal, V3(-1, 0, 0));
    ExpectNear(f.GetPlane(FRUSTUM_PLANE_LEFT).normal, V3(1, 0, 0));
    ExpectNear(f.GetPlane(FRUSTUM_PLANE_BOTTOM).normal, V3(0, 1, 0));
    ExpectNear(f.GetPlane(FRUSTUM_PLANE_TOP).normal, V3(0, -1, 0));
    ExpectNear(f.GetPlane(FRUSTUM_PLANE_FAR).normal, V3(0, 0, -1));
    ExpectNear(f.GetPlane(FRUSTUM_PLANE_NEAR).normal, V3(0, 0, 1));
    const Frustum cam = CameraFrustum();
    EXPECT_NEAR(cam.GetPlane(FRUSTUM_PLANE_NEAR).SignedDistanceTo(V3(0, 0, 1)), 0.0f, 1e-5f);
    EXPECT_NEAR(cam.GetPlane(FRUSTUM_PLANE_FAR).SignedDistanceTo(V3(0, 0, 100)), 0.0f, 1e-3f);
    EXPECT_TRUE(cam.TestIntersection(V3(0, 0, 50)));
    EXPECT_FALSE(cam.TestIntersection(V3(0, 0, -5)));
    EXPECT_TRUE(cam.TestIntersection(V3(49, 0, 50)));
    EXPECT_FALSE(cam.TestIntersection(V3(51, 0, 50)));
}

TEST(Frustum, TranslateMovesPlanesInwards) {
    Frustum f = IdentityFrustum();
    // Moves the right plane from x 1 to x 0.5; the point at 0.5 is then on the plane and still
    // inside.
    f.Translate(0.5f);
    EXPECT_FALSE(f.TestIntersection(V3(0.75f, 0, 0)));
    EXPECT_TRUE(f.TestIntersection(V3(0.5f, 0, 0)));
    Frustum g = IdentityFrustum();
    // The vector overload slides the whole cube to x 9 to 11 rather than shrinking it.
    g.Translate(V3(10, 0, 0));
    EXPECT_TRUE(g.TestIntersection(V3(10.5f, 0, 0)));
    EXPECT_FALSE(g.TestIntersection(V3(0, 0, 0)));
}

TEST(Frustum, Spheres) {
    const Frustum f = IdentityFrustum();
    struct Case { V3 c; float r; IntersectionType expected; };
    // At x 1.5 the distance to the right plane is -0.5, which is not below -radius, so touching
    // still counts; at x 2 it is -1 and the sphere is rejected.
    const Case cases[] = {
        {V3(0, 0, 0), 0.5f, INSIDE},
        {V3(1, 0, 0), 0.5f, INTERSECTS},     // centred on a plane
        {V3(1, 0, 0), 0.0f, INTERSECTS},     // radius 0 exactly on a plane
        {V3(2, 0, 0), 0.5f, OUTSIDE},
        {V3(1.5f, 0, 0), 0.5f, INTERSECTS},  // touching from outside
    };
    for (const Case& c : cases) EXPECT_EQ(f.TestIntersection(Sphere(c.c, c.r)), c.expected) << c.c.x;
}

TEST(Frustum, BoxesScalarAndSseAgree) {
    const Frustum f = CameraFrustum();
    struct Case { AABB box; bool visible; };
    // The third box comes closest at x 60, z 52, still beyond the side x = z. The last one
    // surrounds the frustum: each plane has some corner in front of it, although no corner of the
    // box is inside.
    const Case cases[] = {
        {AABB(V3(-1, -1, 10), V3(1, 1, 12)), true},
        {AABB(V3(-1, -1, -10), V3(1, 1, -5)), false},       // behind
        {AABB(V3(60, -1, 50), V3(70, 1, 52)), false},       // right of the frustum
        {AABB(V3(40, -1, 50), V3(70, 1, 52)), true},        // straddles the right plane
        {AABB(V3(-1000, -1000, 0), V3(1000, 1000, 1000)), true},  // contains it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.TestIntersection(c.box), c.visible);
        EXPECT_EQ(f.TestIntersectionScalar(c.box), c.visible);
        EXPECT_EQ(f.TestIntersectionSSE(c.box), c.visible);
    }
    // Touching from outside: farthest corner at distance exactly 0.
    const Frustum id = IdentityFrustum();
    const AABB touching(V3(1, -0.5f, -0.5f), V3(2, 0.5f, 0.5f));
    EXPECT_TRUE(id.TestIntersectionSSE(touching));
    EXPECT_TRUE(id.TestIntersectionScalar(touching));
    EXPECT_FALSE(id.TestIntersectionSSE(AABB(V3(1.01f, -0.5f, -0.5f), V3(2, 0.5f, 0.5f))));
}

TEST(Frustum, OrientedBoxes) {
    const Frustum f = IdentityFrustum();
    struct Case { OBB box; IntersectionType expected; };
    // The reach along x sums the half extents times |cos| and |sin|: 0.5 * (0.765 + 0.644) = 0.70,
    // and 1.0 * 0.765 + 0.5 * 0.644 = 1.09. Turned 45 degrees, 0.5 reaches 0.707, so the left end
    // is at 0.893 for a centre of 1.6 and at 1.093 for 1.8.
    const Case cases[] = {
        {OBB(V3(0, 0, 0), Matrix33T<float>(), V3(0.2f, 0.2f, 0.2f)), INSIDE},
        {OBB(V3(0, 0, 0), Matrix33RotationY(0.7f), V3(0.5f, 0.5f, 0.5f)), INSIDE},   // reaches 0.70 in x
        {OBB(V3(0, 0, 0), Matrix33RotationY(0.7f), V3(1.0f, 0.5f, 0.5f)), INTERSECTS},  // reaches 1.09
        {OBB(V3(3, 0, 0), Matrix33RotationZ(0.3f), V3(0.5f, 0.5f, 0.5f)), OUTSIDE},
        {OBB(V3(1.6f, 0, 0), Matrix33RotationZ(HALF_PI / 2), V3(0.5f, 0.5f, 0.5f)), INTERSECTS},
        {OBB(V3(1.8f, 0, 0), Matrix33RotationZ(HALF_PI / 2), V3(0.5f, 0.5f, 0.5f)), OUTSIDE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(f.TestIntersection(c.box), c.expected) << c.box.m_centre.x;
        EXPECT_EQ(f.TestIntersectionScalar(c.box), c.expected) << c.box.m_centre.x;
    }
    test::AssertCapture capture;
    OBB bad(V3(0, 0, 0), Matrix33T<float>(), V3(0.2f, 0.2f, 0.2f));
    bad.m_dummy1 = 1.0f;
    // The scalar form does not check the dummy fields, so the bad box goes to the SSE form
    // directly.
    f.TestIntersectionSSE(bad);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "obb.m_dummy1 == 0.0f && obb.m_dummy2 == 0.0f");
}

TEST(Frustum, Capsules) {
    const Frustum f = IdentityFrustum();
    struct Case { Capsule3D c; IntersectionType expected; };
    const Case cases[] = {
        {Capsule3D(V3(0, -0.5f, 0), V3(0, 0.5f, 0), 0.1f), INSIDE},
        {Capsule3D(V3(0, -2, 0), V3(0, 2, 0), 0.1f), INTERSECTS},
        {Capsule3D(V3(3, -2, 0), V3(3, 2, 0), 0.5f), OUTSIDE},
        {Capsule3D(V3(1.3f, -0.5f, 0), V3(1.3f, 0.5f, 0), 0.5f), INTERSECTS},
    };
    for (const Case& c : cases) EXPECT_EQ(f.TestIntersection(c.c), c.expected) << c.c.m_start.x;
}

TEST(Frustum, PlanesSegmentsAndFrustums) {
    const Frustum f = IdentityFrustum();
    EXPECT_EQ(f.TestIntersection(Plane(V3(1, 0, 0), 0.0f)), INTERSECTS);
    EXPECT_EQ(f.TestIntersection(Plane(V3(1, 0, 0), -5.0f)), OUTSIDE);
    V3 point;
    EXPECT_EQ(f.TestIntersection(point, V3(-0.5f, 0, 0), V3(0.5f, 0, 0), 0.1f), INSIDE);
    // Both ends are outside, but on opposite sides, and the line enters at x -1. The two segments
    // after this one have both ends behind one plane and are dropped before any crossing is
    // computed.
    EXPECT_EQ(f.TestIntersection(point, V3(-5, 0, 0), V3(5, 0, 0), 0.1f), INTERSECTS);
    EXPECT_EQ(f.TestIntersection(point, V3(2, 0, 0), V3(5, 0, 0), 0.1f), OUTSIDE);
    EXPECT_EQ(f.TestIntersection(point, V3(-5, 3, 0), V3(5, 3, 0), 0.1f), OUTSIDE);

    Frustum shifted = IdentityFrustum();
    shifted.Translate(V3(1.5f, 0, 0));
    EXPECT_EQ(f.TestIntersection(shifted), INTERSECTS);
    Frustum far = IdentityFrustum();
    // Every edge of this cube is behind the right plane of f, so even the radius of 1 in the edge
    // test brings no hit.
    far.Translate(V3(10, 0, 0));
    EXPECT_EQ(f.TestIntersection(far), OUTSIDE);
    Frustum small = IdentityFrustum();
    small.Resize(0.5f);
    EXPECT_TRUE(f.IsInside(small));
    EXPECT_FALSE(small.IsInside(f));
    EXPECT_EQ(f.GetBoundaryEdges().size(), 12u);
}

TEST(Frustum, QuadAndApex) {
    const V3 quad[4] = {V3(-1, -1, 10), V3(1, -1, 10), V3(-1, 1, 10), V3(1, 1, 10)};
    Frustum f;
    f.Set(quad, V3(0, 0, 0), 1.0f);
    EXPECT_TRUE(f.TestIntersection(V3(0, 0, 5)));
    EXPECT_FALSE(f.TestIntersection(V3(0, 0, 11)));
    // The side planes run from the quad to the apex, so at z 5 the half width is 0.5 and x 0.8 is
    // outside.
    EXPECT_FALSE(f.TestIntersection(V3(0.8f, 0, 5)));
    // The near plane faces the far one and lies `distance` behind the apex.
    ExpectNear(f.GetPlane(FRUSTUM_PLANE_NEAR).normal, V3(0, 0, 1));
    EXPECT_NEAR(f.GetPlane(FRUSTUM_PLANE_NEAR).SignedDistanceTo(V3(0, 0, 0)), 1.0f, 1e-6f);
    EXPECT_TRUE(f.TestIntersection(V3(0, 0, 0.5f)));
    // This point is in front of the near plane at z -1, but the side planes have already met at
    // the apex.
    EXPECT_FALSE(f.TestIntersection(V3(0, 0, -0.5f)));
    EXPECT_TRUE(f.IsValid());
}

TEST(ProjectionMeasures, ClipPositions) {
    M44 proj;
    Matrix44PerspectiveFovLH(proj, HALF_PI, 1.0f, 1.0f, 100.0f, MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    ExpectNear(WorldPosToClipPos(V3(1, 1, 0), proj), WorldPosToClipPos(V3(1, 1, 1), proj));
    ExpectNear(WorldPosToClipPos(V3(5, -5, 10), proj), V3(0.5f, -0.5f, (101.0f / 99 * 10 - 200.0f / 99) / 10));
    const Sphere s(V3(0, 0, 10), 1.0f);
    const float r2 = NDCProjectGetSphericalNDCRadius2(s, proj);
    EXPECT_NEAR(r2, 0.05f, 1e-4f);
    const float nearer = NDCProjectGetSphericalNDCRadius2(Sphere(V3(0, 0, 5), 1.0f), proj);
    EXPECT_GT(nearer, r2);
    // The top lands about 100 from the centre, so the length is clamped to 2 and halved to 1.
    EXPECT_EQ(NDCProjectGetSphericalNDCRadius2(Sphere(V3(0, 0, 1.0001f), 100.0f), proj), 1.0f);
    const float r1 = NDCProjectGetSphericalNDCRadius(s, M44::IDENTITY, proj);
    EXPECT_GT(r1, 0.0f);
    EXPECT_GT(NDCProjectGetSphericalNDCRadius(Sphere(V3(0, 0, 5), 1.0f), M44::IDENTITY, proj), r1);
    const OBB o(V3(0, 0, 10), Matrix33T<float>(), V3(1, 1, 1));
    const float v = NDCProjectGetNDCProjectionValue(o, proj);
    const OBB o2(V3(0, 0, 20), Matrix33T<float>(), V3(1, 1, 1));
    EXPECT_GT(v, 0.0f);
    EXPECT_GT(v, NDCProjectGetNDCProjectionValue(o2, proj));
}

TEST(ScreenShapes, Sphere2D) {
    M44 proj;
    Matrix44PerspectiveFovLH(proj, HALF_PI, 1.0f, 1.0f, 100.0f, MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    Sphere2D s;
    EXPECT_FALSE(s.IsValid());
    EXPECT_FALSE(s.Set(M44::IDENTITY, proj, proj, 200, 100, AABB()));
    const AABB box(V3(-1, -1, 9), V3(1, 1, 11));
    // The box is 2 on each side, so its radius is half the diagonal, sqrt(3). The width gives 17.3
    // pixels, more than the 8.7 of the height, and rounds to 17.
    ASSERT_TRUE(s.Set(M44::IDENTITY, proj, proj, 200, 100, box));
    EXPECT_EQ(s.m_centre, Point<int>(100, 50));
    EXPECT_EQ(s.m_radius, RoundFloatToInt(200 * 0.5f * std::sqrt(3.0f) / 10));
    // Behind the camera, camera outside: invalid.
    EXPECT_FALSE(s.Set(M44::IDENTITY, proj, proj, 200, 100, AABB(V3(-1, -1, -11), V3(1, 1, -9))));
    EXPECT_FALSE(s.IsValid());
    // Camera inside a box whose centre is behind it: the whole screen.
    ASSERT_TRUE(s.Set(M44::IDENTITY, proj, proj, 201, 101, AABB(V3(-5, -5, -6), V3(5, 5, 4))));
    EXPECT_EQ(s.m_centre, Point<int>(100, 50));
    EXPECT_EQ(s.m_radius, 302);
    Sphere2D r;
    r.m_centre = Point<int>(10, 10);
    r.m_radius = 5;
    EXPECT_TRUE(r.PointInside(15, 10, 0));   // exactly at the radius
    EXPECT_FALSE(r.PointInside(16, 10, 0));
    EXPECT_TRUE(r.PointInside(16, 10, 1));
}

TEST(ScreenShapes, Capsule2D) {
    Capsule2D c(Point<int>(10, 10), Point<int>(30, 10), 5);
    EXPECT_FALSE(c.IsValid());
    struct Case { int x, y; bool inside; };
    const Case cases[] = {
        {5, 10, false},   // exactly at the radius from an end point
        {6, 10, true},
        {20, 14, true},
        {20, 15, false},  // exactly at the radius from the middle
        {35, 10, false},
        {34, 10, true},
    };
    for (const Case& k : cases) EXPECT_EQ(c.PointInside(k.x, k.y, 0), k.inside) << k.x << "," << k.y;
    EXPECT_TRUE(c.PointInside(5, 10, 1));
    // Starts non-zero so that writing the empty rect shows. The capsule has points and a radius,
    // but its constructor leaves it invalid.
    Rect<int> rect(1, 1, 1, 1);
    c.GetBoundingBox(rect);
    EXPECT_EQ(rect, Rect<int>(0, 0, 0, 0));

    M44 proj;
    Matrix44PerspectiveFovLH(proj, HALF_PI, 1.0f, 1.0f, 100.0f, MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    Capsule2D f;
    // The ends at y -2 and 2 land at -0.2 and 0.2 in NDC, 20 pixels either side of the middle.
    // Screen y is not flipped, so the lower end gets the smaller y.
    ASSERT_TRUE(f.FillFromAABB(proj, proj, 200, 200, AABB(V3(-1, -2, 9), V3(1, 2, 11))));
    EXPECT_EQ(f.m_a.x, 100);
    EXPECT_EQ(f.m_a.y, 100 - 20);
    EXPECT_EQ(f.m_b.y, 100 + 20);
    EXPECT_EQ(f.m_radius, 10);
    f.GetBoundingBox(rect);
    // The top is 80 - 10 = 70 and the bottom 120 + 10 = 130, hence the height of 60.
    EXPECT_EQ(rect, Rect<int>(90, 70, 20, 60));
    EXPECT_FALSE(f.FillFromAABB(proj, proj, 200, 200, AABB(V3(-1, -2, -11), V3(1, 2, -9))));
}

}  // namespace
}  // namespace tvk::math
