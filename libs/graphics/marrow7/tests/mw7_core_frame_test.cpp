// The core's frame on the device: the viewport size and its log lines, the
// depth formats a device offers, the immediate pool, the clipping rectangle
// and its scissor rectangle drawn over a quad, the engine targets and the
// animation manager it makes, the query pass mode its geometry queries set
// and the billboard table its logic tick fills.
#include "graphics/marrow7/mw7_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "assert_capture.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/graphicutils/texture_creation.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/materials/material_modes.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "graphics/marrow7/tests/core_draw_fixture.h"
#include "hal/render/device/render_device.h"
#include "hal/render/device/render_device_caps.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using test::BLACK;
using test::RED;

// Each test runs on a newly made fixture object, so a size, rectangle or target set in one test
// does not reach the next through the fixture. The expected numbers below rest on a window of 96
// by 64 pixels, which shows up as the back-buffer size, the viewport clip and the scissor flip.
class MW7CoreTest : public test::CoreDrawFixture {};

// SetViewportRTSize reports whether the size changed, and the log lines go with a change only. The
// log is cleared between the two equal calls so that the second one's silence can be checked by
// itself.
TEST_F(MW7CoreTest, UnchangedViewportSizeReturnsFalseAndLogsNothing) {
    tvk::test::LogCapture log;
    EXPECT_TRUE(m_core->SetViewportRTSize(320, 200));
    EXPECT_EQ(log.Count("MW7Core Main Render Target Viewport Resolution: 320, 200"), 1u);
    EXPECT_EQ(log.Count("Render Context Back Buffer Resolution: 96, 64"), 1u);
    log.Clear();
    EXPECT_FALSE(m_core->SetViewportRTSize(320, 200));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(m_core->GetViewportWidth(), 320u);
    EXPECT_EQ(m_core->GetViewportHeight(), 200u);
}

TEST_F(MW7CoreTest, ViewportSizeTakesTheViewsScaleAndFallsBackFromZero) {
    // The scaled size is cut down to whole pixels: 321 * 0.5 = 160.5 gives 160, and 40 * 0.5 gives
    // 20.
    m_view->SetMainRenderTargetScaleFactor(0.5f);
    EXPECT_TRUE(m_core->SetViewportRTSize(321, 40));
    EXPECT_EQ(m_core->GetViewportWidth(), 160u);
    EXPECT_EQ(m_core->GetViewportHeight(), 20u);
    // At this scale both sides come to less than one pixel (300 * 0.001 = 0.3 and 200 * 0.001 =
    // 0.2) and are cut to zero. Each side then takes the unscaled size passed in and logs its own
    // line, so no zero-sized target is asked for.
    m_view->SetMainRenderTargetScaleFactor(0.001f);
    tvk::test::LogCapture log;
    EXPECT_TRUE(m_core->SetViewportRTSize(300, 200));
    EXPECT_EQ(m_core->GetViewportWidth(), 300u);
    EXPECT_EQ(log.Count("falling back to current back buffer width (300)"), 1u);
    EXPECT_EQ(log.Count("falling back to current back buffer height (200)"), 1u);
    m_view->SetMainRenderTargetScaleFactor(1.0f);
}

// A plain TEST without the fixture: the capabilities are passed in by hand, so each combination
// can be tried whatever the real device offers.
TEST(MW7CoreDepthFormats, FollowTheDeviceCapabilities) {
    struct Case {
        bool d32, d24, packed;
        std::vector<render::Format> formats;
    };
    // The order of the formats matters as well as their presence, because the core takes the first
    // entry for its G-buffer depth. D16 closes the list in each case, so the list is not empty
    // even when all three flags are off.
    const Case cases[] = {
        {false, true, false, {render::FORMAT_D24_X8_UINT, render::FORMAT_D16_UINT}},
        {false, false, false, {render::FORMAT_D16_UINT}},
        {true, true, true,
         {render::FORMAT_D32_UINT, render::FORMAT_D24_X8_UINT, render::FORMAT_D24_S8_UINT, render::FORMAT_D16_UINT}},
        {false, false, true, {render::FORMAT_D24_S8_UINT, render::FORMAT_D16_UINT}},
    };
    for (const Case& c : cases) {
        render::RenderDeviceCaps caps;
        caps.m_32BitDepthTextures = c.d32;
        caps.m_24BitDepthTextures = c.d24;
        caps.m_PackedDepthStencilTextures = c.packed;
        const MW7Core::DepthFormats formats = MW7Core::GetDepthFormats(caps);
        EXPECT_EQ(std::vector<render::Format>(formats.begin(), formats.end()), c.formats);
    }
}

