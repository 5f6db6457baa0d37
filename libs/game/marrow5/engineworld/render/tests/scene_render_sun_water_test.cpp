// A view's sun cascades, water reflection and caustics on Mesa: the split
// weight in fifths of the camera's offset scale, when the shadow maps may
// be kept, a shadowless sun that still clears the atlas and updates its
// effect, no reflection without water in view while the sky still gets the
// plain projection, which patch chooses the water height, the effect
// states a reflection leaves, the caustics camera, and the village's pond
// choosing the reflection plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "cachegen/terrain_data_encoder.h"
#include "game/marrow5/engineworld/render/scene_render_manager.h"
#include "game/marrow5/engineworld/testsupport/village_world_fixture.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/marrow7/caustics/caustics.h"
#include "graphics/marrow7/effects/planarreflection/planar_reflection.h"
#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/effects/skybox/sky_box_renderer.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/materials/shadereffects/clip_plane_effect.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/occlusion/occlusion_switches.h"
#include "graphics/marrow7/renderer/renderpasses/caustics_pass.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/water/water_patch.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/utils/format.h"
#include "hal/time/frame_time.h"
#include "math/matrix/projection.h"

namespace tvk::game {
namespace {

using V3 = math::Vector3T<float>;

// A view from `eye` towards `target`, 60 degrees high, out to 20000.
graphics::SceneViewData ViewFrom(const V3& eye, const V3& target) {
    math::Matrix44T<float> view, projection;
    // The up direction is +y, so a target straight above or below the eye would leave the view
    // without a sideways axis. Callers that look up or down have to offset the target a little.
    math::Matrix44LookAtLH(view, eye, target, V3(0.0f, 1.0f, 0.0f), 1.0f);
    math::Matrix44PerspectiveFovLH(projection, 1.0471976f, 1.0f, 10.0f, 20000.0f,
                                   math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    graphics::SceneViewData data;
    data.SetTransforms(view, projection);
    return data;
}

// Compares element by element against the largest permitted difference. A tolerance of 0 asks for
// equal values, which the tests use where a matrix should have been handed on unchanged.
bool SameMatrix(const math::Matrix44T<float>& a, const math::Matrix44T<float>& b, float tolerance = 1e-4f) {
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (std::fabs(a.m[r][c] - b.m[r][c]) > tolerance) return false;
        }
    }
    return true;
}

// Drives a SceneRenderManager against the effects of the fixture's core. The helpers switch an
// effect on, paint a known value into its target and read the target back, so a test can tell from
// pixels whether a pass drew, cleared or left it alone. The village is built only by the tests
// that ask for it.
class SunWaterTest : public VillageMapSquareTest {
protected:
    void SetUp() override {
        VillageMapSquareTest::SetUp();
        // A fatal assertion in the base only returns from the base's own SetUp, so a failure has
        // to be looked for here as well as a skip.
        if (IsSkipped() || HasFatalFailure()) return;
        // The atlas read-back draws with the primitive programs, which the
        // application frame makes.
        m_madeFamily = PrimitiveShaderFamily::InstancePtr() == nullptr;
        // Made only when there is none yet; the flag remembers this so that TearDown destroys the
        // family only if this fixture created it.
        if (m_madeFamily) {
            ASSERT_TRUE(PrimitiveShaderFamily::Create());
        }
        m_manager = std::make_unique<SceneRenderManager>(m_core.get(), 64, 0);
    }
    void TearDown() override {
        // After a skip there may be no core, and the effects are reached through it. For the same
        // reason this block has to run before the base TearDown.
        if (!IsSkipped() && m_core) {
            graphics::EffectManager& effects = Effects();
            Shadows().OnQualityChange(graphics::GRAPHICS_QUALITY_NONE);
            Reflection().OnQualityChange(graphics::GRAPHICS_QUALITY_NONE);
            for (graphics::EffectType type :
                 {graphics::SUNLIGHT_SHADOWS, graphics::REFLECTION, graphics::CAUSTICS, graphics::TRANSITIONS}) {
                effects.EnableEffect(type, false);
            }
        }
        // Taken down in the reverse order of creation: the manager before the world, then the
        // shader family, and the base with its core last.
        m_manager.reset();
        // The world is shared, so it is emptied explicitly instead of relying on this pointer
        // being the last one to it.
        if (m_village) m_village->Clear();
        m_village.reset();
        if (m_madeFamily) PrimitiveShaderFamily::Destroy();
        VillageMapSquareTest::TearDown();
    }
    graphics::EffectManager& Effects() { return m_core->GetEffectManager(); }
    graphics::SunlightShadows& Shadows() {
        return Effects().GetEffect<graphics::SunlightShadows>(graphics::SUNLIGHT_SHADOWS);
    }
    graphics::DirLightCsmManager& Cascades() { return Shadows().GetSunlightCsmManager(); }
    graphics::PlanarReflection& Reflection() {
        return Effects().GetEffect<graphics::PlanarReflection>(graphics::REFLECTION);
    }
    graphics::SunlightDirectLighting& Sun() {
        return Effects().GetEffect<graphics::SunlightDirectLighting>(graphics::SUNLIGHT_DIRECT_LIGHTING);
    }
    // The assertions return from this helper only. Callers therefore wrap it in
    // ASSERT_NO_FATAL_FAILURE, or the test would carry on without shadows.
    void StartShadows() {
        Effects().EnableEffect(graphics::SUNLIGHT_SHADOWS, true);
        ASSERT_TRUE(Effects().IsEnabled(graphics::SUNLIGHT_SHADOWS));
        ASSERT_TRUE(Shadows().OnQualityChange(graphics::GRAPHICS_QUALITY_LOW));
        // The two zeros are the length and the start of a transition, so the direction applies at
        // once. The shadow test further down passes 60000 and the current time instead to get a
        // moving sun.
        Sun().SetDirection(math::Vector3Normalize(V3(0.3f, -0.8f, 0.5f)), 0, 0);
    }
    void StartReflection() {
        Effects().EnableEffect(graphics::REFLECTION, true);
        ASSERT_TRUE(Effects().IsEnabled(graphics::REFLECTION));
        ASSERT_TRUE(Effects().SetEffectQuality(graphics::REFLECTION, graphics::GRAPHICS_QUALITY_LOW));
    }
    // The cascades' view of `view`, with the previous view `previous`.
    void ShadowsAfter(const graphics::SceneViewData& previous, const graphics::SceneViewData& view) {
        // The previous view has to be set before the update, since the update compares the two
        // views to decide whether the shadow maps can be kept.
        m_manager->SetPrevView(previous.GetViewTransforms(), previous.GetViewFrustum());
        m_manager->UpdateSunlightShadows(Effects(), view, 1.0f);
    }
    // The nearest atlas depth, 0 to 255, over a 64 x 64 sampling through a
    // colour copy (the depth format cannot be read directly).
    int NearestAtlasDepth() {
        constexpr uint32_t SIDE = 64;
        const render::Texture* depth = Cascades().GetShadowDepthMapAtlas();
        // A result of -1, outside the range of depths, stands for no atlas; the same value is
        // returned when the copy's target cannot be made.
        if (depth == nullptr) return -1;
        render::Texture::Desc colour;
        colour.m_Width = colour.m_Height = SIDE;
        colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
        auto copy = make_shared<render::RenderTargets>();
        if (!copy->Create("AtlasDepthCopy", render::TEXTURE_TYPE_2D, &colour, 1, render::Texture::Desc(), 0)) return -1;
        render::DrawCallState state;
        render::RenderContext& context = graphics::MW7Core::GetRenderContext();
        // Point sampling reads depths that are really stored, where a blending filter would mix
        // near and far ones. The 64 x 64 samples do not cover every texel, so this tells whether
        // larger areas were drawn or cleared rather than finding the exact minimum.
        m_core->GetRenderToTexture().RenderTextureToQuad(
            context, state, copy.get(), depth, &render::BuiltinStates::Instance().m_PointClampSamplerState, nullptr);
        std::vector<uint8_t> rgba(SIDE * SIDE * 4);
        context.ReadColourTargetData(copy.get(), rgba.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, SIDE, SIDE);
        int nearest = 255;
        // Looks at the red byte of each four-byte pixel only.
        for (size_t i = 0; i < rgba.size(); i += 4) nearest = std::min(nearest, int(rgba[i]));
        return nearest;
    }
    void FillAtlasDepth(float depth) {
        render::RenderContext& context = graphics::MW7Core::GetRenderContext();
        // In OpenGL a depth clear obeys the depth write mask, so the default depth state is bound
        // first instead of whatever the last draw left behind.
        context.SetDepthStencilState(&render::BuiltinStates::Instance().m_DefaultDepthStencilState);
        context.ClearDepthStencilTarget(Cascades().GetShadowMapAtlasRT().get(), depth, 0, render::CLEAR_DEPTH);
    }
    // The reflection map's first pixel as RGBA bytes.
    std::vector<uint8_t> ReflectionMapCorner() {
        graphics::RenderTargetData targets;
        Reflection().GetReflectionManager().GetReflectionMapRenderTargets(targets);
        std::vector<uint8_t> rgba(4, 0);
        // Without render targets the result is empty, which differs from any four-byte colour a
        // test expects.
        if (targets.m_renderTargets == nullptr) return {};
        graphics::MW7Core::GetRenderContext().ReadColourTargetData(targets.m_renderTargets, rgba.data(),
                                                                   render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, 1, 1);
        return rgba;
    }
    // Paints the whole map in one colour as a marker. A later pass that clears or draws the map
    // replaces it, which the corner pixel then shows.
    void FillReflectionMap(const math::Vector4& colour) {
        graphics::RenderTargetData targets;
        Reflection().GetReflectionManager().GetReflectionMapRenderTargets(targets);
        graphics::MW7Core::GetRenderContext().ClearRenderTargets(targets.m_renderTargets, &colour, 1);
    }

