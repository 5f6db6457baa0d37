// The scene passes on Mesa, with the core's targets over the window: when
// occlusion is set up, what PreparePass reads, material-distance keys, the
// clears, the depth down-sample into the read-back ring, and a small box
// behind a large occluder culled once the ring has brought the depth back.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "graphics/marrow7/effects/refraction/refraction.h"
#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/effects/volumetric/blue_noise.h"
#include "graphics/marrow7/effects/volumetric/volumetric_scattering_effect.h"
#include "graphics/marrow7/water/config/water_parameters.h"
#include "graphics/marrow7/lighting/ambientocclusion/ssao_context.h"
#include "graphics/marrow7/materials/shadereffects/viewport_lookup_scale.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/occlusion/app_frame_count.h"
#include "graphics/marrow7/occlusion/tests/occlusion_fixture.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "graphics/marrow7/renderer/renderpasses/shadow_pass.h"
#include "graphics/marrow7/renderer/renderpasses/tests/box_scene.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/device/tests/caps_override.h"
#include "tweaky/container.h"
#include "tweaky/testsupport/panel_driver.h"

namespace tvk::graphics::test {
namespace {

// Both sizes divide by 4, so halved targets and their centres fall on whole texels: 96 by 64
// becomes 48 by 32 with its centre at (24, 16), which the refraction tests index as (W / 4, H /
// 4).
constexpr uint32_t W = 96;  // the fixture window
constexpr uint32_t H = 64;

// The four listed passes start with the same key layout. A test that needs another one calls
// SetDrawableSortKeyType on the group before it adds elements, because the keys it builds must
// match the group's layout.
DrawableQueue::ConfigList Configs() {
    DrawableQueue::ConfigList configs;
    for (RenderPassType pass : {RenderPassType::WATER_REFLECTION, RenderPassType::GEOMETRY,
                                RenderPassType::FORWARD_LIGHTING, RenderPassType::QUERY}) {
        configs.push_back({pass, 64, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR});
    }
    return configs;
}

using tvk::test::CapsOverride;

// Base fixture of the pass tests. A test queues elements, runs a frame by hand and clears the
// queue itself, and EndFrame then moves the core, the device and the frame counter on together.
// The passes and the targets belong to the core, while the painter, the queue and the view belong
// to the fixture.
class ScenePassTest : public tvk::test::MW7CoreFixture {
protected:
    // A set of one depth target of the window's size in the core's first
    // depth format, `samples` deep.
    static shared_ptr<render::RenderTargets> DepthOnlySet(const char* name, uint32_t samples) {
        // `samples` is a request. The tests read the granted count back from the texture's
        // description, and one skips itself when 2 and 4 samples end up as the same count.
        render::Texture::Desc depth;
        depth.m_Width = W;
        depth.m_Height = H;
        depth.m_Format = MW7Core::GetDepthFormats()[0];
        depth.m_SampleCount = samples;
        auto set = make_shared<render::RenderTargets>();
        // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and cannot be
        // used in a function that returns one. The set is therefore handed back even if Create
        // failed, with the failure on record.
        EXPECT_TRUE(set->Create(name, render::TEXTURE_TYPE_2D, nullptr, 0, depth, 0));
        return set;
    }
    void SetUp() override {
        MW7CoreFixture::SetUp();
        // A skip or a fatal failure in the base SetUp only leaves that function, so it must be
        // looked for here before m_core is used. The derived fixtures repeat the check for the
        // same reason.
        if (IsSkipped() || HasFatalFailure()) return;
        // The size goes in before the targets are made, and the passes are set up last, once there
        // are targets for them to work with.
        m_core->SetViewportRTSize(W, H);
        ASSERT_TRUE(m_core->InitRenderTargets(1));
        ASSERT_TRUE(m_core->InitScenePasses());
        m_passes = m_core->GetScenePasses();
        m_painter = std::make_unique<BoxPainter>();
        ASSERT_TRUE(m_painter->IsReady());
        m_queue = std::make_unique<DrawableQueue>(&m_core->GetImmediateThreadPool(), Configs());
        // The camera stands at z = -10 and looks along +z, so a larger z is farther away: a wall
        // at z = 0 is 10 units off and a box at z = 20 is 30 units off.
        m_view = MakeView({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}, float(W) / float(H));
        render::Viewport viewport{0, 0, int32_t(W), int32_t(H)};
        m_view.GetRenderTargetViewports().push_back(viewport);
        RenderTargetData& targets = m_view.GetRenderTargets();
        // The view keeps a bare pointer; the core's shared pointer keeps the set alive for the
        // length of the test.
        targets.m_renderTargets = m_core->GetForwardLightingRT().get();
        targets.m_clearColour = {0.0f, 0.0f, 0.0f, 1.0f};
        // Both clears are on, so a frame starts from opaque black at full depth. The tests that
        // look for a blank picture depend on this.
        targets.m_flags = render::OutputMergerState::CLEAR_COLOUR | render::OutputMergerState::CLEAR_DEPTH;
        // Both switches are static and outlive this test, so their values are noted here and
        // written back in TearDown.
        m_savedSwitches[0] = OcclusionManager::m_disableOnVerticalCameraRotation;
        m_savedSwitches[1] = RenderPass::m_useAsyncRasterisation;
        // Counting from 100 keeps the frame numbers a pass stores apart from 0, which is what the
        // last successful depth read reports when no read has happened.
        SetAppFrameCount(100);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            OcclusionManager::m_disableOnVerticalCameraRotation = m_savedSwitches[0];
            RenderPass::m_useAsyncRasterisation = m_savedSwitches[1];
            // The queue goes first, because elements still in it refer to the painter. Both go
            // before the base TearDown, because the queue was built on the core's thread pool.
            m_queue.reset();
            m_painter.reset();
            SetAppFrameCount(0);
        }
        MW7CoreFixture::TearDown();
    }

    ForwardLightingPass& Forward() { return m_passes->m_forwardLightingPass; }
    // The forward pass's full-screen effects need post-processing; the
    // effect tests draw everything, so the occlusion test is off.
    // With the effects `on` turned on, each checked.
    void PrepareForwardEffects(std::initializer_list<EffectType> on = {}) {
        // The ASSERTs in here leave only this helper, so a caller has to wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well. Post-processing comes before any effect is
        // switched on.
        ASSERT_TRUE(m_core->InitPostProcessing());
        Forward().SetOcclusionTestEnabled(false);
        EffectManager& effects = m_core->GetEffectManager();
        for (const EffectType type : on) {
            effects.EnableEffect(type, true);
            // Whether an effect came on is read back from the manager, so one that stayed off
            // stops the set-up here instead of showing up later as a puzzling picture.
            ASSERT_TRUE(effects.IsEnabled(type)) << int(type);
        }
    }

    // One frame of the forward pass into the core's forward-lighting target.
    void RunForwardFrame(const SceneViewData& view) {
        ForwardLightingPass& pass = Forward();
        EffectManager& effects = m_core->GetEffectManager();
        // PreparePass runs whether or not the pass then begins; Render and EndPass run only if
        // BeginPass agreed. Elements must be queued before this call. Nothing here clears the
        // queue or advances the frame, so a caller that loops does both, clearing first.
        pass.PreparePass(*m_core, effects, view, *m_queue);
        render::DrawCallState state;
        if (pass.BeginPass(state, Primary(), effects, view, *m_queue)) {
            pass.Render(*m_core, state, effects, view, *m_queue);
            pass.EndPass(state, Primary(), effects, *m_queue);
        }
    }
    void EndFrame() {
        m_core->BeginFrame();  // the core hears the end of each frame it began
        render::RenderDevice::Instance().OnEndFrame();
        // The resume frame after a fast vertical turn is measured against this counter, so a loop
        // that stands for several frames must move it on too.
        SetAppFrameCount(GetAppFrameCount() + 1);
    }
    std::vector<uint8_t> ReadForward() {
        // Tightly packed rows of W * 4 bytes. Texel (x, y) starts at (y * W + x) * 4, so (50, 40)
        // starts at (40 * 96 + 50) * 4 = 15560.
        std::vector<uint8_t> rgba(size_t(W) * H * 4);
        Primary().ReadColourTargetData(m_core->GetForwardLightingRT().get(), rgba.data(),
                                       render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, W, H);
        return rgba;
    }

