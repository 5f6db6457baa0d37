/*
 * Answers with the running graphics application's frame count, or with a process-wide atomic when
 * there is none; relaxed order suffices because the count guards no other data.
 */
#include "graphics/marrow7/occlusion/app_frame_count.h"

#include <atomic>

#include "framework/graphicsapp/graphics_app.h"

namespace tvk::graphics {

namespace {
std::atomic<uint32_t> g_frameCountWithoutApp{0};
}

uint32_t GetAppFrameCount() {
    if (const GraphicsApp* app = GraphicsApp::Instance()) return app->GetFrameCount();
    return g_frameCountWithoutApp.load(std::memory_order_relaxed);
}

void SetAppFrameCount(uint32_t frameCount) { g_frameCountWithoutApp.store(frameCount, std::memory_order_relaxed); }

}  // namespace tvk::graphics
