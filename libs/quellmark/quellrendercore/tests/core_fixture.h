#pragma once
// The render core on the test window, the calling thread named its render
// thread; its rendering resources, when a test made them, go before the
// window does. With helpers for a frame's anti-aliasing request and for
// reading the window's back buffer.
#include <GL/glew.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core_test_app.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/quellrendercore/render_state.h"

namespace tvk::test {

// The window's back buffer as 0xAARRGGBB pixels, bottom row first.
inline std::vector<uint32_t> ReadBackBufferBottomUp(unsigned width, unsigned height) {
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    std::vector<uint32_t> pixels(size_t(width) * height);
    glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
    return pixels;
}

class RenderCoreFixture : public CoreAppFixture {
protected:
    void SetUp() override {
        CoreAppFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_core = std::make_unique<quellmark::QuellRenderCore_Impl>(*m_app);
        quellmark::QuellRenderCore_RenderThread_Common& render = *m_core;
        render.SetThreadID();
    }
    void BeforeShutdown() override {
        if (m_core && m_core->TexturesUploaded()) m_core->DestroyRenderingResources();
        m_core.reset();
    }

    // One 3-D frame of the render thread's canvas, with the UI's pixels.
    void UploadFrame3D(const std::vector<uint32_t>& ui) {
        m_core->NewFrame3D();
        m_core->UploadUI(ui.data(), ui.size());
        m_core->UploadBuffers(true);
        m_core->EndFrame3D();
    }
    // Asks for anti-aliasing `level` as a window request and applies it.
    void ApplyAntialiasing(int level) {
        using Options = RenderState::WindowSetOptions;
        Options& options = m_core->GetRenderStateVYR().m_windowSetOptions;
        options.m_antialiasingLevel = level;
        options.m_changeMask = Options::ANTIALIASING;
        m_core->ApplyWindowSetOptions();
    }

    std::unique_ptr<quellmark::QuellRenderCore_Impl> m_core;
};

}  // namespace tvk::test
