#pragma once
// The OpenGL back end of a render context: it owns the platform OpenGL
// context made on the view's native window and really executes every render
// operation. Not thread-safe: every operation that touches OpenGL belongs to
// the thread that created it (the context thread) and asserts so.
//
// The back buffer is the render-target set "BackBuffer" over the window's
// own framebuffer, with two render buffers standing for its colour and depth
// buffers; its size is what UpdateBackBuffer last recorded. Every state
// change is compared with the state cache first; texture unit 0 holds the
// 1x1 (255, 0, 255) invalid texture whenever nothing else uses it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "hal/render/context/render_context_desc.h"
#include "hal/render/context/render_context_state_cache.h"
#include "hal/render/renderstats/render_stats.h"
#include "hal/render/resources/vertex_array_object.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/render/textures/texture_render_buffer.h"
#include "hal/render/utils/format.h"
#include "math/geometry/rect.h"
#include "math/vector/vector4.h"
#include "tvl/shared_ptr.h"

struct SDL_Window;

namespace tvk::test {
class MinimumCoreProfile;
}  // namespace tvk::test

namespace tvk::render {
class ComputePipelineState;
class DispatchCallState;
class DrawCallState;
class IndexBuffer;
class InputAssemblerState;
class OutputMergerState;
class RenderPipelineState;
class RenderTargetResolver;
class SamplerState;
class ShaderConstBuffer;
class ShaderProgram;
class ShaderStorageBuffer;
class VertexBuffer;
class VertexDeclaration;
}
// The platform OpenGL context handle (the same declaration as SDL's own).
typedef void* SDL_GLContext;

namespace tvk::render {

class ImmediateRenderContext {
public:
    ImmediateRenderContext();
    ~ImmediateRenderContext();
    ImmediateRenderContext(const ImmediateRenderContext&) = delete;
    ImmediateRenderContext& operator=(const ImmediateRenderContext&) = delete;

    // Makes the OpenGL context on the description's view, initialises it and
    // the device's driver information (first context); failures are fatal.
    // A secondary description makes a context that shares the primary's
    // objects, current on the calling thread for good; its failure is false.
    bool Create(const RenderContextDesc& desc);
    // Marks the context lost and releases the platform context.
    void Destroy();
    // The device is being lost: release the rendering resources.
    void OnDeviceLost();
    void DestroyRenderingResources();
    // Not supported on this platform: always an assertion failure.
    bool SetView(const shared_ptr<OpenGLView>& view);

    RenderContextReadyState GetReadyState() const { return m_ReadyState.load(); }
    void SetReadyState(RenderContextReadyState state);

    bool IsContextThread() const;
    uint64_t GetThreadID() const { return m_threadID; }

    // A lost context begins no frame: Begin returns false.
    bool Begin();
    void End();
    bool Present();
    void ClearState(bool full);
    // Clears both buffers of the swap chain to black.
    void ClearSwapChain();
    bool IsInsideBeginEnd() const { return m_InsideBeginEnd; }

    // Nested locking on the context thread; the outermost lock makes the
    // context current, the outermost unlock releases it. False when there is
    // no OpenGL context or it cannot be made current.
    bool LockContext();
    void UnlockContext();
    bool IsLocked() const;
    void lock() { LockContext(); }
    void unlock() { UnlockContext(); }

    unsigned GetBackBufferWidth() const { return m_backBufferWidth; }
    unsigned GetBackBufferHeight() const { return m_backBufferHeight; }
    // Records the window framebuffer's new size.
    void UpdateBackBuffer(unsigned width, unsigned height);
    // The set standing for the window's framebuffer; null on a secondary
    // context and once the native resources are released.
    RenderTargets* GetBackBuffer() const { return m_backBuffer.get(); }

    // Binds the set's framebuffer unless it is bound already and queues the
    // set for end-of-frame invalidation. Two sets sharing one framebuffer may
    // not stand in for each other.
    void SetRenderTargets(const RenderTargets* pRenderTargets);
    // The set last bound through this context (null before the first).
    const RenderTargets* GetBoundRenderTargets() const { return m_StateCache.m_pRenderTargets; }
    // Inside a frame; up to two viewports (OpenGL holds one: the last given).
    void SetViewports(const Viewport* pViewports, size_t numViewports);
    void SetScissorRectangle(bool enabled, int x, int y, int width, int height);

    // Apply a state's description when it differs from the one applied last.
    void SetBlendState(const BlendState* pBlendState);
    void SetDepthStencilState(const DepthStencilState* pDepthStencilState);
    void SetRasteriserState(const RasteriserState* pRasterState);
    // Apply every value of the description and cache it.
    void SetBlendStateDirect(const BlendState::Desc& desc);
    void SetDepthStencilStateDirect(const DepthStencilState::Desc& desc);
    void SetRasteriserStateDirect(const RasteriserState::Desc& desc);

