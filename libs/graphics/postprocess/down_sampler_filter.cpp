/*
 * Shrinks a colour texture through a chain of targets, drawing one quad per level with a plain
 * copy shader. The filtering comes from the bilinear sampler and the half-size rule together, not
 * from the shader text. The program is built by the first call that has both a quad and a source,
 * and is then reused until Destroy. Each target drawn is the source of the next level.
 */
#include "graphics/postprocess/down_sampler_filter.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "graphics/postprocess/shader_variables.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture.h"

namespace tvk::postprocess {

namespace {
// The explicit level 0.0 reads the full-size image of the source, where an implicit lookup at half
// size could select a smaller mip.
const char* const COPY_BODY =
    "in vec2 vTexCoord;\n"
    "uniform sampler2D sSourceTex;\n"
    "void main() { gl_FragColor = texture2DLodCompat(sSourceTex, vTexCoord, 0.0); }\n";
}  // namespace

DownSamplerFilter::DownSamplerFilter(const graphicutils::RenderToTextureHelper* quad) : m_quad(quad) {}
DownSamplerFilter::~DownSamplerFilter() = default;

void DownSamplerFilter::Destroy() { m_program.reset(); }

void DownSamplerFilter::DownSample2x2(render::RenderContext& context,
                                      const std::vector<shared_ptr<render::RenderTargets>>& destinations,
                                      const render::Texture* source, unsigned numDownSamples) const {
    TVK_ASSERT(numDownSamples <= destinations.size());
    if (m_quad == nullptr || source == nullptr) return;
    // A failed build leaves the pointer null, so the next call tries again. The member is mutable
    // because this method is const.
    if (!m_program) {
        m_program = BuildPostProcessProgram(
            "DownSample2x2",
            render::PixelShaderSourceStream(UniformPrecision(render::PRECISION_MEDIUM)).str() + COPY_BODY);
        if (!m_program) return;
    }
    const render::DrawCallState state = PostProcessDrawState();
    const render::SamplerState* bilinear = &render::BuiltinStates::Instance().m_BilinearClampSamplerState;
    const unsigned levels = std::min<unsigned>(numDownSamples, unsigned(destinations.size()));
    for (unsigned i = 0; i < levels; ++i) {
        const shared_ptr<render::RenderTargets>& level = destinations[i];
        // A skipped level does not advance `source`, so the next one present must be half of the
        // last texture read.
        if (!level || !level->HasColourTargets()) continue;
        const render::Texture* target = level->GetColourTargetTextures()[0];
        const render::Texture::Desc& from = source->GetDesc();
        const render::Texture::Desc& to = target->GetDesc();
        // With 8 texels halved to 4, the first target centre falls at 1.0 in source texels, on the
        // edge between texels 0 and 1, so both weigh one half. With 5 halved to 2 it falls at
        // 1.25, and the weights become 0.25 and 0.75.
        if (!TVK_VERIFY_MSG(to.m_Width == from.m_Width / 2 && to.m_Height == from.m_Height / 2,
                            "Dest render target must be a 1/4 the size of the src render target")) {
            return;
        }
        const render::Viewport viewport = WholeViewport(*level);
        m_quad->RenderTextureToQuad(context, state, level.get(), source, bilinear, &viewport, *m_program,
                                    *SV_S_SOURCE_TEX);
        source = target;
    }
}

}  // namespace tvk::postprocess
