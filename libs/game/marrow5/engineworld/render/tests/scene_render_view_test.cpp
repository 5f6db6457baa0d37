// One view of the village through the world's scene render manager on Mesa:
// the passes a view's flags leave out (seen by a drawable that notes the
// passes of every gather), the view slot the cull stamps, the pre-pass and
// ambient-occlusion choice, multisampling from the targets, the light
// search's reach outside the grid and the lights it chooses, and the
// picture across the pond from the house.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/marrow5/engineworld/lights/light_source.h"
#include "game/marrow5/engineworld/render/scene_render_manager.h"
#include "game/marrow5/engineworld/testsupport/village_world_fixture.h"
#include "game/marrow5/engineworld/testsupport/world_golden.h"
#include "golden_image.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/marrow7/effects/pointlights/point_light_indices_effect.h"
#include "graphics/marrow7/effects/shadows/point_light_shadows.h"
#include "graphics/marrow7/effects/skybox/sky_box.h"
#include "graphics/marrow7/effects/skybox/sky_box_manager.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/shader_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "math/matrix/projection.h"

namespace tvk::game {
namespace {

using SvV3 = math::Vector3T<float>;
using Passes = std::vector<graphics::RenderPassType>;

constexpr int VIEW_W = 160;
constexpr int VIEW_H = 120;
constexpr float FINE_PER_TILE = 128.0f;

// Notes the passes of the view at every gather of a renderer it was added
// to; it draws nothing.
class PassRecorder final : public graphics::Drawable {
public:
    void GatherDrawableElements(graphics::DrawableQueue&, graphics::MW7Core&, const graphics::SceneViewData& view,
                                const graphics::EffectManager&) override {
        const graphics::SceneViewData::RenderPassTypeList types = view.GetRenderPassTypes();
        m_gathers.emplace_back(types.begin(), types.end());
    }
    // The gathers of the main view's passes (shadow faces left out).
    std::vector<Passes> MainGathers() const {
        std::vector<Passes> main;
        for (const Passes& p : m_gathers) {
            if (std::find(p.begin(), p.end(), graphics::RenderPassType::POINT_LIGHT_SHADOW) == p.end()) {
                main.push_back(p);
            }
        }
        return main;
    }
    size_t ShadowFaceGathers() const { return m_gathers.size() - MainGathers().size(); }

    std::vector<Passes> m_gathers;
};

class SceneRenderViewTest : public VillageMapSquareTest {
protected:
    void TearDown() override {
        SceneRenderManager::m_enableZPrePass = false;
        SceneRenderManager::m_enableDeferredShadows = false;
        SceneRenderManager::m_freezeCulling = false;
        if (m_vworld != nullptr) {
            m_vworld->GetSceneRenderManager().RemoveDrawable(&m_recorder);
            if (m_torch != nullptr) m_torch->SetPointLightSM(nullptr);
            m_vworld->Clear();
        }
        m_torch.reset();
        m_vworld.reset();
        render::RenderTargets::SafeReset(m_dst);
        render::RenderTargets::SafeReset(m_gbuffer);
        if (m_madeFamily) PrimitiveShaderFamily::Destroy();
        graphics::PointLightSMManager::m_ClearShadowMapDepthAtlas = true;
        VillageMapSquareTest::TearDown();
    }

    // The village built whole around its corner, with its torch at the
    // house door, point lighting and point-light shadows on.
    void BuildVillage() {
        ASSERT_NO_FATAL_FAILURE(Start());
        m_madeFamily = PrimitiveShaderFamily::InstancePtr() == nullptr;
        if (m_madeFamily) {
            ASSERT_TRUE(PrimitiveShaderFamily::Create());
        }
        m_vworld = VillageWorld();
        ASSERT_TRUE(BuildAroundCorner(*m_vworld, m_tick));
        m_vworld->OnAllMapSquares([&](MapSquare& square) {
            for (const shared_ptr<LightSource>& light : square.GetLightSourcesLocal()) m_torch = light;
        });
        ASSERT_NE(m_torch, nullptr) << "the village's torch at the house door";
        m_vworld->MainLogic(++m_tick);
        graphics::EffectManager& effects = m_core->GetEffectManager();
        for (graphics::EffectType type : {graphics::POINT_LIGHTING, graphics::POINT_LIGHT_SHADOWS}) {
            effects.EnableEffect(type, true);
            ASSERT_TRUE(effects.IsEnabled(type)) << graphics::EffectTypeStrings[type];
        }
        ASSERT_TRUE(effects.GetEffect<graphics::PointLightShadows>(graphics::POINT_LIGHT_SHADOWS)
                        .OnQualityChange(graphics::GRAPHICS_QUALITY_LOW));
        m_dst = Targets("SceneView", 1, 1);
        ASSERT_NE(m_dst, nullptr);
        m_vworld->GetSceneRenderManager().AddDrawable(&m_recorder);
    }