    // The village world built whole around its corner. The pond's square
    // gets a level ground of its own with the pond as water on it: the
    // village's own ground marks the pond as blocked tiles only.
    void BuildVillage() {
        // The archives are changed by the callback before the world is made from them, so this
        // call has to come first. The map square then loads the pond like any other terrain.
        ASSERT_NO_FATAL_FAILURE(Start(false, [](tvk::test::EngineArchives& archives) { PutPondWater(archives); }));
        m_village = VillageWorld();
        unsigned tick = 0;
        ASSERT_TRUE(BuildAroundCorner(*m_village, tick));
    }

    // The pond: tiles (52..57, 6..10) of square (49, 50), its bed two
    // height codes from the ground around it and its surface at code 10.
    static constexpr int POND_MIN_X = 52, POND_MAX_X = 57, POND_MIN_Z = 6, POND_MAX_Z = 10;
    // Encodes a new ground and puts it in place of the terrain file in the group of the pond's
    // square. The other files of that group stay as they are.
    static void PutPondWater(tvk::test::EngineArchives& archives) {
        cachegen::TerrainLevelBlock ground(0);
        // Level ground everywhere first, at height code 1; the loop after it then overwrites only
        // the pond's tiles.
        for (cachegen::TerrainTileEntry& tile : ground.tiles) tile = {.flags = 1, .heightCode = 1, .underlay = 1};
        for (int x = POND_MIN_X; x <= POND_MAX_X; ++x) {
            for (int z = POND_MIN_Z; z <= POND_MAX_Z; ++z) {
                // Indices into the block are one higher than the tile numbers on both axes, so
                // tile (52, 6) is written at (53, 7).
                ground.At(x + 1, z + 1) = {
                    .flags = 0x10, .heightCode = 3, .secondHeightCode = 10, .underlay = 1, .overlayID2 = 2};
            }
        }
        // The pond's square is the neighbour one lower in x than the village's corner square.
        const uint32_t group = Terrain::GetTerrainDataGroup(SQUARE_X - 1, SQUARE_Z);
        for (cachegen::CaskFixtureGroup& g : archives[uint8_t(CaskArchive::CASK_MAPS->GetArchiveID())].groups) {
            if (g.id != group) continue;
            for (size_t i = 0; i < g.fileIds.size(); ++i) {
                // Only the entry whose id is the terrain data file is replaced. Were none found,
                // the archives would stay unchanged, and the pond fixture's check for water
                // patches would report it.
                if (g.fileIds[i] == Terrain::TERRAIN_DATA_FILE) g.files[i] = cachegen::EncodeTerrainData({ground});
            }
        }
    }

