/*
 * Draws FXAA as one quad pass from the source texture to the destination. SetQuality owns the
 * program and the quad: it drops both, builds the shader text for the new quality and makes a quad
 * only if the program built. Render hands that program the reciprocal viewport size and the
 * thresholds, and draws nothing while the program, the quad or either texture argument is absent.
 */
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/postprocess/screeneffects/fxaa_shader.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "graphics/postprocess/screeneffects/screen_effects.h"
#include "graphics/postprocess/shader_variables.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/builtin_states.h"

namespace tvk::postprocess {

FXAAEffect::FXAAEffect() : PostProcessEffect(ID, 0) {}

FXAAEffect::~FXAAEffect() = default;

bool FXAAEffect::Init() {
    SetQuality(1);
    return true;
}

void FXAAEffect::Destroy() {
    m_program.reset();
    m_quad.reset();
    m_quality = -1;
}

void FXAAEffect::SetQuality(int quality) {
    if (quality == m_quality) return;
    m_program.reset();
    m_quad.reset();
    m_program = BuildPostProcessProgram("FXAA", fxaa::BuildFSFragment(quality));
    ++m_builds;
    if (m_program) m_quad = std::make_unique<graphicutils::RenderToTextureHelper>();
    // Recorded even when the build failed, so the same quality is not tried again on each call;
    // Destroy puts back -1, which lets the next Init build.
    m_quality = quality;
}

void FXAAEffect::Render(render::RenderContext& context, const render::RenderTargets* destination,
                        const render::Texture* source, const render::Texture*, const render::Viewport& viewport,
                        graphics::ViewRenderTargets*, PostProcessManager&) {
    if (!m_program || !m_quad || destination == nullptr || source == nullptr) return;
    render::ShaderProgram& program = *m_program;
    program.SetShaderConstFloat4(*SV_U_FXAA_QUALITY_RCP_FRAME, 1.0f / float(viewport.m_Width),
                                 1.0f / float(viewport.m_Height), 0.0f, 0.0f);
    program.SetShaderConstFloat1(*SV_U_FXAA_QUALITY_SUBPIX, SUBPIX_AMOUNT);
    program.SetShaderConstFloat1(*SV_U_FXAA_QUALITY_EDGE_THRESHOLD, EDGE_THRESHOLD_VALUE);
    program.SetShaderConstFloat1(*SV_U_FXAA_QUALITY_EDGE_THRESHOLD_MIN, EDGE_THRESHOLD_MIN_VALUE);
    // The edge search reads half a pixel between two rows or columns, so it relies on the filtered
    // average that a bilinear sampler gives.
    m_quad->RenderTextureToQuad(context, PostProcessDrawState(), destination, source,
                                &render::BuiltinStates::Instance().m_BilinearClampSamplerState, &viewport, program,
                                *SV_S_SOURCE_TEX);
}

}  // namespace tvk::postprocess
