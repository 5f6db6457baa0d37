#include "hal/render/targets/render_targets.h"

#include <cstdint>
#include <cstdio>

#include "core/assert.h"

namespace tvk::render {

namespace {
// The window system's framebuffer.
constexpr uint32_t NATIVE_FRAMEBUFFER = 0;
}  // namespace

bool RenderTargets::CreateNativeBackBuffer(const char* name, bool hasDepth, bool hasStencil) {
    TVK_ASSERT(!m_created);
    m_name = name != nullptr ? name : "";
    m_fbo = NATIVE_FRAMEBUFFER;
    m_colourTargetCount = 1;
    m_hasDepth = hasDepth;
    m_hasStencil = hasStencil;
    m_nativeBackBuffer = true;
    m_created = true;
    return true;
}

void RenderTargets::Destroy() {
    m_created = false;
    m_nativeBackBuffer = false;
    m_colourTargetCount = 0;
    m_hasDepth = false;
    m_hasStencil = false;
    m_width = 0;
    m_height = 0;
}

void RenderTargets::SetNativeBackBufferSize(unsigned width, unsigned height) {
    TVK_ASSERT(m_nativeBackBuffer);
    m_width = width;
    m_height = height;
}

std::string RenderTargets::GetInfoString() const {
    char text[256];
    std::snprintf(text, sizeof(text), "%x %s (%i x %i) (FBO %i)",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)), m_name.empty() ? "?" : m_name.c_str(),
                  static_cast<int>(m_width), static_cast<int>(m_height), static_cast<int>(m_fbo));
    return text;
}

}  // namespace tvk::render
