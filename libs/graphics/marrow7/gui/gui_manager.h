#pragma once
// The engine's 2-D renderer: rectangles, textured quads and outlines are
// queued in interface units (y down, origin top left) into one open batch
// of a single kind and state, which becomes one draw call whenever the
// next element needs another texture, mask or blend mode, the batch is
// full, the draw-call state changes or the caller flushes. Every flush
// draws from a fresh pooled vertex buffer that lives seven frame ends.
// Colours are 0xRRGGBBAA. One thread at a time, the one recording the
// core's rendering; no locks.
//
// Four batch kinds: 16-bit quads (rectangles, outlines, sprites, tiling,
// rotation, gradients), float quads, triangle lists and native one-pixel
// lines; a line joins whatever batch is open where it can. It is also where text draws
// (TextDrawTarget).
#include <cstdint>
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <type_traits>
#include <vector>

#include "graphics/fonts/text_draw_target.h"
#include "graphics/marrow7/materials/shaders/effect_list.h"
#include "graphics/marrow7/materials/shaders/shader_type.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/render/buffers/dynamic_buffer.h"
#include "hal/render/buffers/pooled_buffer.h"
#include "hal/render/resources/vertex_declaration.h"
#include "hal/render/state/draw_call_state.h"
#include "math/geometry/rect.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {
class SamplerState;
class Texture;
}  // namespace tvk::render

namespace tvk::graphics {

class MW7Core;
class Shader;
class SpriteAtlasReference;

// One quad corner: the position, the colour (read as four bytes, R in the
// highest), the texture coordinate and the sprite's rectangle in the
// texture: its minimum corner and its extents, an axis clamped inside the
// rectangle when its extent is negative and wrapped when it is positive.
template <class T>
struct GUIManagerVertexBase {
    T x = 0;
    T y = 0;
    uint32_t colour = 0;
    float u = 0.0f;
    float v = 0.0f;
    float minU = 0.0f;
    float minV = 0.0f;
    float extentU = 0.0f;
    float extentV = 0.0f;
};
using GUIManagerVertex = GUIManagerVertexBase<int16_t>;
static_assert(sizeof(GUIManagerVertex) == 32);
using GUIManagerVertexPrecise = GUIManagerVertexBase<float>;
static_assert(sizeof(GUIManagerVertexPrecise) == 36);

// A native line's end: the colour byte-reversed (0xAABBGGRR).
struct GUIManagerLineVertex {
    int16_t x = 0;
    int16_t y = 0;
    uint32_t colour = 0;
};
static_assert(sizeof(GUIManagerLineVertex) == 8);

enum class ProjectionMode : int32_t { PROJECTION_SNAPSHOT = 0, PROJECTION_INTERFACE = 1, PROJECTION_CUSTOM = 2 };

namespace internal {

template <class T>
using DynamicBuffer = render::DynamicBuffer<T>;

// The vertices of one batch kind and what draws them.
template <class V>
struct VertexSetupRingArray {
    shared_ptr<Shader> m_shader;
    render::VertexDeclaration m_vertexDeclaration;
    std::vector<V> m_vertexDataBuffer;
    uint32_t m_vertexDataBufferPos = 0;
    DynamicBuffer<render::VertexBuffer> m_vertexBuffer;
    render::IndexBuffer m_indexBuffer;
    render::InputAssemblerState m_inputAssemblerState;

    void Destroy();
};

// Triangle lists: vertices and their 16-bit indices gathered per batch and
// uploaded, both, into fresh buffers at each flush.
struct VertexSetupDynamic {
    static constexpr size_t CAPACITY = 2048;
    shared_ptr<Shader> m_shader;
    render::VertexDeclaration m_vertexDeclaration;
    render::InputAssemblerState m_inputAssemblerState;
    std::vector<GUIManagerVertex> m_vertexDataBuffer;
    DynamicBuffer<render::VertexBuffer> m_vertexBuffer;
    std::vector<uint16_t> m_indexDataBuffer;
    DynamicBuffer<render::IndexBuffer> m_indexBuffer;

