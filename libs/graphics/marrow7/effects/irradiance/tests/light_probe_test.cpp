// Light probes on the device: the shared renderer's sphere, textures and
// free sets, handing sets out and taking them back with and without
// recycling, which passes a probe is gathered into, and the sphere drawn
// with its captured faces or with the irradiance of its coefficients.
#include "graphics/marrow7/effects/irradiance/light_probe_renderer.h"

#include <GL/glew.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "assert_capture.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/renderer/renderer.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/renderer/view_targets_pass.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/targets/buffered_render_targets.h"
#include "math/matrix/projection.h"

namespace tvk::graphics {
namespace {

// Gives the two passes different sort key types, so the gathering test can see that a probe
// computes its key for each group rather than once.
DrawableQueue::ConfigList ProbeConfig() {
    DrawableQueue::ConfigList configs;
    configs.push_back({RenderPassType::GEOMETRY, 16, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR});
    configs.push_back({RenderPassType::FORWARD_LIGHTING, 16, DrawableSortKeyType::NEAR_TO_FAR_LAYER});
    return configs;
}

// Runs each test on a rendering core whose probe renderer is reached through Probes(). Probes made
// with NewProbe are owned here and their sets are returned on teardown, even when a test ends
// early on a failed assertion.
class LightProbeTest : public tvk::test::MW7CoreFixture {
protected:
    void SetUp() override {
        SetUpRendering({VIEW_TRANSFORMS, IRRADIANCE});
        // Without a usable core there is nothing to build a Renderer on, and TearDown leaves out
        // the matching steps when the test was skipped.
        if (IsSkipped() || HasFatalFailure()) return;
        m_renderer = std::make_unique<Renderer>(m_core.get(), ProbeConfig(), 4, 1);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // Sets go back before the probes are destroyed, and both happen before the base class
            // takes the core down, since Probes() reaches through it.
            for (auto& probe : m_probes) Probes().RecycleRenderingResources(*probe);
            m_probes.clear();
            m_renderer.reset();
            // Both switches are static and would otherwise carry over into the next test.
            LightProbe::m_LightProbeRenderMode = LightProbe::RENDER_MODE_OFF;
            LightProbeRenderer::m_enableResourceRecycling = false;
        }
        MW7CoreFixture::TearDown();
    }
    LightProbeRenderer& Probes() { return m_core->GetLightProbeRenderer(); }
    LightProbe& NewProbe() {
        // Each probe has its own allocation, so references returned earlier stay valid when the
        // vector grows.
        m_probes.push_back(std::make_unique<LightProbe>());
        return *m_probes.back();
    }
    // A camera at the origin looking along +z into the window-sized picture.
    SceneViewData View() {
        SceneViewData view;
        math::Matrix44T<float> projection;
        math::Matrix44PerspectiveFovLH(projection, 0.9f, float(WINDOW_WIDTH) / float(WINDOW_HEIGHT), 10.0f, 20000.0f,
                                       math::MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE);
        // The identity view matrix puts the camera at the origin, so a probe's world position is
        // also its position in view space.
        view.SetTransforms(math::Matrix44T<float>(), projection);
        PictureState(math::Vector4T<float>(0, 0, 0, 1));
        view.GetRenderTargets().m_renderTargets = m_targets.get();
        view.GetRenderTargets().m_clearColour = math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f);
        view.GetRenderTargets().m_flags = render::OutputMergerState::CLEAR_COLOUR;
        render::Viewport viewport;
        viewport.m_Width = int32_t(WINDOW_WIDTH);
        viewport.m_Height = int32_t(WINDOW_HEIGHT);
        view.GetRenderTargetViewports().push_back(viewport);
        // Render skips a probe whose shader is not ready. Turning asynchronous resources off lets
        // a test expect the sphere in the very first frame.
        view.SetRenderFlags(SceneViewData::RENDER_FLAG_NO_ASYNC_RESOURCES);
        return view;
    }
    std::unique_ptr<Renderer> m_renderer;
    std::vector<std::unique_ptr<LightProbe>> m_probes;
};

