#include "hal/render/context/immediate_render_context.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/assert.h"
#include "hal/render/context/context_lost.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_stage.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/buffered_render_targets.h"
#include "hal/render/targets/render_target_resolver.h"
#include "hal/thread/thread_pool.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "hal/thread/this_thread.h"
#include "hal/window/opengl_view.h"
#include "hal/window/window_thread.h"
#include "logger/logger.h"

namespace tvk::render {

namespace {

// The oldest core profile the device is written for; drivers give the newest
// compatible one.
constexpr int REQUIRED_GL_MAJOR = 3;
constexpr int REQUIRED_GL_MINOR = 2;

bool IsOtherThread() {
    const RenderDevice* device = RenderDevice::InstancePtr();
    return !this_thread::IsMainThread() && (device == nullptr || !device->IsRenderThread());
}

// The pixel format the description asks for, as window-system attributes.
void ApplyPixelFormat(const RenderContextDesc& desc) {
    int red = 8, green = 8, blue = 8, alpha = 0;
    if (desc.m_ColourBufferBits >= 32) {
        alpha = 8;
    } else if (desc.m_ColourBufferBits < 24) {
        red = 5;
        green = 6;
        blue = 5;
    }
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, desc.m_DepthBufferBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, desc.m_StencilBufferBits);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, REQUIRED_GL_MAJOR);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, REQUIRED_GL_MINOR);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
}

bool IsReadablePixelFormat(uint32_t format) {
    return format == GL_ALPHA || format == GL_RGB || format == GL_RGBA || format == GL_BGRA || format == GL_RED;
}

bool IsReadablePixelType(uint32_t type) {
    return type == GL_UNSIGNED_BYTE || type == GL_UNSIGNED_SHORT_5_6_5 || type == GL_UNSIGNED_SHORT_4_4_4_4 ||
           type == GL_UNSIGNED_SHORT_5_5_5_1 || type == GL_UNSIGNED_INT_8_8_8_8_REV || type == GL_FLOAT;
}

}  // namespace

ImmediateRenderContext::ImmediateRenderContext() = default;

ImmediateRenderContext::~ImmediateRenderContext() {
    TVK_ASSERT(m_ReadyState == RenderContextReadyState::STATE_LOST);
    ReleaseNativeResources();
}

bool ImmediateRenderContext::Create(const RenderContextDesc& desc) {
    LOG_DEBUG("ImmediateRenderContext::Create");
    m_threadID = this_thread::GetThreadID();
    SetReadyState(RenderContextReadyState::STATE_READY);
    m_Desc = desc;
    if (desc.m_SecondaryContext) {
        TVK_ASSERT(RenderDevice::Instance().GetDeviceCaps().m_MultiContext);
        if (!SecondaryBackendInit(desc)) {
            SetReadyState(RenderContextReadyState::STATE_LOST);
            return false;
        }
    } else if (!BackendInit(desc)) {
        SetReadyState(RenderContextReadyState::STATE_LOST);
        return false;
    }

    std::lock_guard<ImmediateRenderContext> lock(*this);
    Init();
    if (!m_Desc.m_SecondaryContext) {
        ClearState(true);
        ClearSwapChain();
        SetVSyncMode(desc.m_VSyncMode);
    }
    return true;
}

bool ImmediateRenderContext::BackendInit(const RenderContextDesc& desc) {
    TVK_ASSERT(!desc.m_SecondaryContext);
    // A display lost before the context is made leaves nothing to make it
    // on: the driver would read the broken connection's failed replies.
    if (IsGLContextLost()) return false;
    m_window = desc.m_View ? desc.m_View->GetNativeWindow() : nullptr;
    TVK_FATAL_IF(m_window == nullptr, "Failed to init SDL GL context: the view has no native window");

    display_connection::StopHereForTesting("primary-context");
    // The window may have been destroyed by another client of the display
    // since it was made. The video system reads the window's attributes
    // without looking whether it got them (a fault on a destroyed window),
    // and its own error handler hides the refusals from the watch: the
    // server is asked first, with the other clients held off until the
    // context is made, and again when it could not be made.
    ApplyPixelFormat(desc);
    // The GL library reads its replies on past a break met inside these
    // calls, where Xlib's reads abort the process: such a break ends it
    // there, said as the loss.
    display_connection::ExitOnBreak exitOnBreak;
    {
        display_connection::HoldOtherClients hold;
        if (display_connection::CheckWindowDestroyed()) return false;
        m_glContext = SDL_GL_CreateContext(m_window);
    }
    if (m_glContext == nullptr && (IsGLContextLost() || display_connection::CheckWindowDestroyed())) return false;
    TVK_FATAL_IF(m_glContext == nullptr, "Failed to init SDL GL context: %s", SDL_GetError());
    if (SDL_GL_MakeCurrent(m_window, m_glContext) != 0) {
        if (IsGLContextLost() || display_connection::CheckWindowDestroyed()) return false;
        TVK_FATAL("Failed to make the SDL GL context current: %s", SDL_GetError());
    }

    glewExperimental = GL_TRUE;
    const GLenum glewResult = glewInit();
    if (glewResult != GLEW_OK) {
        // The context is there but its entry points cannot be had: no GL
        // to draw with, which the start reports and ends on, as any other
        // context that cannot be made. GLEW speaks GLX only; a context the
        // video system made through EGL has no GLX display, a case GLEW
        // has no words for.
        if (IsGLContextLost()) return false;
        const char* reason = glewResult == GLEW_ERROR_NO_GLX_DISPLAY
                                 ? "the context is not a GLX one"
                                 : reinterpret_cast<const char*>(glewGetErrorString(glewResult));
        LOG_ERROR("The OpenGL library cannot start on the window's context: %s", reason);
        return false;
    }
    // GLEW asks a core profile for the old extension string and leaves the
    // resulting GL_INVALID_ENUM behind; it is not ours to report.
    while (glGetError() != GL_NO_ERROR) {
    }
    return true;
}

