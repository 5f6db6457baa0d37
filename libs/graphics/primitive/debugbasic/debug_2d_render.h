#pragma once
// The renderers of the debug kinds that are not 3-D meshes: texture images
// (2-D, cube maps as a cross, volumes as slices side by side, one draw each),
// filled 2-D rectangles and circles (batched), and 2-D and 3-D text labels,
// which go to hooks the host installs; 2-D labels fall back to a built-in
// segment font without one. All coordinates are pixels of the render target
// under the 2-D projection; render thread only.
#include <cstdint>
#include <functional>

#include "graphics/primitive/debugbasic/debug_shape_render.h"
#include "hal/render/state/sampler_state.h"
#include "hal/render/context/render_context_state_cache.h"
#include "math/geometry/point.h"
#include "math/vector/vector4.h"

namespace tvk {

// What the 2-D renderers share: a dynamic vertex buffer rotated each frame,
// one index buffer and the input-assembler state that binds them.
class Debug2DRenderBase {
public:
    Debug2DRenderBase() = default;
    Debug2DRenderBase(const Debug2DRenderBase&) = delete;
    Debug2DRenderBase& operator=(const Debug2DRenderBase&) = delete;

    void DestroyRenderingResources();
    void OnEndFrame() { m_VertexBuffer.RotateBuffers(); }

protected:
    // A 16-bit quad index list of `quads` quads, bound by the input state.
    bool CreateQuadBuffers(size_t quads);

    render::DynamicBuffer<render::VertexBuffer> m_VertexBuffer;
    render::IndexBuffer m_Indices;
    render::InputAssemblerState m_Input;
};

class DebugImageRender : public Debug2DRenderBase {
public:
    template <class Record>
    using Group = typename DebugPrimitiveRenderGroups<Record>::Group;

    DebugImageRender(int image2Ds, int imageCubes, int image3Ds);
    ~DebugImageRender() { DestroyRenderingResources(); }

    bool CreateRenderingResources();
    void DestroyRenderingResources();
    void OnEndFrame();

    void RenderImage2DGroup(render::RenderContext& context, const render::DrawCallState& state,
                            const render::Viewport& viewport, const math::Matrix44T<float>& projection,
                            const Group<DebugPrimitiveCollectorBasic::Image2D>& group);
    void RenderImageCubeGroup(render::RenderContext& context, const render::DrawCallState& state,
                              const render::Viewport& viewport, const math::Matrix44T<float>& projection,
                              const Group<DebugPrimitiveCollectorBasic::ImageCube>& group);
    void RenderImage3DGroup(render::RenderContext& context, const render::DrawCallState& state,
                            const render::Viewport& viewport, const math::Matrix44T<float>& projection,
                            const Group<DebugPrimitiveCollectorBasic::Image3D>& group);

    int GetMaxQuads() const { return m_MaxQuads; }
    // The corners of the last quad drawn, bottom-left, bottom-right,
    // top-right, top-left, and its program, for the tests.
    const PrimVertPosUVCol* GetLastQuad() const { return m_LastQuad; }

private:
    // Writes the quad (pixel corners, v per the flip rule), draws it.
    void DrawQuad(render::RenderContext& context, const render::DrawCallState& state,
                  const math::Matrix44T<float>& projection, const DebugImage2D<DebugDataBasic>& image, float left,
                  float top, float right, float bottom, PRIM_SHADER_TYPE type, const char* samplerName,
                  const render::SamplerState* sampler, const std::function<void(render::ShaderProgram&)>& constants);

    Array<PrimVertPosUVCol> m_Vertices;
    int m_MaxQuads;
    int m_QuadPosition = 0;
    render::SamplerState m_PointSampler;
    render::SamplerState m_RepeatSampler;
    const PrimVertPosUVCol* m_LastQuad = nullptr;
};

// Filled shapes of the colour program batched into the vertex buffer: each
// shape takes `verticesPerShape` vertices and `indicesPerShape` indices, a
// full batch is drawn at once and the rest when the group ends.
class DebugColouredShapesRender : public Debug2DRenderBase {
public:
    void RenderBatch(render::RenderContext& context, const render::DrawCallState& state,
                     const math::Matrix44T<float>& projection, size_t shapes);
    const PrimVertPosCol* GetVertices() const { return m_Vertices.data(); }

protected:
    // `maxShapes` is cut to what 16-bit indices reach (`what` names the
    // shapes in the warning).
    DebugColouredShapesRender(int maxShapes, unsigned verticesPerShape, unsigned indicesPerShape, const char* what);
    // The vertices of the next shape, to be written before ShapeWritten.
    PrimVertPosCol* NextShape() { return &m_Vertices[size_t(m_Count) * m_VerticesPerShape]; }
    void ShapeWritten(render::RenderContext& context, const render::DrawCallState& state,
                      const math::Matrix44T<float>& projection);
    void DrawRemaining(render::RenderContext& context, const render::DrawCallState& state,
                       const math::Matrix44T<float>& projection);

