/*
 * Finds the window through the render context's view and asks it to enter or leave full screen.
 * The view or its window may be absent, and the functions then report no support, no size or
 * failure instead of going on.
 */
#include "game/marrow5/display/fullscreen.h"

#include "hal/render/context/render_context.h"
#include "hal/window/opengl_view.h"
#include "hal/window/window.h"

namespace tvk::game::fullscreen {
namespace {

OpenGLView* ViewOf(const render::RenderContext& context) { return context.GetDesc().m_View.get(); }

Window* WindowOf(const render::RenderContext& context) {
    OpenGLView* view = ViewOf(context);
    return view != nullptr ? view->GetWindow() : nullptr;
}

}  // namespace

int GetNumAvailableResolutions(const render::RenderContext& context) {
    const Window* window = WindowOf(context);
    return window != nullptr && window->SupportsFullScreen() ? 1 : 0;
}

void GetAvailableResolution(int& width, int& height, int index, const render::RenderContext& context) {
    width = 0;
    height = 0;
    OpenGLView* view = ViewOf(context);
    // The sizes were zeroed first so that this return leaves 0 x 0.
    if (index < 0 || view == nullptr) return;
    const auto [w, h] = view->GetNativeFullscreenResolution();
    width = w;
    height = h;
}

bool EnterFullscreen(int /*width*/, int /*height*/, render::RenderContext& context) {
    // The view of this platform always goes full screen at its native
    // resolution, so the asked size is not kept.
    Window* window = WindowOf(context);
    if (window == nullptr) return false;
    // Read before the switch, since afterwards it would no longer tell whether the window was
    // already full screen.
    const bool wasFullScreen = window->IsFullScreen();
    const bool switched = window->SetFullScreen(true);
    // The flag matters here: a window that has just changed over does not take this path.
    if (wasFullScreen && switched) context.UpdateBackBufferSize(false);
    return switched;
}

bool ExitFullscreen(const render::RenderContext& context) {
    Window* window = WindowOf(context);
    return window != nullptr && window->SetFullScreen(false);
}

bool IsFullScreen(const render::RenderContext& context) {
    const Window* window = WindowOf(context);
    return window != nullptr && window->IsFullScreen();
}

}  // namespace tvk::game::fullscreen
