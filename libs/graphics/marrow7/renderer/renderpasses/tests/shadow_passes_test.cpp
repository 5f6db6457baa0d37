// The sun-shadow passes on Mesa: the cascades the sun's shadow module makes
// as render passes (their names, their re-projected 32 by 32 buffers, the
// tweak boxes), the cascade selection pass reading back which cascade's
// slice each scene depth falls in, the deferred shadow pass over a crafted
// G-buffer, and the sun's constants.
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/lighting/shadowmapping/shadow_map_utils.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/occlusion/occlusion_manager.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "graphics/marrow7/renderer/renderpasses/shadow_cascade_selection_pass.h"
#include "graphics/marrow7/renderer/renderpasses/shadow_map_cascade.h"
#include "graphics/marrow7/renderer/renderpasses/tests/box_scene.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/targets/buffered_render_targets.h"
#include "hal/time/frame_time.h"
#include "math/matrix/projection.h"
#include "tweaky/container.h"
#include "tweaky/check_box.h"
#include "tweaky/slider.h"
#include "tweaky/testsupport/panel_driver.h"

namespace tvk::graphics::test {
namespace {

// Most tests here follow one path: CascadeScene fits the cascades to a simple camera, a pass is
// given its targets, BeginPass fills a DrawCallState, Render uses it, and Read brings the texels
// back to compare with worked-out values. Other tests skip the drawing and check matrices, fitted
// boxes or constants directly. The cascades and the sun are the core's own objects, reached by
// reference, so a flag, fit mode or effect changed in a test stays changed until something sets it
// back. That is why several tests end by undoing their settings. The render targets are W by H,
// and the viewport, sample loops and texel offsets all rely on that size.
constexpr uint32_t W = 64;
constexpr uint32_t H = 64;
using V3 = math::Vector3T<float>;

class ShadowPassesTest : public tvk::test::MW7CoreFixture {
protected:
    // Returns the manager inside the sun's shadow effect by reference, so whatever a test sets on
    // it is set on the core's own cascades.
    DirLightCsmManager& Csm() {
        return m_core->GetEffectManager().GetEffect<SunlightShadows>(SUNLIGHT_SHADOWS).GetSunlightCsmManager();
    }
    SunlightDirectLighting& Sun() {
        return m_core->GetEffectManager().GetEffect<SunlightDirectLighting>(SUNLIGHT_DIRECT_LIGHTING);
    }
    // A colour and depth target of W x H.
    shared_ptr<render::RenderTargets> Target(const char* name, render::Format colourFormat) {
        render::Texture::Desc colour;
        colour.m_Width = W;
        colour.m_Height = H;
        colour.m_Format = colourFormat;
        // Starting from the colour description keeps the two sizes equal; the format is what
        // differs.
        render::Texture::Desc depth = colour;
        depth.m_Format = MW7Core::GetDepthFormats()[0];
        auto set = make_shared<render::RenderTargets>();
        // An EXPECT, because gtest's ASSERT macros return without a value and so can't be used in
        // a function that returns one. A failed Create is reported, but the test goes on with the
        // set.
        EXPECT_TRUE(set->Create(name, render::TEXTURE_TYPE_2D, &colour, 1, depth, 0));
        return set;
    }
    // The passes that draw a full-screen quad or their own cubes take the
    // queue but draw nothing of it.
    DrawableQueue EmptyQueue() { return DrawableQueue(&m_core->GetImmediateThreadPool(), {}); }
    // Rows are packed without padding at four bytes a texel, so texel (x, y) starts at byte (y * W
    // + x) * 4. The callers index the result by that rule.
    std::vector<uint8_t> Read(const render::RenderTargets& target) {
        std::vector<uint8_t> rgba(size_t(W) * H * 4);
        Primary().ReadColourTargetData(&target, rgba.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, W, H);
        return rgba;
    }
};

TEST_F(ShadowPassesTest, TheSunsCascadesAreShadowPassesNamedByTheirIndex) {
    DirLightCsmManager& csm = Csm();
    for (unsigned i = 0; i < MAX_ATLAS_CASCADES; ++i) {
        // Checked before Of is called, since Of presents the same entry as a ShadowMapCascade.
        ASSERT_TRUE(csm.GetShadowMapCascade(i).IsCascadePass());
        ShadowMapCascade& cascade = ShadowMapCascade::Of(csm, i);
        EXPECT_EQ(cascade.GetRenderPassType(), RenderPassType::SUN_SHADOW_CASCADE);
        EXPECT_EQ(cascade.GetOcclusionRTName(), "Cascade" + std::to_string(i) + "Occlusion");
        EXPECT_FALSE(cascade.GetOcclusionTestEnabled());
        EXPECT_FALSE(cascade.GetOcclusionManager().GetRenderInvalidTransforms());
        EXPECT_EQ(cascade.GetOcclusionReprojection(), nullptr);
    }
    // Being last depends on the count in use and not on MAX_ATLAS_CASCADES: with three cascades
    // index 2 is last, while index 3 can still be reached but isn't.
    csm.SetCascadeCount(3);
    EXPECT_TRUE(ShadowMapCascade::Of(csm, 2).IsLastCascade());
    EXPECT_FALSE(ShadowMapCascade::Of(csm, 3).IsLastCascade());
}

TEST_F(ShadowPassesTest, EnablingACascadesOcclusionGivesItAnOrthographicReprojectionOf32By32) {
    ShadowMapCascade& cascade = ShadowMapCascade::Of(Csm(), 1);
    // The rest of the test needs GPU culling, so it stops here if the device has none.
    ASSERT_TRUE(OcclusionManager::GetGPUCullingSupported());
    // Called through the base type and then checked on the derived one, which shows that the
    // base's switch reaches the pass's own occlusion state.
    static_cast<ShadowMapCascadeBase&>(cascade).SetCascadeOcclusionTestEnabled(true);
    EXPECT_TRUE(cascade.GetOcclusionTestEnabled());
    ASSERT_NE(cascade.GetOcclusionReprojection(), nullptr);
    EXPECT_EQ(cascade.GetOcclusionManager().GetBufferWidth(), 32u);
    EXPECT_EQ(cascade.GetOcclusionManager().GetBufferHeight(), 32u);
    // Without GPU read-back no ring: the one saved view is the reprojection's.
    EXPECT_EQ(cascade.GetOcclusionRenderTargets(), nullptr);
    EXPECT_EQ(cascade.GetOcclusionSceneViewCount(), 1u);
    // Occlusion goes off before the read-back flag changes, so the next enable sets up its
    // resources with the new flag.
    cascade.SetOcclusionTestEnabled(false);

    // With it, a ring of the cascade's own under its name, and a saved view a slot.
    cascade.GPUDepthReadbackFlag() = true;
    cascade.SetOcclusionTestEnabled(true);
    ASSERT_NE(cascade.GetOcclusionRenderTargets(), nullptr);
    EXPECT_EQ(cascade.GetOcclusionSceneViewCount(), SceneRenderPass::OCCLUSION_RING_FRAMES);
    EXPECT_NE(cascade.GetOcclusionReprojection(), nullptr);
    cascade.SetOcclusionTestEnabled(false);
    // Disabling has to let the ring go as well, not just stop its use.
    EXPECT_EQ(cascade.GetOcclusionRenderTargets(), nullptr);
    cascade.GPUDepthReadbackFlag() = false;
}

TEST_F(ShadowPassesTest, TheCascadeTweaksNameTheirIndexAndTheEnableBoxSwitchesOcclusion) {
    ShadowMapCascade& cascade = ShadowMapCascade::Of(Csm(), 2);
    tweak::Container panel("Occlusion");
    cascade.RegisterTweakVarsOcclusion(panel);
    // The 2 in these labels is the cascade's index. The panel is searched by exact label, so
    // rewording one in the pass breaks this lookup.
    for (const char* name :
         {"Enable Shadow Cascade 2 GPU Depth Readback", "Enable Shadow Cascade 2 CPU Reprojection Mask",
          "Show Shadow Cascade 2 Depth Buffer", "Enable On Shadow Cascade 2"}) {
        EXPECT_NE(panel.FindAs<tweak::CheckBox>(name, tweak::Control::Type::CHECKBOX), nullptr) << name;
    }
    auto* enable = panel.FindAs<tweak::CheckBox>("Enable On Shadow Cascade 2", tweak::Control::Type::CHECKBOX);
    // An ASSERT, because the lines below use the pointer.
    ASSERT_NE(enable, nullptr);
    EXPECT_FALSE(enable->IsTicked());
    // Toggling goes through the control as a user's click would, so the checks after it cover the
    // box's effect on the pass and not just its tick.
    tweak::test::Toggle(enable);
    EXPECT_TRUE(cascade.GetOcclusionTestEnabled());
    EXPECT_NE(cascade.GetOcclusionReprojection(), nullptr);
    tweak::test::Toggle(enable);
    EXPECT_FALSE(cascade.GetOcclusionTestEnabled());
    // The mask box edits the pass's flag itself.
    auto* mask =
        panel.FindAs<tweak::CheckBox>("Enable Shadow Cascade 2 CPU Reprojection Mask", tweak::Control::Type::CHECKBOX);
    tweak::test::Toggle(mask);
    // One toggle gives false, so the flag starts out true; the second toggle puts it back.
    EXPECT_FALSE(cascade.ReprojectionAllowedFlag());
    tweak::test::Toggle(mask);
}

// The camera at the origin looking along +z over the window; the light
// along it too, so each cascade's box is its slice's box in view space.
struct CascadeScene {
    // Kept beside the view because DepthAt needs the projection alone.
    math::Matrix44T<float> projection;
    SceneViewData view;
    // View depths where the slices meet: cascade i runs from SPLITS[i] to SPLITS[i + 1], so four
    // cascades need five values. Cascade 1 covers 5 to 10, and nothing covers depths past 40.
    static constexpr float SPLITS[5] = {1.0f, 5.0f, 10.0f, 20.0f, 40.0f};

