/*
 * Puts a draw's atlas texture and settings texture on pixel-stage units and uploads one four-float
 * constant describing the atlas layout. The draw-call form takes its pipeline and program from the
 * arguments and forwards to Bind with default options, so both entry points follow one path.
 */
#include "graphics/marrow7/materials/shadereffects/texture_atlasing.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "graphics/marrow7/materials/textures/texture_atlas.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/textures/texture_2d.h"

namespace tvk::graphics {

void TextureAtlasing::SetShaderConstants(render::DrawCallState& state, render::RenderContext&, Shader& shader,
                                         const TextureAtlasReference& reference, int atlasUnit, int settingsUnit) {
    Bind(state.GetRenderPipelineState(), shader.GetProgram(), reference, atlasUnit, settingsUnit, Binding());
}

void TextureAtlasing::Bind(render::RenderPipelineState& pipeline, render::ShaderProgram& program,
                           const TextureAtlasReference& reference, int atlasUnit, int settingsUnit,
                           const Binding& binding) {
    const shared_ptr<TextureAtlas>& atlas = reference.GetTextureAtlas();
    if (atlas == nullptr || atlasUnit == -1) return;
    TVK_ASSERT_MSG(settingsUnit != -1, "settingsTextureUnit != -1");
    if (const shared_ptr<render::Texture2D>& texture = atlas->GetTexture()) {
        pipeline.SetPSTextureSamplerPair(uint32_t(atlasUnit), texture.get(),
                                         program.GetUniformLocationIndex((*SV_U_TEXTURE_ATLAS).m_name),
                                         binding.atlasSampler, binding.optional);
    }
    // Tested apart from the atlas texture, so either may be absent. The check for -1 also holds
    // where the assertion is compiled out: cast to uint32_t, -1 would become unit 4294967295.
    if (const shared_ptr<render::Texture2D>& settings = atlas->GetSettingsTexture(); settings && settingsUnit != -1) {
        pipeline.SetPSTextureSamplerPair(uint32_t(settingsUnit), settings.get(),
                                         program.GetUniformLocationIndex((*SV_U_TEXTURE_ATLAS_SETTINGS).m_name),
                                         binding.settingsSampler, binding.optional);
    }
    const graphicutils::TextureAtlasQuality& quality = atlas->GetAtlasQuality();
    const int32_t mips = atlas->GetUseCompressedTextures() ? quality.m_maxMipsCompressed : quality.m_maxMipsUncompressed;
    // Sent even when a texture is null. The max keeps the reciprocal finite for a resolution of 0;
    // a resolution of 2048 with 4 mips gives z = 1/2048 and w = 3, the index of the last mip.
    program.SetShaderConstFloat4((*SV_U_ATLAS_META).m_name, float(quality.m_slotsPerSide), float(quality.m_slotPixels),
                                 1.0f / float(std::max(quality.GetResolution(), 1)), float(mips - 1));
}

}  // namespace tvk::graphics
