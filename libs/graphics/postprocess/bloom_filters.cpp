#include "graphics/postprocess/bloom_filters.h"

#include "core/assert.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/postprocess/effects/post_process_program.h"
#include "graphics/postprocess/post_process_manager.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets_manager.h"
#include "hal/time/frame_time.h"

namespace tvk::postprocess {

namespace {

const HashedString SCENE_TEX("sSceneHDRTex");
const HashedString AVG_LUM_TEX("sAvgLumTex");
const HashedString MAX_AUTO_EXPOSURE("uMaxAutoExposure");
const HashedString BRIGHTNESS_THRESHOLD("uBrightnessThreshold");
const HashedString SOURCE_TEX("sSourceTex");
const HashedString PIXEL_SIZE_AND_ITERATION("uSamplePixelSizeAndIteration");
const HashedString SOURCE_TEX_SLICE("uSourceTexSlice");

}  // namespace

std::vector<float> KawaseKernel(KawaseKernelSize kernel) {
    switch (kernel) {
        case 1: return {0, 1, 1};
        case 2: return {0, 1, 1, 2};
        case 3: return {0, 1, 2, 2, 3};
        case 4: return {0, 1, 2, 3, 4, 4, 5};
        case 5: return {0, 1, 2, 3, 4, 5, 7, 8, 9, 10};
        default: return {0, 0};
    }
}

std::pair<const render::Texture*, const render::RenderTargets*> SelectPingPongSrcDstPair(
    const render::Texture* source, const render::RenderTargets* a, const render::RenderTargets* b, int pass,
    int parity) {
    if (parity % 2 != 0) std::swap(a, b);
    const render::Texture* input = source;
    const render::RenderTargets* output = b;
    if (pass % 2 == 1) {
        input = b->GetColourTargetTextures()[0];
        output = a;
    } else if (pass > 0) {
        input = a->GetColourTargetTextures()[0];
    }
    output->Invalidate();
    return {input, output};
}

BrightPassFilter::BrightPassFilter() = default;
BrightPassFilter::~BrightPassFilter() { Destroy(); }

void BrightPassFilter::Destroy() {
    m_program.reset();
    m_quad.reset();
    m_operator = -1;
}

void BrightPassFilter::Filter(render::RenderContext& context, const render::RenderTargets* destination,
                              const render::Texture* scene, const render::Texture* avgLuminance, ToneMapOperator op,
                              const PostProcessParams& params, float threshold, LuminanceShaderOutputFormat format) {
    if (destination == nullptr || scene == nullptr) return;
    if (!m_program || m_operator != int(op)) {
        render::PixelShaderSourceStream out(UniformPrecision(render::PRECISION_MEDIUM));
        out << tonemapoperators::BuildFragment(op) << "\n"
            << luminance::BuildUnpackFragment(format)
            << graphics::shadersourceprovider::GetShaderString(graphics::BRIGHT_PASS_FS);
        m_program = BuildPostProcessProgram("BrightPass", out.str());
        m_operator = int(op);
        if (!m_quad) m_quad = std::make_unique<graphicutils::RenderToTextureHelper>();
    }
    if (!m_program) return;
    m_program->SetShaderConstFloat1(MAX_AUTO_EXPOSURE, params.m_maxAutoExposure.GetValue(FrameTime::GetCurrentTimeMS()));
    m_program->SetShaderConstFloat1(BRIGHTNESS_THRESHOLD, threshold);
    render::DrawCallState state = PostProcessDrawState();
    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    if (avgLuminance != nullptr) {
        state.GetRenderPipelineState().SetPSTextureSamplerPair(1, avgLuminance,
                                                               m_program->GetUniformLocationIndex(AVG_LUM_TEX),
                                                               &builtins.m_PointClampSamplerState, false);
    }
    const render::Viewport viewport = WholeViewport(*destination);
    m_quad->RenderTextureToQuad(context, state, destination, scene, &builtins.m_BilinearClampSamplerState, &viewport,
                                *m_program, SCENE_TEX);
}

KawaseBlurFilter::KawaseBlurFilter(render::RenderTargetsManager& targets) : m_targets(targets) {}
KawaseBlurFilter::~KawaseBlurFilter() { Destroy(); }

bool KawaseBlurFilter::Init() {
    if (m_program) return true;
    m_program = BuildPostProcessProgram("KawaseBlur",
                                        graphics::shadersourceprovider::GetCompletedShader(graphics::KAWASE_BLUR_FS));
    if (m_program) m_quad = std::make_unique<graphicutils::RenderToTextureHelper>();
    return m_program != nullptr;
}

void KawaseBlurFilter::Destroy() {
    m_program.reset();
    m_quad.reset();
}

void KawaseBlurFilter::BlurMultiPass(render::RenderContext& context, const render::RenderTargets* destination,
                                     const render::Texture* source, KawaseKernelSize kernel,
                                     int srcTextureArraySlice) const {
    if (!TVK_VERIFY_MSG(srcTextureArraySlice == 0, "KawaseBlurFiler and texture array support currently disabled")) {
        return;
    }
    if (!m_program || !m_quad || destination == nullptr || source == nullptr) return;
    const std::vector<float> row = KawaseKernel(kernel);
    shared_ptr<render::RenderTargets> temporary =
        RegisterColourTarget(m_targets, "KawaseBlurRT", destination->GetColourTargetTextures()[0]->GetDesc(), true);
    if (!temporary) return;
    const render::DrawCallState state = PostProcessDrawState();
    const render::SamplerState* bilinear = &render::BuiltinStates::Instance().m_BilinearClampSamplerState;
    const render::Viewport viewport = WholeViewport(*destination);
    const float pixelW = 1.0f / float(source->GetDesc().m_Width);
    const float pixelH = 1.0f / float(source->GetDesc().m_Height);
    const int passes = int(row.size());
    for (int i = 0; i < passes; ++i) {
        const auto [input, target] = SelectPingPongSrcDstPair(source, destination, temporary.get(), i, passes);
        m_program->SetShaderConstFloat4(PIXEL_SIZE_AND_ITERATION, pixelW, pixelH, row[size_t(i)], 0.0f);
        m_program->SetShaderConstFloat1(SOURCE_TEX_SLICE, input == source ? float(srcTextureArraySlice) : 0.0f);
        m_quad->RenderTextureToQuad(context, state, target, input, bilinear, &viewport, *m_program, SOURCE_TEX);
        ++m_passesDrawn;
    }
    temporary->Invalidate();
    m_targets.Unregister(temporary);
}

}  // namespace tvk::postprocess
