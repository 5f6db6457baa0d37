// The point-light shadow renderer on Mesa: lights drawn most important
// first into the real atlas until it is full, the faces the main view can
// see, the effect switch that draws nothing and clears the atlas when it
// comes back, the face pass module left off for an empty list, a face over
// its caster capacity, and the occluded-caster cull.
#include "game/marrow5/engineworld/lights/point_light_shadow_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/marrow5/engineworld/lights/light_source.h"
#include "game/marrow5/engineworld/render/scene_graph_renderer.h"
#include "game/marrow5/engineworld/testsupport/village_world_fixture.h"
#include "game/marrow5/engineworld/testsupport/world_golden.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "golden_image.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/marrow7/effects/shadows/point_light_shadows.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_sort_key.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "graphics/marrow7/scenegraph/graph_root.h"
#include "graphics/marrow7/scenegraph/vis_test_functors.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "graphics/view/camera.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "log_capture.h"
#include "math/matrix/projection.h"

namespace tvk::game {
namespace {

using PlV3 = math::Vector3T<float>;

// A main view at `eye` looking along +z, `fov` radians wide, out to 20000.
graphics::SceneViewData PlMainView(const PlV3& eye, float fov = 1.5707964f) {
    graphics::Camera camera(tvk::PERSPECTIVE_PROJECTION);
    camera.SetVerticalFov(fov);
    camera.SetAspect(1.0f);
    camera.SetNearClip(1.0f);
    camera.SetFarClip(20000.0f);
    camera.SetPos(eye);
    graphics::SceneViewData view;
    view.SetTransforms(camera);
    return view;
}

// The atlas depth as grey RGBA, row by row, through a colour copy (the
// depth format cannot be read directly).
std::vector<uint8_t> PlAtlasAsGrey(render::RenderContext& context, graphics::MW7Core& core,
                                   const graphics::PointLightSMManager& manager) {
    const render::Texture* depth = manager.GetShadowCubeMapAtlasDepthTexture();
    if (depth == nullptr) return {};
    const uint32_t side = depth->GetDesc().m_Width;
    render::Texture::Desc colour;
    colour.m_Width = side;
    colour.m_Height = side;
    colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
    auto copy = make_shared<render::RenderTargets>();
    if (!copy->Create("AtlasCopy", render::TEXTURE_TYPE_2D, &colour, 1, render::Texture::Desc(), 0)) return {};
    render::DrawCallState state;
    core.GetRenderToTexture().RenderTextureToQuad(context, state, copy.get(), depth,
                                                  &render::BuiltinStates::Instance().m_PointClampSamplerState, nullptr);
    std::vector<uint8_t> rgba(size_t(side) * side * 4);
    context.ReadColourTargetData(copy.get(), rgba.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, side, side);
    return rgba;
}

class PointLightShadowRendererTest : public tvk::test::MW7CoreFixture {
protected:
    void SetUp() override {
        MW7CoreFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The face passes and the atlas read-back draw with the primitive
        // programs, which the application frame makes.
        m_madeFamily = PrimitiveShaderFamily::InstancePtr() == nullptr;
        if (m_madeFamily) {
            ASSERT_TRUE(PrimitiveShaderFamily::Create());
        }
        graphics::EffectManager& effects = m_core->GetEffectManager();
        m_savedShadows = effects.IsEnabled(graphics::POINT_LIGHT_SHADOWS);
        effects.EnableEffect(graphics::POINT_LIGHT_SHADOWS, true);
        // Two lights of two levels in a 2048 atlas.
        ASSERT_TRUE(Shadows().OnQualityChange(graphics::GRAPHICS_QUALITY_LOW));
        graphics::DrawableQueue::ConfigList configs;
        configs.push_back({graphics::RenderPassType::POINT_LIGHT_SHADOW, 64,
                           graphics::DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR});
        m_renderer = std::make_unique<SceneGraphRenderer>(m_core.get(), configs, 8, 8);
        m_root = std::make_unique<graphics::GraphRoot>();
    }
    void TearDown() override {
        m_lights.clear();
        m_list.clear();
        if (!IsSkipped() && m_core) {
            graphics::PointLightSMManager& manager = Shadows().GetPointLightSMManager();
            while (!manager.GetActivePointLightSMs().empty()) {
                manager.FreePointLightSM(manager.GetActivePointLightSMs().back());
            }
            m_core->GetEffectManager().EnableEffect(graphics::POINT_LIGHT_SHADOWS, m_savedShadows);
        }
        m_root.reset();
        m_renderer.reset();
        if (m_madeFamily) PrimitiveShaderFamily::Destroy();
        graphics::PointLightSMManager::m_cullOccludedShadowCasters = false;
        graphics::PointLightSMManager::m_ClearShadowMapDepthAtlas = true;
        MW7CoreFixture::TearDown();
    }
    graphics::PointLightShadows& Shadows() {
        return m_core->GetEffectManager().GetEffect<graphics::PointLightShadows>(graphics::POINT_LIGHT_SHADOWS);
    }
    // A light of radius `radius` at `at`, hung under the root, listed with
    // importance `key`.
    shared_ptr<LightSource> AddLight(const PlV3& at, float radius, uint64_t key) {
        shared_ptr<StaticPointLight> record = StaticPointLight::Pool::MakeShared();
        record->SetRadius(radius, true);
        graphics::GraphNode* node = graphics::GraphNode::Create();
        shared_ptr<LightSource> light =
            LightSource::Pool::MakeShared(node, shared_ptr<WorldBase>(), nullptr, record, uint32_t(m_lights.size()));
        node->SetEntity(light.get());
        light->SetTranslation(at);
        m_root->GetRoot()->AddChild(node);
        m_lights.push_back(light);
        m_list.push_back({light, key});
        return light;
    }
    // The per-leaf test defaults to the plain frustum test.
    std::vector<PointLightShadowRenderer::PointLightSMJobData> Render(const graphics::SceneViewData& main,
                                                                      bool withRoot = true,
                                                                      graphics::VisTestFunctor test = {}) {
        graphics::PointLightShadowPassVisTestFunctor functor(math::Sphere(), main.GetViewFrustum());
        if (!test) test = graphics::DefaultVisTestFunctor();
        const PlV3 eye = main.GetViewTransforms().GetCameraPos();
        PointLightShadowRenderer renderer(*m_core, *m_renderer, functor, test, m_list, eye);
        renderer.RenderPointLightShadows(++m_tick, 0, m_core->GetEffectManager(), main,
                                         withRoot ? m_root.get() : nullptr);
        return renderer.GetJobs();
    }
    std::vector<uint8_t> AtlasAsGrey() { return PlAtlasAsGrey(Primary(), *m_core, Shadows().GetPointLightSMManager()); }
    static size_t VisibleFaces(const PointLightShadowRenderer::PointLightSMJobData& job) {
        size_t count = 0;
        for (bool visible : job.m_faceVisible) count += visible ? 1 : 0;
        return count;
    }

