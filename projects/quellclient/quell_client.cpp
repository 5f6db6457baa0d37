#include "quellclient/quell_client.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <future>
#include <memory>
#include <thread>

#include "core/assert.h"
#include "debug/debug_ui_manager.h"
#include "hal/file/file.h"
#include "hal/hardware/hardware_info.h"
#include "hal/notifications/local_notifications.h"
#include "hal/platform/steam.h"
#include "hal/render/context/context_lost.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/system/callstack/callstack.h"
#include "hal/system/callstack/callstack_resolved.h"
#include "hal/task/task_runner.h"
#include "hal/window/opengl_view.h"
#include "hal/window/window.h"
#include "hal/thread/this_thread.h"
#include "hal/thread/thread_pool.h"
#include "logger/debug_output.h"
#include "logger/logger.h"
#include "math/random/random.h"
#include "math/vector/vector4.h"
#include "quellclient/client/client_args.h"
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/clientlib/error/secret_mask.h"
#include "quellmark/torvik3/dash3d/heptar/model_submission_reader_heptar.h"
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

namespace tvk {

namespace {

std::vector<std::string> CommandLine(const SystemInitParams& params) {
    std::vector<std::string> out;
    for (size_t i = 0; i < params.args.GetArgc(); ++i) out.push_back(params.args.GetArgv(i));
    return out;
}

}  // namespace

QuellClient::QuellClient()
    : m_client(*this),
      m_tools([this](graphics::MW7Core& core) {
          return std::make_unique<quellmark::ToolsHost>(core, m_input, quellmark::VovoVodur3Cache::GetRootStorage());
      }) {
    m_renderCore = std::make_unique<quellmark::QuellRenderCore_Impl>(*this);
    // The process's renderer is made here, on the app thread, before the
    // logic thread can ask for it.
    quellmark::dash3d::VYRRenderer::GetInstance();
    // The debug UI builds its font atlas as it is made, on the processor
    // alone: here, while the process thread may still be loading the OpenGL
    // library, rather than in front of the first frame.
    debug::DebugUIManager::Instance();
    callstack::CrashHandler::Set(this);
    callstack::OutOfMemoryHandler::Set(this);
    notifications::SetAppName("QuellClient", "com.torvik.quellclient");
}

QuellClient::~QuellClient() {
    if (callstack::CrashHandler::Get() == this) callstack::CrashHandler::Set(nullptr);
    if (callstack::OutOfMemoryHandler::Get() == this) callstack::OutOfMemoryHandler::Set(nullptr);
    m_renderCore.reset();
}

bool QuellClient::MainInit(const SystemInitParams& params) {
    m_client.Init();
    // The crash of an earlier run is reported now that this run logs.
    callstack::CrashHandler::ReportPreviousCrash();

    if (Steam::ValidateSteamAPIExists()) {
        m_steam = std::make_unique<Steam>();
        if (!m_steam->Init(0, false)) return false;
    }

    const std::vector<std::string> commandLine = CommandLine(params);
    LOG_INFO("QUELLCLIENT assemble Command-line args from: %s", quellmark::ArgsForLog(commandLine).c_str());
    const quellmark::AssembledArgs assembled = quellmark::AssembleClientArgs(commandLine);
    m_client.Main(assembled.client);

    std::vector<const char*> frameArgv;
    for (const std::string& arg : assembled.frame) frameArgv.push_back(arg.c_str());
    m_frameParams = params;
    m_frameParams.args = Args(static_cast<int>(frameArgv.size()), frameArgv.data());

    m_input.Init();
    m_input.SetDefaultInputHandler(&m_defaultInputHandler);
    SetupSteamOverlayCallbacks();

    const int seed = static_cast<int>(std::time(nullptr));
    math::g_Rand.SetSeed(seed);
    std::srand(static_cast<unsigned>(seed));
    std::srand(static_cast<unsigned>(seed));

    if (!ThreadPoolSingleton::Exists()) {
        const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
        ThreadPoolSingleton::Create(std::min(hardware, MAX_SHARED_POOL_THREADS));
    }
    // The first frame is presented before the pool's contexts are made
    // (FinishStartUp); until then pool render work runs on this thread.
    render::RenderDevice::Instance().DelaySecondaryRenderContexts();
    // Only the version-7 engine and its tools draw primitives: the classic
    // path never needs their programs.
    MakePrimitiveShadersAtFirstUse();
    return GraphicsApp::MainInit(m_frameParams);
}

void QuellClient::CheckCommandLine(const SystemInitParams& params) {
    // The desktop client: the mobile frame size plays no part in the check.
    if (!quellmark::IsUsableCommandLine(CommandLine(params), false)) quellmark::Client::Usage();
}

void QuellClient::SetupSteamOverlayCallbacks() {
    // Only a store client has an overlay, and none runs on this platform.
    if (!m_steam || !m_steam->GetSteamOverlayModule()) return;
}

void QuellClient::RenderContextInit(render::RenderContextDesc& desc) const {
    desc.m_ColourBufferBits = 24;
    desc.m_DepthBufferBits = 16;
    desc.m_DeferredContext = false;
}

bool QuellClient::OnMainInit(const SystemInitParams&) {
    ProcessArguments(m_frameParams);
    const std::string maxFrames = m_frameParams.GetParameter(MAX_FRAMES_OPTION);
    if (!maxFrames.empty()) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(maxFrames.c_str(), &end, 10);
        if (end == maxFrames.c_str() || *end != '\0' || value == 0 || value > UINT32_MAX) {
            LOG_ERROR("Ignoring %s '%s': not a positive frame count", MAX_FRAMES_OPTION, maxFrames.c_str());
        } else {
            m_maxFrames = static_cast<uint32_t>(value);
        }
    }

