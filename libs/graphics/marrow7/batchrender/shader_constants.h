#pragma once
// What the batch, terrain and water renderers' draws share: the pass
// shader a draw needs, the atlas slots they register, and the per-draw
// constants they set themselves by the names of the shader-variable table.
#include <cstdint>

#include "core/assert.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shadereffects/view_transforms_effect.h"
#include "graphics/marrow7/materials/render_pass_effect.h"
#include "graphics/marrow7/materials/shader_slot_manager.h"
#include "graphics/marrow7/renderer/render_pass_type.h"

#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/time/frame_time.h"
#include "math/scalar/scalar.h"
#include "math/vector/vector4.h"

namespace tvk::graphics {

// The pixel-shader slot ids of the texture atlas and its settings.
constexpr uint32_t ATLAS_SLOT_ID = 14;
constexpr uint32_t ATLAS_SETTINGS_SLOT_ID = 15;

inline void RegisterAtlasSlots(ShaderResourceSlotManager& slots, int32_t& atlasSlot, int32_t& settingsSlot) {
    atlasSlot = slots.RegisterSlotID(ATLAS_SLOT_ID);
    settingsSlot = slots.RegisterSlotID(ATLAS_SETTINGS_SLOT_ID);
}

// The pass's shader when it is ready to draw; null (nothing is drawn) while
// it compiles. A pass without a shader is a programming error.
inline Shader* ReadyPassShader(const RenderPassEffect& passEffect, const SceneViewData& view) {
    Shader* shader = passEffect.GetShader(view.UseAsyncRenderingResources());
    TVK_ASSERT_MSG(shader != nullptr, "%s: %s", "renderPassEffect.GetShader(viewData) != nullptr",
                   "No shader program available for this render pass");
    return shader != nullptr && shader->IsReady() ? shader : nullptr;
}

// The world matrix, or in a shadow pass the world matrix times the view's
// view-projection (the shadow shaders take the whole transform at once).
inline void SetModelMatrix(render::ShaderProgram& program, const EffectManager& effects,
                           const math::Matrix44T<float>& world, RenderPassType pass) {
    if (!IsShadowPass(pass)) {
        program.SetShaderConstMatrix4((*SV_U_MODEL_MATRIX).m_name, 1, &world);
        return;
    }
    const ViewTransformsEffect& transforms = effects.GetEffect<ViewTransformsEffect>(VIEW_TRANSFORMS);
    const math::Matrix44T<float> modelViewProj = world * transforms.GetViewTransforms().GetViewProjMatrix();
    program.SetShaderConstMatrix4((*SV_U_MODEL_MATRIX).m_name, 1, &modelViewProj);
}

// Seconds since the program started, wrapped into [0, 65535) so the
// shader's animation keeps its precision in long sessions.
inline void SetTextureAnimationTime(render::ShaderProgram& program) {
    const float seconds = math::Wrap(FrameTime::GetSecondsSinceProgramStart(), 0.0f, 65535.0f);
    program.SetShaderConstFloat1((*SV_U_TEXTURE_ANIMATION_TIME).m_name, seconds);
}

// (near distance, 1 / near range, far distance, 1 / far range).
inline void SetStippleClipParams(render::ShaderProgram& program, const SceneViewData& view) {
    const StipplePlaneClipParams& n = view.GetStippleNearClipParams();
    const StipplePlaneClipParams& f = view.GetStippleFarClipParams();
    program.SetShaderConstFloat4((*SV_U_STIPPLE_TRANSPARENCY_CLIP_PARAMS).m_name, n.m_distance, 1.0f / n.m_range,
                                 f.m_distance, 1.0f / f.m_range);
}

}  // namespace tvk::graphics
