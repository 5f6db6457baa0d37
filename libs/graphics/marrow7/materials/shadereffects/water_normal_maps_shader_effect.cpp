/*
 * Turns a water's normal-map settings into two constant blocks and delivers them by one of two
 * routes. SetParameters fills the CPU copies and, where uniform buffers are supported and created,
 * uploads them; SetShaderConstants then binds those buffers, or sets each member as a separate
 * uniform when buffers are unsupported. Both routes read the same structs, so a new member must be
 * added to the struct, the shader block and the uniform fallback. OnEndFrame rotates the buffers
 * and drops the textures, so SetParameters has to run again before the next frame's draws.
 */
#include "graphics/marrow7/materials/shadereffects/water_normal_maps_shader_effect.h"

#include <cmath>
#include <string>

#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/water/config/water_parameters.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/render/textures/texture.h"
#include "math/matrix/matrix22.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

namespace {

constexpr float DEGREES_TO_RADIANS = 3.14159265358979f / 180.0f;

// Writes a 2x2 rotation as two rows padded to four floats, so each row takes 16 bytes in the
// constant block. For 90 degrees the rows are about (0, -1) and (1, 0).
void SetRotation(math::Vector4T<float> (&rows)[2], float degrees) {
    const float a = degrees * DEGREES_TO_RADIANS;
    rows[0] = {std::cos(a), -std::sin(a), 0.0f, 0.0f};
    rows[1] = {std::sin(a), std::cos(a), 0.0f, 0.0f};
}

}  // namespace

// Only x of the flow speed carries a value; y, z and w keep their initial 1. The struct is six
// vectors, 96 bytes, and six of them make the 576 bytes the header asserts.
void WaterNormalMapsShaderEffect::NormalMapTexCoordTransformParams::Set(const WaterNormalMapParams& params) {
    m_flowSpeed.x = params.flowSpeed;
    m_uvScaleOffset = {params.uvScale[0], params.uvScale[1], params.uvOffset[0], params.uvOffset[1]};
    SetRotation(m_uvRotation, params.uvRotationDegrees);
    SetRotation(m_flowRotation, params.flowRotationDegrees);
}

// The weight is 0 unless the caller's switch and the map's own enabled flag are both on. The
// distortion is copied either way, so a zero weight is what turns a map off.
void WaterNormalMapsShaderEffect::NormalMapSamplingParams::Set(const WaterNormalMapParams& params, bool on) {
    m_weightDistortion.x = on && params.enabled ? params.sampleWeight : 0.0f;
    m_weightDistortion.y = params.uvDistortion;
}

// Higher qualities add maps from index 0 upwards: one at low and medium, two at high, three at
// ultra. An unknown quality samples none.
bool WaterNormalMapsShaderEffect::QualitySettingNormalMapEnabled(GraphicsQuality quality, uint32_t index) {
    switch (quality) {
        case GRAPHICS_QUALITY_LOW:
        case GRAPHICS_QUALITY_MEDIUM: return index == 0;
        case GRAPHICS_QUALITY_HIGH: return index <= 1;
        case GRAPHICS_QUALITY_ULTRA: return index <= 2;
        default: return false;
    }
}

// Differs from the normal maps at the lower end: low falls to the default and gets no macro maps,
// while medium already gets two. At medium, map 1 therefore has a macro weight but no normal
// weight.
bool WaterNormalMapsShaderEffect::QualitySettingNormalMapMacroEnabled(GraphicsQuality quality, uint32_t index) {
    switch (quality) {
        case GRAPHICS_QUALITY_MEDIUM:
        case GRAPHICS_QUALITY_HIGH: return index <= 1;
        case GRAPHICS_QUALITY_ULTRA: return index <= 2;
        default: return false;
    }
}

// Reports success with nothing created when uniform buffers are unsupported, since the fallback
// needs none. Buffers that already exist are kept, so a repeated call is harmless. If the first
// creation fails the second is not tried.
bool WaterNormalMapsShaderEffect::CreateRenderingResources() {
    if (!EffectUniformBuffersSupported()) return true;
    bool ok = m_texCoordConstBuffer.HasCurrentBuffer() || m_texCoordConstBuffer.Create(1, &m_texCoordConsts);
    ok = ok && (m_samplingConstBuffer.HasCurrentBuffer() || m_samplingConstBuffer.Create(1, &m_samplingConsts));
    return ok;
}

void WaterNormalMapsShaderEffect::DestroyRenderingResources() {
    m_texCoordConstBuffer.Destroy();
    m_samplingConstBuffer.Destroy();
}

void WaterNormalMapsShaderEffect::SetParameters(const WaterParameters& water,
                                                const std::array<int32_t, 3>& textureSlots) {
    const GraphicsQuality quality = GetQuality();
    for (uint32_t i = 0; i < 3; ++i) {
        m_normalMapTextures[i] = water.GetNormalMapTexture(i);
        // The macro map at an index has no texture of its own: it shares this one, so a missing
        // texture zeroes both weights.
        const bool has = m_normalMapTextures[i] != nullptr;
        m_texCoordConsts.m_normal[i].Set(water.GetNormalMapParams(i));
        m_samplingConsts.m_normal[i].Set(water.GetNormalMapParams(i), has && QualitySettingNormalMapEnabled(quality, i));
        m_texCoordConsts.m_macro[i].Set(water.GetNormalMapMacroParams(i));
        m_samplingConsts.m_macro[i].Set(water.GetNormalMapMacroParams(i),
                                        has && QualitySettingNormalMapMacroEnabled(quality, i));
        m_normalMapTextureSlots[i] = textureSlots[i];
    }
    m_samplingConsts.m_stillWaterNormalStrength = {water.GetStillWaterNormalStrength(), 0.0f, 0.0f, 0.0f};
    // The CPU copies are filled in any case, because the uniform fallback reads them directly. The
    // upload waits until both buffers exist, so the two blocks are updated together.
    if (EffectUniformBuffersSupported() && m_texCoordConstBuffer.IsCreated() && m_samplingConstBuffer.IsCreated()) {
        m_texCoordConstBuffer.Update(0, m_texCoordConsts);
        m_samplingConstBuffer.Update(0, m_samplingConsts);
    }
}

