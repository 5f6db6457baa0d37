// The sun and its cascades as plain records: the directional light's
// transitions, the manager's four cascades and their atlas viewports, and
// fitting a cascade around a slice of the view frustum by each fit.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "graphics/marrow7/lighting/directional_light.h"
#include "graphics/marrow7/lighting/shadowmapping/dir_light_csm_manager.h"
#include "graphics/marrow7/lighting/shadowmapping/shadow_map_utils.h"
#include "math/matrix/projection.h"

namespace tvk::graphics {
namespace {

using V3 = math::Vector3T<float>;

void ExpectNear(const V3& a, const V3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(DirectionalLight, StartsAtItsDefaultsAndJumpsForShortDurations) {
    DirectionalLight light;
    ExpectNear(light.GetDirection(0), math::Vector3Normalize(V3(0.0f, -0.7f, 0.3f)));
    ExpectNear(light.GetColour(0), V3(1.5f, 1.5f, 1.5f));
    ExpectNear(light.GetAmbientColour(0), V3(0.5f, 0.5f, 0.5f));
    for (int64_t duration : {0, -5}) {
        light.SetColour(V3(2.0f, 0.0f, 0.0f), duration, 1000);
        ExpectNear(light.GetColour(1000), V3(2.0f, 0.0f, 0.0f));
        ExpectNear(light.GetColour(0), V3(2.0f, 0.0f, 0.0f));
        light.SetColour(V3(1.5f, 1.5f, 1.5f), 0, 0);
    }
    // The direction is stored normalised.
    light.SetDirection(V3(0.0f, 0.0f, 5.0f), 0, 0);
    ExpectNear(light.GetDirection(0), V3(0.0f, 0.0f, 1.0f));
}

TEST(DirectionalLight, ASecondSetStartsFromTheValueReachedAndTheDirectionTurnsOnTheSphere) {
    DirectionalLight light;
    light.SetAmbientColour(V3(0.0f, 0.0f, 0.0f), 0, 0);
    light.SetAmbientColour(V3(1.0f, 1.0f, 1.0f), 1000, 1000);
    ExpectNear(light.GetAmbientColour(1500), V3(0.5f, 0.5f, 0.5f));
    light.SetAmbientColour(V3(0.0f, 0.0f, 0.0f), 1000, 1500);
    ExpectNear(light.GetAmbientColour(1500), V3(0.5f, 0.5f, 0.5f));
    ExpectNear(light.GetAmbientColour(2000), V3(0.25f, 0.25f, 0.25f));
    ExpectNear(light.GetAmbientColour(2500), V3(0.0f, 0.0f, 0.0f));

    light.SetDirection(V3(1.0f, 0.0f, 0.0f), 0, 0);
    light.SetDirection(V3(0.0f, 0.0f, 1.0f), 1000, 0);
    const V3 half = light.GetDirection(500);
    EXPECT_NEAR(half.Length(), 1.0f, 1e-5f);
    ExpectNear(half, V3(std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
}

TEST(DirLightCsmManager, KeepsFourCascadeRecordsWithTheirQuadrantViewports) {
    DirLightCsmManager manager;
    manager.SetCascadeCount(2);
    manager.UpdateCascadeRenderTargetData();
    struct Case {
        unsigned cascade;
        int x, y;
    };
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
    math::Matrix44T<float> projection;
    math::Matrix44PerspectiveFovLH(projection, 1.0471976f, aspect, 1.0f, 1000.0f,
                                   math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    return ViewTransforms(math::Matrix44T<float>(), projection);
}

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

TEST(ShadowCascadeFit, TheSliceCornersLieOnTheFrustumAtTheirDepths) {
    const ViewTransforms camera = Camera(2.0f);
    const CascadePoints points = Corners(camera, 10.0f, 20.0f);
    const float top = std::tan(1.0471976f / 2.0f);
    for (unsigned i = 0; i < 8; ++i) {
        const float z = i < 4 ? 10.0f : 20.0f;
        EXPECT_NEAR(points[i].z, z, 1e-3f) << i;
        EXPECT_NEAR(std::fabs(points[i].y), top * z, 1e-3f) << i;
        EXPECT_NEAR(std::fabs(points[i].x), 2.0f * top * z, 1e-3f) << i;
    }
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
        manager.SetCascadeLightProjFit(1, c.fit);
        ShadowMapCascadeBase& cascade = manager.GetShadowMapCascade(1);
        const V3 direction = math::Vector3Normalize(c.direction);
        cascade.SetFrustum(camera, 5.0f, 40.0f, LightView(direction));
        EXPECT_EQ(cascade.GetIntervalStart(), 5.0f) << c.name;
        EXPECT_EQ(cascade.GetIntervalEnd(), 40.0f) << c.name;
        const math::Sphere& sphere = cascade.GetWorldSpaceBoundingSphere();
        math::OBB box = cascade.GetWorldSpaceOBB();
        box.SetHalfSize(box.GetHalfSize() + V3(1e-3f, 1e-3f, 1e-3f));
        for (const math::Vector4T<float>& p : Corners(camera, 5.0f, 40.0f)) {
            EXPECT_LE((p.GetXYZ() - sphere.m_centre).Length(), sphere.m_radius * 1.0001f) << c.name;
            EXPECT_TRUE(box.IsInside(p.GetXYZ())) << c.name;
            // Inside the cascade's orthographic volume (depth 0 to 1 here).
            const math::Vector4T<float> clip = p * cascade.GetViewTransforms().GetViewProjMatrix();
            EXPECT_LE(std::fabs(clip.x), 1.0001f) << c.name;
            EXPECT_LE(std::fabs(clip.y), 1.0001f) << c.name;
            EXPECT_GE(clip.z, -1e-4f) << c.name;
            EXPECT_LE(clip.z, 1.0001f) << c.name;
        }
        if (c.fit == BOUNDING_SPHERE_FIT) {
            const float r = sphere.m_radius;
            EXPECT_FLOAT_EQ(cascade.GetLightOrthProjMax().x, r) << c.name;
            EXPECT_FLOAT_EQ(cascade.GetLightOrthProjMin().z, -r) << c.name;
            // The sphere's view looks along the light.
            const math::Matrix44T<float>& view = cascade.GetViewTransforms().GetViewMatrix();
            ExpectNear(V3(view.m[0].z, view.m[1].z, view.m[2].z), direction);
        }
    }
}

TEST(ShadowCascadeFit, TheNearOffsetReachesTowardsTheLightAndTheOtherCascadesStayUnfitted) {
    DirLightCsmManager manager;
    manager.SetLightCamNearClipOffset(-100.0f);
    ShadowMapCascadeBase& cascade = manager.GetShadowMapCascade(0);
    const V3 down(0.0f, -1.0f, 0.0f);
    cascade.SetFrustum(Camera(), 1.0f, 10.0f, LightView(down));
    // A caster 50 above the slice, on the way to the light, still lands in depth.
    const math::Vector4T<float> above(0.0f, 60.0f, 5.0f, 1.0f);
    const math::Vector4T<float> clip = above * cascade.GetViewTransforms().GetViewProjMatrix();
    EXPECT_GE(clip.z, 0.0f);
    EXPECT_LE(clip.z, 1.0f);
    EXPECT_EQ(manager.GetShadowMapCascade(2).GetIntervalEnd(), 0.0f);
}

TEST(CascadeSplitDistances, BlendTheUniformAndLogarithmicSplitsAndRepeatTheLast) {
    struct Case {
        uint32_t count;
        float nearClip, farClip, lambda;
        std::array<float, 4> splits;
    };
    const Case kCases[] = {
        {4, 1.0f, 100.0f, 0.0f, {25.75f, 50.5f, 75.25f, 100.0f}},  // uniform
        {4, 1.0f, 10000.0f, 1.0f, {10.0f, 100.0f, 1000.0f, 10000.0f}},  // logarithmic
        {2, 1.0f, 100.0f, 0.5f, {30.25f, 100.0f, 100.0f, 100.0f}},  // halfway, repeated
        {1, 0.1f, 17500.0f, 0.65f, {17500.0f, 17500.0f, 17500.0f, 17500.0f}},
        {0, 0.1f, 17500.0f, 0.65f, {17500.0f, 17500.0f, 17500.0f, 17500.0f}},  // 0 counts as 1
        {9, 1.0f, 100.0f, 0.0f, {25.75f, 50.5f, 75.25f, 100.0f}},  // more than 4 counts as 4
    };
    for (const Case& c : kCases) {
        std::array<float, 4> splits{};
        CalcPracticalCascadeSplitDistances(splits, c.count, c.nearClip, c.farClip, c.lambda);
        for (unsigned i = 0; i < 4; ++i) EXPECT_NEAR(splits[i], c.splits[i], c.splits[i] * 1e-5f) << c.count << " " << i;
    }
}

TEST(DirLightCsmManagerConfig, StartsAtItsDefaults) {
    const DirLightCsmManager::Config c;
    EXPECT_EQ(c.m_ShadowMapDepthBits, 16u);
    EXPECT_EQ(c.m_ShadowMapCascadeRes, 1024u);
    EXPECT_EQ(c.GetUseableCascadeResolution(), 1022u);
    EXPECT_EQ(c.m_CascadeCount, 4u);
    EXPECT_FLOAT_EQ(c.m_CascadeSplitWeight, 0.65f);
    EXPECT_FLOAT_EQ(c.m_CascadeNearClip, 0.1f);
    EXPECT_FLOAT_EQ(c.m_CascadeFarClip, 17500.0f);
    EXPECT_FLOAT_EQ(c.m_CascadeFadeRangeScale, 0.8f);
    EXPECT_FLOAT_EQ(c.m_LightCamNearClipOffset, -10000.0f);
    EXPECT_FLOAT_EQ(c.m_CascadeBias[3], -0.0035f);
    EXPECT_FLOAT_EQ(c.m_SlopeBias[1], 4.0f);
    EXPECT_TRUE(c.m_EnableCascadeUpdateIntervals);
    EXPECT_STREQ(GetOrthoFrustumFitNames()[CASTER_RECEIVER_FIT], "CASTER_RECEIVER_FIT");
}

TEST(DirLightCsmManagerUpdate, FitsEachActiveCascadeFromTheLastSplitAndCascadeZeroFromTheEye) {
    DirLightCsmManager manager;
    std::array<uint32_t, MAX_ATLAS_CASCADES> counters{};
    manager.Update(Camera(), math::Vector3Normalize(V3(0.3f, -0.8f, 0.5f)), counters, false);
    const std::array<float, 4>& split = manager.GetSplitDistances();
    EXPECT_FLOAT_EQ(split[3], 17500.0f);
    for (unsigned i = 0; i < 4; ++i) {
        const ShadowMapCascadeBase& cascade = manager.GetShadowMapCascade(i);
        EXPECT_TRUE(cascade.GetMayRender()) << i;
        EXPECT_FLOAT_EQ(cascade.GetIntervalStart(), i == 0 ? 0.0f : split[i - 1]) << i;
        EXPECT_FLOAT_EQ(cascade.GetIntervalEnd(), split[i]) << i;
    }
    // The light looks along its direction from the camera's eye; straight
    // down uses world right as up.
    const math::Matrix44T<float>& light = manager.GetLightViewMatrix();
    ExpectNear(V3(light.m[0].z, light.m[1].z, light.m[2].z), math::Vector3Normalize(V3(0.3f, -0.8f, 0.5f)));
    manager.Update(Camera(), V3(0.0f, -1.0f, 0.0f), counters, false);
    const math::Matrix44T<float>& down = manager.GetLightViewMatrix();
    ExpectNear(V3(down.m[0].z, down.m[1].z, down.m[2].z), V3(0.0f, -1.0f, 0.0f));
    EXPECT_FALSE(std::isnan(down.m[0].x));
}

TEST(DirLightCsmManagerUpdate, PauseFreezesTheLightAndTheFits) {
    DirLightCsmManager manager;
    std::array<uint32_t, MAX_ATLAS_CASCADES> counters{};
    manager.Update(Camera(), math::Vector3Normalize(V3(0.3f, -0.8f, 0.5f)), counters, false);
    const math::Matrix44T<float> before = manager.GetLightViewMatrix();
    const float end = manager.GetShadowMapCascade(0).GetIntervalEnd();
    manager.SetUpdatePaused(true);
    DirLightCsmManager::Config config;
    config.m_CascadeFarClip = 50.0f;
    manager.ApplyConfig(config);
    manager.Update(Camera(2.0f), V3(1.0f, 0.0f, 0.0f), counters, false);
    EXPECT_EQ(manager.GetLightViewMatrix().m[0].x, before.m[0].x);
    EXPECT_EQ(manager.GetLightViewMatrix().m[2].z, before.m[2].z);
    EXPECT_EQ(manager.GetShadowMapCascade(0).GetIntervalEnd(), end);
    EXPECT_EQ(counters[0], 0u);
}

TEST(DirLightCsmManagerShaderConsts, DescribeTheActiveCascadesAndTheirQuadrants) {
    struct Case {
        unsigned count;
        float fadeStart;  // from the splits below
        math::Vector4T<float> flags;
    };
    DirLightCsmManager::Config config;
    config.m_CascadeNearClip = 1.0f;
    config.m_CascadeFarClip = 100.0f;
    config.m_CascadeSplitWeight = 0.0f;
    config.m_CascadeFadeRangeScale = 0.5f;
    config.m_ShadowStrength = 0.25f;
    // Uniform splits of 1 to 100: 4 cascades end at 25.75, 50.5, 75.25, 100;
    // 2 at 50.5, 100; 1 at 100.
    const Case kCases[] = {{4, 75.25f + 24.75f * 0.5f, {1.0f, 1.0f, 1.0f, 1.0f}},
                           {2, 50.5f + 49.5f * 0.5f, {1.0f, 1.0f, 0.0f, 0.0f}},
                           {1, 0.5f * 100.0f, {1.0f, 0.0f, 0.0f, 0.0f}}};
    for (const Case& c : kCases) {
        DirLightCsmManager manager;
        config.m_CascadeCount = c.count;
        manager.ApplyConfig(config);
        std::array<uint32_t, MAX_ATLAS_CASCADES> counters{};
        manager.Update(Camera(), math::Vector3Normalize(V3(0.3f, -0.8f, 0.5f)), counters, false);
        DirLightCsmManager::ShaderConsts consts;
        manager.GetShaderConsts(consts);
        const float t = 1.0f / 2048.0f;
        EXPECT_FLOAT_EQ(consts.m_cascadeFrustumViewDepths.w, 100.0f) << c.count;
        EXPECT_FLOAT_EQ(consts.m_cascadeFrustumViewDepths.z, c.count == 4 ? 75.25f : 100.0f) << c.count;
        EXPECT_FLOAT_EQ(consts.m_mappingParams.x, t);
        EXPECT_FLOAT_EQ(consts.m_mappingParams.y, 1.0f / (1024.0f - 2.0f * t));
        EXPECT_FLOAT_EQ(consts.m_mappingParams.z, 0.25f);
        EXPECT_FLOAT_EQ(consts.m_mappingParams.w, float(c.count));
        EXPECT_NEAR(consts.m_sunlightFadeAttenParams.x, c.fadeStart, 1e-3f) << c.count;
        EXPECT_FLOAT_EQ(consts.m_sunlightFadeAttenParams.y, 100.0f);
        EXPECT_NEAR(consts.m_sunlightFadeAttenParams.z, 1.0f / (100.0f - c.fadeStart), 1e-5f);
        EXPECT_FLOAT_EQ(consts.m_sunlightFadeAttenParams.w, t);
        EXPECT_EQ(consts.m_cascadeSplitSelectionFlags.x, c.flags.x);
        EXPECT_EQ(consts.m_cascadeSplitSelectionFlags.y, c.flags.y);
        EXPECT_EQ(consts.m_cascadeSplitSelectionFlags.z, c.flags.z);
        EXPECT_EQ(consts.m_cascadeSplitSelectionFlags.w, c.flags.w);
        // Applying a configuration leaves the low-quality ratio (0.7) alone.
        EXPECT_FLOAT_EQ(consts.m_lowShadowQualityDepth, 1.0f + 99.0f * 0.7f);
        for (unsigned i = 0; i < c.count; ++i) {
            const float qu = 0.5f * float(i & 1), qv = 0.5f * float(i >> 1);
            EXPECT_FLOAT_EQ(consts.m_cascadeMaxAtlasExtents[i].x, qu);
            EXPECT_FLOAT_EQ(consts.m_cascadeMaxAtlasExtents[i].w, qv + 0.5f);
            EXPECT_FLOAT_EQ(consts.m_cascadeMinAtlasExtents[i].x, qu + t);
            EXPECT_FLOAT_EQ(consts.m_cascadeMinAtlasExtents[i].z, qu + 0.5f - t);
            // A point inside the cascade's slice lands inside its quadrant,
            // its depth moved by the cascade's bias.
            const ShadowMapCascadeBase& cascade = manager.GetShadowMapCascade(i);
            const float depth = 0.5f * (cascade.GetIntervalStart() + cascade.GetIntervalEnd());
            const math::Vector4T<float> p(0.0f, 0.0f, depth, 1.0f);
            const math::Vector4T<float> tex = p * consts.m_sunlightViewProjTexMatrix[i];
            EXPECT_GT(tex.x, consts.m_cascadeMinAtlasExtents[i].x) << i;
            EXPECT_LT(tex.x, consts.m_cascadeMinAtlasExtents[i].z) << i;
            EXPECT_GT(tex.y, consts.m_cascadeMinAtlasExtents[i].y) << i;
            EXPECT_LT(tex.y, consts.m_cascadeMinAtlasExtents[i].w) << i;
            const math::Vector4T<float> clip = p * cascade.GetViewTransforms().GetViewProjMatrix();
            EXPECT_NEAR(tex.z, clip.z - 0.0035f, 1e-5f) << i;
            // The scale and offset are the projection-to-texture product's
            // diagonal and translation.
            const math::Matrix44T<float> projTex =
                cascade.GetViewTransforms().GetProjMatrix() * manager.GetShadowMapClip2TexMat(i);
            EXPECT_FLOAT_EQ(consts.m_sunlightProjTexMatScale[i].x, projTex.m[0].x);
            EXPECT_FLOAT_EQ(consts.m_sunlightProjTexMatOffset[i].y, projTex.m[3].y);
            EXPECT_EQ(consts.m_sunlightProjTexMatOffset[i].w, 0.0f);
            const math::Sphere& sphere = cascade.GetWorldSpaceBoundingSphere();
            EXPECT_FLOAT_EQ(consts.m_cascadeWorldBoundingSpheres[i].w, sphere.m_radius * sphere.m_radius);
        }
    }
}

TEST(DirLightCsmManagerConfig, ApplyingClampsAndTheBiasRebuildsTheTextureMatrices) {
    DirLightCsmManager manager;
    DirLightCsmManager::Config config;
    config.m_ShadowStrength = 3.0f;
    config.m_CascadeBias[1] = -0.25f;
    manager.ApplyConfig(config);
    EXPECT_FLOAT_EQ(manager.GetShadowStrength(), 1.0f);
    const math::Matrix44T<float>& m = manager.GetShadowMapClip2TexMat(1);
    EXPECT_FLOAT_EQ(m.m[3].z, -0.25f);
    EXPECT_FLOAT_EQ(m.m[3].x, 0.75f);
    EXPECT_FLOAT_EQ(m.m[3].y, 0.25f);
    EXPECT_FLOAT_EQ(m.m[0].x, 0.25f - 1.0f / 2048.0f);
    EXPECT_FLOAT_EQ(manager.GetShadowMapClip2TexMat(3).m[3].y, 0.75f);
}

TEST(DirLightCsmManagerConfig, InitialisingWithoutATargetsManagerFailsAndLeavesNoAtlas) {
    DirLightCsmManager manager;
    DirLightCsmManager::Config config;
    config.m_CascadeCount = 2;
    EXPECT_FALSE(manager.Initialise(config));
    EXPECT_EQ(manager.GetShadowMapAtlasRT(), nullptr);
    EXPECT_EQ(manager.GetShadowDepthMapAtlas(), nullptr);
    EXPECT_EQ(manager.GetShadowTranslucencyMapAtlas(), nullptr);
}

}  // namespace
}  // namespace tvk::graphics
