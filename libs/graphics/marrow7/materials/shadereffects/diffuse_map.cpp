/*
 * Binds a texture and sampler to a pixel-stage unit under one of two uniform names. The two public
 * methods differ only in the name they pass to a shared helper, which finds the uniform's location
 * and records the pair in the draw's pipeline state.
 */
#include "graphics/marrow7/materials/shadereffects/diffuse_map.h"

#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

namespace {

void Bind(render::DrawCallState& state, Shader& shader, const HashedString& name, const render::Texture& texture,
          uint32_t unit, const render::SamplerState* sampler) {
    // The location is asked of this draw's program on each bind, so nothing is carried over from
    // another shader.
    const int location = shader.GetProgram().GetUniformLocationIndex(name);
    // The sampler pointer goes on as the caller gave it; no default is put in its place here.
    state.GetRenderPipelineState().SetPSTextureSamplerPair(unit, &texture, location, sampler, false);
}

}  // namespace

void DiffuseMap::SetShaderConstants(render::DrawCallState& state, render::RenderContext&, Shader& shader,
                                    const render::Texture& texture, uint32_t unit,
                                    const render::SamplerState* sampler) {
    Bind(state, shader, (*SV_U_DIFFUSE_MAP).m_name, texture, unit, sampler);
}

void DiffuseMap::SetShaderConstantsMask(render::DrawCallState& state, render::RenderContext&, Shader& shader,
                                        const render::Texture& texture, uint32_t unit,
                                        const render::SamplerState* sampler) {
    Bind(state, shader, (*SV_U_MASK_MAP).m_name, texture, unit, sampler);
}

}  // namespace tvk::graphics
