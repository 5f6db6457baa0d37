#pragma once
// The game window's pixel toolkit: the screen that borrows the GPU path's
// frame canvas and the 2-D drawer pointed at that canvas's pixels. The game
// shell creates it once and tells it the minimum size, the screen size and
// where the viewport sits after every resize; the logic thread draws into
// the 2-D drawer and ends each frame with Render(x, y), after which the
// drawer points at the next canvas with a full clip rectangle.
//
// The GPU 3-D renderer is built on the screen and the world renderer on it:
// the classic scene and the interface's model views draw through them.
#include <memory>

#include "math/geometry/rect.h"
#include "quellmark/torvik3/dash3d/raster/vyr_pix3d.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/graphics/toolkit/pix_toolkit.h"
#include "quellmark/torvik3/graphics/toolkit/vyr_pix_screen.h"

namespace tvk::quellmark::dash3d {
class VYRRenderer;
class VYRWorldRenderer;
}  // namespace tvk::quellmark::dash3d

namespace tvk::quellmark::graphics {

class VYRPixToolkit : public PixToolkit<VYRPix2D, dash3d::VYRPix3D> {
public:
    // The first screen size is the minimum size. The renderer defaults to the
    // process's one.
    VYRPixToolkit(int clientWindowWidth, int clientWindowHeight, int minWidth, int minHeight,
                  dash3d::VYRRenderer* renderer = nullptr);
    ~VYRPixToolkit() override;
    VYRPixToolkit(const VYRPixToolkit&) = delete;
    VYRPixToolkit& operator=(const VYRPixToolkit&) = delete;

    VYRPix2D& GetPix2D() override { return m_pix2D; }
    dash3d::VYRPix3D* GetPix3D() override { return &m_pix3D; }
    // The renderer this toolkit's frames go through.
    dash3d::VYRRenderer* GetRenderer() const { return m_renderer; }
    dash3d::VYRWorldRenderer& getWorldRenderer() { return *m_worldRenderer; }
    // Stores the client-window size; nothing is recomputed.
    void SetScreenSize(int width, int height) override { m_screen.SetClientWindowSize(width, height); }
    void Render(int, int, int, int) override {}
    void Render(int x, int y) override;
    void Set2DOnlyFrame() override;
    void SetGamma(float gamma) override;
    float GetGamma() const;
    // Caps the application's foreground and background frame rates (0: no
    // cap) through the render core, when there is one.
    void SetFrameRate(int fps);

    VYRPixScreen& GetScreen() { return m_screen; }
    const VYRPixScreen& GetScreen() const { return m_screen; }
    int GetViewportX() const { return m_screen.GetViewportX(); }
    void SetViewportRect(int x, int y, int width, int height);
    void SetMinSize(int width, int height) { m_screen.SetMinSize(width, height); }
    void SetSafeArea(const math::Rect<int>& rect) { m_screen.SetSafeArea(rect); }
    void ZoomUI(float zoom) { m_screen.ZoomUI(zoom); }
    void SetSkyboxColour(const math::Vector4T<float>& colour) { m_screen.SetSkyboxColour(colour); }
    void SetFogParams(float a, float b) { m_screen.SetFogParams(a, b); }
    void SetScaledUIQuality(ScaledUIQuality quality) { m_screen.SetScaledUIQuality(quality); }
    void ShowUI(bool show) { m_screen.ShowUI(show); }
    bool GetUIVisible() const { return m_screen.GetUIVisible(); }
    void ShowSkybox(bool show) { m_screen.ShowSkybox(show); }
    void SetDepthBufferEnabled(bool enabled) { m_screen.SetDepthBufferEnabled(enabled); }

private:
    void PointDrawerAtScreen();

    dash3d::VYRRenderer* m_renderer;
    VYRPixScreen m_screen;
    VYRPix2D m_pix2D;
    dash3d::VYRPix3D m_pix3D;
    // Its model renderer's sorting storage is several megabytes: on the
    // heap, so that a toolkit may live anywhere.
    std::unique_ptr<dash3d::VYRWorldRenderer> m_worldRenderer;
};

}  // namespace tvk::quellmark::graphics
