/*
 * Extracts the bright parts of a scene and blurs textures in three ways: Kawase passes that
 * alternate between two targets, a separable 13-tap Gaussian, and a dual filter that goes down and
 * back up a chain of halved targets. Every pass is a quad over its whole target, drawn with
 * constants set just before it. The blurs need Init to have succeeded, while the bright pass
 * builds its program on first use. The blurs register their temporary targets within the call and
 * unregister them before returning, so no image is kept between calls.
 */
#include "graphics/postprocess/bloom_filters.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/assert.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "graphics/postprocess/post_process_manager.h"
#include "graphics/postprocess/shader_variables.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets_manager.h"
#include "hal/time/frame_time.h"

namespace tvk::postprocess {

// The normal density at x: with sigma 1 the centre gives 1 / 2.5066283, about 0.399. A sigma of 0
// would divide by zero, so it yields 1 for every x instead.
float GaussianWeight(float x, float sigma) {
    if (sigma == 0.0f) return 1.0f;
    return std::exp(-(x * x) / (2.0f * sigma * sigma)) / (sigma * 2.5066283f);
}

// The density around a given mean. Sigma must not be zero here; its sign does not matter, as it is
// squared in the exponent and made absolute in the scale.
float ComputeGaussianWeight(float x, float mean, float sigma) {
    const float d = x - mean;
    return std::exp(-(d * d) / (2.0f * sigma * sigma)) * 0.3989423f / std::fabs(sigma);
}

// Depends only on the distance from the origin, so (3, 4) weighs the same as (5, 0). Sigma must
// not be zero.
float GaussianDistribution(float x, float y, float sigma) {
    return std::exp(-(x * x + y * y) / (2.0f * sigma * sigma)) * 0.3989423f / std::fabs(sigma);
}

// Each tap holds its offset in x and y and its weight in z. Tap 6 is the centre, taps 5 to 0 step
// away in the positive direction and taps 7 to 12 mirror them. A side of 0 gives no step along
// that axis, which is how callers ask for a purely horizontal or vertical blur: width 256 and
// height 0 put tap 5 at (1 / 256, 0) and tap 0 at (6 / 256, 0).
std::array<math::Vector4, 13> CalcGaussianOffsetsWeights13Tap(int width, int height, float sigma) {
    const float du = width > 0 ? 1.0f / float(width) : 0.0f;
    const float dv = height > 0 ? 1.0f / float(height) : 0.0f;
    std::array<math::Vector4, 13> taps;
    taps[6] = math::Vector4(0.0f, 0.0f, GaussianWeight(0.0f, sigma), 1.0f);
    for (int k = 1; k <= 6; ++k) {
        const float w = GaussianWeight(float(k), sigma);
        taps[size_t(6 - k)] = math::Vector4(float(k) * du, float(k) * dv, w, 1.0f);
        taps[size_t(6 + k)] = math::Vector4(-float(k) * du, -float(k) * dv, w, 1.0f);
    }
    // Six steps cut off the tails of the curve, so the weights are scaled to sum to 1; otherwise
    // each pass would change the brightness. With sigma 0 all thirteen weights are 1 and become 1
    // / 13 each, an even average.
    float total = 0.0f;
    for (const math::Vector4& t : taps) total += t.z;
    for (math::Vector4& t : taps) t.z /= total;
    return taps;
}

// One entry for each pass, handed to the shader as that pass's iteration. The length of the row
// also decides which target the blur starts with. An unknown kernel gets two passes of iteration
// 0.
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

// Chooses what a pass reads and writes so that, when `parity` is the number of passes, the last
// one lands in `a`. With two passes the order is source to b, b to a. With three the targets are
// swapped first: source to a, a to b, b to a. An odd count thus writes `a` in pass 0, so the
// source must not be the texture of `a`.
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
    // The pass covers the whole target, so its old contents need not be loaded.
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

// Keeps one program, for the last operator used. Another operator builds it again, so alternating
// operators from call to call costs a build each time.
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
    // After a failed build nothing is drawn, and the next call tries to build again because the
    // program is still null.
    if (!m_program) return;
    // The exposure limit is a parameter that is evaluated at the current time, so it is set on
    // every call.
    m_program->SetShaderConstFloat1(*SV_U_MAX_AUTO_EXPOSURE,
                                    params.m_maxAutoExposure.GetValue(FrameTime::GetCurrentTimeMS()));
    m_program->SetShaderConstFloat1(*SV_U_BRIGHTNESS_THRESHOLD, threshold);
    render::DrawCallState state = PostProcessDrawState();
    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    if (avgLuminance != nullptr) {
        // Bound for the tone-mapped variant of the shader only; the plain one
        // never reads it, so the compiler drops its uniform: not a fault.
        state.GetRenderPipelineState().SetPSTextureSamplerPair(1, avgLuminance,
                                                               m_program->GetUniformLocationIndex(*SV_S_AVG_LUM_TEX),
                                                               &builtins.m_PointClampSamplerState, true);
    }
    const render::Viewport viewport = WholeViewport(*destination);
    // The quad fills the destination whatever the size of the scene; bilinear sampling covers the
    // difference.
    m_quad->RenderTextureToQuad(context, state, destination, scene, &builtins.m_BilinearClampSamplerState, &viewport,
                                *m_program, *SV_S_SCENE_HDR_TEX);
}

