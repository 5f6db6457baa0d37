#pragma once
// Switching the window of a render context in and out of full screen. A
// context whose view has no window answers false (and 0 resolutions) and is
// left as it is.
namespace tvk::render {
class RenderContext;
}

namespace tvk::game::fullscreen {

// 1 where the window system can go full screen, else 0.
int GetNumAvailableResolutions(const render::RenderContext& context);
// The view's native full-screen size for any index; 0 x 0 for a negative one.
void GetAvailableResolution(int& width, int& height, int index, const render::RenderContext& context);
bool EnterFullscreen(int width, int height, render::RenderContext& context);
bool ExitFullscreen(const render::RenderContext& context);
bool IsFullScreen(const render::RenderContext& context);

}  // namespace tvk::game::fullscreen