    // With "-automate_ip" and "-automate_port" an automation server drives
    // the run: it asks for screenshots and reads the log over the link.
    SetupOrreryConnection(0);
    SetWindowTitle("Quellmark");
    m_client.GetLoginAttempt().GetHostPlatformStats().Init();  // needs the render device
    CreateRenderingResources();
    RenderThreadInit();
    UpdateMainAppWindow();

    // The first update must not run before the logic thread has named
    // itself and initialised its side: it says so, and this thread goes on
    // at once. The promise is shared so that the logic thread may still be
    // inside set_value when this function has returned.
    auto ready = std::make_shared<std::promise<void>>();
    std::future<void> initialised = ready->get_future();
    m_logicThread.Start("Logic thread", nullptr, [this, ready] {
        LogicThreadInit();
        ready->set_value();
        LogicThreadRun();
    });
    initialised.wait();
    return true;
}

void QuellClient::CreateRenderingResources() {
    // The core's programs and atlas wait for the first frame (FinishStartUp),
    // which paints the loading state without them. The debug UI's font and
    // layout are made here, on the app thread, before the logic thread that
    // drives its frames exists; its program waits for the first frame too.
    // A display gone meanwhile is the reason, said as the loss.
    if (!debug::DebugUIManager::Instance().CreateFontAndLayout() && !display_connection::CheckServerGone())
        LOG_ERROR("The debug UI's rendering resources could not be created");
}

void QuellClient::FinishStartUp() {
    if (m_startUpFinished || m_framesDrawn == 0 || !m_renderingInitialised) return;
    m_startUpFinished = true;
    render::RenderContext* context = GetDefaultRenderContext();
    if (context != nullptr) context->LockContext();
    // An upload may have needed them already.
    // A display gone meanwhile is the reason, said as the loss.
    if (!m_renderCore->HasRenderingResources() && !m_renderCore->CreateRenderingResources() &&
        !display_connection::CheckServerGone())
        LOG_ERROR("Some rendering resources could not be created");
    if (!debug::DebugUIManager::Instance().CreateShader() && !display_connection::CheckServerGone())
        LOG_ERROR("The debug UI's program could not be created");
    if (context != nullptr) context->UnlockContext();
    render::RenderDevice::Instance().CreateDelayedSecondaryRenderContexts();
    // The version-7 engine and its scene: a third of a second and most of
    // the start-up's memory, which the first frame does not wait for. The
    // logic thread goes on with its loading state meanwhile; its frames meet
    // this thread again once they are made. A display lost meanwhile, or
    // the window destroyed, leaves nothing to make them on: the run is ending.
    if (render::IsGLContextLost()) return;
    if (context != nullptr) context->LockContext();
    m_renderCore->Init();
    if (context != nullptr) context->UnlockContext();
}