    // Binds the texture's name to the unit unless the cache has it there.
    void BindTexture(const Texture& texture, unsigned unit);
    // glUseProgram unless the program is current already.
    void SetShaders(const ShaderProgram* program);
    void SetActiveTextureSlot(unsigned unit);
    void BindInvalidTexture();
    bool IsInvalidTextureBound() const;
    const Texture2D& GetInvalidTexture() const { return m_invalidTexture; }

    // Nothing without device control of the swap interval.
    void SetVSyncMode(VSyncMode mode);
    VSyncMode GetVSyncMode() const { return m_StateCache.m_VSyncMode; }

    // Clears every colour draw buffer of the bound set, each to its own
    // colour (the last colour for buffers beyond the list). Inside a frame only.
    void ClearRenderTargets(const math::Vector4* colours, size_t count);
    // Binds the set first.
    void ClearRenderTargets(const RenderTargets* pRenderTargets, const math::Vector4* colours, size_t count);
    // Flags CLEAR_DEPTH and CLEAR_STENCIL; inside a frame only.
    void ClearDepthStencilTarget(float depth, unsigned stencil, unsigned flags);
    void ClearDepthStencilTarget(const RenderTargets* pRenderTargets, float depth, unsigned stencil, unsigned flags);

    RenderContextStateCache& GetStateCache() { return m_StateCache; }
    const RenderContextStateCache& GetStateCache() const { return m_StateCache; }
    // The GL debug-output callback (drops notifications and known noise).
    static void DebugMessage(uint32_t source, uint32_t type, uint32_t id, uint32_t severity, int length,
                             const char* message);
    // Reads a rectangle of the bound colour target into `out` in `format`
    // (bottom row first); the two unnamed values are unused.
    void ReadColourTargetData(void* out, Format format, unsigned, unsigned, unsigned x, unsigned y, unsigned width,
                              unsigned height);
    // Waits until the GPU has finished all work.
    void FinishRendering();

    // Vertex input that no state's own VAO carries goes through the default
    // VAO; these setters fill it. Inside a frame.
    void SetDefaultVAO();
    void CheckDefaultVAOBound() const;
    const VertexArrayObject& GetDefaultVAO() const { return m_defaultVAO; }
    void SetVertexBuffer(const VertexBuffer* buffer, unsigned = 0, unsigned = 0);
    void SetVertexBuffers(unsigned count, const VertexBuffer* const* buffers, const unsigned* = nullptr,
                          const unsigned* = nullptr);
    void SetVertexBuffers(unsigned count, const unsigned* glBuffers, const unsigned* = nullptr,
                          const unsigned* = nullptr);
    void SetIndexBuffer(const IndexBuffer* indexBuffer, unsigned = 0);
    void SetIndexBuffer(unsigned glBuffer, unsigned = 0);
    void SetVertexDeclaration(const VertexDeclaration* pVertexDecl);

    // Whole states; null means defaults (the output merger: no change).
    void SetInputAssemblerState(const InputAssemblerState* pIAState);
    void SetRenderPipelineState(const RenderPipelineState* pRPState);
    void SetOutputMergerState(const OutputMergerState* pOMState);
    void SetComputePipelineState(const ComputePipelineState* pCPState);
    void BindDrawCallState(const DrawCallState& drawCallState);
    // Also resets the output merger's clear requests: a request clears once.
    void BindDrawCallState(DrawCallState& drawCallState);
    void BindDispatchCallState(const DispatchCallState& dispatchCallState);

    void SetShaderConstBuffer(unsigned index, const ShaderConstBuffer* pShaderConstBuffer);
    void SetVSShaderConstBuffer(unsigned index, const ShaderConstBuffer* buffer) { SetShaderConstBuffer(index, buffer); }
    void SetPSShaderConstBuffer(unsigned index, const ShaderConstBuffer* buffer) { SetShaderConstBuffer(index, buffer); }
    void SetCSShaderConstBuffer(unsigned index, const ShaderConstBuffer* buffer) { SetShaderConstBuffer(index, buffer); }
    void SetShaderStorageBuffer(unsigned slot, const ShaderStorageBuffer* pShaderStorageBuffer);
    void SetPSTextureSamplerPair(unsigned slot, const Texture* pTexture, int location, const SamplerState* sampler,
                                 bool mayBeMissing);
    void SetCSTextureSamplerPair(unsigned slot, const Texture* pTexture, int location, const SamplerState* sampler,
                                 bool mayBeMissing);
    void SetCSTextureImage(unsigned slot, const Texture* pTexture, uint32_t access);
    // Vertex-stage textures are not supported: always an assertion failure.
    void SetVSTextureSamplerPair(unsigned slot, const Texture* pTexture, unsigned samplerIndex,
                                 const SamplerState* sampler, bool mayBeMissing);
    // Binds one mip level as an image for the lock type's access, bypassing
    // the image cache.
    void BindImageTexture(unsigned unit, const Texture* pTexture, int level, LockType lockType);

