#pragma once
// The game window's screen. It owns no pixels: it borrows the pixel buffer of
// the current frame canvas of the classic GPU path, which the render thread
// uploads as the interface texture and scales from the UI size to the
// viewport. It derives the UI size from the zoom (1.0 to 5.0), the minimum
// size and the safe area, converts between window and UI coordinates, and at
// Render hands the canvas over and adopts the next one. Logic thread only.
#include <cstdint>

#include "math/geometry/rect.h"
#include "math/vector/vector4.h"
#include "quellmark/torvik3/graphics/toolkit/pix_screen.h"
#include "quellmark/quellrendercore/scaled_ui_quality.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderable.h"

namespace tvk::quellmark::dash3d {
class VYRRenderer;
}

namespace tvk::quellmark::graphics {

class VYRPixScreen : public PixScreen, public dash3d::VYRRenderable {
public:
    // The renderer defaults to the process's one.
    VYRPixScreen(int clientWindowWidth, int clientWindowHeight, int minWidth, int minHeight,
                 dash3d::VYRRenderer* renderer = nullptr);

    void Resize(int width, int height) override;
    // Hands the current canvas to the render thread and adopts the next.
    void Render(int x, int y) override;
    void Render(int, int, int, int) override {}
    dash3d::VYRRenderCanvas* GetCurrentRenderCanvas() override { return m_currentRenderCanvas; }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }

    void SetViewportPosition(int x, int y) {
        m_viewportX = x;
        m_viewportY = y;
    }
    void SetClientWindowSize(int width, int height) {
        m_clientWindowWidth = width;
        m_clientWindowHeight = height;
    }
    // Takes effect at the next UI rectangle calculation.
    void SetMinSize(int width, int height) {
        m_minWidth = width;
        m_minHeight = height;
    }
    void SetSafeArea(const math::Rect<int>& rect);
    void ZoomUI(float zoom);
    void UpdateCurrentRenderCanvas(dash3d::VYRRenderCanvas* canvas);

    void SetSkyboxColour(const math::Vector4T<float>& colour) { m_skyboxColour = colour; }
    void SetFogParams(float a, float b) {
        m_fogParam1 = a;
        m_fogParam2 = b;
    }
    void SetScaledUIQuality(ScaledUIQuality quality) { m_scaledUIQuality = quality; }
    void ShowUI(bool show) { m_uiVisible = show; }
    bool GetUIVisible() const { return m_uiVisible; }
    void ShowSkybox(bool show) { m_skyboxVisible = show; }
    const math::Vector4T<float>& GetSkyboxColour() const { return m_skyboxColour; }
    float GetFogParam1() const { return m_fogParam1; }
    float GetFogParam2() const { return m_fogParam2; }
    bool IsSkyboxVisible() const { return m_skyboxVisible; }
    void SetDepthBufferEnabled(bool enabled) { m_depthBufferEnabled = enabled; }

    int GetUIWidth() const { return m_uiWidth; }
    int GetUIHeight() const { return m_uiHeight; }
    float GetZoomValue() const { return m_zoom; }
    float GetClampedZoomValue() const { return m_clampedZoom; }
    int GetViewportX() const { return m_viewportX; }
    int GetViewportY() const { return m_viewportY; }
    int GetMinWidth() const { return m_minWidth; }
    int GetMinHeight() const { return m_minHeight; }
    int GetClientWindowWidth() const { return m_clientWindowWidth; }
    int GetClientWindowHeight() const { return m_clientWindowHeight; }
    const math::Rect<int>& GetSafeArea() const { return m_safeArea; }

    // Rounded half away from zero; points left of or above the viewport give
    // negative UI coordinates.
    void UICoordFromWindowCoord(int x, int y, int& uiX, int& uiY) const;
    void UICoordFromViewportCoord(int x, int y, int& uiX, int& uiY) const;
    // Relative to the viewport.
    void CalculateCanvasCoords(int uiX, int uiY, int& x, int& y) const;

private:
    void CalculateUIRect();
    // Tells the canvas about to be handed over which of its rows differ from
    // the one handed over before it.
    void TellChangedRows();

    dash3d::VYRRenderer* m_renderer;
    dash3d::VYRRenderCanvas* m_currentRenderCanvas = nullptr;
    // The pixels of the canvas handed over last, held so that they outlive a
    // resize of that canvas.
    SharedArray<uint32_t> m_lastPresented;
    int32_t m_lastPresentedWidth = 0;
    int32_t m_viewportX = 0;
    int32_t m_viewportY = 0;
    int32_t m_clientWindowWidth;
    int32_t m_clientWindowHeight;
    float m_clampedZoom = 1.0f;
    int32_t m_uiWidth = 0;
    int32_t m_uiHeight = 0;
    math::Rect<int> m_safeArea{0, 0, 0, 0};
    float m_zoom = 1.0f;
    ScaledUIQuality m_scaledUIQuality{};
    math::Vector4T<float> m_skyboxColour{0.0f, 0.0f, 0.0f, 0.0f};
    float m_fogParam1 = 0.0f;
    float m_fogParam2 = 0.0f;
    int32_t m_minWidth;
    int32_t m_minHeight;
};

}  // namespace tvk::quellmark::graphics