    bool HasRoom(size_t vertices, size_t indices) const {
        return m_vertexDataBuffer.size() + vertices < m_vertexDataBuffer.capacity() &&
               m_indexDataBuffer.size() + indices < m_indexDataBuffer.capacity();
    }
    void Destroy();
};

// The sprite's rectangle (min u, min v, extent u, extent v) of the
// coordinates as passed, an axis clamped unless it repeats; then ub and vb
// stretched over the repeats.
inline std::array<float, 4> RepeatedRectangle(float ua, float va, float& ub, float& vb, uint32_t repeatU,
                                              uint32_t repeatV) {
    const std::array<float, 4> rectangle = {std::min(ua, ub), std::min(va, vb),
                                            repeatU > 1 ? std::fabs(ub - ua) : -std::fabs(ub - ua),
                                            repeatV > 1 ? std::fabs(vb - va) : -std::fabs(vb - va)};
    if (repeatU != 1 || repeatV != 1) {
        ub = ub + (ub - ua) * float(repeatU - 1);
        vb = vb + (vb - va) * float(repeatV - 1);
    }
    return rectangle;
}

// Cuts the span [a1, a2] to [lo, hi], moving its texture coordinates
// [t1, t2] with it; an empty or reversed span is left alone.
template <class P>
void ClipSpan(P& a1, P& a2, float& t1, float& t2, P lo, P hi) {
    if (a2 - a1 <= P(0)) return;
    const float length = float(a2 - a1);
    const float dt = t2 - t1;
    if (a1 < lo) {
        t1 += float(lo - a1) * dt / length;
        a1 = lo;
    }
    if (a2 > hi) {
        t2 -= dt * float(a2 - hi) / length;
        a2 = hi;
    }
}

// One quad's corners in drawing order, y flipped by the projection height,
// with (ua, va) at the first corner and (ub, vb) at the third, and the
// sprite's rectangle (min u, min v, extent u, extent v). 16-bit positions
// are truncated.
template <class V, class P>
void WriteQuadCorners(V* v, const P xs[4], const P ys[4], P height, uint32_t colour, float ua, float va, float ub,
                      float vb, const float rectangle[4]) {
    const float us[4] = {ua, ub, ub, ua};
    const float vs[4] = {va, va, vb, vb};
    for (int i = 0; i < 4; ++i) {
        if constexpr (std::is_integral_v<decltype(v[i].x)>) {
            v[i].x = decltype(v[i].x)(int32_t(xs[i]));
            v[i].y = decltype(v[i].y)(int32_t(height - ys[i]));
        } else {
            v[i].x = float(xs[i]);
            v[i].y = float(height - ys[i]);
        }
        v[i].colour = colour;
        v[i].u = us[i];
        v[i].v = vs[i];
        v[i].minU = rectangle[0];
        v[i].minV = rectangle[1];
        v[i].extentU = rectangle[2];
        v[i].extentV = rectangle[3];
    }
}

}  // namespace internal

// True when `shader` is empty or was made for another effect list.
bool UpdateShader(const shared_ptr<Shader>& shader, const EffectList& effects);

class GUIManager final : public TextDrawTarget {
public:
    enum BlendMode : int32_t { BLEND_NONE = 0, BLEND_ALPHA = 1, BLEND_PREMULTIPLIED_ALPHA = 2 };
    enum BatchMode : int32_t { BATCH_PRECISE_QUADS = 0, BATCH_DYNAMIC = 1, BATCH_QUADS = 2, BATCH_LINES = 3 };
    static constexpr uint32_t MAX_QUADS = 4096;
    static constexpr uint32_t QUAD_VERTICES = 4 * MAX_QUADS;
    static constexpr uint32_t MAX_PRECISE_QUADS = 128;
    static constexpr uint32_t LINE_VERTICES = 0x8000;
    // Triangle-list points: x, y, then the colour, then u, v (fixed point,
    // 1.0 = 1 << 20), as the flags say.
    enum TriangleListFlags : uint32_t { TRIANGLE_LIST_HAS_COLOUR = 1, TRIANGLE_LIST_HAS_UV = 2 };
    // The texture coordinate of an untextured corner.
    static constexpr float UNTEXTURED = -65000.0f;
    static constexpr uint32_t DIFFUSE_MAP_SLOT = 14;
    static constexpr uint32_t MASK_MAP_SLOT = 15;

    // A rotation centre of this means the element's middle.
    static constexpr float CENTRE = -999999.0f;

    static inline bool m_enableRendering = true;
    // While set, the builders drop elements of that kind.
    static inline bool m_skipTiledElements = false;
    static inline bool m_skipRotatedElements = false;
    static inline bool m_skipLineElements = false;

