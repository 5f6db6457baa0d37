/*
 * Forwards each toolkit call to the engine object that does the work: drawing and clipping go to
 * the core passed in with the call, loop counters and queued tasks to the application singleton.
 * The singleton is looked up anew each time because it may be absent. The host keeps no state of
 * its own, so one instance can serve any core.
 */
#include "graphics/marrow7/gui/tweaky_gui_host.h"

#include "framework/graphicsapp/graphics_app.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/time/frame_time.h"
#include "logger/logger.h"

namespace tvk::graphics {

void TweakyGuiHost::QueueMainDrawThreadEvent(const std::function<void()>& task) {
    GraphicsApp* app = GraphicsApp::Instance();
    if (app == nullptr) {
        LOG_WARN("tweak event dropped: no application runs");
        return;
    }
    // The lambda holds its own copy of the task, so the caller's function object may be gone by
    // the time the queue runs it.
    app->QueueMainDrawThreadEvent([task](BaseApp*) { task(); });
}

uint64_t TweakyGuiHost::GetUniqueLoopID() const {
    GraphicsApp* app = GraphicsApp::Instance();
    return app != nullptr ? app->GetUniqueLoopID() : 0;
}

uint32_t TweakyGuiHost::GetLogicTick() const {
    GraphicsApp* app = GraphicsApp::Instance();
    return app != nullptr ? app->GetLogicTick() : 0;
}

uint64_t TweakyGuiHost::GetCurrentTimeMS() const { return FrameTime::GetCurrentTimeMS(); }

void TweakyGuiHost::AddColouredRectangle(MW7Core& core, int x, int y, int w, int h, uint32_t colour, int blend) {
    core.GetGUIManager().AddColouredRectangle(x, y, w, h, colour, GUIManager::BlendMode(blend));
}

void TweakyGuiHost::AddElement(MW7Core& core, int x1, int y1, int x2, int y2, uint32_t colour, int blend) {
    core.GetGUIManager().AddElement(x1, y1, x2, y2, colour, 0.0f, 0.0f, 0.0f, 0.0f, nullptr,
                                    GUIManager::BlendMode(blend));
}

void TweakyGuiHost::AddGeneralLine(MW7Core& core, float x1, float y1, float x2, float y2, float width,
                                   uint32_t colour, int blend) {
    core.GetGUIManager().AddGeneralLine(x1, y1, x2, y2, width, colour, GUIManager::BlendMode(blend));
}

tweak::ClipEdges TweakyGuiHost::GetClipping(MW7Core& core) const {
    const ClippingRectangle& r = core.GetClippingRectangle();
    return tweak::ClipEdges{r.m_left, r.m_top, r.m_right, r.m_bottom};
}

void TweakyGuiHost::SetClipping(MW7Core& core, int x, int y, int w, int h, bool replace) {
    core.SetClippingRectangle(x, y, w, h, replace);
}

void TweakyGuiHost::RestoreClipping(MW7Core& core, const tweak::ClipEdges& e) {
    // Saved edges become a position and a size again: left 10, top 20, right 110, bottom 70 give x
    // 10, y 20, width 100, height 50.
    core.SetClippingRectangle(e.left, e.top, e.right - e.left, e.bottom - e.top, true);
}

void InstallTweakyGuiHost() {
    // A function-local static lives until the program ends, so the pointer handed out stays valid.
    static TweakyGuiHost host;
    if (tweak::GetTweakyHost() == nullptr) tweak::SetTweakyHost(&host);
}

}  // namespace tvk::graphics