void QuellClient::RenderThreadInit() {
    quellmark::QuellRenderCore_RenderThread_Common& render = *m_renderCore;
    render.SetThreadID();
    // The version-7 scene reads the model path's submissions through it.
    quellmark::dash3d::InstallModelSubmissionReaderHeptar();
    // The core's Init (with the version-7 engine) follows the first frame
    // (FinishStartUp); every path copes with the engine not made yet.
    m_renderCore->SetToolsHook([this](render::RenderContext& context, graphics::MW7Core* core,
                                      const quellmark::ToolsHost::FrameView* view) {
        m_tools.OnFrame(context, core, view);
    });
    quellmark::dash3d::VYRRenderer::GetInstance().RenderThread_Init();
    SetMaxForegroundFps(MAX_FPS);
    SetMaxBackgroundFps(MAX_FPS);
    m_renderingInitialised = true;
}

void QuellClient::LogicThreadInit() {
    this_thread::SetThreadName("Logic thread");
    quellmark::QuellRenderCore_LogicThread_Common& logic = *m_renderCore;
    logic.SetThreadID();
    quellmark::dash3d::VYRRenderer::GetInstance().LogicThread_Init();
    m_logicThreadInitialised = true;
}

void QuellClient::LogicThreadRun() {
    m_client.Run(&m_input, &m_defaultInputHandler);
    // A game shell that stops by itself must not leave the app thread
    // waiting at the barrier for a present that never comes.
    quellmark::dash3d::VYRRenderer::GetInstance().LogicThread_Leave();
}

void QuellClient::Update(float dt) {
    m_drawnThisUpdate = false;
    ++m_appFrames;
    GraphicsApp::Update(dt);
    // The logic thread never waits longer than one app frame: a frame that
    // drew nothing still meets it.
    quellmark::dash3d::VYRRenderer& renderer = quellmark::dash3d::VYRRenderer::GetInstance();
    if (!m_drawnThisUpdate && m_renderingInitialised && !renderer.IsShutdown()) {
        render::RenderContext* context = GetDefaultRenderContext();
        if (context != nullptr) context->LockContext();
        renderer.RenderThead_Service(false);
        if (context != nullptr) context->UnlockContext();
    }
    // Said once the frame that reached the limit has been presented.
    StopAtFrameLimit();
    FinishStartUp();
    ProcessOrreryConnection();
    // The client owns the process's task runner: without this, task responses
    // would never be delivered and finished tasks never retired.
    getTaskRunner().Service();
}

void QuellClient::MainLogic(bool) {
    if (m_steam) m_steam->MainLogic();
    if (m_renderingInitialised) m_renderCore->MainLogic();
}

void QuellClient::MainDraw(float) {
    quellmark::dash3d::VYRRenderer& renderer = quellmark::dash3d::VYRRenderer::GetInstance();
    if (m_renderingInitialised && !renderer.IsShutdown()) {
        m_drawnThisUpdate = true;
        renderer.RenderThead_Service(true);
    }
    if (const render::RenderContext* context = GetDefaultRenderContext()) {
        m_lastFrameTriangles.store(context->GetImmediateContext().GetStats().GetLastFrame().m_triangles,
                                   std::memory_order_relaxed);
    }
    m_lastFrameFps.store(GetFPSCounter().GetFPS(), std::memory_order_relaxed);
    ++m_framesDrawn;
}

void QuellClient::StopAtFrameLimit() {
    if (m_maxFrames == 0 || m_framesDrawn < m_maxFrames || m_stoppedAtFrameLimit) return;
    m_stoppedAtFrameLimit = true;
    LOG_INFO("Stopping after %u frames", m_framesDrawn);
    SetAppRunning(false);
}

