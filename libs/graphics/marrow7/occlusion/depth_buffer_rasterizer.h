#pragma once
// The software depth rasteriser an occlusion manager holds. Occluders are not
// rasterised on the CPU in this system (the depth comes back from the GPU),
// so the rasteriser is the holder of the manager's two CPU depth buffers
// (pixel pointers 0, the test buffer, and 1, the load buffer) and of the
// float texture its debug image is shown through.
#include <cstdint>

#include "graphics/marrow7/renderer/render_pass_type.h"
#include "hal/render/textures/texture_2d.h"

namespace tvk::graphics {

class DrawableQueue;
class MW7Core;
class SceneViewData;

class DepthBufferRasterizer {
public:
    DepthBufferRasterizer(uint32_t width, uint32_t height) : m_bufferWidth(width), m_bufferHeight(height) {}
    virtual ~DepthBufferRasterizer() = default;
    DepthBufferRasterizer(const DepthBufferRasterizer&) = delete;
    DepthBufferRasterizer& operator=(const DepthBufferRasterizer&) = delete;

    virtual void RasterizeToDepthBuffer(MW7Core& core, RenderPassType pass, const SceneViewData& view,
                                        DrawableQueue& queue) = 0;
    virtual void RenderDebug() = 0;

    uint32_t GetBufferWidth() const { return m_bufferWidth; }
    uint32_t GetBufferHeight() const { return m_bufferHeight; }

protected:
    uint32_t m_bufferWidth;
    uint32_t m_bufferHeight;
};

class DepthBufferRasterizerSSE : public DepthBufferRasterizer {
public:
    using DepthBufferRasterizer::DepthBufferRasterizer;

    // Index 0 or 1; the pixels stay owned by the caller.
    void SetCPURenderTargetPixels(unsigned* pixels, unsigned index) {
        if (index < 2) m_pixels[index] = pixels;
    }
    unsigned* GetCPURenderTargetPixels(unsigned index) const { return index < 2 ? m_pixels[index] : nullptr; }

protected:
    unsigned* m_pixels[2] = {nullptr, nullptr};
};

class DepthBufferRasterizerSSEST final : public DepthBufferRasterizerSSE {
public:
    // Creates the debug texture of the buffer size.
    DepthBufferRasterizerSSEST(uint32_t width, uint32_t height);
    ~DepthBufferRasterizerSSEST() override;

    // Draws nothing: occluders are never rasterised on the CPU here.
    void RasterizeToDepthBuffer(MW7Core& core, RenderPassType pass, const SceneViewData& view,
                                DrawableQueue& queue) override;
    // The test buffer as an image at the bottom left of the screen.
    void RenderDebug() override;

    const render::Texture2D& GetDebugTexture() const { return m_debugTexture; }

private:
    render::Texture2D m_debugTexture{"Texture2D"};
};

}  // namespace tvk::graphics
