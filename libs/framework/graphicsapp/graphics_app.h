#pragma once
// The application base of every program that draws: the main window and its
// OpenGL view, the render device and its contexts, the frame timer that
// turns wall-clock time into fixed logic ticks, and the order of one
// main-loop pass (events, ticks, one drawn frame, screenshots, present).
// Programs implement MainLogic(bool) and MainDraw(float); everything runs on
// the main thread, which is also the render thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "framework/base_app.h"
#include "framework/graphicsapp/automation_link.h"
#include "framework/graphicsapp/connection_settings.h"
#include "framework/graphicsapp/main_loop_frame_timer.h"
#include "hal/render/context/render_context_desc.h"
#include "hal/render/device/render_device_callback.h"
#include "hal/window/window.h"
#include "math/geometry/rect.h"
#include "tvl/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk {

class RGBAImage;

namespace render {
class RenderContext;
}

class GraphicsApp : public BaseApp, public render::RenderDeviceCallback, public render::RenderDeviceOnEndFrame {
public:
    static constexpr uint32_t MAIN_LOOP_INTERVAL_MS = 20;

    // Creates the hardware information, render device and screenshot
    // singletons (main thread).
    GraphicsApp();
    ~GraphicsApp() override;

    void MainWindowInit(const SystemInitParams& params) override;
    void MainWindowShutdown() override;
    // Window and view (when missing), global render resources, the render
    // contexts, then OnMainInit with the context locked. False when the
    // contexts cannot be made or OnMainInit refuses.
    bool MainInit(const SystemInitParams& params) override;
    void MainShutdown() override;
    // One main-loop pass.
    void Update(float dt) override;
    void KeepAliveUpdate() override;
    Window* GetWindow() const override { return m_window.get(); }
    void SetWindow(std::unique_ptr<Window>&& window) override;
    shared_ptr<OpenGLView> GetView() const override { return m_view; }
    void SetView(const shared_ptr<OpenGLView>& view) override;
    void SetSystemInitParams(const SystemInitParams& params) override;
    void SetPostLogicTickCallback(const std::function<bool()>& callback) override;
    void SetFastUpdateLoopEnabled(bool enabled) override { m_Timer.SetFastUpdateLoopEnabled(enabled); }
    bool GetFastUpdateLoopEnabled() const override { return m_Timer.GetFastUpdateLoopEnabled(); }
    void SetPresentEnabled(bool enabled) override { m_presentEnabled = enabled; }
    bool GetPresentEnabled() const override { return m_presentEnabled; }
    // A graphics application runs MainLogic(bool): fatal.
    void MainLogic() override;

    virtual bool IsInsideMainLogic() const { return m_insideMainLogic; }
    virtual void SaveWindowPosition(const Window* window);
    // The start-up options; later ones override what "-rental" decoded.
    virtual void ProcessArguments(const SystemInitParams& params);
    virtual void PrintArgUsage();
    virtual void MainLogic(bool lastTickOfFrame) = 0;
    virtual void MainDraw(float dt) = 0;
    // Lets the program adjust the contexts' description before they are made.
    virtual void RenderContextInit(render::RenderContextDesc& desc) const;
    // Stops the application; false lets the window close.
    virtual bool WindowClosedCallback();
    void OnEndFrame() override;
    // Once, at the start of the first Update.
    virtual void OnFirstUpdate();
    // Before MainInit, for an application that may never draw a primitive:
    // their programs are not compiled at start-up but by their first user
    // (PrimitiveShaderFamily::Acquire), if one ever comes.
    void MakePrimitiveShadersAtFirstUse() { m_primitiveShadersAtFirstUse = true; }

