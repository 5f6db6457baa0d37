#pragma once
// One frame's canvas of the classic GPU path: what the logic thread prepared
// for the render thread (the interface pixel buffer, the UI and viewport
// rectangles, the display flags, sky and fog) and the timings the render
// thread reports back. The logic thread writes a canvas while it is its own;
// the render thread reads it after the hand-over at the frame barrier.
//
// The render thread draws the pixel buffer over the frame, scaled to the
// viewport: a texel with alpha byte 0 is opaque unless it is black (then
// transparent); other texels use their alpha.
#include <cstdint>

#include "math/vector/vector4.h"
#include "quellmark/quellrendercore/scaled_ui_quality.h"
#include "tvl/containers/shared_array.h"

namespace tvk::quellmark::dash3d {

class VYRRenderCanvas {
public:
    VYRRenderCanvas() : m_pixels(1) {}
    VYRRenderCanvas(const VYRRenderCanvas&) = delete;
    VYRRenderCanvas& operator=(const VYRRenderCanvas&) = delete;

    void SetRenderRect(int x, int y, int width, int height) {
        m_renderRectX = x;
        m_renderRectY = y;
        m_renderRectWidth = width;
        m_renderRectHeight = height;
    }
    void SetScreenSize(int width, int height) {
        m_screenWidth = width;
        m_screenHeight = height;
    }
    // A new zero-filled buffer when the pixel count changes; otherwise the
    // old pixels stay.
    void SetUIRect(int x, int y, int uiWidth, int uiHeight);
    const SharedArray<uint32_t>& GetPixelBuffer() const { return m_pixels; }
    void ShowUI(bool show) { m_showUI = show; }
    void ShowSkybox(bool show) { m_showSkybox = show; }
    void SetSkyboxColour(const math::Vector4T<float>& colour) { m_skyboxColour = colour; }
    void SetFogParams(float intensity, float startDistance) {
        m_fogIntensity = intensity;
        m_fogStartDistance = startDistance;
    }
    void SetScaledUIQuality(ScaledUIQuality quality) { m_scaledUIQuality = quality; }
    void SetDepthBufferEnabled(bool enabled) { m_depthBufferEnabled = enabled; }
    void Set2DOnlyFrame() { m_2dOnlyFrame = true; }
    // The painter's word on which rows [top, bottom) of the pixel buffer
    // differ from the image it handed over the frame before (an empty range:
    // none). Without it the whole image is uploaded; it holds for this
    // canvas's next frame only.
    void SetChangedUIRows(int top, int bottom) {
        m_changedUIRowsKnown = true;
        m_changedUITop = top < 0 ? 0 : top;
        m_changedUIBottom = bottom < m_changedUITop ? m_changedUITop : bottom;
    }
    bool GetChangedUIRows(int& top, int& bottom) const {
        top = m_changedUITop;
        bottom = m_changedUIBottom;
        return m_changedUIRowsKnown;
    }

    // Render thread, once per frame after the swap: hands the canvas's
    // settings to the render core, uploads the UI image and paints, when
    // `render` and the render context is ready; otherwise only the core's
    // uploads are taken. Records the preparation and paint times and the
    // vertex count, and clears the 2-D only mark.
    void RenderThread_Render(bool render);
    void RenderThread_PrepareRender() {}

    // Render-thread reports.
    void SetPreparationTime(int64_t ns) { m_preparationTimeNs = ns; }
    void SetPaintTime(int64_t ns) { m_paintTimeNs = ns; }
    void SetBarrierWait(int64_t ns) { m_barrierWaitNs = ns; }
    void SetLastVertexCount(int32_t count) { m_lastVertexCount = count; }

    int64_t GetPreparationTime() const { return m_preparationTimeNs; }
    int64_t GetPaintTime() const { return m_paintTimeNs; }
    int64_t GetBarrierWait() const { return m_barrierWaitNs; }
    int32_t GetLastVertexCount() const { return m_lastVertexCount; }
    int GetUIX() const { return m_uiX; }
    int GetUIY() const { return m_uiY; }
    int GetUIWidth() const { return m_uiWidth; }
    int GetUIHeight() const { return m_uiHeight; }
    int GetScreenWidth() const { return m_screenWidth; }
    int GetScreenHeight() const { return m_screenHeight; }
    int GetRenderRectX() const { return m_renderRectX; }
    int GetRenderRectY() const { return m_renderRectY; }
    int GetRenderRectWidth() const { return m_renderRectWidth; }
    int GetRenderRectHeight() const { return m_renderRectHeight; }
    bool IsUIShown() const { return m_showUI; }
    bool IsSkyboxShown() const { return m_showSkybox; }
    const math::Vector4T<float>& GetSkyboxColour() const { return m_skyboxColour; }
    float GetFogIntensity() const { return m_fogIntensity; }
    float GetFogStartDistance() const { return m_fogStartDistance; }
    ScaledUIQuality GetScaledUIQuality() const { return m_scaledUIQuality; }
    bool IsDepthBufferEnabled() const { return m_depthBufferEnabled; }
    bool Is2DOnlyFrame() const { return m_2dOnlyFrame; }

private:
    int64_t m_preparationTimeNs = 0;
    int64_t m_paintTimeNs = 0;
    int64_t m_barrierWaitNs = 0;
    int32_t m_uiX = 1;
    int32_t m_uiY = 1;
    int32_t m_screenWidth = 1;
    int32_t m_screenHeight = 1;
    int32_t m_uiWidth = 1;
    int32_t m_uiHeight = 1;
    int32_t m_renderRectX = 0;
    int32_t m_renderRectY = 0;
    int32_t m_renderRectWidth = 0;
    int32_t m_renderRectHeight = 0;
    bool m_showUI = true;
    ScaledUIQuality m_scaledUIQuality{};
    bool m_showSkybox = false;
    math::Vector4T<float> m_skyboxColour{0.0f, 0.0f, 0.0f, 0.0f};
    float m_fogIntensity = 0.0f;
    float m_fogStartDistance = 0.0f;
    bool m_depthBufferEnabled = false;
    SharedArray<uint32_t> m_pixels;
    int32_t m_lastVertexCount = 0;
    bool m_2dOnlyFrame = false;
    bool m_changedUIRowsKnown = false;
    int32_t m_changedUITop = 0;
    int32_t m_changedUIBottom = 0;
};

}  // namespace tvk::quellmark::dash3d