bool ImmediateRenderContext::SecondaryBackendInit(const RenderContextDesc& desc) {
    RenderDevice& device = RenderDevice::Instance();
    SDL_Window* window = nullptr;
    SDL_GLContext glContext = nullptr;
    std::string error;
    // Sharing needs the primary context current where the new one is made,
    // and the primary belongs to its own thread: the window and the context
    // are made there, and only made current here.
    const bool ran = device.RunOnPrimaryContextThread([&window, &glContext, &error, &desc]() {
        RenderDevice& device = RenderDevice::Instance();
        RenderContext* primary = device.GetPrimaryRenderContext();
        if (primary == nullptr || device.ConsumeSecondaryContextFailure()) {
            error = primary == nullptr ? "no primary render context" : "refused";
            return;
        }
        // Every step goes through the display: once it is lost, none is
        // taken (the driver would read the broken connection's failed
        // replies), and a window made as it broke is left to the process's end.
        if (IsGLContextLost()) return;
        window_thread::DispatchSync([&window, &error] {
            window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (window == nullptr) error = SDL_GetError();
        });
        if (window == nullptr || IsGLContextLost()) {
            window = nullptr;
            return;
        }
        std::lock_guard<RenderContext> lock(*primary);
        display_connection::StopHereForTesting("secondary-context");
        SDL_Window* primaryWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext primaryContext = SDL_GL_GetCurrentContext();
        ApplyPixelFormat(desc);
        // As for the primary context: a break inside the GL library ends
        // the process there.
        display_connection::ExitOnBreak exitOnBreak;
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
        glContext = SDL_GL_CreateContext(window);
        if (glContext == nullptr) error = SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
        // Making a context makes it current: the primary goes back, and the
        // new one is free for its own thread. A primary whose window has
        // been destroyed is refused: the new one is let go all the same (a
        // context current here could not be made current there), and the
        // destruction is asked after, as the video system's error handler
        // hid its refusal from the watch.
        if (!IsGLContextLost() && SDL_GL_MakeCurrent(primaryWindow, primaryContext) != 0) {
            SDL_GL_MakeCurrent(window, nullptr);
            display_connection::CheckWindowDestroyed();
        }
        if (IsGLContextLost()) {
            glContext = nullptr;
            window = nullptr;
            return;
        }
        if (glContext == nullptr) {
            window_thread::DispatchSync([window] { SDL_DestroyWindow(window); });
            window = nullptr;
        }
    });
    if (!ran || glContext == nullptr) {
        // A lost display has been reported once already.
        if (!IsGLContextLost()) {
            LOG_ERROR("Failed to init SDL GL context: %s", ran ? error.c_str() : "the primary thread takes no requests");
        }
        return false;
    }
    if (IsGLContextLost()) return false;
    m_window = window;
    m_glContext = glContext;
    display_connection::StopHereForTesting("secondary-context-current");
    // The context stays current on its thread for good: work that runs
    // without its lock (a program's post-link step) still has it.
    if (SDL_GL_MakeCurrent(m_window, m_glContext) != 0) {
        // The main window destroyed meanwhile ends the run: not this
        // context's fault.
        if (!IsGLContextLost() && !display_connection::CheckWindowDestroyed()) {
            LOG_ERROR("Failed to make the SDL GL context current: %s", SDL_GetError());
        }
        ReleaseNativeResources();
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    return true;
}

void ImmediateRenderContext::Init() {
    if (m_GLCoreProfileVerMajor == 0) {
        QueryGLVersion(m_GLCoreProfileVerMajor, m_GLCoreProfileVerMinor);
    }
    if (m_Desc.m_SecondaryContext) {
        LOG_DEBUG("Initialising secondary GL context");
        EnableGLExtensions();
        ClearState(false);
        return;
    }

    LOG_PRINTF("\nInitialising OpenGL%s %d.%d Render Context:", "", m_GLCoreProfileVerMajor, m_GLCoreProfileVerMinor);
    LOG_PRINTF("----------------------------------------------");
    std::string version, vendor, renderer;
    GetGLString(version, GL_VERSION);
    GetGLString(vendor, GL_VENDOR);
    GetGLString(renderer, GL_RENDERER);
    LOG_PRINTF("\tGL_VERSION = %s", version.c_str());
    LOG_PRINTF("\tGL_VENDOR = %s", vendor.c_str());
    LOG_PRINTF("\tGL_RENDERER = %s", renderer.c_str());
    PrintGLExtensions(m_GLCoreProfileVerMajor);

    InitBackBuffer();
    RenderDevice& device = RenderDevice::Instance();
    if (device.IsRenderContextInit()) {
        m_StateCache.Init(device.GetDeviceCaps());
    } else {
        RenderContextStateCache* cache = &m_StateCache;
        device.OnRenderContextInit(*this, [cache](const RenderDeviceCaps& caps) { cache->Init(caps); });
    }
    const RenderDeviceCaps& caps = device.GetDeviceCaps();
    TVK_FATAL_IF(!caps.m_GLFramebufferObject && !caps.m_GLFramebufferObjectExt,
                 "Framebuffer object extension is missing!");
    CreateRenderingResources();
    EnableGLExtensions();
    ClearState(false);
}

void ImmediateRenderContext::CreateRenderingResources() {
    TVK_ASSERT(!m_Desc.m_SecondaryContext);
    if (RenderDevice::Instance().GetDeviceCaps().m_GLVertexArrayObjects) {
        TVK_ASSERT(!m_defaultVAO.IsValid());
        if (!m_defaultVAO.IsValid()) m_defaultVAO.Create(*this);
        TVK_ASSERT_MSG(m_defaultVAO.GetNativeVAO() == 1, "Default VAO should == 1, not all VAOs have been destroyed yet");
    }
    // The 1x1 magenta texture that holds unit 0 whenever nothing else does.
    static const uint8_t INVALID_TEXEL[3] = {255, 0, 255};
    Texture::Desc desc;
    desc.m_Width = 1;
    desc.m_Height = 1;
    desc.m_Format = FORMAT_R8G8B8_UNORM;
    TextureLevelData level;
    level.m_pData = INVALID_TEXEL;
    if (!m_invalidTexture.IsCreated()) {
        m_invalidTexture.Create(desc, &level, sizeof(INVALID_TEXEL));
        m_invalidTexture.DisableMarkAsDead(RenderResourceLivenessMethod::KEEP_ALIVE_EXTERNAL);
    }
    BindInvalidTexture();
    if (!m_resolver) m_resolver = std::make_unique<RenderTargetResolver>();
    // Programs register their stages with the shader managers, which the
    // application makes before its render contexts.
    if (VertexShaderManager::InstancePtr() == nullptr || PixelShaderManager::InstancePtr() == nullptr) {
        LOG_WARN("No shader managers yet: the resolver and read-back programs are not made");
        return;
    }
    if (!m_resolver->CreateRenderingResources()) {
        LOG_ERROR("Failed to create the render target resolver's programs");
    }
    // The read-back copy programs wait for their first buffered target set.
}

void ImmediateRenderContext::EnableGLExtensions() {
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    if (caps.m_GLSeamlessCubeMapFiltering) {
        glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
        TVK_CHECK_GL_ERROR("glEnable GL_TEXTURE_CUBE_MAP_SEAMLESS");
    }
    if (caps.m_GLParallelShaderCompile && !caps.m_GpuDebuggerAttached && glMaxShaderCompilerThreadsKHR != nullptr) {
        glMaxShaderCompilerThreadsKHR(static_cast<GLuint>(threading::GetMaxHardwareThreads()));
        TVK_CHECK_GL_ERROR("glMaxShaderCompilerThreadsKHR");
    }
    if (caps.m_GLDebugOutput) {
        glDebugMessageCallback(
            [](GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length, const GLchar* message,
               const void*) { DebugMessage(source, type, id, severity, length, message); },
            nullptr);
        TVK_CHECK_GL_ERROR("glDebugMessageCallback");
        glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
        TVK_CHECK_GL_ERROR("glDebugMessageControl");
        glEnable(GL_DEBUG_OUTPUT);
        TVK_CHECK_GL_ERROR("glEnable GL_DEBUG_OUTPUT");
        glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
        TVK_CHECK_GL_ERROR("glEnable GL_DEBUG_OUTPUT_SYNCHRONOUS");
    }
}

void ImmediateRenderContext::DebugMessage(uint32_t source, uint32_t type, uint32_t id, uint32_t severity, int length,
                                          const char* message) {
    if (severity == GL_DEBUG_SEVERITY_NOTIFICATION || length <= 0 || message == nullptr) return;
    if (id == 131139 || id == 131154 || id == 131184) return;
    // What the driver says once the display server has gone is the loss's
    // consequence; the loss has its own line.
    if (display_connection::CheckServerGone()) return;
    const RenderDevice* device = RenderDevice::InstancePtr();
    if (device != nullptr && device->GetGPUVendor() == hardware::GPU_VENDOR_QUALCOMM) {
        static const char* const NOISE[] = {"FreeAllocationOnTimestamp - WaitForTimestamp",
                                            "Namespace collision detected, using slow path",
                                            "EsxBufferObject::Map - Ignoring EsxBufferMapUnsyncedBit",
                                            "Packing allocations for resource %p"};
        for (const char* noise : NOISE) {
            if (std::strcmp(message, noise) == 0) return;
        }
    }
    auto orUnknown = [](const char* name) { return name != nullptr ? name : "?"; };
    const logger::LogLevel level =
        severity == GL_DEBUG_SEVERITY_HIGH ? logger::LOGLEVEL_TRACE : logger::LOGLEVEL_DEBUG;
    TVK_LOG(level, "GL Debug Message: %s\nType: %s, Source: %s, ID: %u, Severity: %s", message,
            orUnknown(GetDebugMessageTypeStr(type)), orUnknown(GetDebugMessageSourceStr(source)), id,
            orUnknown(GetDebugMessageSeverityStr(severity)));
}

void ImmediateRenderContext::Destroy() {
    SetReadyState(RenderContextReadyState::STATE_LOST);
    ReleaseNativeResources();
}

void ImmediateRenderContext::InitBackBuffer() {
    TVK_ASSERT(!m_Desc.m_SecondaryContext);
    TVK_ASSERT(m_Desc.m_ColourBufferBits);
    if (m_backBuffer) {
        TVK_ASSERT(m_backBufferColour.IsCreated());
        TVK_ASSERT(m_backBufferDepth.IsCreated() || !m_Desc.m_DepthBufferBits);
        TVK_ASSERT(m_backBuffer->IsCreated());
        return;
    }
    m_backBuffer = std::make_unique<RenderTargets>();
    m_backBuffer->Create("BackBuffer", RenderTargets::NO_KEEP_ALIVE | RenderTargets::BACK_BUFFER);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_backBuffer->GetNativeFBOIdUnchecked());
    TVK_CHECK_GL_ERROR("glBindFramebuffer");
    m_backBufferColour.BindNativeBackBuffer(GL_BACK);
    m_backBuffer->BindColourTargetTexture(&m_backBufferColour, 0, 0, CUBEFACE_POSITIVE_X);
    if (m_Desc.m_DepthBufferBits != 0) {
        m_backBufferDepth.BindNativeBackBuffer(GL_DEPTH);
        m_backBuffer->BindDepthStencilTargetTexture(&m_backBufferDepth);
    } else {
        TVK_ASSERT(!m_Desc.m_StencilBufferBits);
        m_backBuffer->UnbindDepthStencilTargetTexture();
    }
    UpdateBackBuffer(m_backBufferWidth, m_backBufferHeight);
}