KawaseBlurFilter::KawaseBlurFilter(render::RenderTargetsManager& targets) : m_targets(targets) {}
KawaseBlurFilter::~KawaseBlurFilter() { Destroy(); }

bool KawaseBlurFilter::Init() {
    return BuildLibraryProgramAndQuad(m_program, m_quad, "KawaseBlur", graphics::KAWASE_BLUR_FS);
}

void KawaseBlurFilter::Destroy() {
    m_program.reset();
    m_quad.reset();
}

// Draws with the filter's own program and a default base state; the other overload does the work.
void KawaseBlurFilter::BlurMultiPass(render::RenderContext& context, const render::RenderTargets* destination,
                                     const render::Texture* source, KawaseKernelSize kernel,
                                     int srcTextureArraySlice) const {
    if (!TVK_VERIFY_MSG(srcTextureArraySlice == 0, "KawaseBlurFiler and texture array support currently disabled")) {
        return;
    }
    if (!m_program) return;
    BlurMultiPass(context, render::DrawCallState(), destination, source, kernel, *m_program, srcTextureArraySlice);
}

// Lets the caller supply the program and the base state. The quad still comes from Init, so Init
// is needed even with a foreign program.
void KawaseBlurFilter::BlurMultiPass(render::RenderContext& context, const render::DrawCallState& base,
                                     const render::RenderTargets* destination, const render::Texture* source,
                                     KawaseKernelSize kernel, render::ShaderProgram& program,
                                     int srcTextureArraySlice) const {
    if (!m_quad || destination == nullptr || source == nullptr) return;
    const std::vector<float> row = KawaseKernel(kernel);
    // Described like the destination, not the source, because the two trade places as target from
    // pass to pass and share one viewport.
    shared_ptr<render::RenderTargets> temporary =
        RegisterColourTarget(m_targets, "KawaseBlurRT", destination->GetColourTargetTextures()[0]->GetDesc(), true);
    if (!temporary) return;
    render::DrawCallState state = base;
    const render::DrawCallState passState = PostProcessDrawState();
    // Blending and depth are replaced by the post-process ones, because each pass has to overwrite
    // its target; the rest of the caller's state is kept.
    state.GetRenderPipelineState().SetBlendState(passState.GetRenderPipelineState().GetBlendState());
    state.GetRenderPipelineState().SetDepthStencilState(passState.GetRenderPipelineState().GetDepthStencilState());
    const render::SamplerState* bilinear = &render::BuiltinStates::Instance().m_BilinearClampSamplerState;
    const render::Viewport viewport = WholeViewport(*destination);
    const float pixelW = 1.0f / float(source->GetDesc().m_Width);
    const float pixelH = 1.0f / float(source->GetDesc().m_Height);
    const int passes = int(row.size());
    for (int i = 0; i < passes; ++i) {
        // Passing the number of passes as parity makes the result end in the destination. A row of
        // four goes source, temporary, destination, temporary, destination.
        const auto [input, target] = SelectPingPongSrcDstPair(source, destination, temporary.get(), i, passes);
        program.SetShaderConstFloat4(*SV_U_SAMPLE_PIXEL_SIZE_AND_ITERATION, pixelW, pixelH, row[size_t(i)], 0.0f);
        // The slice applies only while the caller's source is read; the targets read by later
        // passes use slice 0.
        program.SetShaderConstFloat1(*SV_U_SOURCE_TEX_SLICE, input == source ? float(srcTextureArraySlice) : 0.0f);
        m_quad->RenderTextureToQuad(context, state, target, input, bilinear, &viewport, program, *SV_S_SOURCE_TEX);
        ++m_passesDrawn;
    }
    // The result is in the destination by now, so the temporary's contents can be dropped before
    // it goes back to the manager.
    temporary->Invalidate();
    m_targets.Unregister(temporary);
}

