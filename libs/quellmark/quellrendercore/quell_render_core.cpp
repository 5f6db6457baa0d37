#include "quellmark/quellrendercore/quell_render_core.h"

#include <cmath>
#include <mutex>

#include "core/assert.h"
#include "debug/debug_ui_manager.h"
#include "framework/graphicsapp/graphics_app.h"
#include "hal/audio/audio_api.h"
#include "hal/audio/audio_mixer.h"
#include "hal/audio/audio_output.h"
#include "hal/audio/audio_renderer.h"
#include "hal/audio/audio_tasks.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/utils/format.h"
#include "hal/task/task_runner.h"
#include "hal/thread/this_thread.h"
#include "hal/window/window.h"
#include "logger/logger.h"
#include "quellmark/quellrendercore/frame_probe.h"
#include "quellmark/quellrendercore/heptar/quell_render_core_texture_data_provider.h"

namespace tvk::quellmark {

namespace {

using Options = RenderState::WindowSetOptions;

constexpr const char* LOGIC_THREAD_ONLY = "QuellRenderCore_LogicThread::Instance().IsLogicThread()";
constexpr const char* RENDER_THREAD_ONLY = "QuellRenderCore_RenderThread::Instance().IsRenderThread()";

#define TVK_ASSERT_LOGIC_THREAD() TVK_ASSERT_MSG(IsLogicThread(), "%s", LOGIC_THREAD_ONLY)
#define TVK_ASSERT_RENDER_THREAD() TVK_ASSERT_MSG(IsRenderThread(), "%s", RENDER_THREAD_ONLY)

}  // namespace

QuellRenderCore_Impl* QuellRenderCore_Impl::m_pCore = nullptr;

// ---- logic thread ------------------------------------------------------------

void QuellRenderCore_LogicThread_Common::SetThreadID() { m_logicThreadId.store(this_thread::GetThreadID()); }
bool QuellRenderCore_LogicThread_Common::IsLogicThread() const {
    const uint64_t id = m_logicThreadId.load();
    return id != 0 && id == this_thread::GetThreadID();
}

void QuellRenderCore_LogicThread_Common::SetUsingHeptar(bool using7) {
    TVK_ASSERT_LOGIC_THREAD();
    m_pRenderStateJava->m_usingHeptar = using7 ? 1 : 0;
}

void QuellRenderCore_LogicThread_Common::SetCameraPos(int x, int y, int z, int pitch, int yaw, int level) {
    TVK_ASSERT_LOGIC_THREAD();
    m_pRenderStateJava->m_cameraPos.Set(x, y, z, pitch, yaw, level);
}

void QuellRenderCore_LogicThread_Common::SetClientSize(int width, int height) {
    TVK_ASSERT_LOGIC_THREAD();
    RenderState& state = *m_pRenderStateJava;
    Options& options = state.m_windowSetOptions;
    const math::Rect<int> client = state.m_windowProperties.GetClientRect(options);
    if (client.width == width && client.height == height) return;
    options.m_clientWidth = width;
    options.m_clientHeight = height;
    options.m_changeMask |= Options::CLIENT_SIZE;
}

void QuellRenderCore_LogicThread_Common::SetResizable(bool resizable) {
    TVK_ASSERT_LOGIC_THREAD();
    Options& options = m_pRenderStateJava->m_windowSetOptions;
    options.m_resizable = resizable;
    options.m_changeMask |= Options::RESIZABLE;
}

void QuellRenderCore_LogicThread_Common::SetWindowTopmost(bool topmost) {
    TVK_ASSERT_LOGIC_THREAD();
    Options& options = m_pRenderStateJava->m_windowSetOptions;
    options.m_topmost = topmost;
    options.m_changeMask |= Options::TOPMOST;
}

void QuellRenderCore_LogicThread_Common::SetMinClientSize(int width, int height) {
    TVK_ASSERT_LOGIC_THREAD();
    Options& options = m_pRenderStateJava->m_windowSetOptions;
    options.m_minClientWidth = width;
    options.m_minClientHeight = height;
    options.m_changeMask |= Options::MIN_CLIENT_SIZE;
}

void QuellRenderCore_LogicThread_Common::SetFullScreen(bool fullScreen) {
    TVK_ASSERT_LOGIC_THREAD();
    RenderState& state = *m_pRenderStateJava;
    Options& options = state.m_windowSetOptions;
    if (state.m_windowProperties.GetIsFullScreen(options) == fullScreen) return;
    options.m_fullScreen = fullScreen;
    options.m_changeMask |= Options::FULL_SCREEN;
}

void QuellRenderCore_LogicThread_Common::SetWindowPos(int x, int y) {
    TVK_ASSERT_LOGIC_THREAD();
    RenderState& state = *m_pRenderStateJava;
    Options& options = state.m_windowSetOptions;
    const math::Rect<int> frame = state.m_windowProperties.GetWindowFrame(options);
    if (frame.x == x && frame.y == y) return;
    options.m_windowX = x;
    options.m_windowY = y;
    options.m_changeMask |= Options::POSITION;
}

void QuellRenderCore_LogicThread_Common::SetAntialiasingSampleLevel(int level) {
    TVK_ASSERT_LOGIC_THREAD();
    Options& options = m_pRenderStateJava->m_windowSetOptions;
    options.m_antialiasingLevel = level;
    options.m_changeMask |= Options::ANTIALIASING;
}

QuellRenderCore_LogicThread& QuellRenderCore_LogicThread::Instance() {
    TVK_ASSERT_MSG(QuellRenderCore_Impl::GetCore() != nullptr, "The render core does not exist");
    return *QuellRenderCore_Impl::GetCore();
}

// ---- render thread: common state ---------------------------------------------

void QuellRenderCore_RenderThread_Common::SetThreadID() { m_renderThreadId.store(this_thread::GetThreadID()); }
bool QuellRenderCore_RenderThread_Common::IsRenderThread() const {
    const uint64_t id = m_renderThreadId.load();
    return id != 0 && id == this_thread::GetThreadID();
}

void QuellRenderCore_RenderThread_Common::SetRenderViewRect(unsigned x, unsigned y, unsigned width,
                                                            unsigned height) {
    if (m_renderViewRect.x == x && m_renderViewRect.y == y && m_renderViewRect.width == width &&
        m_renderViewRect.height == height) {
        return;
    }
    m_renderViewRect.Set(x, y, width, height);
    m_clearUntilFrame = m_frameCount + 2;
}

bool QuellRenderCore_RenderThread_Common::IsRenderContextReady() const {
    const render::RenderDevice* device = render::RenderDevice::InstancePtr();
    return device != nullptr && device->GetReadyState() == render::RenderContextReadyState::STATE_READY;
}

// ---- render thread -----------------------------------------------------------

QuellRenderCore_RenderThread& QuellRenderCore_RenderThread::Instance() {
    TVK_ASSERT_MSG(QuellRenderCore_Impl::GetCore() != nullptr, "The render core does not exist");
    return *QuellRenderCore_Impl::GetCore();
}

render::RenderContext* QuellRenderCore_RenderThread::GetDefaultContext() const {
    return m_app.GetDefaultRenderContext();
}

void QuellRenderCore_RenderThread::Init() {
    ResetUIUploadState();
    // Made whether or not the switch is set, so that switching is only a
    // map rebuild away.
    if (!InitHeptar(m_sampleCount)) {
        LOG_ERROR("Version-7 frames will show no scene");
        return;
    }
    LOG_DEBUG("Version-7 engine and scene made");
}

void QuellRenderCore_RenderThread::MainLogic() {
    if (::tvk::graphics::MW7Core* core = GetMW7Core()) core->MainLogic();
}

bool QuellRenderCore_RenderThread::CreateRenderingResources() {
    LOG_DEBUG("CreateRenderingResources called");
    bool ok = CreateJavaStyleResources();
    ok = CreateUIResources() && ok;
    m_renderingResourcesMade = true;
    OnResourcesCreatedOrDestroyed(true);
    return ok;
}

void QuellRenderCore_RenderThread::DestroyRenderingResources() {
    LOG_DEBUG("DestroyRenderingResources called");
    OnResourcesCreatedOrDestroyed(false);
    m_renderingResourcesMade = false;
    DestroyUIResources();
    DestroyJavaStyleResources();
    DestroyHeptar();
}

void QuellRenderCore_RenderThread::UpdateWindowProperties() {
    TVK_ASSERT_RENDER_THREAD();
    RenderState::WindowProperties& properties = m_pRenderStateVYR->m_windowProperties;
    const Window* window = m_app.GetWindow();
    if (window == nullptr) return;
    properties.m_windowFrame = window->GetWindowFrame();
    properties.m_clientRect = math::Rect<int>(0, 0, int(std::lround(window->GetWidth())),
                                              int(std::lround(window->GetHeight())));
    const math::Point<int> largest = window->GetLargestClientSize();
    properties.m_largestClientWidth = largest.x;
    properties.m_largestClientHeight = largest.y;
    properties.m_isMaximized = window->IsMaximized();
    properties.m_isFullScreen = window->IsFullScreen();
    properties.m_monitors.clear();
    window->GetMonitors(properties.m_monitors);
}

void QuellRenderCore_RenderThread::ApplyWindowSetOptions() {
    TVK_ASSERT_RENDER_THREAD();
    Options& options = m_pRenderStateVYR->m_windowSetOptions;
    const int32_t mask = options.m_changeMask;
    if (Window* window = m_app.GetWindow()) {
        if (mask & Options::MIN_CLIENT_SIZE) window->SetMinClientSize(options.m_minClientWidth, options.m_minClientHeight);
        if (mask & Options::CLIENT_SIZE) window->SetSize(float(options.m_clientWidth), float(options.m_clientHeight));
        if (mask & Options::POSITION) window->SetPosition(options.m_windowX, options.m_windowY);
        if (mask & Options::RESIZABLE) window->SetResizable(options.m_resizable);
        if (mask & Options::TOPMOST) window->SetTopmost(options.m_topmost);
    }
    if (mask & Options::FULL_SCREEN) m_app.SetFullScreenMode(options.m_fullScreen);
    if (mask & Options::ANTIALIASING) m_sampleCount = 1 << (options.m_antialiasingLevel & 31);
    UpdateUseRenderTargets();
    options.m_changeMask = 0;
}

void QuellRenderCore_RenderThread::OnBeginFrame() {
    TVK_ASSERT_RENDER_THREAD();
    MarkFrame(FrameMark::FRAME_BEGUN);
    RenderState& state = *m_pRenderStateVYR;
    // The path changes here, at the first frame the flip brought the new
    // switch in.
    m_usingHeptarLastSeen = state.m_usingHeptar;
    if (state.m_usingHeptar != 0) MakeHeptarTargets();
    // The options come in with the flip; they are applied here because the
    // flip may run on the logic thread, and enabling an effect may make GPU
    // resources.
    ApplyHeptarOptions(state.m_heptarOptions);
    if (::tvk::graphics::MW7Core* core = GetMW7Core()) core->BeginFrame();
    // A version-7 frame counts itself when it is painted.
    if (state.m_usingHeptar == 0) ++m_frameCount;
}

void QuellRenderCore_RenderThread::UploadBuffers(bool draw3D) {
    if (!draw3D) m_numVerts = 0;
    SetTwoDOnlyFrame(!draw3D);
    UploadVertexBuffer(draw3D);
    // The version-7 lists are taken on every frame, drawn or not, so that
    // they never grow and the scene never misses a change.
    RenderState& state = *m_pRenderStateVYR;
    if (!state.m_textureDataHeptar.empty()) {
        tdp.AddData(state);
        state.m_textureDataHeptar.clear();
    }
    if (!state.m_modelSubmissionsHeptar.empty()) {
        const auto& models = state.m_modelSubmissionsHeptar;
        ProcessModelUpdates(models.data(), models.data() + models.size());
        state.m_lastNumVYRRenderables = GetSceneRootChildCount();
        state.m_modelSubmissionsHeptar.clear();
    }
    const auto& lights = state.m_lightSubmissionsHeptar;
    ProcessLightUpdates(lights.data(), lights.data() + lights.size());
    state.m_lightSubmissionsHeptar.clear();
    const auto& overlays = state.m_overlaysHeptar;
    ProcessOverlayUpdates(overlays.data(), overlays.data() + overlays.size());
    state.m_overlaysHeptar.clear();
}

void QuellRenderCore_RenderThread::EndFrame3D() {
    if (m_pRenderStateVYR->m_usingHeptar == 0) AdvanceTriangleBuffers();
    EndFrame2D();
}

void QuellRenderCore_RenderThread::GetUISize(unsigned& width, unsigned& height) {
    const render::TextureRenderBuffer* colour = GetColourRenderBuffer();
    if (m_usingHeptarLastSeen == 0 && GetUseRenderTargets() && colour != nullptr && colour->IsCreated()) {
        width = colour->GetDesc().m_Width;
        height = colour->GetDesc().m_Height;
        return;
    }
    width = unsigned(m_screenSize.x > 0 ? m_screenSize.x : 0);
    height = unsigned(m_screenSize.y > 0 ? m_screenSize.y : 0);
}

void QuellRenderCore_RenderThread::UpdateRenderTargetSizes(render::RenderContext& context) {
    // The version-7 engine keeps render targets of its own.
    if (m_usingHeptarLastSeen != 0) {
        UpdateHeptarRenderTargetSizes();
        return;
    }
    if (!GetUseRenderTargets()) {
        // Anti-aliasing was switched off: the buffers are not drawn into again.
        if (GetColourRenderBuffer() != nullptr) ReleaseRenderTargets();
        return;
    }
    const unsigned width = context.GetBackBufferWidth();
    const unsigned height = context.GetBackBufferHeight();
    if (RenderTargetsMatch(width, height)) return;
    TVK_ASSERT_MSG(GetUITextureWrite().IsCreated(), "Call SetUISize before SetScreenSize");
    render::Format format = render::FORMAT_R8G8B8_UNORM;
    if (render::RenderTargets* backBuffer = context.GetBackBuffer()) {
        const auto& colours = backBuffer->GetColourTargetTextures();
        if (!colours.empty() && colours[0]->GetDesc().m_Format == render::FORMAT_R8G8B8A8_UNORM) {
            format = render::FORMAT_R8G8B8A8_UNORM;
        }
    }
    CreateRenderTargets(width, height, format);
}

void QuellRenderCore_RenderThread::PaintDirect() {
    render::RenderContext* context = GetDefaultContext();
    if (context == nullptr || !context->IsInsideBeginEnd()) return;
    UpdateRenderTargetSizes(*context);
    render::Viewport whole;
    whole.m_Width = int(context->GetBackBufferWidth());
    whole.m_Height = int(context->GetBackBufferHeight());
    if (render::RenderTargets* backBuffer = context->GetBackBuffer()) context->SetRenderTargets(backBuffer);
    context->SetViewports(&whole, 1);
    // Without the depth buffer nothing tests or writes depth: no clear.
    if (!m_renderingResourcesMade) {
        const math::Vector4 black(0.0f, 0.0f, 0.0f, 1.0f);
        context->ClearRenderTargets(&black, 1);
        EmptyDrawnUIVertices();
        m_pRenderStateVYR->m_sceneDrawn = false;
        return;
    }
    if (IsDepthBufferEnabled()) context->ClearDepthStencilTarget(1.0f, 0, render::CLEAR_DEPTH);
    RenderState& state = *m_pRenderStateVYR;
    if (state.m_usingHeptar != 0) {
        // Without an engine (it could not be made) the frame shows no scene.
        if (GetMW7Core() != nullptr) {
            UpdateSunEffects(state.m_heptarOptions.m_sunlightOptions);
            PaintHeptar(*context);
            // The interface goes over the whole back buffer again.
            if (render::RenderTargets* backBuffer = context->GetBackBuffer()) context->SetRenderTargets(backBuffer);
            context->SetViewports(&whole, 1);
        }
    } else {
        PaintJavaStyle(*context);
    }
    if (state.m_showUI) DrawUI(*context);
    MarkFrame(FrameMark::INTERFACE_DRAWN);
    RunToolsHook(*context, state.m_usingHeptar != 0);
    MarkFrame(FrameMark::TOOLS_DRAWN);
    // The debug UI's newest frame over the interface, when the client runs one.
    if (debug::DebugUIManager* debugUI = debug::DebugUIManager::InstancePtr()) {
        debugUI->Render(context, int(context->GetBackBufferWidth()), int(context->GetBackBufferHeight()));
    }
    EmptyDrawnUIVertices();
    m_pRenderStateVYR->m_sceneDrawn = false;
    MarkFrame(FrameMark::FRAME_DRAWN);
}

uint16_t QuellRenderCore_RenderThread::GetAtlasUV(int index) {
    const int cell = index + 1;
    return uint16_t(((cell / 16) << 8) | (cell % 16));
}

uint16_t QuellRenderCore_RenderThread::GetLocalU(float u, uint16_t base) {
    return uint16_t(base + int(u * 128.0f));
}

// ---- any thread --------------------------------------------------------------

QuellRenderCore_AnyThread& QuellRenderCore_AnyThread::Instance() {
    TVK_ASSERT_MSG(QuellRenderCore_Impl::GetCore() != nullptr, "The render core does not exist");
    return *QuellRenderCore_Impl::GetCore();
}

void QuellRenderCore_AnyThread::SetFpsLimit(int fps) {
    if (GraphicsApp* app = GraphicsApp::Instance()) {
        app->SetMaxForegroundFps(fps);
        app->SetMaxBackgroundFps(fps);
    }
}

std::mutex& QuellRenderCore_AnyThread::AudioStartLock() {
    static std::mutex lock;
    return lock;
}

bool QuellRenderCore_AnyThread::InitAudio() {
    // Another thread starting or stopping it: not running yet, as far as
    // this caller can tell, and no reason to wait for it.
    std::unique_lock<std::mutex> lock(AudioStartLock(), std::try_to_lock);
    return lock.owns_lock() && InitAudio_Locked();
}

void QuellRenderCore_AnyThread::DestroyAudio() {
    std::lock_guard<std::mutex> lock(AudioStartLock());
    DestroyAudio_Locked();
}

bool QuellRenderCore_AnyThread::InitAudioOfCore() {
    std::unique_lock<std::mutex> lock(AudioStartLock(), std::try_to_lock);
    if (!lock.owns_lock()) return false;
    QuellRenderCore_Impl* core = QuellRenderCore_Impl::GetCore();
    return core != nullptr && core->InitAudio_Locked();
}

void QuellRenderCore_AnyThread::DestroyAudioOfCore() {
    std::lock_guard<std::mutex> lock(AudioStartLock());
    if (QuellRenderCore_Impl* core = QuellRenderCore_Impl::GetCore()) core->DestroyAudio_Locked();
}

bool QuellRenderCore_AnyThread::InitAudio_Locked() {
    hal::audio::AudioAPI& api = GetAudioAPI();
    if (api.IsRendererValid()) return true;
    if (!m_audioRetry.ShouldTry()) return false;
    hal::audio::AudioSystemStartParams params;
    params.m_sampleRate = 22050;
    params.m_bufferLength = 4096;
    // A retry first sees, quietly, whether the output opens at all: the
    // renderer starts and ends its worker tasks for nothing otherwise, and
    // each retry is to say one line only.
    if (m_audioRetry.IsWaiting()) {
        std::string reason;
        if (!hal::audio::AudioOutput::Probe(int(params.m_sampleRate), 2, reason)) {
            m_audioRetry.Failed(reason.c_str());
            return false;
        }
    }
    // The renderer starts its mixer and, for each of its decoders, a Vorbis
    // task as it is made: both names are declared before it.
    hal::audio::DeclareAudioTasks(getTaskRunner());
    if (api.StartAudioSystem(params, nullptr)) {
        m_audioRetry.Succeeded();
        return true;
    }
    // A renderer that failed to start is not kept: the retry decides when
    // the next call tries again.
    const std::string reason = api.GetStartFailure();
    api.StopAudioSystem();
    m_audioRetry.Failed(reason.c_str());
    return false;
}

void QuellRenderCore_AnyThread::DestroyAudio_Locked() {
    hal::audio::AudioAPI& api = GetAudioAPI();
    if (api.IsRendererValid()) api.StopAudioSystem();
}

// ---- audio thread ------------------------------------------------------------

namespace {

hal::audio::AudioBuffer* MasterBuffer() {
    QuellRenderCore_Impl* core = QuellRenderCore_Impl::GetCore();
    hal::audio::AudioRenderer* renderer = core != nullptr ? core->GetAudioAPI().GetRenderer() : nullptr;
    hal::audio::AudioMixer* mixer = renderer != nullptr ? renderer->GetMixer() : nullptr;
    return mixer != nullptr ? mixer->GetMasterBuss()->GetBuffer() : nullptr;
}

}  // namespace

QuellRenderCore_AudioThread& QuellRenderCore_AudioThread::Instance() {
    TVK_ASSERT_MSG(QuellRenderCore_Impl::GetCore() != nullptr, "The render core does not exist");
    return *QuellRenderCore_Impl::GetCore();
}

void QuellRenderCore_AudioThread::WriteAudioSamples(hal::audio::AudioBuffer& buffer) {
    hal::audio::AudioBuffer* master = MasterBuffer();
    if (master == nullptr) return;
    int numSamplesRead = 0;
    int numSamplesWritten = 0;
    for (int channel = 0; channel < master->NumberOfChannels(); ++channel) {
        const int sourceChannel = buffer.HasChannel(channel) ? channel : 0;
        // Centre pan: each channel takes its equal-power share.
        master->WriteSamples(buffer, sourceChannel, channel, numSamplesRead, numSamplesWritten, false, 1.0f, 0.0f);
    }
    master->WroteSamples(numSamplesWritten);
    TVK_ASSERT(buffer.GetNumberSamplesCanBeRead(0) == numSamplesRead);
}

unsigned QuellRenderCore_AudioThread::GetAudioBufferSampleSize() const {
    QuellRenderCore_Impl* core = QuellRenderCore_Impl::GetCore();
    hal::audio::AudioRenderer* renderer = core != nullptr ? core->GetAudioAPI().GetRenderer() : nullptr;
    if (renderer == nullptr || renderer->GetMixer() == nullptr) return 0;
    return renderer->GetStartParams().m_bufferLength / 2;
}

int QuellRenderCore_AudioThread::GetNumberSamplesInAudioBuffer() const {
    const hal::audio::AudioBuffer* master = MasterBuffer();
    return master != nullptr ? master->GetNumberSamplesCanBeRead(0) : 0;
}

// ---- the core ----------------------------------------------------------------

QuellRenderCore_Impl::QuellRenderCore_Impl(GraphicsApp& app)
    : QuellRenderCore_RenderThread(app), m_audioAPI(std::make_unique<hal::audio::AudioAPI>()) {
    TVK_ASSERT_MSG(m_pCore == nullptr, "There is one render core per process");
    {
        std::lock_guard<std::mutex> start(AudioStartLock());
        std::lock_guard<std::mutex> lock(hal::audio::AudioRenderer::m_audioMutex);
        m_pCore = this;
    }
    m_pRenderStateVYR = &m_renderStates[0];
    m_pRenderStateJava = &m_renderStates[1];
}

QuellRenderCore_Impl::~QuellRenderCore_Impl() {
    // A start of the output under way on a worker ends first; later ones
    // find no core.
    std::lock_guard<std::mutex> start(AudioStartLock());
    {
        // The audio worker looks for the core under the audio lock.
        std::lock_guard<std::mutex> lock(hal::audio::AudioRenderer::m_audioMutex);
        if (m_pCore == this) m_pCore = nullptr;
    }
    // The output stops before the API goes.
    m_audioAPI->StopAudioSystem();
}

void QuellRenderCore_Impl::LockAudio() { hal::audio::AudioRenderer::m_audioMutex.lock(); }
void QuellRenderCore_Impl::UnlockAudio() { hal::audio::AudioRenderer::m_audioMutex.unlock(); }

void QuellRenderCore_Impl::ResumeAudio() {
    if (hal::audio::AudioRenderer* renderer = m_audioAPI->GetRenderer()) renderer->Resume();
}

void QuellRenderCore_Impl::FlipThreadRenderStates() {
    RenderState& logic = *m_pRenderStateJava;
    RenderState& render = *m_pRenderStateVYR;
    // What the render thread measured, as it will be once the logic thread's
    // pending requests are applied: the logic thread's next questions about
    // the window are answered from it.
    render.m_windowProperties.OverrideWithSetOptions(logic.m_windowSetOptions);
    m_pRenderStateJava = &render;
    m_pRenderStateVYR = &logic;
    RenderState& nextLogic = *m_pRenderStateJava;
    // The logic thread goes on from the version-7 options the render thread
    // applies at the start of its frame; what it touched is taken then, so
    // its own copy starts clean. What it did not touch goes on from what the
    // engine held at the start of the last frame, written back into the
    // state it now writes (this one): a later touch (one effect switched)
    // then starts from the engine's list, not from an empty one that would
    // switch every other effect off.
    RenderState::HeptarOptions options = logic.m_heptarOptions;
    if (!options.m_effectList.IsDirty()) options.m_effectList = nextLogic.m_heptarOptions.m_effectList;
    if (!options.m_volumetricScatteringParams.IsDirty())
        options.m_volumetricScatteringParams = nextLogic.m_heptarOptions.m_volumetricScatteringParams;
    nextLogic.m_heptarOptions = options;
    nextLogic.m_heptarOptions.m_effectList.ResetDirty();
    nextLogic.m_heptarOptions.m_lightScatteringParams.ResetDirty();
    nextLogic.m_heptarOptions.m_volumetricScatteringParams.ResetDirty();
    if (logic.m_usingHeptar == 1) SetSecondZoom(GetPendingUISceneSettings().zoom2);
    nextLogic.m_lastNumVYRRenderables =
        logic.m_usingHeptar == 1 ? 0 : int64_t(logic.m_renderables.size());
    nextLogic.m_lastModelLitVYRTotal = logic.m_usingHeptar == 1 ? 0 : int64_t(GetVyrUploadedModels().size());
    nextLogic.m_wasRenderContextReady = IsRenderContextReady();
    nextLogic.m_renderables.clear();
    // Every frame's draw list opens with the projection in force, so that
    // the render thread never draws with the settings of a frame it did
    // not see.
    m_uiSceneSettingsPending = true;
}

}  // namespace tvk::quellmark