TEST_F(MW7CoreTest, ImmediatePoolHasHalfTheHardwareThreadsAndAtLeastTwo) {
    // hardware_concurrency may return 0 when the count is unknown, and the lower bound of two
    // covers that as well as small machines: 0, 1 or 2 threads give 2, while 8 give 4.
    const unsigned expected = std::max(std::thread::hardware_concurrency() / 2, 2u);
    EXPECT_EQ(m_core->GetImmediateThreadPool().GetNumberOfThreads(), expected);
    // Its workers take jobs.
    EXPECT_EQ(m_core->GetImmediateThreadPool().AddTask("probe", [] { return 7; }).get(), 7);
}

TEST_F(MW7CoreTest, TheCoreMakesTheAnimationManagerAndItsShutdownEndsIt) {
    ASSERT_NE(AnimationManager::InstancePtr(), nullptr);
    m_core->Shutdown();
    EXPECT_EQ(AnimationManager::InstancePtr(), nullptr);
}

// The setter takes x, y, width and height, but the stored rectangle holds two corners, so 10, 10,
// 50, 40 is kept as 10, 10, 60, 50. The last argument chooses between intersecting with the
// current rectangle (false) and replacing it (true).
TEST_F(MW7CoreTest, ClippingNarrowsNeverWidensAndAnEqualRectangleDoesNothing) {
    EXPECT_TRUE(m_core->ClippingTest(-1000, -1000, -900, -900));  // no clipping yet
    m_core->SetClippingRectangle(10, 10, 50, 40, false);
    EXPECT_EQ(m_core->GetClippingRectangle(), (ClippingRectangle{10, 10, 60, 50}));
    m_core->SetClippingRectangle(0, 0, 100, 100, false);  // wider: intersected
    EXPECT_EQ(m_core->GetClippingRectangle(), (ClippingRectangle{10, 10, 60, 50}));
    // Spans 20 to 30 across and 5 to 105 down. Against the current 10, 10, 60, 50 the x range fits
    // whole, while the y range is cut at both ends to 10 and 50.
    m_core->SetClippingRectangle(20, 5, 10, 100, false);
    EXPECT_EQ(m_core->GetClippingRectangle(), (ClippingRectangle{20, 10, 30, 50}));
    // The same x, y, width and height as the cached ones: nothing changes.
    m_core->SetClippingRectangle(20, 10, 10, 40, false);
    EXPECT_EQ(m_core->GetClippingRectangle(), (ClippingRectangle{20, 10, 30, 50}));
    // Only replacing can make the rectangle larger again; the same numbers with false left it
    // unchanged above.
    m_core->SetClippingRectangle(0, 0, 100, 100, true);
    EXPECT_EQ(m_core->GetClippingRectangle(), (ClippingRectangle{0, 0, 100, 100}));
    struct Case { int x0, y0, x1, y1; bool inside; };
    // The edges count as inside: a box that only touches the corner at 100, 100 or at 0, 0 passes,
    // and one that starts at 101 or ends at -1 does not.
    const Case cases[] = {{100, 100, 120, 120, true}, {101, 0, 120, 10, false}, {-20, -20, -1, 5, false},
                          {-20, -20, 0, 0, true},     {50, 101, 60, 110, false}};
    for (const Case& c : cases) EXPECT_EQ(m_core->ClippingTest(c.x0, c.y0, c.x1, c.y1), c.inside) << c.x0 << "," << c.y0;
    m_core->SetClippingRectToViewport();
    EXPECT_EQ(m_core->GetClippingRectangle(), (ClippingRectangle{0, 0, 96, 64}));
}