    std::unique_ptr<SceneRenderManager> m_manager;
    shared_ptr<World> m_village;
    bool m_madeFamily = false;
};

TEST_F(SunWaterTest, TheSplitWeightStepsInFifthsOfTheCameraOffsetScale) {
    ASSERT_NO_FATAL_FAILURE(StartShadows());
    // The configured weight, read before any update; the weight in use is expected as a fraction
    // of it.
    const float base = Cascades().GetConfig().m_CascadeBaseSplitWeight;
    ASSERT_GT(base, 0.0f);
    struct Case {
        float scale;
        float fraction;
    };
    // 0.5 is 2.5 fifths, which rounds away from zero to 3.
    for (const Case& c : {Case{1.0f, 1.0f}, Case{0.5f, 0.6f}, Case{0.3f, 0.4f}, Case{0.0f, 0.0f}, Case{1.25f, 1.2f}}) {
        const graphics::SceneViewData view = ViewFrom(V3(0, 500, 0), V3(0, 0, 4000));
        m_manager->UpdateSunlightShadows(Effects(), view, c.scale);
        // The scale is rounded to whole fifths: 0.3 is 1.5 fifths and becomes 2, giving 0.4, while
        // 1.25 is 6.25 fifths and becomes 6, giving 1.2. Scales above 1 are thus not cut off at 1.
        EXPECT_NEAR(Cascades().GetCascadeSplitWeight(), c.fraction * base, 1e-6f) << c.scale;
    }
}

TEST_F(SunWaterTest, TheShadowMapsAreKeptOnlyWhileCameraAndSunStayStill) {
    ASSERT_NO_FATAL_FAILURE(StartShadows());
    const V3 eye(1000, 500, 1000);
    const graphics::SceneViewData still = ViewFrom(eye, eye + V3(0, 0, 4000));
    const V3 before = math::Vector3Normalize(V3(0.3f, -0.8f, 0.5f));
    const V3 after = math::Vector3Normalize(V3(-0.3f, -0.8f, 0.5f));
    // STILL leaves the sun alone. The other two start the same transition, MOVING_SHOWN with the
    // TRANSITIONS effect on, so the sun is seen under way, and MOVING_JUMPED with it off, so the
    // sun is taken at its end.
    enum SunState { STILL, MOVING_SHOWN, MOVING_JUMPED };
    struct Case {
        const char* name;
        V3 moveBy;
        float turn;  // radians about y
        SunState sun;
        bool reuse;
    };
    // 1 - cos(turn) is about turn squared over 2: 5e-7 and 4.5e-6. Without
    // TRANSITIONS the cascades take the sun where it ends, but its moving
    // still redraws them.
    for (const Case& c :
         {Case{"still", V3(0, 0, 0), 0.0f, STILL, true}, Case{"moved 12.4", V3(12.4f, 0, 0), 0.0f, STILL, true},
          Case{"moved 12.5", V3(0, 12.5f, 0), 0.0f, STILL, false}, Case{"turned 1e-3", V3(0, 0, 0), 1e-3f, STILL, true},
          Case{"turned 3e-3", V3(0, 0, 0), 3e-3f, STILL, false},
          Case{"sun moving", V3(0, 0, 0), 0.0f, MOVING_SHOWN, false},
          Case{"sun moving, transitions off", V3(0, 0, 0), 0.0f, MOVING_JUMPED, false}}) {
        // The rows bracket the limits: a shift of 12.4 keeps the maps and one of 12.5 does not.
        // The second is made along y, so height counts as movement too.
        SCOPED_TRACE(c.name);
        const V3 from = eye + c.moveBy;
        // The target moves along with the eye, so a shift on its own never turns the view, and a
        // turn on its own never moves the eye.
        const graphics::SceneViewData view =
            ViewFrom(from, from + V3(4000.0f * std::sin(c.turn), 0, 4000.0f * std::cos(c.turn)));
        Effects().EnableEffect(graphics::TRANSITIONS, c.sun == MOVING_SHOWN);
        Sun().SetDirection(before, 0, 0);
        // This first update leaves the manager with the old sun direction. Without it the second
        // update would have nothing from this case to compare against, and GetPreviousSunDirection
        // could not be checked.
        m_manager->UpdateSunlightShadows(Effects(), still, 1.0f);
        // The transition lasts a minute and starts now, so at the next update the sun has hardly
        // left its starting point, although it counts as moving.
        if (c.sun != STILL) Sun().SetDirection(after, 60000, FrameTime::GetCurrentTimeMS());
        ShadowsAfter(still, view);
        EXPECT_EQ(m_manager->GetReuseSunShadows(), c.reuse);
        EXPECT_NEAR((m_manager->GetPreviousSunDirection() - before).Length(), 0.0f, 1e-5f);
        // A transition that starts now still stands at its start.
        const V3 expected = c.sun == MOVING_JUMPED ? after : before;
        EXPECT_NEAR((m_manager->GetSunDirection() - expected).Length(), 0.0f, 1e-5f);
    }
}

TEST_F(SunWaterTest, AShadowlessSunDrawsNoCascadeButStillClearsTheAtlasAndUpdatesTheEffect) {
    ASSERT_NO_FATAL_FAILURE(StartShadows());
    // Stands 5000 behind the other view. Used as the previous view, it is a jump far beyond what
    // lets the maps be kept.
    const graphics::SceneViewData far = ViewFrom(V3(0, 500, -5000), V3(0, 0, 0));
    const graphics::SceneViewData view = ViewFrom(V3(0, 500, 0), V3(0, 0, 4000));
    // Scales by 2 and shifts by 7. The effect's update is expected to overwrite it with the
    // cascades' light view, so finding it afterwards would mean that the update had not run.
    const math::Matrix44T<float> marker(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 7, 7, 7, 1);
    struct Case {
        const char* name;
        float strength;
        bool reuse;
        int depthAfter;  // the nearest atlas depth, all 64 before
        bool cascadesDrawn;
    };
    for (const Case& c : {Case{"shadowless, maps redrawn", 0.0f, false, 255, false},
                          Case{"shadowless, maps kept", 0.0f, true, 64, false},
                          Case{"shadowed, maps redrawn", 1.0f, false, 255, true}}) {
        SCOPED_TRACE(c.name);
        // The zeros make the strength apply at once, so the render below already works with it.
        Shadows().SetSunlightShadowStrength(c.strength, 0, 0);
        // Passing the view as its own previous view means that nothing moved and the maps are
        // kept; the far view forces them to be redrawn.
        ShadowsAfter(c.reuse ? view : far, view);
        ASSERT_EQ(m_manager->GetReuseSunShadows(), c.reuse);
        // A known depth of 64 in 255 tells the outcomes apart: kept maps still read 64, cleared
        // ones read 255. The assertion after it shows that the painting itself worked.
        FillAtlasDepth(64.0f / 255.0f);
        ASSERT_NEAR(NearestAtlasDepth(), 64, 1);
        // A cascade drawn is told whether its viewport keeps last frame's map.
        for (unsigned i = 0; i < 4; ++i) Cascades().GetShadowMapCascade(i).SetClearViewport(true);
        // Set after the update and just before the render, so only the render can replace it.
        Shadows().SetSunlightViewTransform(marker);

        // There is no scene graph, so no caster can leave a depth. That is why even the shadowed
        // row expects 255, the cleared value.
        m_manager->RenderSunlightShadows(1, 0, Effects(), view, nullptr);

        EXPECT_NEAR(NearestAtlasDepth(), c.depthAfter, 1);
        bool anyDrawn = false;
        // Every flag was set to true beforehand, so a cascade whose flag is now false must have
        // been handled by the render. With the maps being redrawn, drawing a cascade turns its
        // flag off.
        for (unsigned i = 0; i < Cascades().GetCascadeCount(); ++i) {
            anyDrawn = anyDrawn || !Cascades().GetShadowMapCascade(i).GetClearViewport();
        }
        EXPECT_EQ(anyDrawn, c.cascadesDrawn);
        EXPECT_TRUE(SameMatrix(Shadows().GetSunlightViewTransform(), Cascades().GetLightViewMatrix()))
            << "the effect's update ran";
        EXPECT_FALSE(SameMatrix(Shadows().GetSunlightViewTransform(), marker));
    }
}

TEST_F(SunWaterTest, WithoutWaterInViewNothingReflectsButTheSkyGetsThePlainProjection) {
    ASSERT_NO_FATAL_FAILURE(StartReflection());
    const shared_ptr<World> empty = make_shared<World>();
    const graphics::SceneViewData view = ViewFrom(V3(0, 500, 0), V3(0, 0, 4000));
    for (bool reflecting : {true, false}) {
        SCOPED_TRACE(reflecting ? "REFLECTION on" : "REFLECTION off");
        Effects().EnableEffect(graphics::REFLECTION, reflecting);
        // An all-zero matrix serves as a marker that the update has to overwrite with the view's
        // projection.
        m_core->GetSkyBoxRenderer().SetNonObliqueProjectionMatrix(math::Matrix44T<float>::ZERO);
        ASSERT_TRUE(m_manager->HasWaterReflection()) << "a fresh manager reflects until a view looks";
        m_manager->UpdateWaterReflection(Effects(), view, *empty);
        EXPECT_FALSE(m_manager->HasWaterReflection());
        // A tolerance of 0: the projection has to arrive unchanged.
        EXPECT_TRUE(SameMatrix(m_core->GetSkyBoxRenderer().GetNonObliqueProjectionMatrix(),
                               view.GetViewTransforms().GetProjMatrix(), 0.0f));

        // Switched on again for both rounds, so the render finds the effect enabled and only the
        // lack of water can stop it.
        Effects().EnableEffect(graphics::REFLECTION, true);
        FillReflectionMap(math::Vector4(1.0f, 0.0f, 0.0f, 1.0f));
        // The clear colour is blue and the map was painted red, so even a render that did nothing
        // but clear the map would show in the corner pixel.
        m_manager->RenderWaterReflection(1, 0, Effects(), view, nullptr, math::Vector4T<float>(0, 0, 1, 1));
        EXPECT_EQ(ReflectionMapCorner(), (std::vector<uint8_t>{255, 0, 0, 255})) << "the map was not drawn";
        // The flag is now false. The next round begins by checking that a fresh manager says true,
        // so it needs a new one.
        m_manager = std::make_unique<SceneRenderManager>(m_core.get(), 64, 0);
    }
}

TEST(WaterReflectionChoiceTest, TheNearestPatchWithSomeExtentChooses) {
    const V3 focus(0, 0, 0);
    struct Offer {
        math::AABB box;
        bool chooses;
    };
    const math::AABB nothing(V3(1, 0, 1), V3(1, 0, 1));
    const math::AABB far(V3(1000, -10, 0), V3(1200, 0, 200));
    const math::AABB nearer(V3(500, -10, 0), V3(700, 0, 200));
    const math::AABB flat(V3(100, 0, 0), V3(300, 0, 200));  // no height is still a surface
    const math::AABB sameDistance(V3(100, -5, 0), V3(300, 0, 400));
    WaterReflectionChoice choice;
    EXPECT_FALSE(choice.HasChoice());
    // Measured to their nearest points, the boxes lie 1000, 500, 100 and 100 from the focus. A
    // nearer box takes over, a farther one does not, and sameDistance comes after flat without
    // being nearer, so flat stays chosen. The box with equal corners is refused both before and
    // after there is a choice.
    for (const Offer& o : {Offer{nothing, false}, Offer{far, true}, Offer{nothing, false}, Offer{nearer, true},
                           Offer{far, false}, Offer{flat, true}, Offer{sameDistance, false}}) {
        EXPECT_EQ(choice.Offer(o.box, focus), o.chooses) << o.box.GetMin().x << " " << o.box.GetMax().x;
    }
    ASSERT_TRUE(choice.HasChoice());
    EXPECT_EQ(choice.GetChosenBox().GetMin(), flat.GetMin());
    EXPECT_EQ(choice.GetChosenBox().GetMax(), flat.GetMax());

    WaterReflectionChoice onlyMarkers;
    // The focus lies exactly on the empty box, so its distance is 0 and it is still refused: a
    // lack of extent rules a box out however near it is.
    EXPECT_FALSE(onlyMarkers.Offer(nothing, V3(1, 0, 1)));
    EXPECT_FALSE(onlyMarkers.HasChoice());
}

TEST_F(SunWaterTest, TheCausticsCameraLooksDownOnTheWaterAheadOfTheViewer) {
    graphics::Caustics& caustics = Effects().GetEffect<graphics::Caustics>(graphics::CAUSTICS);
    if (!caustics.IsSupported()) GTEST_SKIP() << "no alpha-8 targets or image load and store";
    Effects().EnableEffect(graphics::CAUSTICS, true);
    ASSERT_TRUE(Effects().IsEnabled(graphics::CAUSTICS));
    const V3 eye(1000, 500, 2000);
    const graphics::SceneViewData view = ViewFrom(eye, eye + V3(0, 0, 4000));
    // No water has been looked for yet, so the water height is still 0. The camera's height is
    // then the offset alone, and the caustics plane lies at 0.
    m_manager->UpdateWaterCaustics(Effects(), view);

    const float ahead = graphics::CausticsPass::m_cameraOffset;
    // The viewer looks along +z, so the offset ahead of it adds to z only.
    const V3 expected(1000, graphics::CausticsPass::m_cameraHeight, 2000 + ahead);
    EXPECT_NEAR((m_manager->GetCausticsCameraPosition() - expected).Length(), 0.0f, 1e-2f);
    const graphics::ViewTransforms& transforms = m_manager->GetCausticsTransforms();
    EXPECT_NEAR((transforms.GetCameraPos() - expected).Length(), 0.0f, 0.5f);
    // The view is turned straight down, while the projection is taken over from the main view
    // unchanged.
    EXPECT_NEAR((math::Vector3Normalize(transforms.GetViewVector()) - V3(0, -1, 0)).Length(), 0.0f, 1e-4f);
    EXPECT_TRUE(SameMatrix(transforms.GetProjMatrix(), view.GetViewTransforms().GetProjMatrix(), 0.0f));
    const graphics::CausticsManager& manager = caustics.GetCausticsManager();
    EXPECT_FLOAT_EQ(manager.GetCausticsPlaneHeight(), 0.0f);
    EXPECT_TRUE(SameMatrix(manager.GetViewTransforms().GetViewMatrix(), transforms.GetViewMatrix(), 0.0f));

    // Off, nothing moves.
    Effects().EnableEffect(graphics::CAUSTICS, false);
    // A view from elsewhere would move the camera if the update ran, so an unchanged position
    // shows that it returned early.
    m_manager->UpdateWaterCaustics(Effects(), ViewFrom(V3(0, 0, 0), V3(0, 0, 100)));
    EXPECT_NEAR((m_manager->GetCausticsCameraPosition() - expected).Length(), 0.0f, 1e-2f);
}

// The pond's square.
constexpr int POND_SQUARE_X = SQUARE_X - 1;
constexpr int POND_SQUARE_Z = SQUARE_Z;

// Adds the built village and a running reflection to the sun and water helpers. The pond's surface
// height and box come from the height map rather than from the code under test, so the tests have
// an independent value to compare the chosen water height with.
class VillagePondTest : public SunWaterTest {
protected:
    void SetUp() override {
        SunWaterTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // These helpers report failure through fatal assertions of their own, which would
        // otherwise end only the helper and let the set-up go on.
        ASSERT_NO_FATAL_FAILURE(BuildVillage());
        ASSERT_NO_FATAL_FAILURE(StartReflection());
        const shared_ptr<MapSquare> square = m_village->GetMapSquareEntity(POND_SQUARE_X, POND_SQUARE_Z);
        ASSERT_NE(square, nullptr);
        ASSERT_FALSE(square->GetWaterPatches().empty()) << "the pond's square has its water";
        // Nothing has drawn the terrain yet, so its patches still stand in
        // the square's own frame: the reflection must place them itself.
        ASSERT_LT(math::AABB(square->GetWaterPatches().front()->GetWorldOBB()).GetMax().x, float(MapSquare::FINE_SIDE));
        // The square's corner in world units; tile numbers inside the square are added to it in
        // steps of 128.
        const float x0 = float(POND_SQUARE_X) * MapSquare::FINE_SIDE, z0 = float(POND_SQUARE_Z) * MapSquare::FINE_SIDE;
        int surface = 0;
        // Samples the middle of tile (54, 8), which is 54 * 128 + 64 = 6976 and 8 * 128 + 64 =
        // 1088 from the corner and well inside the pond. The height is usable only when the status
        // is READY.
        ASSERT_EQ(m_village->GetHeightMap().GetFineHeight(surface, 0, int(x0) + 54 * 128 + 64, int(z0) + 8 * 128 + 64,
                                                          true, HEIGHT_OFFSET_NONE),
                  &DataStatus::READY);
        m_surface = surface;
        // The upper bounds use the last tile plus one because a tile number marks its lower edge.
        // In x the pond runs from 52 * 128 = 6656 to 58 * 128 = 7424. The box is 1 unit deep, with
        // its top at the surface.
        m_pond = math::AABB(V3(x0 + POND_MIN_X * 128.0f, float(surface) - 1.0f, z0 + POND_MIN_Z * 128.0f),
                            V3(x0 + (POND_MAX_X + 1) * 128.0f, float(surface), z0 + (POND_MAX_Z + 1) * 128.0f));
        m_pondCentre = m_pond.GetCentrePos();
        // The player stands on the near bank.
        m_village->SetFocusPosition(m_pondCentre + V3(-900, 0, -900));
    }
    // Across the pond from the bank, 800 above the water.
    graphics::SceneViewData AcrossThePond() const {
        return ViewFrom(m_pondCentre + V3(-1500, 800, -1500), m_pondCentre);
    }
    // Straight up into the sky: no water in view.
    graphics::SceneViewData AtTheSky() const {
        // The target is 1 off in x because looking exactly along the up direction would leave the
        // view without a sideways axis.
        return ViewFrom(m_pondCentre + V3(0, 800, 0), m_pondCentre + V3(1, 5000, 0));
    }

