/*
 * Reduces a depth texture through a chain of smaller depth targets by drawing one quad per level,
 * with the pixel shader writing the reduced depth. Init builds a "min" and a "max" variant of the
 * same shader text, and DownSample2x2 picks one for the whole chain. Each target drawn becomes the
 * source of the next draw, so the levels must be handed over largest first. Until a quad is set
 * and both programs exist, DownSample2x2 returns without drawing.
 */
#include "graphics/postprocess/depth_down_sampler_filter.h"

#include <algorithm>
#include <string>

#include "core/assert.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "graphics/postprocess/shader_variables.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"

namespace tvk::postprocess {

namespace {

// The variant is chosen by text placed ahead of the shared shader body: `op` becomes the value of
// DEPTH_DOWNSAMPLE_OP, and MSAA is either defined or absent. The leading newlines matter because a
// preprocessor directive must start its own line. A failed build gives null.
std::unique_ptr<render::ShaderProgram> BuildProgram(const char* name, bool msaa, const char* op) {
    render::PixelShaderSourceStream pixel(UniformPrecision(render::PRECISION_MEDIUM));
    if (msaa) pixel << "\n#define MSAA\n";
    pixel << "\n#define DEPTH_DOWNSAMPLE_OP " << op << "\n"
          << graphics::shadersourceprovider::GetShaderString(graphics::DEPTH_DOWNSAMPLE_FS);
    return BuildPostProcessProgram(name, pixel.str());
}

}  // namespace

DepthDownSamplerFilter::DepthDownSamplerFilter(const graphicutils::RenderToTextureHelper* quad) : m_quad(quad) {}

DepthDownSamplerFilter::~DepthDownSamplerFilter() = default;

bool DepthDownSamplerFilter::Init(bool msaa) {
    if (!render::RenderDevice::Instance().GetDeviceCaps().m_FragDepth) return true;
    // A program that already exists is kept, so after a partial failure a second call builds just
    // the missing one. It also means a different `msaa` value takes effect only after Destroy.
    if (!m_min) m_min = BuildProgram("DepthDownsampleMin", msaa, "min");
    if (!m_max) m_max = BuildProgram("DepthDownsampleMax", msaa, "max");
    return m_min && m_max;
}

void DepthDownSamplerFilter::Destroy() {
    m_min.reset();
    m_max.reset();
}

void DepthDownSamplerFilter::DownSample2x2(render::RenderContext& context,
                                           const std::vector<shared_ptr<render::RenderTargets>>& destinations,
                                           const render::Texture* source, unsigned numDownSamples, bool max) const {
    TVK_ASSERT(numDownSamples <= destinations.size());
    if (!IsReady() || source == nullptr) return;
    render::ShaderProgram& program = max ? *m_max : *m_min;
    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    const unsigned levels = std::min<unsigned>(numDownSamples, unsigned(destinations.size()));
    for (unsigned i = 0; i < levels; ++i) {
        const shared_ptr<render::RenderTargets>& level = destinations[i];
        // Skipping leaves `source` as it was, so the next level present is measured against the
        // last texture read, not against the gap.
        if (!level || level->GetDepthStencilTargetTexture() == nullptr) continue;
        const render::Texture* target = level->GetDepthStencilTargetTexture();
        const render::Texture::Desc& from = source->GetDesc();
        const render::Texture::Desc& to = target->GetDesc();
        // Integer halves: a 1921x1081 source needs a 960x540 target. A mismatch ends the walk, and
        // levels already drawn keep their result.
        if (!TVK_VERIFY_MSG(to.m_Width == from.m_Width / 2 && to.m_Height == from.m_Height / 2,
                            "Dest render target must be a 1/4 the size of the src render target")) {
            return;
        }
        render::DrawCallState state;
        // Depth testing stays on, with a test that passes, because GL writes no depth while the
        // test is disabled.
        state.GetRenderPipelineState().SetDepthStencilState(&builtins.m_DepthAlwaysDepthStencilState);
        state.GetOutputMergerState().SetClearFlags(render::OutputMergerState::CLEAR_DEPTH);
        state.GetOutputMergerState().SetDepthStencilClear(1.0f, 0);
        // Texel size in xy and size in zw, taken from the source and not the target, so it is set
        // again for each level. For a 1024x512 source it is (1/1024, 1/512, 1024, 512).
        program.SetShaderConstFloat4(*SV_U_VIEWPORT_LOOKUP_SCALE, 1.0f / float(from.m_Width),
                                     1.0f / float(from.m_Height), float(from.m_Width), float(from.m_Height));
        render::Viewport viewport;
        viewport.m_Width = int32_t(to.m_Width);
        viewport.m_Height = int32_t(to.m_Height);
        m_quad->RenderTextureToQuad(context, state, level.get(), source, &builtins.m_BilinearClampSamplerState,
                                    &viewport, program, *SV_S_DEPTH_TEX);
        source = target;
    }
}

}  // namespace tvk::postprocess
