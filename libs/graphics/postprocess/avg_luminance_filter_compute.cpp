/*
 * Measures a scene's average luminance with two compute dispatches and eases the adapted luminance
 * towards it in the second. Init makes the targets before the programs, because the format the
 * device gave them goes into the pass text as the image qualifier. Each frame the scene is reduced
 * into the filter's own 8 x 8 target, and that target is folded into a 1 x 1 average while last
 * frame's adapted image is read and this frame's is written. The 1 x 1 targets come from
 * BeginFrame and may belong to a view. Memory barriers between and after the dispatches keep later
 * reads from seeing old texels.
 */
#include "graphics/postprocess/avg_luminance_filter_compute.h"

#include <GL/glew.h>

#include <iterator>
#include <sstream>
#include <vector>

#include "core/assert.h"
#include "graphics/postprocess/screeneffects/post_process_program.h"
#include "graphics/postprocess/shader_variables.h"
#include "graphics/shaderlib/shader_source_provider.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets_manager.h"
#include "logger/logger.h"

namespace tvk::postprocess {

namespace {

const HashedString COLOUR_SCALE("uColourScale");
const HashedString INVERSE_COLOUR_SCALE("uInverseColourScale");

// Both the side of the first target and the number of groups dispatched along each side, so there
// is one group for each texel.
constexpr unsigned FIRST_PASS_TARGET = 8;
// Image units, as the pass text binds them.
constexpr uint32_t PREV_ADAPTED_UNIT = 0;
constexpr uint32_t TARGET_AVG_UNIT = 1;
constexpr uint32_t TARGET_ADAPTED_UNIT = 2;

// (-du, -dv, du, -dv), (-du, dv, du, dv): four bilinear taps a texel off
// the centre, together a 4 x 4 box.
void Offsets4x4Bilinear(float (&out)[8], unsigned width, unsigned height) {
    // Both sides must be non-zero. For the 8 x 8 target the step is 1 / 8 = 0.125, so the taps sit
    // at plus and minus 0.125 around the centre.
    const float du = 1.0f / float(width);
    const float dv = 1.0f / float(height);
    const float values[8] = {-du, -dv, du, -dv, -du, dv, du, dv};
    for (int i = 0; i < 8; ++i) out[i] = values[i];
}

// The assert is the only check: a negative index is still handed back to the caller.
int Location(render::ShaderProgram& program, const HashedString& name, const char* what) {
    const int location = program.GetUniformLocationIndex(name);
    TVK_ASSERT_MSG(location >= 0, "%s", what);
    return location;
}

}  // namespace


AvgLuminanceFilterCompute::AvgLuminanceFilterCompute(render::RenderTargetsManager& targets)
    : AvgLuminanceFilter(targets) {}

// Unregisters the targets through the manager, which must therefore outlive the filter.
AvgLuminanceFilterCompute::~AvgLuminanceFilterCompute() { Destroy(); }

// Assembles the text in the order the shader compiler needs: switches, library functions, image
// bindings, group size and shared array, then the entry points that use them all.
std::string AvgLuminanceFilterCompute::BuildPassText(bool firstPass, render::Format format, bool logEncode,
                                                     bool linearAttenApprox) {
    render::ShaderPrecisionProfile precisions = UniformPrecision(render::PRECISION_HIGH);
    if (!firstPass) {
        // The first two entries stay at high precision in the second pass and only the rest drop
        // to medium.
        for (size_t i = 2; i < std::size(precisions.m_values); ++i) precisions.m_values[i] = render::PRECISION_MEDIUM;
    }
    render::ComputeShaderSourceStream text(precisions);
    // Has to agree with the format of the textures bound to the image units. An unsupported format
    // is logged and the text is still returned, with r32f.
    const char* qualifier = "r32f";
    if (format == render::FORMAT_R16_FLOAT) {
        qualifier = "r16f";
    } else if (format != render::FORMAT_R32_FLOAT) {
        LOG_ERROR("Unsupported luminance format");
    }
    // The switches come before the library text, whose adaptation reads them.
    text << "#define AVG_LUMINANCE_FILTER_COMPUTE_DOWNSAMPLE_DEBUG 0\n"
         << "#define AVG_LUMINANCE_FILTER_COMPUTE_DOWNSAMPLE_LOG_ENCODE " << (logEncode ? 1 : 0) << "\n"
         << "#define AVG_LUMINANCE_FILTER_LINEAR_ATTEN_APPROX " << (linearAttenApprox ? 1 : 0) << "\n"
         << graphics::shadersourceprovider::GetShaderString(graphics::LUMINANCE_UTILS_INC) << "\n"
         << "uniform highp sampler2D sSourceTex;\n"
         << "layout(binding = 0, " << qualifier << ") readonly uniform highp image2D uPrevAdaptedLumTex;\n"
         << "layout(binding = 1, " << qualifier << ") writeonly uniform highp image2D uTargetAvgLumTex;\n"
         << "layout(binding = 2, " << qualifier << ") writeonly uniform highp image2D uTargetAdaptedLumTex;\n";
    // One shared sample for each invocation of a group: 8 x 8 = 64 in the first pass, 2 x 2 = 4 in
    // the second. Four boxes of 4 x 4 texels hold the 64 texels of the 8 x 8 input, so one small
    // group is enough there.
    const unsigned dim = firstPass ? 8u : 2u;
    text << "const uint cGroupSharedDim = " << dim << "u;\n"
         << "shared float gsLogLuminanceSamples[" << dim * dim << "];\n"
         << "layout(local_size_x = " << dim << ", local_size_y = " << dim << ", local_size_z = 1) in;\n"
         << graphics::shadersourceprovider::GetShaderString(graphics::RGBLOG_LUMINANCE_COMPUTE_INC) << "\n"
         << "void main() { " << (firstPass ? "FirstPassEntryPoint" : "SecondPassEntryPoint") << "(); }\n";
    return text.str();
}

bool AvgLuminanceFilterCompute::CreateRenderTargets() {
    // Made first because it settles the format, which the other three sets copy from its
    // descriptor. Asking for the compute stage leaves out the packed formats, which the image
    // qualifiers could not express.
    m_avgLuminanceRT1x1 = luminance::TryCreateRenderTarget(m_shaderOutputFormat, m_targets, "AvgLumRT1x1", 1, 1,
                                                           render::SHADER_TYPE_COMPUTE);
    if (!m_avgLuminanceRT1x1) return false;
    render::Texture::Desc desc = m_avgLuminanceRT1x1->GetColourTargetTextures()[0]->GetDesc();
    render::Texture::Desc noDepth = desc;
    noDepth.m_Format = render::FORMAT_UNKNOWN;
    const render::Texture::Desc one[2] = {desc, desc};
    // The 1 x 1 descriptors were copied above, before the sides grow to 8; moving this line up
    // would enlarge the adapted targets too.
    desc.m_Width = desc.m_Height = FIRST_PASS_TARGET;
    const render::Texture::Desc eight[2] = {desc, desc};
    m_avgLuminanceRT8x8 = m_targets.Register("AvgLumRT8x8", render::TEXTURE_TYPE_2D, eight, 1, noDepth, 0, true);
    m_currAdaptedRT = m_targets.Register("AdaptedLum0RT", render::TEXTURE_TYPE_2D, one, 1, noDepth, 0, true);
    m_prevAdaptedRT = m_targets.Register("AdaptedLum1RT", render::TEXTURE_TYPE_2D, one, 1, noDepth, 0, true);
    // Sets already made stay in their members here; Init releases them when this returns false.
    if (!m_currAdaptedRT || !m_prevAdaptedRT || !m_avgLuminanceRT8x8) return false;
    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    for (const shared_ptr<render::RenderTargets>* set : {&m_avgLuminanceRT1x1, &m_currAdaptedRT, &m_prevAdaptedRT}) {
        (*set)->GetColourTargetTextures()[0]->SetSamplerState(builtins.m_PointClampSamplerState, false);
    }
    // The second pass samples this target between texels through the texture's own sampler state,
    // so it needs filtering, unlike the 1 x 1 sets.
    m_avgLuminanceRT8x8->GetColourTargetTextures()[0]->SetSamplerState(builtins.m_BilinearClampSamplerState, false);
    // New targets hold no history, so the next BeginFrame has to clear them before the adaptation
    // reads the previous value.
    m_clearAdaptedTargets = true;
    return true;
}

void AvgLuminanceFilterCompute::DestroyRenderTargets() {
    for (shared_ptr<render::RenderTargets>* set :
         {&m_avgLuminanceRT1x1, &m_avgLuminanceRT8x8, &m_currAdaptedRT, &m_prevAdaptedRT}) {
        // Empty members are skipped, so this also works after a creation that stopped halfway.
        if (*set) m_targets.Unregister(*set);
    }
}

// Does nothing once both programs exist. On failure everything made so far is released, so a later
// call starts from the beginning.
bool AvgLuminanceFilterCompute::Init() {
    if (m_firstPass && m_secondPass) return true;
    if (!CreateRenderTargets()) {
        LOG_WARN("Failed to determine AvgLuminanceFilterCompute render target format");
        DestroyRenderTargets();
        return false;
    }
    const render::Format format = m_avgLuminanceRT1x1->GetColourTargetTextures()[0]->GetDesc().m_Format;
    for (bool first : {true, false}) {
        auto program = std::make_unique<render::ShaderProgram>(first ? "AvgLuminanceFirstPass"
                                                                     : "AvgLuminanceSecondPass");
        // Both passes are built with the same log encoding, since the second reads what the first
        // wrote.
        const std::string text = BuildPassText(first, format, true, false);
        if (!program->CreateFromSourceString(text.c_str(), 0)) {
            LOG_ERROR("The average luminance compute pass %d did not build", first ? 1 : 2);
            // Also drops the first program when it is the second that failed, so the filter is not
            // left half built.
            Destroy();
            return false;
        }
        (first ? m_firstPass : m_secondPass) = std::move(program);
    }
    return true;
}

void AvgLuminanceFilterCompute::Destroy() {
    m_firstPass.reset();
    m_secondPass.reset();
    DestroyRenderTargets();
}

void AvgLuminanceFilterCompute::CalcAvgAndAdaptedLuminance(render::RenderContext& context,
                                                           const render::Texture* source, float timeDelta,
                                                           float exposureSpeedMul,
                                                           graphics::ViewRenderTargets* view) {
    // Without programs or a source the targets keep their last values.
    if (!m_firstPass || !m_secondPass || source == nullptr) return;
    FrameTargets frame;
    // Exchanges the adapted pair, so it must run once a frame and before any target is bound
    // below.
    if (!BeginFrame(context, view, frame)) return;
    // Compute stages sample through each texture's own sampler state.
    const render::SamplerState* ownSampler = nullptr;
    float offsets[8];

    render::ShaderProgram& first = *m_firstPass;
    // The offsets are in the source's texture coordinates: a source 1920 wide gives a horizontal
    // step of 1 / 1920.
    Offsets4x4Bilinear(offsets, source->GetDesc().m_Width, source->GetDesc().m_Height);
    first.SetShaderConstFloat4Array(Location(first, *SV_U_SAMPLE_OFFSETS_4X4, "sampleOffsetsSlot >= 0"), 2, offsets);
    first.SetShaderConstFloat1(COLOUR_SCALE, 1.0f);
    first.SetShaderConstFloat1(INVERSE_COLOUR_SCALE, 1.0f);
    render::DispatchCallState down;
    render::ComputePipelineState& firstPipeline = down.GetComputePipelineState();
    firstPipeline.SetShaderProgram(&first);
    firstPipeline.SetCSTextureSamplerPair(0, source, Location(first, *SV_S_SOURCE_TEX, "srcTextureSamplerSlot >= 0"),
                                          ownSampler, false);
    // Taken from the filter even when a view is given: it only carries values from the first
    // dispatch to the second.
    const render::Texture* eight = m_avgLuminanceRT8x8->GetColourTargetTextures()[0];
    firstPipeline.SetCSTextureImage(TARGET_AVG_UNIT, eight, GL_WRITE_ONLY);
    // 8 x 8 groups of 8 x 8 invocations make 64 x 64 sample points spread over the source.
    context.DispatchCompute(down, FIRST_PASS_TARGET, FIRST_PASS_TARGET, 1);
    // The second pass reads the 8 x 8 target through a sampler, so the image writes must be
    // visible to texture fetches first.
    context.MemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT);

