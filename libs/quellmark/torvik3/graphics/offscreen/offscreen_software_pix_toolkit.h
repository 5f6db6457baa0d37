#pragma once
// The pixel toolkit of off-screen images (item sprites, world-map squares):
// the 2-D drawer and the software rasteriser with its world and model
// renderers, all pointed at whatever pixel array SetDestination names. It is
// never presented: both Render operations are assertion stops. At about
// 6.3 MB of renderer scratch it lives in static storage or on the heap.
#include "quellmark/torvik3/dash3d/raster/software_pix3d.h"
#include "quellmark/torvik3/dash3d/render/software_world_renderer.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/graphics/toolkit/pix_toolkit.h"

namespace tvk::quellmark::graphics {

class Pix32;

class OffscreenSoftwarePixToolkit final : public PixToolkit<VYRPix2D, dash3d::SoftwarePix3D> {
public:
    // Both drawers start on an empty 0 x 0 canvas.
    OffscreenSoftwarePixToolkit();
    OffscreenSoftwarePixToolkit(const OffscreenSoftwarePixToolkit&) = delete;
    OffscreenSoftwarePixToolkit& operator=(const OffscreenSoftwarePixToolkit&) = delete;

    VYRPix2D& GetPix2D() override { return m_pix2D; }
    dash3d::SoftwarePix3D* GetPix3D() override { return &m_pix3D; }
    dash3d::SoftwareWorldRenderer& GetWorldRenderer() { return m_worldRenderer; }
    // A new zero-filled buffer of width x height becomes the destination.
    void SetScreenSize(int width, int height) override;
    void Render(int x, int y, int width, int height) override;
    void Render(int x, int y) override;
    void Set2DOnlyFrame() override {}
    void SetGamma(float) override {}

    // Both drawers draw into pixels (width x height, shared); the 2-D clip
    // rectangle and the 3-D window become the whole array.
    void SetDestination(SharedArray<unsigned int>& pixels, int width, int height);
    void SetDestination(Pix32& sprite);

private:
    SharedArray<unsigned int> m_pixels;
    VYRPix2D m_pix2D;
    dash3d::SoftwarePix3D m_pix3D;
    dash3d::SoftwareWorldRenderer m_worldRenderer;
};

}  // namespace tvk::quellmark::graphics
