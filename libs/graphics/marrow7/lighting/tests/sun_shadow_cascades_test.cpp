// The sun and its cascades as plain records: the directional light's
// transitions, the manager's four cascades and their atlas viewports, and
// fitting a cascade around a slice of the view frustum by each fit.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/marrow7/lighting/directional_light.h"
#include "graphics/marrow7/lighting/shadowmapping/dir_light_csm_manager.h"
#include "graphics/marrow7/lighting/shadowmapping/shadow_map_utils.h"
#include "math/matrix/projection.h"

namespace tvk::graphics {
namespace {

using V3 = math::Vector3T<float>;

// The tolerance is absolute and applies to each component by itself. A failure is reported at
// these lines rather than at the caller's, so in a test with several calls the printed values have
// to tell which one failed.
void ExpectNear(const V3& a, const V3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(DirectionalLight, StartsAtItsDefaultsAndJumpsForShortDurations) {
    DirectionalLight light;
    // The default direction comes back at unit length: (0, -0.7, 0.3) is about 0.762 long, so the
    // light reports roughly (0, -0.919, 0.394).
    ExpectNear(light.GetDirection(0), math::Vector3Normalize(V3(0.0f, -0.7f, 0.3f)));
    ExpectNear(light.GetColour(0), V3(1.5f, 1.5f, 1.5f));
    ExpectNear(light.GetAmbientColour(0), V3(0.5f, 0.5f, 0.5f));
    // Zero and negative durations both take the target at once instead of fading.
    for (int64_t duration : {0, -5}) {
        light.SetColour(V3(2.0f, 0.0f, 0.0f), duration, 1000);
        ExpectNear(light.GetColour(1000), V3(2.0f, 0.0f, 0.0f));
        // Time 0 lies before the start time of 1000, yet the new colour is read: a jump keeps no
        // earlier value to fade from.
        ExpectNear(light.GetColour(0), V3(2.0f, 0.0f, 0.0f));
        // Puts the default colour back for the next pass. Without it the second duration would
        // start at the target, and its checks would hold even if the set did nothing.
        light.SetColour(V3(1.5f, 1.5f, 1.5f), 0, 0);
    }
    // The direction is stored normalised.
    light.SetDirection(V3(0.0f, 0.0f, 5.0f), 0, 0);
    // The vector set was 5 long; only its direction survives.
    ExpectNear(light.GetDirection(0), V3(0.0f, 0.0f, 1.0f));
}

TEST(DirectionalLight, ASecondSetStartsFromTheValueReachedAndTheDirectionTurnsOnTheSphere) {
    DirectionalLight light;
    light.SetAmbientColour(V3(0.0f, 0.0f, 0.0f), 0, 0);
    // The jump to black above gives this fade a known start: it runs from 0 at 1000 to 1 at 2000,
    // so 1500 reads 0.5.
    light.SetAmbientColour(V3(1.0f, 1.0f, 1.0f), 1000, 1000);
    ExpectNear(light.GetAmbientColour(1500), V3(0.5f, 0.5f, 0.5f));
    // Retargeting in the middle of a fade must not make the light pop. The new fade starts from
    // the 0.5 reached at 1500, so 2000 reads 0.25; starting from the old target of 1 would give
    // 0.5 there.
    light.SetAmbientColour(V3(0.0f, 0.0f, 0.0f), 1000, 1500);
    ExpectNear(light.GetAmbientColour(1500), V3(0.5f, 0.5f, 0.5f));
    ExpectNear(light.GetAmbientColour(2000), V3(0.25f, 0.25f, 0.25f));
    ExpectNear(light.GetAmbientColour(2500), V3(0.0f, 0.0f, 0.0f));

    light.SetDirection(V3(1.0f, 0.0f, 0.0f), 0, 0);
    light.SetDirection(V3(0.0f, 0.0f, 1.0f), 1000, 0);
    // A plain blend of the two axes would give (0.5, 0, 0.5), which is only about 0.707 long.
    // Turning on the sphere keeps length 1, with both components at about 0.707.
    const V3 half = light.GetDirection(500);
    EXPECT_NEAR(half.Length(), 1.0f, 1e-5f);
    ExpectNear(half, V3(std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
}

TEST(DirLightCsmManager, KeepsFourCascadeRecordsWithTheirQuadrantViewports) {
    DirLightCsmManager manager;
    // Two cascades are in use, yet all four records are expected to have viewports: the atlas
    // layout does not depend on the count.
    manager.SetCascadeCount(2);
    manager.UpdateCascadeRenderTargetData();
    struct Case {
        unsigned cascade;
        int x, y;
    };
    // Bit 0 of the index picks the column and bit 1 the row. Origins lie 1024 apart and start at
    // 1, and each viewport is 1022 wide, so texels 1 to 1022 of a quadrant's 0 to 1023 are drawn
    // and a one-texel border stays free on each side.
    for (const Case& c : {Case{0, 1, 1}, Case{1, 1025, 1}, Case{2, 1, 1025}, Case{3, 1025, 1025}}) {
        const ShadowMapCascadeBase& cascade = manager.GetShadowMapCascade(c.cascade);
        EXPECT_EQ(cascade.GetCascadeIndex(), c.cascade);
        EXPECT_EQ(cascade.GetParentCsmManager(), &manager);
        EXPECT_FALSE(cascade.IsCascadePass());
        const render::Viewport& viewport = cascade.GetShadowMapViewport();
        EXPECT_EQ(viewport.m_X, c.x) << c.cascade;
        EXPECT_EQ(viewport.m_Y, c.y) << c.cascade;
        EXPECT_EQ(viewport.m_Width, 1022);
        EXPECT_EQ(viewport.m_Height, 1022);
    }
    // The record alone keeps the occlusion switch it is given.
    manager.GetShadowMapCascade(1).SetCascadeOcclusionTestEnabled(true);
    EXPECT_TRUE(manager.GetShadowMapCascade(1).GetCascadeOcclusionTestEnabled());
    EXPECT_FALSE(manager.GetShadowMapCascade(0).GetCascadeOcclusionTestEnabled());
}

// A camera at the origin looking along +z, near 1, far 1000.
ViewTransforms Camera(float aspect = 1.0f) {
    // 1.0471976 radians is 60 degrees from top to bottom, so at depth z the frustum reaches tan(30
    // degrees) * z, about 0.577 z, above and below the axis, and `aspect` times that to each side.
    math::Matrix44T<float> projection;
    math::Matrix44PerspectiveFovLH(projection, 1.0471976f, aspect, 1.0f, 1000.0f,
                                   math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    return ViewTransforms(math::Matrix44T<float>(), projection);
}

// The up vector depends on the direction because a fixed +y would be parallel to the straight-down
// light used below, and a look-at matrix cannot build its side axis from two parallel vectors.
math::Matrix44T<float> LightView(const V3& direction) {
    math::Matrix44T<float> view;
    math::Matrix44LookAtLH(view, V3(0.0f, 0.0f, 0.0f), direction, LightUpVector(direction), 500.0f);
    return view;
}

// The slice's corners in world space (the camera's view is the identity).
CascadePoints Corners(const ViewTransforms& camera, float start, float end) {
    CascadePoints points;
    CreateFrustumPointsFromCascadeInterval(points, start, end, camera.GetProjMatrix());
    return points;
}

// The aspect of 2 makes x and y extents differ, so swapped axes would show: at depth 10 the
// corners lie at about 5.77 in y and 11.55 in x.
TEST(ShadowCascadeFit, TheSliceCornersLieOnTheFrustumAtTheirDepths) {
    const ViewTransforms camera = Camera(2.0f);
    const CascadePoints points = Corners(camera, 10.0f, 20.0f);
    const float top = std::tan(1.0471976f / 2.0f);
    for (unsigned i = 0; i < 8; ++i) {
        // The first four corners belong to the slice's start and the last four to its end.
        const float z = i < 4 ? 10.0f : 20.0f;
        EXPECT_NEAR(points[i].z, z, 1e-3f) << i;
        EXPECT_NEAR(std::fabs(points[i].y), top * z, 1e-3f) << i;
        EXPECT_NEAR(std::fabs(points[i].x), 2.0f * top * z, 1e-3f) << i;
    }
    // The absolute values above hide the signs, so the corner order is checked here: x flips
    // between neighbours, y between pairs.
    EXPECT_GT(points[0].x, 0.0f);
    EXPECT_LT(points[1].x, 0.0f);
    EXPECT_GT(points[0].y, 0.0f);
    EXPECT_LT(points[2].y, 0.0f);
}

TEST(ShadowCascadeFit, EachFitEnclosesTheSliceInTheCascadesViewAndTheWorldBox) {
    struct Case {
        const char* name;
        LightProjectionFit fit;
        V3 direction;
    };
    const Case kCases[] = {{"view frustum, slanted light", VIEW_FRUSTUM_FIT, V3(0.3f, -0.8f, 0.5f)},
                           {"bounding sphere, slanted light", BOUNDING_SPHERE_FIT, V3(0.3f, -0.8f, 0.5f)},
                           {"view frustum, light straight down", VIEW_FRUSTUM_FIT, V3(0.0f, -1.0f, 0.0f)},
                           {"bounding sphere, light straight down", BOUNDING_SPHERE_FIT, V3(0.0f, -1.0f, 0.0f)}};
    const ViewTransforms camera = Camera();
    for (const Case& c : kCases) {
        DirLightCsmManager manager;
        // The fit is chosen before SetFrustum so that it is in force when the cascade is fitted.
        manager.SetCascadeLightProjFit(1, c.fit);
        ShadowMapCascadeBase& cascade = manager.GetShadowMapCascade(1);
        const V3 direction = math::Vector3Normalize(c.direction);
        cascade.SetFrustum(camera, 5.0f, 40.0f, LightView(direction));
        EXPECT_EQ(cascade.GetIntervalStart(), 5.0f) << c.name;
        EXPECT_EQ(cascade.GetIntervalEnd(), 40.0f) << c.name;
        const math::Sphere& sphere = cascade.GetWorldSpaceBoundingSphere();
        math::OBB box = cascade.GetWorldSpaceOBB();
        // Corners may lie exactly on the box's faces, where rounding could put them just outside;
        // the box is grown by a thousandth on each side to allow for that.
        box.SetHalfSize(box.GetHalfSize() + V3(1e-3f, 1e-3f, 1e-3f));
        for (const math::Vector4T<float>& p : Corners(camera, 5.0f, 40.0f)) {
            EXPECT_LE((p.GetXYZ() - sphere.m_centre).Length(), sphere.m_radius * 1.0001f) << c.name;
            EXPECT_TRUE(box.IsInside(p.GetXYZ())) << c.name;
            // Inside the cascade's orthographic volume (depth 0 to 1 here).
            const math::Vector4T<float> clip = p * cascade.GetViewTransforms().GetViewProjMatrix();
            // An orthographic projection leaves w at 1, so the components can be compared without
            // dividing by it.
            EXPECT_LE(std::fabs(clip.x), 1.0001f) << c.name;
            EXPECT_LE(std::fabs(clip.y), 1.0001f) << c.name;
            EXPECT_GE(clip.z, -1e-4f) << c.name;
            EXPECT_LE(clip.z, 1.0001f) << c.name;
        }
        // Only this fit has extents known in advance: the box spans -r to r whatever the light's
        // direction, while the view frustum fit depends on how the slice lies in light space.
        if (c.fit == BOUNDING_SPHERE_FIT) {
            const float r = sphere.m_radius;
            EXPECT_FLOAT_EQ(cascade.GetLightOrthProjMax().x, r) << c.name;
            EXPECT_FLOAT_EQ(cascade.GetLightOrthProjMin().z, -r) << c.name;
            // The sphere's view looks along the light.
            const math::Matrix44T<float>& view = cascade.GetViewTransforms().GetViewMatrix();
            // Points are row vectors multiplied from the left, so the view's forward axis is its
            // third column, read from the z of the first three rows.
            ExpectNear(V3(view.m[0].z, view.m[1].z, view.m[2].z), direction);
        }
    }
}

TEST(ShadowCascadeFit, TheNearOffsetReachesTowardsTheLightAndTheOtherCascadesStayUnfitted) {
    DirLightCsmManager manager;
    // The offset is negative because it moves the near plane back, against the light's direction
    // of travel.
    manager.SetLightCamNearClipOffset(-100.0f);
    ShadowMapCascadeBase& cascade = manager.GetShadowMapCascade(0);
    const V3 down(0.0f, -1.0f, 0.0f);
    cascade.SetFrustum(Camera(), 1.0f, 10.0f, LightView(down));
    // A caster 50 above the slice, on the way to the light, still lands in depth.
    const math::Vector4T<float> above(0.0f, 60.0f, 5.0f, 1.0f);
    // The slice reaches only to about y = 5.77 at its far end, so a volume that stopped at the
    // slice would put this point at y = 60 in front of depth 0.
    const math::Vector4T<float> clip = above * cascade.GetViewTransforms().GetViewProjMatrix();
    EXPECT_GE(clip.z, 0.0f);
    EXPECT_LE(clip.z, 1.0f);
    // Fitting one cascade writes only its own record; this one still has the interval it was
    // created with.
    EXPECT_EQ(manager.GetShadowMapCascade(2).GetIntervalEnd(), 0.0f);
}

}  // namespace
}  // namespace tvk::graphics
