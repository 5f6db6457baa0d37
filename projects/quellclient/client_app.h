#pragma once
// The client program's application object until the client core takes its
// place: it opens the main window through the graphics frame, clears the
// screen every frame and stops when the window closes (or, for tests, after
// the number of frames given with "-maxframes").
#include <cstdint>

#include "framework/graphicsapp/graphics_app.h"
#include "hal/input/input.h"

namespace tvk::quellclient {

class ClientApp : public GraphicsApp {
public:
    static constexpr const char* MAX_FRAMES_OPTION = "-maxframes";

    // Creates the shared worker pool (min(hardware threads, 4) workers),
    // then the frame's own initialisation.
    bool MainInit(const SystemInitParams& params) override;
    bool OnMainInit(const SystemInitParams& params) override;
    // 24 colour bits, 16 depth bits, no deferral: the client draws through an
    // immediate context on the app thread.
    void RenderContextInit(render::RenderContextDesc& desc) const override;
    input::Input* GetInputHAL() override { return &m_input; }
    void MainLogic(bool lastTickOfFrame) override;
    void MainDraw(float dt) override;
    // One main-loop pass, then the task runner's responses and retirements.
    void Update(float dt) override;

    uint32_t GetFramesDrawn() const { return m_framesDrawn; }

private:
    input::Input m_input;
    // 0: no limit.
    uint32_t m_maxFrames = 0;
    uint32_t m_framesDrawn = 0;
};

}  // namespace tvk::quellclient