// The clipping rectangle counts y from the top and glScissor from the bottom, so the y has to be
// flipped: the lower edge is at 5 + 10 = 15 from the top, which is 64 - 15 = 49 from the bottom.
TEST_F(MW7CoreTest, QuadUnderTheScissorRectangleChangesOnlyTheClippedPixels) {
    m_core->SetClippingRectangle(10, 5, 20, 10, true);  // top-left origin
    const math::Rect<int> scissor = m_core->GetScissorRectFromClippingRect();
    EXPECT_EQ(scissor, math::Rect<int>(10, 64 - 15, 20, 10));
    // Cleared before the scissor test goes on, since GL limits clears to the scissor rectangle too
    // and the pixels outside it must start black.
    m_painter->Clear(BLACK);
    glEnable(GL_SCISSOR_TEST);
    glScissor(scissor.x, scissor.y, scissor.width, scissor.height);
    m_painter->Draw({0, 0, 96, 64}, RED);
    glDisable(GL_SCISSOR_TEST);
    int red = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 96; ++x) {
            // Read counts rows from the bottom like the scissor, hence rows 49 to 58 and columns
            // 10 to 29: 20 * 10 = 200 red pixels.
            const bool inside = x >= 10 && x < 30 && y >= 49 && y < 59;
            const test::Colour c = m_painter->Read(x, y);
            if (c == RED) ++red;
            if (inside != (c == RED)) ADD_FAILURE() << x << "," << y;
        }
    }
    EXPECT_EQ(red, 200);
}

TEST_F(MW7CoreTest, ItsRenderToTextureHelperCopiesIntoItsTargets) {
    ASSERT_TRUE(m_core->GetRenderToTexture().IsCreated());
    ASSERT_TRUE(PrimitiveShaderFamily::Create());
    // The size must be set before InitRenderTargets, which refuses a zero width and height.
    m_core->SetViewportRTSize(64, 32);
    ASSERT_TRUE(m_core->InitRenderTargets(1));
    const uint8_t red[4] = {255, 0, 0, 255};
    // A single red texel, so the filtering and the texture coordinates of the quad cannot affect
    // the expected colour.
    shared_ptr<render::Texture2D> source = graphicutils::CreateHALTexture2D(
        1, 1, red, 1, sizeof(red), false, false, false, render::TextureFormatType::RGBA8, 0);
    ASSERT_TRUE(source);
    const render::RenderTargets& target = *m_core->GetForwardLightingRT();
    const math::Vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
    Primary().SetRenderTargets(&target);
    Primary().ClearRenderTargets(&black, 1);
    // The viewport covers x 0 to 7 and y 0 to 3. Pixel 7, 3 is the last one inside, and 8, 3 and
    // 7, 4 are its first neighbours outside, which must keep the black of the clear.
    render::Viewport corner;
    corner.m_Width = 8;
    corner.m_Height = 4;
    m_core->GetRenderToTexture().RenderTextureToQuad(Primary(), render::DrawCallState(), &target, source.get(),
                                                     nullptr, &corner);
    auto pixel = [&](unsigned x, unsigned y) {
        std::array<uint8_t, 4> c{};
        Primary().ReadColourTargetData(&target, c.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, x, y, 1, 1);
        return c;
    };
    EXPECT_EQ(pixel(7, 3), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixel(8, 3)[0], 0);
    EXPECT_EQ(pixel(7, 4)[0], 0);
    source.reset();
    PrimitiveShaderFamily::Destroy();
}

