#pragma once
// The client's application object: the graphics frame that owns the game
// client object, the render core, the logic thread that runs its game shell,
// the input system and the optional store integration. It turns the command
// line into the client's arguments, creates the rendering resources and
// starts the logic thread once the window exists, meets the logic thread at
// the renderer's frame barrier in every app frame, shuts everything down in
// a fixed order, and receives program crashes and failed allocations.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/graphicsapp/graphics_app.h"
#include "hal/file/filename.h"
#include "hal/input/input.h"
#include "hal/input/input_handler.h"
#include "hal/system/callstack/crash_handler.h"
#include "hal/thread/thread.h"
#include "heap/out_of_memory_handler.h"
#include "quellclient/client/client.h"
#include "quellclient/debug/tools_host.h"
#include "quellmark/quellrendercore/quell_render_core.h"

namespace tvk {

class Steam;

class QuellClient final : public GraphicsApp,
                          public callstack::CrashHandlerInterface,
                          public callstack::OutOfMemoryHandlerInterface {
public:
    static constexpr const char* MAX_FRAMES_OPTION = "-maxframes";
    static constexpr const char* CRASH_DUMP_FILE = "CrashLogDump.txt";
    static constexpr unsigned MAX_SHARED_POOL_THREADS = 4;
    static constexpr int MAX_FPS = 60;

    QuellClient();
    ~QuellClient() override;

    static QuellClient* QuellInstance() { return static_cast<QuellClient*>(GetAppInstance()); }

    // Client folders and log file, the client's arguments (a bad one ends
    // the process with exit code 1), input, random seeds, the worker pool,
    // then the frame's own initialisation.
    bool MainInit(const SystemInitParams& params) override;
    // For a start that cannot go as far as MainInit (no display): a
    // command line the client cannot use ends the process with the usage
    // text, as MainInit would have.
    static void CheckCommandLine(const SystemInitParams& params);
    // The window is up: title, frame-rate caps, then the logic thread, which
    // has named itself and initialised its side before this returns.
    bool OnMainInit(const SystemInitParams& params) override;
    void MainShutdown() override;
    void Update(float dt) override;
    void MainLogic(bool lastTickOfFrame) override;
    void MainDraw(float dt) override;
    void RenderContextInit(render::RenderContextDesc& desc) const override;
    input::Input* GetInputHAL() override { return &m_input; }
    void DeviceLostFocus() override;
    void PauseAudio() override;
    // The window moved or was resized: its placement goes to the client.
    void SaveWindowPosition(const Window* window) override;
    void ResumeAudio() override;

    // Crash handling: the crash dump is written with secrets masked.
    void HandleProgramCrash(const callstack::TvkException& exception) override;
    void HandleProgramCrash(const std::exception& exception) override;
    void AllocationFailed(size_t size) const override;
    void GenerateCrashLog(const std::string& text) const;
    static Filename GetCrashLogPath();

    std::unique_ptr<Steam>& GetSteamSDK() { return m_steam; }
    quellmark::Client& GetClient() { return m_client; }
    uint32_t GetFramesDrawn() const { return m_framesDrawn; }
    bool IsLogicThreadInitialised() const { return m_logicThreadInitialised.load(); }
    quellmark::QuellRenderCore_Impl& GetRenderCore() { return *m_renderCore; }
    // The frame rate and the triangles of the last frame the default
    // context finished, as the render thread last read them (it owns the
    // context and the counter): for the logic thread's performance capture.
    float GetLastFrameFps() const { return m_lastFrameFps.load(std::memory_order_relaxed); }
    uint32_t GetLastFrameTriangles() const { return m_lastFrameTriangles.load(std::memory_order_relaxed); }

private:
    // App thread, window ready: the rendering resources, then the render
    // thread's side of the core and the renderer.
    void CreateRenderingResources();
    // App thread, once the first frame is presented: the core's programs
    // and atlas (unless an upload made them first), the pool's render
    // contexts, then the core's Init with the version-7 engine. Once.
    void FinishStartUp();
    // App thread, after a pass's present: once the frame limit is reached,
    // says so and stops the application.
    void StopAtFrameLimit();
    void RenderThreadInit();
    void LogicThreadInit();
    void LogicThreadRun();
    void SetupSteamOverlayCallbacks();

    quellmark::Client m_client;
    std::unique_ptr<quellmark::QuellRenderCore_Impl> m_renderCore;
    Thread m_logicThread;
    input::Input m_input;
    input::InputHandler m_defaultInputHandler;
    std::unique_ptr<Steam> m_steam;
    // The developer tools over the version-7 frame; render thread.
    quellmark::ToolsHostSlot m_tools;
    std::function<void(bool)> m_overlayChangedCallback;
    bool m_renderingInitialised = false;
    std::atomic<bool> m_logicThreadInitialised {false};
    bool m_drawnThisUpdate = false;
    bool m_startUpFinished = false;

    // The frame's own options, set aside from the client's arguments.
    SystemInitParams m_frameParams;
    // 0: no limit.
    uint32_t m_maxFrames = 0;
    uint32_t m_framesDrawn = 0;
    bool m_stoppedAtFrameLimit = false;
    uint32_t m_appFrames = 0;
    std::atomic<float> m_lastFrameFps {0.0f};
    std::atomic<uint32_t> m_lastFrameTriangles {0};
};

}  // namespace tvk
