/*
 * Checks the shadow buffer last handed over and binds its first colour texture for each draw that
 * lists the effect, using the slot id passed to the base class.
 */
#include "graphics/marrow7/effects/shadows/deferred_shadows.h"

#include "core/assert.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/render/targets/render_targets.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

DeferredShadows::DeferredShadows(MW7Core& core) : SlotTextureEffect(core, TEXTURE_SLOT_ID) {}

DeferredShadows::~DeferredShadows() = default;

void DeferredShadows::SetShaderConstants(render::DrawCallState& state, render::RenderContext&,
                                         Shader& shader) const {
    // The order matters: the pointer is tested before the targets are asked for, and their
    // presence before element 0 is read. The assert and the early return share this result, so
    // where the assert does not stop the program the draw simply goes on without the texture.
    const bool valid = m_shadowBufferRT.get() != nullptr && m_shadowBufferRT->HasColourTargets() &&
                       m_shadowBufferRT->GetColourTargetTextures()[0] != nullptr;
    TVK_ASSERT_MSG(valid,
                   "(m_shadowBufferRT.get() != nullptr) && (m_shadowBufferRT->GetColourTargetTextures()[0] != nullptr)");
    if (!valid) return;
    static const HashedString shadowBuffer("uShadowBuffer");
    BindSlotTexture(state, shader, shadowBuffer, m_shadowBufferRT->GetColourTargetTextures()[0], false);
}

}  // namespace tvk::graphics
