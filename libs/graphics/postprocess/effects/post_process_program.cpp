/*
 * Holds what the full-screen passes share: a vertex shader, a precision profile helper, the
 * program build and a draw state. A pass supplies its pixel text, and BuildPostProcessProgram
 * pairs it with the common vertex text. Pixel text that needs the texture coordinate must read it
 * as vTexCoord, the name the vertex shader writes.
 */
#include "graphics/postprocess/effects/post_process_program.h"

#include "graphics/graphicutils/primitive_shader_family.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "logger/logger.h"

namespace tvk::postprocess {

// Positions pass through untransformed, so the quad must already be in clip space, where -1 to 1
// spans the viewport.
std::string PostProcessVertexText() {
    render::VertexShaderSourceStream vertex(render::RenderDevice::Instance().GetDeviceCaps().m_ShaderPrecision[0]);
    vertex << "attribute vec3 aPos;\n"
              "attribute vec2 aTexCoord;\n"
              "out vec2 vTexCoord;\n"
              "void main() {\n"
              "    vTexCoord = aTexCoord;\n"
              "    gl_Position = vec4(aPos.xy, 0.0, 1.0);\n"
              "}\n";
    return vertex.str();
}

render::ShaderPrecisionProfile UniformPrecision(render::ShaderVariablePrecision precision) {
    render::ShaderPrecisionProfile profile;
    for (auto& value : profile.m_values) value = precision;
    return profile;
}

std::unique_ptr<render::ShaderProgram> BuildPostProcessProgram(const char* name, const std::string& pixelText) {
    const std::string vertex = PostProcessVertexText();
    auto program = std::make_unique<render::ShaderProgram>(name);
    // The 2 is the number of vertex elements, matching the aPos and aTexCoord attributes.
    if (!program->CreateFromSourceString(vertex.c_str(), pixelText.c_str(), PrimVertPosUV::m_VertexElemDescs, 2, 0)) {
        LOG_ERROR("The %s program did not build", name);
        return nullptr;
    }
    return program;
}

// Opaque blending replaces what the target held, and depth is neither tested nor written. A pass
// that outputs depth therefore needs a state of its own.
render::DrawCallState PostProcessDrawState() {
    render::DrawCallState state;
    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    state.GetRenderPipelineState().SetBlendState(&builtins.m_OpaqueBlendState);
    state.GetRenderPipelineState().SetDepthStencilState(&builtins.m_DepthDisabledDepthStencilState);
    return state;
}

}  // namespace tvk::postprocess