TEST_F(MW7CoreTest, TargetsFollowTheViewportAndGBufferCount) {
    tvk::test::AssertCapture asserts;
    EXPECT_FALSE(m_core->InitRenderTargets(0));  // no size yet
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "Attempt to create render targets with a width and height of zero size");
    // Cleared after the one expected assert, so that the zero count at the end covers everything
    // from here on.
    asserts.Clear();
    m_core->SetViewportRTSize(64, 32);
    ASSERT_TRUE(m_core->InitRenderTargets(1));
    const shared_ptr<render::RenderTargets>& gbuffer = m_core->GetGBufferRT();
    ASSERT_TRUE(gbuffer);
    EXPECT_STREQ(gbuffer->GetName(), "GBufferNormalDepth");
    EXPECT_EQ(gbuffer->GetColourTargetTextures().size(), 2u);
    EXPECT_EQ(gbuffer->GetColourTargetTextures()[0]->GetDesc().m_Width, 64u);
    EXPECT_EQ(gbuffer->GetDepthStencilTargetTexture()->GetDesc().m_Format, MW7Core::GetDepthFormats()[0]);
    // The forward targets share the G-buffer's depth texture and have no copy of their own, so
    // depth written in one pass is there for the other.
    EXPECT_EQ(m_core->GetForwardLightingRT()->GetDepthStencilTargetTexture(), gbuffer->GetDepthStencilTargetTexture());
    EXPECT_EQ(m_core->GetForwardDepthTexture(), gbuffer->GetDepthStencilTargetTexture());
    ASSERT_TRUE(m_core->GetSSAORT());
    EXPECT_TRUE(MW7Core::CanUseGBuffer(gbuffer.get(), m_core->GetForwardLightingRT().get()));
    EXPECT_FALSE(MW7Core::CanUseGBuffer(nullptr, gbuffer.get()));
    // A window of the size the targets already have leaves them alone.
    m_core->SetViewportRTSize(96, 64);
    // The 64 by 32 set goes first, so that the new set is made at 96 by 64 and matches the resize
    // rectangle below.
    m_core->DestroyRenderTargets();
    ASSERT_TRUE(m_core->InitRenderTargets(1));
    // Kept as a bare address: a resize that rebuilt the targets would put another object in its
    // place.
    render::RenderTargets* before = m_core->GetGBufferRT().get();
    m_core->OnWindowResize(math::Rect<unsigned>(0, 0, 96, 64));
    EXPECT_EQ(m_core->GetGBufferRT().get(), before);
    m_core->DestroyRenderTargets();
    EXPECT_FALSE(m_core->GetGBufferRT());
    EXPECT_FALSE(m_core->GetSSAORT());
    EXPECT_EQ(m_core->GetForwardDepthTexture(), nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
}

TEST_F(MW7CoreTest, OneGBufferColourTargetWhenAskedForOne) {
    m_core.reset();  // one core at a time: each makes the node pool
    // The number of colour targets comes from the constructor: the same InitRenderTargets(1) call
    // gives the fixture's core two. As a local, this core is destroyed before the fixture's
    // TearDown runs.
    MW7Core core(*m_provider, *m_bundle, *m_materialSource, *m_textureData, nullptr, 0, 0, 0, 1);
    core.SetViewportRTSize(32, 32);
    ASSERT_TRUE(core.InitRenderTargets(1));
    EXPECT_EQ(core.GetGBufferRT()->GetColourTargetTextures().size(), 1u);
    EXPECT_EQ(core.GetMSAASampleCount(), 1);
}

TEST_F(MW7CoreTest, BeginFrameClearsBatchesAndEndOfFrameRebindsTheDepth) {
    m_core->BeginFrame();
    EXPECT_EQ(m_batches.m_clears, 1);
    m_core->OnEndFrame();
    // The first frame's back-buffer update ran the resize, which made the
    // targets at the window's size.
    EXPECT_TRUE(m_core->GetGBufferRT());
    m_core->DestroyRenderTargets();
    m_core->OnEndFrame();  // no G-buffer: only the manager calls
    m_core->SetViewportRTSize(32, 32);
    ASSERT_TRUE(m_core->InitRenderTargets(1));
    // Takes the shared depth off the forward targets by hand, so the check below can pass only if
    // the end of the frame binds the G-buffer's depth again.
    m_core->GetForwardLightingRT()->UnbindDepthStencilTargetTexture();
    m_core->OnEndFrame();
    EXPECT_EQ(m_core->GetForwardLightingRT()->GetDepthStencilTargetTexture(),
              m_core->GetGBufferRT()->GetDepthStencilTargetTexture());
}

TEST_F(MW7CoreTest, InitialiseMakesTheTargetsAmbientOcclusionAndTheChainAndShutdownRunsOnce) {
    ASSERT_TRUE(m_core->Initialise(nullptr));
    EXPECT_EQ(m_core->GetViewportWidth(), MW7Core::GetBackBufferWidth());
    ASSERT_TRUE(m_core->GetGBufferRT());
    EXPECT_TRUE(m_core->GetForwardLightingRT());
    EXPECT_TRUE(m_core->GetSSAORT());
    EXPECT_EQ(m_core->GetPostProcessManager().GetEffects().size(), 5u);
    // Device resources go and come back.
    m_core->DestroyRenderingResources();
    EXPECT_FALSE(m_core->GetGBufferRT());
    // The targets return without a second Initialise, at the size the core still holds.
    ASSERT_TRUE(m_core->CreateRenderingResources());
    EXPECT_TRUE(m_core->GetGBufferRT());
    m_core->Shutdown();
    EXPECT_FALSE(m_core->GetGBufferRT());
    // The node pool is static and made by the core, so Shutdown has to clear it for a later core
    // to make its own.
    EXPECT_EQ(GraphNode::GetPool(), nullptr);
    m_core->Shutdown();  // nothing more to do
}

