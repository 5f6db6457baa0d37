// The back buffer as a render-target set: what it stands for, how binding it
// reaches OpenGL and how it follows the window's size.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "assert_capture.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/targets/render_targets.h"
#include "log_capture.h"
#include "hal/render/device/tests/locked_context_fixture.h"

namespace tvk::render {
namespace {

// Render-target sets are exercised on a live GL context here: a test binds a set through the
// render context, then asks OpenGL what is bound or attached. Tests on this fixture call
// CreateContexts() themselves and, where they bind, hold the context's lock for the rest of the
// test. Tests on the second fixture, further down, go straight to Primary() and Immediate(). A set
// that a test has bound is released only after the back buffer is bound again, except in the last
// test, which checks the release of a bound set.
class RenderTargetsTest : public test::RenderDeviceFixture {};

// Starts at -1, which is no framebuffer name, so a query that writes nothing cannot pass for 0,
// the window's framebuffer.
GLint BoundFramebuffer() {
    GLint fbo = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    return fbo;
}

// Uses no fixture: a set can be constructed, named, sized and printed without a device or a
// context.
TEST(RenderTargetsSet, InfoStringNamesTheSet) {
    RenderTargets unnamed;
    EXPECT_FALSE(unnamed.HasColourTargets());
    EXPECT_FALSE(unnamed.HasDepthTarget());
    // A set that never went through Create prints "?" as its name and zeros as its size. The
    // search is for a fragment, so the text around it is not pinned.
    EXPECT_NE(unnamed.GetInfoString().find(" ? (0 x 0) (FBO 0)"), std::string::npos);
    RenderTargets named;
    named.Create("BackBuffer", RenderTargets::BACK_BUFFER | RenderTargets::NO_KEEP_ALIVE);
    // The name-and-flags form of Create takes no dimensions, so a back-buffer set gets its size
    // through this separate call.
    named.SetBackBufferSize(320, 200);
    EXPECT_NE(named.GetInfoString().find(" BackBuffer (320 x 200) (FBO 0)"), std::string::npos);
}

TEST_F(RenderTargetsTest, PrimaryContextHasABackBufferSizedLikeTheView) {
    ASSERT_TRUE(CreateContexts());
    RenderContext& context = Primary();
    RenderTargets* backBuffer = context.GetBackBuffer();
    ASSERT_NE(backBuffer, nullptr);
    EXPECT_TRUE(backBuffer->IsBackBuffer());
    EXPECT_STREQ(backBuffer->GetName(), "BackBuffer");
    EXPECT_EQ(backBuffer->GetFlags(), RenderTargets::NO_KEEP_ALIVE | RenderTargets::BACK_BUFFER);
    ASSERT_EQ(backBuffer->GetColourTargetTextures().size(), 1u);
    // Framebuffer 0 has no texture object behind it, so its one colour entry is recognised by a
    // reserved id instead of a name generated by GL.
    EXPECT_EQ(backBuffer->GetColourTargetTextures()[0]->GetNativeTextureId(), NATIVE_BACKBUFFER_RENDERBUFFER_ID);
    EXPECT_EQ(backBuffer->GetNativeFBOId(), 0u);
    EXPECT_TRUE(backBuffer->HasDepthTarget());    // 24 depth bits by default
    EXPECT_TRUE(backBuffer->HasStencilTarget());  // and 8 stencil bits
    EXPECT_EQ(backBuffer->GetWidth(), context.GetBackBufferWidth());
    EXPECT_EQ(backBuffer->GetHeight(), context.GetBackBufferHeight());
    // Without this, the two size comparisons above would also hold for a context and a set that
    // are both 0 x 0.
    EXPECT_GT(backBuffer->GetWidth(), 0u);
}

// Follows the binding through a whole frame, comparing the context's own record with the binding
// that GL reports.
TEST_F(RenderTargetsTest, SettingTheBackBufferBindsTheWindowFramebuffer) {
    ASSERT_TRUE(CreateContexts());
    RenderContext& context = Primary();
    // The context itself is the lockable object. The guard is declared before the other set, so
    // the lock outlives that set's handle.
    std::lock_guard<RenderContext> lock(context);
    ASSERT_TRUE(context.Begin());
    // Begin alone has bound the back buffer: no SetRenderTargets call comes before this check.
    EXPECT_EQ(context.GetImmediateContext().GetBoundRenderTargets(), context.GetBackBuffer());

    // Another set bound through the context: ending the frame binds the
    // back buffer again.
    shared_ptr<RenderTargets> other = ColourTargets("Other", 8, 8);
    ASSERT_TRUE(other);
    context.SetRenderTargets(other.get());
    EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(other->GetNativeFBOId()));
    context.End();
    EXPECT_EQ(BoundFramebuffer(), 0);
    // Released after End, when framebuffer 0 is bound again, so the set being deleted is not the
    // one in use.
    RenderTargets::SafeReset(other);