    // Borrowed from the core and not freed here. It is null until SetUp has got as far as
    // InitScenePasses.
    ScenePasses* m_passes = nullptr;
    std::unique_ptr<BoxPainter> m_painter;
    std::unique_ptr<DrawableQueue> m_queue;
    SceneViewData m_view;
    // Slot 0 holds the vertical-rotation switch and slot 1 the async rasterisation switch; SetUp
    // and TearDown must agree on that order.
    bool m_savedSwitches[2] = {};
};

// Checks the state straight after InitScenePasses, then follows the lending role as the geometry
// pass's own test is switched on and off.
TEST_F(ScenePassTest, OcclusionIsSetUpAsEachPassAsksAndTheForwardPassLends) {
    // The forward pass tests at construction, the geometry pass does not.
    EXPECT_TRUE(Forward().GetOcclusionTestEnabled());
    ASSERT_NE(Forward().GetOcclusionRenderTargets(), nullptr);
    EXPECT_EQ(Forward().GetOcclusionRenderTargets()->GetFormat(), render::FORMAT_R32_FLOAT);
    EXPECT_EQ(Forward().GetOcclusionRenderTargets()->GetPath(), render::ReadbackPath::RING);
    EXPECT_EQ(Forward().GetOcclusionManager().GetBufferWidth(), 96u);
    EXPECT_FALSE(m_passes->m_geometryPass.GetOcclusionTestEnabled());
    EXPECT_EQ(m_core->GetForwardOcclusionRenderPass(), &Forward());
    // While the geometry pass tests for occlusion, it is the one that lends its buffer in place of
    // the forward pass. Switching its test off again frees the ring and the CPU buffer, hence the
    // null targets and the width of 0 below.
    m_passes->m_geometryPass.SetOcclusionTestEnabled(true);
    EXPECT_EQ(m_core->GetForwardOcclusionRenderPass(), &m_passes->m_geometryPass);
    m_passes->m_geometryPass.SetOcclusionTestEnabled(false);
    EXPECT_EQ(m_passes->m_geometryPass.GetOcclusionRenderTargets(), nullptr);
    EXPECT_EQ(m_passes->m_geometryPass.GetOcclusionManager().GetBufferWidth(), 0u);
    // The reflection pass's buffer is 32 by 96 and trusts any depth range.
    EXPECT_EQ(m_passes->m_reflectionPass.GetOcclusionManager().GetBufferHeight(), 96u);
    EXPECT_EQ(m_passes->m_reflectionPass.GetOcclusionManager().GetMinimumDepthVariation(), 0.0f);
}

TEST_F(ScenePassTest, AnEightBitReadBackFormatHalvesTheRingWidth) {
    CapsOverride caps;
    caps.Get().m_ShaderStorageBuffers = false;  // the depth comes back packed
    ASSERT_EQ(render::BufferedRenderTargets::GetOptimalDepthReadbackFormat(), render::FORMAT_B8G8R8A8_UNORM);
    struct Case {
        SceneRenderPass* pass;
        uint32_t ringWidth;
    };
    // A packed texel holds two depths side by side, so the ring needs half as many texels across
    // as the CPU buffer has depths: the reflection pass's 32 become 16, and 48 texels carry 96.
    const Case kCases[] = {{&m_passes->m_geometryPass, 48}, {&m_passes->m_reflectionPass, 16}};
    for (const Case& c : kCases) {
        // The ring is made when the test is switched on. The reflection pass already has one in
        // the usual format, so it must go off and on again to pick up the changed capability.
        c.pass->SetOcclusionTestEnabled(false);
        c.pass->SetOcclusionTestEnabled(true);
        ASSERT_NE(c.pass->GetOcclusionRenderTargets(), nullptr);
        EXPECT_EQ(c.pass->GetOcclusionRenderTargets()->GetWriteRT()->GetColourTargetTextures()[0]->GetDesc().m_Width,
                  c.ringWidth);
        // Switched off while the override still holds, so the ring made in the packed format is
        // gone before the test ends.
        c.pass->SetOcclusionTestEnabled(false);
    }
}

TEST_F(ScenePassTest, WithoutContinuousReadBackEnablingSetsUpNothing) {
    CapsOverride caps;
    caps.Get().m_PersistentBufferMapping = false;
    // Checks that the override really removes support; without this the null results below could
    // have some other cause.
    ASSERT_FALSE(OcclusionManager::GetGPUCullingSupported());
    GeometryPass& pass = m_passes->m_geometryPass;
    pass.SetOcclusionTestEnabled(true);
    // GetOcclusionTestEnabled reports what was asked for, and GetOcclusionEnabled whether culling
    // can happen. Without the read-back the request stays on while nothing is allocated and the
    // second answer stays false.
    EXPECT_TRUE(pass.GetOcclusionTestEnabled());
    EXPECT_EQ(pass.GetOcclusionRenderTargets(), nullptr);
    EXPECT_EQ(pass.GetOcclusionManager().GetBufferWidth(), 0u);
    EXPECT_EQ(pass.GetOcclusionManager().GetCPUDepthBuffer(), nullptr);
    EXPECT_FALSE(pass.GetOcclusionEnabled());
    pass.SetOcclusionTestEnabled(false);
}

TEST_F(ScenePassTest, AViewWithoutOcclusionSkipsTheCountTheReadBackAndTheReprojection) {
    ForwardLightingPass& pass = Forward();
    // The queue stays empty in this test, so a minimum of 1000 makes the count fail whenever it is
    // really taken. That shows whether it was skipped.
    pass.SetMinDrawableCount(1000);
    pass.SetOcclusionReprojection(
        std::make_unique<OcclusionReprojection>(pass.GetOcclusionManager(), tvk::PERSPECTIVE_PROJECTION));
    SceneViewData view = m_view;
    view.SetOcclusionTestEnabled(false);
    // Eight frames are more than the ring needs: the culling tests see the first depth in the
    // fourth frame. A last-read frame of 0 afterwards therefore means no read was tried, not that
    // it was too early.
    for (int frame = 0; frame < 8; ++frame) {
        RunForwardFrame(view);
        EndFrame();
    }
    // Still true with an empty queue and a minimum of 1000, so the count was not taken for this
    // view.
    EXPECT_TRUE(pass.HasEnoughDrawables());
    EXPECT_EQ(pass.GetOcclusionManager().GetLastSuccessfulDepthReadFrame(), 0u);
    EXPECT_FALSE(pass.GetOcclusionReprojection()->IsCPUReprojectionReady());
    // With the test on, the count runs: too few elements.
    RunForwardFrame(m_view);
    EXPECT_FALSE(pass.HasEnoughDrawables());
    // With a minimum of 0 even an empty queue is enough, and the next frame's count sets the
    // answer back to true.
    pass.SetMinDrawableCount(0);
    RunForwardFrame(m_view);
    EXPECT_TRUE(pass.HasEnoughDrawables());
    pass.SetOcclusionReprojection(nullptr);
}

// A view vector whose y differs from the saved view's by `dy`.
SceneViewData Turned(const SceneViewData& base, float y) {
    // Rows of a view matrix for row vectors: the third column is the view direction (0, y, 1), and
    // the last row keeps the world origin 10 units ahead, as in m_view. The direction is not
    // normalised, so y = 0.07 is a change of exactly 0.07 against the level view.
    math::Matrix44T<float> view;
    view[0] = {1.0f, 0.0f, 0.0f, 0.0f};
    view[1] = {0.0f, 1.0f, y, 0.0f};
    view[2] = {0.0f, 0.0f, 1.0f, 0.0f};
    view[3] = {0.0f, 0.0f, 10.0f, 1.0f};
    SceneViewData turned = base;
    // The projection is the base view's, so the two views differ in nothing but the view matrix.
    turned.SetTransforms(view, base.GetViewTransforms().GetProjMatrix());
    return turned;
}

TEST_F(ScenePassTest, AVerticalTurnOfSevenHundredthsStopsOcclusionForFiveFrames) {
    OcclusionManager::m_disableOnVerticalCameraRotation = true;
    ForwardLightingPass& pass = Forward();
    const SceneViewData level = Turned(m_view, 0.0f);
    // Every ring slot holds the level view.
    for (uint32_t i = 0; i < SceneRenderPass::OCCLUSION_RING_FRAMES; ++i) {
        pass.DownsampleGPUDepthBuffer(*m_core, m_core->GetEffectManager(), level, *m_queue,
                                      m_core->GetForwardDepthTexture(), false);
    }
    struct Case {
        float y;
        bool valid;
    };
    // The limit itself is refused: 0.069 passes and 0.07 does not. The allowed turn has to come
    // first, because once a refusal has set the resume frame to 205, going back to frame 200 would
    // refuse any view.
    const Case kCases[] = {{0.069f, true}, {0.07f, false}, {0.2f, false}};
    for (const Case& c : kCases) {
        SetAppFrameCount(200);
        EXPECT_EQ(pass.IsViewChangeValidForOcclusion(Turned(m_view, c.y)), c.valid) << c.y;
        if (c.valid) continue;
        // The refusal at frame 200 sets the resume frame to 200 + 5. The comparison lets the
        // resume frame itself through, so 204 is still refused and 205 is allowed.
        EXPECT_EQ(pass.GetOcclusionResumeFrame(), 205u);
        // Even a level view is refused until the fifth frame after.
        SetAppFrameCount(204);
        EXPECT_FALSE(pass.IsViewChangeValidForOcclusion(level));
        SetAppFrameCount(205);
        EXPECT_TRUE(pass.IsViewChangeValidForOcclusion(level));
    }
    // With the switch off the turn is not looked at, so even 0.5 is accepted. The counter stands
    // at 205 here, so no earlier refusal is in force either.
    OcclusionManager::m_disableOnVerticalCameraRotation = false;
    EXPECT_TRUE(pass.IsViewChangeValidForOcclusion(Turned(m_view, 0.5f)));
}

TEST_F(ScenePassTest, MaterialDistanceKeysAverageEachShaderOncePerFrame) {
    GeometryPass& pass = m_passes->m_geometryPass;
    const RenderPassType type = RenderPassType::GEOMETRY;
    struct Element {
        uint16_t shader;
        float distance;
    };
    // Shader 40000 lies far past the shaders ever made.
    const Element kElements[] = {{3, 10.0f}, {3, 20.0f}, {40000, 7.4f}, {9, -5.0f}, {9, 0.0f}};
    struct Case {
        DrawableGroupType group;
        DrawableSortKeyType type;
        uint16_t expected[5];
    };
    // Far-to-near keys store the complement of the same average, so that larger distances sort
    // first: 15 becomes 0xFFF0, 7 becomes 0xFFF8 and 0 becomes 0xFFFF.
    const Case kCases[] = {
        {DrawableGroupType::GROUP_0, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR, {15, 15, 7, 0, 0}},
        {DrawableGroupType::GROUP_1, DrawableSortKeyType::LAYER_SHADER_FAR_TO_NEAR,
         {uint16_t(~15), uint16_t(~15), uint16_t(~7), 0xFFFF, 0xFFFF}},
    };
    for (const Case& c : kCases) {
        m_queue->GetDrawableGroup(type, c.group).SetDrawableSortKeyType(c.type);
        for (const Element& e : kElements) {
            m_queue->AddDrawable(MakeDrawableSortKey(c.type, 1, 2, e.shader, e.distance),
                                 MakeBox(*m_painter, Box({0, 0, 0}, 1), {1, 1, 1, 1}, nullptr, 0, e.distance), nullptr,
                                 c.group, type);
        }
        pass.UpdateMaterialDistanceKeys(*m_queue, c.group);
        const auto& entries = m_queue->GetDrawableGroup(type, c.group).GetDrawableElements();
        for (size_t i = 0; i < entries.size(); ++i) {
            // The distance sits in bits 40 to 55 and the layer in the bits above them. The second
            // check shows that rewriting the distance leaves layer 1 as it was.
            EXPECT_EQ(uint16_t(entries[i].m_sortKey >> 40), c.expected[i]) << i;
            EXPECT_EQ(entries[i].m_sortKey >> 56, 1u);
        }
        // A second call this frame leaves the keys alone.
        const DrawableSortKey before = entries[0].m_sortKey;
        pass.UpdateMaterialDistanceKeys(*m_queue, c.group);
        EXPECT_EQ(entries[0].m_sortKey, before);
        m_queue->ClearGroup(c.group, type);
    }
    // More elements of one shader than 16 bits count still average right.
    m_queue->GetDrawableGroup(type, DrawableGroupType::GROUP_0).SetDrawableSortKeyType(
        DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR);
    // 65537 is one more than 16 bits can count. A 16-bit counter would wrap to 1 and divide the
    // sum of 196611 by that, where the right answer is 196611 / 65537 = 3.
    for (int i = 0; i < 65537; ++i) {
        m_queue->AddDrawable(MakeDrawableSortKey(DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR, 0, 0, 5, 3.0f),
                             MakeBox(*m_painter, Box({0, 0, 0}, 1), {1, 1, 1, 1}, nullptr, 0, 3.0f), nullptr,
                             DrawableGroupType::GROUP_0, type);
    }
    pass.UpdateMaterialDistanceKeys(*m_queue, DrawableGroupType::GROUP_0);
    EXPECT_EQ(uint16_t(m_queue->GetDrawableGroup(type, DrawableGroupType::GROUP_0).GetDrawableElements()[0].m_sortKey >> 40),
              3);
    m_queue->ClearGroup(DrawableGroupType::GROUP_0, type);
    // Other key layouts are left alone.
    m_queue->GetDrawableGroup(type, DrawableGroupType::GROUP_2).SetDrawableSortKeyType(DrawableSortKeyType::LAYER_FAR_TO_NEAR);
    // The key is built with distance 4 while the element itself is given 50, so any rewriting of
    // the key from the element's distance would show.
    const DrawableSortKey key = MakeDrawableSortKey(DrawableSortKeyType::LAYER_FAR_TO_NEAR, 1, 2, 3, 4.0f);
    m_queue->AddDrawable(key, MakeBox(*m_painter, Box({0, 0, 0}, 1), {1, 1, 1, 1}, nullptr, 0, 50.0f), nullptr,
                         DrawableGroupType::GROUP_2, type);
    pass.UpdateMaterialDistanceKeys(*m_queue, DrawableGroupType::GROUP_2);
    EXPECT_EQ(m_queue->GetDrawableGroup(type, DrawableGroupType::GROUP_2).GetDrawableElements()[0].m_sortKey, key);
}

TEST_F(ScenePassTest, DistanceCullingIsOffAtMinusOneAndCullsEverythingAtZero) {
    QueryPass& pass = m_passes->m_queryPass;
    // Before any set-up the threshold is negative, which means no distance culling, so even 1e9 is
    // kept.
    for (float d : {0.0f, 1.0f, 1e9f}) EXPECT_FALSE(pass.IsDistanceCulled(d)) << d;
    // A box behind the camera plane: the threshold stays at 0.
    math::Matrix44T<float> identity;
    // With an identity view the box reaches from z = -11 to z = -9, all of it behind the camera.
    // No corner raises the threshold above its start of 0, so every positive distance is culled,
    // while 0 itself is kept because the comparison is strict.
    pass.SetupDistanceCulling(Box({0.0f, 0.0f, -10.0f}, 1.0f), identity);
    EXPECT_EQ(pass.GetDistanceCullThreshold(), 0.0f);
    for (float d : {1e-6f, 1.0f, 1e9f}) EXPECT_TRUE(pass.IsDistanceCulled(d)) << d;
    EXPECT_FALSE(pass.IsDistanceCulled(0.0f));
    pass.SetupDistanceCulling(Box({0.0f, 0.0f, 10.0f}, 1.0f), identity);
    // The threshold is the far side of the box: centre 10 plus half-size 1.
    EXPECT_EQ(pass.GetDistanceCullThreshold(), 11.0f);
    // The switch is static, so it goes back on right after the one call that needs it off. The
    // result can still be checked afterwards, because the pass keeps the threshold that call left.
    QueryPass::m_enablePreciseCulling = false;
    pass.SetupDistanceCulling(Box({0.0f, 0.0f, 10.0f}, 1.0f), identity);
    QueryPass::m_enablePreciseCulling = true;
    EXPECT_FALSE(pass.IsDistanceCulled(1e9f));
}

TEST_F(ScenePassTest, AClearOverTheWholeTargetIsUnscissoredAndASmallerViewportLimitsIt) {
    const shared_ptr<render::RenderTargets> target = MakeColourSet("Clear", W, H);
    ASSERT_TRUE(target);
    RenderTargetData data;
    data.m_renderTargets = target.get();
    data.m_flags = render::OutputMergerState::CLEAR_COLOUR;
    data.m_clearColour = {1.0f, 0.0f, 0.0f, 1.0f};
    SceneViewData::ViewportList whole;
    render::Viewport all{0, 0, int32_t(W), int32_t(H)};
    whole.push_back(all);
    // Red goes everywhere first, so whatever the second, smaller clear leaves alone can be told
    // from what it fills with green.
    Forward().ClearRenderTargets(Primary(), data, whole);
    SceneViewData::ViewportList corner;
    // Covers columns 8 to 23 and rows 4 to 11. (23, 11) is its last texel and (24, 6) the first
    // column past it. If the rectangle were flipped vertically it would fill rows 52 to 59
    // instead, and (10, 6) would stay red.
    render::Viewport small{8, 4, 16, 8};
    corner.push_back(small);
    data.m_clearColour = {0.0f, 1.0f, 0.0f, 1.0f};
    Forward().ClearRenderTargets(Primary(), data, corner);
    std::vector<uint8_t> rgba(size_t(W) * H * 4);
    Primary().ReadColourTargetData(target.get(), rgba.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, W, H);
    // Returns red, green and blue only: the end pointer stops before the alpha byte.
    const auto at = [&](uint32_t x, uint32_t y) { return std::vector<uint8_t>(&rgba[(y * W + x) * 4], &rgba[(y * W + x) * 4 + 3]); };
    EXPECT_EQ(at(10, 6), (std::vector<uint8_t>{0, 255, 0}));
    EXPECT_EQ(at(23, 11), (std::vector<uint8_t>{0, 255, 0}));
    EXPECT_EQ(at(24, 6), (std::vector<uint8_t>{255, 0, 0}));
    EXPECT_EQ(at(50, 40), (std::vector<uint8_t>{255, 0, 0}));
}

// End to end: a wall at z = 0 and a small box well behind it, drawn by the
// forward pass each frame. Once the ring brings the wall's depth back, the
// box is culled; with occlusion off it is drawn, and the pictures match.
TEST_F(ScenePassTest, ABoxBehindALargeOccluderStopsBeingDrawnOnceTheDepthComesBack) {
    RenderPass::m_useAsyncRasterisation = true;
    // The wall leaves a border of background, so the read-back has depth range.
    const math::AABB wall(math::Vector3T<float>(-6.0f, -4.0f, 0.0f), math::Vector3T<float>(6.0f, 4.0f, 0.5f));
    // Seen from the camera, the wall's front face 10 units away covers three times its size at 30
    // units: 18 to either side and 12 up and down. The box reaches no farther than 1.5 from the
    // axis, so it is well inside that shadow.
    const math::AABB hidden = Box({1.0f, 1.0f, 20.0f}, 0.5f);
    struct Run {
        bool occlusion = true;
        int boxDraws = 0;
        int wallDraws = 0;
        std::vector<uint8_t> picture;
    };
    // The first run culls and the second, with the view's test off, draws everything. The second
    // picture is the reference for the first.
    Run runs[2];
    runs[1].occlusion = false;
    for (Run& run : runs) {
        SceneViewData view = m_view;
        view.SetOcclusionTestEnabled(run.occlusion);
        int drawsBefore = 0;
        for (int frame = 0; frame < 10; ++frame) {
            m_queue->AddDrawable(MakeDrawableSortKey(DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR, 0, 0, 1, 10.0f),
                                 MakeBox(*m_painter, wall, {0.0f, 0.0f, 1.0f, 1.0f}, &run.wallDraws), nullptr,
                                 DrawableGroupType::GROUP_0, RenderPassType::FORWARD_LIGHTING);
            m_queue->AddDrawable(MakeDrawableSortKey(DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR, 0, 0, 2, 30.0f),
                                 MakeBox(*m_painter, hidden, {1.0f, 0.0f, 0.0f, 1.0f}, &run.boxDraws), nullptr,
                                 DrawableGroupType::GROUP_0, RenderPassType::FORWARD_LIGHTING);
            RunForwardFrame(view);
            // Taken after frames 0, 1 and 2. If this and the final count are both 3, the box was
            // drawn in those three frames and in none of the seven after them.
            if (frame == 2) drawsBefore = run.boxDraws;
            m_queue->ClearAllGroupsInAllPasses();
            // The last frame is not ended, so the picture is read back before another frame
            // begins.
            if (frame < 9) EndFrame();
        }
        run.picture = ReadForward();
        // The wall is drawn in all ten frames of both runs: the depth it leaves behind must not
        // cull the wall itself.
        EXPECT_EQ(run.wallDraws, 10);
        if (run.occlusion) {
            // Drawn while the ring fills, culled from the frame its depth is read.
            EXPECT_EQ(drawsBefore, 3);
            EXPECT_EQ(run.boxDraws, 3);
            EXPECT_TRUE(Forward().GetOcclusionManager().DepthBufferCanOcclude());
            EXPECT_GT(Forward().GetOcclusionManager().GetCullingStatsTotal(), 0u);
        } else {
            EXPECT_EQ(run.boxDraws, 10);
        }
    }
    // Culling may save work but must not change the picture; every byte has to match the run that
    // drew the hidden box.
    EXPECT_EQ(runs[0].picture, runs[1].picture);
    // The wall's blue fills the middle.
    const size_t centre = (size_t(H / 2) * W + W / 2) * 4;
    EXPECT_EQ(runs[0].picture[centre + 2], 255);
    EXPECT_EQ(runs[0].picture[centre + 0], 0);
}


// The passes that draw a view's own picture begin on the view's targets and
// viewports, cleared as the view asks.
TEST_F(ScenePassTest, ViewPassesBeginOnTheViewsTargetsClearedAsItAsks) {
    struct Case {
        const char* what;
        SceneRenderPass& pass;
    } const cases[] = {
        {"forward", m_passes->m_forwardLightingPass},
        {"reflection", m_passes->m_reflectionPass},
        {"caustics", m_passes->m_causticsPass},
    };
    EffectManager& effects = m_core->GetEffectManager();
    SceneViewData view = m_view;
    // Inset by 2 columns and 3 rows on each side, leaving 92 by 58. Texel (0, 0) lies outside it
    // and the middle of the window inside.
    view.GetRenderTargetViewports()[0] = render::Viewport{2, 3, int32_t(W) - 4, int32_t(H) - 6};
    view.GetRenderTargets().m_clearColour = {0.0f, 0.0f, 1.0f, 1.0f};
    const math::Vector4 red(1.0f, 0.0f, 0.0f, 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole target is red before each pass begins. Blue in the middle then proves that
        // BeginPass cleared, and red left at (0, 0) that it kept to the viewport.
        Primary().ClearRenderTargets(m_core->GetForwardLightingRT().get(), &red, 1);
        // The last draw wrote no colour (a depth-only pass): the view's
        // clear must still reach its targets.
        Primary().SetBlendState(&render::BuiltinStates::Instance().m_NoColourWriteBlendState);
        // A new state for each pass, so the single viewport found below was put there by this
        // BeginPass and not by the one before.
        render::DrawCallState state;
        ASSERT_TRUE(c.pass.BeginPass(state, Primary(), effects, view, *m_queue));
        const render::OutputMergerState& output = state.GetOutputMergerState();
        EXPECT_EQ(output.GetRenderTargets(), m_core->GetForwardLightingRT().get());
        ASSERT_EQ(output.GetViewports().size(), 1u);
        EXPECT_EQ(output.GetViewports()[0].m_X, 2);
        EXPECT_EQ(output.GetViewports()[0].m_Height, int32_t(H) - 6);
        // Cleared within the viewport only.
        const std::vector<uint8_t> rgba = ReadForward();
        const auto texel = [&rgba](uint32_t x, uint32_t y) { return &rgba[(size_t(y) * W + x) * 4]; };
        EXPECT_EQ(texel(W / 2, H / 2)[2], 255);
        EXPECT_EQ(texel(W / 2, H / 2)[0], 0);
        EXPECT_EQ(texel(0, 0)[0], 255);
        // Each pass is closed before the next begins on the same targets.
        c.pass.EndPass(state, Primary(), effects, *m_queue);
    }
}

// Steps through the three modes. Each SetMode is followed by PreparePass, where the pass sorts out
// its targets, and the checks come after that.
TEST_F(ScenePassTest, TheQueryPassDrawsIntoItsOwnDepthTargetOrTheForwardDepthOrNotAtAll) {
    QueryPass& pass = m_passes->m_queryPass;
    EffectManager& effects = m_core->GetEffectManager();
    render::DrawCallState state;
    pass.SetMode(QueryPass::MODE_OFF);
    pass.PreparePass(*m_core, effects, m_view, *m_queue);
    EXPECT_FALSE(pass.BeginPass(state, Primary(), effects, m_view, *m_queue));
    pass.SetMode(QueryPass::MODE_OWNED_TARGET);
    // The size is set before PreparePass, which makes the owned target from it. The viewport then
    // follows that target's 40 by 30 and not the view's 96 by 64.
    pass.SetQueryRenderTargetSize(40, 30);
    pass.PreparePass(*m_core, effects, m_view, *m_queue);
    ASSERT_TRUE(pass.GetExternalRT());
    EXPECT_STREQ(pass.GetExternalRT()->GetName(), "OcclusionDepth");
    EXPECT_EQ(pass.GetExternalRT()->GetDepthStencilTargetTexture()->GetDesc().m_Width, 40u);
    EXPECT_TRUE(pass.BeginPass(state, Primary(), effects, m_view, *m_queue));
    EXPECT_EQ(state.GetOutputMergerState().GetViewports()[0].m_Height, 30);
    int draws = 0;
    m_queue->AddDrawable(0, MakeBox(*m_painter, Box({0, 0, 0}, 1), {1, 1, 1, 1}, &draws), nullptr,
                         DrawableGroupType::GROUP_9, RenderPassType::QUERY);
    pass.Render(*m_core, state, effects, m_view, *m_queue);
    EXPECT_EQ(draws, 1);
    m_queue->ClearAllGroupsInAllPasses();
    pass.SetMode(QueryPass::MODE_FORWARD_DEPTH);
    pass.PreparePass(*m_core, effects, m_view, *m_queue);
    // Drawing into the forward depth drops the pass's own target. The set used instead holds the
    // core's depth texture itself, not a copy, so the two pointers are equal.
    EXPECT_FALSE(pass.GetExternalRT());
    ASSERT_TRUE(pass.GetOwnRT());
    EXPECT_EQ(pass.GetOwnRT()->GetDepthStencilTargetTexture(), m_core->GetForwardDepthTexture());
    render::DrawCallState forward;
    EXPECT_TRUE(pass.BeginPass(forward, Primary(), effects, m_view, *m_queue));
    EXPECT_EQ(forward.GetOutputMergerState().GetViewports()[0].m_Width, int32_t(W));
    pass.SetMode(QueryPass::MODE_OFF);
    pass.PreparePass(*m_core, effects, m_view, *m_queue);
    // In the off mode the set stays but lets go of the forward depth, so the pass does not hold on
    // to a texture that belongs to the core.
    EXPECT_FALSE(pass.GetOwnRT()->HasDepthTarget());
}

// The geometry pass culls its opaque groups together with the forward
// pass's matching elements, and the forward pass's alpha groups with them.
TEST_F(ScenePassTest, TheGeometryPassFiltersTheForwardPassesElementsWithItsOwn) {
    // Synchronous, so the results of a frame do not depend on when a worker finishes.
    RenderPass::m_useAsyncRasterisation = false;
    GeometryPass& pass = m_passes->m_geometryPass;
    pass.SetOcclusionTestEnabled(true);
    ASSERT_EQ(m_core->GetForwardOcclusionRenderPass(), &pass);
    EffectManager& effects = m_core->GetEffectManager();
    const math::AABB wall(math::Vector3T<float>(-6.0f, -4.0f, 0.0f), math::Vector3T<float>(6.0f, 4.0f, 0.5f));
    const math::AABB hidden = Box({1.0f, 1.0f, 20.0f}, 0.5f);
    int hiddenDraws = 0;
    size_t forwardOpaque = 0, forwardAlpha = 0;
    for (int frame = 0; frame < 6; ++frame) {
        for (RenderPassType type : {RenderPassType::GEOMETRY, RenderPassType::FORWARD_LIGHTING}) {
            // Only the geometry pass is run here, so the forward pass's boxes are queued but not
            // drawn. What happens to them is read from the group sizes instead.
            int* draws = type == RenderPassType::GEOMETRY ? &hiddenDraws : nullptr;
            m_queue->AddDrawable(1, MakeBox(*m_painter, wall, {0, 0, 1, 1}, nullptr), nullptr, DrawableGroupType::GROUP_0,
                                 type);
            m_queue->AddDrawable(2, MakeBox(*m_painter, hidden, {1, 0, 0, 1}, draws), nullptr,
                                 DrawableGroupType::GROUP_0, type);
        }
        m_queue->AddDrawable(3, MakeBox(*m_painter, hidden, {1, 0, 0, 1}, nullptr), nullptr, DrawableGroupType::GROUP_3,
                             RenderPassType::FORWARD_LIGHTING);
        // Always drawn, whatever the buffer says.
        m_queue->AddDrawable(4, MakeBox(*m_painter, hidden, {1, 0, 0, 1}, nullptr, 4), nullptr,
                             DrawableGroupType::GROUP_3, RenderPassType::FORWARD_LIGHTING);
        pass.PreparePass(*m_core, effects, m_view, *m_queue);
        render::DrawCallState state;
        ASSERT_TRUE(pass.BeginPass(state, Primary(), effects, m_view, *m_queue));
        pass.Render(*m_core, state, effects, m_view, *m_queue);
        // Read after Render, because filtering takes culled elements out of their groups, and
        // before the queue is cleared.
        forwardOpaque = m_queue->GetGroupSize(DrawableGroupType::GROUP_0, RenderPassType::FORWARD_LIGHTING);
        forwardAlpha = m_queue->GetGroupSize(DrawableGroupType::GROUP_3, RenderPassType::FORWARD_LIGHTING);
        m_queue->ClearAllGroupsInAllPasses();
        if (frame < 5) EndFrame();
    }
    // Culled from the frame the first slot comes back (the fourth).
    EXPECT_EQ(hiddenDraws, 3);
    // Of two forward elements in group 0 the wall is left and the hidden box is gone. In group 3
    // the box with the flag value 4 is left and the plain one at the same place is gone.
    EXPECT_EQ(forwardOpaque, 1u);
    EXPECT_EQ(forwardAlpha, 1u);
    pass.SetOcclusionTestEnabled(false);
}

// A shadow cascade's stand-in: a shadow pass whose buffer is the forward
// pass's, re-projected into its own view in each PreparePass.
class TestCascadePass final : public ShadowPass {
public:
    // The pass is given the addresses of the core's target manager and thread pool, so the core
    // must outlive it. As a local of the test it is gone before TearDown.
    TestCascadePass(MW7Core& core)
        : ShadowPass(RenderPassType::SUN_SHADOW_CASCADE, &core.GetRenderTargetsManager(), &core.GetImmediateThreadPool()) {}
    // Draws nothing: the test needs no more than what PreparePass does to the occlusion buffer.
    void Render(MW7Core&, const render::DrawCallState&, EffectManager&, const SceneViewData&, DrawableQueue&) override {}
};

TEST_F(ScenePassTest, APassWithAReprojectionTakesTheForwardBufferInPreparePass) {
    // Synchronous, so the re-projected buffer is complete when PreparePass returns and can be
    // queried on the next line.
    RenderPass::m_useAsyncReprojection = false;
    TestCascadePass cascade(*m_core);
    EXPECT_EQ(cascade.GetOcclusionRTName(), "ShadowPass");
    // A cascade's buffer: 32 by 32, no read-back ring of its own.
    cascade.InitOcclusion(nullptr, "Cascade0Occlusion", false, 32, 32);
    cascade.SetOcclusionTestFlag(true);
    cascade.GetOcclusionManager().SetRenderInvalidTransforms(false);
    cascade.SetOcclusionReprojection(
        std::make_unique<OcclusionReprojection>(cascade.GetOcclusionManager(), tvk::PERSPECTIVE_PROJECTION));
    ASSERT_EQ(cascade.GetOcclusionRenderTargets(), nullptr);
    // The same camera position and direction as the forward view, with an aspect of 1 to suit the
    // square 32 by 32 buffer. What hides behind the wall for one view therefore hides behind it
    // for the other.
    const SceneViewData cascadeView = MakeView({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 0.0f}, 1.0f);
    // Nothing to take before the forward pass has a buffer.
    cascade.PreparePass(*m_core, m_core->GetEffectManager(), cascadeView, *m_queue);
    EXPECT_FALSE(cascade.GetOcclusionEnabled());
    // A forward pass that cannot lend its buffer stops the cascade's culling.
    Forward().SetOcclusionTestEnabled(false);
    cascade.PreparePass(*m_core, m_core->GetEffectManager(), cascadeView, *m_queue);
    EXPECT_FALSE(cascade.HasEnoughDrawables());
    Forward().SetOcclusionTestEnabled(true);
    // The forward pass draws a wall until its ring brings the depth back.
    const math::AABB wall(math::Vector3T<float>(-6.0f, -4.0f, 0.0f), math::Vector3T<float>(6.0f, 4.0f, 0.5f));
    // The first depth is back in the fourth frame, so five frames are enough. The last one is
    // ended too, because the cascade's PreparePass below belongs to the frame after it.
    for (int frame = 0; frame < 5; ++frame) {
        m_queue->AddDrawable(1, MakeBox(*m_painter, wall, {0, 0, 1, 1}, nullptr), nullptr, DrawableGroupType::GROUP_0,
                             RenderPassType::FORWARD_LIGHTING);
        RunForwardFrame(m_view);
        m_queue->ClearAllGroupsInAllPasses();
        EndFrame();
    }
    ASSERT_TRUE(Forward().GetOcclusionManager().DepthBufferCanOcclude());
    cascade.PreparePass(*m_core, m_core->GetEffectManager(), cascadeView, *m_queue);
    EXPECT_TRUE(cascade.HasEnoughDrawables());
    EXPECT_TRUE(cascade.GetOcclusionEnabled());
    EXPECT_TRUE(cascade.GetOcclusionManager().DepthBufferCanOcclude());
    const SceneViewData* none = nullptr;
    // z = 10 lies behind the wall at z = 0 and is hidden; z = -5 lies between the camera and the
    // wall and stays visible. The second check rules out a buffer that simply hides everything.
    EXPECT_FALSE(cascade.GetOcclusionManager().AABBVisible(Box({0.0f, 0.0f, 10.0f}, 0.5f), cascadeView, none));
    EXPECT_TRUE(cascade.GetOcclusionManager().AABBVisible(Box({0.0f, 0.0f, -5.0f}, 0.5f), cascadeView, none));
}

// The read-back buffer keeps the picture's orientation: a wall over the
// upper left hides only what is behind it there, not its mirror images.
TEST_F(ScenePassTest, TheReadBackDepthIsCulledAgainstInThePicturesOrientation) {
    RenderPass::m_useAsyncRasterisation = false;
    const math::AABB wall(math::Vector3T<float>(-9.0f, 1.0f, 0.0f), math::Vector3T<float>(-1.0f, 5.0f, 0.5f));
    struct Case {
        const char* where;
        math::Vector3T<float> centre;
        bool culled;
    };
    // The boxes are 30 units from the camera and the wall 10, so their centres fall on the wall's
    // plane at a third of their offsets: (-3.3, 2) is inside the wall's x from -9 to -1 and y from
    // 1 to 5, while (-3.3, -2) and (3.3, 2) are outside. A buffer flipped vertically would cull
    // the second box, and one mirrored sideways the third.
    const Case kCases[] = {{"behind the wall", {-10.0f, 6.0f, 20.0f}, true},
                           {"below it", {-10.0f, -6.0f, 20.0f}, false},
                           {"right of it", {10.0f, 6.0f, 20.0f}, false}};
    int draws[3] = {};
    for (int frame = 0; frame < 6; ++frame) {
        m_queue->AddDrawable(0, MakeBox(*m_painter, wall, {0, 0, 1, 1}, nullptr), nullptr, DrawableGroupType::GROUP_0,
                             RenderPassType::FORWARD_LIGHTING);
        for (int i = 0; i < 3; ++i) {
            m_queue->AddDrawable(1, MakeBox(*m_painter, Box(kCases[i].centre, 0.5f), {1, 0, 0, 1}, &draws[i]), nullptr,
                                 DrawableGroupType::GROUP_0, RenderPassType::FORWARD_LIGHTING);
        }
        RunForwardFrame(m_view);
        m_queue->ClearAllGroupsInAllPasses();
        if (frame < 5) EndFrame();
    }
    // A culled box is drawn in the three frames before the first depth comes back; the other two
    // are drawn in all six.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(draws[i], kCases[i].culled ? 3 : 6) << kCases[i].where;
}

// ---- the depth down-sample ----

class DepthDownsampleTest : public ScenePassTest {
protected:
    // A depth source of the window's size cleared to `depth`, `samples` deep.
    shared_ptr<render::RenderTargets> Source(float depth, uint32_t samples = 1) {
        shared_ptr<render::RenderTargets> set = DepthOnlySet("DepthSource", samples);
        // A depth clear obeys the depth write mask, so a state that writes depth is set first, in
        // case the last draw left writing off.
        Primary().SetDepthStencilState(&render::BuiltinStates::Instance().m_DefaultDepthStencilState);
        Primary().ClearDepthStencilTarget(set.get(), depth, 0, render::OutputMergerState::CLEAR_DEPTH);
        return set;
    }
    // A 16 by 8 target without depth. `fill` stands for what an earlier pass left there, which
    // matters when the down-sample combines with it.
    shared_ptr<render::RenderTargets> Destination(render::Format format, float fill) {
        render::Texture::Desc desc;
        desc.m_Width = 16;
        desc.m_Height = 8;
        desc.m_Format = format;
        auto set = make_shared<render::RenderTargets>();
        EXPECT_TRUE(set->Create("Downsampled", render::TEXTURE_TYPE_2D, &desc, 1, render::Texture::Desc(), 0));
        Primary().SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
        const math::Vector4 colour(fill, fill, fill, fill);
        Primary().ClearRenderTargets(set.get(), &colour, 1);
        return set;
    }
    // Drives the pass by its Render alone. The source, the combine flag and the output state with
    // its targets and viewport must all be in place before the call, because no PreparePass or
    // BeginPass supplies them here.
    void Downsample(const render::RenderTargets& source, render::RenderTargets& destination, bool combine) {
        DepthDownsamplePass& pass = m_passes->m_depthDownsamplePass;
        pass.SetDepthTexture(source.GetDepthStencilTargetTexture());
        pass.SetCombineWithPrevious(combine);
        render::Viewport viewport{0, 0, 16, 8};
        render::DrawCallState state;
        state.GetOutputMergerState().SetRenderTargets(&destination);
        state.GetOutputMergerState().SetViewports(&viewport, 1);
        pass.Render(*m_core, state, m_core->GetEffectManager(), m_view, *m_queue);
    }
    std::vector<float> ReadFloats(render::RenderTargets& set) {
        std::vector<float> values(16 * 8);
        Primary().ReadColourTargetData(&set, values.data(), render::FORMAT_R32_FLOAT, 0, 0, 0, 0, 16, 8);
        return values;
    }
};

TEST_F(DepthDownsampleTest, AFloatDestinationGetsTheCPUDepthAndCombiningKeepsTheMinimum) {
    const shared_ptr<render::RenderTargets> source = Source(0.25f);
    struct Case {
        bool combine;
        float before;
        float after;
    };
    // The CPU depth of window depth 0.25 is 0.75.
    const Case kCases[] = {{false, 0.3f, 0.75f}, {false, 0.9f, 0.75f}, {true, 0.3f, 0.3f}, {true, 0.9f, 0.75f}};
    for (const Case& c : kCases) {
        shared_ptr<render::RenderTargets> destination = Destination(render::FORMAT_R32_FLOAT, c.before);
        Downsample(*source, *destination, c.combine);
        for (float v : ReadFloats(*destination)) ASSERT_NEAR(v, c.after, 1e-4f) << c.combine << " " << c.before;
        // Each case gets a new destination with its own earlier contents, so the last one is
        // released before the next is made.
        render::RenderTargets::SafeReset(destination);
    }
}

TEST_F(DepthDownsampleTest, EightBitDestinationsTakeThePackedShaderAndDecodeToTheSameDepth) {
    struct Case {
        render::Format format;
        ShaderType type;
    };
    const Case kCases[] = {{render::FORMAT_R32_FLOAT, SHADER_TYPE_DEPTH_DOWNSAMPLE},
                           {render::FORMAT_R16_FLOAT, SHADER_TYPE_DEPTH_DOWNSAMPLE},
                           {render::FORMAT_R8G8B8A8_UNORM, SHADER_TYPE_DEPTH_DOWNSAMPLE_PACKED},
                           {render::FORMAT_B8G8R8A8_UNORM, SHADER_TYPE_DEPTH_DOWNSAMPLE_PACKED}};
    for (const Case& c : kCases) EXPECT_EQ(DepthDownsamplePass::ChooseShaderType(c.format), c.type);
    const shared_ptr<render::RenderTargets> source = Source(0.5f);
    shared_ptr<render::RenderTargets> destination = Destination(render::FORMAT_R8G8B8A8_UNORM, 1.0f);
    Downsample(*source, *destination, false);
    // Each texel carries two depths; the manager decodes them back.
    std::vector<uint8_t> texels(16 * 8 * 4);
    Primary().ReadColourTargetData(destination.get(), texels.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, 16, 8);
    OcclusionManager manager(&m_core->GetImmediateThreadPool());
    // Two depths in each of 16 texels make 32 across, and the 8 rows stay as they are.
    ASSERT_TRUE(manager.Init(32, 8));
    // The source has one depth everywhere, so its variation is zero. With the minimum at 0 such a
    // flat buffer is still accepted.
    manager.SetMinimumDepthVariation(0.0f);
    manager.LoadPackedDepthBuffer(texels.data(), render::FORMAT_R8G8B8A8_UNORM);
    // The tolerance is one step of an 8-bit channel, about 0.004.
    for (uint32_t i = 0; i < 32 * 8; ++i) ASSERT_NEAR(manager.GetCPUDepthBuffer()[i], 0.5f, 1.0f / 255.0f) << i;
    render::RenderTargets::SafeReset(destination);
}

TEST_F(DepthDownsampleTest, AMultisampledSourceSetsTheMSAAEffectUntilASingleSampledOne) {
    DepthDownsamplePass& pass = m_passes->m_depthDownsamplePass;
    shared_ptr<render::RenderTargets> destination = Destination(render::FORMAT_R32_FLOAT, 0.0f);
    const shared_ptr<render::RenderTargets> multi = Source(0.25f, 4);
    // The device may grant fewer than the 4 samples asked for, but with a single one the
    // multisample path would not be tested.
    ASSERT_GE(multi->GetDepthStencilTargetTexture()->GetDesc().m_SampleCount, 2u);
    Downsample(*multi, *destination, false);
    EXPECT_TRUE(pass.GetEffectList().Contains(MSAA));
    EXPECT_TRUE(pass.GetEffectList().Contains(VIEWPORTLOOKUPSCALE));
    for (float v : ReadFloats(*destination)) ASSERT_NEAR(v, 0.75f, 1e-4f);
    const shared_ptr<render::RenderTargets> single = Source(0.25f);
    Downsample(*single, *destination, false);
    // The effect is a setting that lasts between calls, so a single-sampled source has to take it
    // off again. Left on, the next draw would treat a plain texture as a multisampled one.
    EXPECT_FALSE(pass.GetEffectList().Contains(MSAA));
    // The look-up scale the pass set is put back.
    EXPECT_EQ(m_core->GetEffectManager().GetEffect<ViewportLookupScale>(VIEWPORTLOOKUPSCALE).GetData(),
              ViewportLookupScale::Data());
    render::RenderTargets::SafeReset(destination);
}

// ---- the object highlight ----

class ObjectHighlightTest : public ScenePassTest {
protected:
    ObjectHighlightPass& Pass() { return m_passes->m_objectHighlightPass; }
    // A depth-only provider of the window's size, `samples` deep.
    static shared_ptr<render::RenderTargets> Provider(uint32_t samples) { return DepthOnlySet("Provider", samples); }
    // One frame of the highlight pass alone. A disabled pass stops at BeginPass, and the queue is
    // emptied either way, so elements do not carry over into the next call.
    void Frame() {
        EffectManager& effects = m_core->GetEffectManager();
        Pass().PreparePass(*m_core, effects, m_view, *m_queue);
        render::DrawCallState state;
        if (Pass().BeginPass(state, Primary(), effects, m_view, *m_queue)) {
            Pass().Render(*m_core, state, effects, m_view, *m_queue);
        }
        m_queue->ClearAllGroupsInAllPasses();
    }
    // The same box for each group. Group 10 feeds the outline, 11 the silhouette and 12 its cover,
    // and `draws` counts how often the element was drawn.
    void Add(DrawableGroupType group, int* draws) {
        m_queue->AddDrawable(0, MakeBox(*m_painter, Box({0.0f, 0.0f, 0.0f}, 2.0f), {1, 1, 1, 1}, draws), nullptr,
                             group, RenderPassType::OBJECT_HIGHLIGHT);
    }
    std::vector<uint8_t> OutlineTexel() {
        // A single texel is enough, since the test reads it after filling the whole target with
        // one colour or after the pass has cleared it.
        std::vector<uint8_t> texel(4);
        Primary().ReadColourTargetData(Pass().GetOutlineRT().get(), texel.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0,
                                       5, 5, 1, 1);
        return texel;
    }
};

TEST_F(ObjectHighlightTest, AnEmptyOutlineGroupClearsTheOutlineTargetOnlyOnce) {
    Pass().SetBlurSubPassEnabled(false);
    Frame();
    ASSERT_TRUE(Pass().HasValidRenderTargets());
    EXPECT_FALSE(Pass().IsOutlineDirty());
    const math::Vector4 red(1.0f, 0.0f, 0.0f, 1.0f);
    // Painted from outside the pass as a marker: red that survives the next frame shows the pass
    // did not clear, and zeros show that it did. The pass goes by its dirty flag and knows nothing
    // of this paint.
    Primary().ClearRenderTargets(Pass().GetOutlineRT().get(), &red, 1);
    Frame();  // nothing drawn since the last clear: left alone
    EXPECT_EQ(OutlineTexel(), (std::vector<uint8_t>{255, 0, 0, 255}));
    int draws = 0;
    Add(DrawableGroupType::GROUP_10, &draws);
    Frame();
    EXPECT_EQ(draws, 1);
    EXPECT_TRUE(Pass().IsOutlineDirty());
    Primary().ClearRenderTargets(Pass().GetOutlineRT().get(), &red, 1);
    Frame();  // drawn into last frame: cleared once more
    EXPECT_EQ(OutlineTexel(), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_FALSE(Pass().IsOutlineDirty());
}

TEST_F(ObjectHighlightTest, MultisamplingRebuildsAllTargetsAndASampleCountOnlyTheMSAASilhouette) {
    shared_ptr<render::RenderTargets> single = Provider(1);
    shared_ptr<render::RenderTargets> four = Provider(4);
    shared_ptr<render::RenderTargets> two = Provider(2);
    ASSERT_GE(four->GetDepthStencilTargetTexture()->GetDesc().m_SampleCount, 2u);
    if (two->GetDepthStencilTargetTexture()->GetDesc().m_SampleCount ==
        four->GetDepthStencilTargetTexture()->GetDesc().m_SampleCount) {
        GTEST_SKIP() << "one multisample count only";
    }
    // The test goes from 1 sample to 4 and then to 2. The first step changes whether a resolve is
    // needed, so everything is made anew; the second changes only the count, so the outline and
    // silhouette sets keep their addresses.
    Pass().SetDepthProviderRT(single);
    Frame();
    const render::RenderTargets* outline = Pass().GetOutlineRT().get();
    EXPECT_FALSE(Pass().NeedsResolve());
    EXPECT_EQ(Pass().GetMSAASilhouetteRT(), nullptr);
    Pass().SetDepthProviderRT(four);
    Frame();
    ASSERT_TRUE(Pass().HasValidRenderTargets());
    EXPECT_NE(Pass().GetOutlineRT().get(), outline);
    EXPECT_TRUE(Pass().NeedsResolve());
    ASSERT_NE(Pass().GetMSAASilhouetteRT(), nullptr);
    outline = Pass().GetOutlineRT().get();
    const render::RenderTargets* silhouette = Pass().GetSilhouetteRT().get();
    // Held, so that a new set cannot be made at the old one's address.
    const shared_ptr<render::RenderTargets> msaa = Pass().GetMSAASilhouetteRT();
    Pass().SetDepthProviderRT(two);
    Frame();
    EXPECT_EQ(Pass().GetOutlineRT().get(), outline);
    EXPECT_EQ(Pass().GetSilhouetteRT().get(), silhouette);
    EXPECT_NE(Pass().GetMSAASilhouetteRT(), msaa);
    EXPECT_EQ(Pass().GetMSAASilhouetteRT()->GetColourTargetTextures()[0]->GetDesc().m_SampleCount,
              two->GetDepthStencilTargetTexture()->GetDesc().m_SampleCount);
    // The pass is pointed back at the core's target before the three providers are released, so it
    // is not left holding one of them.
    Pass().SetDepthProviderRT(m_core->GetForwardLightingRT());
    for (auto* set : {&single, &four, &two}) render::RenderTargets::SafeReset(*set);
}

TEST_F(ObjectHighlightTest, WithTheCoverPassOffGroupTwelveIsNotDrawn) {
    // The silhouettes of group 11 are drawn in both cases, which shows that switching the cover
    // off affects group 12 alone.
    for (bool cover : {true, false}) {
        Pass().SetSilhouetteCoverPassEnabled(cover);
        int silhouettes = 0, covers = 0;
        Add(DrawableGroupType::GROUP_11, &silhouettes);
        Add(DrawableGroupType::GROUP_12, &covers);
        Frame();
        EXPECT_EQ(silhouettes, 1) << cover;
        EXPECT_EQ(covers, cover ? 1 : 0);
    }
}

TEST_F(ObjectHighlightTest, AMissingProviderTurnsThePassOffUntilItIsEnabledAgain) {
    Pass().SetDepthProviderRT(shared_ptr<render::RenderTargets>());
    Frame();
    EXPECT_FALSE(Pass().IsEnabled());
    EXPECT_FALSE(Pass().HasValidRenderTargets());
    // Giving the provider back is not enough, because the pass turned itself off and stays off
    // through the next frame. It takes SetEnabled(true), and the frame after that makes the
    // targets again.
    Pass().SetDepthProviderRT(m_core->GetForwardLightingRT());
    Frame();
    EXPECT_FALSE(Pass().IsEnabled());
    render::DrawCallState state;
    EXPECT_FALSE(Pass().BeginPass(state, Primary(), m_core->GetEffectManager(), m_view, *m_queue));
    Pass().SetEnabled(true);
    Frame();
    EXPECT_TRUE(Pass().IsEnabled());
    EXPECT_TRUE(Pass().HasValidRenderTargets());
}

// ---- ambient occlusion ----

class SSAOPassTest : public ScenePassTest {
protected:
    void SetUp() override {
        ScenePassTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The mode is static, so it is saved here for TearDown to put back.
        m_savedMode = SSAOPass::m_SSAOMode;
        ASSERT_TRUE(m_core->GetSSAORT());
        // The G-buffer as a frame leaves it: normals facing the camera, far depth.
        const math::Vector4 normal(0.5f, 0.5f, 0.0f, 1.0f);
        Primary().SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
        Primary().ClearRenderTargets(m_core->GetGBufferRT().get(), &normal, 1);
        Primary().SetDepthStencilState(&render::BuiltinStates::Instance().m_DefaultDepthStencilState);
        Primary().ClearDepthStencilTarget(m_core->GetGBufferRT().get(), 0.5f, 0, render::OutputMergerState::CLEAR_DEPTH);
    }
    void TearDown() override {
        if (!IsSkipped()) SSAOPass::m_SSAOMode = m_savedMode;
        ScenePassTest::TearDown();
    }
    SSAOPass& Pass() { return m_passes->m_SSAOPass; }
    void Fill(float value) {
        const math::Vector4 colour(value, value, value, value);
        // A colour clear obeys the blend state's write mask, so a state that writes colour is set
        // before the fill.
        Primary().SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
        Primary().ClearRenderTargets(m_core->GetSSAORT().get(), &colour, 1);
    }
    uint8_t Texel() {
        std::vector<uint8_t> texel(4);
        Primary().ReadColourTargetData(m_core->GetSSAORT().get(), texel.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0,
                                       W / 2, H / 2, 1, 1);
        return texel[0];
    }
    // Runs the pass without PreparePass or EndPass. The ASSERT leaves only this helper; the caller
    // goes on.
    void Run() {
        render::DrawCallState state;
        EffectManager& effects = m_core->GetEffectManager();
        ASSERT_TRUE(Pass().BeginPass(state, Primary(), effects, m_view, *m_queue));
        Pass().Render(*m_core, state, effects, m_view, *m_queue);
    }
    int32_t m_savedMode = 1;
};

TEST_F(SSAOPassTest, ModesThatDrawNothingLeaveTheTargetUntouched) {
    EXPECT_TRUE(Pass().GetNoiseTexture().IsCreated());
    EXPECT_TRUE(Pass().GetRotationTexture().IsCreated());
    struct Case {
        int32_t mode;
        bool draws;
    };
    // Mode 3 needs an external renderer, which this system has none of.
    const Case kCases[] = {{SSAOPass::MODE_OFF, false}, {SSAOPass::MODE_HBAO_PLUS, false},
                           {SSAOPass::MODE_ALCHEMY, true}, {SSAOPass::MODE_HBAO, true}};
    for (const Case& c : kCases) {
        SSAOPass::m_SSAOMode = c.mode;
        // 0.2 is about 51 of 255, a value that drawing over this G-buffer does not produce. It is
        // read back before the run, so the comparison does not depend on how the target's format
        // rounds it.
        Fill(0.2f);
        const uint8_t before = Texel();
        Run();
        EXPECT_EQ(Texel() != before, c.draws) << "mode " << c.mode;
    }
}

TEST_F(SSAOPassTest, OnlyHorizonBasedOcclusionBlursAndOnlyWhenAskedTo) {
    SSAOParams& params = m_core->GetSSAOContext().GetSSAOParams();
    struct Case {
        int32_t mode;
        bool blur;
        bool usesBlurTarget;
    };
    // The case with the blur has to come last. The manager keeps the temporary set, so a second
    // blurred run would find it there and the count would not rise.
    const Case kCases[] = {{SSAOPass::MODE_ALCHEMY, true, false},
                           {SSAOPass::MODE_HBAO, false, false},
                           {SSAOPass::MODE_HBAO, true, true}};
    for (const Case& c : kCases) {
        SSAOPass::m_SSAOMode = c.mode;
        params.m_blurEnabled = c.blur;
        const size_t before = m_core->GetRenderTargetsManager().GetCount();
        Run();
        // The temporary "SSAOBlur" set is kept by the manager once given back.
        EXPECT_EQ(m_core->GetRenderTargetsManager().GetCount() > before, c.usesBlurTarget)
            << "mode " << c.mode << " blur " << c.blur;
    }
    params.m_blurEnabled = true;
}

TEST_F(SSAOPassTest, AMultisampledGBufferDepthSwitchesTheMSAAEffectOn) {
    render::Texture::Desc colour;
    colour.m_Width = W;
    colour.m_Height = H;
    colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
    // Colour and depth share one sample count, because the attachments of one framebuffer must
    // agree on it.
    colour.m_SampleCount = 4;
    render::Texture::Desc depth = colour;
    depth.m_Format = MW7Core::GetDepthFormats()[0];
    auto multisampled = make_shared<render::RenderTargets>();
    ASSERT_TRUE(multisampled->Create("GBufferMSAA", render::TEXTURE_TYPE_2D, &colour, 1, depth, 0));
    SSAOPass::m_SSAOMode = SSAOPass::MODE_ALCHEMY;
    Pass().SetGBufferRT(multisampled);
    Run();
    EXPECT_TRUE(Pass().GetEffectList().Contains(MSAA));
    EXPECT_FALSE(Pass().GetEffectList().Contains(BLUR_VERTICAL));
    // The core's own G-buffer goes back to the pass before the multisampled set is released. The
    // run after it shows that a single-sampled depth takes the effect off again.
    Pass().SetGBufferRT(m_core->GetGBufferRT());
    Run();
    EXPECT_FALSE(Pass().GetEffectList().Contains(MSAA));
    render::RenderTargets::SafeReset(multisampled);
}

TEST_F(SSAOPassTest, WithoutAGBufferTheTargetMeansNoOcclusion) {
    Fill(0.2f);
    Pass().SetGBufferRT(shared_ptr<render::RenderTargets>());
    render::DrawCallState state;
    // Render without a G-buffer fills the target with white instead of leaving the old 0.2, so a
    // stale picture is not taken for occlusion: the texel goes from about 51 to 255.
    Pass().Render(*m_core, state, m_core->GetEffectManager(), m_view, *m_queue);
    EXPECT_EQ(Texel(), 255);
    Pass().SetGBufferRT(m_core->GetGBufferRT());
}

// ---- refraction in the forward pass ----

// An element that notes, each time it is drawn, whether refraction was on
// and the water feature switches, then draws its box.
class NotingBoxElement final : public DrawableElement {
public:
    struct Note {
        bool refraction;
        math::Vector4T<float> waterFlags;
    };
    // Keeps references to the painter and a pointer to the caller's notes, so both must outlive
    // the element. The tests clear the queue while their notes are still in scope.
    NotingBoxElement(BoxPainter& painter, const math::AABB& box, const math::Vector4T<float>& colour,
                     std::vector<Note>* notes)
        : DrawableElement(math::OBB(box), 0, 0.0f), m_painter(painter), m_box(box), m_colour(colour), m_notes(notes) {}
    // The element deletes itself, so it must be made with new and handed to a DrawableElementPtr.
    void Release() override { delete this; }
    void Render(MW7Core&, const render::DrawCallState& state, const SceneViewData& view, RenderPassType,
                EffectManager& effects) override {
        // The note is taken before the box is drawn and holds the state as it is at that moment,
        // since the forward pass changes it between the first draw and the redraw.
        m_notes->push_back({effects.IsEnabled(REFRACTION), WaterParameters::GetFeatureFlags()});
        m_painter.Draw(state, view, m_box, m_colour);
    }
    DrawableBatchRenderer* GetRenderer(MW7Core&) override { return nullptr; }

private:
    BoxPainter& m_painter;
    math::AABB m_box;
    math::Vector4T<float> m_colour;
    std::vector<NotingBoxElement::Note>* m_notes;
};

// Adds the refraction effect and its targets to the forward pass. A test calls CreateTargets
// before it runs a frame, and switches transblurency on before that if it wants the blurred
// layers.
class ForwardRefractionTest : public ScenePassTest {
protected:
    void SetUp() override {
        ScenePassTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(PrepareForwardEffects({REFRACTION}));
    }
    void TearDown() override {
        // TearDown also runs after a SetUp that failed, when there may be no core yet, so m_core
        // is checked. The texture is released and the effects switched off before the base fixture
        // takes the core down.
        if (!IsSkipped() && m_core) {
            EffectManager& effects = m_core->GetEffectManager();
            effects.GetEffect<Refraction>(REFRACTION).DestroyRefractionTexture();
            effects.DisableEffect(REFRACTION);
            effects.DisableEffect(TRANSBLURENCY);
        }
        ScenePassTest::TearDown();
    }
    Refraction& Module() { return m_core->GetEffectManager().GetEffect<Refraction>(REFRACTION); }
    // As the scene makes them: the forward target's descriptions, 16-bit
    // depth, `layers` colour layers.
    void CreateTargets(uint32_t layers) {
        render::Texture::Desc colours[2] = {m_core->GetForwardLightingRT()->GetColourTargetTextures()[0]->GetDesc(),
                                            m_core->GetForwardLightingRT()->GetColourTargetTextures()[0]->GetDesc()};
        // Only the first description gets the layer count; the second stays a plain copy of the
        // forward target's.
        colours[0].m_ArraySize = layers;
        render::Texture::Desc depth = m_core->GetForwardDepthTexture()->GetDesc();
        depth.m_Format = render::FORMAT_D16_UINT;
        ASSERT_TRUE(Module().CreateRefractionTexture(colours, depth));
    }
    // Layer `layer` of the refraction colour, RGBA, W/2 by H/2.
    std::vector<uint8_t> ReadRefraction(uint32_t layer) {
        const shared_ptr<render::RenderTargets>& targets = Module().GetRefractionRT();
        // The read-back goes through the attached layer, so the wanted one is attached first and
        // layer 0 is put back afterwards for the next frame to draw into.
        targets->SetTargetMipLayerLevel(0, 0, layer);
        std::vector<uint8_t> rgba(size_t(W / 2) * (H / 2) * 4);
        Primary().ReadColourTargetData(targets.get(), rgba.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, W / 2,
                                       H / 2);
        targets->SetTargetMipLayerLevel(0, 0, 0);
        return rgba;
    }
    // The pointer leads into `rgba`. A temporary may be passed only if the byte is read within the
    // same expression.
    static const uint8_t* At(const std::vector<uint8_t>& rgba, uint32_t x, uint32_t y) {
        return &rgba[(size_t(y) * (W / 2) + x) * 4];
    }
    void Add(DrawableGroupType group, const math::AABB& box, const math::Vector4T<float>& colour) {
        m_queue->AddDrawable(0, MakeBox(*m_painter, box, colour, nullptr), nullptr, group,
                             RenderPassType::FORWARD_LIGHTING);
    }
};

TEST_F(ForwardRefractionTest, TheRefractionTargetIsAHalfSizeSingleSampleArrayOfTheScene) {
    CreateTargets(4);
    const shared_ptr<render::RenderTargets>& targets = Module().GetRefractionRT();
    ASSERT_TRUE(targets);
    const render::Texture::Desc& colour = targets->GetColourTargetTextures()[0]->GetDesc();
    EXPECT_EQ(targets->GetColourTargetTextures()[0]->GetType(), render::TEXTURE_TYPE_2D_ARRAY);
    EXPECT_EQ(colour.m_Width, W / 2);
    EXPECT_EQ(colour.m_Height, H / 2);
    EXPECT_EQ(colour.m_ArraySize, 4u);
    EXPECT_EQ(colour.m_SampleCount, 1u);
    EXPECT_EQ(targets->GetDepthStencilTargetTexture()->GetDesc().m_Width, W / 2);
}

TEST_F(ForwardRefractionTest, TheOpaqueSceneIsCopiedAndGroupSixTakesASecondCopy) {
    CreateTargets(1);
    const math::AABB red = Box({0.0f, 0.0f, 0.0f}, 2.0f);
    const math::AABB green = Box({5.0f, 0.0f, 0.0f}, 1.0f);
    struct Case {
        const char* name;
        bool group6;
        bool greenCopied;
    };
    // Group 0 is drawn before the scene is copied and group 4 after it, so the green box is not in
    // the first copy. An element in group 6 makes the pass copy again, and that second copy holds
    // the green box too.
    for (const Case& c : {Case{"no group 6", false, false}, Case{"with group 6", true, true}}) {
        Add(DrawableGroupType::GROUP_0, red, {1, 0, 0, 1});
        Add(DrawableGroupType::GROUP_4, green, {0, 1, 0, 1});
        if (c.group6) Add(DrawableGroupType::GROUP_6, Box({-5.0f, -3.0f, 0.0f}, 0.2f), {0, 0, 1, 1});
        RunForwardFrame(m_view);
        m_queue->ClearAllGroupsInAllPasses();
        const std::vector<uint8_t> copy = ReadRefraction(0);
        EXPECT_GT(At(copy, W / 4, H / 4)[0], 200) << c.name;  // the red box, drawn before the first copy
        EXPECT_LT(At(copy, 1, 1)[0], 20) << c.name;
        // Where the green box lands on the picture, at half size.
        const std::vector<uint8_t> picture = ReadForward();
        // The box's columns are found in the finished picture instead of being worked out from the
        // projection. Columns 70 to 80, say, would give a middle of 75 and column 37 in the
        // half-size copy.
        uint32_t first = W, last = 0;
        for (uint32_t x = 0; x < W; ++x) {
            if (picture[(size_t(H / 2) * W + x) * 4 + 1] > 200) {
                first = std::min(first, x);
                last = x;
            }
        }
        ASSERT_GT(first, W / 2) << c.name;
        const uint32_t gx = (first + last) / 2;
        EXPECT_EQ(At(copy, gx / 2, H / 4)[1] > 200, c.greenCopied) << c.name;

    }
}

TEST_F(ForwardRefractionTest, GroupEightGetsGroupsSevenAndTwoRedrawnWithoutRefractionAndNarrowedWater) {
    CreateTargets(1);
    struct Case {
        const char* name;
        bool group8;
        size_t draws;
    };
    // The blue box in group 7 is drawn once into the picture. If group 8 has something to refract,
    // it is drawn a second time into the copy, so the notes hold two entries in that order.
    for (const Case& c : {Case{"nothing refracts", false, 1}, Case{"group 8 refracts", true, 2}}) {
        std::vector<NotingBoxElement::Note> notes;
        m_queue->AddDrawable(0,
                             DrawableElementPtr(new NotingBoxElement(*m_painter, Box({-5.0f, 0.0f, 0.0f}, 1.0f),
                                                                     {0, 0, 1, 1}, &notes)),
                             nullptr, DrawableGroupType::GROUP_7, RenderPassType::FORWARD_LIGHTING);
        if (c.group8) Add(DrawableGroupType::GROUP_8, Box({0.0f, -3.0f, 0.0f}, 0.5f), {1, 1, 0, 1});
        RunForwardFrame(m_view);
        m_queue->ClearAllGroupsInAllPasses();
        ASSERT_EQ(notes.size(), c.draws) << c.name;
        EXPECT_TRUE(notes[0].refraction);
        EXPECT_EQ(notes[0].waterFlags.x, 1.0f);
        if (c.draws == 2) {
            EXPECT_FALSE(notes[1].refraction);
            // For the redraw the first two water features are off and the last two stay on.
            // Refraction is off as well, since the copy being drawn into cannot also be the
            // texture read from.
            EXPECT_EQ(notes[1].waterFlags.x, 0.0f);
            EXPECT_EQ(notes[1].waterFlags.y, 0.0f);
            EXPECT_EQ(notes[1].waterFlags.z, 1.0f);
            EXPECT_EQ(notes[1].waterFlags.w, 1.0f);
            // The redrawn box lands in the copy.
            EXPECT_GT(At(ReadRefraction(0), W / 8, H / 4)[2], 200);
        }
        // The changes made for the redraw must not last: after the frame the effect and the water
        // flags are as they were before it.
        EXPECT_TRUE(m_core->GetEffectManager().IsEnabled(REFRACTION));
        EXPECT_EQ(WaterParameters::GetFeatureFlags().x, 1.0f);
    }
}

TEST_F(ForwardRefractionTest, WithTransblurencyEachFurtherLayerIsAWiderBlurOfTheOneBefore) {
    // Switched on before the targets are made, with four layers: the sharp copy and three blurs.
    m_core->GetEffectManager().EnableEffect(TRANSBLURENCY, true);
    CreateTargets(4);
    Add(DrawableGroupType::GROUP_0, Box({0.0f, 0.0f, 0.0f}, 2.0f), {1, 0, 0, 1});
    Add(DrawableGroupType::GROUP_8, Box({0.0f, -3.0f, 0.0f}, 0.2f), {1, 1, 0, 1});
    RunForwardFrame(m_view);
    m_queue->ClearAllGroupsInAllPasses();
    // Texels between the box's red and the black around it.
    int previous = -1;
    // Starting at -1 lets the sharp layer pass with no blended texels at all. After that the count
    // has to rise strictly, as a wider blur turns more edge texels into mid-tones, while the
    // middle of the box must stay mostly red.
    for (uint32_t layer = 0; layer < 4; ++layer) {
        const std::vector<uint8_t> rgba = ReadRefraction(layer);
        int blended = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) blended += rgba[i] > 25 && rgba[i] < 230 ? 1 : 0;
        EXPECT_GT(blended, previous) << "layer " << layer;
        EXPECT_GT(At(rgba, W / 4, H / 4)[0], 150) << "layer " << layer;
        previous = blended;
    }
}

// Sunlit fog over an empty view (every pixel at the far plane), the sun
// ahead and to the right of the camera, no ambient light: the fog is the
// lit fog alone, brighter towards the sun.
class ForwardVolumetricsTest : public ScenePassTest {
protected:
    void SetUp() override {
        ScenePassTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(PrepareForwardEffects());
        EffectManager& effects = m_core->GetEffectManager();
        // Switched off so that nothing but the fog decides what the picture shows. The sun's light
        // and shadows come on before the scattering effect, which skips itself without the
        // shadows.
        effects.EnableEffect(TRANSITIONS, false);
        effects.EnableEffect(SUNLIGHT_DIRECT_LIGHTING, true);
        effects.EnableEffect(SUNLIGHT_SHADOWS, true);
        ASSERT_TRUE(effects.GetEffect<SunlightShadows>(SUNLIGHT_SHADOWS).OnQualityChange(GRAPHICS_QUALITY_HIGH));
        // An empty atlas: nothing casts, every step is lit.
        const DirLightCsmManager& csm = effects.GetEffect<SunlightShadows>(SUNLIGHT_SHADOWS).GetSunlightCsmManager();
        Primary().ClearDepthStencilTarget(csm.GetShadowMapAtlasRT().get(), 1.0f, 0,
                                          render::OutputMergerState::CLEAR_DEPTH);
        SunlightDirectLighting& sun = effects.GetEffect<SunlightDirectLighting>(SUNLIGHT_DIRECT_LIGHTING);
        // This is the way the light travels, towards -x and -z, so the sun itself stands at +x and
        // +z: to the right and ahead of a camera looking along +z.
        sun.SetDirection(math::Vector3Normalize(math::Vector3T<float>(-1.0f, 0.0f, -1.0f)), 0, 0);
        sun.SetColour(math::Vector3T<float>(1.0f, 1.0f, 1.0f), 0, 0);
        sun.SetAmbientColour(math::Vector3T<float>(0.0f, 0.0f, 0.0f), 0, 0);
        std::array<uint32_t, MAX_ATLAS_CASCADES> counters{};
        SunlightShadows& shadows = effects.GetEffect<SunlightShadows>(SUNLIGHT_SHADOWS);
        // The cascades are fitted from the view and the sun's direction, so this follows
        // SetDirection. The shadows' own Update comes after it and works with the cascades as they
        // now are.
        shadows.GetSunlightCsmManager().Update(m_view.GetViewTransforms(), sun.GetDirection(0), counters, false);
        shadows.Update();
        effects.EnableEffect(VOLUMETRIC_SCATTERING, true);
        ASSERT_TRUE(effects.IsEnabled(VOLUMETRIC_SCATTERING));
        ASSERT_TRUE(Volumetrics().IsReady());
        SetDensity(kDensity);
    }
    void TearDown() override {
        if (!IsSkipped() && m_core) {
            EffectManager& effects = m_core->GetEffectManager();
            // The scattering is stopped and its targets freed before the shadow quality drops to
            // none, so the effect is not left on without the shadow maps it marches through.
            effects.DisableEffect(VOLUMETRIC_SCATTERING);
            Volumetrics().DestroyRenderTargets();
            effects.GetEffect<SunlightShadows>(SUNLIGHT_SHADOWS).OnQualityChange(GRAPHICS_QUALITY_NONE);
        }
        ScenePassTest::TearDown();
    }
    VolumetricScatteringEffect& Volumetrics() {
        return m_core->GetEffectManager().GetEffect<VolumetricScatteringEffect>(VOLUMETRIC_SCATTERING);
    }
    // The other parameters go back to their defaults with each call. The density counts at once:
    // CanSkip already answers for the new value on the next line of a test.
    void SetDensity(float density) {
        VolumetricScatteringParams params;
        params.m_density = density;
        Volumetrics().SetParams(params, 0, 0);
    }
    // The red channel summed over a column of the forward target.
    static unsigned ColumnRed(const std::vector<uint8_t>& rgba, uint32_t x) {
        unsigned sum = 0;
        for (uint32_t y = 0; y < H; ++y) sum += rgba[(size_t(y) * W + x) * 4];
        return sum;
    }
    static constexpr float kDensity = 20.0f;
};

TEST_F(ForwardVolumetricsTest, LitFogIsBrighterTowardsTheSunAtHalfAndFullResolution) {
    for (bool half : {true, false}) {
        // The order matters: the mode is set first, the old targets are dropped so that the frame
        // makes them in the new size, and the shaders are built again for the new mode.
        Volumetrics().SetHalfResolution(half);
        Volumetrics().DestroyRenderTargets();
        ASSERT_TRUE(Volumetrics().CreateShaders());
        RunForwardFrame(m_view);
        const std::vector<uint8_t> picture = ReadForward();
        // Columns 2 and 93, close to the two edges. The right one must lead by 20 levels per row
        // on average, 1280 in all, so rounding and dither cannot decide the result.
        const unsigned left = ColumnRed(picture, 2), right = ColumnRed(picture, W - 3);
        EXPECT_GT(right, left + H * 20) << "half " << half << ": " << left << " " << right;
        EXPECT_GT(right, H * 40u) << "half " << half;
        // The lit fog colour (1, 0.7, 0.5) keeps red above blue.
        const uint8_t* px = &picture[(size_t(H / 2) * W + (W - 3)) * 4];
        EXPECT_GT(px[0], px[2]) << "half " << half;
        const shared_ptr<render::RenderTargets>& resolved = Volumetrics().GetResolvedRT();
        ASSERT_TRUE(resolved);
        EXPECT_EQ(resolved->GetDepthStencilTargetTexture()->GetDesc().m_Width, W);
        if (half) {
            ASSERT_TRUE(Volumetrics().GetHalfResDepthRT());
            EXPECT_EQ(Volumetrics().GetHalfResDepthRT()->GetDepthStencilTargetTexture()->GetDesc().m_Width, W / 2);
        }
    }
}

TEST_F(ForwardVolumetricsTest, AnAtlasThatShadowsEverythingLeavesOnlyTheUnlitFog) {
    // The lit value is taken first from the same view and density, so the atlas is the only thing
    // that differs between the two frames.
    RunForwardFrame(m_view);
    const unsigned lit = ColumnRed(ReadForward(), W - 3);
    // Every cascade's depth at 0: each step of the march is in shadow, and
    // without ambient light the unlit fog adds nothing.
    const DirLightCsmManager& csm =
        m_core->GetEffectManager().GetEffect<SunlightShadows>(SUNLIGHT_SHADOWS).GetSunlightCsmManager();
    Primary().SetDepthStencilState(&render::BuiltinStates::Instance().m_DefaultDepthStencilState);
    Primary().ClearDepthStencilTarget(csm.GetShadowMapAtlasRT().get(), 0.0f, 0, render::OutputMergerState::CLEAR_DEPTH);
    RunForwardFrame(m_view);
    const unsigned shadowed = ColumnRed(ReadForward(), W - 3);
    EXPECT_GT(lit, H * 40u);
    // Less than a tenth of the lit sum, rather than zero, leaves room for dither and rounding.
    EXPECT_LT(shadowed * 10, lit) << lit << " " << shadowed;
}

TEST_F(ForwardVolumetricsTest, NothingIsDrawnWhereTheEffectCanSkipIsOffOrTheViewIsForwardOnly) {
    // Allows one level of rounding per channel and ignores alpha, which the clear sets to 1.
    const auto blank = [&](const std::vector<uint8_t>& rgba) {
        for (size_t i = 0; i < rgba.size(); i += 4) {
            if (rgba[i] > 1 || rgba[i + 1] > 1 || rgba[i + 2] > 1) return false;
        }
        return true;
    };
    EffectManager& effects = m_core->GetEffectManager();
    RunForwardFrame(m_view);
    // The control: with everything on the fog must be visible, or the blank pictures below would
    // prove nothing.
    ASSERT_FALSE(blank(ReadForward())) << "the fog shows";

    SetDensity(0.0f);
    EXPECT_TRUE(Volumetrics().CanSkip(effects));
    RunForwardFrame(m_view);
    EXPECT_TRUE(blank(ReadForward())) << "no density";

    // The density stays above zero here, so it is the two scattering amounts at zero that let the
    // effect be skipped.
    VolumetricScatteringParams params;
    params.m_density = kDensity;
    params.m_inScatteringAmount = 0.0f;
    params.m_outScatteringAmount = 0.0f;
    Volumetrics().SetParams(params, 0, 0);
    EXPECT_TRUE(Volumetrics().CanSkip(effects)) << "no scattering either way";
    SetDensity(kDensity);
    EXPECT_FALSE(Volumetrics().CanSkip(effects));

    effects.DisableEffect(SUNLIGHT_SHADOWS);
    EXPECT_TRUE(Volumetrics().CanSkip(effects)) << "without the sun's shadows";
    effects.EnableEffect(SUNLIGHT_SHADOWS, true);

    // Works on a copy of the view with the flag added to those already set, so m_view still draws
    // the fog afterwards.
    SceneViewData forwardOnly = m_view;
    forwardOnly.SetRenderFlags(forwardOnly.GetRenderFlags() | SceneViewData::RENDER_FLAG_FORWARD_PASS_ONLY);
    RunForwardFrame(forwardOnly);
    EXPECT_TRUE(blank(ReadForward())) << "a forward-only view";

    effects.DisableEffect(VOLUMETRIC_SCATTERING);
    RunForwardFrame(m_view);
    EXPECT_TRUE(blank(ReadForward())) << "the effect off";
}

TEST_F(ForwardVolumetricsTest, AnOddViewportHalvesDownAndHalfResolutionWithoutItsTargetsDrawsNothing) {
    const render::Texture::Desc colour = m_core->GetForwardLightingRT()->GetColourTargetTextures()[0]->GetDesc();
    const render::Texture::Desc depth = m_core->GetForwardDepthTexture()->GetDesc();
    // 81 by 33 halves to 40 by 16, the odd column and row being dropped. The resolved set keeps
    // the full 81.
    ASSERT_TRUE(Volumetrics().CreateRenderTargets(colour, depth, 81, 33));
    EXPECT_EQ(Volumetrics().GetResolvedRT()->GetDepthStencilTargetTexture()->GetDesc().m_Width, 81u);
    EXPECT_EQ(Volumetrics().GetHalfResDepthRT()->GetDepthStencilTargetTexture()->GetDesc().m_Width, 40u);
    EXPECT_EQ(Volumetrics().GetHalfResVolumetricsRT1()->GetColourTargetTextures()[0]->GetDesc().m_Height, 16u);

    // Full-resolution targets, then half resolution switched on: until the
    // view's size changes the half-resolution targets are missing.
    Volumetrics().SetHalfResolution(false);
    ASSERT_TRUE(Volumetrics().CreateShaders());
    RunForwardFrame(m_view);
    ASSERT_GT(ColumnRed(ReadForward(), W - 3), 0u);
    EXPECT_FALSE(Volumetrics().GetHalfResDepthRT());
    Volumetrics().SetHalfResolution(true);
    ASSERT_TRUE(Volumetrics().CreateShaders());
    // The size is the same as in the last frame, so the targets are not made again. The effect
    // then leaves the cleared picture alone instead of drawing into targets that do not exist.
    RunForwardFrame(m_view);
    EXPECT_EQ(ColumnRed(ReadForward(), W - 3), 0u);
}

TEST_F(ForwardVolumetricsTest, TheDensitySliderEasesTheDensityAndTheEffectCheckBoxTogglesIt) {
    EffectManager& effects = m_core->GetEffectManager();
    tweak::Container root;
    Volumetrics().InitialiseTweakVars(root, effects);
    tweak::Container* panel = root.FindGroup("Volumetrics");
    ASSERT_NE(panel, nullptr);
    tweak::test::Show(*panel);
    ASSERT_NE(panel->FindSlider("Density"), nullptr);
    // SetUp asked for a density of 20, but the slider's range ends at 10.
    EXPECT_FLOAT_EQ(panel->FindSlider("Density")->GetCurrentValue(), 10.0f) << "the slider shows the target (20, clamped)";
    // CanSkip follows the slider at once, although the density itself eases, because zero as a
    // target already means there is nothing to draw.
    tweak::test::Drag(panel->FindSlider("Density"), 0.0f);
    EXPECT_TRUE(Volumetrics().CanSkip(effects));
    tweak::test::Drag(panel->FindSlider("Density"), 5.0f);
    EXPECT_FALSE(Volumetrics().CanSkip(effects));
    ASSERT_NE(panel->FindCheckBox("Volumetric Scattering enabled"), nullptr);
    tweak::test::Toggle(panel->FindCheckBox("Volumetric Scattering enabled"));
    EXPECT_FALSE(effects.IsEnabled(VOLUMETRIC_SCATTERING));
    ASSERT_NE(panel->FindButton("Reload shaders"), nullptr);
    // The effect is off by now; reloading still has to leave a module that is ready to use.
    tweak::test::Click(panel->FindButton("Reload shaders"));
    EXPECT_TRUE(Volumetrics().IsReady());
}

// The blue-noise table holds every level equally often, and spreads them:
// thresholded it is an even scatter, so 8 x 8 blocks average almost the
// same (white noise would vary about three times as much), and neighbours
// differ more than random ones would.
TEST(BlueNoiseTable, EveryLevelSixtyFourTimesEvenlySpread) {
    // Held by reference, because the last check compares addresses to show that a second call
    // returns the same table.
    const auto& values = BlueNoise::Values();
    std::array<int, 256> counts{};
    for (uint8_t v : values) ++counts[v];
    // 256 levels with 64 entries each are 16384 values, which fill a square table of 128 by 128.
    for (int level = 0; level < 256; ++level) EXPECT_EQ(counts[size_t(level)], 64) << level;
    constexpr int N = BlueNoise::SIZE;
    double sum = 0.0, sumSquares = 0.0;
    for (int by = 0; by < N; by += 8) {
        for (int bx = 0; bx < N; bx += 8) {
            double block = 0.0;
            for (int y = by; y < by + 8; ++y) {
                for (int x = bx; x < bx + 8; ++x) block += values[size_t(y * N + x)];
            }
            block /= 64.0;
            sum += block;
            sumSquares += block * block;
        }
    }
    const double blocks = double((N / 8) * (N / 8));
    // Standard deviation of the block averages: the root of the mean square less the squared mean.
    // Independent values from 0 to 255 deviate by about 73.9, and averaging 64 of them divides
    // that by 8, which gives the 9.2 quoted for white noise.
    const double spread = std::sqrt(sumSquares / blocks - (sum / blocks) * (sum / blocks));
    EXPECT_LT(spread, 3.0) << "white noise gives about 9.2";
    double neighbours = 0.0;
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            // The last column is compared with the first, because the table is tiled over the
            // screen and must stay even across the seam. For two independent levels the mean
            // difference is (256 * 256 - 1) / (3 * 256), about 85.3.
            neighbours += std::abs(int(values[size_t(y * N + x)]) - int(values[size_t(y * N + (x + 1) % N)]));
        }
    }
    EXPECT_GT(neighbours / double(N * N), 90.0) << "random neighbours differ by about 85";
    EXPECT_EQ(&BlueNoise::Values(), &values) << "made once";
}

