#pragma once
// Everything one draw or one compute dispatch needs, in parts: input
// assembly (primitive type, declaration, vertex and index buffers and the
// vertex-array object built from them), the render pipeline state and the
// output merger (targets, viewports, scissor, one-shot clears) for a draw;
// the compute pipeline state for a dispatch.
//
// A part is owned (a private copy from the process-wide pool of its type,
// made on first Get) or borrowed (a pointer set by the caller, which must
// outlive the call state and its recorded copies). Copying a call state
// copies owned parts into the pools and shares borrowed ones. The pools take
// no lock: call states with owned parts belong to the main thread.
#include <cstdint>
#include <utility>

#include "hal/render/context/render_context_state_cache.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/render/utils/render_types.h"
#include "math/geometry/rect.h"
#include "math/vector/vector4.h"
#include "tvl/containers/fixed_vector.h"
#include "tvl/memory/vector_fast_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {

class ImmediateRenderContext;
class IndexBuffer;
class RenderTargets;
class VertexArrayObject;
class VertexBuffer;
class VertexDeclaration;

// One process-wide pool per part type: first block of 512, growing by doubling.
template <class T>
VectorFastPool<T>& GetStateObjectPool() {
    static VectorFastPool<T> pool(512, alignof(T) > 16 ? alignof(T) : 16);
    return pool;
}

class InputAssemblerState {
public:
    static constexpr unsigned MAX_STREAMS = 8;
    // Flag bit 0: this state never uses a vertex-array object.
    static constexpr uint32_t FLAG_NO_VAO = 1;

    InputAssemblerState() = default;
    InputAssemblerState(const InputAssemblerState&) = default;
    InputAssemblerState& operator=(const InputAssemblerState&) = default;
    ~InputAssemblerState() = default;

    void SetPrimitiveType(PrimitiveType type) { m_PrimitiveType = int32_t(type); }
    int32_t GetPrimitiveType() const { return m_PrimitiveType; }
    void SetFlags(uint32_t flags) { m_Flags = flags; }
    uint32_t GetFlags() const { return m_Flags; }
    // Offsets and strides are not used: strides come from the declaration
    // and every stream starts at 0.
    void SetVertexStreamData(const VertexDeclaration* decl, unsigned count, const VertexBuffer* const* buffers,
                             const unsigned* offsets = nullptr, const unsigned* strides = nullptr);
    void SetVertexStreamData(const VertexDeclaration* decl, const VertexBuffer* buffer);
    void SetIndexBuffer(const IndexBuffer* indexBuffer, unsigned = 0);

    const VertexDeclaration* GetVertexDeclaration() const { return m_pVertexDecl; }
    const fixed_vector<const VertexBuffer*, MAX_STREAMS>& GetVertexBuffers() const { return m_VertexBuffers; }
    const IndexBuffer* GetIndexBuffer() const { return m_pIndexBuffer; }
    uint32_t GetGLIndexBuffer() const { return m_GLIndexBuffer; }
    const uint32_t* GetGLVertexBuffers() const { return m_GLVertexBuffers; }
    const shared_ptr<VertexArrayObject>& GetVAO() const { return m_VAO; }
    uint32_t GetNativeVAO() const;

    void Clear();
    void Destroy() { Clear(); }
    bool ShouldUseVAO() const;
    void ResetVAO();
    // Refreshes the name caches and looks the VAO up in the cache.
    void OnBind();
    // Streams match the declaration and every buffer still has its store.
    bool IsValid() const;
    bool IsValidCachedState() const;
    // Render thread.
    void BindVAO(ImmediateRenderContext& context);
    void CreateVAO(ImmediateRenderContext& context);
    void BindIndexBuffer() const;

private:
    void UpdateVertexBufferNames();
    void UpdateIndexBufferName();

    int32_t m_PrimitiveType = -1;
    const VertexDeclaration* m_pVertexDecl = nullptr;
    fixed_vector<const VertexBuffer*, MAX_STREAMS> m_VertexBuffers;
    const IndexBuffer* m_pIndexBuffer = nullptr;
    uint32_t m_Flags = 0;
    shared_ptr<VertexArrayObject> m_VAO;
    uint32_t m_GLIndexBuffer = 0;
    uint32_t m_GLVertexBuffers[MAX_STREAMS] = {};
};

