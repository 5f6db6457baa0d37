#pragma once
// A render-target set: the framebuffer that colour and depth-stencil targets
// are drawn into together, with its name and size. A context's back buffer
// is the set that stands for the window's own framebuffer (framebuffer 0 on
// this platform), sized by the context whenever the window's drawable changes.
#include <cstdint>
#include <string>

namespace tvk::render {

class RenderTargets {
public:
    RenderTargets() = default;
    RenderTargets(const RenderTargets&) = delete;
    RenderTargets& operator=(const RenderTargets&) = delete;

    // Makes the set stand for the window's framebuffer: one colour target,
    // and a depth-stencil target when the window has depth or stencil bits.
    bool CreateNativeBackBuffer(const char* name, bool hasDepth, bool hasStencil);
    void Destroy();

    bool IsCreated() const { return m_created; }
    bool IsNativeBackBuffer() const { return m_nativeBackBuffer; }
    uint32_t GetNativeFBOId() const { return m_fbo; }
    bool HasColourTargets() const { return m_colourTargetCount != 0; }
    bool HasDepthTarget() const { return m_hasDepth; }
    bool HasStencilTarget() const { return m_hasStencil; }
    const std::string& GetName() const { return m_name; }
    unsigned GetWidth() const { return m_width; }
    unsigned GetHeight() const { return m_height; }
    // The window's framebuffer changed size.
    void SetNativeBackBufferSize(unsigned width, unsigned height);

    // "%x %s (%i x %i) (FBO %i)": address, name ("?" when empty), size, framebuffer.
    std::string GetInfoString() const;

private:
    std::string m_name;
    uint32_t m_fbo = 0;
    unsigned m_width = 0;
    unsigned m_height = 0;
    unsigned m_colourTargetCount = 0;
    bool m_hasDepth = false;
    bool m_hasStencil = false;
    bool m_nativeBackBuffer = false;
    bool m_created = false;
};

}  // namespace tvk::render
