#pragma once
// A draw's diffuse map (or the GUI's mask map) bound to a pixel-stage unit
// with the sampler state the caller chose; the sampler uniform must exist.
#include <cstdint>

namespace tvk::render {
class DrawCallState;
class RenderContext;
class SamplerState;
class Texture;
}  // namespace tvk::render

namespace tvk::graphics {

class Shader;

struct DiffuseMap {
    // As "uDiffuseMap".
    static void SetShaderConstants(render::DrawCallState& state, render::RenderContext& context, Shader& shader,
                                   const render::Texture& texture, uint32_t unit, const render::SamplerState* sampler);
    // As "uMaskMap".
    static void SetShaderConstantsMask(render::DrawCallState& state, render::RenderContext& context, Shader& shader,
                                       const render::Texture& texture, uint32_t unit,
                                       const render::SamplerState* sampler);
};

}  // namespace tvk::graphics