    bool m_savedShadows = false;
    bool m_madeFamily = false;
    uint32_t m_tick = 0;
    std::unique_ptr<SceneGraphRenderer> m_renderer;
    std::unique_ptr<graphics::GraphRoot> m_root;
    std::vector<shared_ptr<LightSource>> m_lights;
    std::vector<VisibleShadowCastingLightInfo> m_list;
};

// Three lights for an atlas of two: the two most important get maps and
// render, whatever order the list came in; the third is skipped.
TEST_F(PointLightShadowRendererTest, AFullAtlasSkipsTheLeastImportantLights) {
    if (IsSkipped()) return;
    const shared_ptr<LightSource> low = AddLight({0, 0, 2000}, 400.0f, 5);
    const shared_ptr<LightSource> high = AddLight({600, 0, 2000}, 400.0f, uint64_t(1) << 40);
    const shared_ptr<LightSource> middle = AddLight({-600, 0, 2000}, 400.0f, (uint64_t(1) << 40) - 1);
    const auto jobs = Render(PlMainView({0, 0, 0}));
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].m_pointLightSM, high->GetPointLightSM());
    EXPECT_EQ(jobs[1].m_pointLightSM, middle->GetPointLightSM());
    EXPECT_EQ(low->GetPointLightSM(), nullptr) << "no room left for the least important";
    EXPECT_EQ(m_list.front().m_importanceKey, uint64_t(1) << 40) << "sorted in place, largest first";
    for (const auto& job : jobs) EXPECT_NE(job.m_pointLightSM->GetLODLevel(), -1);
    // The maps are kept: the next frame takes the same ones.
    graphics::PointLightSM* kept = high->GetPointLightSM();
    const auto again = Render(PlMainView({0, 0, 0}));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].m_pointLightSM, kept);
}