    // The pond's tiles at its surface, read from the height map.
    math::AABB m_pond;
    V3 m_pondCentre;
    // The height of the pond's water, as the height map gives it, in whole units.
    int m_surface = 0;
};

TEST_F(VillagePondTest, ThePondChoosesTheWaterHeightAndTheReflectionPlane) {
    const graphics::SceneViewData view = AcrossThePond();
    m_manager->UpdateWaterReflection(Effects(), view, *m_village);
    ASSERT_TRUE(m_manager->HasWaterReflection());
    const int32_t h = m_manager->GetWaterHeight();
    EXPECT_EQ(h, m_surface) << "the pond's surface";
    EXPECT_GT(h, 0);
    EXPECT_EQ(m_manager->GetReflectionClipPlane().normal, V3(0, 1, 0));
    // Normal (0, 1, 0) with d = -h describes the plane y = h, with everything above the water on
    // its positive side.
    EXPECT_FLOAT_EQ(m_manager->GetReflectionClipPlane().d, -float(h));
    EXPECT_FLOAT_EQ(Reflection().GetReflectionMapContribution(), 1.0f);

    // The camera mirrored 25 above the water.
    const V3 eye = view.GetViewTransforms().GetCameraPos();
    const float mirror = float(h) + SceneRenderManager::REFLECTION_PLANE_RAISE;
    // The eye is 799.5 above the surface, as the centre of the box lies half a unit below it.
    // Mirrored at h + 25 it lands at 2 * (h + 25) - (h + 799.5) = h - 749.5, under the water. Its
    // x and z stay.
    const V3 mirrored(eye.x, 2.0f * mirror - eye.y, eye.z);
    EXPECT_NEAR((m_manager->GetReflectedCameraPosition() - mirrored).Length(), 0.0f, 0.05f);
    EXPECT_NEAR((m_manager->GetReflectionTransforms().GetCameraPos() - mirrored).Length(), 0.0f, 0.5f);
    const V3 forward = math::Vector3Normalize(view.GetViewTransforms().GetViewVector());
    const V3 reflectedForward = math::Vector3Normalize(m_manager->GetReflectionTransforms().GetViewVector());
    // Mirroring in a level plane turns only the y part of the view direction round.
    EXPECT_NEAR((reflectedForward - V3(forward.x, -forward.y, forward.z)).Length(), 0.0f, 1e-3f);
    // The main projection unchanged while the oblique frustum is skipped.
    EXPECT_TRUE(SameMatrix(m_manager->GetReflectionTransforms().GetProjMatrix(),
                           view.GetViewTransforms().GetProjMatrix(), 0.0f));
    EXPECT_TRUE(SameMatrix(m_core->GetSkyBoxRenderer().GetNonObliqueProjectionMatrix(),
                           view.GetViewTransforms().GetProjMatrix(), 0.0f));
    const graphics::ReflectionManager& manager = Reflection().GetReflectionManager();
    EXPECT_TRUE(
        SameMatrix(manager.GetReflectionTransforms().GetViewMatrix(), m_manager->GetReflectionViewMatrix(), 0.0f));
    EXPECT_GT(manager.GetScissorBox().GetDimensions().x, 0.0f) << "the pond grew the scissor box";

    // The oblique frustum, whose near plane is the water, only when asked
    // for and the reflection pass's occlusion does not need the plain one.
    struct Case {
        bool skip;
        bool cpuDepth;
        bool oblique;
    };
    // Read from the pass rather than assumed, because the second row's result depends on it.
    const bool reflectionOcclusion = m_core->GetScenePasses()->m_reflectionPass.GetOcclusionEnabled();
    // Skipping always gives the plain projection. Without skipping, the oblique one is used when
    // the depth buffer for occlusion is generated on the CPU; otherwise it is used only if the
    // reflection pass has its occlusion turned off.
    for (const Case& c : {Case{true, true, false}, Case{false, false, !reflectionOcclusion}, Case{false, true, true}}) {
        // Both switches are static and outlive this test, so they are put back after the loop. The
        // check inside does not stop the test on failure, so the loop cannot be left before that.
        SceneRenderManager::m_skipObliqueReflectionFrustum = c.skip;
        graphics::OcclusionManagerSwitches::m_CPUDepthBufferGenerationEnabled = c.cpuDepth;
        m_manager->UpdateWaterReflection(Effects(), view, *m_village);
        EXPECT_EQ(
            !SameMatrix(m_manager->GetReflectionTransforms().GetProjMatrix(), view.GetViewTransforms().GetProjMatrix()),
            c.oblique)
            << c.skip << c.cpuDepth;
    }
    SceneRenderManager::m_skipObliqueReflectionFrustum = true;
    graphics::OcclusionManagerSwitches::m_CPUDepthBufferGenerationEnabled = false;

    // A view of the sky finds no water but keeps the height for the caustics.
    graphics::Caustics& caustics = Effects().GetEffect<graphics::Caustics>(graphics::CAUSTICS);
    const graphics::SceneViewData sky = AtTheSky();
    m_manager->UpdateWaterReflection(Effects(), sky, *m_village);
    EXPECT_FALSE(m_manager->HasWaterReflection());
    // The height is remembered beyond the view that found it, and the caustics update below places
    // its camera and plane by it.
    EXPECT_EQ(m_manager->GetWaterHeight(), h);
    if (caustics.IsSupported()) {
        Effects().EnableEffect(graphics::CAUSTICS, true);
        m_manager->UpdateWaterCaustics(Effects(), sky);
        EXPECT_FLOAT_EQ(m_manager->GetCausticsCameraPosition().y, float(h) + graphics::CausticsPass::m_cameraHeight);
        EXPECT_FLOAT_EQ(caustics.GetCausticsManager().GetCausticsPlaneHeight(), float(h));
    }
}

TEST_F(VillagePondTest, TheReflectionLeavesTheEffectStatesAsItFoundThem) {
    const graphics::SceneViewData view = AcrossThePond();
    m_manager->UpdateWaterReflection(Effects(), view, *m_village);
    ASSERT_TRUE(m_manager->HasWaterReflection());
    graphics::EffectManager& effects = Effects();
    // Some of the overridden effects each way round beforehand.
    effects.EnableEffect(graphics::POINT_LIGHTING, false);
    effects.EnableEffect(graphics::FOG_DISTANCE, true);
    effects.EnableEffect(graphics::SSAO, false);
    effects.EnableEffect(graphics::HDR_SCALE, true);
    std::vector<bool> before;
    // Every effect is recorded, not only the four set above, so a change to any other one is
    // noticed as well.
    for (int type = 0; type < graphics::EFFECT_TYPE_COUNT; ++type)
        before.push_back(effects.IsEnabled(graphics::EffectType(type)));
    FillReflectionMap(math::Vector4(1.0f, 0.0f, 0.0f, 1.0f));

    // The clear colour is blue, so the red marker cannot survive a render that takes place.
    m_manager->RenderWaterReflection(1, 0, effects, view, &m_village->GetSceneGraph(),
                                     math::Vector4T<float>(0.0f, 0.0f, 1.0f, 1.0f));

    for (int type = 0; type < graphics::EFFECT_TYPE_COUNT; ++type) {
        EXPECT_EQ(effects.IsEnabled(graphics::EffectType(type)), before[size_t(type)])
            << graphics::EffectTypeStrings[type];
    }
    // The clip plane is the one thing the render leaves set: the level plane at the water height,
    // held as normal and d in a single vector.
    const math::Vector4T<float> plane =
        effects.GetEffect<graphics::ClipPlaneEffect>(graphics::CLIP_PLANE).GetClipPlane();
    EXPECT_EQ(plane, math::Vector4T<float>(0.0f, 1.0f, 0.0f, -float(m_manager->GetWaterHeight())));
    EXPECT_NE(ReflectionMapCorner(), (std::vector<uint8_t>{255, 0, 0, 255})) << "the map was drawn";
}

TEST_F(VillagePondTest, TheReflectionMapShowsTheMirroredVillageUnderItsSky) {
    // The village's sun and fog light the mirrored ground.
    ASSERT_TRUE(Serve([&] {
        m_village->CheckEnvironmentParameters(VillageCorner() + V3(100, 0, 100), 1.0f, 20.0f);
        return m_village->GetCurrentEnvironmentSettings() != nullptr;
    }));
    // Low over the pond towards the hills of the corner square.
    const graphics::SceneViewData view =
        ViewFrom(m_pondCentre + V3(-600, 120, -600), m_pondCentre + V3(3000, 300, 3000));
    m_manager->UpdateWaterReflection(Effects(), view, *m_village);
    ASSERT_TRUE(m_manager->HasWaterReflection());
    graphics::RenderTargetData targets;
    Reflection().GetReflectionManager().GetReflectionMapRenderTargets(targets);
    ASSERT_NE(targets.m_renderTargets, nullptr);
    // The viewport gives the map's size in pixels, and from it the size of the read-back buffer at
    // four bytes each.
    const render::Viewport map = Reflection().GetReflectionManager().GetReflectionMapViewport();
    const size_t width = size_t(map.m_Width), height = size_t(map.m_Height);
    std::vector<uint8_t> rgba(width * height * 4);
    // The sky is the clear colour (102, 153, 230) with no alpha; a pixel
    // further from it than a rounding step is the village.
    const auto drawnIn = [&](size_t row) {
        // The three colour differences are added up, so a sum of 6 still passes as sky, for
        // instance 2 in each channel. Alpha is not looked at.
        size_t drawn = 0;
        for (size_t x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(row * width + x) * 4];
            drawn += std::abs(int(p[0]) - 102) + std::abs(int(p[1]) - 153) + std::abs(int(p[2]) - 230) > 6;
        }
        return drawn;
    };
    const auto draw = [&] {
        // The clear colour 0.4, 0.6, 0.9 becomes 102, 153, 230 in bytes, the values drawnIn
        // compares with. Change one and the other has to follow.
        m_manager->RenderWaterReflection(1, 0, Effects(), view, &m_village->GetSceneGraph(),
                                         math::Vector4T<float>(0.4f, 0.6f, 0.9f, 1.0f));
        // Fills the shared buffer as well as counting, so after a call to draw the rows can be
        // examined one by one.
        graphics::MW7Core::GetRenderContext().ReadColourTargetData(targets.m_renderTargets, rgba.data(),
                                                                   render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0,
                                                                   unsigned(width), unsigned(height));
        size_t drawn = 0;
        for (size_t row = 0; row < height; ++row) drawn += drawnIn(row);
        return drawn;
    };
    // The ground's programs compile on the pool: frames until it shows.
    ASSERT_TRUE(Serve([&] {
        // Each attempt runs the core's own step before drawing, which gives compiled programs the
        // chance to be taken up between draws.
        m_core->MainLogic();
        return draw() > 0;
    })) << "the mirrored village shows";
    EXPECT_FALSE(m_manager->GetAuxVisibleEntities().empty());
    // One more frame refreshes the buffer, since the loop ended at the first frame that showed any
    // village pixel at all.
    draw();
    // Mirrored and turned upright again: the sky above, the ground below,
    // whichever way the map's rows are read.
    const size_t first = drawnIn(0), last = drawnIn(height - 1);
    EXPECT_EQ(std::min(first, last), 0u) << "one edge is all sky";
    // A count equal to the width means that every pixel of that row differs from the sky.
    EXPECT_EQ(std::max(first, last), width) << "the other all village";
}