GaussianBlurFilter::GaussianBlurFilter(render::RenderTargetsManager& targets) : m_targets(targets) {}
GaussianBlurFilter::~GaussianBlurFilter() { Destroy(); }

// Builds only what is still lacking, so it can be called again. The array variant is optional: it
// is tried only where the device has texture arrays, and its failure does not change the result.
bool GaussianBlurFilter::Init() {
    if (!m_program) {
        m_program = BuildPostProcessProgram(
            "GaussianBlur", graphics::shadersourceprovider::GetCompletedShader(graphics::GAUSSIAN_BLUR_FS));
    }
    if (!m_arrayProgram && render::RenderDevice::Instance().GetDeviceCaps().m_TextureArrays) {
        render::PixelShaderSourceStream pixel(UniformPrecision(render::PRECISION_MEDIUM));
        // Has to stand before the library text, which is compiled differently when it is defined.
        pixel << "#define USE_TEXTURE_ARRAY;\n"
              << graphics::shadersourceprovider::GetShaderString(graphics::GAUSSIAN_BLUR_FS);
        m_arrayProgram = BuildPostProcessProgram("GaussianBlurTextureArray", pixel.str());
    }
    if (m_program && !m_quad) m_quad = std::make_unique<graphicutils::RenderToTextureHelper>();
    return m_program != nullptr;
}

void GaussianBlurFilter::Destroy() {
    m_program.reset();
    m_arrayProgram.reset();
    m_quad.reset();
}