    // `colours` RGBA targets of the view's size with `samples` samples and
    // a depth-stencil target; null when the device cannot make them.
    static shared_ptr<render::RenderTargets> Targets(const char* name, int colours, uint32_t samples) {
        render::Texture::Desc colour;
        colour.m_Width = VIEW_W;
        colour.m_Height = VIEW_H;
        colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
        colour.m_SampleCount = samples;
        render::Texture::Desc depth = colour;
        depth.m_Format = render::FORMAT_D24_S8_UINT;
        const render::Texture::Desc descs[2] = {colour, colour};
        auto targets = make_shared<render::RenderTargets>();
        if (!targets->Create(name, render::TEXTURE_TYPE_2D, descs, colours, depth, 0)) return nullptr;
        return targets;
    }

    static graphics::ViewTransforms Looking(const SvV3& eye, const SvV3& at) {
        math::Matrix44T<float> view, projection;
        math::Matrix44LookAtLH(view, eye, at, SvV3(0, 1, 0), 10.0f);
        math::Matrix44PerspectiveFovLH(projection, 1.0f, float(VIEW_W) / float(VIEW_H), 10.0f, 30000.0f,
                                       math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
        graphics::ViewTransforms transforms;
        transforms.Set(view, projection);
        return transforms;
    }
    float Ground(float x, float z) const {
        int h = 0;
        m_vworld->GetHeightMap().GetFineHeight(h, 0, int(x), int(z), true, HEIGHT_OFFSET_NONE);
        return float(h);
    }
    // From across the pond (its far side from the house) towards the house
    // door and its torch.
    graphics::ViewTransforms AcrossThePond() const {
        const SvV3 pond(3191.0f * FINE_PER_TILE, 0.0f, 3208.0f * FINE_PER_TILE);
        const SvV3 house(3208.5f * FINE_PER_TILE, 0.0f, 3191.0f * FINE_PER_TILE);
        SvV3 eye = pond + (pond - house) * 0.45f;
        eye.y = Ground(eye.x, eye.z) + 700.0f;
        SvV3 at = house;
        at.y = Ground(at.x, at.z) + 100.0f;
        return Looking(eye, at);
    }
    static render::Viewport FullViewport() {
        render::Viewport viewport;
        viewport.m_Width = VIEW_W;
        viewport.m_Height = VIEW_H;
        return viewport;
    }
    void View(const graphics::ViewTransforms& transforms, unsigned flags = 0, int32_t viewSlot = 1,
              render::RenderTargets* dst = nullptr) {
        m_recorder.m_gathers.clear();
        m_vworld->GetSceneRenderManager().RenderView(dst != nullptr ? dst : m_dst.get(), m_gbuffer, *m_vworld, ++m_tick,
                                                     viewSlot, m_core->GetEffectManager(), transforms, FullViewport(),
                                                     flags);
    }
    // The view's pixels, top row first.
    std::vector<uint8_t> Picture() {
        std::vector<uint8_t> rows(size_t(VIEW_W) * VIEW_H * 4);
        Primary().ReadColourTargetData(m_dst.get(), rows.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0,
                                       uint32_t(VIEW_W), uint32_t(VIEW_H));
        return TopRowFirst(rows, VIEW_W, VIEW_H);
    }
    // Pixels that are not the white behind everything.
    // Pixels of the scene: neither the white sky nor a target still empty
    // (under load the first views can be read back before anything reached
    // them, and two empty frames look alike).
    static size_t Drawn(const std::vector<uint8_t>& pixels) {
        size_t n = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            n += pixels[i + 3] != 0 && (pixels[i] != 255 || pixels[i + 1] != 255 || pixels[i + 2] != 255);
        return n;
    }
    // Whether every program asked for so far has linked (one still linking
    // is not drawn with).
    bool ProgramsLinked() const {
        for (const graphics::Shader* shader : m_core->GetShaderManager().GetUniqueShaders()) {
            if (!shader->IsReady()) return false;
        }
        return true;
    }
    const VisibleShadowCastingLightInfos& Chosen() const {
        return m_vworld->GetSceneRenderManager().GetVisibleShadowCastingLights();
    }

    shared_ptr<World> m_vworld;
    shared_ptr<LightSource> m_torch;
    shared_ptr<render::RenderTargets> m_dst;
    shared_ptr<render::RenderTargets> m_gbuffer;
    PassRecorder m_recorder;
    unsigned m_tick = 0;
    bool m_madeFamily = false;
};

using graphics::RenderPassType;

TEST_F(SceneRenderViewTest, TheFlagsLeaveOutTheAuxiliaryHighlightAndQueryPasses) {
    ASSERT_NO_FATAL_FAILURE(BuildVillage());
    if (IsSkipped()) return;
    const Passes forward{RenderPassType::FORWARD_LIGHTING};
    const Passes highlight{RenderPassType::OBJECT_HIGHLIGHT};
    const Passes query{RenderPassType::FORWARD_LIGHTING, RenderPassType::QUERY};
    struct Case {
        const char* what;
        unsigned flags;
        std::vector<Passes> gathers;
        bool shadowsAndSky;
    };
    const Case cases[] = {
        // First, while the sky box has never been drawn.
        {"main passes only", SceneRenderManager::VIEW_MAIN_PASSES_ONLY, {forward}, false},
        {"every pass", 0, {forward, highlight, query}, true},
        {"no query", SceneRenderManager::VIEW_NO_QUERY, {forward, highlight}, true},
        {"no highlight", SceneRenderManager::VIEW_NO_HIGHLIGHT, {forward, query}, true},
        {"main passes only again", SceneRenderManager::VIEW_MAIN_PASSES_ONLY, {forward}, false},
    };
    // The sky box's targets stay with the core's target manager once made.
    const auto skyBoxTargetsMade = [&] {
        return m_core->GetRenderTargetsManager().GetStats().find("SkyBoxMap") != std::string::npos;
    };
    bool skyDrawn = false;
    // Refraction's targets are made in every view, bit 3 or not.
    graphics::EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(graphics::REFRACTION, true);
    ASSERT_TRUE(effects.IsEnabled(graphics::REFRACTION));
    for (const Case& c : cases) {
        // A fresh start for what the shadows leave behind.
        m_torch->SetPointLightSM(nullptr);
        const graphics::ViewTransforms transforms = AcrossThePond();
        View(transforms, c.flags);
        EXPECT_EQ(m_recorder.MainGathers(), c.gathers) << c.what;
        // The light search runs in every view; only the shadows wait.
        ASSERT_EQ(Chosen().size(), 1u) << c.what;
        EXPECT_EQ(Chosen()[0].m_lightSource.lock(), m_torch) << c.what;
        EXPECT_EQ(m_torch->GetPointLightSM() != nullptr, c.shadowsAndSky) << c.what;
        EXPECT_EQ(m_recorder.ShadowFaceGathers() > 0, c.shadowsAndSky) << c.what;
        skyDrawn = skyDrawn || c.shadowsAndSky;
        EXPECT_EQ(skyBoxTargetsMade(), skyDrawn) << c.what << ": the sky box drawn";
        EXPECT_NE(m_core->GetRenderTargetsManager().GetStats().find("RefractionRT"), std::string::npos) << c.what;
        EXPECT_TRUE(effects.IsEnabled(graphics::REFRACTION)) << c.what;
        // Every view hands the sky boxes its transforms and is remembered.
        EXPECT_EQ(m_core->GetSkyBoxManager().GetViewTransforms().GetViewMatrix(), transforms.GetViewMatrix()) << c.what;
        EXPECT_EQ(m_vworld->GetSceneRenderManager().GetPrevViewTransforms().GetCameraPos(), transforms.GetCameraPos())
            << c.what;
        EXPECT_EQ(m_vworld->GetLastCameraPosition(), transforms.GetCameraPos()) << c.what;
    }
}

TEST_F(SceneRenderViewTest, AViewWithoutASlotOfItsOwnCullsInTheMainViewsSlot) {
    ASSERT_NO_FATAL_FAILURE(BuildVillage());
    if (IsSkipped()) return;
    const graphics::GraphNode* square = m_vworld->GetCentreSquare()->GetNode();
    struct Case {
        int32_t viewSlot;
        int stamped;
    };
    for (const Case c : {Case{-1, 1}, Case{1, 1}, Case{4, 4}, Case{0, 0}}) {
        View(AcrossThePond(), SceneRenderManager::VIEW_MAIN_PASSES_ONLY, c.viewSlot);
        EXPECT_FALSE(m_vworld->GetSceneRenderManager().GetVisibleEntities().empty()) << c.viewSlot;
        for (int slot : {0, 1, 4}) {
            EXPECT_EQ(square->GetVisibleFrame(slot) == m_tick, slot == c.stamped)
                << "view slot " << c.viewSlot << ", slot " << slot;
        }
    }
}

TEST_F(SceneRenderViewTest, ThePrePassWritesDepthOnlyUnlessAmbientOcclusionReadsTheGBuffer) {
    ASSERT_NO_FATAL_FAILURE(BuildVillage());
    if (IsSkipped()) return;
    m_gbuffer = Targets("SceneViewGBuffer", 2, 1);
    ASSERT_NE(m_gbuffer, nullptr);
    graphics::EffectManager& effects = m_core->GetEffectManager();
    const graphics::EffectType none = graphics::EFFECT_TYPE_COUNT;
    struct Case {
        const char* what;
        bool zPrePass;
        graphics::EffectType occlusion;
        bool withGBuffer;
        bool depthOnly;
        bool geometryPass;
    };
    const Case cases[] = {
        {"pre-pass alone", true, none, true, true, true},
        {"pre-pass with SSAO", true, graphics::SSAO, true, false, true},
        {"pre-pass with HBAO", true, graphics::HBAO, true, false, true},
        {"pre-pass with HBAO+", true, graphics::HBAO_PLUS, true, false, true},
        {"SSAO alone", false, graphics::SSAO, true, false, true},
        {"neither", false, none, true, false, false},
    };
    const Passes prePass{RenderPassType::GEOMETRY, RenderPassType::FORWARD_LIGHTING};
    for (const Case& c : cases) {
        SceneRenderManager::m_enableZPrePass = c.zPrePass;
        for (graphics::EffectType type : {graphics::SSAO, graphics::HBAO, graphics::HBAO_PLUS}) {
            effects.EnableEffect(type, type == c.occlusion);
        }
        if (c.occlusion != none && !effects.IsEnabled(c.occlusion)) {
            ADD_FAILURE() << c.what << ": " << graphics::EffectTypeStrings[c.occlusion] << " cannot be switched on";
            continue;
        }
        // The opposite of what the view must leave.
        effects.EnableEffect(graphics::DEPTH_ONLY_GEOMETRY_PASS, !c.depthOnly);
        View(AcrossThePond(), SceneRenderManager::VIEW_MAIN_PASSES_ONLY);
        EXPECT_EQ(effects.IsEnabled(graphics::DEPTH_ONLY_GEOMETRY_PASS), c.depthOnly) << c.what;
        ASSERT_FALSE(m_recorder.MainGathers().empty()) << c.what;
        EXPECT_EQ(m_recorder.MainGathers().front() == prePass, c.geometryPass) << c.what;
    }
    // Without a G-buffer nothing is decided: the state stays as it was and
    // the view is forward only.
    SceneRenderManager::m_enableZPrePass = true;
    effects.EnableEffect(graphics::SSAO, false);
    effects.EnableEffect(graphics::DEPTH_ONLY_GEOMETRY_PASS, false);
    render::RenderTargets::SafeReset(m_gbuffer);
    View(AcrossThePond(), SceneRenderManager::VIEW_MAIN_PASSES_ONLY);
    EXPECT_FALSE(effects.IsEnabled(graphics::DEPTH_ONLY_GEOMETRY_PASS));
    EXPECT_EQ(m_recorder.MainGathers(), std::vector<Passes>{Passes{RenderPassType::FORWARD_LIGHTING}});
}

TEST_F(SceneRenderViewTest, MultisamplingIsOnExactlyWhenTheFirstColourTargetHasTwoSamplesOrMore) {
    ASSERT_NO_FATAL_FAILURE(BuildVillage());
    if (IsSkipped()) return;
    graphics::EffectManager& effects = m_core->GetEffectManager();
    for (const uint32_t samples : {1u, 2u, 4u, 1u}) {
        shared_ptr<render::RenderTargets> dst = Targets("SceneViewSamples", 1, samples);
        ASSERT_NE(dst, nullptr) << samples << " samples";
        ASSERT_EQ(dst->GetColourTargetTextures()[0]->GetDesc().m_SampleCount, samples);
        effects.EnableEffect(graphics::MSAA, samples < 2);
        View(AcrossThePond(), SceneRenderManager::VIEW_MAIN_PASSES_ONLY, 1, dst.get());
        EXPECT_EQ(effects.IsEnabled(graphics::MSAA), samples >= 2) << samples << " samples";
        render::RenderTargets::SafeReset(dst);
    }
}

// The village's grid is 2 x 2 squares from (49, 49); the torch stands in
// (50, 49). A camera looking at the torch from `offset` squares outside
// the grid on one axis: beyond two the search is skipped and the last
// search's choice stays; within two it runs over the grid's squares in
// reach.
TEST_F(SceneRenderViewTest, TheLightSearchReachesTwoSquaresOutsideTheGrid) {
    ASSERT_NO_FATAL_FAILURE(BuildVillage());
    if (IsSkipped()) return;
    enum Outcome { KEPT, NONE, TORCH };
    struct Case {
        bool alongX;
        int32_t square;  // the camera's square on that axis
        Outcome outcome;
    };
    const Case cases[] = {
        {true, 46, KEPT},                                          // 3 before the grid
        {true, 47, NONE},                                          // 2 before: only column 49 in reach, no light there
        {true, 52, TORCH},                                         // 2 after: columns 50 and 51 in reach
        {true, 53, KEPT},  {false, 46, KEPT}, {false, 47, TORCH},  // 2 before: row 49 in reach, the torch's
        {false, 52, NONE},                                         // 2 after: only row 50 in reach
        {false, 53, KEPT},
    };
    // Far enough for the torch to cast from two squares off.
    m_core->GetEffectManager()
        .GetEffect<graphics::PointLightShadows>(graphics::POINT_LIGHT_SHADOWS)
        .GetPointLightSMManager()
        .GetConfig()
        .m_maxViewDistance = 40000.0f;
    const SvV3 torch = m_torch->GetWorldSphere().GetCentre();
    for (const Case& c : cases) {
        // A search from near the torch chooses it first.
        View(Looking(torch + SvV3(-600.0f, 300.0f, -600.0f), torch), SceneRenderManager::VIEW_MAIN_PASSES_ONLY);
        ASSERT_EQ(Chosen().size(), 1u);
        const uint64_t nearKey = Chosen()[0].m_importanceKey;

        SvV3 eye = torch + SvV3(0.0f, 1500.0f, 0.0f);
        const float at = (float(c.square) + 0.5f) * float(MapSquare::FINE_SIDE);
        (c.alongX ? eye.x : eye.z) = at;
        View(Looking(eye, torch), SceneRenderManager::VIEW_MAIN_PASSES_ONLY);
        const std::string what = std::string(c.alongX ? "x " : "z ") + std::to_string(c.square);
        switch (c.outcome) {
            case KEPT:
                ASSERT_EQ(Chosen().size(), 1u) << what;
                EXPECT_EQ(Chosen()[0].m_importanceKey, nearKey) << what;
                break;
            case NONE:
                EXPECT_TRUE(Chosen().empty()) << what;
                break;
            case TORCH:
                ASSERT_EQ(Chosen().size(), 1u) << what;
                EXPECT_EQ(Chosen()[0].m_lightSource.lock(), m_torch) << what;
                EXPECT_LT(Chosen()[0].m_importanceKey, nearKey) << what << ": ranked from further off";
                break;
        }
    }
}

// A frozen cull keeps the frustum of the last view before the switch: a
// view turned away still culls as that one did.
TEST_F(SceneRenderViewTest, AFrozenCullKeepsTheLastViewsFrustum) {
    ASSERT_NO_FATAL_FAILURE(BuildVillage());
    if (IsSkipped()) return;
    SceneRenderManager& manager = m_vworld->GetSceneRenderManager();
    const graphics::ViewTransforms towards = AcrossThePond();
    View(towards, SceneRenderManager::VIEW_MAIN_PASSES_ONLY);
    const size_t seen = manager.GetVisibleEntities().size();
    ASSERT_GT(seen, 0u);
    // Up into the empty sky from high above: nothing of the ground in view.
    const SvV3 above = towards.GetCameraPos() + SvV3(0.0f, 50000.0f, 0.0f);
    const graphics::ViewTransforms away = Looking(above, above + SvV3(1.0f, 1000.0f, 0.0f));
    View(away, SceneRenderManager::VIEW_MAIN_PASSES_ONLY);
    EXPECT_TRUE(manager.GetVisibleEntities().empty());

    View(towards, SceneRenderManager::VIEW_MAIN_PASSES_ONLY);
    SceneRenderManager::m_freezeCulling = true;
    View(away, SceneRenderManager::VIEW_MAIN_PASSES_ONLY);
    EXPECT_EQ(manager.GetVisibleEntities().size(), seen) << "culled with the frozen frustum";
    EXPECT_EQ(manager.GetPrevViewTransforms().GetCameraPos(), away.GetCameraPos()) << "still the view remembered";
    SceneRenderManager::m_freezeCulling = false;
    View(away, SceneRenderManager::VIEW_MAIN_PASSES_ONLY);
    EXPECT_TRUE(manager.GetVisibleEntities().empty());
}

// A view without a world lights with the given list: every registered
// light-index effect gets each light in view, and a shadow-casting light is
// chosen once however many effects there are.
TEST_F(SceneRenderViewTest, AViewWithoutAWorldLightsWithItsListInEveryEffect) {
    ASSERT_NO_FATAL_FAILURE(BuildVillage());
    if (IsSkipped()) return;
    std::vector<graphics::PointLightIndicesEffect*> effects;
    for (const auto& [key, effect] : graphics::PointLightIndicesEffect::GetEffects()) effects.push_back(effect.get());
    ASSERT_GE(effects.size(), 2u) << "the village's squares register theirs";
    const SvV3 torch = m_torch->GetWorldSphere().GetCentre();
    const SceneRenderManager::LightList lights{m_torch};
    SceneRenderManager& manager = m_vworld->GetSceneRenderManager();
    manager.RenderView(m_dst.get(), ++m_tick, m_core->GetEffectManager(), nullptr, &lights,
                       Looking(torch + SvV3(-600.0f, 300.0f, -600.0f), torch), FullViewport(),
                       SceneRenderManager::VIEW_MAIN_PASSES_ONLY);
    for (graphics::PointLightIndicesEffect* effect : effects) {
        ASSERT_EQ(effect->GetVisiblePointLights().size(), 1u);
        EXPECT_EQ(effect->GetVisiblePointLights()[0].GetCentre(), torch);
    }
    ASSERT_EQ(Chosen().size(), 1u);
    EXPECT_EQ(Chosen()[0].m_lightSource.lock(), m_torch);
    EXPECT_TRUE(m_torch->GetVisibleLastFrame());
    // Turned away, the light is in no effect and chosen by none.
    manager.RenderView(m_dst.get(), ++m_tick, m_core->GetEffectManager(), nullptr, &lights,
                       Looking(torch + SvV3(-600.0f, 300.0f, -600.0f), torch + SvV3(-5000.0f, 0.0f, -5000.0f)),
                       FullViewport(), SceneRenderManager::VIEW_MAIN_PASSES_ONLY);
    for (graphics::PointLightIndicesEffect* effect : effects) EXPECT_TRUE(effect->GetVisiblePointLights().empty());
    EXPECT_TRUE(Chosen().empty());
    EXPECT_FALSE(m_torch->GetVisibleLastFrame());
}

// Refraction's targets are half the viewport's size: a viewport of one
// pixel gives none, and refraction with its blur is switched off.
TEST_F(SceneRenderViewTest, RefractionThatGetsNoTargetsIsSwitchedOffWithItsBlur) {
    ASSERT_NO_FATAL_FAILURE(BuildVillage());
    if (IsSkipped()) return;
    graphics::EffectManager& effects = m_core->GetEffectManager();
    for (graphics::EffectType type : {graphics::REFRACTION, graphics::TRANSBLURENCY}) {
        effects.EnableEffect(type, true);
        ASSERT_TRUE(effects.IsEnabled(type)) << graphics::EffectTypeStrings[type];
    }
    View(AcrossThePond(), SceneRenderManager::VIEW_MAIN_PASSES_ONLY);
    EXPECT_TRUE(effects.IsEnabled(graphics::REFRACTION));
    EXPECT_TRUE(effects.IsEnabled(graphics::TRANSBLURENCY));
    render::Viewport pixel;
    pixel.m_Width = pixel.m_Height = 1;
    m_vworld->GetSceneRenderManager().RenderView(m_dst.get(), m_gbuffer, *m_vworld, ++m_tick, 1, effects,
                                                 AcrossThePond(), pixel, SceneRenderManager::VIEW_MAIN_PASSES_ONLY);
    EXPECT_FALSE(effects.IsEnabled(graphics::REFRACTION));
    EXPECT_FALSE(effects.IsEnabled(graphics::TRANSBLURENCY));
}

TEST_F(SceneRenderViewTest, TheVillageAcrossThePondFromTheHouseMatchesItsPicture) {
    ASSERT_NO_FATAL_FAILURE(BuildVillage());
    if (IsSkipped()) return;
    const graphics::ViewTransforms transforms = AcrossThePond();
    m_core->GetEffectManager().EnableEffect(graphics::DEBUG_ALBEDO, false);
    // The models' textures arrive over frames, and a view's first ask for a
    // program starts its link in the driver's threads: what waits for either
    // is left out of the view until it is there. A view counts once every
    // program was linked before it and it asked for no new one; views until
    // two such in a row look alike.
    std::vector<uint8_t> last;
    std::vector<uint8_t> picture;
    int alike = 0;
    // As the world's main draw does: the environment of the place looked
    // at first, then the view.
    const SvV3 focus = transforms.GetCameraPos() + transforms.GetViewVector() * 2000.0f;
    ASSERT_TRUE(Serve([&] {
        m_vworld->MainLogic(++m_tick);
        m_vworld->CheckEnvironmentParameters(focus, 10.0f, 30000.0f);
        const bool linkedBefore = ProgramsLinked();
        const uint32_t madeBefore = m_core->GetShaderManager().GetCreatedCount();
        View(transforms);
        const bool whole = linkedBefore && m_core->GetShaderManager().GetCreatedCount() == madeBefore;
        picture = Picture();
        alike = whole && picture == last && Drawn(picture) > picture.size() / 16 ? alike + 1 : 0;
        last = whole ? picture : std::vector<uint8_t>();
        return alike >= 2;
    }));
    EXPECT_TRUE(ProgramsLinked());
    // The torch at the door is the one light that casts a shadow.
    ASSERT_EQ(Chosen().size(), 1u);
    EXPECT_EQ(Chosen()[0].m_lightSource.lock(), m_torch);
    EXPECT_NE(m_torch->GetPointLightSM(), nullptr);
    EXPECT_TRUE(m_torch->GetVisibleLastFrame());
    EXPECT_EQ(WorldGoldenMismatch(picture, VIEW_W, VIEW_H, "village_across_pond.png", 3, size_t(VIEW_W) * VIEW_H / 100),
              "");
}

}  // namespace
}  // namespace tvk::game