void ImmediateRenderContext::ReleaseNativeResources() {
    if (m_glContext != nullptr && m_defaultVAO.IsValid()) {
        std::lock_guard<ImmediateRenderContext> lock(*this);
        m_defaultVAO.Release();
    }
    m_StateCache.Clear(nullptr, true);
    m_backBufferColour.Destroy();
    m_backBufferDepth.Destroy();
    if (m_backBuffer) {
        if (m_backBuffer->GetNativeFBOIdUnchecked() != 0) {
            m_backBuffer->EnableKeepAlive();
        }
        m_backBuffer.reset();
    }
    if (m_glContext != nullptr) {
        // Deleting a context current on this thread also releases it. A
        // context of a lost display is left to the process's end.
        if (!IsGLContextLost()) SDL_GL_DeleteContext(m_glContext);
        m_glContext = nullptr;
        // Locks still held on the context thread go with the context.
        while (m_lockCounter > 0 && IsContextThread()) {
            --m_lockCounter;
            m_contextMutex.unlock();
        }
    }
    if (m_Desc.m_SecondaryContext && m_window != nullptr) {
        // The hidden window belongs to the window thread, which may be
        // waiting for this thread right now: it goes at its next pump.
        SDL_Window* window = m_window;
        window_thread::DispatchAsync([window] { SDL_DestroyWindow(window); });
    }
    m_window = nullptr;
}