class OutputMergerState {
public:
    enum ClearFlags : uint32_t { CLEAR_COLOUR = 1, CLEAR_DEPTH = 2, CLEAR_STENCIL = 4 };

    // Without viewports yet, one per colour target covering the whole target.
    void SetRenderTargets(const RenderTargets* pRenderTargets);
    const RenderTargets* GetRenderTargets() const { return m_pRenderTargets; }
    void SetViewports(const Viewport* viewports, unsigned count);
    void PushViewport(const Viewport& viewport) { m_Viewports.push_back(viewport); }
    const fixed_vector<Viewport, 1>& GetViewports() const { return m_Viewports; }
    void SetScissorRects(const math::Rect<unsigned int>* rects, unsigned count);
    void PushScissorRect(const math::Rect<unsigned int>& rect) { m_ScissorRects.push_back(rect); }
    const fixed_vector<math::Rect<unsigned int>, 1>& GetScissorRects() const { return m_ScissorRects; }
    void SetClearColours(const math::Vector4T<float>* colours, unsigned count);
    void SetDepthStencilClear(float depth, uint8_t stencil) {
        m_DepthClear = depth;
        m_StencilClear = stencil;
    }
    void SetClearFlags(uint32_t flags) { m_ClearFlags = flags; }
    const fixed_vector<math::Vector4T<float>, 1>& GetClearColours() const { return m_ClearColours; }
    float GetDepthClear() const { return m_DepthClear; }
    uint8_t GetStencilClear() const { return m_StencilClear; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void Clear();
    // No colours, depth 1.0, stencil 0, no flags: a request clears once.
    void ResetClears() {
        SetClearColours(nullptr, 0);
        SetDepthStencilClear(1.0f, 0);
        SetClearFlags(0);
    }

private:
    fixed_vector<Viewport, 1> m_Viewports;
    fixed_vector<math::Rect<unsigned int>, 1> m_ScissorRects;
    const RenderTargets* m_pRenderTargets = nullptr;
    fixed_vector<math::Vector4T<float>, 1> m_ClearColours;
    float m_DepthClear = 1.0f;
    uint8_t m_StencilClear = 0;
    uint32_t m_ClearFlags = 0;
};

// One texture bound as an image, with its OpenGL access value.
struct ShaderTextureImageData {
    bool operator==(const ShaderTextureImageData& other) const {
        return m_ImageUnit == other.m_ImageUnit && m_pTexture == other.m_pTexture && m_Access == other.m_Access;
    }
    const Texture* m_pTexture = nullptr;
    uint32_t m_ImageUnit = 0;
    uint32_t m_Access = 0;
};

class ComputePipelineState {
public:
    using ConstBufferList = fixed_vector<std::pair<uint32_t, const ShaderConstBuffer*>, 8>;

    void SetShaderProgram(const ShaderProgram* program) { m_pShaderProgram = program; }
    const ShaderProgram* GetShaderProgram() const { return m_pShaderProgram; }
    void SetCSTextureSamplerPair(uint32_t slot, const Texture* texture, int32_t samplerIndex,
                                 const SamplerState* sampler, bool optional);
    void SetCSTextureImage(uint32_t unit, const Texture* texture, uint32_t access);
    void SetCSShaderConstBuffer(uint32_t slot, const ShaderConstBuffer* buffer);
    void ClearCSTextureSamplerPairs() { m_CSTextureSamplerPairs.clear(); }
    void ClearCSTextureImages() { m_CSTextureImages.clear(); }
    const ConstBufferList& GetCSConstBuffers() const { return m_CSShaderConstBuffers; }
    const fixed_vector<ShaderTextureSamplerData, 8>& GetCSTextureSamplerPairs() const {
        return m_CSTextureSamplerPairs;
    }
    const fixed_vector<ShaderTextureImageData, 8>& GetCSTextureImages() const { return m_CSTextureImages; }
    void Clear();
    bool operator==(const ComputePipelineState& other) const;

private:
    ConstBufferList m_CSShaderConstBuffers;
    fixed_vector<ShaderTextureSamplerData, 8> m_CSTextureSamplerPairs;
    fixed_vector<ShaderTextureImageData, 8> m_CSTextureImages;
    const ShaderProgram* m_pShaderProgram = nullptr;
};

// A part pointer with its pool: owned when the pool holds it.
template <class T>
class CallStatePart {
public:
    CallStatePart() = default;
    CallStatePart(const CallStatePart& other) { CopyFrom(other); }
    CallStatePart& operator=(const CallStatePart& other) {
        if (this != &other) {
            Clear();
            CopyFrom(other);
        }
        return *this;
    }
    ~CallStatePart() { Clear(); }