    GUIManager() = default;
    ~GUIManager() override { Destroy(); }
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Always true; a failed resource creation shows in CreateRenderingResources.
    bool Initialise(MW7Core* core);
    bool CreateRenderingResources();
    void DestroyRenderingResources();
    void Destroy();
    // Once a frame after the last flush: leftovers are dropped with a warning.
    void OnEndFrame();

    // The state must carry output-merger state; scopes nest.
    void Begin(const render::DrawCallState& state);
    void End();
    render::DrawCallState* GetCurrentState() { return m_drawCallStates.empty() ? nullptr : &m_drawCallStates.back(); }
    void Render(const render::SamplerState* sampler = nullptr);
    // Before a texture goes: the batch using it is drawn and forgets it. A
    // drawn batch forgets its textures by itself, so a texture that goes
    // between batches needs no call.
    void RemoveCurrentTexture(const render::Texture* texture);
    void RemoveCurrentTextureMask(const render::Texture* texture);
    uint32_t RenderCallsThisFrame() const { return m_renderCallsThisFrame; }
    uint32_t RenderCallsLastFrame() const { return m_renderCallsLastFrame; }
    // Vertex and index bytes handed to the device since the last frame end.
    uint64_t BytesUploadedThisFrame() const { return m_bytesUploadedThisFrame; }
    uint32_t GetCurrentBatchSize() const { return m_currentBatchSize; }
    BlendMode GetBlendMode() const { return m_blendMode; }
    const render::Texture* GetCurrentTexture() const { return m_currentTexture; }
    const EffectList& GetEffects() const { return m_effects; }

    void SetBatchMode(BatchMode mode);
    // `blend` becomes the batch's own when it is BLEND_NONE and the colour opaque.
    bool IsStateChangeNeeded(BlendMode& blend, BatchMode mode, uint32_t colour, const render::Texture* texture,
                             const render::Texture* mask, bool maskTransition) const;
    void ResetBatchState();

    void SetProjection(ProjectionMode mode, int32_t width, int32_t height);
    void UpdateProjection(bool force);
    ProjectionMode GetProjectionMode() const { return m_projectionMode; }
    int32_t GetLastViewportWidth() const { return m_viewportWidth; }
    int32_t GetLastViewportHeight() const { return m_viewportHeight; }
    // A zoom rectangle in interface units, widened to the viewport's aspect.
    void SetProjectionOverride(int32_t x, int32_t y, uint32_t width, uint32_t height);
    void ResetProjectionOverride();
    math::Rect<unsigned int> GetProjectionOverrideRect() const;
    bool ProjectionExceedsViewport() const { return m_projectionExceedsViewport; }