void ImmediateRenderContext::OnDeviceLost() { DestroyRenderingResources(); }

void ImmediateRenderContext::DestroyRenderingResources() {
    TVK_ASSERT(!m_Desc.m_SecondaryContext);
    if (m_glContext != nullptr) {
        std::lock_guard<ImmediateRenderContext> lock(*this);
        BufferedRenderTargets::DestroyStaticRenderingResources();
        if (m_resolver) m_resolver->DestroyRenderingResources();
        m_resolver.reset();
    }
    if (m_invalidTexture.IsCreated() && m_glContext != nullptr) {
        std::lock_guard<ImmediateRenderContext> lock(*this);
        m_invalidTexture.Destroy();
    }
    if (m_defaultVAO.IsValid() && m_glContext != nullptr) {
        std::lock_guard<ImmediateRenderContext> lock(*this);
        m_defaultVAO.Release();
        m_StateCache.m_VAO = 0;
    }
}

bool ImmediateRenderContext::SetView(const shared_ptr<OpenGLView>& view) {
    (void)view;
    TVK_ASSERT_ALWAYS("Changing the view of a render context is not supported on this platform");
    return false;
}

void ImmediateRenderContext::SetReadyState(RenderContextReadyState state) {
    LOG_DEBUG("Setting context ready state to %s, was %s", GetReadyStateString(state),
              GetReadyStateString(m_ReadyState.load()));
    m_ReadyState.store(state);
}

bool ImmediateRenderContext::IsContextThread() const { return this_thread::GetThreadID() == m_threadID; }

bool ImmediateRenderContext::Begin() {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(!m_InsideBeginEnd);
    TVK_ASSERT(!m_Desc.m_SecondaryContext);
    m_stats.Update();
    const bool ready = GetReadyState() == RenderContextReadyState::STATE_READY;
    if (ready) {
        ClearState(false);
        const BuiltinStates& builtins = BuiltinStates::Instance();
        SetDepthStencilState(&builtins.m_DefaultDepthStencilState);
        SetRasteriserState(&builtins.m_DefaultRasteriserState);
        SetBlendState(&builtins.m_OpaqueBlendState);
    }
    m_InsideBeginEnd = ready;
    if (m_InsideBeginEnd) {
        const math::Vector4 black(0.0f, 0.0f, 0.0f, 0.0f);
        ClearRenderTargets(m_backBuffer.get(), &black, 1);
    }
    return m_InsideBeginEnd;
}

void ImmediateRenderContext::End() {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(!m_Desc.m_SecondaryContext);
    if (GetReadyState() == RenderContextReadyState::STATE_READY) {
        TVK_ASSERT(m_InsideBeginEnd);
        RenderTargets::InvalidateAllRenderTargets();
        BindBackBuffer();
    }
    m_InsideBeginEnd = false;
}

bool ImmediateRenderContext::Present() {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(IsLocked());
    TVK_ASSERT(!m_backBuffer || m_StateCache.m_RenderTargetsFBO == m_backBuffer->GetNativeFBOIdUnchecked());
    // The display is gone: nothing more reaches the screen.
    if (IsGLContextLost()) return false;
    SDL_GL_SwapWindow(m_window);
    return true;
}

void ImmediateRenderContext::ClearState(bool full) {
    TVK_ASSERT(IsContextThread());
    m_StateCache.Clear(m_backBuffer.get(), full);
    if (const BuiltinStates* builtins = BuiltinStates::InstancePtr()) {
        SetDepthStencilStateDirect(builtins->m_DefaultDepthStencilState.GetDesc());
        SetRasteriserStateDirect(builtins->m_DefaultRasteriserState.GetDesc());
        SetBlendStateDirect(builtins->m_OpaqueBlendState.GetDesc());
    }
    glLineWidth(1.0f);
    TVK_CHECK_GL_ERROR("glLineWidth");
    glDisable(GL_SCISSOR_TEST);
    TVK_CHECK_GL_ERROR("glDisable GL_SCISSOR_TEST");
    glDisable(GL_DITHER);
    TVK_CHECK_GL_ERROR("glDisable GL_DITHER");
    glViewport(0, 0, static_cast<GLsizei>(m_backBufferWidth), static_cast<GLsizei>(m_backBufferHeight));
    TVK_CHECK_GL_ERROR("glViewport");
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    TVK_CHECK_GL_ERROR("glPixelStorei GL_PACK_ALIGNMENT");
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    TVK_CHECK_GL_ERROR("glPixelStorei GL_UNPACK_ALIGNMENT");
    if (!full) {
        return;
    }
    m_StateCache.SetTextures();
    glActiveTexture(GL_TEXTURE0);
    TVK_CHECK_GL_ERROR("glActiveTexture");
    m_StateCache.m_ActiveTextureSlot = 0;
    BindInvalidTexture();
    if (m_defaultVAO.IsValid()) SetDefaultVAO();
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    if (caps.m_UniformBuffers) {
        for (int i = 0; i < caps.m_MaxUniformBufferBindings; ++i) {
            glBindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(i), 0);
            TVK_CHECK_GL_ERROR("glBindBufferBase");
        }
    }
    if (!m_Desc.m_SecondaryContext && m_backBuffer) {
        TVK_ASSERT(m_StateCache.m_RenderTargetsFBO == m_backBuffer->GetNativeFBOIdUnchecked());
        glBindFramebuffer(GL_FRAMEBUFFER, m_StateCache.m_RenderTargetsFBO);
        TVK_CHECK_GL_ERROR("glBindFramebuffer");
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    TVK_CHECK_GL_ERROR("glBindBuffer GL_ARRAY_BUFFER");
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    TVK_CHECK_GL_ERROR("glBindBuffer GL_ELEMENT_ARRAY_BUFFER");
    glUseProgram(0);
    TVK_CHECK_GL_ERROR("glUseProgram");
}