TEST_F(VillagePondTest, TheCausticsCameraSeesThePondsSquareAndTheEffectsComeBack) {
    graphics::Caustics& caustics = Effects().GetEffect<graphics::Caustics>(graphics::CAUSTICS);
    if (!caustics.IsSupported()) GTEST_SKIP() << "no alpha-8 targets or image load and store";
    graphics::EffectManager& effects = Effects();
    effects.EnableEffect(graphics::CAUSTICS, true);
    ASSERT_TRUE(effects.SetEffectQuality(graphics::CAUSTICS, graphics::GRAPHICS_QUALITY_LOW));
    const graphics::SceneViewData view = AcrossThePond();
    // The order matters: this update finds the water height, the caustics update places its camera
    // above that height, and only then does the render have a camera to look through.
    m_manager->UpdateWaterReflection(effects, view, *m_village);
    ASSERT_TRUE(m_manager->HasWaterReflection());
    m_manager->UpdateWaterCaustics(effects, view);
    // The effects the two renders turn off or on, each the other way first.
    effects.EnableEffect(graphics::CAUSTICS_STENCIL, false);
    effects.EnableEffect(graphics::SUNLIGHT_SHADOWS, true);
    std::vector<bool> before;
    for (int type = 0; type < graphics::EFFECT_TYPE_COUNT; ++type) {
        before.push_back(effects.IsEnabled(graphics::EffectType(type)));
    }

    m_manager->RenderWaterCaustics(1, 0, effects, view, &m_village->GetSceneGraph());

    for (int type = 0; type < graphics::EFFECT_TYPE_COUNT; ++type) {
        EXPECT_EQ(effects.IsEnabled(graphics::EffectType(type)), before[size_t(type)])
            << graphics::EffectTypeStrings[type];
    }
    // The pond's square lies under the caustics camera.
    const graphics::GraphEntityList list = m_manager->GetAuxVisibleEntities();
    ASSERT_FALSE(list.empty());
    // Taken as the base type that the list holds, so that the two pointers can be compared
    // directly.
    const graphics::GraphEntity* pondTerrain =
        m_village->GetMapSquareEntity(POND_SQUARE_X, POND_SQUARE_Z)->GetTerrain();
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.first == pondTerrain; }));

    // Off, nothing is drawn and the list stays as it was.
    effects.EnableEffect(graphics::CAUSTICS, false);
    // No scene graph is passed: with the effect off the call has to return before it needs one.
    m_manager->RenderWaterCaustics(1, 0, effects, view, nullptr);
    EXPECT_EQ(m_manager->GetAuxVisibleEntities().size(), list.size());
}

