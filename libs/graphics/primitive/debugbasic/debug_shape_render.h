#pragma once
// The renderers of the 3-D debug kinds: each turns one sorted render group
// into one draw call, writing every primitive as coloured vertices into a
// fresh dynamic vertex buffer and drawing them with index lists built once
// for the whole capacity, as triangles or, for a wireframe group, as lines.
// Lines and triangles are drawn as they are; boxes, ellipsoids, capsules,
// cones and cylinders place a template mesh with each record's transform.
// Render thread only.
#include <cstdint>
#include <vector>

#include "graphics/graphicutils/primitive_shader_family.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "graphics/view/view_transforms.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/buffers/dynamic_buffer.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/draw_call_state.h"
#include "tvl/containers/array.h"

namespace tvk {

// Stores the position and the 0xAARRGGBB colour as four floats of 0 to 1.
void SetPrimVert(PrimVertPosCol& vertex, const math::Vector3T<float>& position, uint32_t colour);

// What every shape renderer shares: the instance vertices, the dynamic
// vertex buffer, a triangle and a line index buffer with their
// input-assembler states, and the one draw.
class DebugShapeRenderBase {
public:
    DebugShapeRenderBase() = default;
    DebugShapeRenderBase(const DebugShapeRenderBase&) = delete;
    DebugShapeRenderBase& operator=(const DebugShapeRenderBase&) = delete;

    void OnEndFrame() { m_VertexBuffer.RotateBuffers(); }
    void DestroyRenderingResources();
    // The bytes uploaded by the last draw, for the benchmarks.
    uint32_t GetLastUploadBytes() const { return m_LastUploadBytes; }

protected:
    template <class Index>
    bool CreateIndexBuffers(const std::vector<Index>& tris, const std::vector<Index>& lines);
    // Uploads the first `vertexCount` instance vertices and draws them: with
    // `indexCount` 0 not indexed, else that many indices of the state.
    void Draw(render::RenderContext& context, const render::DrawCallState& state, const graphics::ViewTransforms& view,
              uint32_t vertexCount, render::PrimitiveType type, uint32_t indexCount,
              render::InputAssemblerState& input);

    Array<PrimVertPosCol> m_Vertices;
    render::DynamicBuffer<render::VertexBuffer> m_VertexBuffer;
    render::IndexBuffer m_TriIndices;
    render::IndexBuffer m_LineIndices;
    render::InputAssemblerState m_TriState;
    render::InputAssemblerState m_LineState;
    uint32_t m_LastUploadBytes = 0;
};

// Lines and triangles, drawn as they are: `Corners` vertices a record.
// Triangles solid: a triangle list, not indexed; wireframe: each triangle's
// three edges through a 32-bit line index list, so any capacity can be
// indexed. The wireframe switch means nothing to lines.
template <class Record, uint32_t Corners>
class DebugCornerRender : public DebugShapeRenderBase {
public:
    using Group = typename DebugPrimitiveRenderGroups<Record>::Group;
    explicit DebugCornerRender(int32_t capacity);
    ~DebugCornerRender() { DestroyRenderingResources(); }
    bool CreateRenderingResources();
    void Render(render::RenderContext& context, const render::DrawCallState& state,
                const graphics::ViewTransforms& view, const Group& group, bool wireframe);

private:
    int32_t m_Capacity;
};

using DebugLineRender = DebugCornerRender<DebugPrimitiveCollectorBasic::Line, 2>;
using DebugTriRender = DebugCornerRender<DebugPrimitiveCollectorBasic::Tri, 3>;
extern template class DebugCornerRender<DebugPrimitiveCollectorBasic::Line, 2>;
extern template class DebugCornerRender<DebugPrimitiveCollectorBasic::Tri, 3>;

// A renderer that places one template mesh per record. `Shape` gives the
// record type, the index type, the vertex and index counts of one instance,
// the template, the index lists and the record's transform.
template <class Shape>
class DebugMeshRender : public DebugShapeRenderBase {
public:
    using Record = typename Shape::Record;
    using Group = typename DebugPrimitiveRenderGroups<Record>::Group;

