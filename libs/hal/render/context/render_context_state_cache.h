#pragma once
// What the OpenGL back end last set, so that it never asks OpenGL what is
// bound and skips every redundant call; and the scope that guards code
// binding a texture to unit 0 for its own use. Belongs to the back end's
// context thread; no lock.
#include <cstdint>
#include <vector>

#include "hal/render/context/render_context_desc.h"
#include "hal/render/state/state_objects.h"

namespace tvk::render {

class ImmediateRenderContext;
class RenderTargets;
struct RenderDeviceCaps;

struct Viewport {
    bool operator==(const Viewport& other) const;

    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    float m_MinDepth = 0.0f;
    float m_MaxDepth = 1.0f;
};

struct ScissorRect {
    bool operator==(const ScissorRect& other) const {
        return m_X == other.m_X && m_Y == other.m_Y && m_Width == other.m_Width && m_Height == other.m_Height;
    }
    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
};

class RenderContextStateCache {
public:
    static constexpr size_t UNIFORM_BUFFER_SLOTS = 24;
    static constexpr size_t INITIAL_TEXTURE_UNITS = 32;
    static constexpr size_t VIEWPORT_COUNT = 2;

    // Lists sized 24 (uniform buffers) and 32 (texture units, images), then Clear(null, true).
    RenderContextStateCache();

    // Sizes the texture lists to the device's combined units and images.
    void Init(const RenderDeviceCaps& caps);
    // Always: the three descriptions, viewports and scissor to their
    // defaults. With `full` also the bound set (`rt`), program, buffers,
    // texture units, images and VAO. The vertical-sync mode stays: the swap
    // interval it records is not reset either.
    void Clear(const RenderTargets* rt, bool full);
    // Writes every cached texture binding back to OpenGL.
    void SetTextures();
    // Forgets a texture being released: every unit from 1 that holds it.
    void RemoveTexture(uint32_t glTextureId);
    // Nothing to check: the cache is trusted.
    void ValidateBoundFBO() const {}

    const RenderTargets* m_pRenderTargets = nullptr;
    uint32_t m_RenderTargetsFBO = 0;
    uint32_t m_GLProgram = 0;
    uint32_t m_GLVertexBuffers[8] = {};
    uint32_t m_GLIndexBuffer = 0;
    std::vector<uint32_t> m_GLUniformBuffers;
    DepthStencilState::Desc m_DepthStencilStateDesc;
    RasteriserState::Desc m_RasteriserStateDesc;
    BlendState::Desc m_BlendStateDesc;
    uint32_t m_ActiveTextureSlot = 0;
    std::vector<uint32_t> m_GLTextures;
    std::vector<uint32_t> m_GLTextureTypes;
    std::vector<uint32_t> m_GLImageTextures;
    Viewport m_Viewports[VIEWPORT_COUNT];
    bool m_ScissorEnabled = false;
    ScissorRect m_ScissorRect;
    uint32_t m_VAO = 0;
    // The mode last set; changed only by SetVSyncMode.
    VSyncMode m_VSyncMode = VSYNC_MODE_OFF;
};

// Guards code that binds a texture to unit 0 for its own use (uploads,
// copies): makes unit 0 active and, when the outermost scope of the render
// thread ends, puts the invalid texture back on unit 0. The previously
// active unit is not restored: the next BindTexture selects its own.
class ActiveTextureSaveRestore {
public:
    explicit ActiveTextureSaveRestore(ImmediateRenderContext& renderContext);
    ~ActiveTextureSaveRestore();
    ActiveTextureSaveRestore(const ActiveTextureSaveRestore&) = delete;
    ActiveTextureSaveRestore& operator=(const ActiveTextureSaveRestore&) = delete;

    // Open scopes on the calling thread.
    static int32_t GetNestedCount();

private:
    ImmediateRenderContext& m_renderContext;
};

}  // namespace tvk::render