    // Binding also works between frames: End has run and no new Begin follows, yet both the record
    // and GL must show the back buffer.
    context.SetRenderTargets(context.GetBackBuffer());
    EXPECT_EQ(context.GetCurrentRenderTargets(), context.GetBackBuffer());
    EXPECT_EQ(BoundFramebuffer(), 0);
}

TEST_F(RenderTargetsTest, NullSetIsRefused) {
    ASSERT_TRUE(CreateContexts());
    RenderContext& context = Primary();
    std::lock_guard<RenderContext> lock(context);
    // Has to exist before the call below, since it records the assertions raised during its
    // lifetime.
    test::AssertCapture capture;
    context.SetRenderTargets(nullptr);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "pRenderTargets");
    // Neither Begin nor a valid SetRenderTargets has run in this test, so the current set is still
    // null once the refused call returns.
    EXPECT_EQ(context.GetCurrentRenderTargets(), nullptr);
}

TEST_F(RenderTargetsTest, BackBufferFollowsAResize) {
    ASSERT_TRUE(CreateContexts());
    RenderContext& context = Primary();
    std::lock_guard<RenderContext> lock(context);
    // The order matters: SetSize asks for the new size, Update lets the window take it, and only
    // then can UpdateBackBufferSize pick it up.
    m_window->SetSize(128, 80);
    m_window->Update();
    context.UpdateBackBufferSize(false);
    unsigned w = 0, h = 0;
    // The expected size is read from the view instead of being taken as 128 x 80, because a
    // backing size in pixels may differ from the window's size on scaled displays.
    m_view->GetBackingSize(w, h);
    EXPECT_EQ(context.GetBackBuffer()->GetWidth(), w);
    EXPECT_EQ(context.GetBackBuffer()->GetHeight(), h);
    // The size update also leaves the back buffer as the current set, though this test calls
    // neither Begin nor SetRenderTargets.
    EXPECT_EQ(context.GetCurrentRenderTargets(), context.GetBackBuffer());
}

}  // namespace
}  // namespace tvk::render

