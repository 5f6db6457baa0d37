#pragma once
// What the version-7 scene's entities read of the frame the render thread
// is drawing: the highest classic level the camera leaves visible (the
// render state's camera position) and the render thread's frame count.
// They come from the render core; a program without one (a tool, a test of
// the scene alone) installs its own source.
#include <cstdint>

namespace tvk::quellmark::heptar {

struct SceneFrameState {
    int32_t m_cameraLevel = 0;
    uint32_t m_frame = 0;
};
using SceneFrameSource = SceneFrameState (*)();

// Null goes back to the render core's.
void SetSceneFrameSource(SceneFrameSource source);
int32_t CurrentCameraLevel();
uint32_t CurrentRenderFrame();

}  // namespace tvk::quellmark::heptar