    const unsigned m_VerticesPerShape;
    const unsigned m_IndicesPerShape;
    const int m_MaxShapes;
    Array<PrimVertPosCol> m_Vertices;
    int m_Count = 0;
};

// Filled rectangles, `maxQuads` a draw.
class DebugRect2DRender : public DebugColouredShapesRender {
public:
    using Group = DebugPrimitiveRenderGroups<DebugPrimitiveCollectorBasic::Rect2D>::Group;

    explicit DebugRect2DRender(int maxQuads);
    ~DebugRect2DRender() { DestroyRenderingResources(); }

    bool CreateRenderingResources();
    void OnEndFrame();
    // width and height: the render target's size.
    void RenderRect2DGroup(render::RenderContext& context, const render::DrawCallState& state, unsigned width,
                           unsigned height, const render::Viewport& viewport, const math::Matrix44T<float>& projection,
                           const Group& group);
};

// Filled circles as fans of 16 triangles, `maxCircles` a draw.
class DebugCircle2DRender : public DebugColouredShapesRender {
public:
    using Group = DebugPrimitiveRenderGroups<DebugPrimitiveCollectorBasic::Circle2D>::Group;
    static constexpr unsigned POINTS = 17;
    static constexpr unsigned INDICES = 48;

    explicit DebugCircle2DRender(int maxCircles);
    ~DebugCircle2DRender() { DestroyRenderingResources(); }

    bool CreateRenderingResources();
    void RenderCircle2DGroup(render::RenderContext& context, const render::DrawCallState& state, unsigned width,
                             unsigned height, const render::Viewport& viewport,
                             const math::Matrix44T<float>& projection, const Group& group);

private:
    math::Point<float> m_UnitCircle[POINTS];
};

// 2-D labels at fractions of the viewport.
class DebugText2DRender : public Debug2DRenderBase {
public:
    using Group = DebugPrimitiveRenderGroups<DebugPrimitiveCollectorBasic::Text2D>::Group;
    // The state, the label's clip-space position, the text, 0xRRGGBBAA.
    using LabelHook =
        std::function<void(const render::DrawCallState&, const math::Vector4T<float>&, const char*, uint32_t)>;
    static constexpr unsigned MAX_GLYPH_QUADS = 1024;

    static LabelHook m_debugText2DRenderCallback;
    // Called once after the labels of a group.
    static std::function<void()> m_debugText2DRenderGuiRenderCallback;

    DebugText2DRender() = default;
    ~DebugText2DRender() { DestroyRenderingResources(); }

    void Render(render::RenderContext& context, const render::DrawCallState& state, const render::Viewport& viewport,
                const math::Matrix44T<float>& projection, const Group& group);
    // The glyph quads of the last label drawn with the segment font.
    unsigned GetLastGlyphQuads() const { return m_LastGlyphQuads; }

private:
    Array<PrimVertPosCol> m_Glyphs;
    unsigned m_LastGlyphQuads = 0;
};

// 3-D labels: projected, faded with distance and handed to the hook; the
// renderer draws nothing itself.
class DebugTextRender {
public:
    using Group = DebugPrimitiveRenderGroups<DebugPrimitiveCollectorBasic::Text>::Group;
    // A copy of the state, the position divided by w (w kept), the text,
    // 0xRRGGBBAA with the fade as alpha.
    using LabelHook = std::function<void(render::DrawCallState, const math::Vector4T<float>&, const char*, uint32_t)>;

    // The farthest clip-space w at which a label is handed over.
    static int m_debugTextRange;
    static LabelHook m_debugTextRenderCallback;
    static std::function<void()> m_debugTextRenderGuiRenderCallback;

    void Render(render::RenderContext& context, const render::DrawCallState& state,
                const graphics::ViewTransforms& view, const Group& group, bool);
};

// 0xAARRGGBB to the hooks' 0xRRGGBBAA.
inline uint32_t DebugColourToRGBA(uint32_t argb) { return (argb << 8) | (argb >> 24); }

}  // namespace tvk