    // Corners (x1, y1) and (x2, y2); UVs (ua, va) and (ub, vb) at them.
    void AddElement(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, float ua, float va, float ub,
                    float vb, const render::Texture* texture, BlendMode blend);
    void AddElement(const math::Rect<int>& rect, uint32_t colour, const math::Rect<float>& uv,
                    const render::Texture* texture, BlendMode blend);
    void AddElement(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, const math::Rect<float>& uv,
                    const render::Texture* texture, BlendMode blend) {
        AddElement(x1, y1, x2, y2, colour, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height, texture, blend);
    }
    void AddTexturedRectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                              const math::Rect<float>& uv, const render::Texture* texture, BlendMode blend);
    void AddTexturedRectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, float ua,
                              float va, float ub, float vb, const render::Texture* texture, BlendMode blend) {
        AddElementInner(x, y, x + width, y + height, colour, ua, va, ub, vb, texture, nullptr, false, blend, 1, 1);
    }
    // The mask is sampled over the same rectangle; as a transition the
    // colour's alpha is how far it has run.
    void AddTexturedRectangleMasked(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, float ua,
                                    float va, float ub, float vb, const render::Texture* texture,
                                    const render::Texture* mask, bool maskTransition, BlendMode blend) {
        AddElementInner(x, y, x + width, y + height, colour, ua, va, ub, vb, texture, mask, maskTransition, blend, 1,
                        1);
    }
    void AddHorizontalLine(int32_t x, int32_t y, int32_t length, int32_t thickness, uint32_t colour,
                           BlendMode blend) {
        AddColouredRectangle(x, y, length, thickness, colour, blend);
    }
    void AddVerticalLine(int32_t x, int32_t y, int32_t length, int32_t thickness, uint32_t colour,
                         BlendMode blend) {
        AddColouredRectangle(x, y, thickness, length, colour, blend);
    }
    void AddColouredRectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                              BlendMode blend);
    void AddColouredRectangle(const math::Rect<int>& rect, uint32_t colour, BlendMode blend) {
        AddColouredRectangle(rect.x, rect.y, rect.width, rect.height, colour, blend);
    }
    // A frame `thickness` wide inside the rectangle.
    void AddOutline(int32_t x, int32_t y, int32_t width, int32_t height, int32_t thickness, uint32_t colour,
                    BlendMode blend);
    void AddOutline(const math::Rect<int>& rect, int32_t thickness, uint32_t colour, BlendMode blend) {
        AddOutline(rect.x, rect.y, rect.width, rect.height, thickness, colour, blend);
    }
    void AddElementInner(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, float ua, float va,
                         float ub, float vb, const render::Texture* texture, const render::Texture* mask,
                         bool maskTransition, BlendMode blend, uint32_t repeatU, uint32_t repeatV);

    // Float corners: placed to the sub-pixel, 128 to a draw. A non-zero
    // angle turns them as AddElementRotated does.
    void AddElementPrecise(float x1, float y1, float x2, float y2, uint32_t colour, float ua, float va, float ub,
                           float vb, const render::Texture* texture, BlendMode blend, float angle = 0.0f,
                           float cx = CENTRE, float cy = CENTRE);
    void AddElementPrecise(float x1, float y1, float x2, float y2, uint32_t colour, const math::Rect<float>& uv,
                           const render::Texture* texture, BlendMode blend, float angle = 0.0f, float cx = CENTRE,
                           float cy = CENTRE) {
        AddElementPrecise(x1, y1, x2, y2, colour, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height, texture, blend,
                          angle, cx, cy);
    }
    void AddElementPreciseInner(float x1, float y1, float x2, float y2, uint32_t colour, float ua, float va,
                                float ub, float vb, const render::Texture* texture, const render::Texture* mask,
                                bool maskTransition, BlendMode blend, uint32_t repeatU, uint32_t repeatV);
    void AddElementPreciseInnerClipped(const float xs[4], const float ys[4], uint32_t colour, float ua, float va,
                                       float ub, float vb, const render::Texture* texture,
                                       const render::Texture* mask, bool maskTransition, BlendMode blend);
    // Four free corners in the order drawn; culled only when all lie
    // beyond one clipping edge, never cut.
    void AddElementInnerClipped(const float xs[4], const float ys[4], uint32_t colour, float ua, float va, float ub,
                                float vb, const render::Texture* texture, const render::Texture* mask,
                                bool maskTransition, BlendMode blend);
    // Turned by angle radians about (cx, cy) (CENTRE: the middle),
    // clockwise on screen for a positive angle.
    void AddElementRotated(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, float ua, float va,
                           float ub, float vb, const render::Texture* texture, BlendMode blend, float angle,
                           float cx = CENTRE, float cy = CENTRE);
    void AddElementRotated(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour,
                           const math::Rect<float>& uv, const render::Texture* texture, BlendMode blend, float angle,
                           float cx = CENTRE, float cy = CENTRE) {
        AddElementRotated(x1, y1, x2, y2, colour, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height, texture, blend,
                          angle, cx, cy);
    }
    // The picture repeated at its texture size over the rectangle: without
    // paddings one quad whose coordinates wrap (it may reach a tile past the
    // far edges; callers clip), with paddings one quad per tile. A maximum
    // count (0: none) stretches that many tiles over the extent.
    void AddElementTiled(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, float ua, float va,
                         float ub, float vb, const render::Texture* texture, BlendMode blend, uint32_t padLeft = 0,
                         uint32_t padRight = 0, uint32_t padBottom = 0, uint32_t padTop = 0, uint32_t maxTilesX = 0,
                         uint32_t maxTilesY = 0);
    // Tiles each turned the other way from AddElementRotated, stepped by
    // their bounding box from (x1, y1).
    void AddElementRotatedTiled(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, float ua, float va,
                                float ub, float vb, const render::Texture* texture, BlendMode blend, float angle,
                                float cx = CENTRE, float cy = CENTRE);
    // A placed sprite (the reference must be ready) stretched over the rectangle.
    void AddSprite(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                   const shared_ptr<SpriteAtlasReference>& reference, BlendMode blend);
    // Repeated at its size, clipped to the rectangle.
    void AddSpriteTiled(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                        const shared_ptr<SpriteAtlasReference>& reference, BlendMode blend);
    // Colour from left to right edge; fade is the height of a top and a
    // bottom band cut diagonally at one side (swap: the other side).
    void AddHorizontalGradientRectangle(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t left,
                                        uint32_t right, BlendMode blend, int32_t fade, bool swap);

    // Points as ints, three indices per triangle relative to the first
    // point. Culled when a clipping rectangle is set and no point lies in
    // it, unless skipCull.
    void AddColouredTriangleList(const std::vector<int32_t>& points, const std::vector<int32_t>& indices,
                                 uint32_t colour, BlendMode blend, bool skipCull = false);
    // Points carry u, v.
    void AddTexturedTriangleList(const std::vector<int32_t>& points, const std::vector<int32_t>& indices,
                                 uint32_t colour, const render::Texture* texture, BlendMode blend,
                                 bool skipCull = false);
    void AddTriangleListInner(const std::vector<int32_t>& points, const std::vector<int32_t>& indices,
                              uint32_t flags, uint32_t colour, float u, float v, const render::Texture* texture,
                              BlendMode blend, bool skipCull);
    // Points as x, y floats; never culled, never textured.
    void AddTriangleListInner(const std::vector<float>& points, const std::vector<int32_t>& indices,
                              uint32_t colour, BlendMode blend);
    // A one-unit line joins an open quad batch as a rectangle when it is
    // straight, an open compatible line batch as a native line, and
    // otherwise the triangle batch as a band 2 x thickness wide;
    // forceNative always draws a native line (thickness 1 only).
    void AddGeneralLine(float x1, float y1, float x2, float y2, float thickness, uint32_t colour, BlendMode blend,
                        bool forceNative = false);

    // A picture whose top left is where (position, 1) times b times a lands
    // in the projection (x and y divided by w, or by z, y not flipped),
    // less the offsets. Nothing when the divisor is 0.
    void AddElementIn3DSpace(const math::Vector3T<float>& position, int32_t width, int32_t height,
                             const math::Matrix44T<float>& a, const math::Matrix44T<float>& b, uint32_t colour,
                             float ua, float va, float ub, float vb, const render::Texture* texture, BlendMode blend,
                             bool divideByW, int32_t offsetX, int32_t offsetY);
    // Centred on the point.
    void AddElementIn3DSpace(const math::Vector3T<float>& position, int32_t width, int32_t height,
                             const math::Matrix44T<float>& a, const math::Matrix44T<float>& b, uint32_t colour,
                             const math::Rect<float>& uv, const render::Texture* texture, BlendMode blend,
                             bool divideByW) {
        AddElementIn3DSpace(position, width, height, a, b, colour, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height,
                            texture, blend, divideByW, width / 2, height / 2);
    }
    // A line between two projected points (divided by w, y flipped);
    // extendEnds lengthens it by thickness - 1 at each end.
    void AddLineIn3DSpace(const math::Vector3T<float>& from, const math::Vector3T<float>& to, float thickness,
                          const math::Matrix44T<float>& a, const math::Matrix44T<float>& b, uint32_t colour,
                          BlendMode blend, bool extendEnds);

    // TextDrawTarget: glyphs alpha-blended, lines as rectangles.
    void AddTextQuad(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour,
                     const math::Rect<float>& uv, const render::Texture* texture) override {
        AddTexturedRectangle(x, y, width, height, colour, uv, texture, BLEND_ALPHA);
    }
    void AddTextLine(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) override {
        AddColouredRectangle(x, y, width, height, colour, BLEND_ALPHA);
    }
    int32_t GetTextViewportWidth() const override { return m_viewportWidth; }
    int32_t GetTextViewportHeight() const override { return m_viewportHeight; }

    // The open batch's corners, for tests.
    const std::vector<GUIManagerVertex>& GetQuadVertices() const { return m_vertexTriangle.m_vertexDataBuffer; }
    const std::vector<GUIManagerVertexPrecise>& GetPreciseQuadVertices() const {
        return m_vertexPreciseTriangle.m_vertexDataBuffer;
    }
    BatchMode GetBatchMode() const { return m_batchMode; }
    const std::vector<GUIManagerLineVertex>& GetLineVertices() const { return m_vertexLine.m_vertexDataBuffer; }
    const std::vector<GUIManagerVertex>& GetTriangleVertices() const { return m_vertexDynamic.m_vertexDataBuffer; }
    const std::vector<uint16_t>& GetTriangleIndices() const { return m_vertexDynamic.m_indexDataBuffer; }
    size_t GetQuadBufferCount() const { return m_vertexTriangle.m_vertexBuffer.GetBufferCount(); }

