#include "hal/render/context/immediate_render_context.h"

#include <GL/glew.h>
#include <SDL.h>

#include <string>

#include "core/assert.h"
#include "hal/render/device/render_device.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "hal/thread/this_thread.h"
#include "hal/window/opengl_view.h"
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

ImmediateRenderContext::~ImmediateRenderContext() {
    TVK_ASSERT(m_ReadyState == RenderContextReadyState::STATE_LOST);
    ReleaseNativeResources();
}

bool ImmediateRenderContext::Create(const RenderContextDesc& desc) {
    LOG_DEBUG("ImmediateRenderContext::Create");
    if (desc.m_SecondaryContext) {
        // Secondary contexts need a device that shares objects between contexts.
        TVK_ASSERT(RenderDevice::Instance().GetDeviceCaps().m_MultiContext);
        if (!RenderDevice::Instance().GetDeviceCaps().m_MultiContext) {
            return false;
        }
    }
    m_threadID = this_thread::GetThreadID();
    SetReadyState(RenderContextReadyState::STATE_READY);
    BackendInit(desc);
    m_Desc = desc;

    std::lock_guard<ImmediateRenderContext> lock(*this);
    Init();
    if (!m_Desc.m_SecondaryContext) {
        InitBackBuffer();
        ClearState(true);
        ClearSwapChain();
        SetVSyncMode(desc.m_VSyncMode);
    }
    return true;
}

void ImmediateRenderContext::BackendInit(const RenderContextDesc& desc) {
    TVK_ASSERT_MSG(!desc.m_SecondaryContext, "Secondary contexts are not available on this device");
    m_window = desc.m_View ? desc.m_View->GetNativeWindow() : nullptr;
    TVK_FATAL_IF(m_window == nullptr, "Failed to init SDL GL context: the view has no native window");

    ApplyPixelFormat(desc);
    m_glContext = SDL_GL_CreateContext(m_window);
    TVK_FATAL_IF(m_glContext == nullptr, "Failed to init SDL GL context: %s", SDL_GetError());
    if (SDL_GL_MakeCurrent(m_window, m_glContext) != 0) {
        TVK_FATAL("Failed to make the SDL GL context current: %s", SDL_GetError());
    }

    glewExperimental = GL_TRUE;
    const GLenum glewResult = glewInit();
    TVK_FATAL_IF(glewResult != GLEW_OK, "GLEW init error: %s",
                 reinterpret_cast<const char*>(glewGetErrorString(glewResult)));
    // GLEW asks a core profile for the old extension string and leaves the
    // resulting GL_INVALID_ENUM behind; it is not ours to report.
    while (glGetError() != GL_NO_ERROR) {
    }
}

