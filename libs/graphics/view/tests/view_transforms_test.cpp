/*
 * Checks the view block against matrices worked out by hand, for plain, Euler and orbiting
 * cameras. Vectors are rows multiplied from the left, so translation sits in row 3 and view comes
 * before projection in a product. Several tests go round trip, from a camera to its matrices and
 * back to a position or clip distance, with tolerances that allow for single-precision inversion.
 */
#include "graphics/view/view_transforms.h"

#include <gtest/gtest.h>

#include <cmath>

#include "assert_capture.h"

namespace tvk::graphics {
namespace {

using math::Matrix44T;
using math::Vector3T;
using math::Vector4T;

// Compares element by element and names the row on failure; the tolerance is absolute, so it suits
// entries of modest size.
void ExpectMatrixNear(const Matrix44T<float>& a, const Matrix44T<float>& b, float eps = 1e-5f) {
    for (unsigned r = 0; r < 4; ++r) {
        EXPECT_NEAR(a[r].x, b[r].x, eps) << "row " << r;
        EXPECT_NEAR(a[r].y, b[r].y, eps) << "row " << r;
        EXPECT_NEAR(a[r].z, b[r].z, eps) << "row " << r;
        EXPECT_NEAR(a[r].w, b[r].w, eps) << "row " << r;
    }
}

// The default field of view is 60 degrees, so y is 1 / tan(30 degrees), about 1.732, and the x
// scale is y * 3/4, about 1.299, for the 4:3 aspect.
TEST(ViewTransforms, DefaultCameraLooksDownZWithItsClipPlanes) {
    Camera camera(PERSPECTIVE_PROJECTION);
    EXPECT_FLOAT_EQ(camera.GetVerticalFov(), 1.0471976f);
    EXPECT_FLOAT_EQ(camera.GetAspect(), 4.0f / 3.0f);
    const ViewTransforms view(camera);
    ExpectMatrixNear(view.GetViewMatrix(), Matrix44T<float>());
    float n = 0, f = 0;
    view.GetNearFarPlaneDistances(n, f);
    // The near and far distances are recovered from the projection matrix, not read from the
    // camera.
    EXPECT_NEAR(n, 0.1f, 1e-4f);
    // Inverting in single precision costs the far plane some of its digits.
    EXPECT_NEAR(f, 10000.0f, 10000.0f * 1e-2f);
    // Perspective rows, depth to -1 .. 1.
    const float y = 1.0f / std::tan(1.0471976f / 2.0f);
    const Matrix44T<float>& p = view.GetProjMatrix();
    EXPECT_NEAR(p[0].x, y * 0.75f, 1e-5f);
    EXPECT_NEAR(p[1].y, y, 1e-5f);
    // With these two z entries and w equal to z, a point at the near plane lands on depth -1 and
    // one at the far plane on 1.
    EXPECT_NEAR(p[2].z, (10000.0f + 0.1f) / (10000.0f - 0.1f), 1e-5f);
    // Copies the view-space z into w, which makes the later divide a perspective one.
    EXPECT_EQ(p[2].w, 1.0f);
    EXPECT_NEAR(p[3].z, -2.0f * 10000.0f * 0.1f / (10000.0f - 0.1f), 1e-5f);
    ExpectMatrixNear(view.GetViewProjMatrix(), view.GetViewMatrix() * view.GetProjMatrix());

    // An identity projection leaves depth alone, so the planes come back as the -1 and 1 they are
    // unprojected from.
    ViewTransforms identity;
    identity.GetNearFarPlaneDistances(n, f);
    EXPECT_FLOAT_EQ(n, -1.0f);
    EXPECT_FLOAT_EQ(f, 1.0f);
}

// The extents are off centre on purpose, so the offsets are tested too. Width 8 gives 2/8 = 0.25,
// height 4 gives 0.5 and depth 10 gives 0.2; the offsets are -(6 - 2)/8, -(3 - 1)/4 and -(11 +
// 1)/10. Both modes must give this same matrix.
TEST(ViewTransforms, OrthographicAndObliqueModesUseTheClipExtents) {
    for (tvk::ProjectionMode mode : {ORTHOGRAPHIC_PROJECTION, OBLIQUE_PROJECTION}) {
        Camera camera(mode);
        camera.SetLeftClip(-2);
        camera.SetRightClip(6);
        camera.SetBottomClip(-1);
        camera.SetTopClip(3);
        camera.SetNearClip(1);
        camera.SetFarClip(11);
        const Matrix44T<float> p = ViewTransforms(camera).GetProjMatrix();
        ExpectMatrixNear(p, Matrix44T<float>(Vector4T<float>(0.25f, 0, 0, 0), Vector4T<float>(0, 0.5f, 0, 0),
                                             Vector4T<float>(0, 0, 0.2f, 0), Vector4T<float>(-0.5f, -0.5f, -1.2f, 1)));
    }
}

TEST(ViewTransforms, CameraPositionComesBackOutOfAViewMatrix) {
    Matrix44T<float> view;
    // With no rotation the camera position is just the negated translation, (1, 2, 3).
    view[3] = Vector4T<float>(-1, -2, -3, 1);
    const ViewTransforms transforms(view, Matrix44T<float>());
    EXPECT_NEAR(transforms.GetCameraPos().x, 1.0f, 1e-6f);
    EXPECT_NEAR(transforms.GetCameraPos().y, 2.0f, 1e-6f);
    EXPECT_NEAR(transforms.GetCameraPos().z, 3.0f, 1e-6f);

    // A placed, turned camera: the view matrix it gives leads back to it.
    EulerCamera camera;
    camera.SetPos(Vector3T<float>(5, -4, 9));
    camera.SetYaw(0.7f);
    camera.SetPitch(-0.3f);
    const ViewTransforms placed(camera);
    // Built from the matrices alone, so the position has to be derived by undoing the rotation.
    const ViewTransforms back(placed.GetViewMatrix(), placed.GetProjMatrix());
    EXPECT_NEAR(back.GetCameraPos().x, 5.0f, 1e-4f);
    EXPECT_NEAR(back.GetCameraPos().y, -4.0f, 1e-4f);
    EXPECT_NEAR(back.GetCameraPos().z, 9.0f, 1e-4f);
    Matrix44T<float> cameraMatrix;
    camera.GetCameraMatrix(cameraMatrix);
    // The camera's own matrix and the one built by ViewTransforms must agree, as callers can use
    // either.
    ExpectMatrixNear(cameraMatrix, placed.GetViewMatrix(), 1e-4f);
}

// A positive quarter turn of yaw carries the forward axis from +z to +x.
TEST(ViewTransforms, AYawOfNinetyDegreesLooksAlongX) {
    EulerCamera camera;
    camera.Yaw(1.5707964f);
    const Vector3T<float> forward = ViewTransforms(camera).GetViewVector();
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
    // Translating forward follows the turned axis.
    camera.TranslateZ(2.0f);
    EXPECT_NEAR(camera.GetPos().x, 2.0f, 1e-5f);
    EXPECT_NEAR(camera.GetPos().z, 0.0f, 1e-5f);
}

// Equal blocks must hash alike, and a change to the projection or to the view must show.
TEST(ViewTransforms, HashFollowsEveryPartOfTheBlock) {
    const ViewTransforms a;
    ViewTransforms b;
    EXPECT_EQ(a.hash(), b.hash());
    Matrix44T<float> doubled;
    doubled[0].x = 2.0f;
    // This setter leaves the view-projection matrix as it was, so the difference can come from the
    // projection alone.
    b.SetProjMatrix(doubled);
    EXPECT_NE(a.hash(), b.hash());
    Matrix44T<float> moved;
    // Moves the camera to z = 1, which changes the position as well as the view.
    moved[3] = Vector4T<float>(0, 0, -1, 1);
    EXPECT_NE(a.hash(), ViewTransforms(moved, Matrix44T<float>()).hash());
}

// For this camera the position set is the point it orbits, not where the eye is.
TEST(ViewTransforms, OrbitingCameraLooksAtItsTarget) {
    SphericalCamera camera(0.0f, 1.5707964f, 10.0f);  // on +X's far side, level
    camera.SetPos(Vector3T<float>(1, 2, 3));
    const Matrix44T<float> view = camera.GetViewTransform();
    // The target lies straight ahead, distance units away.
    const Vector4T<float> target = Vector4T<float>(1, 2, 3, 1) * view;
    EXPECT_NEAR(target.x, 0.0f, 1e-4f);
    EXPECT_NEAR(target.y, 0.0f, 1e-4f);
    EXPECT_NEAR(target.z, 10.0f, 1e-4f);
    // The orbiting camera starts with the same projection defaults as a plain perspective one.
    ExpectMatrixNear(camera.GetProjTransform(), ViewTransforms(Camera(PERSPECTIVE_PROJECTION)).GetProjMatrix());
}

// The block text is compared exactly, leading newline and indentation included.
TEST(ViewTransforms, UniformBlockTextAndAspectCheck) {
    EXPECT_EQ(ViewTransformsFragment::BuildUniforms(),
              "\nUNIFORM_BUFFER_BEGIN(ViewTransforms)\n   uniform highp vec3 uCameraPosition;\n   uniform highp mat4 "
              "uViewMatrix;\n   uniform highp mat4 uProjectionMatrix;\n   uniform highp mat4 uViewProjMatrix;\n   "
              "uniform highp vec4 uZBufferParams;\nUNIFORM_BUFFER_END\n");
    // Has to exist before the call below, so that the failed assertion is recorded.
    test::AssertCapture asserts;
    Camera camera(PERSPECTIVE_PROJECTION);
    camera.SetAspect(0.0f);
    // Stops the test here if nothing was recorded, since the next line reads element 0.
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "aspect > 0.f");
}

}  // namespace
}  // namespace tvk::graphics