    // Draws and dispatches need a frame and the context lock.
    void DrawPrimitives(PrimitiveType type, unsigned start, unsigned count);
    void DrawMultiPrimitives(PrimitiveType type, unsigned drawCount, const int* firsts, const int* counts);
    void DrawIndexedPrimitives(PrimitiveType type, unsigned indexCount, unsigned startIndex, IndexType indexType);
    void DrawMultiIndexedPrimitives(PrimitiveType type, unsigned drawCount, const int* counts,
                                    const void* const* offsets, IndexType indexType);
    void DrawPrimitives(DrawCallState& state, PrimitiveType type, unsigned start, unsigned count);
    void DrawMultiPrimitives(DrawCallState& state, PrimitiveType type, unsigned drawCount, const int* firsts,
                             const int* counts);
    void DrawIndexedPrimitives(DrawCallState& state, PrimitiveType type, unsigned indexCount, unsigned startIndex);
    void DrawMultiIndexedPrimitives(DrawCallState& state, PrimitiveType type, unsigned drawCount, const int* counts,
                                    const void* const* offsets);
    void DispatchCompute(unsigned x, unsigned y, unsigned z);
    void DispatchCompute(DispatchCallState& state, unsigned x, unsigned y, unsigned z);

    // From the bound set's first colour target into `dst` (face -1: its own target).
    void CopyColourTargetData(const Texture* dst, unsigned, unsigned mipLevel, unsigned dstX, unsigned dstY,
                              unsigned srcX, unsigned srcY, unsigned width, unsigned height, CubeFace face);
    // From the bound set into `dst`: by image copy, blit, or (multisample
    // into part of a target, depth between sizes) the resolver's quad.
    void ResolveColourTargetData(const RenderTargets* pDstRenderTargets, unsigned resolveMask,
                                 const math::Rect<unsigned>& srcRect, const math::Rect<unsigned>& dstRect);
    void MemoryBarrier(unsigned bits);
    void FlushTextureCache();

    // Made with the rendering resources (null before and after them).
    RenderTargetResolver* GetResolver() const { return m_resolver.get(); }

    RenderStats& GetStats() { return m_stats; }
    const RenderStats& GetStats() const { return m_stats; }

    const RenderContextDesc& GetDesc() const { return m_Desc; }
    SDL_GLContext GetOpenGLContext() const { return m_glContext; }
    int GetGLCoreProfileVerMajor() const { return m_GLCoreProfileVerMajor; }
    int GetGLCoreProfileVerMinor() const { return m_GLCoreProfileVerMinor; }
    bool IsMinCoreProfile() const { return m_GLCoreProfileVerMajor < 3; }

private:
    // Tests stand in for a driver of the minimum core profile.
    friend class test::MinimumCoreProfile;

    // False only when the display is lost (other failures are fatal).
    bool BackendInit(const RenderContextDesc& desc);
    // A context sharing the primary's objects, on a hidden 1x1 window of its
    // own; false (logged) when it cannot be made.
    bool SecondaryBackendInit(const RenderContextDesc& desc);
    void Init();
    void ReleaseNativeResources();
    void InitBackBuffer();
    void CreateRenderingResources();
    void EnableGLExtensions();
    // Binds the window's framebuffer for drawing and reading.
    void BindBackBuffer();
    // Frame and lock: draws and dispatches are misuse outside either.
    void ValidateState() const;

    bool m_InsideBeginEnd = false;
    RenderContextDesc m_Desc;
    std::atomic<RenderContextReadyState> m_ReadyState{RenderContextReadyState::STATE_LOST};
    uint64_t m_threadID = 0;
    // Changed only under m_contextMutex.
    std::atomic<int32_t> m_lockCounter{0};
    int32_t m_GLCoreProfileVerMajor = 0;
    int32_t m_GLCoreProfileVerMinor = 0;
    unsigned m_backBufferWidth = 0;
    unsigned m_backBufferHeight = 0;
    Texture2D m_invalidTexture{"Texture2D"};
    std::unique_ptr<RenderTargets> m_backBuffer;
    TextureRenderBuffer m_backBufferColour{"Renderbuffer"};
    TextureRenderBuffer m_backBufferDepth{"Renderbuffer"};
    RenderContextStateCache m_StateCache;
    VertexArrayObject m_defaultVAO;
    // The program last made current; its sampler uniforms take the units.
    const ShaderProgram* m_pShaderProgram = nullptr;
    RenderStats m_stats{60};
    std::unique_ptr<RenderTargetResolver> m_resolver;
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_glContext = nullptr;
    // Stands for the platform context lock: one thread works on the context
    // at a time, and may lock it again while it holds it.
    std::recursive_mutex m_contextMutex;
};

}  // namespace tvk::render