    bool Has() const { return m_part != nullptr; }
    bool Owns() const;
    T* GetOrCreate();
    void Set(T* borrowed) {
        Clear();
        m_part = borrowed;
    }
    // Owned parts go back to the pool; a borrowed pointer stays.
    void Clear();
    T* Get() const { return m_part; }

private:
    void CopyFrom(const CallStatePart& other);
    T* m_part = nullptr;
};

class DrawCallState {
public:
    DrawCallState() = default;
    DrawCallState(const DrawCallState& other)
        : m_inputAssembler(other.m_inputAssembler),
          m_renderPipeline(other.m_renderPipeline),
          m_outputMerger(other.m_outputMerger) {}
    DrawCallState& operator=(const DrawCallState& other);
    ~DrawCallState() = default;

    bool HasInputAssemblerState() const { return m_inputAssembler.Has(); }
    bool HasRenderPipelineState() const { return m_renderPipeline.Has(); }
    bool HasOutputMergerState() const { return m_outputMerger.Has(); }
    InputAssemblerState& GetInputAssemblerState();
    RenderPipelineState& GetRenderPipelineState();
    OutputMergerState& GetOutputMergerState();
    const InputAssemblerState& GetInputAssemblerState() const;
    const RenderPipelineState& GetRenderPipelineState() const;
    const OutputMergerState& GetOutputMergerState() const;
    // The pointers as they are (null when absent), for binding.
    const InputAssemblerState* GetInputAssemblerStatePtr() const { return m_inputAssembler.Get(); }
    const RenderPipelineState* GetRenderPipelineStatePtr() const { return m_renderPipeline.Get(); }
    const OutputMergerState* GetOutputMergerStatePtr() const { return m_outputMerger.Get(); }
    void SetInputAssemblerState(InputAssemblerState* state) { m_inputAssembler.Set(state); }
    void SetRenderPipelineState(RenderPipelineState* state) { m_renderPipeline.Set(state); }
    void SetOutputMergerState(OutputMergerState* state) { m_outputMerger.Set(state); }
    bool OwnsInputAssemblerState() const { return m_inputAssembler.Owns(); }
    bool OwnsRenderPipelineState() const { return m_renderPipeline.Owns(); }
    bool OwnsOutputMergerState() const { return m_outputMerger.Owns(); }
    void Clear();
    uint32_t* GetDrawParams() { return m_DrawParams; }

private:
    mutable CallStatePart<InputAssemblerState> m_inputAssembler;
    mutable CallStatePart<RenderPipelineState> m_renderPipeline;
    mutable CallStatePart<OutputMergerState> m_outputMerger;
    // Not copied, read by nothing in the device.
    uint32_t m_DrawParams[5] = {};
};

class DispatchCallState {
public:
    DispatchCallState() = default;
    DispatchCallState(const DispatchCallState& other) : m_computePipeline(other.m_computePipeline) {}
    DispatchCallState& operator=(const DispatchCallState& other);
    ~DispatchCallState() = default;

    bool HasComputePipelineState() const { return m_computePipeline.Has(); }
    ComputePipelineState& GetComputePipelineState();
    const ComputePipelineState& GetComputePipelineState() const;
    const ComputePipelineState* GetComputePipelineStatePtr() const { return m_computePipeline.Get(); }
    void SetComputePipelineState(ComputePipelineState* state) { m_computePipeline.Set(state); }
    bool OwnsComputePipelineState() const { return m_computePipeline.Owns(); }
    void Clear() { m_computePipeline.Clear(); }
    int32_t* GetDispatchParams() { return m_DispatchParams; }

private:
    mutable CallStatePart<ComputePipelineState> m_computePipeline;
    int32_t m_DispatchParams[3] = {};
};

}  // namespace tvk::render