TEST_F(ForwardVolumetricsTest, TheBlueNoiseDitherDrawsTheFogAsTheOrderedOneDoes) {
    RunForwardFrame(m_view);
    const unsigned ordered = ColumnRed(ReadForward(), W - 3);
    ASSERT_TRUE(Volumetrics().CreateBlueNoiseDitherTexture());
    EXPECT_EQ(Volumetrics().GetDitherSize(), BlueNoise::SIZE);
    // The shaders are dropped and built again after the dither texture changes, since its size
    // goes from 4 to that of the blue-noise table.
    Volumetrics().DestroyShaders();
    ASSERT_TRUE(Volumetrics().CreateShaders());
    ASSERT_TRUE(Volumetrics().IsReady());
    RunForwardFrame(m_view);
    const unsigned blue = ColumnRed(ReadForward(), W - 3);
    // The dither only moves where each pixel's march starts.
    EXPECT_NEAR(double(blue), double(ordered), double(ordered) * 0.15 + H * 4.0);
    EXPECT_GT(blue, H * 40u);
    ASSERT_TRUE(Volumetrics().CreateBayesianDitherTexture());
    EXPECT_EQ(Volumetrics().GetDitherSize(), 4);
    // No noise texture is made: the dither and the module stay as they are.
    EXPECT_TRUE(Volumetrics().CreateNoiseTexture());
    EXPECT_EQ(Volumetrics().GetDitherSize(), 4);
    EXPECT_TRUE(Volumetrics().IsReady());
}

TEST(VolumetricScatteringParams, MieTermsAndDefaults) {
    // For g = 0.8 the terms are 1 - g * g = 0.36, 1 + g * g = 1.64 and 2 * g = 1.6, worked out
    // once so that the shader need not do it for each step. The last one is pi / 4.
    const math::Vector4T<float> g = VolumetricScatteringEffect::PackMieGParams(0.8f);
    EXPECT_FLOAT_EQ(g.x, 1.0f - 0.64f);
    EXPECT_FLOAT_EQ(g.y, 1.64f);
    EXPECT_FLOAT_EQ(g.z, 1.6f);
    EXPECT_FLOAT_EQ(g.w, 0.7853982f);
    const VolumetricScatteringParams p;
    // The fog tests build on these defaults, because SetDensity changes nothing but the density.
    // The check that red stays above blue, for one, needs the lit colour to be warm.
    EXPECT_FLOAT_EQ(p.m_edgeSharpness, 40.0f);
    EXPECT_FLOAT_EQ(p.m_litFogColour.y, 0.7f);
    EXPECT_FLOAT_EQ(p.m_unlitFogColour.x, 0.025f);
}

}  // namespace
}  // namespace tvk::graphics::test
