// The foam, extinction and emissive water effects: each copies its part of
// a water's parameters and sets it as plain uniforms.
#include "graphics/marrow7/materials/shadereffects/water_emissive_shader_effect.h"
#include "graphics/marrow7/materials/shadereffects/water_extinction_shader_effect.h"
#include "graphics/marrow7/materials/shadereffects/water_foam_shader_effect.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "graphics/marrow7/water/config/water_parameters.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/render/textures/texture.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

// Keeps a shared reference to the texture until OnEndFrame, so the raw pointer bound at draw time
// stays valid. A slot of -1 means the foam map has no sampler.
void WaterFoamShaderEffect::SetParameters(const WaterParameters& water, int32_t textureSlot) {
    m_textureSlot = textureSlot;
    m_foamTexture = water.GetFoamTexture();
    m_foamScale = water.GetWaterFoamScale();
    m_depthFoam = water.GetWaterDepthFoam();
}

void WaterFoamShaderEffect::SetShaderConstants(render::DrawCallState& state, render::RenderContext&,
                                               Shader& shader) const {
    render::ShaderProgram& program = shader.GetProgram();
    // Both a texture and a slot are needed to bind. The cast to uint32_t below would turn -1 into
    // a huge slot number, so this test must stay ahead of it.
    if (m_foamTexture && m_textureSlot != -1) {
        state.GetRenderPipelineState().SetPSTextureSamplerPair(uint32_t(m_textureSlot), m_foamTexture.get(),
                                                               program.GetConstIndex((*SV_U_WATER_TEXTURE_FOAM).m_name),
                                                               nullptr, true);
    }
    // Set even when no texture was bound, so the program does not keep the scale and depth of the
    // water drawn before.
    program.SetShaderConstFloat2((*SV_U_WATER_FOAM_SCALE_FOAM_DEPTH).m_name, m_foamScale, m_depthFoam);
}

// After this, draws bind no foam map until SetParameters runs again. The scale and depth keep
// their last values.
void WaterFoamShaderEffect::OnEndFrame() {
    m_foamTexture.reset();
    m_textureSlot = -1;
}

// Must be called again whenever the view changes as well as the water, since the inverse stored
// here belongs to the view-projection passed in.
void WaterExtinctionShaderEffect::SetParameters(const WaterParameters& water,
                                                const math::Matrix44T<float>& viewProjection) {
    m_rgbDepth = water.GetExtinctionRGBDepthMetres();
    m_opaqueWaterColour = water.GetExtinctionOpaqueWaterColour();
    m_visibility = water.GetExtinctionVisibilityMetres();
    // Inverted once here rather than in SetShaderConstants, so repeated draws with the same water
    // and view reuse the result.
    math::Matrix44Inverse(m_inverseViewProjection, static_cast<float*>(nullptr), viewProjection);
}

void WaterExtinctionShaderEffect::SetShaderConstants(render::DrawCallState&, render::RenderContext&,
                                                     Shader& shader) const {
    render::ShaderProgram& program = shader.GetProgram();
    program.SetShaderConstFloat3((*SV_U_WATER_EXTINCTION_RGBDEPTH_METRES).m_name, m_rgbDepth.x, m_rgbDepth.y,
                                 m_rgbDepth.z);
    program.SetShaderConstFloat3((*SV_U_WATER_EXTINCTION_OPAQUE_WATER_COLOUR).m_name, m_opaqueWaterColour.x,
                                 m_opaqueWaterColour.y, m_opaqueWaterColour.z);
    program.SetShaderConstFloat1((*SV_U_WATER_EXTINCTION_VISIBILITY_METRES).m_name, m_visibility);
    program.SetShaderConstMatrix4((*SV_U_SCENE_INV_VIEW_PROJ_MATRIX).m_name, 1, &m_inverseViewProjection);
}

// Packs the emissive settings into vectors in the order their uniform names give, so that
// SetShaderConstants can upload them unchanged. Changing the order of a component here means
// changing the shader that reads it.
void WaterEmissiveShaderEffect::SetParameters(const WaterParameters& water, uint32_t textureSlot) {
    constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;
    m_texture = water.GetEmissiveMapTexutre();
    const math::Vector3T<float> colour = water.GetEmissiveColour();
    m_colourSource = {colour.x, colour.y, colour.z, water.GetEmissiveSource()};
    // Uniforms carry floats, so the mode goes through its integer value: mode 2 arrives as 2.0.
    // The last component is 1 only when the water has an emissive map, which tells the shader
    // whether there is one to sample.
    m_scaleDepthModeExists = {water.GetEmissiveScale(), water.GetEmissiveMapRefractionDepth(),
                              float(uint8_t(water.GetEmissiveMapMode())), m_texture ? 1.0f : 0.0f};
    const math::Vector2T<float> uvScale = water.GetEmissiveUVScale();
    // The rotation is given in degrees but uploaded in radians: 90 degrees becomes about 1.5708 in
    // y. The UV scale fills z and w.
    m_flowSpeedRotationUVScale = {water.GetEmissiveFlowSpeed(),
                                  water.GetEmissiveFlowRotationDegrees() * DEGREES_TO_RADIANS, uvScale.x, uvScale.y};
    m_mapScaleUVMode = {water.GetEmissiveMapMaterialScale(), float(uint8_t(water.GetEmissiveUVMode()))};
    m_blend = water.GetEmissiveBlend();
    // The slot is held as a signed number so that -1 can mean no slot, the value OnEndFrame puts
    // back.
    m_textureSlot = int32_t(textureSlot);
}

void WaterEmissiveShaderEffect::SetShaderConstants(render::DrawCallState& state, render::RenderContext&,
                                                   Shader& shader) const {
    render::ShaderProgram& program = shader.GetProgram();
    // Only the sampler binding depends on the map and slot. The uniforms below are set on every
    // call, so a water without a map still gets its colour, scale and blend.
    if (m_texture && m_textureSlot != -1) {
        state.GetRenderPipelineState().SetPSTextureSamplerPair(
            uint32_t(m_textureSlot), m_texture.get(), program.GetConstIndex((*SV_U_WATER_EMISSIVE_MAP_TEXTURE).m_name),
            nullptr, true);
    }
    program.SetShaderConstVector4((*SV_U_WATER_EMISSIVE_COLOUR_EMISSIVE_SOURCE).m_name, &m_colourSource);
    program.SetShaderConstVector4(
        (*SV_U_EMISSIVE_SCALE_MAP_REFRACTION_DEPTH_EMISSIVE_MAP_MODE_EMISSIVE_MAP_EXISTS).m_name,
        &m_scaleDepthModeExists);
    program.SetShaderConstVector4((*SV_U_EMISSIVE_FLOW_SPEED_EMISSIVE_FLOW_ROTATION_EMISSIVE_UVSCALE).m_name,
                                  &m_flowSpeedRotationUVScale);
    program.SetShaderConstFloat2((*SV_U_EMISSIVE_MAP_SCALE_EMISSIVE_UVMODE).m_name, m_mapScaleUVMode.x,
                                 m_mapScaleUVMode.y);
    program.SetShaderConstFloat1((*SV_U_EMISSIVE_BLEND).m_name, m_blend);
}

// Releases this effect's hold on the map and clears the slot. The packed vectors stay as they are
// until the next SetParameters.
void WaterEmissiveShaderEffect::OnEndFrame() {
    m_textureSlot = -1;
    m_texture.reset();
}

}  // namespace tvk::graphics