TEST_F(LightProbeTest, RendererMakesTheSphereTexturesAndNineFreeSets) {
    EXPECT_EQ(Probes().GetHorizontalSegments(), 30u);
    EXPECT_EQ(Probes().GetVerticalSegments(), 15u);
    // 30 segments round and 15 from pole to pole: the two pole rows have one triangle a segment
    // and the 13 between have two. That makes 30 * 28 = 840 triangles, or 2520 indices.
    EXPECT_EQ(Probes().GetIndexCount(), 2520u);
    EXPECT_EQ(Probes().GetProbeEnvMapRes(), 16u);
    EXPECT_EQ(Probes().GetCubeTexture().GetDesc().m_Width, 16u);
    EXPECT_EQ(Probes().GetNumFreeLightProbeResources(), 9u);
    EXPECT_EQ(LightProbeRenderer::GetVertexDecl().GetVertexStride(0), 24u);
    // A second creation starts from an empty stack again.
    ASSERT_TRUE(Probes().CreateRenderingResources());
    // Without the teardown at the start of creation, the second round would leave 18 sets in the
    // stack.
    EXPECT_EQ(Probes().GetNumFreeLightProbeResources(), 9u);
}

TEST_F(LightProbeTest, WithoutRecyclingEveryProbeGetsANewSetAndGivesItUp) {
    LightProbe& probe = NewProbe();
    EXPECT_FALSE(probe.IsInit());
    ASSERT_TRUE(probe.Initialise(Probes()));
    ASSERT_TRUE(probe.IsInit());
    render::BufferedRenderTargets& set = *probe.GetEnvMapRT();
    // Six faces of 16 texels side by side.
    EXPECT_EQ(set.GetWriteRT()->GetColourTargetTextures()[0]->GetDesc().m_Width, 96u);
    EXPECT_EQ(set.GetWriteRT()->GetColourTargetTextures()[0]->GetDesc().m_Height, 16u);
    EXPECT_NE(set.GetWriteRT()->GetDepthStencilTargetTexture(), nullptr);
    // With recycling off the probe got a new set, so the stack was not touched.
    EXPECT_EQ(Probes().GetNumFreeLightProbeResources(), 9u);
    Probes().RecycleRenderingResources(probe);
    EXPECT_FALSE(probe.IsInit());
    EXPECT_EQ(Probes().GetNumFreeLightProbeResources(), 9u);  // full already: the set was destroyed
    Probes().RecycleRenderingResources(probe);                // nothing held: only clears
    EXPECT_FALSE(probe.IsInit());
}

TEST_F(LightProbeTest, WithRecyclingTheTenthProbeWaitsForARecycledSet) {
    // Has to be on before the first Initialise, or the probes would get new sets and the stack
    // would stay full.
    LightProbeRenderer::m_enableResourceRecycling = true;
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(NewProbe().Initialise(Probes())) << i;
    EXPECT_EQ(Probes().GetNumFreeLightProbeResources(), 0u);
    LightProbe& tenth = NewProbe();
    // Running out is an ordinary result here: Initialise gives false and the probe stays without a
    // set.
    EXPECT_FALSE(tenth.Initialise(Probes()));
    EXPECT_FALSE(tenth.IsInit());
    // A raw pointer on purpose. A shared_ptr copy would raise the use count and trip the
    // uniqueness check in RecycleRenderingResources.
    render::BufferedRenderTargets* first = m_probes[0]->GetEnvMapRT().get();
    Probes().RecycleRenderingResources(*m_probes[0]);
    EXPECT_EQ(Probes().GetNumFreeLightProbeResources(), 1u);
    ASSERT_TRUE(tenth.Initialise(Probes()));
    EXPECT_EQ(tenth.GetEnvMapRT().get(), first);  // the same set again, no new GPU memory
}

TEST_F(LightProbeTest, ASecondSetForTheSameProbeIsAnAssertion) {
    LightProbe& probe = NewProbe();
    ASSERT_TRUE(probe.Initialise(Probes()));
    // Starts after the regular Initialise, so the count below belongs to the second hand-over
    // alone.
    tvk::test::AssertCapture asserts;
    // A second reference to the same set, which shows that the assertion is about the probe
    // already holding one and not about which set is passed. It is released at the end of the test
    // body, before TearDown checks that the probe is the sole owner.
    shared_ptr<render::BufferedRenderTargets> other = probe.GetEnvMapRT();
    probe.SetRenderingResources(other);
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "LightProbe has already been initialised");
}