void WaterNormalMapsShaderEffect::SetShaderConstants(render::DrawCallState& state, render::RenderContext&,
                                                     Shader& shader) const {
    static const HashedString textureNames[3] = {HashedString("uWaterNormalMapTexture0"),
                                                 HashedString("uWaterNormalMapTexture1"),
                                                 HashedString("uWaterNormalMapTexture2")};
    render::ShaderProgram& program = shader.GetProgram();
    render::RenderPipelineState& pipeline = state.GetRenderPipelineState();
    for (uint32_t i = 0; i < 3; ++i) {
        if (!m_normalMapTextures[i] || m_normalMapTextureSlots[i] == -1) continue;
        pipeline.SetPSTextureSamplerPair(uint32_t(m_normalMapTextureSlots[i]), m_normalMapTextures[i].get(),
                                         program.GetConstIndex(textureNames[i]), nullptr, true);
    }
    // Where buffers are supported the function ends here, and the separate uniforms below are
    // never set. The slots must be those named in BindConstBufferToShader.
    if (EffectUniformBuffersSupported()) {
        if (m_texCoordConstBuffer.HasCurrentBuffer() && m_samplingConstBuffer.HasCurrentBuffer()) {
            pipeline.SetVSShaderConstBuffer(uint32_t(TEX_COORD_SLOT), &m_texCoordConstBuffer.CurrentBuffer());
            pipeline.SetPSShaderConstBuffer(uint32_t(SAMPLING_SLOT), &m_samplingConstBuffer.CurrentBuffer());
        }
        return;
    }
    // Drops the z and w padding, which the block layout needs but a plain mat2 uniform does not.
    const auto matrix = [](const math::Vector4T<float> (&rows)[2]) {
        math::Matrix22T<float> m;
        m.m[0] = {rows[0].x, rows[0].y};
        m.m[1] = {rows[1].x, rows[1].y};
        return m;
    };
    for (int i = 0; i < 3; ++i) {
        for (int macro = 0; macro < 2; ++macro) {
            const NormalMapTexCoordTransformParams& t = macro ? m_texCoordConsts.m_macro[i] : m_texCoordConsts.m_normal[i];
            const NormalMapSamplingParams& s = macro ? m_samplingConsts.m_macro[i] : m_samplingConsts.m_normal[i];
            // Rebuilds the uniform's full name for each map. With i = 1 and macro = 1, the
            // rotation is set as "uWaterNormalMapMacroTexCoordParams[1].uvRotation". The digit
            // comes from adding i to '0', which works only for single-digit indices.
            const std::string block = std::string(macro ? "uWaterNormalMapMacroTexCoordParams[" : "uWaterNormalMapTexCoordParams[") +
                                      char('0' + i) + "].";
            program.SetShaderConstVector4(HashedString((block + "flowSpeed_spareyzw").c_str()), &t.m_flowSpeed);
            program.SetShaderConstVector4(HashedString((block + "uvScale_uvOffset").c_str()), &t.m_uvScaleOffset);
            const math::Matrix22T<float> uv = matrix(t.m_uvRotation);
            const math::Matrix22T<float> flow = matrix(t.m_flowRotation);
            program.SetShaderConstMatrix2(HashedString((block + "uvRotation").c_str()), 1, &uv);
            program.SetShaderConstMatrix2(HashedString((block + "flowRotation").c_str()), 1, &flow);
            const std::string weight = std::string(macro ? "uMacroSampleWeight_uvDistortion_sparezw[" : "uSampleWeight_uvDistortion_sparezw[") +
                                       char('0' + i) + "]";
            program.SetShaderConstVector4(HashedString(weight.c_str()), &s.m_weightDistortion);
        }
    }
    static const HashedString still("uWaterStillWaterNormalStrength_spareyzw");
    program.SetShaderConstVector4(still, &m_samplingConsts.m_stillWaterNormalStrength);
}

// Ties each named block in the program to its slot and size, 576 and 112 bytes, so that the
// buffers bound at draw time reach the right block. The fallback has no blocks to tie.
void WaterNormalMapsShaderEffect::BindConstBufferToShader(render::ShaderProgram& program) const {
    if (!EffectUniformBuffersSupported()) return;
    static const HashedString texCoord("WaterNormalMapTexCoordParams");
    static const HashedString sampling("WaterNormalMapSamplingParams");
    program.BindConstBufferSlot(unsigned(TEX_COORD_SLOT), texCoord, sizeof(TexCoordTransformConsts));
    program.BindConstBufferSlot(unsigned(SAMPLING_SLOT), sampling, sizeof(SamplingConsts));
}

// Rotating moves on from the buffers this frame's draws used, so it belongs after the last draw.
// Clearing slots and textures keeps a later draw from binding maps left by an earlier water.
void WaterNormalMapsShaderEffect::OnEndFrame() {
    m_texCoordConstBuffer.RotateBuffers();
    m_samplingConstBuffer.RotateBuffers();
    m_normalMapTextureSlots = {-1, -1, -1};
    for (auto& texture : m_normalMapTextures) texture.reset();
}

}  // namespace tvk::graphics
