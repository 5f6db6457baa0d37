#include "graphics/marrow7/mw7_core.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "logger/logger.h"

namespace tvk::graphics {

// The device hears of the core in callback group 2, after the frame's own
// and the shared renderers, before the buffer pools.
constexpr int kDeviceCallbackGroup = 2;

MW7Core::MW7Core(CaskResourceProvider& resourceProvider, MW7GraphicsArchiveBundle& archives,
                 MaterialRawProvider& materialRawProvider, TextureDataProvider& textureDataProvider,
                 IConfigProvider* configProvider, unsigned particleArgA, unsigned particleArgB, unsigned msaaSamples,
                 unsigned gBufferColourTargets)
    : RenderDeviceCallback(true, kDeviceCallbackGroup),
      RenderDeviceOnEndFrame(true),
      m_resourceProvider(resourceProvider),
      m_archives(archives),
      m_msaaSamples(int32_t(msaaSamples)),
      m_gBufferColourTargets(int32_t(gBufferColourTargets)) {
    // The particle manager takes these when it arrives.
    (void)configProvider;
    (void)particleArgA;
    (void)particleArgB;
    m_shaderManager.Initialise(&m_effectManager);
    m_materialManager.Initialise(&materialRawProvider);
    m_textureManager.Initialise(&m_materialManager, &m_resourceProvider, &textureDataProvider);
    m_guiManager.Initialise(this);
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    m_psTextureSlotManager.SetMaxSize(uint32_t(std::max(caps.m_MaxFSTextureUnits, 0)));
    m_uniformBufferSlotManager.SetMaxSize(uint32_t(std::max(caps.m_MaxUniformBufferBindings, 0)));
}

MW7Core::~MW7Core() { Shutdown(); }

bool MW7Core::Initialise(const SystemSettings* settings) {
    SetViewportRTSize(GetBackBufferWidth(), GetBackBufferHeight());
    LOG_DEBUG("MW7Core::Initialise(SystemSettings* pSystemSettings)");
    m_shaderManager.InitialisePreloadFromDisk(settings);
    return true;
}

void MW7Core::Shutdown() {
    if (m_shutDown) return;
    m_shutDown = true;
    m_guiManager.Destroy();
    m_materialManager.Destroy();
    m_shaderManager.Destroy();
    m_effectManager.Destroy();
    m_textureManager.Destroy();
}

void MW7Core::MainLogic() {
    m_materialManager.MainLogic();
    m_textureManager.MainLogic();
    m_shaderManager.MainLogic();
}

void MW7Core::BeginFrame() {
    m_beginFrameCalled = true;
    m_textureManager.MainDraw();
}

void MW7Core::OnEndFrame() {
    TVK_ASSERT_MSG(m_beginFrameCalled, "m_beginFrameCalled");
    m_guiManager.OnEndFrame();
    m_effectManager.OnEndFrame();
}

void MW7Core::OnWindowResize(const math::Rect<unsigned int>& windowRect) {
    TVK_ASSERT_MSG(windowRect.width != 0 && windowRect.height != 0,
                   "windowRect.Width() != 0 && windowRect.Height() != 0");
    // Without interface scaling the viewport is the back buffer.
    const uint32_t width = uint32_t(std::ceil(double(GetBackBufferWidth())));
    const uint32_t height = uint32_t(std::ceil(double(GetBackBufferHeight())));
    SetViewportRTSize(width, height);
    LOG_DEBUG("void MW7Core::OnWindowResize() windowRect.width: %u, windowRect.height: %u, viewportRTWidth: %u, "
              "viewportRTHeight: %u",
              windowRect.width, windowRect.height, m_viewportRTWidth, m_viewportRTHeight);
}

bool MW7Core::SetViewportRTSize(uint32_t width, uint32_t height) {
    // Without a platform view of its own there is no full-screen size or
    // maximum to apply: the size is the caller's.
    const uint32_t w = width;
    const uint32_t h = height;
    if (w == m_viewportRTWidth && h == m_viewportRTHeight) return false;
    m_viewportRTWidth = w;
    m_viewportRTHeight = h;
    LOG_INFO("MW7Core Main Render Target Viewport Resolution: %u, %u", w, h);
    LOG_INFO("Render Context Back Buffer Resolution: %d, %d", int(GetBackBufferWidth()), int(GetBackBufferHeight()));
    return true;
}

bool MW7Core::CreateRenderingResources() {
    m_effectManager.CreateRenderingResources();
    m_textureManager.CreateRenderingResources();
    m_guiManager.Initialise(this);
    return true;
}

void MW7Core::DestroyRenderingResources() {
    m_guiManager.Destroy();
    m_textureManager.DestroyRenderingResources();
    m_effectManager.DestroyRenderingResources();
}

void MW7Core::SetClippingRectangle(int32_t x, int32_t y, int32_t width, int32_t height, bool replace) {
    ClippingRectangle& r = m_clippingRectangle;
    if (replace) {
        r = {x, y, x + width, y + height};
    } else if (r.m_left == x && r.m_top == y && m_clippingWidth == width && m_clippingHeight == height) {
        return;
    } else if (r.m_left == -1) {
        r = {x, y, x + width, y + height};
    } else {
        r.m_left = std::max(r.m_left, x);
        r.m_top = std::max(r.m_top, y);
        r.m_right = std::min(r.m_right, x + width);
        r.m_bottom = std::min(r.m_bottom, y + height);
    }
    m_clippingWidth = r.m_right - r.m_left;
    m_clippingHeight = r.m_bottom - r.m_top;
}

void MW7Core::SetClippingRectToViewport() {
    SetClippingRectangle(0, 0, int32_t(GetBackBufferWidth()), int32_t(GetBackBufferHeight()), true);
}

bool MW7Core::ClippingTest(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    const ClippingRectangle& r = m_clippingRectangle;
    if (r.m_left == -1) return true;
    return r.m_right >= x0 && r.m_left <= x1 && r.m_bottom >= y0 && r.m_top <= y1;
}

math::Rect<int> MW7Core::GetScissorRectFromClippingRect() const {
    const ClippingRectangle& r = m_clippingRectangle;
    return math::Rect<int>(r.m_left, int32_t(GetInterfaceHeight()) - r.m_bottom, m_clippingWidth, m_clippingHeight);
}

render::RenderContext& MW7Core::GetRenderContext() {
    return *render::RenderDevice::Instance().GetPrimaryRenderContext();
}

uint32_t MW7Core::GetBackBufferWidth() { return GetRenderContext().GetBackBufferWidth(); }

uint32_t MW7Core::GetBackBufferHeight() { return GetRenderContext().GetBackBufferHeight(); }

}  // namespace tvk::graphics