// Splits the blur into a horizontal draw into a temporary and a vertical one into the destination,
// so a texel costs 13 + 13 = 26 reads instead of the 169 of a full 13 x 13 kernel.
void GaussianBlurFilter::BlurMultiPass13Tap(render::RenderContext& context, const render::RenderTargets* destination,
                                            const render::Texture* source, float blurAmount, int passes,
                                            int srcTextureArraySlice) const {
    if (!m_quad || destination == nullptr || source == nullptr) return;
    // A slice of at least 0, an array source and a built array program are all needed; otherwise
    // the plain program is used.
    const bool array =
        srcTextureArraySlice >= 0 && source->GetType() == render::TEXTURE_TYPE_2D_ARRAY && m_arrayProgram != nullptr;
    render::ShaderProgram* program = array ? m_arrayProgram.get() : m_program.get();
    if (!TVK_VERIFY_MSG(program != nullptr, "pBlurShaderProgram")) return;
    const render::Texture* target = destination->GetColourTargetTextures()[0];
    TVK_ASSERT(target->GetType() == source->GetType());
    // The temporary takes the source's size but is drawn with the destination's viewport, so the
    // two sizes must agree.
    TVK_ASSERT(target->GetDesc().m_Width == source->GetDesc().m_Width &&
               target->GetDesc().m_Height == source->GetDesc().m_Height);
    shared_ptr<render::RenderTargets> temporary =
        RegisterColourTarget(m_targets, "GaussianBlurRT", source->GetDesc(), true,
                             array ? render::TEXTURE_TYPE_2D_ARRAY : render::TEXTURE_TYPE_2D);
    if (!temporary) return;
    const render::DrawCallState state = PostProcessDrawState();
    const render::SamplerState* bilinear = &render::BuiltinStates::Instance().m_BilinearClampSamplerState;
    const int location = program->GetUniformLocationIndex(*SV_U_SAMPLE_OFFSETS_WEIGHTS);
    const render::Viewport viewport = WholeViewport(*destination);
    const render::Texture* across = temporary->GetColourTargetTextures()[0];
    // At least one round is drawn, even for 0 or negative `passes`. Later rounds blur the
    // destination again, and as variances add up, two rounds at sigma 2 come close to one at sigma
    // 2.83.
    for (int p = 0; p < std::max(passes, 1); ++p) {
        const render::Texture* input = p == 0 ? source : target;
        // On 16 bytes, as the shader takes them: more than a std::array of
        // vectors is aligned to by its type.
        alignas(16) auto taps = CalcGaussianOffsetsWeights13Tap(int(input->GetDesc().m_Width), 0, blurAmount);
        // Hands over 13 x 4 = 52 floats from the first x, which relies on the vectors being four
        // floats each with no padding.
        program->SetShaderConstFloat4Array(location, 13, &taps[0].x);
        if (array) program->SetShaderConstFloat1(*SV_U_SOURCE_TEX_SLICE, float(srcTextureArraySlice));
        m_quad->RenderTextureToQuad(context, state, temporary.get(), input, bilinear, &viewport, *program,
                                    *SV_S_SOURCE_TEX);
        // The zero width turns the same kernel vertical.
        taps = CalcGaussianOffsetsWeights13Tap(0, int(across->GetDesc().m_Height), blurAmount);
        program->SetShaderConstFloat4Array(location, 13, &taps[0].x);
        // The temporary is read at slice 0; the constant still holds the caller's slice from the
        // draw above.
        if (array) program->SetShaderConstFloat1(*SV_U_SOURCE_TEX_SLICE, 0.0f);
        m_quad->RenderTextureToQuad(context, state, destination, across, bilinear, &viewport, *program,
                                    *SV_S_SOURCE_TEX);
    }
    temporary->Invalidate();
    m_targets.Unregister(temporary);
}

DualFilteringBlurFilter::DualFilteringBlurFilter(render::RenderTargetsManager& targets) : m_targets(targets) {}
DualFilteringBlurFilter::~DualFilteringBlurFilter() { Destroy(); }

// Compiles one shader body twice: with DOWNSAMPLE_PASS defined for the way down and without it for
// the way up. The quad is made only when both built.
bool DualFilteringBlurFilter::Init() {
    if (m_down && m_up) return true;
    const std::string body = graphics::shadersourceprovider::GetShaderString(graphics::DUAL_FILTERING_BLUR_FS);
    render::PixelShaderSourceStream down(UniformPrecision(render::PRECISION_MEDIUM));
    down << "#define DOWNSAMPLE_PASS;\n" << body;
    m_down = BuildPostProcessProgram("DualFilteringBlurDown", down.str());
    m_up = BuildPostProcessProgram("DualFilteringBlurUp",
                                   graphics::shadersourceprovider::GetCompletedShader(graphics::DUAL_FILTERING_BLUR_FS));
    if (m_down && m_up) m_quad = std::make_unique<graphicutils::RenderToTextureHelper>();
    return m_down && m_up;
}