void ImmediateRenderContext::ClearSwapChain() {
    for (int i = 0; i < 2; ++i) {
        if (Begin()) {
            BindBackBuffer();
            SetBlendState(&BuiltinStates::Instance().m_OpaqueBlendState);
            const math::Vector4 black(0.0f, 0.0f, 0.0f, 0.0f);
            ClearRenderTargets(&black, 1);
            End();
        }
        Present();
    }
}

bool ImmediateRenderContext::LockContext() {
    TVK_ASSERT(IsContextThread());
    // Once the display is gone the driver's drawables are too: binding or
    // flushing a context makes it size them from geometry queries that
    // failed, and its rasteriser threads then draw through them. The lock
    // is still counted, so that the stop can go on in order.
    const bool lost = IsGLContextLost();
    if (!lost && IsOtherThread() && SDL_GL_GetCurrentContext() != nullptr) {
        glFlush();
    }
    // Only a lock that was taken is counted: a failed one holds nothing.
    if (m_glContext == nullptr) {
        return false;
    }
    m_contextMutex.lock();
    if (!lost && SDL_GL_GetCurrentContext() != m_glContext && SDL_GL_MakeCurrent(m_window, m_glContext) != 0 &&
        !display_connection::CheckWindowDestroyed()) {
        LOG_ERROR("Failed to make the GL context current: %s", SDL_GetError());
        m_contextMutex.unlock();
        return false;
    }
    // A window destroyed from outside refuses its context: the lock is then
    // counted as after the display's loss, the frame does no GL work, and
    // the window's close follows.
    ++m_lockCounter;
    return true;
}

void ImmediateRenderContext::UnlockContext() {
    TVK_ASSERT(IsContextThread());
    if (m_glContext == nullptr) {
        // Nothing can have been locked on a context that is gone; a count
        // left from before its release goes with it.
        m_lockCounter = 0;
        return;
    }
    const int32_t count = m_lockCounter - 1;
    TVK_ASSERT(count >= 0);
    if (count < 0) {
        return;  // nothing is held: unlocking would release a mutex we do not own
    }
    const bool lost = IsGLContextLost();
    if (!lost && IsOtherThread()) {
        // Make this thread's work visible to the contexts sharing its objects.
        glFlush();
    }
    m_lockCounter = count;
    // A secondary context is its thread's for good and stays current. With
    // the display gone a current context stays so: releasing it flushes
    // what it holds (see LockContext).
    if (!lost && count == 0 && !m_Desc.m_SecondaryContext && SDL_GL_GetCurrentContext() == m_glContext) {
        SDL_GL_MakeCurrent(m_window, nullptr);
    }
    m_contextMutex.unlock();
}

bool ImmediateRenderContext::IsLocked() const {
    TVK_ASSERT(IsContextThread());
    return m_lockCounter.load() != 0;
}

void ImmediateRenderContext::UpdateBackBuffer(unsigned width, unsigned height) {
    m_backBufferWidth = width;
    m_backBufferHeight = height;
    if (m_Desc.m_ColourBufferBits != 0 && m_backBufferColour.IsNativeBackBuffer()) {
        m_backBufferColour.SetNativeBackBufferSize(width, height);
    }
    if (m_Desc.m_DepthBufferBits != 0 && m_backBufferDepth.IsNativeBackBuffer()) {
        m_backBufferDepth.SetNativeBackBufferSize(width, height);
    }
    if (m_backBuffer) {
        m_backBuffer->SetBackBufferSize(width, height);
    }
}

void ImmediateRenderContext::SetRenderTargets(const RenderTargets* pRenderTargets) {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT((!m_StateCache.m_pRenderTargets && !m_StateCache.m_RenderTargetsFBO) ||
               m_StateCache.m_pRenderTargets->GetNativeFBOId() == m_StateCache.m_RenderTargetsFBO);
    TVK_ASSERT(pRenderTargets);
    if (pRenderTargets == nullptr) {
        return;
    }
    const uint32_t fbo = pRenderTargets->GetNativeFBOId();
    // With nothing cached yet even framebuffer 0 is bound for real.
    if (m_StateCache.m_pRenderTargets == nullptr || fbo != m_StateCache.m_RenderTargetsFBO) {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        TVK_CHECK_GL_ERROR("glBindFramebuffer");
        m_StateCache.m_pRenderTargets = pRenderTargets;
        m_StateCache.m_RenderTargetsFBO = fbo;
        pRenderTargets->SetNeedsInvalidated();
    }
    TVK_ASSERT(pRenderTargets == m_StateCache.m_pRenderTargets);
}