private:
    // Admission of one 16-bit quad: flush when the batch is full or its state
    // differs, then adopt the element's state. False without a scope.
    bool AdmitQuad(uint32_t colour, const render::Texture* texture, const render::Texture* mask,
                   bool maskTransition, BlendMode blend, BatchMode mode = BATCH_QUADS);
    GUIManagerVertex* NextQuad();
    // Draws the open batch and opens one of this kind and state (a null
    // texture keeps the last one bound).
    void StartBatch(BatchMode mode, const render::Texture* texture, BlendMode blend,
                    const render::Texture* mask = nullptr, bool maskTransition = false);
    // Admission of a triangle list; false when it cannot fit even an empty batch.
    bool AdmitTriangles(size_t vertices, size_t indices, uint32_t colour, const render::Texture* texture,
                        BlendMode blend);
    // The list's indices after the batch's vertices so far.
    void AppendTriangleIndices(const std::vector<int32_t>& indices);
    GUIManagerVertexPrecise* NextPreciseQuad();
    void DrawTriangles(render::DrawCallState& state, const render::SamplerState* sampler);
    void DrawLines(render::DrawCallState& state);
    // Shader for the holder's declaration and the effects, constants set
    // and the diffuse (and mask) texture bound; false when not ready.
    bool SetUpProgram(shared_ptr<Shader>& shader, const render::VertexDeclaration& declaration, ShaderType type,
                      render::DrawCallState& state, const render::SamplerState* sampler, bool mask);
    template <class V>
    void DrawQuads(internal::VertexSetupRingArray<V>& quads, render::DrawCallState& state,
                   const render::SamplerState* sampler);

    MW7Core* m_core = nullptr;
    ProjectionMode m_projectionMode = ProjectionMode::PROJECTION_INTERFACE;
    EffectList m_effects;
    int32_t m_viewportWidth = -1;
    int32_t m_viewportHeight = -1;
    std::vector<render::DrawCallState> m_drawCallStates;
    bool m_inBegin = false;
    BatchMode m_batchMode = BATCH_QUADS;
    uint32_t m_currentBatchSize = 0;
    uint32_t m_maxBatchSize = 0;
    const render::Texture* m_currentTexture = nullptr;
    const render::Texture* m_currentTextureMask = nullptr;
    bool m_maskTransition = false;
    BlendMode m_blendMode = BLEND_ALPHA;
    internal::VertexSetupRingArray<GUIManagerVertexPrecise> m_vertexPreciseTriangle;
    internal::VertexSetupRingArray<GUIManagerVertex> m_vertexTriangle;
    internal::VertexSetupRingArray<GUIManagerLineVertex> m_vertexLine;
    internal::VertexSetupDynamic m_vertexDynamic;
    float m_lineThickness = 1.0f;
    std::vector<float> m_lineQuadScratch = std::vector<float>(8, 0.0f);
    int32_t m_projectionOverrideX = -1;
    int32_t m_projectionOverrideY = -1;
    uint32_t m_projectionOverrideWidth = 0xFFFFFFFFu;
    uint32_t m_projectionOverrideHeight = 0xFFFFFFFFu;
    bool m_projectionExceedsViewport = false;
    uint32_t m_renderCallsThisFrame = 0;
    uint32_t m_renderCallsLastFrame = 0;
    uint64_t m_bytesUploadedThisFrame = 0;
    bool m_resourcesCreated = false;
};

// Saves the GUI projection and puts it back when it goes.
class GUIProjectionSaveRestore {
public:
    explicit GUIProjectionSaveRestore(GUIManager& gui);
    ~GUIProjectionSaveRestore();
    GUIProjectionSaveRestore(const GUIProjectionSaveRestore&) = delete;
    GUIProjectionSaveRestore& operator=(const GUIProjectionSaveRestore&) = delete;

private:
    GUIManager& m_gui;
    ProjectionMode m_mode;
    int32_t m_width;
    int32_t m_height;
    math::Rect<unsigned int> m_override;
};

// Saves the core's clipping rectangle and puts it back when it goes.
class ClippingState {
public:
    explicit ClippingState(MW7Core* core);
    ~ClippingState();
    ClippingState(const ClippingState&) = delete;
    ClippingState& operator=(const ClippingState&) = delete;

private:
    MW7Core* m_core;
    int32_t m_left, m_top, m_right, m_bottom;
};

}  // namespace tvk::graphics