// Just behind a wide camera, the face pointing back past it is left out
// and the other five are drawn.
TEST_F(PointLightShadowRendererTest, OnlyTheFacesTheMainViewSeesAreDrawn) {
    if (IsSkipped()) return;
    AddLight({0, 0, -50}, 1000.0f, 1);
    const auto jobs = Render(PlMainView({0, 0, 0}, 2.1f));
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(VisibleFaces(jobs[0]), 5u);
    for (unsigned face = 0; face < graphics::POINT_LIGHT_SM_CUBE_FACES; ++face) {
        if (jobs[0].m_faceVisible[face]) continue;
        for (const PlV3& corner : jobs[0].m_faceViews[face].GetViewFrustum().GetBoundaryPoints()) {
            EXPECT_LE(corner.z, -49.0f) << "the skipped face lies behind the camera";
        }
    }

    // Far ahead of the camera every face can reach what it sees.
    m_list.clear();
    AddLight({0, 0, 5000}, 300.0f, 2);
    const auto ahead = Render(PlMainView({0, 0, 0}));
    ASSERT_FALSE(ahead.empty());
    EXPECT_EQ(VisibleFaces(ahead[0]), 6u);
}

// An expired light is passed over without a map.
TEST_F(PointLightShadowRendererTest, ALightThatNoLongerExistsIsSkipped) {
    if (IsSkipped()) return;
    AddLight({0, 0, 2000}, 300.0f, 9);
    m_lights.clear();
    m_root->Reset();
    const auto jobs = Render(PlMainView({0, 0, 0}));
    EXPECT_TRUE(jobs.empty());
    EXPECT_TRUE(Shadows().GetPointLightSMManager().GetActivePointLightSMs().empty());
}

// With the effect off nothing is drawn and nothing allocated; when it comes
// back the atlas is cleared again before anything draws.
TEST_F(PointLightShadowRendererTest, WithTheEffectOffNothingDrawsAndTheNextFrameClearsTheAtlas) {
    if (IsSkipped()) return;
    AddLight({0, 0, 2000}, 300.0f, 1);
    graphics::EffectManager& effects = m_core->GetEffectManager();
    Render(PlMainView({0, 0, 0}));
    EXPECT_FALSE(graphics::PointLightSMManager::m_ClearShadowMapDepthAtlas) << "the first frame cleared";

    effects.EnableEffect(graphics::POINT_LIGHT_SHADOWS, false);
    graphics::PointLightSM* held = m_lights[0]->GetPointLightSM();
    m_lights[0]->SetPointLightSM(nullptr);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(Render(PlMainView({0, 0, 0})).empty());
    EXPECT_EQ(m_lights[0]->GetPointLightSM(), nullptr) << "nothing allocated while off";

    // Paint the atlas near so the clear shows.
    const render::RenderTargets* atlas = Shadows().GetPointLightSMManager().GetShadowCubeMapAtlasRT().get();
    Primary().ClearDepthStencilTarget(atlas, 0.0f, 0, render::OutputMergerState::CLEAR_DEPTH);
    effects.EnableEffect(graphics::POINT_LIGHT_SHADOWS, true);
    m_list.clear();
    Render(PlMainView({0, 0, 0}));
    const std::vector<uint8_t> grey = AtlasAsGrey();
    ASSERT_FALSE(grey.empty());
    EXPECT_EQ(grey[0], 255);
    EXPECT_EQ(grey[grey.size() - 4], 255) << "the whole atlas, not one light's slots";
}

// POINT_LIGHT_SHADOWS_PASS stays off for an empty list, and is off again
// after a frame with lights.
TEST_F(PointLightShadowRendererTest, TheFacePassModuleIsOnlyOnWhileLightsDraw) {
    if (IsSkipped()) return;
    graphics::EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(graphics::POINT_LIGHT_SHADOWS_PASS, false);
    tvk::test::LogCapture log;
    Render(PlMainView({0, 0, 0}));
    EXPECT_FALSE(effects.IsEnabled(graphics::POINT_LIGHT_SHADOWS_PASS));
    AddLight({0, 0, 2000}, 300.0f, 1);
    Render(PlMainView({0, 0, 0}));
    EXPECT_FALSE(effects.IsEnabled(graphics::POINT_LIGHT_SHADOWS_PASS));
}