void ImmediateRenderContext::SetViewports(const Viewport* pViewports, size_t numViewports) {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(m_InsideBeginEnd && pViewports && (numViewports > 0) &&
               (numViewports <= RenderContextStateCache::VIEWPORT_COUNT));
    if (pViewports == nullptr) return;
    numViewports = std::min(numViewports, RenderContextStateCache::VIEWPORT_COUNT);
    // OpenGL holds one viewport: the last one given is what it has, so the
    // comparison is made against what OpenGL was last given.
    for (size_t i = 0; i < numViewports; ++i) {
        const Viewport& viewport = pViewports[i];
        Viewport& cached = m_StateCache.m_Viewports[0];
        if (viewport.m_X != cached.m_X || viewport.m_Y != cached.m_Y || viewport.m_Width != cached.m_Width ||
            viewport.m_Height != cached.m_Height) {
            glViewport(viewport.m_X, viewport.m_Y, viewport.m_Width, viewport.m_Height);
            TVK_CHECK_GL_ERROR("glViewport");
            cached.m_X = viewport.m_X;
            cached.m_Y = viewport.m_Y;
            cached.m_Width = viewport.m_Width;
            cached.m_Height = viewport.m_Height;
        }
        if (!detail::FloatEqual(viewport.m_MinDepth, cached.m_MinDepth) ||
            !detail::FloatEqual(viewport.m_MaxDepth, cached.m_MaxDepth)) {
            glDepthRange(viewport.m_MinDepth, viewport.m_MaxDepth);
            TVK_CHECK_GL_ERROR("glDepthRange");
            cached.m_MinDepth = viewport.m_MinDepth;
            cached.m_MaxDepth = viewport.m_MaxDepth;
        }
        m_StateCache.m_Viewports[i] = viewport;
    }
    m_StateCache.m_Viewports[0] = pViewports[numViewports - 1];
}

namespace {
// Enables or disables `capability` (named `name` in the error check).
void SetEnabled(GLenum capability, bool enabled, const char* name) {
    if (enabled) {
        glEnable(capability);
    } else {
        glDisable(capability);
    }
    TVK_CHECK_GL_ERROR("%s %s", enabled ? "glEnable" : "glDisable", name);
}
}  // namespace

void ImmediateRenderContext::SetScissorRectangle(bool enabled, int x, int y, int width, int height) {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(m_InsideBeginEnd);
    TVK_ASSERT(!enabled || (width >= 0 && height >= 0));
    if (enabled != m_StateCache.m_ScissorEnabled) {
        SetEnabled(GL_SCISSOR_TEST, enabled, "GL_SCISSOR_TEST");
        m_StateCache.m_ScissorEnabled = enabled;
    }
    const ScissorRect rect{x, y, width, height};
    if (enabled && !(rect == m_StateCache.m_ScissorRect)) {
        glScissor(x, y, width, height);
        TVK_CHECK_GL_ERROR("glScissor");
        m_StateCache.m_ScissorRect = rect;
    }
}

void ImmediateRenderContext::SetBlendState(const BlendState* pBlendState) {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(pBlendState);
    if (pBlendState != nullptr && pBlendState->GetDesc() != m_StateCache.m_BlendStateDesc) {
        SetBlendStateDirect(pBlendState->GetDesc());
    }
}

void ImmediateRenderContext::SetDepthStencilState(const DepthStencilState* pDepthStencilState) {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(pDepthStencilState);
    if (pDepthStencilState != nullptr && pDepthStencilState->GetDesc() != m_StateCache.m_DepthStencilStateDesc) {
        SetDepthStencilStateDirect(pDepthStencilState->GetDesc());
    }
}

void ImmediateRenderContext::SetRasteriserState(const RasteriserState* pRasterState) {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(pRasterState);
    if (pRasterState != nullptr && pRasterState->GetDesc() != m_StateCache.m_RasteriserStateDesc) {
        SetRasteriserStateDirect(pRasterState->GetDesc());
    }
}

void ImmediateRenderContext::SetDepthStencilStateDirect(const DepthStencilState::Desc& desc) {
    TVK_ASSERT(IsContextThread());
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    SetEnabled(GL_DEPTH_TEST, desc.m_DepthEnable, "GL_DEPTH_TEST");
    if (caps.m_DepthClamp) {
        SetEnabled(GL_DEPTH_CLAMP, !desc.m_DepthClipEnable, "GL_DEPTH_CLAMP");
    }
    glDepthMask(desc.m_DepthWriteEnable ? GL_TRUE : GL_FALSE);
    TVK_CHECK_GL_ERROR("glDepthMask");
    glDepthFunc(desc.m_DepthFunc);
    TVK_CHECK_GL_ERROR("glDepthFunc");
    if (caps.m_DepthBoundsTest) {
        SetEnabled(GL_DEPTH_BOUNDS_TEST_EXT, desc.m_DepthBoundsEnable, "GL_DEPTH_BOUNDS_TEST_EXT");
        if (desc.m_DepthBoundsEnable) {
            glDepthBoundsEXT(desc.m_DepthBoundsMin, desc.m_DepthBoundsMax);
            TVK_CHECK_GL_ERROR("glDepthBoundsEXT");
        }
    }
    SetEnabled(GL_STENCIL_TEST, desc.m_StencilEnable, "GL_STENCIL_TEST");
    if (desc.m_StencilEnable) {
        glStencilMask(desc.m_StencilWriteMask);
        TVK_CHECK_GL_ERROR("glStencilMask");
        // Each face takes its own record.
        const std::pair<GLenum, const StencilOpDesc*> faces[] = {{GL_FRONT, &desc.m_FrontFace},
                                                                 {GL_BACK, &desc.m_BackFace}};
        for (const auto& [face, op] : faces) {
            glStencilFuncSeparate(face, op->m_StencilFunc, desc.m_StencilRef, desc.m_StencilReadMask);
            TVK_CHECK_GL_ERROR("glStencilFuncSeparate");
            glStencilOpSeparate(face, op->m_StencilFailOp, op->m_StencilDepthFailOp, op->m_StencilPassOp);
            TVK_CHECK_GL_ERROR("glStencilOpSeparate");
        }
    }
    m_StateCache.m_DepthStencilStateDesc = desc;
}

