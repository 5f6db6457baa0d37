#include "framework/graphicsapp/graphics_app.h"

#include <array>
#include <mutex>

#include "core/assert.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/graphicutils/screengrabber.h"
#include "hal/hardware/hardware_info.h"
#include "hal/http/http_request.h"
#include "hal/input/input_state.h"
#include "hal/input/key_codes.h"
#include "hal/render/context/context_lost.h"
#include "hal/render/context/render_context.h"
#include "hal/render/renderstats/gpu_memory_zone.h"
#include "hal/render/device/render_device.h"
#include "hal/render/resources/global_resources.h"
#include "hal/thread/cpu_topology.h"
#include "hal/thread/this_thread.h"
#include "hal/thread/thread_pool.h"
#include "hal/time/frame_time.h"
#include "hal/time/system_timer.h"
#include "hal/window/display_connection.h"
#include "hal/window/opengl_view.h"
#include "heap/bucket_manager.h"
#include "logger/logger.h"
#include "tvl/memory/pool_debug.h"

// A fatal assertion that reports the condition that must hold.
#define GRAPHICSAPP_FATAL_UNLESS(cond, ...)                                \
    do {                                                                   \
        if (!(cond)) {                                                     \
            ::tvk::LogFatalError(#cond, __FILE__, __LINE__, 0, __VA_ARGS__); \
            ::tvk::InlineFatalBreak();                                     \
        }                                                                  \
    } while (0)

namespace tvk {

namespace {

constexpr int DEVICE_CALLBACK_PRIORITY = 1;
constexpr const char* USAGE_LINE =
    "Usage: GraphicsTestApp [-server <connect address> | -port <connect port> | -httpport <connect port> | "
    "-pack <pack path> | -clienttoken <token> | -toolserver <connect address> | -toolport <connect port> | "
    "-debugger <bool> ]";

bool IsKeyDown(int code) { return input::InputState::IsKeyDown(code); }

}  // namespace

GraphicsApp::GraphicsApp()
    : RenderDeviceCallback(false, DEVICE_CALLBACK_PRIORITY),
      RenderDeviceOnEndFrame(false),
      m_windowClosedHandler([this] { return WindowClosedCallback(); }) {
    m_Timer.SetMainLoopInterval(MAIN_LOOP_INTERVAL_MS);
    // A display that goes away stops the application in order, with exit
    // code 1; the frames until then draw nothing, and no answer of a web
    // request is waited for any more.
    display_connection::SetLostHandler([this] {
        http::AbandonTransfers();
        RequestStop(1);
    });
    hardware::HardwareInfo::Instance();
    new render::RenderDevice();
    if (graphicutils::Screengrabber::InstancePtr() == nullptr) {
        new graphicutils::Screengrabber();
    }
    if (AutomationLinkMaker makeLink = GetAutomationLinkMaker()) m_orreryConnection = makeLink();
    const std::array<uint32_t, 5> cores = threading::GetNumCoresByAffinity();
    this_thread::SetAffinity(cores[1] == 1 && cores[2] != 0 ? 3 : 1);
}

GraphicsApp::~GraphicsApp() {
    display_connection::SetLostHandler(nullptr);
    // The link sends screenshots from the grabber and logs through its sink:
    // it goes first, before the singletons it uses.
    m_orreryConnection.reset();
    render::RenderDevice::Destroy();
    hardware::HardwareInfo::Destroy();
    graphicutils::Screengrabber::Destroy();
}

void GraphicsApp::SetSystemInitParams(const SystemInitParams& params) {
    BaseApp::SetSystemInitParams(params);
    if (m_windowInitParams.width == 0) {
        m_windowInitParams.width = params.width;
        m_windowInitParams.height = params.height;
        m_windowInitParams.systemFlag = params.resizable;
    }
}

void GraphicsApp::MainWindowInit(const SystemInitParams& params) {
    SetSystemInitParams(params);
    hardware::HardwareInfo::Instance().InitPost();
    m_window = std::make_unique<Window>(this, params, m_windowInitParams);
    SetView(make_shared<OpenGLView>(0.0f, 0.0f, m_window->GetWidth(), m_window->GetHeight(), m_window.get(),
                                    GetInputHAL()));
    if (m_window->SupportsFullScreen() && m_window->WasFullScreenInPreviousSession() != m_window->IsFullScreen()) {
        if (GraphicsApp* app = Instance()) {
            app->ToggleFullscreenMode();
        }
    }
    m_window->RegisterWindowClosedHandler(&m_windowClosedHandler);
}

void GraphicsApp::SetWindow(std::unique_ptr<Window>&& window) { m_window = std::move(window); }

void GraphicsApp::SetView(const shared_ptr<OpenGLView>& view) {
    GRAPHICSAPP_FATAL_UNLESS(this_thread::IsMainThread(), nullptr);
    shared_ptr<OpenGLView> oldView = m_view;
    m_view = view;
    if (m_window) {
        m_window->SetView(view);
    }
    // Thread-pool render contexts draw into no view, so only the calling
    // thread's context and the primary one can hold one.
    render::RenderDevice& device = render::RenderDevice::Instance();
    render::RenderContext* primary = device.GetPrimaryRenderContext();
    render::RenderContext* current = device.GetCurrentThreadRenderContext();
    if (current != nullptr && current != primary) {
        current->SetView(view);
    }
    if (primary != nullptr) {
        primary->RunSynchronouslyOnRenderThread([view](render::RenderContext& context) { context.SetView(view); },
                                                true);
    }
    GRAPHICSAPP_FATAL_UNLESS(!oldView || oldView.get() == view.get() || oldView.unique(),
                             "Leaked OpenGLView shared_ptr (count %i)", oldView.use_count());
}

bool GraphicsApp::MainInit(const SystemInitParams& params) {
    display_connection::StopHereForTesting("window");
    if (!m_window && !m_view) {
        MainWindowInit(params);
    }
    // A display lost before or while the window was made, or the window
    // destroyed by another client as it was made, leaves nothing to make a
    // context on; the loss, or the destruction, has been said.
    if (render::IsGLContextLost()) return false;
    render::CreateGlobalResources(render::ResourceConfig());

    render::RenderContextDesc desc(m_view);
    RenderContextInit(desc);
    render::RenderDevice& device = render::RenderDevice::Instance();
    if (!device.CreateRenderContexts(desc)) {
        if (!render::IsGLContextLost()) LOG_ERROR("Failed to init RenderContext");
        return false;
    }
    RegisterRenderDeviceCallback(DEVICE_CALLBACK_PRIORITY);
    RegisterOnEndFrame();
    // Texture uploads from threads without a render context reach the
    // render thread through the main thread's draw events.
    device.SetMainThreadEventQueue([this](const render::MainThreadTask& task) {
        QueueMainDrawThreadEvent([task](BaseApp*) { task(); });
    });
    SetSystemInitParams(params);
    m_Timer.MainInit();

    render::RenderContext* context = device.GetCurrentThreadRenderContext();
    TVK_ASSERT(context != nullptr);
    if (context != nullptr) {
        context->LockContext();
    }
    // Its programs compile on the context just locked.
    if (!m_primitiveShadersAtFirstUse) PrimitiveShaderFamily::Create();
    UpdateMainAppWindow();
    const bool result = OnMainInit(params);
    if (result) {
        // Stays locked: the first Update unlocks it.
        m_view->StartUpdating();
    } else if (context != nullptr) {
        context->UnlockContext();
    }
    FrameTime::NewFrame();
    return result;
}

render::RenderContextReadyState GraphicsApp::UpdateMainAppWindow() {
    if (m_window) {
        m_window->Update();
    }
    // Sizing the back buffer is a GL call.
    if (render::IsGLContextLost()) return render::RenderContextReadyState::STATE_LOST;
    render::RenderContext* context = GetDefaultRenderContext();
    const OpenGLView* windowView = m_window ? m_window->GetView().get() : nullptr;
    const bool windowDrawsPrimary = context != nullptr && windowView == context->GetDesc().m_View.get();
    if (!windowDrawsPrimary && !m_view) {
        return render::RenderContextReadyState::STATE_READY;
    }
    const render::RenderContextReadyState state = render::RenderDevice::Instance().GetReadyState();
    if (state != render::RenderContextReadyState::STATE_READY || context == nullptr) {
        return state;
    }
    return context->UpdateBackBufferSize(false);
}

void GraphicsApp::MainShutdown() {
    UnregisterRenderDeviceCallback();
    render::RenderDevice::Instance().SetMainThreadEventQueue(render::MainThreadEventQueue());
    ThreadPoolSingleton::Instance().RunOnceOnAllThreads("Flush", [] {});
    ExecuteMainThreadEvents();
    // Its programs go while their context still stands, and on it: the
    // application's own shutdown may have let go of the context, and with
    // none current their deletes and the waits on their compile fences
    // would reach no context at all. That is this thread's own context, the
    // one they were made on (see MainInit): the primary one when it is
    // immediate; beside a deferred primary, whose GL context its render
    // thread alone holds, the main thread's own, which shares its objects
    // (the programs' caches are this thread's too).
    render::RenderContext* context = GetDefaultRenderContext();
    render::RenderContext* own =
        context != nullptr ? render::RenderDevice::Instance().GetCurrentThreadRenderContext() : nullptr;
    const bool locked = own != nullptr && own->LockContext();
    PrimitiveShaderFamily::Destroy();
    if (locked) own->UnlockContext();
    if (context != nullptr) {
        context->Shutdown();
    }
    render::DestroyGlobalResources();
    render::RenderDevice::Destroy();
    BucketManager::PrintMetrics();
    ThreadPoolSingleton::Destroy();
    shareduniquedebug::ValidatePoolsAreEmpty();
}

void GraphicsApp::MainWindowShutdown() {
    GRAPHICSAPP_FATAL_UNLESS(GetDefaultRenderContext() == nullptr,
                             "Call MainShutdown() before calling MainWindowShutdown()!");
    if (m_window) {
        if (const shared_ptr<OpenGLView>& view = m_window->GetView()) {
            view->StopUpdating();
        }
        m_window.reset();
    }
}

void GraphicsApp::KeepAliveUpdate() { m_Timer.GetFPSCounter().Reset(); }

void GraphicsApp::SetPostLogicTickCallback(const std::function<bool()>& callback) {
    m_postLogicTickCallback = callback;
}

void GraphicsApp::MainLogic() {
    TVK_FATAL("A graphics application runs MainLogic(bool), not MainLogic()");
}

void GraphicsApp::SaveWindowPosition(const Window*) {}

void GraphicsApp::ProcessArguments(const SystemInitParams& params) {
    const std::string rental = params.GetParameter("-rental");
    if (!rental.empty()) {
        if (DecodeRentalURL(m_connectionSettings, rental)) {
            LOG_DEBUG("Will connect to game server at %s on port %s and HTTP port %s",
                      m_connectionSettings.serverAddress.c_str(), m_connectionSettings.serverPort.c_str(),
                      m_connectionSettings.httpPort.c_str());
        } else {
            LOG_ERROR("Malformed rental URL '%s', ignoring -rental", rental.c_str());
        }
    }
    struct Option {
        const char* name;
        std::string* target;
        const char* logFormat;
    };
    const Option options[] = {
        {"-server", &m_connectionSettings.serverAddress, "Will look for game server at: %s"},
        {"-port", &m_connectionSettings.serverPort, "Will connect to game server on port: %s"},
        {"-httpport", &m_connectionSettings.httpPort, "Will connect to game server on http port: %s"},
    };
    for (const Option& option : options) {
        const std::string value = params.GetParameter(option.name);
        if (!value.empty()) {
            *option.target = value;
            LOG_DEBUG(option.logFormat, value.c_str());
        }
    }
    if (!params.GetParameter("-pack").empty()) {
        LOG_ERROR("Local mode loading is not supported in Final build");
    }
    const std::string token = params.GetParameter("-clienttoken");
    if (!token.empty()) {
        m_connectionSettings.clientToken = token;
        LOG_DEBUG("Received a client token on the command line");
    }
    const Option toolOptions[] = {
        {"-toolserver", &m_toolServerAddress, "Got tool server address: %s"},
        {"-toolport", &m_toolServerPort, "Got tool port address: %s"},
        {"-automate_ip", &m_automateAddress, "Got automate server address: %s"},
        {"-automate_port", &m_automatePort, "Got automate port: %s"},
    };
    for (const Option& option : toolOptions) {
        const std::string value = params.GetParameter(option.name);
        if (!value.empty()) {
            *option.target = value;
            LOG_DEBUG(option.logFormat, value.c_str());
        }
    }
    if (params.args.GetArgc() < 2) {
        PrintArgUsage();
    }
}

void GraphicsApp::PrintArgUsage() { LOG_PRINTF("%s", USAGE_LINE); }

void GraphicsApp::RenderContextInit(render::RenderContextDesc&) const {}

bool GraphicsApp::WindowClosedCallback() {
    SetAppRunning(false);
    return false;
}

void GraphicsApp::OnEndFrame() {}

void GraphicsApp::OnFirstUpdate() {}

void GraphicsApp::Update(float dt) {
    render::ScopedGPUMemoryZone updateZone("GraphicsAppUpdate");
    GRAPHICSAPP_FATAL_UNLESS(m_Timer.GetMainLoopInterval() > 0, nullptr);
    if (display_connection::IsDisplayLost()) {
        // Only the stop request is left to run.
        ExecuteMainThreadEvents();
        return;
    }
    UpdateInternal();

    render::RenderDevice& device = render::RenderDevice::Instance();
    if (!m_firstUpdateDone) {
        OnFirstUpdate();
        render::RenderContext* primary = device.GetPrimaryRenderContext();
        render::RenderContext* defaultContext = GetDefaultRenderContext();
        if (primary != nullptr && defaultContext != nullptr && defaultContext->GetBackBuffer() != nullptr) {
            primary->SetRenderTargets(defaultContext->GetBackBuffer());
        }
        if (render::RenderContext* current = device.GetCurrentThreadRenderContext()) {
            current->UnlockContext();
        }
        m_firstUpdateDone = true;
    }

    const uint32_t ticks = m_Timer.Update(HasFocus() ? m_maxFps[0] : m_maxFps[1]);

    render::ScopedGPUMemoryZone renderingZone("GraphicsAppUpdate_RenderingEnabled");
    HandleGlobalKeys();

    render::RenderContext* current = device.GetCurrentThreadRenderContext();
    GRAPHICSAPP_FATAL_UNLESS(current != nullptr, "a main-loop pass needs the calling thread's render context");
    std::lock_guard<render::RenderContext> contextLock(*current);

    UpdateMainAppWindow();
    // The window's event pump is where the display is most often found
    // gone, or the window destroyed from outside: nothing more is drawn,
    // presented or read back on it, and the stop request it queued (the
    // loss's, or the close's) runs now.
    if (render::IsGLContextLost()) {
        ExecuteMainThreadEvents();
        return;
    }
    ExecuteMainDrawEvents();

    m_insideMainLogic = true;
    for (uint32_t i = 0; i < ticks; ++i) {
        const bool lastTick = i == ticks - 1;
        MainLogic(lastTick);
        m_Timer.MainLogic();
        if (!lastTick && m_postLogicTickCallback && !m_postLogicTickCallback()) {
            break;
        }
    }
    m_insideMainLogic = false;

    render::RenderContext* context = GetDefaultRenderContext();
    if (context != nullptr && context->Begin()) {
        FPSCounter& fps = m_Timer.GetFPSCounter();
        FrameTime::NewFrame();
        fps.RecordDrawStartTime(FrameTime::GetCurrentTimeNS());
        MainDraw(dt);
        fps.RecordDrawEndTime(SystemTimer::GetTimeNS());
        fps.UpdateFPSCounter();
        fps.UpdateLPSCounter();
        context->End();
    }
    graphicutils::Screengrabber::Instance().OnScreenGrabbed();
    if (context != nullptr && HasMainWindowView() && m_presentEnabled) {
        context->Present();
    }
    m_Timer.PostFrameUpdate();
    device.OnEndFrame();
}

void GraphicsApp::HandleGlobalKeys() {
    using namespace input;
    // A chord counts while its keys are held, and also when its last key was
    // pressed since the last pass with the others then held: at a few frames
    // a second a quick tap's press and release both come in one pump, before
    // this look could see the key down.
    const InputState::KeyPressList presses = InputState::TakeKeyPresses();
    const auto downNow = [](int code) { return IsKeyDown(code); };
    auto seen = [&presses, &downNow](int key, auto heldWith) {
        if (IsKeyDown(key) && heldWith(downNow)) return true;
        for (const KeyPress& press : presses) {
            if (press.code == key && heldWith([&press](int code) { return press.WasHeld(code); })) return true;
        }
        return false;
    };
    auto commandAndControl = [](auto held) {
        return (held(NOWARN_KEY_WIN_LEFT) || held(NOWARN_KEY_WIN_RIGHT)) &&
               (held(NOWARN_KEY_CONTROL_LEFT) || held(NOWARN_KEY_CONTROL_RIGHT));
    };
    if (seen(KEY_F, commandAndControl)) {
        if (!fsKeyDownLastFrame) {
            ToggleFullscreenMode();
            // A tap already over does not hold the next one back.
            fsKeyDownLastFrame = IsKeyDown(KEY_F) && commandAndControl(downNow);
        }
    } else {
        fsKeyDownLastFrame = false;
    }
    // Only the left command key quits.
    if (seen(KEY_Q, [](auto held) { return held(NOWARN_KEY_WIN_LEFT); })) {
        WindowClosedCallback();
    }
}

void GraphicsApp::ToggleFullscreenMode() {
    if (m_window) {
        SetFullScreenMode(!m_window->IsFullScreen());
    }
}

void GraphicsApp::SetFullScreenMode(bool on) {
    if (!m_window || !m_window->GetView()) {
        return;
    }
    const shared_ptr<OpenGLView>& view = m_window->GetView();
    const std::pair<int, int> resolution = view->GetNativeFullscreenResolution();
    const uint32_t width = static_cast<uint32_t>(resolution.first);
    const uint32_t height = static_cast<uint32_t>(resolution.second);
    if (width == 0 || height == 0) {
        return;
    }
    view->SetFullScreenResolution(width, height);
    m_window->SetFullScreen(on);
}

void GraphicsApp::SetCursor(const RGBAImage& image, unsigned hotX, unsigned hotY) {
    if (m_window && m_window->GetView()) {
        m_window->GetView()->SetCursor(image, hotX, hotY);
    }
}

void GraphicsApp::ResetCursor() {
    if (m_window && m_window->GetView()) {
        m_window->GetView()->ResetCursor();
    }
}

void GraphicsApp::SetWindowTitle(const char* title) {
    if (m_window) {
        m_window->SetWindowTitle(title);
    }
}

bool GraphicsApp::HasFocus() const { return m_window && m_window->GetView() && m_window->GetView()->HasFocus(); }

bool GraphicsApp::HasMainWindowView() const {
    render::RenderContext* context = GetDefaultRenderContext();
    return m_window && m_window->GetView() && context != nullptr &&
           m_window->GetView().get() == context->GetDesc().m_View.get();
}

render::RenderContext* GraphicsApp::GetDefaultRenderContext() const {
    render::RenderDevice* device = render::RenderDevice::InstancePtr();
    return device != nullptr ? device->GetPrimaryRenderContext() : nullptr;
}

void GraphicsApp::QueueMainDrawThreadEvent(const MainThreadEvent& e) {
    std::lock_guard<std::mutex> lock(m_mainDrawEventLock);
    m_mainDrawEvents.push_back(e);
}

void GraphicsApp::ExecuteMainDrawEvents() {
    GRAPHICSAPP_FATAL_UNLESS(tvk::this_thread::IsMainThread(), nullptr);
    render::RenderDevice& device = render::RenderDevice::Instance();
    while (device.GetReadyState() == render::RenderContextReadyState::STATE_READY) {
        MainThreadEvent event;
        if (!TakeFirstEvent(m_mainDrawEventLock, m_mainDrawEvents, event)) return;
        event(this);
    }
}

void GraphicsApp::SetupOrreryConnection(uint8_t mode) {
    if (m_automateAddress.empty() || m_automatePort.empty()) {
        m_orreryConnection.reset();
        LOG_DEBUG("Port and IP not specified, skipping Orrery init");
        return;
    }
    if (!m_orreryConnection) {
        AutomationLinkMaker makeLink = GetAutomationLinkMaker();
        if (makeLink == nullptr) {
            TVK_FATAL("Automation was asked for, but this program has no automation link");
        }
        m_orreryConnection = makeLink();
    }
    if (!m_orreryConnection->Init(m_automateAddress, m_automatePort, mode)) {
        TVK_FATAL("Failed to init Testframework Connection");
    }
    m_orreryConnection->SetDoShutdown([this] { SetAppRunning(false); });
    graphicutils::Screengrabber::Instance().SetScreenshotSaveMode(graphicutils::Screengrabber::SAVE_MODE_MEMORY);
}

void GraphicsApp::ProcessOrreryConnection() {
    if (m_orreryConnection) m_orreryConnection->MainLogic();
}

void GraphicsApp::SignalApplicationReadyForOrreryProcessing() {
    if (m_orreryConnection) m_orreryConnection->SetApplicationIsReady();
}

}  // namespace tvk
