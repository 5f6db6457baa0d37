#include "quellmark/torvik3/graphics/toolkit/vyr_pix_screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "math/scalar/scalar.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk::quellmark::graphics {

VYRPixScreen::VYRPixScreen(int clientWindowWidth, int clientWindowHeight, int minWidth, int minHeight,
                           dash3d::VYRRenderer* renderer)
    : m_renderer(renderer ? renderer : dash3d::VYRRenderer::GetInstancePtr()),
      m_clientWindowWidth(clientWindowWidth),
      m_clientWindowHeight(clientWindowHeight),
      m_minWidth(minWidth),
      m_minHeight(minHeight) {
    Resize(minWidth, minHeight);
}

void VYRPixScreen::Resize(int width, int height) {
    m_width = width;
    m_height = height;
    SetSafeArea(math::Rect<int>(0, 0, width, height));
    if (m_currentRenderCanvas == nullptr) m_currentRenderCanvas = m_renderer->LogicThread_GetRenderCanvas();
    m_currentRenderCanvas->SetRenderRect(m_viewportX, m_viewportY, width, height);
    m_currentRenderCanvas->SetUIRect(m_viewportX, m_viewportY, m_uiWidth, m_uiHeight);
    m_currentRenderCanvas->SetScreenSize(width, height);
    m_pixels.ref_assign(m_currentRenderCanvas->GetPixelBuffer());
}

void VYRPixScreen::SetSafeArea(const math::Rect<int>& rect) {
    m_safeArea = rect;
    CalculateUIRect();
}

void VYRPixScreen::ZoomUI(float zoom) {
    m_zoom = std::clamp(zoom, 1.0f, 5.0f);
    CalculateUIRect();
}

void VYRPixScreen::CalculateUIRect() {
    const int screenW = m_width, screenH = m_height;
    if (screenW <= 0 || screenH <= 0) {
        // Nothing to scale yet (a toolkit made before the first resize).
        m_uiWidth = std::max(screenW, 0);
        m_uiHeight = std::max(screenH, 0);
        m_clampedZoom = 1.0f;
        return;
    }
    // An empty safe area would divide by zero: it counts as the whole screen.
    const int safeW = m_safeArea.width > 0 ? m_safeArea.width : screenW;
    const int safeH = m_safeArea.height > 0 ? m_safeArea.height : screenH;
    const int minUIW = int(std::floor(float(m_minWidth) * float(screenW) / float(safeW)));
    const int minUIH = int(std::floor(float(m_minHeight) * float(screenH) / float(safeH)));
    const float inv = 1.0f / m_zoom;
    const int zoomW = int(std::floor(float(screenW) * inv));
    const int zoomH = int(std::floor(float(screenH) * inv));
    int uiW, uiH;
    if (zoomW < minUIW) {
        uiW = minUIW;
        uiH = (minUIW * screenH + screenW / 2) / screenW;
    } else {
        uiW = zoomW;
        uiH = zoomH;
    }
    if (uiH < minUIH) {
        uiW = (minUIH * screenW + screenH / 2) / screenH;
        uiH = minUIH;
    }
    m_uiWidth = uiW;
    m_uiHeight = uiH;
    m_clampedZoom = uiW > 0 ? float(screenW) / float(uiW) : 1.0f;
}

namespace {

// The band of rows [top, bottom) outside which `now` equals `before` (an
// empty band when the images are equal). It stops at the first differing
// row from either end, so a frame that changes near both edges costs little
// and an unchanged one a read of both images.
void FindChangedRows(const uint32_t* now, const uint32_t* before, size_t width, int height, int& top,
                     int& bottom) {
    const size_t rowBytes = width * sizeof(uint32_t);
    const auto differs = [&](int row) {
        const size_t at = size_t(row) * width;
        return std::memcmp(now + at, before + at, rowBytes) != 0;
    };
    top = 0;
    while (top < height && !differs(top)) ++top;
    bottom = height;
    if (top == height) {
        top = bottom = 0;
        return;
    }
    while (bottom - 1 > top && !differs(bottom - 1)) --bottom;
}

}  // namespace

void VYRPixScreen::Render(int x, int y) {
    (void)x;
    (void)y;
    TellChangedRows();
    UpdateCurrentRenderCanvas(m_renderer->PresentFrontBuffer(m_currentRenderCanvas));
}

void VYRPixScreen::TellChangedRows() {
    // The image handed over last frame is what the render thread uploads
    // against, so the rows that differ from it are all that must go up. The
    // other canvas is only read here, as the render thread only reads it.
    const SharedArray<uint32_t>& now = m_currentRenderCanvas->GetPixelBuffer();
    const int width = m_currentRenderCanvas->GetUIWidth();
    const int height = m_currentRenderCanvas->GetUIHeight();
    const bool comparable = width > 0 && height > 0 && !m_lastPresented.empty() && m_lastPresented.data() != now.data() &&
                            m_lastPresented.size() == now.size() && m_lastPresentedWidth == width &&
                            now.size() == uint64_t(width) * uint64_t(height);
    if (comparable) {
        int top = 0, bottom = 0;
        FindChangedRows(now.data(), m_lastPresented.data(), size_t(width), height, top, bottom);
        m_currentRenderCanvas->SetChangedUIRows(top, bottom);
    }
    m_lastPresented.ref_assign(now);
    m_lastPresentedWidth = width;
}

void VYRPixScreen::UpdateCurrentRenderCanvas(dash3d::VYRRenderCanvas* canvas) {
    m_currentRenderCanvas = canvas;
    canvas->SetUIRect(m_viewportX, m_viewportY, m_uiWidth, m_uiHeight);
    canvas->SetScreenSize(m_width, m_height);
    canvas->ShowUI(m_uiVisible);
    canvas->SetScaledUIQuality(m_scaledUIQuality);
    canvas->ShowSkybox(m_skyboxVisible);
    canvas->SetSkyboxColour(m_skyboxColour);
    canvas->SetFogParams(m_fogParam1, m_fogParam2);
    canvas->SetDepthBufferEnabled(m_depthBufferEnabled);
    m_pixels.ref_assign(canvas->GetPixelBuffer());
}

void VYRPixScreen::UICoordFromWindowCoord(int x, int y, int& uiX, int& uiY) const {
    UICoordFromViewportCoord(x - m_viewportX, y - m_viewportY, uiX, uiY);
}

namespace {

// A point of a fromWidth x fromHeight area at the same place in a toWidth x
// toHeight one, rounded half away from zero; 0, 0 from an empty area.
void Rescale(int x, int y, int fromWidth, int fromHeight, int toWidth, int toHeight, int& outX, int& outY) {
    if (fromWidth <= 0 || fromHeight <= 0) {
        outX = outY = 0;
        return;
    }
    outX = math::RoundFloatToInt(float(toWidth) * float(x) / float(fromWidth));
    outY = math::RoundFloatToInt(float(toHeight) * float(y) / float(fromHeight));
}

}  // namespace

void VYRPixScreen::UICoordFromViewportCoord(int x, int y, int& uiX, int& uiY) const {
    Rescale(x, y, m_width, m_height, m_uiWidth, m_uiHeight, uiX, uiY);
}

void VYRPixScreen::CalculateCanvasCoords(int uiX, int uiY, int& x, int& y) const {
    Rescale(uiX, uiY, m_uiWidth, m_uiHeight, m_width, m_height, x, y);
}

}  // namespace tvk::quellmark::graphics