// A face that finds more casters than it reserved logs it once and keeps
// them all.
TEST_F(PointLightShadowRendererTest, AFaceOverItsCasterCapacityLogs) {
    if (IsSkipped()) return;
    AddLight({0, 0, 2000}, 4000.0f, 1);
    // 800 lights ahead of the first one, in the face looking on along +z
    // (each large enough on screen to pass the graph's projected-size test).
    for (int i = 0; i < 800; ++i) {
        AddLight({float(i % 40) * 20.0f - 400.0f, float(i / 40) * 20.0f - 200.0f, 3000.0f}, 150.0f, 0);
    }
    m_list.resize(1);
    tvk::test::LogCapture log;
    // Every leaf that the walk reaches counts as a caster.
    const auto jobs = Render(PlMainView({0, 0, 0}), true,
                             [](math::IntersectionType(&)[graphics::GRAPH_VIEW_COUNT], math::Frustum&,
                                const math::Frustum&, int, const math::AABB&, const math::OBB&) { return true; });
    ASSERT_EQ(jobs.size(), 1u);
    size_t most = 0;
    for (const auto& casters : jobs[0].m_casters) most = std::max(most, casters.size());
    EXPECT_GT(most, PointLightShadowRenderer::POINT_LIGHT_FACE_ENTITY_COUNT);
    EXPECT_TRUE(log.Contains("POINT_LIGHT_FACE_ENTITY_COUNT initial capacity exceeded"));
}

// A caster whose enlarged frustum lies inside another's goes; identical
// frustums keep both (each enlarged one pokes out of the other); an invalid
// frustum always stays; the survivors keep their order.
TEST(PointLightShadowCullTest, OccludedCastersAreCulledAndIdenticalOnesKept) {
    auto frustumOf = [](float nearPlane, float farPlane, float fov) {
        math::Matrix44T<float> view = math::Matrix44Identity<float>();
        math::Matrix44T<float> projection;
        math::Matrix44PerspectiveFovLH(projection, fov, 1.0f, nearPlane, farPlane,
                                       math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
        return math::Frustum(view, projection);
    };
    const math::Frustum big = frustumOf(10.0f, 5000.0f, 1.5f);
    const math::Frustum small = frustumOf(1000.0f, 2000.0f, 0.2f);
    graphics::GraphEntityTransformData invalid;  // a default frustum is not valid
    graphics::GraphEntityList casters;
    auto entity = [](uintptr_t n) { return reinterpret_cast<graphics::GraphEntity*>(n); };
    casters.push_back({entity(1), {nullptr, big}});
    casters.push_back({entity(2), {nullptr, small}});
    casters.push_back({entity(3), invalid});
    casters.push_back({entity(4), {nullptr, big}});
    EXPECT_DEATH(PointLightShadowRenderer::CullOccludedShadowCasters(casters),
                 "graphics::PointLightSMManager::m_cullOccludedShadowCasters");
    graphics::PointLightSMManager::m_cullOccludedShadowCasters = true;
    PointLightShadowRenderer::CullOccludedShadowCasters(casters);
    graphics::PointLightSMManager::m_cullOccludedShadowCasters = false;
    std::vector<graphics::GraphEntity*> kept;
    for (const auto& c : casters) kept.push_back(c.first);
    EXPECT_EQ(kept, (std::vector<graphics::GraphEntity*>{entity(1), entity(3), entity(4)}));
}

TEST(ShadowMapLodColourTest, LevelsAreClampedToTheFiveColours) {
    struct Case {
        int lod;
        float r, g, b;
    } const cases[] = {{-3, 1.5f, 0, 0}, {0, 1.5f, 0, 0}, {1, 0, 1.5f, 0}, {2, 0, 1, 5.5f},
                       {3, 1.5f, 0, 5.5f}, {4, 1, 1, 1}, {9, 1, 1, 1}};
    for (const Case& c : cases) {
        const math::Vector4T<float> colour = graphics::GetShadowMapLodColour(c.lod);
        EXPECT_EQ(colour, math::Vector4T<float>(c.r, c.g, c.b, 1.0f)) << c.lod;
    }
}

}  // namespace
}  // namespace tvk::game

namespace tvk::game {
namespace {

// The village's own light at the house door, in a real world built over
// the village's four squares, drawn into a real atlas by the renderer.
class VillageDoorLightShadowTest : public VillageMapSquareTest {
protected:
    void TearDown() override {
        if (m_world != nullptr) {
            if (m_door != nullptr) m_door->SetPointLightSM(nullptr);
            m_world->Clear();
        }
        m_door.reset();
        m_world.reset();
        if (m_madeFamily) PrimitiveShaderFamily::Destroy();
        graphics::PointLightSMManager::m_ClearShadowMapDepthAtlas = true;
        VillageMapSquareTest::TearDown();
    }

