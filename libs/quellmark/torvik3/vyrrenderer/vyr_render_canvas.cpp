#include "quellmark/torvik3/vyrrenderer/vyr_render_canvas.h"

namespace tvk::quellmark::dash3d {

void VYRRenderCanvas::SetUIRect(int x, int y, int uiWidth, int uiHeight) {
    m_uiX = x;
    m_uiY = y;
    m_uiWidth = uiWidth;
    m_uiHeight = uiHeight;
    const int64_t count = int64_t(uiWidth) * int64_t(uiHeight);
    const uint64_t wanted = count > 0 ? uint64_t(count) : 0;
    if (wanted != m_pixels.size()) m_pixels = SharedArray<uint32_t>(wanted);
}

}  // namespace tvk::quellmark::dash3d
