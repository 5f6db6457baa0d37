// The point lights' cube shadow maps on Mesa: the atlas and its packer
// sized from the configuration, the pool of lights with its ids, the
// faces' slots at each level of detail and their shader constants, the
// level chosen from the light's size on screen, and the face passes that
// draw a face only while what they see changes.
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/marrow7/effects/shadows/point_light_sm_pass_effect.h"
#include "graphics/marrow7/lighting/shadowmapping/point_light_sm_manager.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/drawable_sort_key.h"
#include "graphics/marrow7/renderer/renderpasses/point_light_sm_pass.h"
#include "graphics/marrow7/renderer/renderpasses/tests/box_scene.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"
#include "hal/render/utils/format.h"
#include "math/matrix/projection.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "scoped_debug_collector.h"
#include "log_capture.h"

namespace tvk::graphics::test {
namespace {

using V3 = math::Vector3T<float>;
using V4 = math::Vector4T<float>;

// Compared with the captured log, so it has to match the manager's warning text.
constexpr const char* kExhausted =
    "Unable to allocate point light shadow map from atlas, insufficient number of slots available";

// Two lights of two levels with 64-texel faces: 32-texel slots, 60 of
// them, 8 a row, a 256 atlas.
PointLightSMManager::Config SmallConfig() {
    // A level-0 face of 64 texels covers 2 x 2 slots of 32 and a level-1 face covers one, so a
    // light needs 6 * (4 + 1) = 30 slots and two lights need 60. Eight slots a side give 64,
    // enough for them, and 8 * 32 makes the 256 atlas. The small atlas also keeps the depth
    // readback cheap.
    PointLightSMManager::Config config;
    config.m_maxShadowCastingPointLights = 2;
    config.m_maxPointLightShadowMapLODs = 2;
    config.m_shadowCubeMapFaceRes = 64;
    return config;
}

// A face camera at `eye` looking along the face's axis, 90 degrees wide.
ViewTransforms FaceCamera(const V3& eye, unsigned face, float nearPlane, float farPlane) {
    struct Axes {
        V3 z, x, y;
    };
    // Each row lists forward, right and up, in the order of the cube face indices +X, -X, +Y, -Y,
    // +Z, -Z. Right cross up gives forward in each of them, as a left-handed view needs; for +X,
    // (0, 0, -1) x (0, 1, 0) = (1, 0, 0).
    static const Axes kAxes[POINT_LIGHT_SM_CUBE_FACES] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    math::Matrix44T<float> view, projection;
    math::Matrix44AxisOriginLH(view, eye, kAxes[face].z, kAxes[face].x, kAxes[face].y);
    // The angle is pi/2 in radians. With an aspect of 1, six such frusta meet edge to edge and
    // cover every direction around the eye. The -1 to 1 depth range is OpenGL's clip-space
    // convention.
    math::Matrix44PerspectiveFovLH(projection, 1.5707964f, 1.0f, nearPlane, farPlane,
                                   math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    return ViewTransforms(view, projection);
}

math::AABB Box(const V3& centre, float half) {
    return math::AABB(centre - V3(half, half, half), centre + V3(half, half, half));
}

class PointLightSMTest : public tvk::test::MW7CoreFixture {
protected:
    // Lights are handed back before their manager goes, and the manager goes before the base class
    // tears down the core, because it was built on pointers to the core's render target manager
    // and render-to-texture helper. The loop takes the last active light anew each time, as
    // freeing one shortens the list it reads.
    void TearDown() override {
        if (m_manager) {
            while (!m_manager->GetActivePointLightSMs().empty()) {
                m_manager->FreePointLightSM(m_manager->GetActivePointLightSMs().back());
            }
            m_manager.reset();
        }
        MW7CoreFixture::TearDown();
    }
    // Builds the manager but does not initialise it: the test calls Init with the configuration it
    // wants before allocating lights. The face-pass fixture hands in a factory, while the plain
    // tests leave it null and look at just the atlas, ids, levels and constants. A second call
    // would replace, and so destroy, the earlier manager.
    PointLightSMManager& Make(PointLightSMManager::FacePassFactory factory = nullptr) {
        m_manager = std::make_unique<PointLightSMManager>(&m_core->GetRenderTargetsManager(),
                                                          &m_core->GetRenderToTexture(), factory);
        return *m_manager;
    }

    std::unique_ptr<PointLightSMManager> m_manager;
};

// The numbers follow from 1024-texel faces and four levels. The smallest face is 1024 / 8 = 128
// texels, which becomes the slot size. The levels' faces take 64, 16, 4 and 1 slots, 85 in total,
// so 4 lights * 6 faces * 85 = 2040. A side of 32 slots holds just 1024, hence 64 slots a side and
// 64 * 128 = 8192 texels.
TEST_F(PointLightSMTest, TheDefaultConfigurationPacks2040SlotsOf128IntoAn8192Atlas) {
    const PointLightSMManager::Config config;
    EXPECT_EQ(config.m_maxShadowCastingPointLights, 4u);
    EXPECT_EQ(config.m_maxPointLightShadowMapLODs, 4u);
    EXPECT_EQ(config.GetMinShadowCubeMapFaceResolution(), 128u);
    EXPECT_EQ(config.GetShadowCubeMapAtlasSlotCount(128), 2040u);
    EXPECT_FLOAT_EQ(config.m_lodShadowBias[3], -0.0195f);

    PointLightSMManager& manager = Make();
    EXPECT_EQ(manager.GetShadowCubeMapAtlasPacker(), nullptr) << "nothing before Init";
    ASSERT_TRUE(manager.Init(config));
    const graphicutils::TextureAtlasSlotPacker& packer = *manager.GetShadowCubeMapAtlasPacker();
    EXPECT_EQ(packer.GetSlotPixels(), 128u);
    EXPECT_EQ(packer.GetSlotsPerSide(), 64u);
    EXPECT_EQ(packer.GetTextureResolution(), 8192u);
    ASSERT_NE(manager.GetShadowCubeMapAtlasRT(), nullptr);
    const render::RenderTargets& atlas = *manager.GetShadowCubeMapAtlasRT();
    EXPECT_EQ(atlas.GetName(), std::string("PointLightShadowMapAtlas"));
    EXPECT_FALSE(atlas.HasColourTargets());
    ASSERT_NE(manager.GetShadowCubeMapAtlasDepthTexture(), nullptr);
    EXPECT_EQ(manager.GetShadowCubeMapAtlasDepthTexture()->GetDesc().m_Width, 8192u);
    // 16 depth bits and no stencil bits.
    EXPECT_EQ(manager.GetShadowCubeMapAtlasDepthTexture()->GetDesc().m_Format,
              render::GetFormatFromDepthStencilBits(16, 0, false));

    // Level 0 holds six 1024-texel faces, level 3 six of 128.
    PointLightSM* light = manager.AllocPointLightSM();
    ASSERT_NE(light, nullptr);
    ASSERT_EQ(light->GetLODLevels(), 4);
    const uint32_t sides[4] = {1024, 512, 256, 128};
    // Slot positions count in units of the 128-texel slot whatever the face's size, while
    // m_sizeInPixels is in texels. That is why the pixel rectangle's x is m_slotX * 128 even for a
    // 1024-texel face.
    for (int level = 0; level < 4; ++level) {
        const ShadowCubeMapAtlasData& data = light->GetShadowCubeMapLodAtlasData()[size_t(level)];
        EXPECT_EQ(data.m_faceWidth, sides[level]);
        EXPECT_FLOAT_EQ(data.m_faceUVSize.x, float(sides[level]) / 8192.0f);
        EXPECT_FLOAT_EQ(data.m_atlasTexelSize.x, 1.0f / 8192.0f);
        for (unsigned face = 0; face < POINT_LIGHT_SM_CUBE_FACES; ++face) {
            const graphicutils::TextureAtlasSlot2D& slot = data.m_cubeMapFaceAtlasSlots[face];
            EXPECT_EQ(slot.m_sizeInPixels, sides[level]) << level << " " << face;
            EXPECT_EQ(data.m_facePixelRects[face].x, int32_t(slot.m_slotX) * 128);
            EXPECT_EQ(data.m_facePixelRects[face].width, int32_t(sides[level]));
            // The z component is the face's right edge in texture coordinates. A level-1 face at
            // slot column 8 would end at (8 * 128 + 512) / 8192 = 0.1875.
            EXPECT_FLOAT_EQ(data.m_faceUVExtents[face].z,
                            float(slot.m_slotX * 128u + sides[level]) / 8192.0f);
        }
    }
    // The viewport comes from the level currently set on the light, so choosing level 3 has to
    // shrink it to 128 texels and move it to that level's rectangle.
    light->SetLODLevel(3);
    const render::Viewport viewport = light->GetShadowCubeMapFaceViewport(CUBE_FACE_NEG_Y);
    EXPECT_EQ(viewport.m_Width, 128);
    EXPECT_EQ(viewport.m_Height, 128);
    EXPECT_EQ(viewport.m_X, light->GetShadowCubeMapLodAtlasData()[3].m_facePixelRects[CUBE_FACE_NEG_Y].x);
    EXPECT_EQ(viewport.m_MaxDepth, 1.0f);
    manager.FreePointLightSM(light);
    EXPECT_TRUE(packer.GetTextureSlots().empty()) << "freeing gives every face slot back";
}

TEST_F(PointLightSMTest, TheFifthLightIsRefusedSilentlyAndAFreedIdIsHandedOutNext) {
    PointLightSMManager& manager = Make();
    ASSERT_TRUE(manager.Init(PointLightSMManager::Config()));
    tvk::test::LogCapture log;
    std::vector<PointLightSM*> lights;
    // The pool of four is emptied from the top, giving ids 3, 2, 1, 0, so lights[i] has id 3 - i.
    for (int i = 0; i < 4; ++i) {
        lights.push_back(manager.AllocPointLightSM());
        ASSERT_NE(lights.back(), nullptr);
        EXPECT_EQ(lights.back()->GetID(), 3 - i) << "the last id is handed out first";
        EXPECT_TRUE(manager.IsActive(lights.back()));
    }
    // Running out of lights is an ordinary answer: a null pointer and no log line, unlike running
    // out of atlas space, which warns.
    EXPECT_EQ(manager.AllocPointLightSM(), nullptr);
    EXPECT_TRUE(log.Lines().empty());

    // lights[2] carries id 3 - 2 = 1. It is the one free entry afterwards, so the next allocation
    // has to come back with id 1 and the active ids are again the full set 0 to 3.
    lights[2]->Destroy();
    EXPECT_FALSE(manager.IsActive(lights[2]));
    EXPECT_EQ(manager.GetActivePointLightSMs().size(), 3u);
    PointLightSM* again = manager.AllocPointLightSM();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetID(), 1);
    std::set<int32_t> ids;
    for (const PointLightSM* light : manager.GetActivePointLightSMs()) ids.insert(light->GetID());
    EXPECT_EQ(ids, (std::set<int32_t>{0, 1, 2, 3}));
}

TEST_F(PointLightSMTest, AnExhaustedAtlasReturnsTheSlotsItTookAndWarns) {
    PointLightSMManager& manager = Make();
    ASSERT_TRUE(manager.Init(PointLightSMManager::Config()));
    const graphicutils::TextureAtlasSlotPacker& packer = *manager.GetShadowCubeMapAtlasPacker();
    // Faces of 4096 texels: the 8192 atlas holds only two of the six.
    manager.GetConfig().m_shadowCubeMapFaceRes = 4096;
    // The configuration is changed after Init, so the atlas keeps its 8192 size while the next
    // allocation asks for the larger faces. One face of 4096 texels covers 32 x 32 = 1024 slots
    // and six need 6144, more than the 64 x 64 = 4096 the whole atlas has.
    manager.GetConfig().m_maxPointLightShadowMapLODs = 1;
    tvk::test::LogCapture log;
    EXPECT_EQ(manager.AllocPointLightSM(), nullptr);
    EXPECT_EQ(log.Count(kExhausted), 1u);
    // The allocation fails part way through the six faces. Slots already taken have to be given
    // back, or each failed attempt would shrink the atlas for later lights.
    EXPECT_TRUE(packer.GetTextureSlots().empty());
    EXPECT_TRUE(manager.GetActivePointLightSMs().empty());

    // The capacity is intact: the configured four lights still fit.
    manager.GetConfig().m_shadowCubeMapFaceRes = 1024;
    manager.GetConfig().m_maxPointLightShadowMapLODs = 4;
    for (int i = 0; i < 4; ++i) EXPECT_NE(manager.AllocPointLightSM(), nullptr) << i;
    // The packer records one entry per face, however many base slots the face covers: 4 lights * 4
    // levels * 6 faces = 96.
    EXPECT_EQ(packer.GetTextureSlots().size(), 4u * 4u * 6u);
    // The count stays at the one earlier warning, so the successful allocations added none.
    EXPECT_EQ(log.Count(kExhausted), 1u);
}

TEST_F(PointLightSMTest, TheDebugViewDrawsTheWholeAtlasIntoTheTopLeftQuarter) {
    PointLightSMManager& manager = Make();
    ASSERT_TRUE(manager.Init(SmallConfig()));
    tvk::test::ScopedDebugCollector scopedCollector;
    DebugPrimitiveCollectorBasic& collector = *scopedCollector;
    manager.RenderDebug();
    EXPECT_TRUE(collector.GetImage2Ds().empty()) << "off by default";
    // The switch is static and outlives this test's manager. It is turned off again before the
    // assertions, so a failing ASSERT cannot leave it on for later tests.
    PointLightSMManager::m_ShowShadowMapDepthAtlas = true;
    manager.RenderDebug();
    PointLightSMManager::m_ShowShadowMapDepthAtlas = false;
    ASSERT_EQ(collector.GetImage2Ds().size(), 1u);
    const auto& image = collector.GetImage2Ds()[0];
    EXPECT_EQ(image.m_Texture, manager.GetShadowCubeMapAtlasDepthTexture());
    // The rectangle is in fractions of the screen, half of each side, while the maximum texture
    // coordinate of 1 shows that the atlas is not cropped.
    EXPECT_EQ(image.m_Rect, math::Rect<float>(0.0f, 0.0f, 0.5f, 0.5f));
    EXPECT_EQ(image.m_UVMax, math::Vector2T<float>(1.0f, 1.0f));
    EXPECT_TRUE(image.m_DepthTexture);
}

TEST_F(PointLightSMTest, TheLevelFollowsTheLightsSizeOnScreenAndIsZeroAroundTheCamera) {
    PointLightSMManager& manager = Make();
    ASSERT_TRUE(manager.Init(PointLightSMManager::Config()));
    PointLightSM* light = manager.AllocPointLightSM();
    ASSERT_NE(light, nullptr);
    math::Matrix44T<float> projection;
    // A 60-degree square view with its near plane at 1. The camera stands at the origin, so a
    // sphere's centre z is its distance ahead.
    math::Matrix44PerspectiveFovLH(projection, 1.0471976f, 1.0f, 1.0f, 10000.0f,
                                   math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    const ViewTransforms camera(math::Matrix44T<float>(), projection);
    struct Case {
        // The first two spheres span z from -5 to 15 and so contain the camera, where a projected
        // size has no useful meaning and level 0 is expected. The last one begins at z = 11 - 10 =
        // 1, exactly at the near plane, and is still large enough for level 0. The distant one
        // gets level 3, the coarsest of the four.
        math::Sphere sphere;
        float bias;
        int32_t level;
    } const cases[] = {
        {{V3(0, 0, 5), 10.0f}, 0.0f, 0},      // around the camera
        {{V3(0, 0, 5), 10.0f}, 0.5f, 0},      // around the camera, any bias of 0 or more
        {{V3(0, 0, 5000), 10.0f}, -0.1f, 3},  // a speck far away
        {{V3(0, 0, 11), 10.0f}, -0.1f, 0},    // just in front of the camera
    };
    for (const Case& c : cases) {
        EXPECT_EQ(light->ComputeLinearLightLODLevel(c.sphere, camera, c.bias), c.level)
            << c.sphere.m_centre.z << " " << c.bias;
    }
    // In between: a sphere whose size on screen is about a half.
    const math::Sphere half(V3(0, 0, 400), 40.0f);
    // Checked just to lie strictly between the finest and coarsest levels, which shows a gradual
    // choice without fixing the exact curve.
    const int32_t level = light->ComputeLinearLightLODLevel(half, camera, 0.0f);
    EXPECT_GT(level, 0);
    EXPECT_LT(level, 3);
}

TEST_F(PointLightSMTest, TheShaderConstantsCarryTheLightsLevelAndParameters) {
    PointLightSMManager& manager = Make();
    ASSERT_TRUE(manager.Init(PointLightSMManager::Config()));
    PointLightSM* light = manager.AllocPointLightSM();
    ASSERT_NE(light, nullptr);
    // Level 1 is chosen so that the face scale below has to come from the current level: 512 /
    // 8192 and not the 1024 / 8192 of level 0.
    light->SetLODLevel(1);
    LightShadowParams params;
    params.m_castShadows = false;
    params.m_shadowStrength = 0.75f;
    light->SetShadowParams(params);
    PointLightSM::ShaderConsts consts;
    EXPECT_EQ(consts.m_filterBiasParams, V4(0, 0, 0, 0)) << "cleared at construction";
    // The fade begins at 85 percent of the view distance, 21250. The w component then holds one
    // over the fade's length, 1 / (25000 - 21250) = 1 / 3750.
    const float fadeStart = 25000.0f * 0.85f;
    light->GetShaderConsts(consts, fadeStart, 25000.0f);
    EXPECT_EQ(consts.m_enabledFadeViewParams.x, 0.0f);
    EXPECT_FLOAT_EQ(consts.m_enabledFadeViewParams.y, 21250.0f);
    EXPECT_FLOAT_EQ(consts.m_enabledFadeViewParams.z, 25000.0f);
    EXPECT_FLOAT_EQ(consts.m_enabledFadeViewParams.w, 1.0f / 3750.0f);
    // Of these four the test set just the last, the strength of 0.75. The others come from values
    // it left alone, so a change to those defaults shows up here.
    EXPECT_EQ(consts.m_filterBiasParams, V4(4.0f, -50.0f, -0.0095f, 0.75f));
    const ShadowCubeMapAtlasData& data = light->GetShadowCubeMapLodAtlasData()[1];
    EXPECT_FLOAT_EQ(consts.m_atlasFaceUVScale.x, 512.0f / 8192.0f);
    EXPECT_FLOAT_EQ(consts.m_atlasFaceUVTexelSize.y, 1.0f / 8192.0f);
    for (unsigned face = 0; face < POINT_LIGHT_SM_CUBE_FACES; ++face) {
        EXPECT_EQ(consts.m_atlasFaceUVExtents[face], data.m_faceUVExtents[face]) << face;
    }
    // The last face's extents are looked at because a clear that stopped short of the end of the
    // array would leave them filled.
    consts.Clear();
    EXPECT_EQ(consts.m_atlasFaceUVExtents[5], V4(0, 0, 0, 0));
}

// The face passes over a queue of boxes seen by the light at the origin.
class PointLightFacePassTest : public PointLightSMTest {
protected:
    void SetUp() override {
        PointLightSMTest::SetUp();
        // In GoogleTest a skip or fatal failure in the base SetUp returns from that function
        // alone, so it is checked here before the core is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // The faces reset their regions with the primitive programs, which
        // the application frame makes.
        m_madeFamily = PrimitiveShaderFamily::InstancePtr() == nullptr;
        // The family is a shared singleton. It is created here just when it does not exist yet,
        // and m_madeFamily remembers that so TearDown destroys no instance that belongs to someone
        // else.
        if (m_madeFamily) {
            ASSERT_TRUE(PrimitiveShaderFamily::Create());
        }
        m_painter = std::make_unique<BoxPainter>();
        ASSERT_TRUE(m_painter->IsReady());
        // With this factory the light's faces are real PointLightSMPass objects, which
        // PointLightSMPass::Of needs in the tests below.
        PointLightSMManager& manager = Make(&PointLightSMPass::Factory);
        ASSERT_TRUE(manager.Init(SmallConfig()));
        m_light = manager.AllocPointLightSM();
        ASSERT_NE(m_light, nullptr);
        m_light->SetLODLevel(0);
        DrawableQueue::ConfigList configs;
        configs.push_back({RenderPassType::POINT_LIGHT_SHADOW, 16, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR});
        for (unsigned face = 0; face < POINT_LIGHT_SM_CUBE_FACES; ++face) {
            // Each face has its own queue because each sees different boxes, and a change in one
            // must not disturb the others.
            m_queues[face] = std::make_unique<DrawableQueue>(&m_core->GetImmediateThreadPool(), configs);
        }
    }
    // The queued elements hold references to the painter, so the queues go first. The painter then
    // releases its device objects while the core still exists, and the base class frees the light
    // and manager last. After an early return from SetUp the pointers are null and resetting them
    // does nothing.
    void TearDown() override {
        for (auto& queue : m_queues) queue.reset();
        m_painter.reset();
        if (m_madeFamily) PrimitiveShaderFamily::Destroy();
        PointLightSMTest::TearDown();
    }

    // The viewport is read from the light's current level at the time of the call, so a test that
    // changes the level gets the new slot on its next run. The target is a raw pointer that the
    // manager's shared pointer keeps alive.
    SceneViewData FaceView(unsigned face) const {
        SceneViewData view;
        view.SetTransforms(FaceCamera(V3(0, 0, 0), face, 0.1f, 100.0f));
        view.GetRenderTargetViewports().push_back(m_light->GetShadowCubeMapFaceViewport(face));
        view.GetRenderTargets().m_renderTargets = m_manager->GetShadowCubeMapAtlasRT().get();
        return view;
    }
    // The boxes a face sees go into its own queue, as the renderer's
    // culling would put them.
    void Queue(unsigned face, const math::AABB& box, uint32_t flags, int* draws) {
        // The sort key is the same for each element, so it says nothing about the box's real
        // distance. These tests depend on which boxes are queued, not on their drawing order. A
        // null draws pointer means the draws are not counted.
        m_queues[face]->AddDrawable(MakeDrawableSortKey(DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR, 0, 0, 1, 10.0f),
                                    MakeBox(*m_painter, box, {1, 1, 1, 1}, draws, flags), nullptr,
                                    DrawableGroupType::GROUP_0, RenderPassType::POINT_LIGHT_SHADOW);
    }
    // One frame of the six faces; which of them drew.
    std::vector<unsigned> RunFaces() {
        // PreparePass runs before BeginPass, which decides whether the face needs drawing. When it
        // returns false, Render and EndPass are skipped and the face is left out of the result.
        // Faces are visited in ascending order, so results compare directly with lists such as {0,
        // 1, 2, 3, 4, 5}. The queues are left filled, and a second call sees the same scene.
        std::vector<unsigned> drawn;
        EffectManager& effects = m_core->GetEffectManager();
        for (unsigned face = 0; face < POINT_LIGHT_SM_CUBE_FACES; ++face) {
            PointLightSMPass& pass = PointLightSMPass::Of(*m_light, face);
            const SceneViewData view = FaceView(face);
            pass.PreparePass(*m_core, effects, view, *m_queues[face]);
            render::DrawCallState state;
            if (pass.BeginPass(state, Primary(), effects, view, *m_queues[face])) {
                pass.Render(*m_core, state, effects, view, *m_queues[face]);
                pass.EndPass(state, Primary(), effects, *m_queues[face]);
                drawn.push_back(face);
            }
        }
        return drawn;
    }
    // Needed between frames that queue the scene anew; otherwise the boxes would pile up and the
    // contents would differ from the frame before.
    void ClearQueues() {
        for (auto& queue : m_queues) queue->ClearAllGroupsInAllPasses();
    }
    // A caster and a receiver in front of each face.
    void QueueScene(float casterOffset, int* draws) {
        static const V3 kDirections[POINT_LIGHT_SM_CUBE_FACES] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
        for (unsigned face = 0; face < POINT_LIGHT_SM_CUBE_FACES; ++face) {
            // Just the +X caster follows casterOffset while the other five stay at distance 10, so
            // a different offset changes what a single face sees. The draws array needs one entry
            // per face.
            const float caster = face == CUBE_FACE_POS_X ? casterOffset : 10.0f;
            Queue(face, Box(kDirections[face] * caster, 1.0f), PointLightSMPass::FLAG_SHADOW_CASTER, &draws[face]);
            Queue(face, Box(kDirections[face] * 40.0f, 5.0f), PointLightSMPass::FLAG_SHADOW_RECEIVER, nullptr);
        }
    }

    bool m_madeFamily = false;
    std::unique_ptr<BoxPainter> m_painter;
    PointLightSM* m_light = nullptr;
    std::unique_ptr<DrawableQueue> m_queues[POINT_LIGHT_SM_CUBE_FACES];
};

TEST_F(PointLightFacePassTest, TheFacesAreShadowPassesOfType1WithResetHashes) {
    for (unsigned face = 0; face < POINT_LIGHT_SM_CUBE_FACES; ++face) {
        ASSERT_TRUE(m_light->GetShadowCubeMapFacePass(face).IsFacePass());
        PointLightSMPass& pass = PointLightSMPass::Of(*m_light, face);
        EXPECT_EQ(pass.GetRenderPassType(), RenderPassType::POINT_LIGHT_SHADOW);
        EXPECT_EQ(pass.GetCubeFace(), face);
        EXPECT_EQ(&pass.GetPointLightSM(), m_light);
        // A reset hash stands for a face that has not been drawn yet, which is why the first run
        // in the tests below draws all six.
        EXPECT_EQ(pass.GetCasterHash(), PointLightSMPassBase::RESET_HASH);
        EXPECT_EQ(pass.GetReceiverHash(), PointLightSMPassBase::RESET_HASH);
    }
}

TEST_F(PointLightFacePassTest, AStaticSceneDrawsEachFaceOnceAndAMovedCasterOnlyItsFace) {
    int draws[POINT_LIGHT_SM_CUBE_FACES] = {};
    const std::vector<unsigned> all = {0, 1, 2, 3, 4, 5};
    // The scene is queued afresh from equal boxes each frame. Frames 1 and 2 must therefore find
    // the faces unchanged by what the queue holds, not because nothing was queued.
    for (int frame = 0; frame < 3; ++frame) {
        QueueScene(10.0f, draws);
        EXPECT_EQ(RunFaces(), frame == 0 ? all : std::vector<unsigned>()) << frame;
        ClearQueues();
    }
    for (int d : draws) EXPECT_EQ(d, 1);

    // The +X caster moves: that face alone is drawn again, once.
    for (int frame = 0; frame < 2; ++frame) {
        // The first frame at distance 12 differs from the stored state and redraws +X; the second
        // matches the newly stored state and draws nothing. The +X counter ends at 2 while a face
        // such as -Z stays at 1.
        QueueScene(12.0f, draws);
        EXPECT_EQ(RunFaces(), frame == 0 ? std::vector<unsigned>{CUBE_FACE_POS_X} : std::vector<unsigned>()) << frame;
        ClearQueues();
    }
    EXPECT_EQ(draws[CUBE_FACE_POS_X], 2);
    EXPECT_EQ(draws[CUBE_FACE_NEG_Z], 1);

    // Forced updates draw every face whatever the hashes.
    PointLightSMManager::m_enableForcedUpdates = true;
    QueueScene(12.0f, draws);
    EXPECT_EQ(RunFaces(), all);
    // A static switch, so it is put back at once; otherwise the loop below would draw all six
    // faces.
    PointLightSMManager::m_enableForcedUpdates = false;
    ClearQueues();

    // An element that always updates keeps its face drawn every frame.
    for (int frame = 0; frame < 2; ++frame) {
        QueueScene(12.0f, draws);
        // Adding this box changes the -Y face in frame 0 anyway. Frame 1 is the telling one: the
        // queue is equal to the last, yet the flag still gets the face drawn, and the other five
        // stay as they are.
        Queue(CUBE_FACE_NEG_Y, Box(V3(0, -20, 0), 1.0f),
              PointLightSMPass::FLAG_SHADOW_CASTER | PointLightSMPass::FLAG_ALWAYS_UPDATE, nullptr);
        EXPECT_EQ(RunFaces(), std::vector<unsigned>{CUBE_FACE_NEG_Y}) << frame;
        ClearQueues();
    }
}

// The atlas's depth read back through a colour copy: each drawn face's slot
// is reset to the far depth, with its caster nearer; the rest of the atlas
// is untouched.
TEST_F(PointLightFacePassTest, ADrawnFaceResetsItsSlotToTheFarDepthAndDrawsItsCaster) {
    const render::RenderTargets* atlas = m_manager->GetShadowCubeMapAtlasRT().get();
    const render::Texture* depth = m_manager->GetShadowCubeMapAtlasDepthTexture();
    ASSERT_NE(depth, nullptr);
    const uint32_t side = depth->GetDesc().m_Width;
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    // OpenGL applies the depth write mask to clears as well, so the depth state is bound before
    // clearing.
    Primary().SetDepthStencilState(&states.m_DefaultDepthStencilState);
    // The atlas starts at 0, the opposite of the far depth. In the copy, 255 then marks a slot
    // that was reset and 0 one that no pass touched.
    Primary().ClearDepthStencilTarget(atlas, 0.0f, 0, render::OutputMergerState::CLEAR_DEPTH);

    Queue(CUBE_FACE_POS_Z, Box(V3(0, 0, 10), 2.0f), PointLightSMPass::FLAG_SHADOW_CASTER, nullptr);
    // Five of the queues are empty, yet their faces are drawn too, since their hashes are still
    // reset. An empty face must have its slot cleared as well.
    EXPECT_EQ(RunFaces().size(), POINT_LIGHT_SM_CUBE_FACES);

    render::Texture::Desc colour;
    colour.m_Width = side;
    colour.m_Height = side;
    colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
    auto copy = make_shared<render::RenderTargets>();
    ASSERT_TRUE(copy->Create("AtlasCopy", render::TEXTURE_TYPE_2D, &colour, 1, render::Texture::Desc(), 0));
    render::DrawCallState state;
    // The depth is drawn into an 8-bit colour target so that it can be read as bytes, with depth 1
    // arriving as 255. Point sampling keeps a texel from mixing with the neighbouring slot.
    m_core->GetRenderToTexture().RenderTextureToQuad(Primary(), state, copy.get(), depth,
                                                     &states.m_PointClampSamplerState, nullptr);
    std::vector<uint8_t> rgba(size_t(side) * side * 4);
    Primary().ReadColourTargetData(copy.get(), rgba.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, side, side);
    // Four bytes a texel, rows of side texels, with the depth taken from the red channel.
    auto red = [&](int32_t x, int32_t y) { return int(rgba[(size_t(y) * side + size_t(x)) * 4]); };

    const ShadowCubeMapAtlasData& level0 = m_light->GetShadowCubeMapLodAtlasData()[0];
    for (unsigned face = 0; face < POINT_LIGHT_SM_CUBE_FACES; ++face) {
        const math::Rect<int32_t>& r = level0.m_facePixelRects[face];
        const int centre = red(r.x + r.width / 2, r.y + r.height / 2);
        // Two opposite corners show that the reset covers the whole slot. The caster cannot reach
        // them: its front is at z = 8 with a half width of 2, so in a 90-degree view it covers 2 /
        // 8, a quarter, of the way from the centre to the edge.
        EXPECT_EQ(red(r.x, r.y), 255) << face;
        EXPECT_EQ(red(r.x + r.width - 1, r.y + r.height - 1), 255) << face;
        if (face == CUBE_FACE_POS_Z) {
            EXPECT_LT(centre, 255) << "the caster is nearer than the far plane";
        } else {
            EXPECT_EQ(centre, 255) << face;
        }
    }
    // A level-1 slot of the same light was not drawn.
    const math::Rect<int32_t>& other = m_light->GetShadowCubeMapLodAtlasData()[1].m_facePixelRects[0];
    // Still the 0 of the initial clear, so the face passes kept to the rectangles of the current
    // level.
    EXPECT_EQ(red(other.x + other.width / 2, other.y + other.height / 2), 0);
}

TEST_F(PointLightFacePassTest, ShadowParamsKeepTheFacesUnlessTheDepthFitChangesAsDoesTheLevel) {
    int draws[POINT_LIGHT_SM_CUBE_FACES] = {};
    const std::vector<unsigned> all = {0, 1, 2, 3, 4, 5};
    QueueScene(10.0f, draws);
    EXPECT_EQ(RunFaces(), all);

    // A copy is edited and handed back, so the light sees the changes just at SetShadowParams.
    // Strength and release delay do not alter the depth drawn into the atlas, and the stored faces
    // remain valid.
    LightShadowParams params = m_light->GetShadowParams();
    params.m_shadowStrength = 0.5f;
    params.m_releaseDelay = 1.0f;
    m_light->SetShadowParams(params);
    EXPECT_TRUE(RunFaces().empty()) << "the same depth-fit mode keeps the faces";

    // The depth-fit mode decides the near and far planes and with them the stored depths, so
    // changing it resets the hashes. The faces are redrawn once and then settle again, with the
    // same boxes still queued.
    params.m_depthFitMode = 0;
    m_light->SetShadowParams(params);
    EXPECT_EQ(m_light->GetShadowCubeMapFacePass(CUBE_FACE_POS_Z).GetCasterHash(), PointLightSMPassBase::RESET_HASH);
    EXPECT_EQ(RunFaces(), all);
    EXPECT_TRUE(RunFaces().empty());

    // A new level of detail redraws them; setting the same one does not.
    m_light->SetLODLevel(1);
    // Level 1 lives in other atlas slots, which have not been drawn yet. SetUp chose level 0, so
    // this is a real change, while the repeated call below is not.
    EXPECT_EQ(RunFaces(), all);
    m_light->SetLODLevel(1);
    EXPECT_TRUE(RunFaces().empty());
    // Resetting the passes makes the faces redraw although neither the scene nor the level has
    // changed.
    m_manager->ResetActivePointLightSMPasses();
    EXPECT_EQ(RunFaces(), all);
}

TEST_F(PointLightFacePassTest, TheDepthFitMovesThePlanesOnlyToWhatIsQueued) {
    const math::Matrix44T<float> view = FaceCamera(V3(0, 0, 0), CUBE_FACE_POS_Z, 0.1f, 100.0f).GetViewMatrix();
    PointLightSMPass& pass = PointLightSMPass::Of(*m_light, CUBE_FACE_POS_Z);
    struct Case {
        bool caster, receiver;
        // The near plane moves to the caster's front, 10 - 1 = 9, and the far plane to the
        // receiver's back, 40 + 5 = 45, plus a margin of 0.1. Each plane stays at the camera's
        // value when nothing of its kind is queued.
        float nearPlane, farPlane;
    } const cases[] = {
        {false, false, 0.1f, 100.0f},
        {true, false, 9.0f, 100.0f},        // no receivers: no margin on the far plane
        {false, true, 0.1f, 45.0f + 0.1f},  // no casters: the camera's near plane
        {true, true, 9.0f, 45.0f + 0.1f},
    };
    for (const Case& c : cases) {
        ClearQueues();
        if (c.caster) Queue(CUBE_FACE_POS_Z, Box(V3(0, 0, 10), 1.0f), PointLightSMPass::FLAG_SHADOW_CASTER, nullptr);
        if (c.receiver) Queue(CUBE_FACE_POS_Z, Box(V3(0, 0, 40), 5.0f), PointLightSMPass::FLAG_SHADOW_RECEIVER, nullptr);
        // The planes are both input and output: they go in as the camera's 0.1 and 100 and come
        // back fitted or unchanged.
        float nearPlane = 0.1f, farPlane = 100.0f;
        // Starting from 1 shows that a kind with nothing queued has its hash set to 0, not merely
        // left alone.
        uint64_t casterHash = 1, receiverHash = 1;
        math::AABB casters, receivers;
        EXPECT_FALSE(pass.UpdateLightViewMatrices(nearPlane, farPlane, casterHash, receiverHash, casters, receivers,
                                                  view, *m_queues[CUBE_FACE_POS_Z]));
        EXPECT_NEAR(nearPlane, c.nearPlane, 1e-4f) << c.caster << c.receiver;
        EXPECT_NEAR(farPlane, c.farPlane, 1e-4f) << c.caster << c.receiver;
        EXPECT_EQ(casters.IsValid(), c.caster);
        EXPECT_EQ(receivers.IsValid(), c.receiver);
        EXPECT_EQ(casterHash != 0, c.caster);
        EXPECT_EQ(receiverHash != 0, c.receiver);
    }

    // The drawn face's projection takes the fitted planes, or the camera's
    // own without depth fitting.
    for (uint32_t mode : {1u, 0u}) {
        LightShadowParams params = m_light->GetShadowParams();
        params.m_depthFitMode = mode;
        // The first run draws because no face has been drawn in this test yet. The second has the
        // same boxes queued and draws because going from mode 1 to mode 0 resets the hashes.
        m_light->SetShadowParams(params);
        int draws[POINT_LIGHT_SM_CUBE_FACES] = {};
        ClearQueues();
        QueueScene(10.0f, draws);
        RunFaces();
        float nearPlane = 0.0f, farPlane = 0.0f;
        // The planes are recovered from the projection matrix, which costs some float precision,
        // so the tolerances are wider than above.
        pass.GetViewTransforms().GetNearFarPlaneDistances(nearPlane, farPlane);
        EXPECT_NEAR(nearPlane, mode != 0 ? 9.0f : 0.1f, 1e-3f) << mode;
        EXPECT_NEAR(farPlane, mode != 0 ? 45.1f : 100.0f, 1e-2f) << mode;
    }

    // The face-pass module holds the last face's camera with its own planes.
    const PointLightSMPassEffect& module =
        m_core->GetEffectManager().GetEffect<PointLightSMPassEffect>(POINT_LIGHT_SHADOWS_PASS);
    // RunFaces ends with -Z and the loop above ended with mode 0, so the module should hold that
    // face's camera with the unfitted planes 0.1 and 100.
    const ViewTransforms last = FaceCamera(V3(0, 0, 0), CUBE_FACE_NEG_Z, 0.1f, 100.0f);
    EXPECT_EQ(module.GetShaderConsts().m_lightPos, V4(0, 0, 0, 1));
    EXPECT_NEAR(module.GetShaderConsts().m_nearFarClip.x, 0.1f, 1e-4f);
    // The w component is one over the far distance, 1 / 100.
    EXPECT_NEAR(module.GetShaderConsts().m_nearFarClip.w, 0.01f, 1e-6f);
    EXPECT_EQ(module.GetShaderConsts().m_lightViewProjTrans, last.GetViewProjMatrix());
}

}  // namespace
}  // namespace tvk::graphics::test
