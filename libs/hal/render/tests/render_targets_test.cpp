// The back buffer as a render-target set: what it stands for, how binding it
// reaches OpenGL and how it follows the window's size.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "assert_capture.h"
#include "hal/render/targets/render_targets.h"
#include "render_test_fixture.h"

namespace tvk::render {
namespace {

// The back-buffer set is checked from both sides: what the set reports about itself, and which
// framebuffer GL has bound. Each fixture test creates the contexts first, and those that bind or
// resize also hold the context's lock to the end. Binding goes through the context, which keeps
// its current set in step with GL.
class RenderTargetsTest : public test::RenderDeviceFixture {};

GLint BoundFramebuffer() {
    // The start value -1 differs from each valid name, framebuffer 0 included.
    GLint fbo = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    return fbo;
}

TEST(RenderTargetsSet, InfoStringNamesTheSet) {
    RenderTargets unnamed;
    EXPECT_FALSE(unnamed.HasColourTargets());
    EXPECT_FALSE(unnamed.HasDepthTarget());
    EXPECT_NE(unnamed.GetInfoString().find(" ? (0 x 0) (FBO 0)"), std::string::npos);
    RenderTargets named;
    named.Create("BackBuffer", RenderTargets::BACK_BUFFER | RenderTargets::NO_KEEP_ALIVE);
    // Create received only a name and flags, so the 320 x 200 in the text can come from this call
    // alone.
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
    // The colour entry describes the window's own buffer, so it carries a fixed id and no
    // generated texture name.
    EXPECT_EQ(backBuffer->GetColourTargetTextures()[0]->GetNativeTextureId(), NATIVE_BACKBUFFER_RENDERBUFFER_ID);
    EXPECT_EQ(backBuffer->GetNativeFBOId(), 0u);
    EXPECT_TRUE(backBuffer->HasDepthTarget());    // 24 depth bits by default
    EXPECT_TRUE(backBuffer->HasStencilTarget());  // and 8 stencil bits
    EXPECT_EQ(backBuffer->GetWidth(), context.GetBackBufferWidth());
    EXPECT_EQ(backBuffer->GetHeight(), context.GetBackBufferHeight());
    EXPECT_GT(backBuffer->GetWidth(), 0u);
}

TEST_F(RenderTargetsTest, SettingTheBackBufferBindsTheWindowFramebuffer) {
    ASSERT_TRUE(CreateContexts());
    RenderContext& context = Primary();
    std::lock_guard<RenderContext> lock(context);
    ASSERT_TRUE(context.Begin());
    // No set has been bound by hand yet; Begin did it.
    EXPECT_EQ(context.GetImmediateContext().GetBoundRenderTargets(), context.GetBackBuffer());

    // Another set bound through the context: ending the frame binds the
    // back buffer again.
    shared_ptr<RenderTargets> other = make_shared<RenderTargets>();
    Texture::Desc colour[2];
    colour[0].m_Width = 8;
    colour[0].m_Height = 8;
    colour[0].m_Format = FORMAT_R8G8B8A8_UNORM;
    // The colour count is 1, so only the first array entry needs a size and a format. The default
    // depth description asks for no depth target.
    ASSERT_TRUE(other->Create("Other", TEXTURE_TYPE_2D, colour, 1, Texture::Desc(), 0));
    context.SetRenderTargets(other.get());
    EXPECT_EQ(BoundFramebuffer(), static_cast<GLint>(other->GetNativeFBOId()));
    context.End();
    EXPECT_EQ(BoundFramebuffer(), 0);
    // End has put framebuffer 0 back, so the set is no longer bound when it is released.
    RenderTargets::SafeReset(other);

    context.SetRenderTargets(context.GetBackBuffer());
    EXPECT_EQ(context.GetCurrentRenderTargets(), context.GetBackBuffer());
    EXPECT_EQ(BoundFramebuffer(), 0);
}

TEST_F(RenderTargetsTest, NullSetIsRefused) {
    ASSERT_TRUE(CreateContexts());
    RenderContext& context = Primary();
    std::lock_guard<RenderContext> lock(context);
    test::AssertCapture capture;
    context.SetRenderTargets(nullptr);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "pRenderTargets");
    // The refused null changes nothing: no set was bound earlier in this test, and none is current
    // now.
    EXPECT_EQ(context.GetCurrentRenderTargets(), nullptr);
}

TEST_F(RenderTargetsTest, BackBufferFollowsAResize) {
    ASSERT_TRUE(CreateContexts());
    RenderContext& context = Primary();
    std::lock_guard<RenderContext> lock(context);
    m_window->SetSize(128, 80);
    m_window->Update();
    // Must follow Update, which lets the window take the size requested by SetSize.
    context.UpdateBackBufferSize(false);
    unsigned w = 0, h = 0;
    m_view->GetBackingSize(w, h);
    // Compared with the view's backing size in pixels, which need not equal the 128 x 80 asked of
    // the window.
    EXPECT_EQ(context.GetBackBuffer()->GetWidth(), w);
    EXPECT_EQ(context.GetBackBuffer()->GetHeight(), h);
    EXPECT_EQ(context.GetCurrentRenderTargets(), context.GetBackBuffer());
}

}  // namespace
}  // namespace tvk::render