    void ToggleFullscreenMode();
    void SetFullScreenMode(bool on);
    void SetCursor(const RGBAImage& image, unsigned hotX, unsigned hotY);
    void ResetCursor();
    void SetWindowTitle(const char* title);
    bool HasFocus() const;
    bool HasMainWindowView() const;
    // Pumps the window and sizes the back buffer; answers the ready state.
    render::RenderContextReadyState UpdateMainAppWindow();
    // The render device's primary context; null without a device.
    render::RenderContext* GetDefaultRenderContext() const;
    // Any thread: the event runs on the main thread just before the next
    // frame is drawn, never at once.
    void QueueMainDrawThreadEvent(const MainThreadEvent& e);
    // Main thread: runs queued draw events while the device is ready.
    void ExecuteMainDrawEvents();
    // The automation link (made by the constructor when the program installed
    // a link maker): connects when "-automate_ip" and "-automate_port" were
    // given, otherwise drops the link object.
    void SetupOrreryConnection(uint8_t mode);
    // Per-frame service of the link, when there is one.
    void ProcessOrreryConnection();
    // Lets a link that waits for the application send its ready frame.
    void SignalApplicationReadyForOrreryProcessing();
    AutomationLink* GetOrreryConnection() const { return m_orreryConnection.get(); }
    void LoadingComplete() {}
    void EnableNVAPI() {}

    void SetMaxForegroundFps(int fps) { m_maxFps[0] = fps; }
    void SetMaxBackgroundFps(int fps) { m_maxFps[1] = fps; }
    int GetMaxForegroundFps() const { return m_maxFps[0]; }
    int GetMaxBackgroundFps() const { return m_maxFps[1]; }
    void SetWindowInitParams(const WindowInitParams& params) { m_windowInitParams = params; }
    const WindowInitParams& GetWindowInitParams() const { return m_windowInitParams; }
    const ConnectionSettings& GetConnectionSettings() const { return m_connectionSettings; }
    ConnectionSettings& GetConnectionSettings() { return m_connectionSettings; }
    const std::string& GetToolServerAddress() const { return m_toolServerAddress; }
    const std::string& GetToolServerPort() const { return m_toolServerPort; }
    const std::string& GetAutomateAddress() const { return m_automateAddress; }
    const std::string& GetAutomatePort() const { return m_automatePort; }

    uint32_t GetMainLoopInterval() const { return m_Timer.GetMainLoopInterval(); }
    uint32_t GetMainLoopRate() const { return m_Timer.GetMainLoopRate(); }
    uint32_t GetLogicTick() const { return m_Timer.GetLogicTick(); }
    uint32_t GetFrameCount() const { return m_Timer.GetFrameCount(); }
    uint64_t GetUniqueLoopID() const { return m_Timer.GetUniqueLoopID(); }
    FPSCounter& GetFPSCounter() { return m_Timer.GetFPSCounter(); }

    static GraphicsApp* Instance() { return static_cast<GraphicsApp*>(GetAppInstance()); }

protected:
    MainLoopFrameTimer m_Timer;
    std::unique_ptr<AutomationLink> m_orreryConnection;

private:
    void HandleGlobalKeys();

    // Index 0 while the window has focus, 1 otherwise; 0 is no cap.
    int32_t m_maxFps[2] = {0, 0};
    std::unique_ptr<Window> m_window;
    shared_ptr<OpenGLView> m_view;
    ConnectionSettings m_connectionSettings;
    std::string m_toolServerAddress = "127.0.0.1";
    std::string m_toolServerPort;
    std::string m_automateAddress;
    std::string m_automatePort;
    Window::WindowClosedHandler m_windowClosedHandler;
    WindowInitParams m_windowInitParams;
    bool m_firstUpdateDone = false;
    bool m_primitiveShadersAtFirstUse = false;
    bool m_presentEnabled = true;
    bool m_insideMainLogic = false;
    std::function<bool()> m_postLogicTickCallback;
    MainThreadEvents m_mainDrawEvents;
    std::mutex m_mainDrawEventLock;

    // Whether the full-screen key combination was held on the previous pass.
    static inline bool fsKeyDownLastFrame = false;
};

}  // namespace tvk
