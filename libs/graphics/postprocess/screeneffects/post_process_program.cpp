/*
 * Shared helpers that give post-process effects their program, draw state, viewport and pooled
 * target. BuildPostProcessProgram joins a pixel text to the common vertex stage, and
 * BuildLibraryProgramAndQuad uses it for a library shader and adds the quad. A failed build comes
 * back as null or false, so callers check the result before they draw.
 */
#include "graphics/postprocess/screeneffects/post_process_program.h"

#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/graphicutils/render_to_texture.h"
#include "graphics/postprocess/post_process_vs.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets_manager.h"
#include "logger/logger.h"

namespace tvk::postprocess {

render::ShaderPrecisionProfile UniformPrecision(render::ShaderVariablePrecision precision) {
    render::ShaderPrecisionProfile profile;
    for (auto& value : profile.m_values) value = precision;
    return profile;
}

std::unique_ptr<render::ShaderProgram> BuildPostProcessProgram(const char* name, const std::string& pixelText) {
    const std::string vertex = PostProcessVS::BuildVSFragment();
    auto program = std::make_unique<render::ShaderProgram>(name);
    if (!program->CreateFromSourceString(vertex.c_str(), pixelText.c_str(), PrimVertPosUV::m_VertexElemDescs, 2, 0)) {
        LOG_ERROR("The %s program did not build", name);
        // The program that failed to build is destroyed here, so a caller that holds a pointer
        // holds a built program.
        return nullptr;
    }
    return program;
}

render::DrawCallState PostProcessDrawState() {
    render::DrawCallState state;
    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    // Both addresses point into the BuiltinStates instance and not at locals, so returning the
    // state by value leaves no dangling pointer.
    state.GetRenderPipelineState().SetBlendState(&builtins.m_OpaqueBlendState);
    state.GetRenderPipelineState().SetDepthStencilState(&builtins.m_DepthDisabledDepthStencilState);
    return state;
}

render::Viewport WholeViewport(const render::RenderTargets& set) {
    render::Viewport viewport;
    // Without a colour target there is no size to take, and the caller gets the viewport as
    // constructed.
    if (set.GetColourTargetTextures().empty()) return viewport;
    const render::Texture::Desc& desc = set.GetColourTargetTextures()[0]->GetDesc();
    viewport.m_Width = int32_t(desc.m_Width);
    viewport.m_Height = int32_t(desc.m_Height);
    return viewport;
}

bool BuildLibraryProgramAndQuad(std::unique_ptr<render::ShaderProgram>& program,
                                std::unique_ptr<graphicutils::RenderToTextureHelper>& quad, const char* name,
                                graphics::ShaderResource pixelShader) {
    // The quad is not looked at here, so a caller that drops one should drop both. After a failed
    // build the program is still null, and the next call tries again.
    if (program) return true;
    program = BuildPostProcessProgram(name, graphics::shadersourceprovider::GetCompletedShader(pixelShader));
    if (program) quad = std::make_unique<graphicutils::RenderToTextureHelper>();
    return program != nullptr;
}

shared_ptr<render::RenderTargets> RegisterColourTarget(render::RenderTargetsManager& targets, const char* name,
                                                       const render::Texture::Desc& like, bool mustSucceed,
                                                       render::TextureType type) {
    render::Texture::Desc colour = like;
    colour.m_DataMipLevels = 0;
    colour.m_SampleMipLevels = 0;
    colour.m_GenerateMips = false;
    colour.m_SampleCount = 0;
    // Copied after the mip and sample fields are cleared, so it keeps the colour target's size;
    // the unknown format is what asks for no depth.
    render::Texture::Desc noDepth = colour;
    noDepth.m_Format = render::FORMAT_UNKNOWN;
    const render::Texture::Desc descs[2] = {colour, colour};
    return targets.Register(name, type, descs, 1, noDepth, 0, mustSucceed);
}

}  // namespace tvk::postprocess
