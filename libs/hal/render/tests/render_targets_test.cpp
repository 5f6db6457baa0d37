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

class RenderTargetsTest : public test::RenderDeviceFixture {};

GLint BoundFramebuffer() {
    GLint fbo = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    return fbo;
}

TEST(RenderTargetsSet, NativeBackBufferDescribesTheWindowFramebuffer) {
    RenderTargets set;
    EXPECT_FALSE(set.IsCreated());
    EXPECT_FALSE(set.HasColourTargets());
    ASSERT_TRUE(set.CreateNativeBackBuffer("BackBuffer", true, false));
    EXPECT_TRUE(set.IsCreated());
    EXPECT_TRUE(set.IsNativeBackBuffer());
    EXPECT_EQ(set.GetNativeFBOId(), 0u);
    EXPECT_TRUE(set.HasColourTargets());
    EXPECT_TRUE(set.HasDepthTarget());
    EXPECT_FALSE(set.HasStencilTarget());
    set.SetNativeBackBufferSize(320, 200);
    const std::string info = set.GetInfoString();
    EXPECT_NE(info.find(" BackBuffer (320 x 200) (FBO 0)"), std::string::npos) << info;
    set.Destroy();
    EXPECT_FALSE(set.IsCreated());

    RenderTargets unnamed;
    unnamed.CreateNativeBackBuffer("", false, false);
    EXPECT_NE(unnamed.GetInfoString().find(" ? (0 x 0) (FBO 0)"), std::string::npos);
}

TEST_F(RenderTargetsTest, PrimaryContextHasABackBufferSizedLikeTheView) {
    ASSERT_TRUE(CreateContexts());
    RenderContext& context = Primary();
    RenderTargets* backBuffer = context.GetBackBuffer();
    ASSERT_NE(backBuffer, nullptr);
    EXPECT_TRUE(backBuffer->IsNativeBackBuffer());
    EXPECT_EQ(backBuffer->GetName(), "BackBuffer");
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
    EXPECT_EQ(context.GetImmediateContext().GetBoundRenderTargets(), context.GetBackBuffer());

    // A framebuffer bound behind the context's back: ending the frame binds
    // the back buffer again.
    GLuint other = 0;
    glGenFramebuffers(1, &other);
    glBindFramebuffer(GL_FRAMEBUFFER, other);
    context.End();
    EXPECT_EQ(BoundFramebuffer(), 0);
    glDeleteFramebuffers(1, &other);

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
    EXPECT_EQ(context.GetCurrentRenderTargets(), nullptr);
}

TEST_F(RenderTargetsTest, BackBufferFollowsAResize) {
    ASSERT_TRUE(CreateContexts());
    RenderContext& context = Primary();
    std::lock_guard<RenderContext> lock(context);
    m_window->SetSize(128, 80);
    m_window->Update();
    context.UpdateBackBufferSize(false);
    unsigned w = 0, h = 0;
    m_view->GetBackingSize(w, h);
    EXPECT_EQ(context.GetBackBuffer()->GetWidth(), w);
    EXPECT_EQ(context.GetBackBuffer()->GetHeight(), h);
    EXPECT_EQ(context.GetCurrentRenderTargets(), context.GetBackBuffer());
}

}  // namespace
}  // namespace tvk::render