TEST_F(LightProbeTest, ProbesAreGatheredIntoTheGeometryAndForwardPassesOnly) {
    LightProbe& probe = NewProbe();
    ViewTargetsPass geometry(RenderPassType::GEOMETRY);
    ViewTargetsPass forward(RenderPassType::FORWARD_LIGHTING);
    ViewTargetsPass reflection(RenderPassType::WATER_REFLECTION);
    SceneViewData view = View();
    // The reflection pass is part of the view as well, so its count of 0 shows that the probe
    // declines the pass, not that the view lacks it.
    for (RenderPass* pass : {static_cast<RenderPass*>(&reflection), static_cast<RenderPass*>(&geometry),
                             static_cast<RenderPass*>(&forward)}) {
        view.RenderPassPushBack(pass);
    }
    DrawableQueue& queue = m_renderer->GetDrawableQueue();
    auto count = [&](RenderPassType pass) { return queue.GetGroupSize(DrawableGroupType::GROUP_0, pass); };
    struct Case {
        int mode;
        bool withSet;
        size_t perPass;
    };
    // The order matters: once the probe has a set it keeps it, so the cases without one come
    // first. Together they show that both a set and a mode other than off are needed.
    for (const Case& c : {Case{1, false, 0}, Case{2, false, 0}, Case{0, true, 0}, Case{1, true, 1}, Case{2, true, 1}}) {
        LightProbe::m_LightProbeRenderMode = c.mode;
        if (c.withSet && !probe.IsInit()) {
            ASSERT_TRUE(probe.Initialise(Probes()));
        }
        // Elements add up over calls; without clearing, the last case would count 2 in each pass.
        queue.ClearAllGroupsInAllPasses();
        probe.GatherDrawableElements(queue, *m_core, view, m_core->GetEffectManager());
        EXPECT_EQ(count(RenderPassType::GEOMETRY), c.perPass) << c.mode;
        EXPECT_EQ(count(RenderPassType::FORWARD_LIGHTING), c.perPass) << c.mode;
        EXPECT_EQ(count(RenderPassType::WATER_REFLECTION), 0u) << c.mode;
    }
    // Each element carries the key of its group's key type.
    queue.Iter(DrawableGroupType::GROUP_0, RenderPassType::GEOMETRY, [](const DrawableElementInfo& info) {
        // The same probe has a different key in each of the two groups, because their
        // configurations ask for different key types.
        EXPECT_EQ(info.m_sortKey, 0x02000000000000FFull);
        EXPECT_EQ(info.m_drawableElement->GetRenderFlags(), LightProbe::DRAWABLE_VALUE);
    });
    queue.Iter(DrawableGroupType::GROUP_0, RenderPassType::FORWARD_LIGHTING,
               [](const DrawableElementInfo& info) { EXPECT_EQ(info.m_sortKey, 0x0000000002FF0000ull); });
    // The SH mode asks for the irradiance permutation, the lightmap mode not.
    EXPECT_TRUE(probe.GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING).GetShaderEffectList().Contains(
        IRRADIANCE));
    // The queued elements point at the probe, which TearDown destroys, so they are dropped first.
    queue.ClearAllGroupsInAllPasses();
}

// Picks one byte of a packed pixel: shift 16 is red, 8 green and 0 blue, so 0xFF0000 shifted by 16
// gives 255.
uint8_t Channel(uint32_t pixel, int shift) { return uint8_t(pixel >> shift); }