    shared_ptr<World> m_world;
    shared_ptr<LightSource> m_door;
    bool m_madeFamily = false;
};

TEST_F(VillageDoorLightShadowTest, TheDoorLightsFacesMatchTheirPicture) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    m_madeFamily = PrimitiveShaderFamily::InstancePtr() == nullptr;
    if (m_madeFamily) {
        ASSERT_TRUE(PrimitiveShaderFamily::Create());
    }
    m_world = tvk::make_shared<World>(nullptr, m_core.get(), m_net.get(), m_config.get(), nullptr, m_builder.get(),
                                      shared_ptr<WorldAreaType>(), BUILD_MODE_WORLD_AREA, SQUARE_X - 1,
                                      SQUARE_Z - 1, SQUARE_X, SQUARE_Z,
                                      shared_ptr<World::RegionData>());
    const PlV3 corner{float(SQUARE_X) * MapSquare::FINE_SIDE, 0.0f,
                      float(SQUARE_Z) * MapSquare::FINE_SIDE};
    EntityLoadMetrics metrics;
    metrics.set(2);
    unsigned tick = 0;
    ASSERT_TRUE(Serve([&] { return m_world->Build(++tick, corner, metrics, 0) == 100; }));
    m_world->OnAllMapSquares([&](MapSquare& square) {
        for (const shared_ptr<LightSource>& light : square.GetMapSquarePointLights().GetLightSourcesLocal()) {
            m_door = light;
        }
    });
    ASSERT_NE(m_door, nullptr) << "the village's light at the house door";
    m_world->MainLogic(++tick);

    graphics::EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(graphics::POINT_LIGHT_SHADOWS, true);
    graphics::PointLightShadows& shadows = effects.GetEffect<graphics::PointLightShadows>(graphics::POINT_LIGHT_SHADOWS);
    ASSERT_TRUE(shadows.OnQualityChange(graphics::GRAPHICS_QUALITY_LOW));

    // Looking at the door from a little way off, along +z.
    const math::Sphere sphere = m_door->GetWorldSphere();
    const graphics::SceneViewData main = PlMainView(sphere.GetCentre() - PlV3(0.0f, 0.0f, 2.0f * sphere.GetRadius()));
    std::vector<VisibleShadowCastingLightInfo> lights{{m_door, 1}};
    graphics::DrawableQueue::ConfigList configs;
    configs.push_back({graphics::RenderPassType::POINT_LIGHT_SHADOW, 64,
                       graphics::DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR});
    SceneGraphRenderer renderer(m_core.get(), configs, 8, 8);
    graphics::PointLightShadowPassVisTestFunctor functor(sphere, main.GetViewFrustum());
    const graphics::VisTestFunctor test = std::ref(functor);
    const PlV3 eye = main.GetViewTransforms().GetCameraPos();
    PointLightShadowRenderer shadowRenderer(*m_core, renderer, functor, test, lights, eye);
    shadowRenderer.RenderPointLightShadows(++tick, 0, effects, main, &m_world->GetSceneGraph());

    ASSERT_EQ(shadowRenderer.GetJobs().size(), 1u);
    const PointLightShadowRenderer::PointLightSMJobData& job = shadowRenderer.GetJobs()[0];
    graphics::PointLightSM* map = m_door->GetPointLightSM();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(job.m_pointLightSM, map);
    // Its slot: the first light's level 0, six 256-texel faces along the top
    // of the atlas.
    EXPECT_EQ(map->GetLODLevel(), 0) << "the light fills much of the view";
    const graphics::ShadowCubeMapAtlasData& level = map->GetShadowCubeMapLodAtlasData()[size_t(map->GetLODLevel())];
    for (unsigned face = 0; face < graphics::POINT_LIGHT_SM_CUBE_FACES; ++face) {
        const math::Rect<int32_t>& r = level.m_facePixelRects[face];
        EXPECT_EQ(r.x, int32_t(face) * 256) << face;
        EXPECT_EQ(r.y, 0) << face;
        EXPECT_EQ(r.width, 256) << face;
    }
    std::vector<unsigned> drawn;
    for (unsigned face = 0; face < graphics::POINT_LIGHT_SM_CUBE_FACES; ++face) {
        if (job.m_faceVisible[face]) drawn.push_back(face);
    }
    EXPECT_EQ(drawn, (std::vector<unsigned>{0, 1, 2, 3, 4, 5}));
    size_t casters = 0;
    for (const auto& list : job.m_casters) casters += list.size();
    EXPECT_GT(casters, 0u) << "the graph finds the village's ground and scenery around the light";

