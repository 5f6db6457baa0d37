/*
 * Turns groups of debug records into world-space vertices on the CPU and draws a whole group of
 * one kind with a single call. Corner renderers copy the end points of lines and triangles, while
 * mesh renderers run a shape's template through one matrix per record. Index buffers are filled
 * once for the full capacity, with the vertices of instance k starting at k times the shape's
 * vertex count, so drawing n instances just uses the front of the buffer. Both kinds of renderer
 * fill m_Vertices first and then call the base's Draw, which uploads and submits it.
 */
#include "graphics/primitive/debugbasic/debug_shape_render.h"

#include <algorithm>
#include <limits>

#include "core/assert.h"
#include "graphics/graphicutils/createprimitive/create_capsule.h"
#include "graphics/graphicutils/createprimitive/create_cone.h"
#include "graphics/graphicutils/createprimitive/create_cube.h"
#include "graphics/graphicutils/createprimitive/create_cylinder.h"
#include "graphics/graphicutils/createprimitive/create_sphere.h"
#include "tvl/string/hashed_string.h"

namespace tvk {

namespace {

// The names must match the constants in the shader. They are hashed once at start-up instead of at
// each draw.
const HashedString WORLD_MAT("uWorldMat");
const HashedString VIEW_PROJ_MAT("uViewProjMat");
constexpr size_t STRIDE = sizeof(PrimVertPosCol);

// Lets the mesh builders write positions straight into the vertex array. They step by STRIDE
// bytes, which skips the colour, and the cast relies on a vector being three packed floats.
math::Vector3T<float>* Positions(PrimVertPosCol* vertices) {
    return reinterpret_cast<math::Vector3T<float>*>(vertices->m_pos);
}

// A template vertex's position.
math::Vector3T<float> Position(const PrimVertPosCol& vertex) {
    return math::Vector3T<float>(vertex.m_pos[0], vertex.m_pos[1], vertex.m_pos[2]);
}

// Turns a negative capacity into zero; a plain cast of -1 to size_t would ask for an enormous
// array.
size_t Count(int32_t capacity) { return capacity > 0 ? size_t(capacity) : 0; }

}  // namespace

// The colour is packed with alpha in the top byte, then red, green and blue. For 0x80FF4000 red is
// 255/255 = 1, green 64/255 = 0.25, blue 0 and alpha 128/255 = 0.5.
void SetPrimVert(PrimVertPosCol& vertex, const math::Vector3T<float>& position, uint32_t colour) {
    vertex.m_pos[0] = position.x;
    vertex.m_pos[1] = position.y;
    vertex.m_pos[2] = position.z;
    vertex.m_colour[0] = float((colour >> 16) & 0xFF) / 255.0f;
    vertex.m_colour[1] = float((colour >> 8) & 0xFF) / 255.0f;
    vertex.m_colour[2] = float(colour & 0xFF) / 255.0f;
    vertex.m_colour[3] = float(colour >> 24) / 255.0f;
}

// The input states are reset first because they were given the addresses of the index buffers
// destroyed next. The checks are needed because some renderers never create one or both: lines
// have neither, and triangles only the line list.
void DebugShapeRenderBase::DestroyRenderingResources() {
    m_TriState = render::InputAssemblerState();
    m_LineState = render::InputAssemblerState();
    if (m_TriIndices.IsCreated()) m_TriIndices.Destroy();
    if (m_LineIndices.IsCreated()) m_LineIndices.Destroy();
    m_VertexBuffer.Destroy();
}

// An empty list creates no buffer and leaves its state without one, which suits a kind that is
// drawn unindexed. Returns false if any creation that was tried failed.
template <class Index>
bool DebugShapeRenderBase::CreateIndexBuffers(const std::vector<Index>& tris, const std::vector<Index>& lines) {
    constexpr render::IndexType type = sizeof(Index) == 2 ? render::INDEX_TYPE_USHORT : render::INDEX_TYPE_UINT;
    bool ok = true;
    // The call stands before "&& ok" here and below, so a failed triangle buffer does not stop the
    // line buffer from being created.
    if (!tris.empty()) ok = m_TriIndices.Create(uint32_t(tris.size() * sizeof(Index)), 0, tris.data(), type) && ok;
    if (!lines.empty()) {
        ok = m_LineIndices.Create(uint32_t(lines.size() * sizeof(Index)), 0, lines.data(), type) && ok;
    }
    m_TriState.SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
    m_TriState.SetFlags(render::InputAssemblerState::FLAG_NO_VAO);
    if (m_TriIndices.IsCreated()) m_TriState.SetIndexBuffer(&m_TriIndices);
    m_LineState.SetPrimitiveType(render::PRIMITIVE_LINES);
    m_LineState.SetFlags(render::InputAssemblerState::FLAG_NO_VAO);
    if (m_LineIndices.IsCreated()) m_LineState.SetIndexBuffer(&m_LineIndices);
    return ok;
}

// Expects the first vertexCount entries of m_Vertices to be filled already. An indexCount of zero
// means that the vertices are drawn in the order they lie.
void DebugShapeRenderBase::Draw(render::RenderContext& context, const render::DrawCallState& state,
                                const graphics::ViewTransforms& view, uint32_t vertexCount,
                                render::PrimitiveType type, uint32_t indexCount, render::InputAssemblerState& input) {
    m_LastUploadBytes = vertexCount * uint32_t(STRIDE);
    // Only the used front of the array is uploaded. If the upload fails nothing is drawn, as the
    // buffer would not hold this group's vertices.
    if (!m_VertexBuffer.Update(0, m_LastUploadBytes, m_Vertices.data())) return;
    render::ShaderProgram& program = PrimitiveShaderFamily::Use().GetShaderProgram(PRIM_SHADER_COLOUR);
    // The program and input are set on a copy, because the caller goes on to draw the other kinds
    // with its own state.
    render::DrawCallState copy(state);
    copy.GetRenderPipelineState().SetShaderProgram(&program);
    // The vertices are already in world space, so the world matrix must leave them where they are.
    const math::Matrix44T<float> identity;
    program.SetShaderConstMatrix4(WORLD_MAT, 1u, &identity);
    program.SetShaderConstMatrix4(VIEW_PROJ_MAT, 1u, &view.GetViewProjMatrix());
    input.SetPrimitiveType(type);
    // The buffer is set again at each draw because the current one changes when the buffers rotate
    // at the end of a frame.
    input.SetVertexStreamData(&program.GetVertexDecl(), &m_VertexBuffer.CurrentBuffer());
    copy.SetInputAssemblerState(&input);
    if (indexCount == 0) {
        context.DrawPrimitives(copy, type, 0, int(vertexCount));
    } else {
        context.DrawIndexedPrimitives(copy, type, indexCount, 0);
    }
}

// The template's body is visible only in this file, so the two index widths in use are
// instantiated here.
template bool DebugShapeRenderBase::CreateIndexBuffers<uint16_t>(const std::vector<uint16_t>&,
                                                                 const std::vector<uint16_t>&);
template bool DebugShapeRenderBase::CreateIndexBuffers<uint32_t>(const std::vector<uint32_t>&,
                                                                 const std::vector<uint32_t>&);

// Lines and triangles.

namespace {

// These overloads give lines and triangles the same indexed access, so one template can draw both.
// For a line, 0 is the start and any other index the end.
const math::Vector3T<float>& CornerOf(const DebugPrimitiveCollectorBasic::Line& line, size_t c) {
    return c == 0 ? line.m_Start : line.m_End;
}
const math::Vector3T<float>& CornerOf(const DebugPrimitiveCollectorBasic::Tri& tri, size_t c) {
    return tri.m_Corners[c];
}

}  // namespace

template <class Record, uint32_t Corners>
DebugCornerRender<Record, Corners>::DebugCornerRender(int32_t capacity) : m_Capacity(capacity) {
    // Room for the full capacity is set aside once: 1000 triangles need 3000 vertices.
    m_Vertices.set_max_size(Corners * Count(capacity), 0);
    CreateRenderingResources();
}

// Only triangles need indices, and only for their outlines; solid triangles and lines are drawn
// straight from the vertex order.
template <class Record, uint32_t Corners>
bool DebugCornerRender<Record, Corners>::CreateRenderingResources() {
    std::vector<uint32_t> lines;
    if constexpr (Corners == 3) {
        lines.reserve(6 * Count(m_Capacity));
        for (uint32_t c = 0; c < 3 * uint32_t(Count(m_Capacity)); c += 3) {
            // Three edges as pairs of indices: the first triangle gives 0,1, 1,2, 2,0 and the
            // second 3,4, 4,5, 5,3.
            for (uint32_t e : {c, c + 1, c + 1, c + 2, c + 2, c}) lines.push_back(e);
        }
    }
    return CreateIndexBuffers(std::vector<uint32_t>(), lines);
}

template <class Record, uint32_t Corners>
void DebugCornerRender<Record, Corners>::Render(render::RenderContext& context, const render::DrawCallState& state,
                                                const graphics::ViewTransforms& view, const Group& group,
                                                bool wireframe) {
    // A group may hold more than this renderer has room for; the rest is skipped so that the
    // writes below stay inside m_Vertices.
    const size_t count = std::min(group.size(), Count(m_Capacity));
    if (count == 0) return;
    for (size_t k = 0; k < count; ++k) {
        const Record& record = *group[k].first;
        // Record k fills the vertices from Corners * k on, where the index buffer expects them:
        // triangle 2 takes 6, 7 and 8.
        for (size_t c = 0; c < Corners; ++c) {
            SetPrimVert(m_Vertices[Corners * k + c], CornerOf(record, c), record.m_Data.m_Colour);
        }
    }
    const uint32_t vertices = uint32_t(Corners * count);
    // A line ignores the wireframe flag. A triangle outline needs six indices for its three
    // vertices, so 4 triangles draw 12 vertices through 24 indices.
    if (Corners == 2) {
        Draw(context, state, view, vertices, render::PRIMITIVE_LINES, 0, m_LineState);
    } else if (wireframe) {
        Draw(context, state, view, vertices, render::PRIMITIVE_LINES, uint32_t(6 * count), m_LineState);
    } else {
        Draw(context, state, view, vertices, render::PRIMITIVE_TRIANGLES, 0, m_TriState);
    }
}

template class DebugCornerRender<DebugPrimitiveCollectorBasic::Line, 2>;
template class DebugCornerRender<DebugPrimitiveCollectorBasic::Tri, 3>;

// Meshes.

template <class Shape>
DebugMeshRender<Shape>::DebugMeshRender(int32_t capacity) : m_Capacity(capacity) {
    using Index = typename Shape::Index;
    // Every vertex of the full capacity must be reachable by the index type.
    const size_t reachable = (size_t(std::numeric_limits<Index>::max()) + 1) / Shape::VERTICES;
    // For example, 16-bit indices and a shape of 100 vertices reach 65536 / 100 = 655 instances,
    // the last vertex being 65499. A larger capacity asserts and is cut to that number, since
    // further indices would wrap round and join the wrong vertices.
    if (!TVK_VERIFY_MSG(Count(capacity) <= reachable, "capacity %d exceeds what %u-bit indices reach", capacity,
                        unsigned(8 * sizeof(Index)))) {
        m_Capacity = int32_t(reachable);
    }
    m_Template.set_max_size(Shape::VERTICES, 0);
    // The template is built once and shared by all instances; only a shape whose Transform
    // rewrites it changes it later.
    Shape::BuildTemplate(m_Template.data());
    m_Vertices.set_max_size(Shape::VERTICES * Count(m_Capacity), 0);
    CreateRenderingResources();
}

// Repeats the shape's index lists once per instance, each shifted to that instance's own vertices.
// With no capacity both lists stay empty and no buffer is created.
template <class Shape>
bool DebugMeshRender<Shape>::CreateRenderingResources() {
    using Index = typename Shape::Index;
    const size_t count = Count(m_Capacity);
    std::vector<Index> tris(Shape::TRI_INDICES * count);
    std::vector<Index> lines(Shape::LINE_INDICES * count);
    for (size_t i = 0; i < count; ++i) {
        // The cast cannot lose bits, because the constructor has limited the capacity to what
        // Index reaches. With 100 vertices per shape, instance 3 starts at 300.
        const Index base = Index(i * Shape::VERTICES);
        Shape::TriIndices(&tris[i * Shape::TRI_INDICES], base);
        Shape::LineIndices(&lines[i * Shape::LINE_INDICES], base);
    }
    return CreateIndexBuffers(tris, lines);
}

template <class Shape>
void DebugMeshRender<Shape>::Render(render::RenderContext& context, const render::DrawCallState& state,
                                    const graphics::ViewTransforms& view, const Group& group, bool wireframe) {
    const size_t count = std::min(group.size(), Count(m_Capacity));
    if (count == 0) return;
    for (size_t k = 0; k < count; ++k) {
        const Record& record = *group[k].first;
        // Must come before the vertex loop: a capsule rebuilds the template for its own size in
        // this call, and the loop then reads it.
        const math::Matrix44T<float> transform = Shape::Transform(record, m_Template.data());
        // The colour is the same for every vertex of the instance: turned
        // into floats once.
        PrimVertPosCol coloured;
        // The zero position is a placeholder that the loop overwrites for each vertex.
        SetPrimVert(coloured, math::Vector3T<float>(), record.m_Data.m_Colour);
        // Must use the same spacing as the bases in the index buffers, or the indices would join
        // vertices of different instances.
        PrimVertPosCol* out = &m_Vertices[k * Shape::VERTICES];
        for (uint32_t j = 0; j < Shape::VERTICES; ++j) {
            const math::Vector3T<float> p = transform.TransformPoint(Position(m_Template[j]));
            coloured.m_pos[0] = p.x;
            coloured.m_pos[1] = p.y;
            coloured.m_pos[2] = p.z;
            out[j] = coloured;
        }
    }
    const uint32_t vertices = uint32_t(count * Shape::VERTICES);
    // Both forms share the vertices and differ only in the index list; the count covers just the
    // instances written above.
    if (wireframe) {
        Draw(context, state, view, vertices, render::PRIMITIVE_LINES, uint32_t(count * Shape::LINE_INDICES),
             m_LineState);
    } else {
        Draw(context, state, view, vertices, render::PRIMITIVE_TRIANGLES, uint32_t(count * Shape::TRI_INDICES),
             m_TriState);
    }
}

// The shapes drawn as meshes. A new one needs its own line here, because the member bodies are
// visible only in this file.
template class DebugMeshRender<DebugAABBShape>;
template class DebugMeshRender<DebugOBBShape>;
template class DebugMeshRender<DebugEllipsoidShape>;
template class DebugMeshRender<DebugCapsuleShape>;
template class DebugMeshRender<DebugConeShape>;
template class DebugMeshRender<DebugCylinderShape>;

// The shapes.

void DebugAABBShape::BuildTemplate(PrimVertPosCol* out) {
    // Half sizes of 0.5 make a cube of side 1, so that Transform can scale it by the box's full
    // width, height and length.
    graphicutils::CreateCubeVerticesShared(Positions(out), nullptr, STRIDE, math::Vector3T<float>(0.5f, 0.5f, 0.5f),
                                           false);
}
void DebugAABBShape::TriIndices(Index* out, Index base) { graphicutils::CreateCubeSharedTriListIndices(out, base, false); }
void DebugAABBShape::LineIndices(Index* out, Index base) { graphicutils::CreateCubeSharedLineListIndices(out, base); }
// Scales by the box's size and moves to its centre, with the translation in the last row. A box
// from (0, 0, 0) to (2, 4, 6) has scale (2, 4, 6) and centre (1, 2, 3), so the template corner
// (0.5, 0.5, 0.5) lands on (2, 4, 6).
math::Matrix44T<float> DebugAABBShape::Transform(const Record& record, PrimVertPosCol*) {
    const math::AABB& box = record.m_Box;
    const math::Vector3T<float> c = box.GetCentrePos();
    return math::Matrix44T<float>(box.GetWidth(), 0, 0, 0, 0, box.GetHeight(), 0, 0, 0, 0, box.GetLength(), 0, c.x,
                                  c.y, c.z, 1);
}

void DebugOBBShape::BuildTemplate(PrimVertPosCol* out) {
    // This cube reaches from -1 to 1, unlike the axis-aligned one, because the box's transform is
    // used unchanged and its axes act as half sizes: an axis of length 3 spans 6.
    graphicutils::CreateCubeVerticesShared(Positions(out), nullptr, STRIDE, math::Vector3T<float>(1.0f, 1.0f, 1.0f),
                                           false);
}
math::Matrix44T<float> DebugOBBShape::Transform(const Record& record, PrimVertPosCol*) {
    return record.m_Box.GetTransform();
}

void DebugEllipsoidShape::BuildTemplate(PrimVertPosCol* out) {
    // Ties the declared vertex count to the two subdivision numbers. If they disagreed, the
    // builder would write more or fewer vertices than the template holds; the index builders below
    // must get the same two numbers.
    static_assert(graphicutils::GetSphereVertexCount(HORZ, VERT) == VERTICES);
    graphicutils::CreateSphereVertices(Positions(out), nullptr, nullptr, STRIDE, HORZ, VERT);
}
void DebugEllipsoidShape::TriIndices(Index* out, Index base) {
    graphicutils::CreateSphereTriListIndices(out, base, HORZ, VERT, false);
}
void DebugEllipsoidShape::LineIndices(Index* out, Index base) {
    graphicutils::CreateSphereLineListIndices(out, base, HORZ, VERT);
}
// The radii serve directly as scales of a sphere of radius 1. With centre (10, 0, 0) and radii (1,
// 2, 3), the template point (0, 1, 0) lands on (10, 2, 0).
math::Matrix44T<float> DebugEllipsoidShape::Transform(const Record& record, PrimVertPosCol*) {
    const math::Vector3T<float>& r = record.m_Radii;
    const math::Vector3T<float>& c = record.m_Centre;
    return math::Matrix44T<float>(r.x, 0, 0, 0, 0, r.y, 0, 0, 0, 0, r.z, 0, c.x, c.y, c.z, 1);
}

void DebugCapsuleShape::TriIndices(Index* out, Index base) {
    // The indices depend only on the subdivision, not on the capsule's size, so one index buffer
    // fits capsules of any radius and length.
    static_assert(graphicutils::GetCapsuleVertexCount(HORZ, VERT) == VERTICES);
    graphicutils::CreateCapsuleTriListIndices(out, base, HORZ, VERT);
}
void DebugCapsuleShape::LineIndices(Index* out, Index base) {
    graphicutils::CreateCapsuleLineListIndices(out, base, HORZ, VERT);
}
// Rebuilds the shared template for this capsule, because scaling one fixed mesh to another length
// would also stretch its round ends. The template is therefore valid only until the next record's
// call.
math::Matrix44T<float> DebugCapsuleShape::Transform(const Record& record, PrimVertPosCol* mesh) {
    const math::Capsule3D& capsule = record.m_Capsule;
    graphicutils::CreateCapsuleVertices(Positions(mesh), nullptr, STRIDE, HORZ, VERT, capsule.m_radius,
                                        capsule.GetCylinderLength());
    // Radius and length are already in the vertices, so this matrix has to place the capsule
    // without applying them again.
    return capsule.GetTransform();
}

void DebugConeShape::BuildTemplate(PrimVertPosCol* out) {
    // Checked at compile time, since the template is sized from VERTICES but filled according to
    // BASE_VERTICES.
    static_assert(graphicutils::GetConeVertexCount(BASE_VERTICES) == VERTICES);
    graphicutils::CreateConeVertices(Positions(out), nullptr, STRIDE, BASE_VERTICES);
}
// Takes the same BASE_VERTICES as the template, as the line list does; a different number would
// index vertices that belong to another cone.
void DebugConeShape::TriIndices(Index* out, Index base) {
    graphicutils::CreateConeTriListIndices(out, base, BASE_VERTICES, false);
}
void DebugConeShape::LineIndices(Index* out, Index base) {
    graphicutils::CreateConeLineListIndices(out, base, BASE_VERTICES);
}

void DebugCylinderShape::BuildTemplate(PrimVertPosCol* out) {
    static_assert(graphicutils::GetCylinderVertexCount(SEGMENTS) == VERTICES);
    // One template of fixed size serves all cylinders, so differences in size and position come
    // from the matrix of each record.
    graphicutils::CreateCylinderVertices(Positions(out), nullptr, STRIDE, SEGMENTS, 0.5f, 1.0f);
}
void DebugCylinderShape::TriIndices(Index* out, Index base) {
    graphicutils::CreateCylinderTriListIndices(out, base, SEGMENTS, false);
}
// Adds base to the indices of one cylinder's outline, which lets many cylinders share a single
// line draw.
void DebugCylinderShape::LineIndices(Index* out, Index base) {
    graphicutils::CreateCylinderLineListIndices(out, base, SEGMENTS);
}

}  // namespace tvk
