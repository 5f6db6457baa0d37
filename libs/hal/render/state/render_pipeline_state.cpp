/*
 * Fills, resets and compares the state one draw is shaded with. The add methods all go through
 * AppendUnique, which refuses an entry equal to one already in its list. Clear, which the
 * constructor also runs, empties the lists and selects the built-in states.
 */
#include "hal/render/state/render_pipeline_state.h"

#include <algorithm>

#include "core/assert.h"
#include "hal/render/state/builtin_states.h"

namespace tvk::render {
namespace {

// Equality covers the whole entry, not just the slot. With (2, A) listed, (2, B) is appended and
// wins because it is applied later; adding (2, A) again trips the assertion and stores nothing, so
// B stays in force.
template <class List, class Entry>
void AppendUnique(List& list, const Entry& entry) {
    AppendUniqueStateEntry(list, entry, "RenderPipelineState");
}

}  // namespace

void RenderPipelineState::Clear() {
    // Without a BuiltinStates instance the three states become null. Otherwise they point into
    // that instance, so it must outlive their use.
    const BuiltinStates* builtins = BuiltinStates::InstancePtr();
    m_pBlendState = builtins ? &builtins->m_OpaqueBlendState : nullptr;
    m_pDepthStencilState = builtins ? &builtins->m_DefaultDepthStencilState : nullptr;
    m_pRasteriserState = builtins ? &builtins->m_DefaultRasteriserState : nullptr;
    m_pShaderProgram = nullptr;
    m_VSConstBuffers.clear();
    m_VSStorageBuffers.clear();
    m_VSTextureSamplerPairs.clear();
    m_PSConstBuffers.clear();
    m_PSStorageBuffers.clear();
    m_PSTextureSamplerPairs.clear();
}

// Compares addresses, not contents: two blend states with equal descriptions still make the
// pipelines differ. Lists must match in order as well.
bool RenderPipelineState::operator==(const RenderPipelineState& other) const {
    return m_pBlendState == other.m_pBlendState && m_pDepthStencilState == other.m_pDepthStencilState &&
           m_pRasteriserState == other.m_pRasteriserState && m_pShaderProgram == other.m_pShaderProgram &&
           m_VSConstBuffers == other.m_VSConstBuffers && m_VSStorageBuffers == other.m_VSStorageBuffers &&
           m_VSTextureSamplerPairs == other.m_VSTextureSamplerPairs && m_PSConstBuffers == other.m_PSConstBuffers &&
           m_PSStorageBuffers == other.m_PSStorageBuffers && m_PSTextureSamplerPairs == other.m_PSTextureSamplerPairs;
}

void RenderPipelineState::SetVSShaderConstBuffer(uint32_t slot, const ShaderConstBuffer* buffer) {
    AppendUnique(m_VSConstBuffers, std::make_pair(slot, buffer));
}
void RenderPipelineState::SetPSShaderConstBuffer(uint32_t slot, const ShaderConstBuffer* buffer) {
    AppendUnique(m_PSConstBuffers, std::make_pair(slot, buffer));
}
void RenderPipelineState::SetVSShaderStorageBuffer(uint32_t slot, const ShaderStorageBuffer* buffer) {
    AppendUnique(m_VSStorageBuffers, std::make_pair(slot, buffer));
}
void RenderPipelineState::SetPSShaderStorageBuffer(uint32_t slot, const ShaderStorageBuffer* buffer) {
    AppendUnique(m_PSStorageBuffers, std::make_pair(slot, buffer));
}
void RenderPipelineState::SetVSTextureSamplerPair(uint32_t slot, const Texture* texture, int32_t samplerIndex,
                                                  const SamplerState* sampler, bool optional) {
    // The braces fill members in declaration order, which differs from the parameter order: the
    // sampler goes before the slot.
    AppendUnique(m_VSTextureSamplerPairs, ShaderTextureSamplerData{texture, sampler, slot, samplerIndex, optional});
}
void RenderPipelineState::SetPSTextureSamplerPair(uint32_t slot, const Texture* texture, int32_t samplerIndex,
                                                  const SamplerState* sampler, bool optional) {
    AppendUnique(m_PSTextureSamplerPairs, ShaderTextureSamplerData{texture, sampler, slot, samplerIndex, optional});
}

}  // namespace tvk::render