TEST_F(MW7CoreTest, TheZoomRectangleBecomesTheGUIProjectionOverride) {
    ScaleManager& scale = m_core->GetScaleManager();
    scale.SetZoomRect(10, 20, 48, 32);
    // The override follows the zoom rectangle at once, with no tick or frame between. After a
    // reset each field holds the largest unsigned value, not zero.
    EXPECT_EQ(m_core->GetGUIManager().GetProjectionOverrideRect(), math::Rect<unsigned>(10, 20, 48, 32));
    scale.ResetZoomRect();
    EXPECT_EQ(m_core->GetGUIManager().GetProjectionOverrideRect(),
              math::Rect<unsigned>(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu));
}

// The mode is worked out in BeginFrame from the queries still held, so releasing one shows in the
// next frame. With both held it is the own target, with only the plain one the forward depth, and
// with none it is off.
TEST_F(MW7CoreTest, HeldGeometryQueriesSetTheQueryPassModeAtTheStartOfTheFrame) {
    if (!render::RenderDevice::Instance().GetDeviceCaps().m_HardwareQueries) GTEST_SKIP() << "no queries";
    GeometryQueryManager& queries = m_core->GetGeometryQueryManager();
    shared_ptr<GeometryQuery> plain = queries.Create(render::QueryType::SAMPLES_PASSED, false);
    shared_ptr<GeometryQuery> destructive = queries.Create(render::QueryType::SAMPLES_PASSED, true);
    ASSERT_TRUE(destructive->CreateQueryInstances(1));
    const GeometryQueryManager::QueryPassMode expected[] = {GeometryQueryManager::QUERY_PASS_OWN_TARGET,
                                                            GeometryQueryManager::QUERY_PASS_FORWARD_DEPTH,
                                                            GeometryQueryManager::QUERY_PASS_OFF};
    for (GeometryQueryManager::QueryPassMode mode : expected) {
        m_core->BeginFrame();
        EXPECT_EQ(m_core->GetQueryPassMode(), mode);
        m_core->OnEndFrame();
        // Releases the destructive query after the first frame and the plain one after the second.
        // After the third both are already null, and resetting an empty pointer does nothing.
        if (destructive) destructive.reset();
        else plain.reset();
    }
    m_core->Shutdown();
    // The reference is still good here: Shutdown ends the core's work, but the core object that
    // owns the manager lives on.
    EXPECT_EQ(queries.GetQueryCount(), 0u);
}

TEST_F(MW7CoreTest, TheLogicTickFillsTheBillboardTableOnceItsArchiveIsReady) {
    // The table is static and outlives a core, so this holds only when no earlier test has left it
    // filled.
    EXPECT_FALSE(BillboardManager::BillboardsReady());
    ASSERT_TRUE(TickUntil([] { return BillboardManager::BillboardsReady(); }));
    const std::vector<BillboardType>& types = BillboardManager::GetTypes();
    // The table is indexed by id, so it has a place for id 1 although no record is stored for it;
    // that entry is marked not valid.
    ASSERT_EQ(types.size(), size_t(kBillboards));
    EXPECT_TRUE(types[0].m_valid);
    EXPECT_FALSE(types[1].m_valid);
    // Blend modes are shared objects compared by address; the stored value 4 of the last record
    // resolves to the additive one.
    EXPECT_EQ(types[2].m_settings.m_firstBlendMode, &BlendMode::ADDITIVE);
    // Shutting down releases the loader, not the table models are gated on.
    m_core->Shutdown();
    EXPECT_TRUE(BillboardManager::BillboardsReady());
}

}  // namespace
}  // namespace tvk::graphics
