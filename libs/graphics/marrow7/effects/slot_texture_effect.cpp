/*
 * Takes one pixel-stage slot from the core in Initialise, then puts each draw's texture into it at
 * the sampler's location in that draw's own program.
 */
#include "graphics/marrow7/effects/slot_texture_effect.h"

#include "graphics/marrow7/materials/shaders/shader.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics {

bool SlotTextureEffect::Initialise() {
    m_textureSlot = m_core.GetPSTextureSlotManager().RegisterSlotID(m_slotID);
    return m_textureSlot != -1;
}

void SlotTextureEffect::BindSlotTexture(render::DrawCallState& state, Shader& shader, const HashedString& sampler,
                                        const render::Texture* texture, bool optional) const {
    // Needs a successful Initialise first: a slot still at -1 would become 4294967295 in this
    // cast.
    state.GetRenderPipelineState().SetPSTextureSamplerPair(
        uint32_t(m_textureSlot), texture, shader.GetProgram().GetUniformLocationIndex(sampler), nullptr, optional);
}

}  // namespace tvk::graphics
