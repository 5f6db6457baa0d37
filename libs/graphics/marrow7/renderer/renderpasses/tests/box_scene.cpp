/*
 * Draws axis-aligned boxes in one flat colour by scaling and moving a single shared cube. The
 * constructor compiles a small shader program, fills the vertex and index buffers and ties them
 * together in one input assembler state. A draw then supplies just a matrix and a colour, keeping
 * the depth and other states it was handed. If a creation step fails, the painter stays not ready
 * and draws do nothing.
 */
#include "graphics/marrow7/renderer/renderpasses/tests/box_scene.h"

#include <iterator>

#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_source.h"
#include "tvl/string/hashed_string.h"

namespace tvk::graphics::test {

namespace {
const char* const kVertexBody =
    "attribute vec3 aPos;\n"
    "uniform mat4 uMatrix;\n"
    "void main() { gl_Position = uMatrix * vec4(aPos, 1.0); }\n";
const char* const kPixelBody =
    "uniform vec4 uColour;\n"
    "void main() { gl_FragColor = uColour; }\n";
const render::VertexElementDesc kPos[] = {
    {0, "aPos", render::SHADER_INPUT_FORMAT_FLOAT3, false, render::VERTEX_USAGE_POSITION, 0}};
// Corner i has x from bit 0, y from bit 1, z from bit 2; both windings, as
// the tests draw without culling.
const uint16_t kIndices[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                               2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};

template <class Stream>
std::string WithHeader(const char* body) {
    Stream stream(render::RenderDevice::Instance().GetDeviceCaps().m_ShaderPrecision[0]);
    stream << body;
    return stream.str();
}
}  // namespace

BoxPainter::BoxPainter() {
    // The bits of i pick the signs: corner 5 is binary 101, so it lies at (1, -1, 1). kIndices
    // relies on this numbering.
    float corners[24];
    for (int i = 0; i < 8; ++i) {
        corners[i * 3 + 0] = (i & 1) ? 1.0f : -1.0f;
        corners[i * 3 + 1] = (i & 2) ? 1.0f : -1.0f;
        corners[i * 3 + 2] = (i & 4) ? 1.0f : -1.0f;
    }
    const std::string vertex = WithHeader<render::VertexShaderSourceStream>(kVertexBody);
    const std::string pixel = WithHeader<render::PixelShaderSourceStream>(kPixelBody);
    // The chain stops at the first failure, so later resources may never have been created when
    // m_ready is false.
    m_ready = m_program.CreateFromSourceString(vertex.c_str(), pixel.c_str(), kPos, 1, 0) &&
              m_declaration.Create(kPos, std::size(kPos)) && m_vertices.Create(sizeof(corners), 0, corners) &&
              m_indices.Create(sizeof(kIndices), 0, kIndices);
    m_input.SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
    m_input.SetVertexStreamData(&m_declaration, &m_vertices);
    m_input.SetIndexBuffer(&m_indices);
}

BoxPainter::~BoxPainter() {
    // The input state was given pointers to the declaration and buffers, so it goes before them.
    m_input.Destroy();
    m_indices.Destroy();
    m_vertices.Destroy();
    m_declaration.Destroy();
}

void BoxPainter::Draw(render::DrawCallState state, const SceneViewData& view, const math::AABB& box,
                      const math::Vector4T<float>& colour) {
    if (!m_ready) return;
    const math::Vector3T<float> centre = box.GetCentrePos();
    // The cube is 2 wide, so half the box's size is the scale: a box 4 wide gets 2.
    const math::Vector3T<float> half = box.GetDimensions() * 0.5f;
    math::Matrix44T<float> world;
    world[0] = {half.x, 0.0f, 0.0f, 0.0f};
    world[1] = {0.0f, half.y, 0.0f, 0.0f};
    world[2] = {0.0f, 0.0f, half.z, 0.0f};
    // Translation sits in the fourth row, the row-vector convention, which is why world stands
    // left of the view-projection matrix.
    world[3] = {centre.x, centre.y, centre.z, 1.0f};
    const math::Matrix44T<float> m = world * view.GetViewTransforms().GetViewProjMatrix();
    state.GetRenderPipelineState().SetShaderProgram(&m_program);
    m_program.SetShaderConstMatrix4(HashedString("uMatrix"), 1u, &m);
    m_program.SetShaderConstFloat4(HashedString("uColour"), colour.x, colour.y, colour.z, colour.w);
    state.SetInputAssemblerState(&m_input);
    MW7Core::GetRenderContext().DrawIndexedPrimitives(state, render::PRIMITIVE_TRIANGLES, 36, 0);
    state.SetInputAssemblerState(nullptr);
}

}  // namespace tvk::graphics::test