void ImmediateRenderContext::SetRasteriserStateDirect(const RasteriserState::Desc& desc) {
    TVK_ASSERT(IsContextThread());
    SetEnabled(GL_CULL_FACE, desc.m_CullMode != 0, "GL_CULL_FACE");
    if (desc.m_CullMode != 0) {
        glCullFace(desc.m_CullMode);
        TVK_CHECK_GL_ERROR("glCullFace");
    }
    const bool offset = desc.m_SlopeScaledDepthBias != 0.0f || desc.m_DepthBias != 0.0f;
    SetEnabled(GL_POLYGON_OFFSET_FILL, offset, "GL_POLYGON_OFFSET_FILL");
    if (offset) {
        glPolygonOffset(desc.m_SlopeScaledDepthBias, desc.m_DepthBias);
        TVK_CHECK_GL_ERROR("glPolygonOffset");
    }
    glLineWidth(desc.m_LineWidth);
    TVK_CHECK_GL_ERROR("glLineWidth");
    glPolygonMode(GL_FRONT_AND_BACK, desc.m_FillMode);
    TVK_CHECK_GL_ERROR("glPolygonMode");
    SetEnabled(GL_MULTISAMPLE, desc.m_MultisampleEnable, "GL_MULTISAMPLE");
    if (RenderDevice::Instance().GetDeviceCaps().m_GLVerMajor >= 3) {
        SetEnabled(GL_RASTERIZER_DISCARD, desc.m_RasteriserDiscard, "GL_RASTERIZER_DISCARD");
        // GL 3 has at least eight.
        for (unsigned plane = 0; plane < 8; ++plane) {
            SetEnabled(GLenum(GL_CLIP_DISTANCE0 + plane), (desc.m_ClipDistanceMask >> plane) & 1u,
                       "GL_CLIP_DISTANCE");
        }
    }
    m_StateCache.m_RasteriserStateDesc = desc;
}

void ImmediateRenderContext::SetBlendStateDirect(const BlendState::Desc& desc) {
    TVK_ASSERT(IsContextThread());
    SetEnabled(GL_SAMPLE_ALPHA_TO_COVERAGE, desc.m_AlphaToCoverageEnable, "GL_SAMPLE_ALPHA_TO_COVERAGE");
    const RenderTargetBlendDesc& target = desc.m_RenderTargetBlend[0];
    SetEnabled(GL_BLEND, target.m_BlendEnable, "GL_BLEND");
    if (target.m_BlendEnable) {
        glBlendFuncSeparate(target.m_SrcBlend, target.m_DestBlend, target.m_SrcBlendAlpha, target.m_DestBlendAlpha);
        TVK_CHECK_GL_ERROR("glBlendFuncSeparate");
        glBlendEquationSeparate(target.m_BlendOp, target.m_BlendOpAlpha);
        TVK_CHECK_GL_ERROR("glBlendEquationSeparate");
    }
    const uint8_t mask = target.m_RenderTargetWriteMask;
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    TVK_CHECK_GL_ERROR("glColorMask");
    m_StateCache.m_BlendStateDesc = desc;
}

void ImmediateRenderContext::BindTexture(const Texture& texture, unsigned unit) {
    TVK_ASSERT(IsContextThread());
    if (unit < m_StateCache.m_GLTextures.size() && m_StateCache.m_GLTextures[unit] == texture.GetNativeTextureId()) {
        return;
    }
    SetActiveTextureSlot(unit);
    if (unit >= m_StateCache.m_GLTextures.size()) return;
    const GLenum target = texture.GetType() == TEXTURE_TYPE_UNKNOWN ? GL_TEXTURE_2D : texture.GetType();
    m_StateCache.m_GLTextures[unit] = texture.GetNativeTextureId();
    m_StateCache.m_GLTextureTypes[unit] = target;
    glBindTexture(target, texture.GetNativeTextureId());
    TVK_CHECK_GL_ERROR("glBindTexture");
}

void ImmediateRenderContext::SetShaders(const ShaderProgram* program) {
    TVK_ASSERT(IsContextThread());
    const uint32_t name = program != nullptr ? program->GetNativeShaderProgramNoWait() : 0;
    m_pShaderProgram = program;
    if (name == m_StateCache.m_GLProgram) return;
    m_StateCache.m_GLProgram = name;
    glUseProgram(name);
    TVK_CHECK_GL_ERROR("glUseProgram");
}

void ImmediateRenderContext::SetActiveTextureSlot(unsigned textureUnit) {
    TVK_ASSERT(IsContextThread());
    const RenderDevice& device = RenderDevice::Instance();
    TVK_ASSERT(!device.IsRenderContextInit() ||
               static_cast<int>(textureUnit) < RenderDevice::Instance().GetDeviceCaps().m_MaxCombinedTextureUnits);
    if (textureUnit == m_StateCache.m_ActiveTextureSlot) return;
    glActiveTexture(GL_TEXTURE0 + textureUnit);
    TVK_CHECK_GL_ERROR("glActiveTexture");
    m_StateCache.m_ActiveTextureSlot = textureUnit;
}

void ImmediateRenderContext::BindInvalidTexture() { BindTexture(m_invalidTexture, 0); }

bool ImmediateRenderContext::IsInvalidTextureBound() const {
    return !m_StateCache.m_GLTextures.empty() &&
           m_StateCache.m_GLTextures[0] == m_invalidTexture.GetNativeTextureId();
}

void ImmediateRenderContext::SetVSyncMode(VSyncMode mode) {
    TVK_ASSERT(IsContextThread());
    const RenderDeviceCaps& caps = RenderDevice::Instance().GetDeviceCaps();
    if (!caps.m_VSyncControl) {
        return;
    }
    const int interval = GetSwapInterval(mode, caps.m_AdaptiveVSync);
    if (SDL_GL_SetSwapInterval(interval) != 0) {
        LOG_WARN("Failed to set swap interval %d: %s", interval, SDL_GetError());
    }
    m_StateCache.m_VSyncMode = mode;
}

