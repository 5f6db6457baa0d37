#include "hal/render/targets/resolve_quad.h"

#include "hal/render/context/immediate_render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"

namespace tvk::render {

namespace {
const char* const QUAD_VERTEX_BODY =
    "attribute vec2 aTexCoord;\n"
    "out vec2 vTexCoord;\n"
    "void main() {\n"
    "    vTexCoord = aTexCoord;\n"
    "    gl_Position = vec4(aTexCoord * 2.0 - 1.0, 0.0, 1.0);\n"
    "}\n";
}  // namespace

bool ResolveQuad::Create(uint32_t bufferFlags) {
    static const float QUAD[8] = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    if (m_vertexBuffer.IsCreated()) return true;
    return m_vertexBuffer.Create(sizeof(QUAD), bufferFlags, QUAD);
}

void ResolveQuad::Destroy() {
    m_inputAssemblerState.Destroy();
    if (m_vertexBuffer.IsCreated()) m_vertexBuffer.Destroy();
}

void ResolveQuad::Draw(ImmediateRenderContext& context, const ShaderProgram& program, RenderPipelineState& pipeline,
                       OutputMergerState& output) {
    m_inputAssemblerState.SetPrimitiveType(PRIMITIVE_TRIANGLE_STRIP);
    m_inputAssemblerState.SetVertexStreamData(&program.GetVertexDecl(), &m_vertexBuffer);
    DrawCallState state;
    state.SetInputAssemblerState(&m_inputAssemblerState);
    state.SetRenderPipelineState(&pipeline);
    state.SetOutputMergerState(&output);
    context.BindDrawCallState(state);
    context.DrawPrimitives(PRIMITIVE_TRIANGLE_STRIP, 0, 4);
}

std::string ResolveQuad::VertexText() {
    VertexShaderSourceStream stream(RenderDevice::Instance().GetDeviceCaps().m_ShaderPrecision[0]);
    stream << QUAD_VERTEX_BODY;
    return stream.str();
}

std::string ResolveQuad::PixelText(const char* body) {
    PixelShaderSourceStream stream(RenderDevice::Instance().GetDeviceCaps().m_ShaderPrecision[1]);
    stream << body;
    return stream.str();
}

const VertexElementDesc* ResolveQuad::Elements() {
    static const VertexElementDesc ELEMENTS[] = {
        {0, "aTexCoord", SHADER_INPUT_FORMAT_FLOAT2, false, VERTEX_USAGE_TEXCOORD, 0}};
    return ELEMENTS;
}

}  // namespace tvk::render