    explicit DebugMeshRender(int32_t capacity);
    ~DebugMeshRender() { DestroyRenderingResources(); }
    bool CreateRenderingResources();
    void Render(render::RenderContext& context, const render::DrawCallState& state,
                const graphics::ViewTransforms& view, const Group& group, bool wireframe);
    int32_t GetCapacity() const { return m_Capacity; }

private:
    Array<PrimVertPosCol> m_Template;
    int32_t m_Capacity;
};

// Box corners at +/-0.5, scaled by the box's size and moved to its centre.
struct DebugAABBShape {
    using Record = DebugPrimitiveCollectorBasic::AABB;
    using Index = uint16_t;
    static constexpr uint32_t VERTICES = 8, TRI_INDICES = 36, LINE_INDICES = 24;
    static void BuildTemplate(PrimVertPosCol* out);
    static void TriIndices(Index* out, Index base);
    static void LineIndices(Index* out, Index base);
    static math::Matrix44T<float> Transform(const Record& record, PrimVertPosCol* mesh);
};
// Box corners at +/-1 through the box's own transform.
struct DebugOBBShape {
    using Record = DebugPrimitiveCollectorBasic::OBB;
    using Index = uint16_t;
    static constexpr uint32_t VERTICES = 8, TRI_INDICES = 36, LINE_INDICES = 24;
    static void BuildTemplate(PrimVertPosCol* out);
    static void TriIndices(Index* out, Index base) { DebugAABBShape::TriIndices(out, base); }
    static void LineIndices(Index* out, Index base) { DebugAABBShape::LineIndices(out, base); }
    static math::Matrix44T<float> Transform(const Record& record, PrimVertPosCol* mesh);
};
// The unit sphere of 30 x 15 segments scaled by the radii.
struct DebugEllipsoidShape {
    using Record = DebugPrimitiveCollectorBasic::Ellipsoid;
    using Index = uint32_t;
    static constexpr uint32_t HORZ = 30, VERT = 15;
    static constexpr uint32_t VERTICES = 422, TRI_INDICES = 2520, LINE_INDICES = 1740;
    static void BuildTemplate(PrimVertPosCol* out);
    static void TriIndices(Index* out, Index base);
    static void LineIndices(Index* out, Index base);
    static math::Matrix44T<float> Transform(const Record& record, PrimVertPosCol* mesh);
};
// A capsule of 16 x 12 segments rebuilt for each record's radius and length.
struct DebugCapsuleShape {
    using Record = DebugPrimitiveCollectorBasic::Capsule;
    using Index = uint32_t;
    static constexpr uint32_t HORZ = 16, VERT = 12;
    static constexpr uint32_t VERTICES = 221, TRI_INDICES = 1056, LINE_INDICES = 884;
    static void BuildTemplate(PrimVertPosCol*) {}
    static void TriIndices(Index* out, Index base);
    static void LineIndices(Index* out, Index base);
    static math::Matrix44T<float> Transform(const Record& record, PrimVertPosCol* mesh);
};
// The unit cone of 32 base vertices through the record's matrix.
struct DebugConeShape {
    using Record = DebugPrimitiveCollectorBasic::Cone;
    using Index = uint32_t;
    static constexpr uint32_t BASE_VERTICES = 32;
    static constexpr uint32_t VERTICES = 34, TRI_INDICES = 192, LINE_INDICES = 192;
    static void BuildTemplate(PrimVertPosCol* out);
    static void TriIndices(Index* out, Index base);
    static void LineIndices(Index* out, Index base);
    static math::Matrix44T<float> Transform(const Record& record, PrimVertPosCol*) { return record.m_Transform; }
};
// The unit cylinder of 24 segments through the record's matrix.
struct DebugCylinderShape {
    using Record = DebugPrimitiveCollectorBasic::Cylinder;
    using Index = uint32_t;
    static constexpr uint32_t SEGMENTS = 24;
    static constexpr uint32_t VERTICES = 50, TRI_INDICES = 288, LINE_INDICES = 240;
    static void BuildTemplate(PrimVertPosCol* out);
    static void TriIndices(Index* out, Index base);
    static void LineIndices(Index* out, Index base);
    static math::Matrix44T<float> Transform(const Record& record, PrimVertPosCol*) { return record.m_Transform; }
};

using DebugAABBRender = DebugMeshRender<DebugAABBShape>;
using DebugOBBRender = DebugMeshRender<DebugOBBShape>;
using DebugEllipsoidRender = DebugMeshRender<DebugEllipsoidShape>;
using DebugCapsuleRender = DebugMeshRender<DebugCapsuleShape>;
using DebugConeRender = DebugMeshRender<DebugConeShape>;
using DebugCylinderRender = DebugMeshRender<DebugCylinderShape>;

extern template class DebugMeshRender<DebugAABBShape>;
extern template class DebugMeshRender<DebugOBBShape>;
extern template class DebugMeshRender<DebugEllipsoidShape>;
extern template class DebugMeshRender<DebugCapsuleShape>;
extern template class DebugMeshRender<DebugConeShape>;
extern template class DebugMeshRender<DebugCylinderShape>;

}  // namespace tvk