    render::ShaderProgram& second = *m_secondPass;
    Offsets4x4Bilinear(offsets, FIRST_PASS_TARGET, FIRST_PASS_TARGET);
    second.SetShaderConstFloat4Array(Location(second, *SV_U_SAMPLE_OFFSETS_4X4, "sampleOffsetsSlot >= 0"), 2, offsets);
    second.SetShaderConstFloat1(Location(second, *SV_U_TIME_DELTA, "timeDeltaSlot >= 0"), timeDelta);
    // The shader takes the reciprocal of the speed: 2 is passed as 0.5. Zero is passed on as 0 to
    // avoid a division by zero.
    second.SetShaderConstFloat1(Location(second, *SV_U_EXPOSURE_SPEED_MUL, "exposureSpeedMulSlot >= 0"),
                                exposureSpeedMul != 0.0f ? 1.0f / exposureSpeedMul : 0.0f);
    second.SetShaderConstFloat1(COLOUR_SCALE, 1.0f);
    second.SetShaderConstFloat1(INVERSE_COLOUR_SCALE, 1.0f);
    render::DispatchCallState fold;
    render::ComputePipelineState& secondPipeline = fold.GetComputePipelineState();
    secondPipeline.SetShaderProgram(&second);
    secondPipeline.SetCSTextureSamplerPair(
        0, eight, Location(second, *SV_S_SOURCE_TEX, "srcAvgLumTextureSamplerSlot >= 0"), ownSampler, false);
    secondPipeline.SetCSTextureImage(PREV_ADAPTED_UNIT, frame.m_prevAdapted->GetColourTargetTextures()[0],
                                     GL_READ_WRITE);
    secondPipeline.SetCSTextureImage(TARGET_AVG_UNIT, frame.m_average->GetColourTargetTextures()[0], GL_WRITE_ONLY);
    secondPipeline.SetCSTextureImage(TARGET_ADAPTED_UNIT, frame.m_currAdapted->GetColourTargetTextures()[0],
                                     GL_WRITE_ONLY);
    // A single group of 2 x 2 invocations, as the targets have one texel.
    context.DispatchCompute(fold, 1, 1, 1);
    // The results may be sampled by later passes, and the adapted one is read as an image next
    // frame, when it has become the previous one; hence both bits.
    context.MemoryBarrier(GL_TEXTURE_FETCH_BARRIER_BIT | GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
}

}  // namespace tvk::postprocess
