#include "quellmark/quellrendercore/heptar/scene_camera_level.h"

#include "quellmark/quellrendercore/quell_render_core.h"

namespace tvk::quellmark::heptar {

int32_t CurrentCameraLevel() {
    return QuellRenderCore_RenderThread::Instance().GetConstRenderStateVYR().m_cameraPos.level;
}

uint32_t CurrentRenderFrame() { return QuellRenderCore_RenderThread::Instance().GetFrameCount(); }

}  // namespace tvk::quellmark::heptar