void ImmediateRenderContext::ClearRenderTargets(const math::Vector4* colours, size_t count) {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(m_InsideBeginEnd && colours);
    TVK_ASSERT_MSG(m_StateCache.m_BlendStateDesc.m_RenderTargetBlend[0].m_RenderTargetWriteMask != 0,
                   "Colour writes must be enabled for colour clears to work");
    if (colours == nullptr || count == 0) {
        return;
    }
    const RenderTargets* target = m_StateCache.m_pRenderTargets;
    if (!TVK_VERIFY(target == nullptr || target->HasColourTargets())) {
        return;
    }
    if (target == nullptr || target->IsBackBuffer()) {
        // The window's framebuffer has one colour buffer.
        glClearColor(colours[0].x, colours[0].y, colours[0].z, colours[0].w);
        TVK_CHECK_GL_ERROR("glClearColor");
        glClear(GL_COLOR_BUFFER_BIT);
        TVK_CHECK_GL_ERROR("glClear");
        return;
    }
    // Each draw buffer takes its own colour.
    const size_t drawBuffers = target->GetColourTargetTextures().size();
    for (size_t i = 0; i < drawBuffers; ++i) {
        const math::Vector4& colour = colours[std::min(i, count - 1)];
        const GLfloat value[4] = {colour.x, colour.y, colour.z, colour.w};
        glClearBufferfv(GL_COLOR, static_cast<GLint>(i), value);
        TVK_CHECK_GL_ERROR("glClearBufferfv");
    }
}

void ImmediateRenderContext::ClearRenderTargets(const RenderTargets* pRenderTargets, const math::Vector4* colours,
                                                size_t count) {
    SetRenderTargets(pRenderTargets);
    ClearRenderTargets(colours, count);
}

void ImmediateRenderContext::ClearDepthStencilTarget(float depth, unsigned stencil, unsigned flags) {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(m_InsideBeginEnd);
    const RenderTargets* target = m_StateCache.m_pRenderTargets;
    const std::string info = target != nullptr ? target->GetInfoString() : std::string("Backbuffer");
    GLbitfield mask = 0;
    if ((flags & CLEAR_DEPTH) != 0) {
        if (target != nullptr && target->HasDepthTarget()) {
            TVK_ASSERT_MSG(m_StateCache.m_DepthStencilStateDesc.m_DepthWriteEnable,
                           "Depth writes must be enabled for depth clears to work");
            if (RenderDevice::Instance().GetDeviceCaps().m_ClearDepthf) {
                glClearDepthf(depth);
            } else {
                glClearDepth(depth);
            }
            TVK_CHECK_GL_ERROR("glClearDepth");
            mask |= GL_DEPTH_BUFFER_BIT;
        } else {
            TVK_ASSERT_ALWAYS("Attempting to CLEAR_DEPTH on a render target with no depth buffer (FBO %i - %s)",
                              static_cast<int>(m_StateCache.m_RenderTargetsFBO), info.c_str());
        }
    }
    if ((flags & CLEAR_STENCIL) != 0) {
        if ((target != nullptr && target->HasStencilTarget()) || m_StateCache.m_DepthStencilStateDesc.m_StencilEnable) {
            glClearStencil(static_cast<GLint>(stencil));
            TVK_CHECK_GL_ERROR("glClearStencil");
            mask |= GL_STENCIL_BUFFER_BIT;
        } else {
            TVK_ASSERT_ALWAYS("Attempting to CLEAR_STENCIL on a render target with no stencil buffer (FBO %i - %s)",
                              static_cast<int>(m_StateCache.m_RenderTargetsFBO), info.c_str());
        }
    }
    if (mask != 0) {
        glClear(mask);
        TVK_CHECK_GL_ERROR("glClear");
    }
}

void ImmediateRenderContext::ClearDepthStencilTarget(const RenderTargets* pRenderTargets, float depth, unsigned stencil,
                                                     unsigned flags) {
    SetRenderTargets(pRenderTargets);
    ClearDepthStencilTarget(depth, stencil, flags);
}

void ImmediateRenderContext::ReadColourTargetData(void* out, Format format, unsigned, unsigned, unsigned x,
                                                  unsigned y, unsigned width, unsigned height) {
    TVK_ASSERT(IsContextThread());
    const GLFormat gl(format);
    TVK_ASSERT_MSG(IsReadablePixelFormat(gl.m_pixelFormat),
                   "Read-back needs a pixel format of GL_ALPHA, GL_RGB, GL_RGBA, GL_BGRA or GL_RED (format %s)",
                   GetFormatName(format));
    TVK_ASSERT_MSG(IsReadablePixelType(gl.m_pixelType),
                   "Read-back needs a pixel type of GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT_5_6_5, "
                   "GL_UNSIGNED_SHORT_4_4_4_4, GL_UNSIGNED_SHORT_5_5_5_1, GL_UNSIGNED_INT_8_8_8_8_REV or GL_FLOAT "
                   "(format %s)",
                   GetFormatName(format));
    if (out == nullptr || !IsReadablePixelFormat(gl.m_pixelFormat) || !IsReadablePixelType(gl.m_pixelType)) {
        return;
    }
    // A read waits for the driver's rasteriser, which cannot draw once the
    // display is gone (see LockContext).
    if (IsGLContextLost()) return;
    glReadPixels(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), gl.m_pixelFormat, gl.m_pixelType, out);
    TVK_CHECK_GL_ERROR("glReadPixels");
}

void ImmediateRenderContext::FinishRendering() {
    if (IsGLContextLost()) return;
    glFinish();
    TVK_CHECK_GL_ERROR("glFinish");
}

void ImmediateRenderContext::BindBackBuffer() {
    if (m_backBuffer) {
        SetRenderTargets(m_backBuffer.get());
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    TVK_CHECK_GL_ERROR("glBindFramebuffer");
}

}  // namespace tvk::render
