/*
 * Tells the scene's entities the camera level and frame count, from an installed source function
 * if there is one and otherwise from the render core.
 */
#include "quellmark/quellrendercore/heptar/scene_camera_level.h"

#include <atomic>

#include "quellmark/quellrendercore/quell_render_core.h"

namespace tvk::quellmark::heptar {

namespace {
std::atomic<SceneFrameSource> g_frameSource{nullptr};

SceneFrameState RenderCoreFrame() {
    const QuellRenderCore_RenderThread& core = QuellRenderCore_RenderThread::Instance();
    return SceneFrameState{core.GetConstRenderStateVYR().m_cameraPos.level, core.GetFrameCount()};
}

SceneFrameState Current() {
    // Loaded once, so that the pointer tested is the pointer called even if SetSceneFrameSource
    // runs in between.
    const SceneFrameSource source = g_frameSource.load();
    return source != nullptr ? source() : RenderCoreFrame();
}
}  // namespace

void SetSceneFrameSource(SceneFrameSource source) { g_frameSource = source; }

int32_t CurrentCameraLevel() { return Current().m_cameraLevel; }

uint32_t CurrentRenderFrame() { return Current().m_frame; }

}  // namespace tvk::quellmark::heptar
