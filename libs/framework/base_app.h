#pragma once
// Abstract base of the process's one application object. The host drives its
// start-up, per-frame and shut-down hooks on the main thread; any thread may
// hand the main thread small callables (main-thread events), which run at the
// start of the next update. Assertion reports go to the log while it lives.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/assert.h"
#include "framework/system_init_params.h"
#include "hal/window/window_owner.h"
#include "logger/logger_assertion_presenter.h"
#include "tvl/array.h"
#include "tvl/fixed_function.h"
#include "tvl/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk {

namespace input {
class Input;
}
class Window;
class OpenGLView;
class BaseApp;

using MainThreadEvent = fixedfunction::function<void(BaseApp*), 128, 16>;

class BaseApp : public WindowOwner {
public:
    BaseApp();
    virtual ~BaseApp();
    BaseApp(const BaseApp&) = delete;
    BaseApp& operator=(const BaseApp&) = delete;

    virtual void Configure(SystemInitParams& params);
    virtual void MainWindowInit(const SystemInitParams& params);
    virtual void MainWindowShutdown();
    // Stores the parameters, then answers OnMainInit.
    virtual bool MainInit(const SystemInitParams& params);
    virtual void MainShutdown();
    // Runs the queued main-thread events, then MainLogic.
    virtual void Update(float dt);
    virtual void Resize(float width, float height);
    virtual void KeepAliveUpdate();
    virtual void SetAppRunning(bool running);
    input::Input* GetInputHAL() override;
    virtual Window* GetWindow() const;
    // A base application has no window: both setters are fatal.
    virtual void SetWindow(std::unique_ptr<Window>&& window);
    virtual shared_ptr<OpenGLView> GetView() const;
    virtual void SetView(const shared_ptr<OpenGLView>& view);
    virtual void SetSystemInitParams(const SystemInitParams& params);
    virtual void DeviceLostFocus();
    virtual void PauseAudio();
    virtual void ResumeAudio();
    virtual void SetPostLogicTickCallback(const std::function<bool()>& callback);
    // URLs the application was asked to open, while it runs.
    virtual void OsxOpenUrls(Array<std::string>&& urls);
    virtual void SetFastUpdateLoopEnabled(bool enabled);
    virtual bool GetFastUpdateLoopEnabled() const;
    virtual void SetPresentEnabled(bool enabled);
    virtual bool GetPresentEnabled() const;
    virtual bool OnMainInit(const SystemInitParams& params);
    virtual void MainLogic() = 0;

    // On the main thread: runs `e` at once. Elsewhere: queues a copy for the
    // next update.
    void QueueMainThreadEvent(const MainThreadEvent& e);
    // Any thread: the application stops at the main thread's next update, in
    // the order of a close (the logic thread joined, the GPU objects released
    // on the thread that owns them), and the process then ends with
    // `exitCode`. For a stop the program decides on itself, never std::exit
    // from another thread: the process ends on its process thread
    // (hal/platform/process_end.h, for an end that cannot wait for a stop).
    void RequestStop(int32_t exitCode);
    // The window's close requests come this way, as main-thread events.
    void RunOnAppThread(const AppThreadTask& task) override;
    // Returns once `e` has run on the main thread. Deadlocks when called from
    // a thread the main thread is waiting for.
    void RunSynchronousMainThreadEvent(const MainThreadEvent& e);
    // Main thread only. Runs the queue until it is empty, including events
    // queued meanwhile; the lock is not held while an event runs.
    void ExecuteMainThreadEvents();
    // Events queued from other threads and not yet run.
    size_t GetPendingMainThreadEventCount();

    bool GetAppRunning() const { return m_appRunning; }
    bool GetExitAfterInit() const { return m_exitAfterInit; }
    int32_t GetExitCode() const { return m_exitCode; }
    const SystemInitParams& GetSystemInitParams() const { return m_systemInitParams; }

    static void SetAppInstance(BaseApp* app) { m_pApp = app; }
    static BaseApp* GetAppInstance() { return m_pApp; }

protected:
    using MainThreadEvents = fixed_vector<MainThreadEvent, 4>;

    void UpdateInternal();
    // Takes the first of the events, under their lock; false when there is none.
    static bool TakeFirstEvent(std::mutex& lock, MainThreadEvents& events, MainThreadEvent& out);

    bool m_exitAfterInit = false;
    bool m_appRunning = false;
    SystemInitParams m_systemInitParams;
    logger::LoggerAssertionPresenter m_assertionPresenter;
    ScopedAssertionPresenter m_scopedAssertionPresenter;
    int32_t m_exitCode = 0;

private:
    MainThreadEvents m_mainThreadEvents;
    std::mutex m_mainThreadEventLock;

    static inline BaseApp* m_pApp = nullptr;
};

}  // namespace tvk
