/*
 * Draws the icon's outlines, shadow and final clamp by running one program several times over the
 * image, each pass reading what the one before wrote. GetPassCount derives the number of passes
 * from the configuration, and Render gives each pass its colour and two switches according to its
 * index. The first pass reads the source; the targets then alternate so that the last write lands
 * in the destination. Init must have built the program and the quad, or Render returns without
 * drawing.
 */
#include <algorithm>
#include <string>

#include "core/assert.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "graphics/postprocess/screeneffects/screen_effects.h"
#include "graphics/postprocess/post_process_manager.h"
#include "graphics/postprocess/shader_variables.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets_manager.h"
#include "logger/logger.h"

namespace tvk::postprocess {

namespace {

// Red, green, blue and alpha go to x, y, z and w, each scaled from 0..255 to 0..1.
// DARK_OUTLINE_COLOUR, 0xFF000002, becomes (0, 0, 2/255, 1).
math::Vector4 ColourFromA8R8G8B8(uint32_t argb) {
    return math::Vector4(float((argb >> 16) & 0xFFu) / 255.0f, float((argb >> 8) & 0xFFu) / 255.0f,
                         float(argb & 0xFFu) / 255.0f, float(argb >> 24) / 255.0f);
}

}  // namespace

OutlineAndShadowEffect::OutlineAndShadowEffect() : PostProcessEffect(ID, 0) {}

OutlineAndShadowEffect::~OutlineAndShadowEffect() = default;

bool OutlineAndShadowEffect::Init() {
    if (m_program) return true;
    const std::string pixel = graphics::shadersourceprovider::GetCompletedShader(graphics::OUTLINE_AND_SHADOW_FS);
    auto program = BuildPostProcessProgram("OutlineAndShadow", pixel);
    if (!program) return false;
    m_program = std::move(program);
    m_quad = std::make_unique<graphicutils::RenderToTextureHelper>();
    return m_quad->IsCreated();
}

void OutlineAndShadowEffect::Destroy() {
    m_quad.reset();
    m_program.reset();
}

// The final 1 in the sum is the clamp step. Two outlines with a shadow at scale 2 give (2 + 1 + 1)
// * 2 = 8 passes, and the default configuration gives 1. A zero or negative product still yields
// one pass, so the loop in Render reaches the destination.
unsigned OutlineAndShadowEffect::GetPassCount() const {
    const int steps = m_config.m_outline + (m_config.m_shadowColour != 0 ? 1 : 0) + 1;
    return unsigned(std::max(steps * m_config.m_scale, 1));
}

void OutlineAndShadowEffect::Render(render::RenderContext& context, const render::RenderTargets* destination,
                                    const render::Texture* source, const render::Texture*,
                                    const render::Viewport& viewport, graphics::ViewRenderTargets*,
                                    PostProcessManager& manager) {
    if (!m_program || !m_quad || destination == nullptr || source == nullptr) return;
    if (!TVK_VERIFY_MSG(!destination->GetColourTargetTextures().empty(), "dstRT->GetColourTargetTextures()[0]")) {
        return;
    }
    const render::Texture* finalTexture = destination->GetColourTargetTextures()[0];
    TVK_ASSERT_MSG(finalTexture->GetDesc().m_Width == source->GetDesc().m_Width,
                   "dstRT->GetColourTargetTextures()[0]->GetDesc().m_Width == srcTexture->GetDesc().m_Width");
    TVK_ASSERT_MSG(finalTexture->GetDesc().m_Height == source->GetDesc().m_Height,
                   "dstRT->GetColourTargetTextures()[0]->GetDesc().m_Height == srcTexture->GetDesc().m_Height");

    unsigned passes = GetPassCount();
    shared_ptr<render::RenderTargets> intermediate;
    if (passes > 1) {
        intermediate = RegisterColourTarget(manager.GetRenderTargetsManager(), "OutlineAndShadowRT",
                                            source->GetDesc(), false);
        // Without room to grow outlines the icon still gets its clamp pass,
        // so that it is drawn at all.
        if (!TVK_VERIFY_MSG(intermediate != nullptr, "intermediateRT != nullptr")) passes = 1;
    }

    const render::DrawCallState state = PostProcessDrawState();
    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    render::ShaderProgram& program = *m_program;
    // Must be worked out after the fallback above: when passes has been cut to 1 this is 0, so the
    // only pass left is not taken for an outline.
    const int outlinePasses = passes > 1 ? m_config.m_outline * m_config.m_scale : 0;
    const render::Texture* passSource = source;
    for (unsigned i = 0; i < passes; ++i) {
        // Counted back from the last pass, which writes the destination, so
        // that no pass reads the target it writes.
        const bool toDestination = (passes - 1 - i) % 2 == 0;
        // With 4 passes the targets are intermediate, destination, intermediate, destination. A
        // single pass goes straight to the destination, so an empty intermediate is never used as
        // a target.
        const render::RenderTargets* target = toDestination ? destination : intermediate.get();
        uint32_t colour = m_config.m_shadowColour;
        // With two outlines at scale 2, passes 0 and 1 are dark and passes 2 and 3 white. Later
        // passes keep the shadow colour, which is fully transparent when it is 0.
        if (int(i) < outlinePasses) {
            colour = int(i) < m_config.m_scale ? DARK_OUTLINE_COLOUR : WHITE_OUTLINE_COLOUR;
        }
        const math::Vector4 c = ColourFromA8R8G8B8(colour);
        program.SetShaderConstFloat4(*SV_U_OUTLINE_AND_SHADOW_RCP_FRAME, 1.0f / float(viewport.m_Width),
                                     1.0f / float(viewport.m_Height), 0.0f, 0.0f);
        program.SetShaderConstFloat4(*SV_U_OUTLINE_AND_SHADOW_COLOUR, c.x, c.y, c.z, c.w);
        // The first switch is 0 during the outline passes and 1 from then on; the second is 1 in
        // the last pass alone. In the 8-pass case the first turns on at pass 4 and the second at
        // pass 7.
        program.SetShaderConstFloat1(*SV_U_OUTLINE_AND_SHADOW_SWITCH, int(i) >= outlinePasses ? 1.0f : 0.0f);
        program.SetShaderConstFloat1(*SV_U_OUTLINE_AND_SHADOW_CLAMP_SWITCH, i + 1 == passes ? 1.0f : 0.0f);
        m_quad->RenderTextureToQuad(context, state, target, passSource, &builtins.m_PointClampSamplerState, &viewport,
                                    program, *SV_S_SOURCE_TEX);
        passSource = target->GetColourTargetTextures()[0];
    }
    // Given back only after the loop, because passes read from its texture until the last one is
    // drawn.
    if (intermediate) manager.GetRenderTargetsManager().Unregister(intermediate);
}

}  // namespace tvk::postprocess