namespace tvk::render {
namespace {

// Fixture for sets with targets of their own. Its tests neither create contexts nor lock, and rely
// on the base for both.
class RenderTargetSetsTest : public test::LockedContextFixture {};

TEST_F(RenderTargetSetsTest, DepthOnlySetDrawsAndReadsNoColour) {
    shared_ptr<RenderTargets> set = make_shared<RenderTargets>();
    // A null colour array with a count of 0 is a valid request. The last description alone decides
    // on depth and stencil, and this packed format supplies both.
    ASSERT_TRUE(set->Create("DepthOnly", TEXTURE_TYPE_2D, nullptr, 0, SizedDesc(16, 16, FORMAT_D24_S8_UINT), 0));
    EXPECT_FALSE(set->HasColourTargets());
    EXPECT_TRUE(set->HasDepthTarget());
    EXPECT_TRUE(set->HasStencilTarget());
    Primary().SetRenderTargets(set.get());
    // GL_NONE is 0, so starting at -1 keeps an unanswered query from looking like the expected
    // result.
    GLint drawBuffer = -1, readBuffer = -1;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    // A framebuffer object starts with colour attachment 0 as draw and read buffer. With no colour
    // image there, stricter GL versions call it incomplete, so both must be switched to none.
    EXPECT_EQ(drawBuffer, GL_NONE);
    EXPECT_EQ(readBuffer, GL_NONE);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // A description with neither depth nor stencil bits makes no depth target.
    shared_ptr<RenderTargets> colourOnly = make_shared<RenderTargets>();
    Texture::Desc colour[1] = {SizedDesc(16, 16, FORMAT_R8G8B8A8_UNORM)};
    // The description in the depth place has a size but a colour format, so Create succeeds and
    // simply makes no depth target.
    ASSERT_TRUE(colourOnly->Create("ColourOnly", TEXTURE_TYPE_2D, colour, 1, SizedDesc(16, 16, FORMAT_R32_FLOAT), 0));
    EXPECT_FALSE(colourOnly->HasDepthTarget());
    Primary().SetRenderTargets(Primary().GetBackBuffer());
    RenderTargets::SafeReset(set);
    RenderTargets::SafeReset(colourOnly);
}

TEST_F(RenderTargetSetsTest, ZeroSizedTargetIsReportedAndCreationGoesOn) {
    test::LogCapture log;
    shared_ptr<RenderTargets> set = make_shared<RenderTargets>();
    // Only the width is zero; one empty side is enough for the report.
    Texture::Desc colour[1] = {SizedDesc(0, 16, FORMAT_R8G8B8A8_UNORM)};
    const bool created = set->Create("ZeroSized", TEXTURE_TYPE_2D, colour, 1, Texture::Desc(),
                                     RenderTargets::FORCE_SYNCHRONOUS_ALLOW_CREATION_FAILURE);
    EXPECT_TRUE(log.Contains("Attempting to create zero-sized render target"));
    // The completeness check decides: a 0-wide attachment is incomplete.
    EXPECT_FALSE(created);
    EXPECT_TRUE(log.Contains("Failed to create render target"));
    // The failed set keeps no framebuffer: its name is 0, read here through the unchecked getter.
    EXPECT_EQ(set->GetNativeFBOIdUnchecked(), 0u);
    // SafeReset also takes a set whose creation failed.
    RenderTargets::SafeReset(set);
}

TEST_F(RenderTargetSetsTest, ExternalTargetsAreDrawnIntoAndRebindingTheSameListChangesNothing) {
    Texture2D red("red"), blue("blue");
    ASSERT_TRUE(red.Create(SizedDesc(8, 8, FORMAT_R8G8B8A8_UNORM), nullptr, 0));
    ASSERT_TRUE(blue.Create(SizedDesc(8, 8, FORMAT_R8G8B8A8_UNORM), nullptr, 0));
    shared_ptr<RenderTargets> set = make_shared<RenderTargets>();
    // This form makes a set without textures; the attachments come from the Bind calls that
    // follow.
    ASSERT_TRUE(set->Create("External", 0));
    RenderTargets::TextureList two;
    two.push_back(&red);
    two.push_back(&blue);
    set->BindColourTargetTextures(two, 0, 0, CUBEFACE_POSITIVE_X);
    const uint64_t buffers[2] = {0, 1};
    // A framebuffer object draws to attachment 0 alone until told otherwise, so attachment 1 must
    // be enabled for the second clear colour to reach the blue texture.
    set->SetEnabledRenderTargets(2, buffers);
    const math::Vector4 colours[2] = {math::Vector4(1, 0, 0, 1), math::Vector4(0, 0, 1, 1)};
    Immediate().ClearRenderTargets(set.get(), colours, 2);

    // One texture after two: attachment 1 keeps the blue texture.
    set->BindColourTargetTexture(&red);
    GLint attached = 0;
    // The query addresses whichever framebuffer is bound, so it depends on the calls above having
    // left this set bound.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                          &attached);
    EXPECT_EQ(static_cast<GLuint>(attached), blue.GetNativeTextureId());
    // The set's own list follows the shorter binding and holds one entry, while GL still has blue
    // on attachment 1.
    EXPECT_EQ(set->GetColourTargetTextures().size(), 1u);

    std::vector<uint8_t> pixel(4, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    // Red (1, 0, 0, 1) reads back as 255, 0, 0, 255, so binding the texture again has not
    // disturbed what the clear wrote.
    EXPECT_EQ(pixel, (std::vector<uint8_t>{255, 0, 0, 255}));
    Primary().SetRenderTargets(Primary().GetBackBuffer());
    // The list was filled with plain pointers to textures this test owns, so the set goes first
    // and the textures after it.
    RenderTargets::SafeReset(set);
    red.Destroy();
    blue.Destroy();
}

TEST_F(RenderTargetSetsTest, BoundSetsAreInvalidatedAtTheEndOfTheFrame) {
    shared_ptr<RenderTargets> kept = make_shared<RenderTargets>();
    shared_ptr<RenderTargets> plain = make_shared<RenderTargets>();
    Texture::Desc colour[1] = {SizedDesc(8, 8, FORMAT_R8G8B8A8_UNORM)};
    ASSERT_TRUE(kept->Create("Kept", TEXTURE_TYPE_2D, colour, 1, Texture::Desc(), RenderTargets::NO_INVALIDATE));
    ASSERT_TRUE(plain->Create("Plain", TEXTURE_TYPE_2D, colour, 1, Texture::Desc(), 0));
    Primary().End();  // creation bound them; a new frame starts clean
    EXPECT_FALSE(plain->IsQueuedForInvalidation());
    ASSERT_TRUE(Primary().Begin());
    Primary().SetRenderTargets(kept.get());
    Primary().SetRenderTargets(plain.get());
    // Binding is what queues a set: plain is queued while still bound, whereas kept, made with
    // NO_INVALIDATE, is not queued even after being replaced.
    EXPECT_FALSE(kept->IsQueuedForInvalidation());
    EXPECT_TRUE(plain->IsQueuedForInvalidation());
    Primary().SetRenderTargets(Primary().GetBackBuffer());
    Primary().End();
    // End empties the queue, so the mark does not carry over into the next frame.
    EXPECT_FALSE(plain->IsQueuedForInvalidation());
    RenderTargets::SafeReset(kept);
    RenderTargets::SafeReset(plain);
}

TEST_F(RenderTargetSetsTest, CapabilityProbesMadeCapsTestRTSets) {
    const RenderDeviceCaps& caps = Device().GetDeviceCaps();
    // llvmpipe renders to every tested format.
    EXPECT_TRUE(caps.m_FloatColourTargets);
    EXPECT_TRUE(caps.m_HalfFloatColourTargets);
    EXPECT_TRUE(caps.m_PackedFloatColourTargets);
    EXPECT_TRUE(caps.m_Alpha8Targets);
    EXPECT_TRUE(caps.m_PackedDepthStencilTextures);
    EXPECT_TRUE(caps.m_32BitDepthTextures);
    // With float, half-float and packed-float targets all available, the packed format is the one
    // picked.
    EXPECT_EQ(Device().GetLowestPrecisionRGBFloatFormat(), FORMAT_R11G11B10_FLOAT);
    // Mesa's own limits, clamped and used by the sample check.
    EXPECT_EQ(caps.m_MaxShaderImageUnits, 32);
    // The count goes in by reference and is lowered in place: a request for 8 samples comes back
    // as 4.
    int samples = 8;
    Device().ValidateMSAATextureSamples(samples);
    EXPECT_EQ(samples, 4);
    EXPECT_FALSE(caps.m_GLIntelMapTexture);  // its layout request is skipped on Mesa
    EXPECT_EQ(Device().GetGPUVendor(), hardware::GPU_VENDOR_UNKNOWN);
}

TEST_F(RenderTargetSetsTest, ReleasingTheBoundSetRebindsTheBackBuffer) {
    shared_ptr<RenderTargets> set = make_shared<RenderTargets>();
    Texture::Desc colour[1] = {SizedDesc(8, 8, FORMAT_R8G8B8A8_UNORM)};
    ASSERT_TRUE(set->Create("Bound", TEXTURE_TYPE_2D, colour, 1, Texture::Desc(), 0));
    Primary().SetRenderTargets(set.get());
    // The name is taken now because the set can no longer be asked for it after SafeReset.
    const uint32_t fbo = set->GetNativeFBOId();
    RenderTargets::SafeReset(set);
    EXPECT_EQ(glIsFramebuffer(fbo), GL_FALSE);
    // GL falls back to framebuffer 0 by itself when the bound one is deleted. The context's record
    // has to follow as well, or it would still point to the released set.
    EXPECT_EQ(Immediate().GetBoundRenderTargets(), Primary().GetBackBuffer());
    EXPECT_EQ(BoundFramebuffer(), 0);
}

}  // namespace
}  // namespace tvk::render
