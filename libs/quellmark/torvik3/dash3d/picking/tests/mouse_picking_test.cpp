/*
 * Checks the mouse picking helper: the per-frame list of picked codes, the packing of entity
 * codes, the triangle and model-face tests at the mouse point, and the world ray with its box and
 * distance tests. The helper and the camera are static state, so the tests use SetMouseCoords to
 * begin a fresh frame, which empties the list and drops the computed ray. A ray then comes from
 * CheckCalculateMouseWorldVector or is set directly before boxes are tested against it.
 */
#include <gtest/gtest.h>

#include "assert_capture.h"
#include "log_capture.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/raster/software_pix3d.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {
namespace {

using MPH = MousePickingHelper;
using V3 = math::Vector3T<int>;

TEST(MousePicking, PickedListHoldsAThousandCodesAndDropsTheRest) {
    MPH::SetMouseCoords(10, 20, true);
    tvk::test::LogCapture log;
    // Codes 1 to 1005 go in and the first 1000 stay, so index 999 holds code 1000. The five
    // dropped ones share a single log message, and the capture must be alive before the loop to
    // see it.
    for (int i = 0; i < MPH::MAX_PICKED + 5; ++i) MPH::AddPickingEntity(i + 1);
    EXPECT_EQ(MPH::GetPickedEntityCount(), MPH::MAX_PICKED);
    EXPECT_EQ(MPH::GetPickedEntityTypecode(MPH::MAX_PICKED - 1), MPH::MAX_PICKED);
    EXPECT_EQ(log.Count("More than 1000 entities picked in one frame"), 1u);
    EXPECT_TRUE(MPH::HasCheckedScreenCoordLastRender(10, 20));
    EXPECT_FALSE(MPH::HasCheckedScreenCoordLastRender(10, 21));
    MPH::SetMouseCoords(0, 0, false);
    EXPECT_EQ(MPH::GetPickedEntityCount(), 0);
    EXPECT_FALSE(MPH::IsMousePickingEnabled());
}

TEST(MousePicking, SortPutsTheFarthestTileFirst) {
    MPH::SetMouseCoords(0, 0, true);
    game::CoordGrid camera;
    camera.x = 50, camera.z = 50;
    // Arguments run x, z, level, type, inactive, id. The codes lie 3, 5 and 0 tiles from the
    // camera and are added as 3, 0, 5, so neither that order nor its reverse would pass.
    const long long near3 = MPH::GetPackedTypeCode(53, 50, 0, 1, false, 1);
    const long long far5 = MPH::GetPackedTypeCode(50, 45, 0, 1, false, 2);
    const long long here = MPH::GetPackedTypeCode(50, 50, 0, 0, false, 3);
    for (long long c : {near3, here, far5}) MPH::AddPickingEntity(c);
    MPH::SortPickingEntities(camera);
    EXPECT_EQ(MPH::GetPickedEntityTypecode(0), far5);
    EXPECT_EQ(MPH::GetPickedEntityTypecode(1), near3);
    EXPECT_EQ(MPH::GetPickedEntityTypecode(2), here);
    EXPECT_EQ(MPH::GetPickedEntityId(0), 2);
    EXPECT_EQ(MPH::GetPickedEntityZ(0), 45);
}

TEST(MousePicking, TypeCodesRoundTrip) {
    const long long loc = MPH::GetPackedTypeCodeLoc(5, 7, 1, true, 1234, 3);
    EXPECT_EQ(MPH::GetEntityXFromTypecode(loc), 5);
    EXPECT_EQ(MPH::GetEntityZFromTypecode(loc), 7);
    EXPECT_EQ(MPH::GetEntityLevelFromTypecode(loc), 1);
    EXPECT_EQ(MPH::GetEntityTypeFromTypecode(loc), 2);
    EXPECT_TRUE(MPH::GetEntityInactiveFromTypecode(loc));
    EXPECT_EQ(MPH::GetEntityIdFromTypecode(loc), 1234);
    EXPECT_EQ(MPH::GetLocLayerFromTypecode(loc), 3);
    // A code fails to be active in two ways: its inactive flag is set, as here, or it is 0.
    EXPECT_FALSE(MPH::IsActiveEntityTypecode(loc));
    EXPECT_FALSE(MPH::IsActiveEntityTypecode(0));
    const long long allId = MPH::GetPackedTypeCode(0, 0, 0, 1, false, -1);
    // An id of -1 fills bits 20 to 51 with its low 32 bits and must not spill into other fields.
    // Type 1 sits at bit 16, and the zero x, z and level add nothing.
    EXPECT_EQ(uint64_t(allId), uint64_t(0xFFFFFFFF) << 20 | 1 << 16);
    EXPECT_EQ(MPH::GetLocLayerFromTypecode(allId), 0);
    EXPECT_TRUE(MPH::IsActiveEntityTypecode(allId));
}

TEST(MousePicking, KindsAndMovedCoordinatesOfTypeCodes) {
    const long long loc = MPH::GetPackedTypeCodeLoc(5, 7, 1, true, 1234, 3);
    EXPECT_TRUE(MPH::IsLocTypecode(loc));
    EXPECT_FALSE(MPH::IsNpcTypecode(loc));
    // These checks pin the type numbers: 0 player, 1 npc, 2 loc, 3 obj.
    EXPECT_TRUE(MPH::IsObjTypecode(MPH::GetPackedTypeCode(1, 2, 0, 3, false, 0)));
    EXPECT_TRUE(MPH::IsNpcTypecode(MPH::GetPackedTypeCode(1, 2, 0, 1, false, 7)));
    EXPECT_TRUE(MPH::IsPlayerTypecode(MPH::GetPackedTypeCode(1, 2, 0, 0, false, 7)));
    // The new place is given as level, x, z, unlike the packers' x, z, level.
    const long long moved = MPH::OverwriteEntityCoordInTypecode(loc, 2, 100, 101);
    EXPECT_EQ(MPH::GetEntityXFromTypecode(moved), 100);
    EXPECT_EQ(MPH::GetEntityZFromTypecode(moved), 101);
    EXPECT_EQ(MPH::GetEntityLevelFromTypecode(moved), 2);
    EXPECT_EQ(MPH::GetEntityTypeFromTypecode(moved), 2);
    EXPECT_TRUE(MPH::GetEntityInactiveFromTypecode(moved));
    EXPECT_EQ(MPH::GetEntityIdFromTypecode(moved), 1234);
    EXPECT_EQ(MPH::GetLocLayerFromTypecode(moved), 3);
}

TEST(MousePicking, RoughTriangleIsAWidenedBoxTest) {
    MPH::SetMouseCoords(10, 10, true);
    struct Case {
        int y1, y2, y3, x1, x2, x3, tolerance;
        bool hit;
    };
    // The y values come before the x values. In the first row a tolerance of 2 widens x 12..20, y
    // 0..8 to x 10..22, y -2..10, and the mouse at (10, 10) sits on its corner, so the edge counts
    // as inside. In the last row -5 + 14 = 9 falls one short of the mouse.
    const Case cases[] = {
        {0, 8, 4, 12, 20, 16, 2, true},    // box two pixels to the right
        {0, 8, 4, 12, 20, 16, 1, false},
        {12, 20, 16, 0, 8, 4, 2, true},    // two pixels below
        {12, 20, 16, 0, 8, 4, 1, false},
        {0, 20, 20, 0, 20, 0, 0, true},    // around the mouse
        {-5, -5, -5, 0, 20, 0, 14, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MPH::IsMouseRoughlyInsideTriangle(c.y1, c.y2, c.y3, c.x1, c.x2, c.x3, c.tolerance), c.hit)
            << c.x1 << "," << c.y1 << " tolerance " << c.tolerance;
}

TEST(MousePicking, ExactTriangleTestsTheSidesEitherWinding) {
    MPH::SetMouseCoords(2, 2, true);
    // With y values first, both calls give the corners (0, 0), (10, 0) and (0, 10), the second in
    // the opposite turning order.
    EXPECT_TRUE(MPH::IsMouseInsideTriangle(0, 0, 10, 0, 10, 0));
    EXPECT_TRUE(MPH::IsMouseInsideTriangle(0, 10, 0, 0, 0, 10));
    MPH::SetMouseCoords(8, 8, true);  // beyond the diagonal, inside the box
    EXPECT_FALSE(MPH::IsMouseInsideTriangle(0, 0, 10, 0, 10, 0));
    EXPECT_TRUE(MPH::IsMouseRoughlyInsideTriangle(0, 0, 10, 0, 10, 0, 0));
}

TEST(MousePicking, ModelPointsHitOnTheFirstVisibleProjectedFace) {
    // Face 0 around (10, 10), face 1 around (40, 10).
    shared_ptr<ModelLitImpl> m = ModelLitImpl::Create();
    m->m_numPoints = 6;
    m->m_numFaces = 2;
    for (Array<int>* a : {&m->m_point1, &m->m_point2, &m->m_point3, &m->m_colour1, &m->m_colour2, &m->m_colour3})
        *a = Array<int>(2);
    m->m_point1[0] = 0, m->m_point2[0] = 1, m->m_point3[0] = 2;
    m->m_point1[1] = 3, m->m_point2[1] = 4, m->m_point3[1] = 5;
    // Face 1 is face 0 moved 30 pixels right. A mouse at x 25 is ten pixels from the box of
    // either, so it misses with tolerance 0 and hits with 10.
    int sx[6] = {5, 15, 10, 35, 45, 40}, sy[6] = {5, 5, 15, 5, 5, 15};
    struct Case {
        int mouseX;
        int hiddenFace, unprojectedVertex;
        int tolerance;
        bool hit;
    } const cases[] = {
        {10, -1, -1, 0, true},  {40, -1, -1, 0, true},  {25, -1, -1, 0, false}, {25, -1, -1, 10, true},
        {10, 0, -1, 0, false},  {10, -1, 2, 0, false},  {40, -1, 2, 0, true},
    };
    for (const Case& c : cases) {
        MPH::SetMouseCoords(c.mouseX, 10, true);
        // A third colour of -2 marks a hidden face. It is written for each case because the model
        // is reused and an old mark would carry over.
        m->m_colour3[0] = c.hiddenFace == 0 ? -2 : 0;
        int x[6];
        std::copy(sx, sx + 6, x);
        // The mark for an unprojected vertex goes into a fresh copy, so sx stays whole for the
        // next case. Vertex 2 belongs to face 0, and face 1 must still be hit.
        if (c.unprojectedVertex >= 0) x[c.unprojectedVertex] = -1;
        EXPECT_EQ(MPH::DoesMouseIntersectModelPoints(*m, x, sy, c.tolerance), c.hit)
            << c.mouseX << " " << c.hiddenFace << " " << c.unprojectedVertex << " " << c.tolerance;
    }
}

TEST(MousePicking, MouseRayOfALevelCameraRunsFromTheNearPlaneToTheRenderDepth) {
    SharedArray<unsigned int> pixels(64 * 32);
    SoftwarePix3D pix(pixels, 64, 32);
    Pix3D::InitTables();
    pix.SetRenderDepth(3500);
    // 65536 is 1.0 in 16.16, so zero sines and full cosines leave the ray unturned along z.
    world::m_cameraSinX = 0, world::m_cameraCosX = 65536, world::m_cameraSinY = 0, world::m_cameraCosY = 65536;
    MPH::SetMouseCoords(32 + 64, 16, true);  // 64 pixels right of the centre at zoom 512
    MPH::CheckCalculateMouseWorldVector(pix);
    V3 start, end;
    MPH::GetMouseWorldVector(start, end);
    EXPECT_EQ(start.x, 6);  // 64 * 50 / 512
    EXPECT_EQ(start.z, 50);
    // The far end projects to 64 * 3500 / 512 = 437. Kept as centre (6 + 437) / 2 = 221 and half
    // (437 - 6) / 2 = 215, the ends come back as 6 and 436.
    EXPECT_EQ(end.x, 436);  // 437 projected; centre 221 plus half 215 rounds down
    EXPECT_EQ(end.z, 3500);
    EXPECT_EQ(end.y, 0);
    // Computed once per frame: a changed camera is not seen until the next.
    world::m_cameraSinY = 65536, world::m_cameraCosY = 0;
    MPH::CheckCalculateMouseWorldVector(pix);
    V3 again, againEnd;
    MPH::GetMouseWorldVector(again, againEnd);
    EXPECT_EQ(again.z, start.z);
    // A quarter yaw turns the ray onto the x axis.
    MPH::SetMouseCoords(32, 16, true);
    // SetMouseCoords dropped the stored ray, so this call sees the turned camera. With the mouse
    // at the centre only the depth is left to turn.
    MPH::CheckCalculateMouseWorldVector(pix);
    MPH::GetMouseWorldVector(start, end);
    EXPECT_EQ(end.x, -3500);
    EXPECT_EQ(end.z, 0);
    // The camera is static and outlives this test, so the unturned view is put back.
    world::m_cameraSinY = 0, world::m_cameraCosY = 65536;
}

TEST(MousePicking, RayAgainstBox) {
    MPH::SetMouseWorldVector(V3(0, 0, 100), V3(0, 0, 1100));  // centre (0, 0, 600)
    struct Case {
        V3 centre, half, at;
        bool hit;
    };
    // The ray has centre z 600 and half length 500, which a zero box at 1100 just touches.
    // Position and box centre combine before the test: in x, 5 - 12 = -7 lies within the half
    // width of 10, while 15 does not.
    const Case cases[] = {
        {{0, 0, 0}, {1, 1, 1}, {0, 0, 600}, true},      // on the centre, tiny
        {{0, 0, 0}, {900, 900, 900}, {0, 0, 600}, true},
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 1100}, true},     // zero box on the segment's end
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 1102}, false},    // just past it
        {{0, 0, 0}, {0, 0, 0}, {1, 0, 600}, false},
        {{0, 0, 0}, {10, 10, 10}, {15, 0, 300}, false},
        {{5, 0, 0}, {10, 10, 10}, {-12, 0, 300}, true}, // box centre offset back onto the ray
        {{0, 20, 0}, {5, 5, 5}, {0, -20, 300}, true},   // centre y subtracted
    };
    for (const Case& c : cases)
        EXPECT_EQ(MPH::IsMouseIntersectingModelAABB(ModelLit::AABB(c.centre, c.half), c.at.x, c.at.y, c.at.z, false),
                  c.hit)
            << c.at.x << "," << c.at.y << "," << c.at.z;
    // Diagonal ray: the cross-axis tests reject a box beside it within the
    // ray's own bounding box.
    MPH::SetMouseWorldVector(V3(0, 0, 0), V3(1000, 0, 1000));
    EXPECT_TRUE(MPH::IsMouseIntersectingModelAABB(ModelLit::AABB(V3(), V3(10, 10, 10)), 500, 0, 500, false));
    // From the ray's centre this box is off by (300, -300) in x and z. Crossed with the half ray
    // (500, 500) that gives 300000, far above the box's reach of 10 * 500 + 10 * 500 = 10000.
    EXPECT_FALSE(MPH::IsMouseIntersectingModelAABB(ModelLit::AABB(V3(), V3(10, 10, 10)), 800, 0, 200, false));
}

TEST(MousePicking, RayTestBeforeTheRayIsComputedAsserts) {
    // This discards a ray left by an earlier test, so the result does not depend on test order.
    MPH::SetMouseCoords(1, 1, true);
    tvk::test::AssertCapture asserts;
    MPH::IsMouseIntersectingModelAABB(ModelLit::AABB(), 0, 0, 0, false);
    // ASSERT rather than EXPECT, because the next line indexes the first entry.
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "m_mouseWorldLineCalculated");
}

TEST(MousePicking, ViewDistanceIsFortyAndAHalfTiles) {
    const ModelLit::AABB box(V3(), V3(100, 0, 100));
    // 40.5 * 128 = 5184, and the box's half extent of 100 extends that to 5284, which is still
    // inside.
    EXPECT_TRUE(MPH::IsAABBWithinMaxViewDistance(box, 5284, 0));
    EXPECT_FALSE(MPH::IsAABBWithinMaxViewDistance(box, 5285, 0));
    EXPECT_TRUE(MPH::IsAABBWithinMaxViewDistance(box, 0, -5284));
    EXPECT_FALSE(MPH::IsAABBWithinMaxViewDistance(box, 0, -5285));
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