void QuellClient::MainShutdown() {
    // Opening the barrier for good releases a logic thread waiting in its
    // redraw; from then on its presents return at once.
    quellmark::dash3d::VYRRenderer& renderer = quellmark::dash3d::VYRRenderer::GetInstance();
    if (m_renderingInitialised) {
        LOG_INFO("Renderer met the logic thread in %u of %u app frames", m_renderCore->GetFrameCount(), m_appFrames);
    }
    if (m_renderingInitialised && !renderer.IsShutdown()) renderer.Shutdown();
    quellmark::javapal::RadiZeved::SetShouldStopRunning();
    if (m_logicThreadInitialised.load()) {
        // The logic thread finishes its pass, runs MainQuit and returns.
        m_logicThread.Join();
        m_logicThread = Thread();
    }
    if (m_renderingInitialised) {
        render::RenderContext* context = GetDefaultRenderContext();
        if (context != nullptr) context->LockContext();
        m_tools.Reset();
        m_renderCore->SetToolsHook(nullptr);
        // The logic side's version-7 records hold engine models: they go
        // before the engine they were made by.
        m_renderCore->DestroyResources();
        m_renderCore->DestroyRenderingResources();
        if (debug::DebugUIManager* debugUI = debug::DebugUIManager::InstancePtr()) {
            debugUI->UnregisterInputHandler();
            debug::DebugUIManager::Destroy();
        }
        if (context != nullptr) context->UnlockContext();
        m_renderingInitialised = false;
    }
    if (const shared_ptr<OpenGLView>& view = GetView()) view->SetWindowEnabled(true);
    m_client.Destroy();
    GraphicsApp::MainShutdown();
}

void QuellClient::SaveWindowPosition(const Window* window) {
    Packet packet;
    window->GetWindowSavePositionData(packet);
    quellmark::WindowSavedPosition record;
    record.bytes.assign(packet.GetDataPtr(), packet.GetDataPtr() + packet.GetSize());
    m_client.GetComputerSettings().PostWindowSavedPosition(record);
}

void QuellClient::DeviceLostFocus() {
    TVK_ASSERT_MSG(this_thread::IsMainThread(), "focus loss handled off the main thread");
    LOG_DEBUG("DeviceLostFocus called");
    m_defaultInputHandler.DeviceLostFocus();
}

void QuellClient::PauseAudio() {
    LOG_DEBUG("Pausing audio");
    if (quellmark::javapal::RadiZeved::m_pApplicationContext) {
        quellmark::javapal::RadiZeved::m_pApplicationContext->SuspendApplication();
    }
}

void QuellClient::ResumeAudio() {
    LOG_DEBUG("Resuming audio");
    if (quellmark::javapal::RadiZeved::m_pApplicationContext) {
        quellmark::javapal::RadiZeved::m_pApplicationContext->ResumeApplication();
    }
}

Filename QuellClient::GetCrashLogPath() { return quellmark::VovoVodur3Cache::GetRootStorage() / CRASH_DUMP_FILE; }

void QuellClient::GenerateCrashLog(const std::string& text) const {
    const Filename path = GetCrashLogPath();
    Error error;
    File file(path, File::DEFAULT_CREATE_MODE, &error);
    if (!file.isopen()) {
        LOG_ERROR("Error creating crash log dump");
        return;
    }
    file.write(quellmark::MaskSecrets(text), &error);
    file.close(&error);
}

void QuellClient::HandleProgramCrash(const callstack::TvkException& exception) {
    GenerateCrashLog(exception.what());
    quellmark::QuellmarkClientError::ReportError(exception.what(), &exception.GetCallstack());
    LOG_ERROR("%s", quellmark::MaskSecrets(exception.what()).c_str());
}

void QuellClient::HandleProgramCrash(const std::exception& exception) {
    callstack::Callstack stack;
    stack.Capture(0);
    quellmark::QuellmarkClientError::ReportError(exception.what(), &stack);
    GenerateCrashLog(callstack::CallstackResolved(stack).Get(exception.what()));
    LOG_ERROR("%s", quellmark::MaskSecrets(exception.what()).c_str());
}

void QuellClient::AllocationFailed(size_t size) const {
    hardware::MemoryStatistics memory;
    if (hardware::HardwareInfo::InstancePtr() != nullptr) memory = hardware::HardwareInfo::GetMemoryStatistics();
    char line[256];
    snprintf(line, sizeof line, "Failed to allocate %zu bytes (PHYS %llu VIRT %llu SYST %llu)", size,
             static_cast<unsigned long long>(memory.physical), static_cast<unsigned long long>(memory.virtual_),
             static_cast<unsigned long long>(memory.system));
    DebugOutput::WriteDebugString(line, DEBUG_OUTPUT_LEVEL {});
}

}  // namespace tvk
