#pragma once
// A render-target set: the framebuffer object of up to two colour target
// textures and one depth-stencil target, created and owned by the set or
// supplied from outside. The issuing thread changes its own copy of the
// targets at once and records the same change for the render thread's copy
// and the framebuffer (run at once when the device does not defer); every
// query answers from the calling thread's copy. The back-buffer set stands
// for the window's own framebuffer (0) and creates none.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "hal/render/resources/render_resource.h"
#include "hal/render/textures/texture.h"
#include "tvl/fixed_string.h"
#include "tvl/fixed_vector.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {

class RenderContext;

class RenderTargets : public RenderResource, public enable_shared_from_this<RenderTargets> {
public:
    static constexpr size_t MAX_COLOUR_TARGETS = 2;
    using TextureList = fixed_vector<Texture*, MAX_COLOUR_TARGETS>;

    enum Flags : uint32_t {
        // Never queued for end-of-frame invalidation.
        NO_INVALIDATE = 1,
        // KeepAlive does nothing (managed sets, the back buffer).
        NO_KEEP_ALIVE = 2,
        // The targets may not be replaced.
        IMMUTABLE_RENDER_TARGET = 4,
        // Creation runs synchronously and reports failure instead of being fatal.
        FORCE_SYNCHRONOUS_ALLOW_CREATION_FAILURE = 8,
        // The window's default framebuffer: no framebuffer object.
        BACK_BUFFER = 16,
    };

    // Handed out for a failed creation.
    static const shared_ptr<RenderTargets> NullRenderTargets;

    RenderTargets();
    ~RenderTargets();
    RenderTargets(const RenderTargets&) = delete;
    RenderTargets& operator=(const RenderTargets&) = delete;

    // A set whose targets are bound afterwards.
    bool Create(const char* name, uint32_t flags);
    // Creates owned targets of the type (depth-stencil always 2-D) from the
    // descriptions; a depth description without depth or stencil bits makes
    // no depth target.
    bool Create(const char* name, TextureType type, const Texture::Desc* colourDescs, int numColourTargets,
                const Texture::Desc& depthStencilDesc, uint32_t flags);

    bool BindColourTargetTextures(const TextureList& textures, uint32_t mipLevel, uint32_t layer, CubeFace face);
    bool BindColourTargetTexture(Texture* texture, uint32_t mipLevel = 0, uint32_t layer = 0,
                                 CubeFace face = CUBEFACE_POSITIVE_X);
    bool BindDepthStencilTargetTexture(Texture* pDepthStencilTargetTexture);
    bool BindDepthStencilTargetTexture(const RenderTargets* pDepthStencilRT);
    void UnbindDepthStencilTargetTexture();
    void Unbind();
    void SetEnabledRenderTargets(uint32_t count, const uint64_t* indices);
    void SetTargetCubeMapFace(uint32_t iColourTarget, CubeFace face);
    void SetTargetMipLayerLevel(uint32_t iColourTarget, uint32_t mipLevel, uint32_t layer);
    void Invalidate() const;
    void Destroy();

    bool HasColourTargets() const;
    bool HasDepthTarget() const;
    bool HasStencilTarget() const;
    const TextureList& GetColourTargetTextures() const;
    Texture* GetDepthStencilTargetTexture() const;
    bool IsBackBuffer() const { return (m_flags & BACK_BUFFER) != 0; }
    bool IsCreated() const;
    uint32_t GetNativeFBOId() const;
    // The framebuffer name without the thread and creation checks (for the
    // state cache's bookkeeping).
    uint32_t GetNativeFBOIdUnchecked() const { return m_FBO.load(); }
    const char* GetName() const { return m_name.c_str(); }
    void SetName(const char* name) { m_name = name != nullptr ? name : ""; }
    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    CubeFace GetTargetCubeMapFace() const { return m_targetCubeMapFace; }
    // "%x %s (%i x %i) (FBO %i)": address, name ("?" when empty), size, framebuffer.
    std::string GetInfoString() const;

    // Render thread: makes and fills the framebuffer.
    bool CreateInternal(RenderContext& context);
    // Runs CreateInternal on the render thread: waiting for its result when
    // creation may fail, else queued with the set kept alive (true).
    bool ScheduleCreateInternal();
    bool CheckTexturesAlive(const RenderContext& context) const;
    void BindFrameBufferWithoutStateCache(RenderContext& context) const;
    void RestorePreviousFrameBuffer(RenderContext& context) const;
    void ReleaseNativeResources();
    void KeepAlive() const;
    void EnableKeepAlive() { m_flags &= ~static_cast<uint32_t>(NO_KEEP_ALIVE); }
    // Back-buffer sets take their size from the window.
    void SetBackBufferSize(uint32_t width, uint32_t height);

    static void SafeReset(shared_ptr<RenderTargets>& renderTargets);
    void SetNeedsInvalidated() const;
    // Render thread, end of frame.
    static void InvalidateAllRenderTargets();
    // Whether the set waits for the end-of-frame invalidation.
    bool IsQueuedForInvalidation() const;

private:
    const TextureList& ThreadColourTargets() const;
    Texture* ThreadDepthTarget() const;
    void DestroyOnRenderThread();
    bool FailCreation(const char* fatalFormat);

    TextureList m_mainThreadColourTargetTextures;
    TextureList m_renderThreadColourTargetTextures;
    fixed_vector<std::unique_ptr<Texture>, MAX_COLOUR_TARGETS> m_ownedColourTargetTextures;
    Texture* m_pMainThreadDepthStencilTargetTexture = nullptr;
    Texture* m_pRenderThreadDepthStencilTargetTexture = nullptr;
    std::unique_ptr<Texture> m_pOwnedDepthStencilTargetTexture;
    uint32_t m_flags = 0;
    fixed_string<64> m_name;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    fixed_vector<uint64_t, MAX_COLOUR_TARGETS> m_enabledRenderTargets;
    CubeFace m_targetCubeMapFace = CUBEFACE_UNKNOWN;
    std::atomic<uint32_t> m_FBO{0};

    static std::set<const RenderTargets*> m_renderTargetsToInvalidate;
    static std::mutex m_renderTargetsToInvalidateMutex;
};

// Render thread, framebuffer bound to GL_FRAMEBUFFER.
void AttachColourTargetToFBO(const Texture* pTexture, uint32_t index, uint32_t targetMipLevel, uint32_t layer,
                             CubeFace targetCubeMapFace);
void AttachDepthStencilToFBO(const Texture* pDepthStencilTargetTexture, bool withStencil);
// Logs the status of an incomplete framebuffer.
bool IsFBOValid();

}  // namespace tvk::render
