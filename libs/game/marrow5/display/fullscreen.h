#pragma once
// Switches the window behind a render context in and out of full screen.
// Full screen is offered at one resolution, the view's native one, and only
// where the window system supports it.
namespace tvk::render {
class RenderContext;
}

namespace tvk::game::fullscreen {

// 1 when the window can go full screen, else 0.
int GetNumAvailableResolutions(const render::RenderContext& context);
// The view's native full-screen resolution for any index; 0 x 0 for a
// negative one or without a view.
void GetAvailableResolution(int& width, int& height, int index, const render::RenderContext& context);
// False without a window; otherwise the window's switch result. A window that
// was already full screen has its back buffer re-sized.
bool EnterFullscreen(int width, int height, render::RenderContext& context);
bool ExitFullscreen(const render::RenderContext& context);
bool IsFullScreen(const render::RenderContext& context);

}  // namespace tvk::game::fullscreen
