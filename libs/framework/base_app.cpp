#include "framework/base_app.h"

#include "hal/thread/fence.h"
#include "hal/thread/this_thread.h"

namespace tvk {

BaseApp::BaseApp()
    : m_assertionPresenter(logger::default_logger()), m_scopedAssertionPresenter(m_assertionPresenter) {}

// Events still queued are destroyed without running.
BaseApp::~BaseApp() = default;

void BaseApp::Configure(SystemInitParams&) {}
void BaseApp::MainWindowInit(const SystemInitParams&) {}
void BaseApp::MainWindowShutdown() {}

bool BaseApp::MainInit(const SystemInitParams& params) {
    SetSystemInitParams(params);
    return OnMainInit(params);
}

void BaseApp::MainShutdown() {}

void BaseApp::Update(float /*dt*/) {
    UpdateInternal();
    MainLogic();
}

void BaseApp::Resize(float, float) {}
void BaseApp::KeepAliveUpdate() {}
void BaseApp::SetAppRunning(bool running) { m_appRunning = running; }
input::Input* BaseApp::GetInputHAL() { return nullptr; }
Window* BaseApp::GetWindow() const { return nullptr; }

void BaseApp::SetWindow(std::unique_ptr<Window>&&) { TVK_FATAL("a base application has no window"); }

shared_ptr<OpenGLView> BaseApp::GetView() const { return shared_ptr<OpenGLView>(); }

void BaseApp::SetView(const shared_ptr<OpenGLView>&) { TVK_FATAL("a base application has no view"); }

void BaseApp::SetSystemInitParams(const SystemInitParams& params) { m_systemInitParams = params; }
void BaseApp::DeviceLostFocus() {}
void BaseApp::PauseAudio() {}
void BaseApp::ResumeAudio() {}
void BaseApp::SetPostLogicTickCallback(const std::function<bool()>&) {}
void BaseApp::OsxOpenUrls(Array<std::string>&&) {}
void BaseApp::SetFastUpdateLoopEnabled(bool) {}
bool BaseApp::GetFastUpdateLoopEnabled() const { return false; }
void BaseApp::SetPresentEnabled(bool) {}
bool BaseApp::GetPresentEnabled() const { return true; }
bool BaseApp::OnMainInit(const SystemInitParams&) { return true; }

void BaseApp::QueueMainThreadEvent(const MainThreadEvent& e) {
    if (this_thread::IsMainThread()) {
        e(this);
        return;
    }
    std::lock_guard<std::mutex> lock(m_mainThreadEventLock);
    m_mainThreadEvents.push_back(e);
}

void BaseApp::RequestStop(int32_t exitCode) {
    QueueMainThreadEvent([exitCode](BaseApp* app) {
        app->m_exitCode = exitCode;
        app->SetAppRunning(false);
    });
}

void BaseApp::RunOnAppThread(const AppThreadTask& task) {
    QueueMainThreadEvent(MainThreadEvent([task](BaseApp*) { task(); }));
}

void BaseApp::RunSynchronousMainThreadEvent(const MainThreadEvent& e) {
    if (this_thread::IsMainThread()) {
        e(this);
        return;
    }
    Fence done;
    const MainThreadEvent* event = &e;
    Fence* fence = &done;
    {
        std::lock_guard<std::mutex> lock(m_mainThreadEventLock);
        m_mainThreadEvents.push_back([event, fence](BaseApp* app) {
            (*event)(app);
            fence->Signal();
        });
    }
    done.Wait();
}

size_t BaseApp::GetPendingMainThreadEventCount() {
    std::lock_guard<std::mutex> lock(m_mainThreadEventLock);
    return m_mainThreadEvents.size();
}

void BaseApp::ExecuteMainThreadEvents() {
    if (!this_thread::IsMainThread()) {
        LogFatalError("tvk::this_thread::IsMainThread()", __FILE__, __LINE__, 0, nullptr);
        InlineFatalBreak();
    }
    for (;;) {
        MainThreadEvent event;  // ends with its run, before the next is taken
        if (!TakeFirstEvent(m_mainThreadEventLock, m_mainThreadEvents, event)) return;
        event(this);
    }
}

bool BaseApp::TakeFirstEvent(std::mutex& lock, MainThreadEvents& events, MainThreadEvent& out) {
    std::lock_guard<std::mutex> guard(lock);
    if (events.empty()) return false;
    out = events.front();
    events.erase(events.begin());
    return true;
}

void BaseApp::UpdateInternal() {
    this_thread::SetMainThread(false);
    ExecuteMainThreadEvents();
}

}  // namespace tvk
