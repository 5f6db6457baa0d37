// The views' services: world positions to screen space (behind the camera
// included), the importance key that ranks shadow-casting lights, and the
// shadow-casting list the visible-light pass fills, with real light
// entities over light records and a real view frustum.
#include "game/marrow5/engineworld/render/scene_render_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/marrow5/engineworld/lights/light_source.h"
#include "game/marrow5/engineworld/render/screen_space.h"
#include "game/marrow5/engineworld/testsupport/scene_nodes.h"
#include "game/marrow5/engineworld/world/world.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "graphics/view/camera.h"
#include "hal/render/utils/render_types.h"

namespace tvk::game {
namespace {

using SrV3 = math::Vector3T<float>;

// A camera at `position` looking along +z, 90 degrees, square.
math::Matrix44T<float> SrView(const SrV3& position) {
    // Starts from an unrotated matrix and moves the world by the negated camera position. With the
    // camera at (1000, 200, 3000), the point (1100, 250, 3400) becomes (100, 50, 400) in view
    // space.
    math::Matrix44T<float> view;
    view.SetPos(SrV3(-position.x, -position.y, -position.z));
    return view;
}
// 1.5707964 is 90 degrees and the aspect is 1, so at any depth the visible half width and half
// height equal that depth. The expected numbers in the tests below lean on this.
math::Matrix44T<float> SrProjection() { return graphics::PerspectiveProjection(1.5707964f, 1.0f, 1.0f, 100000.0f); }

graphics::SceneViewData SrSceneView(const SrV3& position) {
    graphics::SceneViewData view;
    view.SetTransforms(SrView(position), SrProjection());
    return view;
}

// Builds a light entity over a fresh record. The shadow flag and the shadow strength move
// together, so a light made without shadows has the flag off and a strength of 0, and no case
// mixes the two.
shared_ptr<LightSource> SrLight(const SrV3& position, uint32_t radiusTiles, bool shadows) {
    shared_ptr<StaticPointLight> record = StaticPointLight::Pool::MakeShared();
    record->SetPosition(position);
    record->SetLevel(0);
    record->SetRadiusGrid(radiusTiles, true);
    record->SetRGB(0xFFFFFFFFu);
    record->SetShadowsEnabled(shadows);
    record->SetShadowStrength(shadows ? 1.0f : 0.0f);
    return PlacedLight(record, 1);
}

using SceneRenderManagerTest = GraphNodePoolTest;

TEST(ScreenSpaceTest, ConvertsInFrontAndKeepsXYBehindTheCamera) {
    // With the camera at the origin the view changes nothing, so the expected depth is simply the
    // input z and the screen values can be worked out by hand: (0, 50, 100) gives 50 / 100 = 0.5,
    // negated to -0.5.
    const math::Matrix44T<float> view = SrView(SrV3(0, 0, 0));
    math::Matrix44T<float> viewProjection = view * SrProjection();
    struct Case {
        const char* what;
        SrV3 in;
        bool positiveDepth;
        SrV3 out;
    };
    const Case cases[] = {
        {"straight ahead", SrV3(0, 0, 100), true, SrV3(0, 0, 100)},
        {"ahead, negated depth", SrV3(0, 0, 100), false, SrV3(0, 0, -100)},
        // At 90 degrees a point as far right as ahead sits on the edge.
        {"right edge", SrV3(100, 0, 100), true, SrV3(1, 0, 100)},
        {"up is screen-negative", SrV3(0, 50, 100), true, SrV3(0, -0.5f, 100)},
        {"behind, positive depth", SrV3(7, -3, -100), true, SrV3(7, -3, 1)},
        {"behind, negative depth", SrV3(7, -3, -100), false, SrV3(7, -3, -1)},
    };
    for (const Case& c : cases) {
        SrV3 out;
        ScreenSpace::ConvertToScreenSpace(c.in, out, view, viewProjection, c.positiveDepth);
        EXPECT_NEAR(out.x, c.out.x, 1e-4f) << c.what;
        EXPECT_NEAR(out.y, c.out.y, 1e-4f) << c.what;
        // Depth is in world units of around 100, hence the wider tolerance than for the normalised
        // x and y.
        EXPECT_NEAR(out.z, c.out.z, 1e-3f) << c.what;
    }
}

// A world holds a scene graph, whose nodes come from the pool.
class ScreenSpaceWorldTest : public SceneRenderManagerTest {};

TEST_F(ScreenSpaceWorldTest, WorldAndViewFormsUseTheirMatricesAndNoWorldGivesMinusOnes) {
    // An off-origin camera makes the translation matter: the point lies (100, 50, 400) from it,
    // which projects to x = 0.25, y = -0.125 and depth 400.
    const SrV3 camera(1000, 200, 3000);
    const math::Matrix44T<float> view = SrView(camera);
    const math::Matrix44T<float> projection = SrProjection();
    const SrV3 in(1100, 250, 3400);
    SrV3 expected;
    ScreenSpace::ConvertToScreenSpace(in, expected, view, view * projection, true);
    // The matrix form supplies the expected value for the other forms, so one part of it is pinned
    // to a number worked out by hand.
    ASSERT_NEAR(expected.z, 400.0f, 1e-2f);

    World world;
    world.SetLastCameraMatrices(view, projection, view * projection);
    SrV3 out;
    ScreenSpace::ConvertToScreenSpace(in, out, &world, true);
    // Exact equality is fair here: the world hands back the matrices it was given and the same
    // arithmetic runs on them.
    EXPECT_EQ(out, expected);
    // The scene view is given only view and projection and has to supply the product itself, so
    // its result is compared within a tolerance.
    ScreenSpace::ConvertToScreenSpace(in, out, SrSceneView(camera), true);
    EXPECT_NEAR(out.x, expected.x, 1e-5f);
    EXPECT_NEAR(out.y, expected.y, 1e-5f);
    EXPECT_NEAR(out.z, expected.z, 1e-2f);
    // The cast ties the call to the World overload, as a bare nullptr has no such type of its own.
    ScreenSpace::ConvertToScreenSpace(in, out, static_cast<const World*>(nullptr), true);
    EXPECT_EQ(out, SrV3(-1, -1, -1));
}

TEST(LightShadowImportanceKeyTest, TheSumIsSingleWithKeysInStepsOf256) {
    // The weights are for distance, radius and intensity, in that order, and add up to the
    // permitted maximum of 1.
    const LightShadowImportanceKeyGenerator keys(0.6f, 0.1f, 0.3f);
    const SrV3 reference(0, 0, 0);
    // Puts the sphere on the x axis with the reference at the origin, so the distance argument is
    // exactly the distance to the sphere's centre.
    auto key = [&](float distance, float radius, float intensity) {
        math::Sphere sphere;
        sphere.Set(SrV3(distance, 0, 0), radius);
        return keys.CalculateShadowCastingImportanceKey(reference, sphere, intensity);
    };
    // 0.6 of 2^32 lies where a float's step is 256: the distance term alone
    // fixes the key to a step, radius and intensity only lift it over one.
    struct Case {
        const char* what;
        float distance, radius, intensity;
        uint64_t key;
    };
    const Case cases[] = {
        {"the light", 1000, 512, 1.0f, 2576979968u},
        {"100 nearer shares its key", 900, 512, 1.0f, 2576979968u},
        {"100 farther shares its key", 1100, 512, 1.0f, 2576979968u},
        {"200 farther is a step lower", 1200, 512, 1.0f, 2576979712u},
        {"200 more radius is within the step", 1000, 712, 1.0f, 2576979968u},
        {"2000 radius lifts it a step", 1000, 2000, 1.0f, 2576980224u},
        {"4000 radius lifts it two", 1000, 4000, 0.0f, 2576980480u},
        {"eight times as bright is within the step", 1000, 512, 8.0f, 2576979968u},
        {"at the reference itself", 0, 0, 0.0f, 2576980480u},
    };
    // The last row gives the ceiling of the distance term. 0.6 as a float is 10066330 / 2^24, and
    // times 2^32 that is 10066330 * 256 = 2576980480. The light at 1000 comes out two steps of 256
    // below it and the one at 1200 three steps below.
    for (const Case& c : cases) {
        const uint64_t k = key(c.distance, c.radius, c.intensity);
        EXPECT_EQ(k, c.key) << c.what;
        // Between 2^31 and 2^32 neighbouring floats are 256 apart, so a remainder here would mean
        // that the sum had been formed in a wider type.
        EXPECT_EQ(k % 256u, 0u) << c.what;
    }
    // The key is the low 32 bits of the truncated sum: a whole weight on a
    // distance of 0 rounds to 2^32 in single precision and keeps nothing.
    const LightShadowImportanceKeyGenerator distanceOnly(1.0f, 0.0f, 0.0f);
    math::Sphere at;
    at.Set(SrV3(0, 0, 0), 0.0f);
    EXPECT_EQ(distanceOnly.CalculateShadowCastingImportanceKey(reference, at, 0.0f), 0u);
    // These weights add up to 1.2. The expected text is a regular expression, so the brackets and
    // plus signs of the assertion message are escaped.
    EXPECT_DEATH(LightShadowImportanceKeyGenerator(0.7f, 0.2f, 0.3f),
                 "\\(dstWeight \\+ radiusWeight \\+ intensityWeight\\) <= 1.0f");

    // The view form measures to the light's far side along the view.
    graphics::ViewTransforms view(SrView(SrV3(0, 0, 0)), SrProjection());
    math::Sphere sphere;
    sphere.Set(SrV3(0, 0, 1000), 200);
    // The centre is 1000 ahead and the radius 200, so the far side lies at 1200. The key must
    // equal that of a sphere of radius 200 at distance 1200 from a reference position.
    EXPECT_EQ(keys.CalculateShadowCastingImportanceKey(view, SrV3(0, 0, 1000), sphere, 1.0f), key(1200, 200, 1.0f));
}

TEST_F(SceneRenderManagerTest, OnlyShadowingNearEnoughLargeEnoughLightsJoinTheList) {
    const graphics::SceneViewData view = SrSceneView(SrV3(0, 0, 0));
    struct Case {
        const char* what;
        SrV3 position;
        uint32_t radiusTiles;
        bool shadows;
        float minRadius, maxDistance;
        bool listed;
    };
    // A tile is 128 units: 2 tiles reach 256 (or 320 with the record's
    // half-tile rounding); the near surface is the centre less the radius.
    const Case cases[] = {
        {"near shadowing light", SrV3(0, 0, 2000), 2, true, 0.0f, 4000.0f, true},
        {"record without shadows", SrV3(0, 0, 2000), 2, false, 0.0f, 4000.0f, false},
        {"surface past the limit", SrV3(0, 0, 9000), 2, true, 0.0f, 4000.0f, false},
        {"too small", SrV3(0, 0, 2000), 2, true, 1000.0f, 4000.0f, false},
    };
    // With a reach of 256 to 320, the light at 2000 has its near surface at 1744 or 1680, inside
    // the limit of 4000. The one at 9000 has it at 8744 or 8680, outside. A reach of at most 320
    // also fails the minimum radius of 1000.
    for (const Case& c : cases) {
        // A fresh manager for each case, since the list keeps what earlier calls added.
        SceneRenderManager manager;
        shared_ptr<LightSource> light = SrLight(c.position, c.radiusTiles, c.shadows);
        manager.AddShadowCastingPointLight(view, c.minRadius, c.maxDistance, light, light->GetWorldSphere());
        EXPECT_EQ(manager.GetVisibleShadowCastingLights().size(), c.listed ? 1u : 0u) << c.what;
        // The list and the lookup by light pointer are two ways into the same result and have to
        // agree, for refused lights too.
        EXPECT_EQ(manager.IsVisibleShadowCastingLight(light.get()), c.listed) << c.what;
    }
}

TEST_F(SceneRenderManagerTest, TheKeyComesFromTheCameraUnlessAReferencePositionIsSet) {
    const graphics::SceneViewData view = SrSceneView(SrV3(0, 0, 0));
    shared_ptr<LightSource> light = SrLight(SrV3(300, 0, 2000), 2, true);
    const math::Sphere sphere = light->GetWorldSphere();
    SceneRenderManager manager;
    // The manager's own generator is used for the expected keys, so the test holds whatever
    // weights the manager is set up with.
    const LightShadowImportanceKeyGenerator& keys = manager.GetImportanceKeyGenerator();
    manager.AddShadowCastingPointLight(view, 0.0f, 10000.0f, light, sphere);
    ASSERT_EQ(manager.GetVisibleShadowCastingLights().size(), 1u);
    // The entry has to be locked to reach the light, so being listed does not keep a light alive.
    EXPECT_EQ(manager.GetVisibleShadowCastingLights()[0].m_lightSource.lock(), light);
    // With no reference position set, the key comes from the view form, measured along the
    // camera's view to the centre of the sphere.
    EXPECT_EQ(manager.GetVisibleShadowCastingLights()[0].m_importanceKey,
              keys.CalculateShadowCastingImportanceKey(view.GetViewTransforms(), sphere.GetCentre(), sphere,
                                                       light->GetCurrentIntensity()));

    // About 5576 from the light, against some 2300 from the camera to the light's far side, so the
    // two forms measure clearly different distances.
    const SrV3 reference(5000, 0, 5000);
    // The same light is about to be offered again, and offering it while it is still listed
    // asserts.
    manager.ClearVisibleShadowCastingLights();
    manager.SetShadowReferencePosition(reference);
    manager.AddShadowCastingPointLight(view, 0.0f, 10000.0f, light, sphere);
    ASSERT_EQ(manager.GetVisibleShadowCastingLights().size(), 1u);
    EXPECT_EQ(manager.GetVisibleShadowCastingLights()[0].m_importanceKey,
              keys.CalculateShadowCastingImportanceKey(reference, sphere, light->GetCurrentIntensity()));
}

TEST_F(SceneRenderManagerTest, OfferingALightTwiceInOneViewAsserts) {
    const graphics::SceneViewData view = SrSceneView(SrV3(0, 0, 0));
    shared_ptr<LightSource> light = SrLight(SrV3(0, 0, 2000), 2, true);
    SceneRenderManager manager;
    manager.AddShadowCastingPointLight(view, 0.0f, 10000.0f, light, light->GetWorldSphere());
    // A death test runs its statement in a child process, so the assertion leaves this process's
    // manager untouched, with the light still listed once.
    EXPECT_DEATH(manager.AddShadowCastingPointLight(view, 0.0f, 10000.0f, light, light->GetWorldSphere()),
                 "m_visibleShadowCastingLights.find\\(lightSource.get\\(\\)\\) == "
                 "m_visibleShadowCastingLights.end\\(\\)");
    // A new view starts afresh.
    manager.ClearVisibleShadowCastingLights();
    manager.AddShadowCastingPointLight(view, 0.0f, 10000.0f, light, light->GetWorldSphere());
    EXPECT_EQ(manager.GetVisibleShadowCastingLights().size(), 1u);
}

TEST_F(SceneRenderManagerTest, TheVisibleLightPassListsInViewUnoccludedLightsOnly) {
    const graphics::SceneViewData view = SrSceneView(SrV3(0, 0, 0));
    struct Case {
        const char* what;
        SrV3 position;
        bool occluded;
        // Two separate outcomes: sphere says that the light's bounding sphere was handed back,
        // seen that the light was marked visible and joined the shadow-casting list. The last row
        // has the first without the second.
        bool sphere, seen;
    };
    // For the grazing row the left edge is the plane x = -z, and the centre (-2410, 0, 2000) lies
    // 410 / sqrt(2), about 290, outside it. With a reach of 320 the box has a corner at x = -2090,
    // z = 2320, which is inside, while 0.8 of 320 is only 256 and falls short.
    const Case cases[] = {
        {"ahead", SrV3(0, 0, 2000), false, true, true},
        {"ahead but occluded", SrV3(0, 0, 2000), true, false, false},
        {"behind", SrV3(0, 0, -3000), false, false, false},
        // Its box grazes the left edge; the core of 0.8 of its reach does not.
        {"grazing the edge", SrV3(-2410, 0, 2000), false, true, false},
    };
    for (const Case& c : cases) {
        SceneRenderManager manager;
        shared_ptr<LightSource> light = SrLight(c.position, 2, true);
        // Set beforehand, so a false afterwards shows that the pass cleared the mark rather than
        // never touching it.
        light->SetVisibleLastFrame(true);
        std::vector<math::Sphere> spheres;
        manager.AddVisiblePointLight(view, 0.0f, 10000.0f, light, c.occluded, spheres);
        EXPECT_EQ(spheres.size(), c.sphere ? 1u : 0u) << c.what;
        EXPECT_EQ(light->GetVisibleLastFrame(), c.seen) << c.what;
        EXPECT_EQ(manager.GetVisibleShadowCastingLights().size(), c.seen ? 1u : 0u) << c.what;
    }
}

// The camera-frustum display draws only with its switch: the view's and
// the culling frustums with their near corners, and each clip plane at the
// centre of the view's near plane with a line to it, the first one's also
// from the origin.
TEST(SceneRenderManagerDebugTest, TheCameraFrustumDisplayDrawsBothFrustumsAndTheClipPlanes) {
    DebugPrimitiveCollectorBasic::Config config;
    // Has to exist before the manager draws, since it records the primitives that are counted
    // below. The last line of the test destroys it again.
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::CreateCollector("", config);
    SceneRenderManager manager;
    const graphics::SceneViewData view = SrSceneView({0.0f, 0.0f, 0.0f});
    // Standing 500 further back gives the second frustum its near plane at z = -499 instead of 1,
    // which tells the two sets of corners apart.
    const graphics::SceneViewData culling = SrSceneView({0.0f, 0.0f, -500.0f});
    // The first plane is y = 100. The second has a normal of length 2, so 2z = 600 puts it at z =
    // 300; drawing code that took the normal for a unit vector would miss that point.
    const SceneRenderManager::ClipPlanes planes = {math::PlaneT<float>(SrV3(0.0f, 1.0f, 0.0f), -100.0f),
                                                   math::PlaneT<float>(SrV3(0.0f, 0.0f, 2.0f), -600.0f)};
    manager.SetCurrentView(view.GetViewFrustum(), culling.GetViewFrustum(), planes);
    const render::Viewport viewport;
    manager.RenderDebug(viewport);
    EXPECT_TRUE(collector->GetFrustums().empty()) << "off by default";
    EXPECT_TRUE(collector->GetLines().empty());

    // The switch is static and so shared by every manager. It is turned off again straight after
    // the draw, before any assertion can leave the test early.
    SceneRenderManager::m_showCameraFrustum = true;
    manager.RenderDebug(viewport);
    SceneRenderManager::m_showCameraFrustum = false;
    // Four near corners for each of two frustums, the view's four first and then the culling
    // frustum's.
    ASSERT_EQ(collector->GetEllipsoids().size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        const auto& corner = collector->GetEllipsoids()[i];
        EXPECT_EQ(corner.m_Data.m_Colour, i < 4 ? 0xFFFFFFFFu : 0xFFFF0000u) << i;
        EXPECT_EQ(corner.m_Radii.x, 1.0f);
        EXPECT_NEAR(corner.m_Centre.z, i < 4 ? 1.0f : -499.0f, 1e-3f) << "on the near plane";
    }
    ASSERT_EQ(collector->GetFrustums().size(), 3u);
    EXPECT_EQ(collector->GetFrustums()[0].m_Data.m_Colour, 0xFFFFFFFFu);
    EXPECT_EQ(collector->GetFrustums()[1].m_Data.m_Colour, 0xFFFF0000u);
    EXPECT_EQ(collector->GetFrustums()[2].m_Data.m_Colour, 0xFFFFFF00u);
    ASSERT_EQ(collector->GetPlanes().size(), 2u);
    EXPECT_EQ(collector->GetPlanes()[0].m_Data.m_Colour, 0xFF00FFFFu);
    EXPECT_EQ(collector->GetPlanes()[1].m_Data.m_Colour, 0xFFFF00FFu);

    struct Case {
        uint32_t colour;
        SrV3 start, end;
    };
    // The near plane is 1 ahead of a camera at the origin, so its centre is (0, 0, 1). Each line
    // from there ends at the nearest point of its plane, and the list is in the order of drawing.
    const Case lines[] = {
        {0xFF00FFFFu, {0.0f, 0.0f, 1.0f}, {0.0f, 100.0f, 1.0f}},   // near-plane centre up to y = 100
        {0xFFFF00FFu, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 300.0f}},   // and on to z = 300
        {0xFF000000u, {0.0f, 0.0f, 0.0f}, {0.0f, 100.0f, 0.0f}},   // the origin to the first plane
    };
    // The frustum outlines may come as lines of their own colours too.
    std::vector<DebugPrimitiveCollectorBasic::Line> planeLines;
    // Keeps the drawing order while dropping lines of other colours, so entry i can be compared
    // with expected line i.
    for (const auto& line : collector->GetLines()) {
        const uint32_t colour = line.m_Data.m_Colour;
        if (colour == 0xFF00FFFFu || colour == 0xFFFF00FFu || colour == 0xFF000000u) planeLines.push_back(line);
    }
    ASSERT_EQ(planeLines.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const auto& line = planeLines[i];
        EXPECT_EQ(line.m_Data.m_Colour, lines[i].colour) << i;
        for (int axis = 0; axis < 3; ++axis) {
            // Steps through x, y and z as three floats in a row, starting from x.
            EXPECT_NEAR((&line.m_Start.x)[axis], (&lines[i].start.x)[axis], 1e-3f) << i;
            EXPECT_NEAR((&line.m_End.x)[axis], (&lines[i].end.x)[axis], 1e-3f) << i;
        }
    }
    DebugPrimitiveCollectorBasic::DestroyCollector("");
}

}  // namespace
}  // namespace tvk::game
