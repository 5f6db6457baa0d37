/*
 * Ties the game window's screen, its 2-D drawer and the 3-D renderers together, and keeps the
 * drawer aimed at the screen's current pixels. Whatever may change the pixel buffer or the UI
 * size, here Render and SetViewportRect, ends by pointing the drawer at the screen again;
 * otherwise it would go on drawing into the previous canvas. Gamma and frame rate go straight to
 * the renderer and the render core.
 */
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_toolkit.h"

#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/dash3d/render/vyr_world_renderer.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk::quellmark::graphics {

// m_renderer is declared first, so the default is already resolved when m_screen and m_pix3D
// receive it.
VYRPixToolkit::VYRPixToolkit(int clientWindowWidth, int clientWindowHeight, int minWidth, int minHeight,
                             dash3d::VYRRenderer* renderer)
    : m_renderer(renderer ? renderer : dash3d::VYRRenderer::GetInstancePtr()),
      m_screen(clientWindowWidth, clientWindowHeight, minWidth, minHeight, m_renderer),
      m_pix2D(m_screen.GetPixels(), m_screen.GetUIWidth(), m_screen.GetUIHeight()),
      m_pix3D(m_screen, m_renderer),
      m_worldRenderer(std::make_unique<dash3d::VYRWorldRenderer>(&m_pix3D)) {}

// Defined here because unique_ptr needs the complete VYRWorldRenderer, which the header only
// forward-declares.
VYRPixToolkit::~VYRPixToolkit() = default;

void VYRPixToolkit::PointDrawerAtScreen() {
    m_pix2D.SetPixels(m_screen.GetPixels(), m_screen.GetUIWidth(), m_screen.GetUIHeight());
}

void VYRPixToolkit::Render(int x, int y) {
    m_screen.Render(x, y);
    PointDrawerAtScreen();
}

void VYRPixToolkit::Set2DOnlyFrame() {
    if (dash3d::VYRRenderCanvas* canvas = m_screen.GetCurrentRenderCanvas()) canvas->Set2DOnlyFrame();
}

void VYRPixToolkit::SetGamma(float gamma) {
    m_renderer->SetGamma(gamma);
}
float VYRPixToolkit::GetGamma() const {
    return m_renderer->GetGamma();
}

void VYRPixToolkit::SetFrameRate(int fps) {
    if (QuellRenderCore_Impl::GetCore() != nullptr) QuellRenderCore_AnyThread::Instance().SetFpsLimit(fps);
}

void VYRPixToolkit::SetViewportRect(int x, int y, int width, int height) {
    m_screen.SetViewportPosition(x, y);
    m_screen.Resize(width, height);
    PointDrawerAtScreen();
}

}  // namespace tvk::quellmark::graphics