    // The six faces of its level side by side, depth as grey. The village's
    // ground and scenery queue nothing for this pass yet, so every face
    // reads the far depth the clear and the faces' own reset leave.
    const std::vector<uint8_t> atlas = PlAtlasAsGrey(Primary(), *m_core, shadows.GetPointLightSMManager());
    ASSERT_FALSE(atlas.empty());
    const uint32_t side = shadows.GetPointLightSMManager().GetShadowCubeMapAtlasDepthTexture()->GetDesc().m_Width;
    const int faceSide = int(level.m_faceWidth);
    const int width = faceSide * int(graphics::POINT_LIGHT_SM_CUBE_FACES);
    std::vector<uint8_t> strip(size_t(width) * size_t(faceSide) * 4);
    for (unsigned face = 0; face < graphics::POINT_LIGHT_SM_CUBE_FACES; ++face) {
        const math::Rect<int32_t>& r = level.m_facePixelRects[face];
        for (int y = 0; y < faceSide; ++y) {
            for (int x = 0; x < faceSide; ++x) {
                const uint8_t depth = atlas[(size_t(r.y + y) * side + size_t(r.x + x)) * 4];
                uint8_t* to = &strip[(size_t(y) * size_t(width) + size_t(face) * size_t(faceSide) + size_t(x)) * 4];
                to[0] = to[1] = to[2] = depth;
                to[3] = 255;
            }
        }
    }
    EXPECT_EQ(WorldGoldenMismatch(strip, width, faceSide, "door_light_shadow_faces.png"), "");
}

// A new shadow quality cuts the atlas anew: the scene manager has it
// cleared at its next use and the active world's lights give their maps
// back, to take new ones from the new atlas.
TEST_F(VillageDoorLightShadowTest, AShadowQualityChangeTakesTheMapsBackFromTheLights) {
    ASSERT_NO_FATAL_FAILURE(Start());
    if (IsSkipped()) return;
    SceneManager scene(m_net.get(), m_core.get(), m_config.get(), nullptr, m_builder.get());
    scene.CreateWorldFromWorldArea(shared_ptr<WorldAreaType>(), SQUARE_X - 1, SQUARE_Z - 1, SQUARE_X, SQUARE_Z,
                                   false);
    m_world = scene.GetActiveWorld();
    EntityLoadMetrics metrics;
    metrics.set(2);
    unsigned tick = 0;
    const PlV3 corner{float(SQUARE_X) * MapSquare::FINE_SIDE, 0.0f, float(SQUARE_Z) * MapSquare::FINE_SIDE};
    ASSERT_TRUE(Serve([&] { return m_world->Build(++tick, corner, metrics, 0) == 100; }));
    m_world->OnAllMapSquares([&](MapSquare& square) {
        for (const shared_ptr<LightSource>& light : square.GetLightSourcesLocal()) m_door = light;
    });
    ASSERT_NE(m_door, nullptr);

    graphics::EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(graphics::POINT_LIGHT_SHADOWS, true);
    graphics::PointLightSMManager& manager =
        effects.GetEffect<graphics::PointLightShadows>(graphics::POINT_LIGHT_SHADOWS).GetPointLightSMManager();
    ASSERT_TRUE(effects.GetEffect<graphics::PointLightShadows>(graphics::POINT_LIGHT_SHADOWS)
                    .OnQualityChange(graphics::GRAPHICS_QUALITY_LOW));
    m_door->SetPointLightSM(manager.AllocPointLightSM());
    ASSERT_NE(m_door->GetPointLightSM(), nullptr);
    graphics::PointLightSMManager::m_ClearShadowMapDepthAtlas = false;

    scene.NotifyShadowQualityChanged();
    EXPECT_EQ(m_door->GetPointLightSM(), nullptr);
    EXPECT_TRUE(manager.GetActivePointLightSMs().empty()) << "the map went back to the atlas";
    EXPECT_TRUE(graphics::PointLightSMManager::m_ClearShadowMapDepthAtlas);
    m_world->Clear();
    m_world.reset();
    m_door.reset();
}

}  // namespace
}  // namespace tvk::game