void DualFilteringBlurFilter::Destroy() {
    m_down.reset();
    m_up.reset();
    m_quad.reset();
}

// Draws down a chain of shrinking targets and back up again, so the blur widens with the depth of
// the chain while the added passes work on ever smaller images.
void DualFilteringBlurFilter::BlurMultiPass(render::RenderContext& context, const render::RenderTargets* destination,
                                            const render::Texture* source, DualFilteringBlurKernelSize kernel,
                                            int srcTextureArraySlice) const {
    if (!TVK_VERIFY_MSG(srcTextureArraySlice == 0, "DualFilteringBlurFilter texture array support currently disabled") ||
        !TVK_VERIFY_MSG(kernel >= DUAL_7X7 && kernel < MAX_KERNEL, "Invalid kernel selected")) {
        return;
    }
    if (!m_down || !m_up || !m_quad || destination == nullptr || source == nullptr) return;
    // A kernel value k makes k + 1 levels and twice as many passes: 2 gives 3 levels and 6 passes.
    const unsigned count = unsigned(kernel) + 1;
    std::vector<shared_ptr<render::RenderTargets>> levels;
    render::Texture::Desc level = destination->GetColourTargetTextures()[0]->GetDesc();
    for (unsigned j = 0; j < count; ++j) {
        // Each level halves the one before, rounding down but not below 1. A destination of 1920 x
        // 1080 gives 960 x 540, 480 x 270 and 240 x 135.
        level.m_Width = std::max(level.m_Width >> 1, 1u);
        level.m_Height = std::max(level.m_Height >> 1, 1u);
        levels.push_back(RegisterColourTarget(m_targets, "DualFilteringBlurFilterRT", level, true));
        // Without the full chain nothing is drawn: the empty entry is dropped, the levels already
        // made are returned and the destination stays untouched.
        if (!levels.back()) {
            levels.pop_back();
            for (auto& made : levels) m_targets.Unregister(made);
            return;
        }
    }
    const render::DrawCallState state;
    const render::SamplerState* bilinear = &render::BuiltinStates::Instance().m_BilinearClampSamplerState;
    // The pixel sizes come from the input, since the shader steps in the input's coordinates,
    // while the viewport comes from the target. An input 960 wide gives 1 / 960 and a half pixel
    // of 1 / 1920.
    auto pass = [&](render::ShaderProgram& program, const render::Texture* input, const render::RenderTargets* target) {
        const float w = float(input->GetDesc().m_Width);
        const float h = float(input->GetDesc().m_Height);
        program.SetShaderConstFloat4(*SV_U_SAMPLE_PIXEL_AND_HALF_PIXEL_SIZES, 1.0f / w, 1.0f / h, 0.5f / w, 0.5f / h);
        const render::Viewport viewport = WholeViewport(*target);
        m_quad->RenderTextureToQuad(context, state, target, input, bilinear, &viewport, program, *SV_S_SOURCE_TEX);
        ++m_passesDrawn;
    };
    // The source is read only by the first pass; each later one reads the level just written.
    for (unsigned j = 0; j < count; ++j) {
        pass(*m_down, j == 0 ? source : levels[j - 1]->GetColourTargetTextures()[0], levels[j].get());
    }
    // Testing before the decrement lets the unsigned index run from count - 1 down to 0 and stop
    // there. With 3 levels, 2 is drawn into 1, 1 into 0 and 0 into the destination. The smaller
    // image on the way down has already been made from each level that is overwritten, so its old
    // contents are no longer needed.
    for (unsigned j = count; j-- > 0;) {
        pass(*m_up, levels[j]->GetColourTargetTextures()[0], j == 0 ? destination : levels[j - 1].get());
    }
    for (auto& made : levels) {
        made->Invalidate();
        m_targets.Unregister(made);
    }
}

}  // namespace tvk::postprocess