void ImmediateRenderContext::Init() {
    if (m_GLCoreProfileVerMajor == 0) {
        QueryGLVersion(m_GLCoreProfileVerMajor, m_GLCoreProfileVerMinor);
    }
    if (m_Desc.m_SecondaryContext) {
        LOG_DEBUG("Initialising secondary GL context");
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

    RenderDevice& device = RenderDevice::Instance();
    if (!device.IsRenderContextInit()) {
        device.OnRenderContextInit(*this, RenderDevice::CapsCallback());
    }
    // Framebuffer objects are core from OpenGL 3.0 on.
    TVK_FATAL_IF(m_GLCoreProfileVerMajor < 3, "Framebuffer object extension is missing!");
    ClearState(false);
}

void ImmediateRenderContext::Destroy() {
    SetReadyState(RenderContextReadyState::STATE_LOST);
    ReleaseNativeResources();
}

void ImmediateRenderContext::InitBackBuffer() {
    TVK_ASSERT(!m_Desc.m_SecondaryContext);
    TVK_ASSERT(m_Desc.m_ColourBufferBits);
    if (m_backBuffer) {
        TVK_ASSERT(m_backBuffer->IsCreated());
        return;
    }
    TVK_ASSERT(m_Desc.m_DepthBufferBits || !m_Desc.m_StencilBufferBits);
    m_backBuffer = std::make_unique<RenderTargets>();
    m_backBuffer->CreateNativeBackBuffer("BackBuffer", m_Desc.m_DepthBufferBits != 0,
                                         m_Desc.m_StencilBufferBits != 0);
    m_backBuffer->SetNativeBackBufferSize(m_backBufferWidth, m_backBufferHeight);
}

void ImmediateRenderContext::ReleaseNativeResources() {
    m_pBoundRenderTargets = nullptr;
    m_boundFBO = 0;
    m_backBuffer.reset();
    if (m_glContext != nullptr) {
        // Deleting a context current on this thread also releases it.
        SDL_GL_DeleteContext(m_glContext);
        m_glContext = nullptr;
    }
    m_window = nullptr;
}

void ImmediateRenderContext::OnDeviceLost() { DestroyRenderingResources(); }

void ImmediateRenderContext::DestroyRenderingResources() {
    // The context owns no GPU objects of its own beyond the window's
    // framebuffer, which the window system keeps.
    TVK_ASSERT(!m_Desc.m_SecondaryContext);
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
    const bool ready = GetReadyState() == RenderContextReadyState::STATE_READY;
    if (ready) {
        ClearState(false);
    }
    m_InsideBeginEnd = ready;
    if (m_InsideBeginEnd) {
        BindBackBuffer();
        const math::Vector4 black(0.0f, 0.0f, 0.0f, 0.0f);
        ClearRenderTargets(&black, 1);
    }
    return m_InsideBeginEnd;
}

void ImmediateRenderContext::End() {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(!m_Desc.m_SecondaryContext);
    if (GetReadyState() == RenderContextReadyState::STATE_READY) {
        TVK_ASSERT(m_InsideBeginEnd);
        BindBackBuffer();
    }
    m_InsideBeginEnd = false;
}

bool ImmediateRenderContext::Present() {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(IsLocked());
    SDL_GL_SwapWindow(m_window);
    return true;
}

void ImmediateRenderContext::ClearState(bool full) {
    TVK_ASSERT(IsContextThread());
    m_vsyncMode = VSYNC_MODE_OFF;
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
    glActiveTexture(GL_TEXTURE0);
    TVK_CHECK_GL_ERROR("glActiveTexture");
    if (!m_Desc.m_SecondaryContext) {
        BindBackBuffer();
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    TVK_CHECK_GL_ERROR("glBindBuffer GL_ARRAY_BUFFER");
    glUseProgram(0);
    TVK_CHECK_GL_ERROR("glUseProgram");
}

void ImmediateRenderContext::ClearSwapChain() {
    for (int i = 0; i < 2; ++i) {
        if (Begin()) {
            BindBackBuffer();
            const math::Vector4 black(0.0f, 0.0f, 0.0f, 0.0f);
            ClearRenderTargets(&black, 1);
            End();
        }
        Present();
    }
}

bool ImmediateRenderContext::LockContext() {
    TVK_ASSERT(IsContextThread());
    if (IsOtherThread() && SDL_GL_GetCurrentContext() != nullptr) {
        glFlush();
    }
    if (m_glContext == nullptr) {
        ++m_lockCounter;
        return false;
    }
    m_contextMutex.lock();
    ++m_lockCounter;
    if (SDL_GL_GetCurrentContext() != m_glContext && SDL_GL_MakeCurrent(m_window, m_glContext) != 0) {
        LOG_ERROR("Failed to make the GL context current: %s", SDL_GetError());
        return false;
    }
    return true;
}

void ImmediateRenderContext::UnlockContext() {
    TVK_ASSERT(IsContextThread());
    const int32_t count = m_lockCounter - 1;
    TVK_ASSERT(count >= 0);
    if (count < 0) {
        return;  // nothing is held: unlocking would release a mutex we do not own
    }
    if (m_glContext == nullptr) {
        m_lockCounter = count;
        return;
    }
    if (IsOtherThread()) {
        // Make this thread's work visible to the contexts sharing its objects.
        glFlush();
    }
    m_lockCounter = count;
    if (count == 0 && SDL_GL_GetCurrentContext() == m_glContext) {
        SDL_GL_MakeCurrent(m_window, nullptr);
    }
    m_contextMutex.unlock();
}

bool ImmediateRenderContext::IsLocked() const {
    TVK_ASSERT(IsContextThread());
    return m_lockCounter.load() != 0;
}

void ImmediateRenderContext::UpdateBackBuffer(unsigned width, unsigned height) {
    // The size is that of the colour buffer; without one there is none.
    if (m_Desc.m_ColourBufferBits != 0) {
        m_backBufferWidth = width;
        m_backBufferHeight = height;
        if (m_backBuffer) {
            m_backBuffer->SetNativeBackBufferSize(width, height);
        }
    }
}

void ImmediateRenderContext::SetRenderTargets(const RenderTargets* pRenderTargets) {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT((!m_pBoundRenderTargets && !m_boundFBO) || m_pBoundRenderTargets->GetNativeFBOId() == m_boundFBO);
    TVK_ASSERT(pRenderTargets);
    if (pRenderTargets == nullptr) {
        return;
    }
    // With nothing bound yet even framebuffer 0 is bound for real.
    if (m_pBoundRenderTargets == nullptr || pRenderTargets->GetNativeFBOId() != m_boundFBO) {
        glBindFramebuffer(GL_FRAMEBUFFER, pRenderTargets->GetNativeFBOId());
        TVK_CHECK_GL_ERROR("glBindFramebuffer");
        m_pBoundRenderTargets = pRenderTargets;
        m_boundFBO = pRenderTargets->GetNativeFBOId();
    }
    TVK_ASSERT(pRenderTargets == m_pBoundRenderTargets);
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
    m_vsyncMode = mode;
}

void ImmediateRenderContext::ClearRenderTargets(const math::Vector4* colours, size_t count) {
    TVK_ASSERT(IsContextThread());
    TVK_ASSERT(m_InsideBeginEnd && colours);
    if (colours == nullptr || count == 0) {
        return;
    }
    glClearColor(colours[0].x, colours[0].y, colours[0].z, colours[0].w);
    TVK_CHECK_GL_ERROR("glClearColor");
    glClear(GL_COLOR_BUFFER_BIT);
    TVK_CHECK_GL_ERROR("glClear");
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
    glReadPixels(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), gl.m_pixelFormat, gl.m_pixelType, out);
    TVK_CHECK_GL_ERROR("glReadPixels");
}

void ImmediateRenderContext::FinishRendering() {
    glFinish();
    TVK_CHECK_GL_ERROR("glFinish");
}

void ImmediateRenderContext::BindBackBuffer() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    TVK_CHECK_GL_ERROR("glBindFramebuffer");
    m_pBoundRenderTargets = m_backBuffer.get();
    m_boundFBO = 0;
}

}  // namespace tvk::render
