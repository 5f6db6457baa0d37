/*
 * Sizes the interface pixel buffer and turns a filled canvas into one painted frame. After the
 * swap, RenderThread_Render passes the stored settings to the core, uploads between the frame's
 * start and end calls, then paints. The timings and the vertex count stay in the canvas for the
 * logic thread, which reads them once it holds the canvas again.
 */
#include "quellmark/torvik3/vyrrenderer/vyr_render_canvas.h"

#include <optional>

#include "hal/time/system_timer.h"
#include "quellmark/quellrendercore/quell_render_core.h"

namespace tvk::quellmark::dash3d {

void VYRRenderCanvas::SetUIRect(int x, int y, int uiWidth, int uiHeight) {
    m_uiX = x;
    m_uiY = y;
    m_uiWidth = uiWidth;
    m_uiHeight = uiHeight;
    const int64_t count = int64_t(uiWidth) * int64_t(uiHeight);
    const uint64_t wanted = count > 0 ? uint64_t(count) : 0;
    // Only the product is compared: going from 800x600 to 600x800 keeps the same 480000 pixels,
    // now read with another row length, so the old picture must be repainted.
    if (wanted != m_pixels.size()) m_pixels = SharedArray<uint32_t>(wanted);
}

void VYRRenderCanvas::RenderThread_Render(bool render) {
    // The painter's word holds for this frame only.
    std::optional<QuellRenderCore_RenderThread_UI::UIRows> changed;
    if (m_changedUIRowsKnown) changed = {{unsigned(m_changedUITop), unsigned(m_changedUIBottom)}};
    // Cleared before the check for a core, so rows named for a frame that is not drawn cannot
    // limit a later upload.
    m_changedUIRowsKnown = false;
    QuellRenderCore_Impl* core = QuellRenderCore_Impl::GetCore();
    if (core == nullptr) return;
    QuellRenderCore_RenderThread& renderer = *core;
    const uint64_t start = SystemTimer::GetTimeNS();
    // Without its programs the core paints the loading state instead.
    render = render && renderer.IsRenderContextReady() && renderer.HasRenderingResources();
    if (render) {
        renderer.ShowSkybox(m_showSkybox);
        renderer.SetSkyboxColour(m_skyboxColour);
        renderer.SetFogParams(m_fogIntensity, m_fogStartDistance);
        renderer.SetUISize(unsigned(m_uiWidth > 0 ? m_uiWidth : 0), unsigned(m_uiHeight > 0 ? m_uiHeight : 0));
        renderer.SetUIViewRect(m_uiX, m_uiY, m_screenWidth, m_screenHeight);
        renderer.SetScreenSize(m_screenWidth, m_screenHeight);
        renderer.ShowUI(m_showUI);
        renderer.SetScaledUIQuality(m_scaledUIQuality);
        renderer.SetRenderViewRect(unsigned(m_renderRectX), unsigned(m_renderRectY), unsigned(m_renderRectWidth),
                                   unsigned(m_renderRectHeight));
        renderer.SetDepthBufferEnabled(m_depthBufferEnabled);
        if (m_2dOnlyFrame) {
            renderer.NewFrame2D();
        } else {
            renderer.NewFrame3D();
        }
        renderer.UploadUI(m_pixels.data(), size_t(m_pixels.size()), changed);
        renderer.UploadBuffers(!m_2dOnlyFrame);
        if (m_2dOnlyFrame) {
            renderer.EndFrame2D();
        } else {
            renderer.EndFrame3D();
        }
    } else {
        // The interface image is not uploaded here, and changed rows are counted from the frame
        // before, so the core has to learn that one was skipped.
        renderer.MissUIFrame();
        renderer.UploadBuffers(false);
    }
    m_lastVertexCount = render ? renderer.GetNumVerts() : 0;
    const uint64_t paintStart = SystemTimer::GetTimeNS();
    renderer.Paint();
    const uint64_t paintEnd = SystemTimer::GetTimeNS();
    m_preparationTimeNs = int64_t(paintStart - start);
    m_paintTimeNs = int64_t(paintEnd - paintStart);
    m_2dOnlyFrame = false;
}

}  // namespace tvk::quellmark::dash3d