TEST_F(VillagePondTest, TheCascadesFindTheVillagesCastersAndDrawThemIntoTheAtlas) {
    ASSERT_NO_FATAL_FAILURE(StartShadows());
    const graphics::SceneViewData view = AcrossThePond();
    const graphics::SceneViewData far = ViewFrom(V3(0, 500, -5000), V3(0, 0, 0));
    // The previous view is far away, so the maps count as out of date and are redrawn. Had they
    // been kept, no caster would need to be gathered.
    ShadowsAfter(far, view);
    ASSERT_FALSE(m_manager->GetReuseSunShadows());
    size_t casters = 0;
    // The ground's shadow programs compile on the pool: frames until the
    // atlas holds a depth nearer than its clear.
    ASSERT_TRUE(Serve([&] {
        m_core->MainLogic();
        m_manager->RenderSunlightShadows(1, 0, Effects(), view, &m_village->GetSceneGraph());
        // The largest number seen over all attempts, so the check does not hang on what the last
        // frame alone gathered.
        casters = std::max(casters, m_manager->GetAuxVisibleEntities().size());
        // The cleared atlas reads 255, and stopping at 250 keeps a small rounding difference from
        // passing as a drawn caster.
        return NearestAtlasDepth() < 250;
    })) << "something was drawn into the atlas";
    EXPECT_GT(casters, 0u);
}

}  // namespace
}  // namespace tvk::game