    CascadeScene() {
        // A 60 degree field of view in radians, aspect 1 to match the square target, near plane
        // 0.5 and far plane 100. Clip depth runs from -1 to 1, which DepthAt relies on when it
        // maps to the buffer's range.
        math::Matrix44PerspectiveFovLH(projection, 1.0471976f, 1.0f, 0.5f, 100.0f,
                                       math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
        // With an identity view, world space and view space are the same, so a z in a test's box
        // is directly a view depth.
        view.SetTransforms(math::Matrix44T<float>(), projection);
        render::Viewport viewport{0, 0, int32_t(W), int32_t(H)};
        view.GetRenderTargetViewports().push_back(viewport);
    }
    // Has to run before a test reads a cascade's box or matrices for this camera. It takes the
    // manager by reference and refits all its cascades.
    void Fit(DirLightCsmManager& csm) const {
        const V3 forward(0.0f, 0.0f, 1.0f);
        math::Matrix44T<float> light;
        math::Matrix44LookAtLH(light, V3(0.0f, 0.0f, 0.0f), forward, LightUpVector(forward), 500.0f);
        for (unsigned i = 0; i < MAX_ATLAS_CASCADES; ++i) {
            csm.GetShadowMapCascade(i).SetFrustum(view.GetViewTransforms(), SPLITS[i], SPLITS[i + 1], light);
        }
    }
    // The depth-buffer value of a point at view depth z.
    float DepthAt(float z) const {
        // Vectors are rows here and multiply from the left, so in a product of matrices the
        // leftmost is applied first.
        const math::Vector4T<float> clip = math::Vector4T<float>(0.0f, 0.0f, z, 1.0f) * projection;
        // The perspective divide gives -1 to 1, and the scale and offset move that to the buffer's
        // 0 to 1. The near plane 0.5 gives 0 and the far plane 100 gives 1; z = 3 gives about
        // 0.675 after the divide and 0.838 in the buffer.
        return (clip.z / clip.w) * 0.5f + 0.5f;
    }
};

TEST_F(ShadowPassesTest, CascadeIDrawsWithTheMatrixInSlot3MinusIAndItsCubeCarriesI) {
    DirLightCsmManager& csm = Csm();
    CascadeScene scene;
    scene.Fit(csm);
    math::Matrix44T<float> matrices[ShadowCascadeSelectionPass::CUBE_COUNT];
    ShadowCascadeSelectionPass::BuildCascadeMatrices(csm, scene.view.GetViewTransforms().GetViewProjMatrix(), matrices);
    for (unsigned i = 0; i < MAX_ATLAS_CASCADES; ++i) {
        // The box's transform comes first and takes the cube to the cascade's place in the world;
        // the camera's view-projection then takes it to clip space.
        const math::Matrix44T<float> expected = csm.GetShadowMapCascade(i).GetWorldSpaceOBB().GetTransform() *
                                                scene.view.GetViewTransforms().GetViewProjMatrix();
        // The slots run backwards: cascade 0 is in slot 3 and cascade 3 in slot 0. The comparison
        // is exact, so BuildCascadeMatrices must multiply in the same order, as another grouping
        // could round differently.
        EXPECT_EQ(matrices[3 - i], expected) << i;
    }
    ShadowCascadeSelectionPass pass;
    ASSERT_TRUE(pass.GetVertexBuffer().IsCreated());
    EXPECT_EQ(pass.GetVertexDeclaration().GetVertexStride(0), 16u);
    // Four cubes of eight 16-byte vertices and 36 16-bit indices each; what
    // each cube's vertices carry shows in the read-back test below.
    EXPECT_EQ(pass.GetVertexBuffer().GetSizeInBytes(), 512u);
    EXPECT_EQ(pass.GetIndexBuffer().GetSizeInBytes(), 288u);
}

TEST_F(ShadowPassesTest, TheSelectionTargetReadsBackTheCascadeOfEachSceneDepth) {
    DirLightCsmManager& csm = Csm();
    CascadeScene scene;
    scene.Fit(csm);
    shared_ptr<render::RenderTargets> target = Target("CascadeSelection", render::FORMAT_R8G8B8A8_UNORM);
    ShadowCascadeSelectionPass pass;
    pass.SetTarget(target);
    pass.SetCsmManager(&csm);
    struct Case {
        float depth;
        int red;  // the cascade's value, 1.0 for cascade 0 down to 0.25 for cascade 3
    };
    // Each depth lies inside one slice, away from the splits. 15 lies between 10 and 20, so it
    // belongs to cascade 2, whose value 0.5 becomes 127.5 of 255; the tolerance of 1 below accepts
    // either rounding. 60 is before the far plane but past the last split, so no cascade claims it
    // and red stays 0.
    const Case kCases[] = {{3.0f, 255}, {7.0f, 191}, {15.0f, 128}, {30.0f, 64}, {60.0f, 0}};
    EffectManager& effects = m_core->GetEffectManager();
    DrawableQueue queue = EmptyQueue();
    for (const Case& c : kCases) {
        // In OpenGL a depth clear obeys the depth write mask, so the default state is set first
        // rather than clearing under whatever the previous case's pass left behind.
        Primary().SetDepthStencilState(&render::BuiltinStates::Instance().m_DefaultDepthStencilState);
        // The cleared depth stands for the scene: a flat wall at one view depth across the whole
        // target, so all samples must give the same cascade.
        Primary().ClearDepthStencilTarget(target.get(), scene.DepthAt(c.depth), 0,
                                          render::OutputMergerState::CLEAR_DEPTH);
        render::DrawCallState state;
        ASSERT_TRUE(pass.BeginPass(state, Primary(), effects, scene.view, queue));
        pass.Render(*m_core, state, effects, scene.view, queue);
        const std::vector<uint8_t> rgba = Read(*target);
        // Samples at 8, 20, 32 and 44 on each axis, sixteen texels in all, which keeps clear of
        // the target's edges.
        for (uint32_t y = 8; y < H - 8; y += 12) {
            for (uint32_t x = 8; x < W - 8; x += 12) {
                const uint8_t* p = &rgba[(size_t(y) * W + x) * 4];
                EXPECT_NEAR(p[0], c.red, 1) << "depth " << c.depth << " at " << x << "," << y;
                EXPECT_EQ(p[1], 0);
            }
        }
    }
    render::RenderTargets::SafeReset(target);
}

TEST_F(ShadowPassesTest, WithoutATargetTheSelectionPassDoesNotBegin) {
    ShadowCascadeSelectionPass pass;
    CascadeScene scene;
    render::DrawCallState state;
    DrawableQueue queue = EmptyQueue();
    // A false result tells the caller to leave Render out, so a pass that isn't set up has to
    // refuse here.
    EXPECT_FALSE(pass.BeginPass(state, Primary(), m_core->GetEffectManager(), scene.view, queue));
}

// ---- the render-time fit ----

// An element that is only its box and flags.
class FlaggedBox final : public DrawableElement {
public:
    FlaggedBox(const math::AABB& box, uint32_t flags) : DrawableElement(math::OBB(box), flags, 0.0f) {}
    // The element deletes itself, so it must be created with new and not live on the stack.
    void Release() override { delete this; }
    // There is no renderer, so these boxes can be queued and measured but not drawn. The test
    // using them doesn't call Render.
    DrawableBatchRenderer* GetRenderer(MW7Core&) override { return nullptr; }
};

TEST_F(ShadowPassesTest, TheRenderTimeFitNarrowsToWhatIsQueuedAndSnapsToWholeTexels) {
    DirLightCsmManager& csm = Csm();
    csm.SetCascadeLightProjFit(0, CASTER_RECEIVER_FIT);
    CascadeScene scene;
    scene.Fit(csm);
    ShadowMapCascade& cascade = ShadowMapCascade::Of(csm, 0);
    // Copied by value, because UpdateLightViewMatrices rewrites the cascade's limits and the
    // checks below need the first fit.
    const math::Vector4T<float> fittedMin = cascade.GetLightOrthProjMin();
    const math::Vector4T<float> fittedMax = cascade.GetLightOrthProjMax();
    // Unlike EmptyQueue, this queue is given an entry for the sun's cascade pass, under which the
    // boxes below are added.
    DrawableQueue queue(&m_core->GetImmediateThreadPool(),
                        {{RenderPassType::SUN_SHADOW_CASCADE, 16, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR}});
    // Two texels fewer than the map, just as the atlas test below uses a 30 by 30 viewport in a 32
    // by 32 quadrant.
    const uint32_t resolution = csm.GetShadowMapCascadeRes() - 2;
    // Projects the world's origin and measures it in texels. Clip space is 2 wide, so one unit is
    // resolution / 2 texels. A whole number means the texel grid is fixed to the world, which
    // keeps shadow edges from shimmering as the fit moves. With a resolution of 1022, an x of 0.25
    // would give 127.75 and fail.
    auto expectSnapped = [&](const char* name) {
        const math::Vector4T<float> origin =
            math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f) * cascade.GetViewTransforms().GetViewProjMatrix();
        const float x = origin.x * float(resolution) * 0.5f, y = origin.y * float(resolution) * 0.5f;
        EXPECT_NEAR(x, std::round(x), 1e-2f) << name;
        EXPECT_NEAR(y, std::round(y), 1e-2f) << name;
    };
    // Nothing queued: the slice's own box.
    cascade.UpdateLightViewMatrices(queue);
    EXPECT_EQ(cascade.GetLightOrthProjMin().x, fittedMin.x);
    EXPECT_EQ(cascade.GetLightOrthProjMax().y, fittedMax.y);
    EXPECT_EQ(cascade.GetLightOrthProjMax().z, fittedMax.z);
    expectSnapped("nothing queued");
    // A caster over the left half and a receiver below: the box shrinks to
    // what both cover; elements that are neither count for nothing.
    const float half = fittedMax.x;
    queue.AddDrawable(0, DrawableElementPtr(new FlaggedBox(math::AABB({-half, -half, 1.0f}, {0.0f, half, 5.0f}),
                                                           ShadowMapCascade::FLAG_SHADOW_CASTER)),
                      nullptr, DrawableGroupType::GROUP_0, RenderPassType::SUN_SHADOW_CASCADE);
    queue.AddDrawable(0, DrawableElementPtr(new FlaggedBox(math::AABB({-half, -half, 2.0f}, {half, 0.5f, 3.0f}),
                                                           ShadowMapCascade::FLAG_SHADOW_RECEIVER)),
                      nullptr, DrawableGroupType::GROUP_1, RenderPassType::SUN_SHADOW_CASCADE);
    // Without flags this box must be ignored. If it were counted, its 90 would show up in the
    // maxima checked below.
    queue.AddDrawable(0,
                      DrawableElementPtr(new FlaggedBox(math::AABB({-90.0f, -90.0f, 1.0f}, {90.0f, 90.0f, 2.0f}), 0)),
                      nullptr, DrawableGroupType::GROUP_1, RenderPassType::SUN_SHADOW_CASCADE);
    math::AABB casters, receivers;
    cascade.GetDrawablesCasterReceiverAABB(casters, receivers, queue);
    EXPECT_NEAR(casters.GetMax().x, 0.0f, 1e-4f);
    EXPECT_NEAR(receivers.GetMax().y, 0.5f, 1e-4f);
    cascade.UpdateLightViewMatrices(queue);
    // The new maximum is the smaller of the two boxes on each axis: x is 0 from the caster, y is
    // 0.5 from the receiver, and z is 3 from the receiver although the caster reaches 5. What lies
    // beyond the farthest receiver has nothing to cast a shadow on.
    EXPECT_NEAR(cascade.GetLightOrthProjMax().x, 0.0f, 1e-4f);
    EXPECT_NEAR(cascade.GetLightOrthProjMax().y, 0.5f, 1e-4f);
    EXPECT_NEAR(cascade.GetLightOrthProjMax().z, 3.0f, 1e-4f);
    EXPECT_NEAR(cascade.GetLightOrthProjMin().x, fittedMin.x, 1e-4f);
    // The side nearest the light isn't pulled in to the receiver's 2, since a caster in front of
    // the receiver still shadows it.
    EXPECT_EQ(cascade.GetLightOrthProjMin().z, fittedMin.z);
    expectSnapped("narrowed");
    // The sphere fit is a cube of the sphere's radius whatever is queued.
    csm.SetCascadeLightProjFit(0, BOUNDING_SPHERE_FIT);
    cascade.UpdateLightViewMatrices(queue);
    const float r = cascade.GetWorldSpaceBoundingSphere().m_radius;
    // The same queue that narrowed the box above has no effect in this mode: the limits are plus
    // and minus the radius.
    EXPECT_EQ(cascade.GetLightOrthProjMax().x, r);
    EXPECT_EQ(cascade.GetLightOrthProjMin().z, -r);
    queue.ClearAllGroupsInAllPasses();
    // The fit mode belongs to the core's manager and would outlast this test.
    csm.SetCascadeLightProjFit(0, VIEW_FRUSTUM_FIT);
}

TEST_F(ShadowPassesTest, ACascadeClearsOnlyItsQuadrantAndDrawsItsCastersWithoutColour) {
    DirLightCsmManager& csm = Csm();
    CascadeScene scene;
    scene.Fit(csm);
    ShadowMapCascade& cascade = ShadowMapCascade::Of(csm, 3);
    // The last 32 by 32 quadrant of the atlas pulled in by one texel on each side: it covers 33 to
    // 62, leaving 32 and 63 as border.
    render::Viewport quadrant{33, 33, 30, 30};
    cascade.SetShadowMapViewport(quadrant);
    cascade.SetClearViewport(true);
    shared_ptr<render::RenderTargets> atlas = Target("CascadeAtlas", render::FORMAT_R8G8B8A8_UNORM);
    // The colours tell the outcomes apart: blue is untouched, red is cleared by the pass, and
    // green would mean that the caster wrote its colour.
    const math::Vector4 blue(0.0f, 0.0f, 1.0f, 1.0f);
    Primary().ClearRenderTargets(atlas.get(), &blue, 1);
    SceneViewData view;
    view.SetTransforms(cascade.GetViewTransforms());
    // A raw pointer, so the atlas must stay alive for as long as the view is used.
    view.GetRenderTargets().m_renderTargets = atlas.get();
    DrawableQueue queue(&m_core->GetImmediateThreadPool(),
                        {{RenderPassType::SUN_SHADOW_CASCADE, 16, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR}});
    BoxPainter painter;
    ASSERT_TRUE(painter.IsReady());
    int draws = 0;
    // Depths 25 to 30 lie inside cascade 3's slice of 20 to 40. The box is centred on the light's
    // axis, so it lands on the middle of the quadrant, around texel (48, 48).
    queue.AddDrawable(0, MakeBox(painter, math::AABB({-4.0f, -4.0f, 25.0f}, {4.0f, 4.0f, 30.0f}), {0, 1, 0, 1}, &draws),
                      nullptr, DrawableGroupType::GROUP_0, RenderPassType::SUN_SHADOW_CASCADE);
    EffectManager& effects = m_core->GetEffectManager();
    render::DrawCallState state;
    ASSERT_TRUE(cascade.BeginPass(state, Primary(), effects, view, queue));
    ASSERT_EQ(state.GetOutputMergerState().GetViewports().size(), 1u);
    EXPECT_EQ(state.GetOutputMergerState().GetViewports()[0], quadrant);
    // Read again after BeginPass, so that Render works with the cascade's matrices as they are now
    // and not with the copy taken before the caster was queued.
    view.SetTransforms(cascade.GetViewTransforms());
    cascade.Render(*m_core, state, effects, view, queue);
    EXPECT_EQ(draws, 1);
    // A scissor rectangle left on would also limit later clears and copies, so it is switched off
    // before the texels are read.
    Primary().SetScissorRectangle(false, 0, 0, 0, 0);
    const std::vector<uint8_t> rgba = Read(*atlas);
    auto texel = [&](uint32_t x, uint32_t y) { return &rgba[(size_t(y) * W + x) * 4]; };
    // The quadrant is cleared red and the caster wrote no colour over it;
    // the border texel and the other quadrants keep what they held.
    for (const auto& [x, y] : {std::pair{48u, 48u}, std::pair{34u, 61u}}) {
        EXPECT_EQ(texel(x, y)[0], 255) << x << "," << y;
        EXPECT_EQ(texel(x, y)[1], 0) << x << "," << y;
    }
    // One texel from each of the other three quadrants, then (32, 48) in the border column just
    // left of the viewport.
    for (const auto& [x, y] : {std::pair{16u, 16u}, std::pair{48u, 16u}, std::pair{16u, 48u}, std::pair{32u, 48u}}) {
        EXPECT_EQ(texel(x, y)[2], 255) << x << "," << y;
        EXPECT_EQ(texel(x, y)[0], 0) << x << "," << y;
    }
    // The painter and the draw counter are declared after the queue and so are destroyed before
    // it. Emptying the queue here lets go of the box while both still exist.
    queue.ClearAllGroupsInAllPasses();
    cascade.SetClearViewport(false);
    render::RenderTargets::SafeReset(atlas);
}

// ---- the deferred shadow pass ----

TEST_F(ShadowPassesTest, TheShadowBufferIsLitWhereTheNormalFacesTheSunAndAtTheFarPlane) {
    const CascadeScene scene;
    const SceneViewData& view = scene.view;

    // The G-buffer's first target holds sphere-mapped view normals: (0.5,
    // 0.5) is the normal (0, 0, 1), away from the camera.
    shared_ptr<render::RenderTargets> gbuffer = Target("DeferredGBuffer", render::FORMAT_R8G8B8A8_UNORM);
    shared_ptr<render::RenderTargets> shadows = Target("DeferredShadowBuffer", render::FORMAT_R8G8B8A8_UNORM);
    DeferredShadowPass pass;
    pass.SetGBufferRT(gbuffer);
    render::DrawCallState state;
    DrawableQueue queue = EmptyQueue();
    EffectManager& effects = m_core->GetEffectManager();
    // The G-buffer alone isn't enough: the pass must refuse until it also has a shadow buffer to
    // write to.
    EXPECT_FALSE(pass.BeginPass(state, Primary(), effects, view, queue));
    pass.SetShadowBufferRT(shadows);
    effects.EnableEffect(VIEW_TRANSFORMS, true);
    effects.EnableEffect(VIEWPORTLOOKUPSCALE, true);
    effects.EnableEffect(SUNLIGHT_DIRECT_LIGHTING, true);

    struct Case {
        const char* name;
        V3 sunDirection;  // the way the light travels
        float depth;
        int shade;
    };
    // The shade depends on the normal against the direction back to the sun. Light travelling
    // along (0, 0, -1) comes from (0, 0, 1), the normal's own direction, so the texel is lit;
    // reversed, it faces away and gets 0. In the third case depth 1 means that no surface was
    // drawn there, and such texels count as lit whatever the normal.
    const Case kCases[] = {{"light towards the camera, normal away", V3(0.0f, 0.0f, -1.0f), 0.5f, 255},
                           {"light from the camera, normal away", V3(0.0f, 0.0f, 1.0f), 0.5f, 0},
                           {"turned away but at the far plane", V3(0.0f, 0.0f, 1.0f), 1.0f, 255}};
    for (const Case& c : kCases) {
        // The camera's view is the identity, so this world direction is also the view-space one
        // that the normal is compared with.
        Sun().SetDirection(c.sunDirection, 0, 0);
        const math::Vector4 normal(0.5f, 0.5f, 0.0f, 1.0f);
        Primary().ClearRenderTargets(gbuffer.get(), &normal, 1);
        Primary().SetDepthStencilState(&render::BuiltinStates::Instance().m_DefaultDepthStencilState);
        Primary().ClearDepthStencilTarget(gbuffer.get(), c.depth, 0, render::OutputMergerState::CLEAR_DEPTH);
        // Grey matches neither expected shade, so a texel the pass fails to write can't go through
        // as a right answer.
        const math::Vector4 grey(0.5f, 0.5f, 0.5f, 1.0f);
        Primary().ClearRenderTargets(shadows.get(), &grey, 1);
        render::DrawCallState drawState;
        ASSERT_TRUE(pass.BeginPass(drawState, Primary(), effects, view, queue));
        pass.Render(*m_core, drawState, effects, view, queue);
        const std::vector<uint8_t> rgba = Read(*shadows);
        // Looks at the red byte of every 97th texel. 97 isn't a multiple of the width, so the
        // samples move across the columns instead of running down one.
        for (size_t i = 0; i < rgba.size(); i += 4 * 97) {
            ASSERT_EQ(rgba[i], c.shade) << c.name << " texel " << i / 4;
        }
    }
    // The pass gives up its references first, so that it doesn't keep the targets alive past the
    // resets below.
    pass.SetGBufferRT(shared_ptr<render::RenderTargets>());
    pass.SetShadowBufferRT(shared_ptr<render::RenderTargets>());
    render::RenderTargets::SafeReset(gbuffer);
    render::RenderTargets::SafeReset(shadows);
}

TEST_F(ShadowPassesTest, TheDeferredConstantsCarryTheSceneIntoTheSunsViewAndTheSunIntoViewSpace) {
    math::Matrix44T<float> view, projection, light;
    math::Matrix44LookAtLH(view, V3(3.0f, 4.0f, -10.0f), V3(0.0f, 0.0f, 0.0f), V3(0.0f, 1.0f, 0.0f), 1.0f);
    math::Matrix44PerspectiveFovLH(projection, 1.0f, 1.5f, 1.0f, 500.0f,
                                   math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
    const V3 down = math::Vector3Normalize(V3(0.2f, -1.0f, 0.1f));
    // The light points almost straight down, where a fixed y-up vector would be nearly parallel to
    // it and make the look-at unstable, so the up vector is chosen from the direction.
    math::Matrix44LookAtLH(light, V3(0.0f, 0.0f, 0.0f), down, LightUpVector(down), 500.0f);
    const math::Matrix44T<float> viewProjection = view * projection;
    // The sun's vector is given with length 2 on purpose: the checks at the end expect length 1,
    // so BuildConstants has to normalise it.
    const DeferredShadowPass::Constants c =
        DeferredShadowPass::BuildConstants(view, viewProjection, light, V3(0.0f, 2.0f, 0.0f));
    // A world point through the scene's clip space comes out in the sun's view.
    const math::Vector4T<float> world(1.0f, 2.0f, 3.0f, 1.0f);
    // The matrix must undo the camera's view-projection and then apply the light's view, so the
    // round trip has to equal world * light.
    math::Vector4T<float> back = (world * viewProjection) * c.m_sceneInvProjSunlightView;
    // An inverse projection can leave w different from 1, so the result is divided by it before
    // comparing.
    back = back * (1.0f / back.w);
    const math::Vector4T<float> expected = world * light;
    EXPECT_NEAR(back.x, expected.x, 1e-3f);
    EXPECT_NEAR(back.y, expected.y, 1e-3f);
    EXPECT_NEAR(back.z, expected.z, 1e-3f);
    // The origin of view space is the camera, so the inverse view must send it to the eye position
    // given above, (3, 4, -10).
    const math::Vector4T<float> eye = math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f) * c.m_sceneInvView;
    EXPECT_NEAR(eye.x, 3.0f, 1e-4f);
    EXPECT_NEAR(eye.z, -10.0f, 1e-4f);
    // With w at 0 this is a direction: the view's rotation applies but its translation doesn't.
    const math::Vector4T<float> up = math::Vector4T<float>(0.0f, 1.0f, 0.0f, 0.0f) * view;
    EXPECT_NEAR(c.m_invViewSpaceSunDirection.Length(), 1.0f, 1e-5f);
    EXPECT_NEAR(c.m_invViewSpaceSunDirection.y, up.y / up.GetXYZ().Length(), 1e-5f);
}

// ---- the sun's constants ----

TEST_F(ShadowPassesTest, WithoutTransitionsTheSunsConstantsJumpToTheirTargets) {
    SunlightDirectLighting& sun = Sun();
    EffectManager& effects = m_core->GetEffectManager();
    // With transitions on, the setters would blend over time and the exact values below would not
    // hold.
    ASSERT_FALSE(effects.IsEnabled(TRANSITIONS));
    sun.SetColour(V3(2.0f, 1.0f, 0.5f), 5000, 100);
    // A reference to the light's live constants, so the later checks see each change without
    // fetching them again.
    const DirectionalLight::ShaderConsts& c = sun.GetShaderConsts();
    EXPECT_EQ(c.m_colour.x, 2.0f);
    EXPECT_EQ(c.m_colour.z, 0.5f);
    EXPECT_EQ(c.m_colour.w, 1.0f);
    sun.SetAmbientColour(V3(0.4f, 0.4f, 0.4f), 0, 0);
    // This scale is a static member, shared by the whole class, so it is set back to 1 below.
    // Update applies it: 0.4 * 0.5 gives 0.2, while w stays at 1.
    SunlightDirectLighting::m_ambientScale = 0.5f;
    sun.Update();
    EXPECT_FLOAT_EQ(c.m_ambientColour.x, 0.2f);
    EXPECT_EQ(c.m_ambientColour.w, 1.0f);
    SunlightDirectLighting::m_ambientScale = 1.0f;
    sun.SetDirection(V3(0.0f, -3.0f, 0.0f), 0, 0);
    // The constant holds the way back to the sun at unit length: (0, -3, 0) is negated and
    // normalised to (0, 1, 0). Its w is 0 because it is a direction.
    EXPECT_FLOAT_EQ(c.m_invDirection.y, 1.0f);
    EXPECT_EQ(c.m_invDirection.w, 0.0f);
    // The anti-colour stays in the light.
    const DirectionalLight::ShaderConsts before = c;
    sun.SetAntiColour(V3(9.0f, 9.0f, 9.0f), 0, 0);
    // Compares the whole block byte by byte, so a change to any of its fields fails, not just to
    // the colours.
    EXPECT_EQ(std::memcmp(&before, &c, sizeof(before)), 0);
}

TEST_F(ShadowPassesTest, EnablingTheSunDropsATransitionSetBeforeAndUploadsTheBlock) {
    SunlightDirectLighting& sun = Sun();
    EffectManager& effects = m_core->GetEffectManager();
    effects.EnableEffect(TRANSITIONS, true);
    // Brings the frame clock up to date, so that the transition below starts from the present
    // time.
    FrameTime::NewFrame();
    // At a million milliseconds, over 16 minutes, the blend has hardly begun when it is read, so
    // red must still be below its target of 3.
    sun.SetColour(V3(3.0f, 3.0f, 3.0f), 1000000, FrameTime::GetCurrentTimeMS());
    EXPECT_LT(sun.GetShaderConsts().m_colour.x, 3.0f);
    effects.EnableEffect(SUNLIGHT_DIRECT_LIGHTING, true);
    ASSERT_TRUE(effects.IsEnabled(SUNLIGHT_DIRECT_LIGHTING));
    // Neither the target of 3 nor a point on the way to it: enabling the effect puts the colour at
    // 1.5 and the pending blend is gone.
    EXPECT_FLOAT_EQ(sun.GetShaderConsts().m_colour.x, 1.5f);
    // Leaves transitions off again, the state that the test before this one insists on.
    effects.DisableEffect(TRANSITIONS);
}

}  // namespace
}  // namespace tvk::graphics::test
