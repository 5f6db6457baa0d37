#pragma once
// How a draw's primitives are shaded: the program, the three fixed-function
// states and the constant buffers, storage buffers and texture-sampler
// pairs of each stage, applied by the render context in list order (a later
// entry for a slot overrides an earlier one). Plain data that owns nothing
// it points to; adding an entry equal to one already listed is a misuse.
#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/assert.h"

#include "tvl/containers/fixed_vector.h"

namespace tvk::render {

class BlendState;
class DepthStencilState;
class RasteriserState;
class SamplerState;
class ShaderConstBuffer;
class ShaderProgram;
class ShaderStorageBuffer;
class Texture;

// Appends unless an equal entry is listed already, which is a misuse of the
// state named by `stateName`.
template <class List, class Entry>
void AppendUniqueStateEntry(List& list, const Entry& entry, const char* stateName) {
    const bool duplicate = std::find(list.begin(), list.end(), entry) != list.end();
    TVK_ASSERT_MSG(!duplicate, "Attempting to add duplicate entry to %s", stateName);
    if (!duplicate) list.push_back(entry);
}

// One texture bound to a shader sampler: unit slot + 1 (unit 0 is the
// device's own), the sampler uniform's location (negative when the program
// has none) and whether a missing uniform is expected.
struct ShaderTextureSamplerData {
    bool operator==(const ShaderTextureSamplerData& other) const {
        return m_pTexture == other.m_pTexture && m_pSamplerState == other.m_pSamplerState &&
               m_TextureSlot == other.m_TextureSlot && m_SamplerIndex == other.m_SamplerIndex &&
               m_Optional == other.m_Optional;
    }
    const Texture* m_pTexture = nullptr;
    const SamplerState* m_pSamplerState = nullptr;
    uint32_t m_TextureSlot = 0;
    int32_t m_SamplerIndex = -1;
    bool m_Optional = false;
};

class RenderPipelineState {
public:
    using ConstBufferList = fixed_vector<std::pair<uint32_t, const ShaderConstBuffer*>, 8>;
    using StorageBufferList = fixed_vector<std::pair<uint32_t, const ShaderStorageBuffer*>, 1>;
    using VSTextureList = fixed_vector<ShaderTextureSamplerData, 1>;
    using PSTextureList = fixed_vector<ShaderTextureSamplerData, 16>;

    RenderPipelineState() { Clear(); }
    // The built-in opaque blend, default depth-stencil and rasteriser
    // states, no program, every list empty.
    void Clear();
    bool operator==(const RenderPipelineState& other) const;

    void SetBlendState(const BlendState* state) { m_pBlendState = state; }
    void SetDepthStencilState(const DepthStencilState* state) { m_pDepthStencilState = state; }
    void SetRasteriserState(const RasteriserState* state) { m_pRasteriserState = state; }
    void SetShaderProgram(const ShaderProgram* program) { m_pShaderProgram = program; }
    void SetVSShaderConstBuffer(uint32_t slot, const ShaderConstBuffer* buffer);
    void SetPSShaderConstBuffer(uint32_t slot, const ShaderConstBuffer* buffer);
    void SetVSShaderStorageBuffer(uint32_t slot, const ShaderStorageBuffer* buffer);
    void SetPSShaderStorageBuffer(uint32_t slot, const ShaderStorageBuffer* buffer);
    void SetVSTextureSamplerPair(uint32_t slot, const Texture* texture, int32_t samplerIndex,
                                 const SamplerState* sampler, bool optional);
    void SetPSTextureSamplerPair(uint32_t slot, const Texture* texture, int32_t samplerIndex,
                                 const SamplerState* sampler, bool optional);
    void ClearVSTextureSamplerPairs() { m_VSTextureSamplerPairs.clear(); }
    void ClearPSTextureSamplerPairs() { m_PSTextureSamplerPairs.clear(); }

    const BlendState* GetBlendState() const { return m_pBlendState; }
    const DepthStencilState* GetDepthStencilState() const { return m_pDepthStencilState; }
    const RasteriserState* GetRasteriserState() const { return m_pRasteriserState; }
    const ShaderProgram* GetShaderProgram() const { return m_pShaderProgram; }
    const ConstBufferList& GetVSConstBuffers() const { return m_VSConstBuffers; }
    const StorageBufferList& GetVSStorageBuffers() const { return m_VSStorageBuffers; }
    const VSTextureList& GetVSTextureSamplerPairs() const { return m_VSTextureSamplerPairs; }
    const ConstBufferList& GetPSConstBuffers() const { return m_PSConstBuffers; }
    const StorageBufferList& GetPSStorageBuffers() const { return m_PSStorageBuffers; }
    const PSTextureList& GetPSTextureSamplerPairs() const { return m_PSTextureSamplerPairs; }

private:
    const BlendState* m_pBlendState = nullptr;
    const DepthStencilState* m_pDepthStencilState = nullptr;
    const RasteriserState* m_pRasteriserState = nullptr;
    const ShaderProgram* m_pShaderProgram = nullptr;
    ConstBufferList m_VSConstBuffers;
    StorageBufferList m_VSStorageBuffers;
    VSTextureList m_VSTextureSamplerPairs;
    ConstBufferList m_PSConstBuffers;
    StorageBufferList m_PSStorageBuffers;
    PSTextureList m_PSTextureSamplerPairs;
};

}  // namespace tvk::render
