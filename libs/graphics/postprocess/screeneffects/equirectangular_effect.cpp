/*
 * Draws a cube map, held as the effect's own environment target, across the viewport as an
 * equirectangular image; the source and depth that the effect chain passes in are ignored.
 */
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "graphics/postprocess/screeneffects/screen_effects.h"
#include "graphics/postprocess/shader_variables.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"

namespace tvk::postprocess {

namespace {}

EquirectangularEffect::EquirectangularEffect() : PostProcessEffect(ID, 10) {}

EquirectangularEffect::~EquirectangularEffect() = default;

// The result is that of the shared helper, which fills both the program and the quad; Render needs
// the two together.
bool EquirectangularEffect::Init() {
    return BuildLibraryProgramAndQuad(m_program, m_quad, "EquirectangularFromCubemap",
                                      graphics::EQUIRECTANGULAR_FROM_CUBEMAP_FS);
}

void EquirectangularEffect::Destroy() {
    m_quad.reset();
    m_program.reset();
}

void EquirectangularEffect::Render(render::RenderContext& context, const render::RenderTargets* destination,
                                   const render::Texture*, const render::Texture*, const render::Viewport& viewport,
                                   graphics::ViewRenderTargets*, PostProcessManager&) {
    // If the environment target, program, quad or destination is lacking, nothing is drawn and the
    // destination keeps its content; the source is not copied in its place. The colour target
    // check also guards the [0] below.
    if (!m_envMapRT || !m_envMapRT->HasColourTargets() || !m_program || !m_quad || destination == nullptr) return;
    m_quad->RenderTextureToQuad(context, PostProcessDrawState(), destination, m_envMapRT->GetColourTargetTextures()[0],
                                &render::BuiltinStates::Instance().m_BilinearClampSamplerState, &viewport, *m_program,
                                *SV_S_CUBE_MAP);
}

}  // namespace tvk::postprocess
