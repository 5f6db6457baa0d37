#pragma once
// A render buffer: a render target that cannot be sampled, registered as
// "TextureRenderBuffer"; or, through BindNativeBackBuffer, the stand-in of
// one of the window's own buffers (never allocated, counted or deleted).
#include "hal/render/textures/texture.h"

namespace tvk::render {

class TextureRenderBuffer : public Texture {
public:
    explicit TextureRenderBuffer(const char* name = "") : Texture(name) { m_type = TEXTURE_TYPE_RENDERBUFFER; }
    ~TextureRenderBuffer() override;

    bool Create(const Desc& desc);
    // GL_BACK for the window's colour buffer, GL_DEPTH for its depth buffer.
    bool BindNativeBackBuffer(uint32_t attachment);
    bool IsNativeBackBuffer() const { return m_GLTexture == NATIVE_BACKBUFFER_RENDERBUFFER_ID; }
    void SetNativeBackBufferSize(uint32_t width, uint32_t height);
    uint32_t GetNativeRenderBufferId() const { return m_GLTexture; }
    void Destroy() override;
    bool IsCreatedNative() const override;
    // Render buffers take no sampler state.
    void SetSamplerState(const SamplerState& samplerState, bool) override { m_samplerState = samplerState; }

    // The format of an attachment of the framebuffer bound for drawing.
    static Format GetBackBufferFormat(uint32_t attachment);
};

}  // namespace tvk::render