TEST_F(LightProbeTest, LightmapModeShowsTheCapturedFacesOnTheSphere) {
    LightProbe& probe = NewProbe();
    ASSERT_TRUE(probe.Initialise(Probes()));
    probe.SetWorldPosition(math::Vector3T<float>(0.0f, 0.0f, 5000.0f));
    const math::Vector4T<float> captured(0.0f, 1.0f, 0.0f, 1.0f);
    // Fills all six squares with green; the scissored clear below then recolours one of them.
    MW7Core::GetRenderContext().ClearRenderTargets(probe.GetEnvMapRT()->GetWriteRT(), &captured, 1);
    // Face 4 (+z), the fifth square of the strip, red: the sphere's middle
    // reflects the view straight back along +z.
    MW7Core::GetRenderContext().SetRenderTargets(probe.GetEnvMapRT()->GetWriteRT());
    glEnable(GL_SCISSOR_TEST);
    // Starts at x = 4 * 16 = 64, so the clear touches face 4 and leaves the others green.
    glScissor(64, 0, 16, 16);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Left enabled, the scissor would also confine the view's own clear and the draw to that small
    // square.
    glDisable(GL_SCISSOR_TEST);
    LightProbe::m_LightProbeRenderMode = LightProbe::RENDER_MODE_LIGHTMAP;
    ViewTargetsPass forward(RenderPassType::FORWARD_LIGHTING);
    SceneViewData view = View();
    view.RenderPassPushBack(&forward);
    m_renderer->AddDrawable(&probe);
    m_renderer->RenderView(GraphEntityList(), view, nullptr, m_core->GetEffectManager(), false, RenderPassBitSet());
    const std::vector<uint32_t> picture = Picture();
    // The mask drops the top byte, so the comparison covers colour alone.
    EXPECT_EQ(PixelAt(picture, WINDOW_WIDTH / 2, WINDOW_HEIGHT / 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(PixelAt(picture, 2, 2) & 0xFFFFFF, 0x000000u);  // outside the sphere: the view's clear
    // The sphere is round: as wide as it is high, about a fifth of the height
    // across (radius 1000 at 5000 under a 0.9 field of view).
    int across = 0, down = 0;
    // The mask keeps red and green. A pixel showing any face counts as sphere, and the black
    // background does not.
    for (uint32_t x = 0; x < WINDOW_WIDTH; ++x) across += (PixelAt(picture, x, WINDOW_HEIGHT / 2) & 0xFFFF00) != 0;
    for (uint32_t y = 0; y < WINDOW_HEIGHT; ++y) down += (PixelAt(picture, WINDOW_WIDTH / 2, y) & 0xFFFF00) != 0;
    // Towards the rim the reflection turns away from +z onto the other faces.
    int green = 0;
    // Exact green is a safe test because the cube is sampled with a point sampler, which does not
    // blend red and green texels.
    for (uint32_t x = 0; x < WINDOW_WIDTH; ++x) green += (PixelAt(picture, x, WINDOW_HEIGHT / 2) & 0xFFFFFF) == 0x00FF00u;
    EXPECT_GT(green, 0);
    EXPECT_NEAR(across, down, 2);
    // The outline is seen at an angle of asin(1000 / 5000) = 0.201 from the centre, and half the
    // field of view is 0.45. tan 0.201 / tan 0.45 = 0.204 / 0.483, so the sphere covers about 0.42
    // of the picture's height.
    EXPECT_NEAR(down, int(WINDOW_HEIGHT * 0.42f), 4);
    // The renderer was given the bare address, so the probe is taken out before TearDown destroys
    // it.
    m_renderer->RemoveDrawable(&probe);
}

TEST_F(LightProbeTest, SHModeShowsTheIrradianceOfTheMaterialsCoefficients) {
    LightProbe& probe = NewProbe();
    // The captured faces are not shown in this mode, but a probe without a set is not gathered at
    // all.
    ASSERT_TRUE(probe.Initialise(Probes()));
    probe.SetWorldPosition(math::Vector3T<float>(0.0f, 0.0f, 5000.0f));
    LightProbe::m_LightProbeRenderMode = LightProbe::RENDER_MODE_SH_FUNC;
    ViewTargetsPass forward(RenderPassType::FORWARD_LIGHTING);
    SceneViewData view = View();
    view.RenderPassPushBack(&forward);
    m_renderer->AddDrawable(&probe);
    // The point facing the camera has the normal (0, 0, -1): the linear
    // terms' w minus z, plus the quadratic z.z term.
    auto expected = [](const IrradianceSHCoefConsts& k, int c) {
        // With x and y at 0 the other terms vanish. The result is clamped and scaled to a byte as
        // the target stores it, so 0.5 becomes 128 and anything above 1 becomes 255.
        const float value = k.m_rows[c].w - k.m_rows[c].z + k.m_rows[3 + c].z;
        return int(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    IrradianceSHCoefConsts dim;
    // Halves the terms that reach the picture, which halves the expected value before clamping.
    for (auto& row : dim.m_rows) row = math::Vector4T<float>(row.x * 0.5f, row.y * 0.5f, row.z * 0.5f, row.w * 0.5f);
    // Two records, because a draw that ignored the material and kept the default sky would still
    // pass the first. The probe stays registered between the frames, so the second one also shows
    // that new coefficients are picked up.
    for (const IrradianceSHCoefConsts& coefficients : {IrradianceSHCoefConsts(), dim}) {
        probe.GetMaterial().SetIrradianceSHConsts(coefficients);
        m_renderer->RenderView(GraphEntityList(), view, nullptr, m_core->GetEffectManager(), false, RenderPassBitSet());
        const uint32_t centre = PixelAt(Picture(), WINDOW_WIDTH / 2, WINDOW_HEIGHT / 2);
        // A few steps of tolerance allow for the faceted sphere, whose normal at the centre pixel
        // need not be exactly (0, 0, -1), and for rounding to 8 bits.
        EXPECT_NEAR(Channel(centre, 16), expected(coefficients, 0), 4);
        EXPECT_NEAR(Channel(centre, 8), expected(coefficients, 1), 4);
        EXPECT_NEAR(Channel(centre, 0), expected(coefficients, 2), 4);
    }
    m_renderer->RemoveDrawable(&probe);
}

TEST(IrradianceCoefficients, DefaultSkyPacksTheBuiltInCoefficients) {
    const IrradianceSHCoefConsts k;
    float red[9], green[9], blue[9];
    GetDefaultIrradianceSHCoefs(red, green, blue);
    EXPECT_FLOAT_EQ(red[0], 1.3302392f);
    EXPECT_FLOAT_EQ(blue[1], -1.1702732f);
    // Each check takes another channel or row, so swapped channels or misplaced terms would show.
    // The x term comes from coefficient 3, negated.
    EXPECT_FLOAT_EQ(k.m_rows[0].x, -0.3257139f * red[3]);
    // The constant term gathers two coefficients: the first, and the part of coefficient 6 that
    // does not depend on the normal.
    EXPECT_FLOAT_EQ(k.m_rows[2].w, 0.2820765f * blue[0] - 0.07884278f * blue[6]);
    // The zz factor is three times the 0.07884278 subtracted in the constant term, both from
    // coefficient 6.
    EXPECT_FLOAT_EQ(k.m_rows[4].z, 0.23652834f * green[6]);
    EXPECT_FLOAT_EQ(k.m_rows[6].y, 0.13655971f * green[8]);
    EXPECT_FLOAT_EQ(k.m_rows[6].w, 1.0f);
}

TEST(IrradianceCoefficients, AModelIsLitByTheDefaultSkyUntilGivenCoefficients) {
    Model model;
    const IrradianceSHCoefConsts sky;
    EXPECT_EQ(model.GetIrradianceEffect().GetCoefficients().m_rows[0], sky.m_rows[0]);
    IrradianceSHCoefConsts own;
    // Changes row 0 alone, which is enough to tell this record from the sky in the checks below.
    own.m_rows[0] = {1, 2, 3, 4};
    model.GetIrradianceEffect().SetCoefficients(own);
    EXPECT_EQ(model.GetIrradianceEffect().GetCoefficients().m_rows[0], math::Vector4T<float>(1, 2, 3, 4));
    // Copies are lit by the default sky again: their owner sets them.
    const Model copy(model, ModelCopyType::COPY);
    // The source model still has its own coefficients here, so finding the sky in row 0 shows that
    // copying left them behind. Code that copies a model has to set them again.
    EXPECT_EQ(copy.GetIrradianceEffect().GetCoefficients().m_rows[0], sky.m_rows[0]);
}

}  // namespace
}  // namespace tvk::graphics
