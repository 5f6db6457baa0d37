/*
 * Draws collected debug images, rectangles, circles and text by turning each record into vertices
 * and issuing indexed triangle draws with the shared primitive programs. Images go out one quad at
 * a time, because texture, program and constants can change between quads, while rectangles and
 * circles gather in a batch that is drawn when full and once more at the end of the group. Labels
 * on the screen go to a hook if one is set and are otherwise built from font quads; labels in the
 * world are drawn through their hook alone. Index buffers are filled once and reused, so
 * capacities are limited by 16-bit indices.
 */
#include "graphics/primitive/debugbasic/debug_2d_render.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/assert.h"
#include "graphics/graphicutils/createprimitive/create_quad_list.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/textures/texture.h"
#include "hal/render/utils/format.h"
#include "tvl/string/hashed_string.h"

namespace tvk {

namespace {

const HashedString WORLD_MAT("uWorldMat");
const HashedString VIEW_PROJ_MAT("uViewProjMat");
const HashedString CUBEMAP_FACE("uCubemapFace");
const HashedString SLICE_Z("uSliceZ");

render::ShaderProgram& Program(PRIM_SHADER_TYPE type) {
    return PrimitiveShaderFamily::Use().GetShaderProgram(type);
}

// The vertices are already in the space that viewProjection takes, so the world matrix has nothing
// to add. Both constants are set before every draw, because the programs are shared with other
// users.
void SetMatrices(render::ShaderProgram& program, const math::Matrix44T<float>& viewProjection) {
    const math::Matrix44T<float> identity;
    program.SetShaderConstMatrix4(WORLD_MAT, 1u, &identity);
    program.SetShaderConstMatrix4(VIEW_PROJ_MAT, 1u, &viewProjection);
}

// Unpacks 0xAARRGGBB into red, green, blue, alpha order. For example 0x80FF0000 becomes 1, 0, 0
// and about 0.502.
void SetColour(float* out, uint32_t argb) {
    out[0] = float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = float(argb & 0xFF) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

// A 16-bit quad index list for `quads` quads as an index buffer.
bool CreateQuadIndices(render::IndexBuffer& buffer, size_t quads) {
    // Each quad takes six indices over its four vertices, which is why the draws below count 6 per
    // quad. The largest index is 4 * quads - 1, so 16384 quads is the most that 16 bits can
    // address.
    Array<uint16_t> indices;
    graphicutils::CreateQuadListIndices(indices, quads);
    return buffer.Create(uint32_t(indices.size() * sizeof(uint16_t)), 0, indices.data(), render::INDEX_TYPE_USHORT);
}

void SetUpInput(render::InputAssemblerState& input, const render::IndexBuffer& indices) {
    input.SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
    input.SetFlags(render::InputAssemblerState::FLAG_NO_VAO);
    // The input refers to the caller's index buffer, so it has to be reset before that buffer is
    // destroyed.
    input.SetIndexBuffer(&indices);
}

// A capacity of at least 1 whose `verticesEach` vertices a shape stay within
// 16-bit indices; a larger one is reported as `what` and cut.
int ShortIndexedCapacity(int capacity, size_t verticesEach, const char* what) {
    TVK_ASSERT(capacity > 0);
    // Four vertices a shape allow 16384 shapes. The 17 points of a circle allow 3855, which use
    // vertices 0 to 65534.
    const size_t most = 65536 / verticesEach;
    // Zero and negative values pass this check on purpose: cast to size_t, a negative one would
    // look enormous and be cut to the maximum. The final max raises them to 1 instead.
    if (!TVK_VERIFY_MSG(capacity <= 0 || size_t(capacity) <= most, "%d %s exceed 16-bit indices", capacity, what)) {
        capacity = int(most);
    }
    return std::max(capacity, 1);
}

// Draws `indexCount` indices of the colour program over the current buffer.
void DrawColoured(render::RenderContext& context, const render::DrawCallState& state,
                  const math::Matrix44T<float>& viewProjection, render::InputAssemblerState& input,
                  const render::VertexBuffer& vertices, uint32_t indexCount,
                  const render::RasteriserState* rasteriser = nullptr) {
    render::ShaderProgram& program = Program(PRIM_SHADER_COLOUR);
    // The program, rasteriser and input are set on a copy, so the caller's state is the same for
    // the next draw.
    render::DrawCallState copy(state);
    copy.GetRenderPipelineState().SetShaderProgram(&program);
    if (rasteriser != nullptr) copy.GetRenderPipelineState().SetRasteriserState(rasteriser);
    SetMatrices(program, viewProjection);
    // The buffer comes from the caller after its update, so the stream is attached again for every
    // draw instead of once at set-up.
    input.SetVertexStreamData(&program.GetVertexDecl(), &vertices);
    copy.SetInputAssemblerState(&input);
    context.DrawIndexedPrimitives(copy, render::PRIMITIVE_TRIANGLES, indexCount, 0);
}

// Cube and 3-D textures are left out because they have group methods of their own, with programs
// that take a face or a slice.
bool IsFlatKind(render::TextureType type) {
    return type == render::TEXTURE_TYPE_2D || type == render::TEXTURE_TYPE_2D_ARRAY ||
           type == render::TEXTURE_TYPE_2D_MULTISAMPLE || type == render::TEXTURE_TYPE_RECTANGLE;
}

}  // namespace

// Images.

DebugImageRender::DebugImageRender(int image2Ds, int imageCubes, int image3Ds)
    : m_MaxQuads(ShortIndexedCapacity(image2Ds + 6 * imageCubes + 16 * image3Ds, 4, "image quads")) {
    // One image takes one quad, a cube six and a 3-D texture is allowed sixteen slices. With 64
    // images, 4 cubes and 2 volumes that is 64 + 24 + 32 = 120 quads, or 480 vertices.
    m_Vertices.set_max_size(4 * size_t(m_MaxQuads), 0);
    CreateRenderingResources();
}

bool DebugImageRender::CreateRenderingResources() {
    const bool ok = CreateQuadBuffers(size_t(m_MaxQuads));
    // Nearest and clamped, or trilinear and repeating; the top level only.
    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    render::SamplerState::Desc point = builtins.m_PointClampSamplerState.GetDesc();
    // Equal minimum and maximum LOD pin sampling to level 0, whatever mip levels the texture has.
    point.m_MinLOD = point.m_MaxLOD = 0.0f;
    m_PointSampler.Create(point);
    render::SamplerState::Desc repeat = builtins.m_TrilinearWrapSamplerState.GetDesc();
    repeat.m_MinLOD = repeat.m_MaxLOD = 0.0f;
    m_RepeatSampler.Create(repeat);
    return ok;
}

void DebugImageRender::DestroyRenderingResources() {
    // The base class lets go of the input and the buffers; the samplers belong to this class and
    // are released here.
    Debug2DRenderBase::DestroyRenderingResources();
    m_PointSampler.Destroy();
    m_RepeatSampler.Destroy();
}

void DebugImageRender::OnEndFrame() {
    Debug2DRenderBase::OnEndFrame();
    m_QuadPosition = 0;
}

void DebugImageRender::DrawQuad(render::RenderContext& context, const render::DrawCallState& state,
                                const math::Matrix44T<float>& projection, const DebugImage2D<DebugDataBasic>& image,
                                float left, float top, float right, float bottom, PRIM_SHADER_TYPE type,
                                const char* samplerName, const render::SamplerState* sampler,
                                const std::function<void(render::ShaderProgram&)>& constants) {
    // Vertices are written into the slot of the current quad, but only these four are uploaded, to
    // the start of the buffer. That is why the draw below starts at index 0 whatever the slot.
    PrimVertPosUVCol* quad = &m_Vertices[size_t(4 * m_QuadPosition)];
    // Without a flip the top edge takes the larger v. With v from 0 to 1 the top row samples at 1
    // and the bottom at 0; m_FlipV exchanges the two.
    const float vTop = image.m_FlipV ? image.m_UVMin.y : image.m_UVMax.y;
    const float vBottom = image.m_FlipV ? image.m_UVMax.y : image.m_UVMin.y;
    const float corners[4][4] = {{left, bottom, image.m_UVMin.x, vBottom},
                                 {right, bottom, image.m_UVMax.x, vBottom},
                                 {right, top, image.m_UVMax.x, vTop},
                                 {left, top, image.m_UVMin.x, vTop}};
    for (int i = 0; i < 4; ++i) {
        quad[i].m_pos[0] = corners[i][0];
        quad[i].m_pos[1] = corners[i][1];
        quad[i].m_pos[2] = 1.0f;
        quad[i].m_uv[0] = corners[i][2];
        quad[i].m_uv[1] = corners[i][3];
        SetColour(quad[i].m_colour, image.m_Data.m_Colour);
    }
    m_LastQuad = quad;
    // The slot wraps round at capacity. Reusing one is harmless because its quad has already been
    // uploaded and drawn, so a volume with more than sixteen slices still draws in full.
    m_QuadPosition = (m_QuadPosition + 1) % m_MaxQuads;
    // A failed upload drops this quad alone; the slot has moved on already and the next call goes
    // ahead as usual.
    if (!m_VertexBuffer.Update(0, 4 * sizeof(PrimVertPosUVCol), quad)) return;

    render::ShaderProgram& program = Program(type);
    render::DrawCallState copy(state);
    copy.GetRenderPipelineState().SetShaderProgram(&program);
    // The sampler's uniform is looked up by name in the chosen program, so samplerName has to
    // match what that program declares: sTexture, sTextureCube or sTexture3D.
    copy.GetRenderPipelineState().SetPSTextureSamplerPair(
        0, image.m_Texture, program.GetUniformLocationIndex(HashedString(samplerName)), sampler, false);
    SetMatrices(program, projection);
    // The callback sets what differs between quads of one image, the cube face or the slice depth.
    // It runs after the program is chosen and before the draw; flat images pass none.
    if (constants) constants(program);
    m_Input.SetVertexStreamData(&program.GetVertexDecl(), &m_VertexBuffer.CurrentBuffer());
    copy.SetInputAssemblerState(&m_Input);
    context.DrawIndexedPrimitives(copy, render::PRIMITIVE_TRIANGLES, 6, 0);
}

void DebugImageRender::RenderImage2DGroup(render::RenderContext& context, const render::DrawCallState& state,
                                          const render::Viewport& viewport, const math::Matrix44T<float>& projection,
                                          const Group<DebugPrimitiveCollectorBasic::Image2D>& group) {
    const float w = float(viewport.m_Width), h = float(viewport.m_Height);
    for (const auto& entry : group) {
        const DebugPrimitiveCollectorBasic::Image2D& image = *entry.first;
        const render::Texture* texture = image.m_Texture;
        // A record with the wrong kind of texture is reported and skipped, and the rest of the
        // group is still drawn.
        if (texture == nullptr || !IsFlatKind(texture->GetType())) {
            TVK_ASSERT_ALWAYS("a 2-D debug image needs a flat texture");
            continue;
        }
        const render::TextureType kind = texture->GetType();
        const bool multisample = kind == render::TEXTURE_TYPE_2D_MULTISAMPLE;
        PRIM_SHADER_TYPE type = PRIM_SHADER_UV_COLOUR;
        // The order of these tests matters: a depth texture takes a depth program even if separate
        // channels are asked for as well, and multisampling is looked at inside that choice.
        if (image.m_DepthTexture) {
            type = multisample ? PRIM_SHADER_IMAGE2D_DEPTH_MULTISAMPLE : PRIM_SHADER_IMAGE2D_DEPTH;
        } else if (image.m_SeparateRGBA) {
            if (!TVK_VERIFY_MSG(kind == render::TEXTURE_TYPE_2D, "pTexture->GetType() == TEXTURE_TYPE_2D")) continue;
            type = PRIM_SHADER_IMAGE2D_SEPARATE_RGBA;
        } else if (multisample) {
            type = PRIM_SHADER_UV_COLOUR_MULTISAMPLE;
        } else if (kind == render::TEXTURE_TYPE_2D_ARRAY) {
            // GLSL has distinct sampler types for array, multisample and unsigned integer
            // textures, so each needs a program that declares the matching one.
            type = PRIM_SHADER_UV_COLOUR_ARRAY;
        } else if (texture->GetDesc().m_Format == render::FORMAT_R32_UINT) {
            type = PRIM_SHADER_UV_COLOUR_UINT;
        }
        const math::Rect<float>& r = image.m_Rect;
        // The rectangle is in fractions of the viewport. On 1280 by 720, x 0.25, y 0.5, width 0.5
        // and height 0.25 cover pixels 320 to 960 across and 360 to 540 down.
        DrawQuad(context, state, projection, image, r.x * w, r.y * h, (r.x + r.width) * w, (r.y + r.height) * h,
                 type, "sTexture", image.m_SeparateRGBA ? &m_RepeatSampler : &m_PointSampler, nullptr);
    }
}

void DebugImageRender::RenderImageCubeGroup(render::RenderContext& context, const render::DrawCallState& state,
                                            const render::Viewport& viewport,
                                            const math::Matrix44T<float>& projection,
                                            const Group<DebugPrimitiveCollectorBasic::ImageCube>& group) {
    const float w = float(viewport.m_Width), h = float(viewport.m_Height);
    for (const auto& entry : group) {
        const DebugPrimitiveCollectorBasic::ImageCube& image = *entry.first;
        const render::Texture* pTexture = image.m_Texture;
        if (!TVK_VERIFY(pTexture && (pTexture->GetType() == render::TEXTURE_TYPE_CUBE))) continue;
        // Negative sizes are made positive, so the cross extends right and down from the
        // rectangle's x and y.
        const float width = std::fabs(image.m_Rect.width), height = std::fabs(image.m_Rect.height);
        const float fw = width * 0.25f, fh = height * 0.33333334f;
        // +x, -x, +y, -y, +z, -z laid out as a cross, row 0 at the top.
        const float offsets[6][2] = {{width * 0.5f, fh}, {0.0f, fh},  {fw, 0.0f},
                                     {fw, height * 0.6666667f}, {fw, fh}, {width * 0.75f, fh}};
        // The cross is four faces wide and three high. In an area of 400 by 300 pixels each face
        // is 100 by 100: +z sits at (100, 100), +x to its right at (200, 100) and -z at (300,
        // 100).
        for (int face = 0; face < 6; ++face) {
            const float fx = image.m_Rect.x + offsets[face][0], fy = image.m_Rect.y + offsets[face][1];
            DrawQuad(context, state, projection, image, fx * w, fy * h, (fx + fw) * w, (fy + fh) * h,
                     image.m_DepthTexture ? PRIM_SHADER_IMAGECUBE_DEPTH : PRIM_SHADER_IMAGECUBE, "sTextureCube",
                     nullptr, [face](render::ShaderProgram& program) {
                         program.SetShaderConstInt1(program.GetUniformLocationIndex(CUBEMAP_FACE), face);
                     });
        }
    }
}

void DebugImageRender::RenderImage3DGroup(render::RenderContext& context, const render::DrawCallState& state,
                                          const render::Viewport& viewport, const math::Matrix44T<float>& projection,
                                          const Group<DebugPrimitiveCollectorBasic::Image3D>& group) {
    const float w = float(viewport.m_Width), h = float(viewport.m_Height);
    for (const auto& entry : group) {
        const DebugPrimitiveCollectorBasic::Image3D& image = *entry.first;
        const render::Texture* pTexture = image.m_Texture;
        if (!TVK_VERIFY(pTexture && (pTexture->GetType() == render::TEXTURE_TYPE_3D))) continue;
        if (!TVK_VERIFY(!image.m_DepthTexture)) continue;
        const uint32_t depth = pTexture->GetDesc().m_ArraySize;
        // An empty volume has no slices, and going on would divide the width by zero.
        if (depth == 0) continue;
        const math::Rect<float>& r = image.m_Rect;
        // The slices share the width equally. With x 0.1, width 0.8 and a depth of 4, each is 0.2
        // wide and slice 2 runs from 0.5 to 0.7 of the viewport.
        const float sliceWidth = r.width / float(depth);
        for (uint32_t i = 0; i < depth; ++i) {
            const float sliceZ = float(i) / float(depth);
            DrawQuad(context, state, projection, image, (r.x + float(i) * sliceWidth) * w, r.y * h,
                     (r.x + float(i + 1) * sliceWidth) * w, (r.y + r.height) * h, PRIM_SHADER_IMAGE3D, "sTexture3D",
                     nullptr, [sliceZ](render::ShaderProgram& program) {
                         program.SetShaderConstFloat1(program.GetUniformLocationIndex(SLICE_Z), sliceZ);
                     });
        }
    }
}

// Filled shapes.

DebugColouredShapesRender::DebugColouredShapesRender(int maxShapes, unsigned verticesPerShape,
                                                     unsigned indicesPerShape, const char* what)
    : m_VerticesPerShape(verticesPerShape),
      m_IndicesPerShape(indicesPerShape),
      m_MaxShapes(ShortIndexedCapacity(maxShapes, verticesPerShape, what)) {
    // The storage holds one full batch, using the capacity already cut to what 16-bit indices can
    // reach.
    m_Vertices.set_max_size(verticesPerShape * size_t(m_MaxShapes), 0);
}

void DebugColouredShapesRender::ShapeWritten(render::RenderContext& context, const render::DrawCallState& state,
                                             const math::Matrix44T<float>& projection) {
    // Called after a shape's vertices are complete. A full batch is drawn at once and the count
    // starts again at 0, so a group may exceed the capacity: 250 shapes with room for 100 give
    // batches of 100, 100 and 50.
    if (++m_Count < m_MaxShapes) return;
    RenderBatch(context, state, projection, size_t(m_Count));
    m_Count = 0;
}

void DebugColouredShapesRender::DrawRemaining(render::RenderContext& context, const render::DrawCallState& state,
                                              const math::Matrix44T<float>& projection) {
    // Draws the part batch left at the end of a group. The count is not reset here, so the group
    // methods set it to 0 before they start.
    if (m_Count > 0) RenderBatch(context, state, projection, size_t(m_Count));
}

void DebugColouredShapesRender::RenderBatch(render::RenderContext& context, const render::DrawCallState& state,
                                            const math::Matrix44T<float>& projection, size_t shapes) {
    if (!TVK_VERIFY(shapes <= (size_t)m_MaxShapes)) return;
    // Only the vertices in use are uploaded, and nothing is drawn if that fails, since the buffer
    // would not hold this batch.
    if (!m_VertexBuffer.Update(0, uint32_t(shapes * m_VerticesPerShape * sizeof(PrimVertPosCol)), m_Vertices.data())) {
        return;
    }
    DrawColoured(context, state, projection, m_Input, m_VertexBuffer.CurrentBuffer(),
                 uint32_t(m_IndicesPerShape * shapes));
}

// Rectangles.

DebugRect2DRender::DebugRect2DRender(int maxQuads) : DebugColouredShapesRender(maxQuads, 4, 6, "rectangles") {
    // Runs after the base constructor, because the index buffer is sized from the m_MaxShapes
    // settled there.
    CreateRenderingResources();
}

bool DebugRect2DRender::CreateRenderingResources() { return CreateQuadBuffers(size_t(m_MaxShapes)); }

void DebugRect2DRender::OnEndFrame() {
    Debug2DRenderBase::OnEndFrame();
    m_Count = 0;
}

void DebugRect2DRender::RenderRect2DGroup(render::RenderContext& context, const render::DrawCallState& state,
                                          unsigned, unsigned height, const render::Viewport& viewport,
                                          const math::Matrix44T<float>& projection, const Group& group) {
    if (group.empty()) return;
    m_Count = 0;
    for (const auto& entry : group) {
        const DebugPrimitiveCollectorBasic::Rect2D& rect = *entry.first;
        float x = float(rect.m_Rect.x), y = float(rect.m_Rect.y);
        const float w = float(rect.m_Rect.width), h = float(rect.m_Rect.height);
        // A bottom origin is turned into a top one by taking off the height as well, since y then
        // names the lower edge. With a target height of 720, y 10 and h 30 give a top edge at 680.
        if (rect.m_BottomOrigin) y = float(height) - y - h;
        // The viewport's offset is added after the flip, which works on the height passed in and
        // not on the viewport's.
        x += float(viewport.m_X);
        y += float(viewport.m_Y);
        // The corners run bottom left, bottom right, top right, top left, the same order as in
        // DrawQuad, so one quad index pattern serves both.
        const math::Vector3T<float> corners[4] = {{x, y + h, 1.0f}, {x + w, y + h, 1.0f}, {x + w, y, 1.0f},
                                                  {x, y, 1.0f}};
        PrimVertPosCol* vertices = NextShape();
        for (int i = 0; i < 4; ++i) SetPrimVert(vertices[i], corners[i], rect.m_Data.m_Colour);
        ShapeWritten(context, state, projection);
    }
    DrawRemaining(context, state, projection);
}

// Circles.

DebugCircle2DRender::DebugCircle2DRender(int maxCircles)
    : DebugColouredShapesRender(maxCircles, POINTS, INDICES, "circles") {
    CreateRenderingResources();
    static const float UNIT[POINTS][2] = {{0, 0},           {0, 1},           {0.383f, 0.924f}, {0.707f, 0.707f},
                                          {0.924f, 0.383f}, {1, 0},           {0.924f, -0.383f}, {0.707f, -0.707f},
                                          {0.383f, -0.924f}, {0, -1},          {-0.383f, -0.924f},
                                          {-0.707f, -0.707f}, {-0.924f, -0.383f}, {-1, 0},
                                          {-0.924f, 0.383f}, {-0.707f, 0.707f}, {-0.383f, 0.924f}};
    // Point 0 is the centre and points 1 to 16 lie on the rim, 22.5 degrees apart; 0.383 and 0.924
    // are the sine and cosine of that angle. The index buffer depends on this order.
    for (unsigned p = 0; p < POINTS; ++p) m_UnitCircle[p] = math::Point<float>{UNIT[p][0], UNIT[p][1]};
}

bool DebugCircle2DRender::CreateRenderingResources() {
    std::vector<uint16_t> circleIndexData(INDICES * size_t(m_MaxShapes));
    size_t shortOffset = 0;
    for (unsigned c = 0; c < unsigned(m_MaxShapes); ++c) {
        const uint16_t b = uint16_t(POINTS * c);
        // Fifteen triangles join the centre to neighbouring rim points, the later point first. For
        // circle 0 they run from 0, 2, 1 to 0, 16, 15.
        for (uint16_t k = 0; k < 15; ++k) {
            for (uint16_t i : {b, uint16_t(b + 2 + k), uint16_t(b + 1 + k)}) circleIndexData[shortOffset++] = i;
        }
        // The sixteenth triangle closes the fan from the last rim point back to the first. It
        // keeps the later point first, so its winding matches the others.
        for (uint16_t i : {b, uint16_t(b + 1), uint16_t(b + 16)}) circleIndexData[shortOffset++] = i;
    }
    TVK_ASSERT(shortOffset == circleIndexData.size());
    const bool ok = m_Indices.Create(uint32_t(circleIndexData.size() * sizeof(uint16_t)), 0, circleIndexData.data(),
                                     render::INDEX_TYPE_USHORT);
    SetUpInput(m_Input, m_Indices);
    return ok;
}

void DebugCircle2DRender::RenderCircle2DGroup(render::RenderContext& context, const render::DrawCallState& state,
                                              unsigned, unsigned height, const render::Viewport& viewport,
                                              const math::Matrix44T<float>& projection, const Group& group) {
    if (group.empty()) return;
    m_Count = 0;
    for (const auto& entry : group) {
        const DebugPrimitiveCollectorBasic::Circle2D& circle = *entry.first;
        const float cx = circle.m_Centre.x;
        // Only the centre is flipped, with no size to take off as there is for a rectangle,
        // because the points are laid out evenly around it.
        const float cy = circle.m_BottomOrigin ? float(height) - circle.m_Centre.y : circle.m_Centre.y;
        PrimVertPosCol* vertices = NextShape();
        for (unsigned k = 0; k < POINTS; ++k) {
            // Scales the unit circle by the radius and moves it to the centre, so every circle has
            // the same 16 sides however large it is.
            const math::Vector3T<float> p(float(viewport.m_X) + cx + m_UnitCircle[k].x * circle.m_Radius,
                                          float(viewport.m_Y) + cy + m_UnitCircle[k].y * circle.m_Radius, 1.0f);
            SetPrimVert(vertices[k], p, circle.m_Data.m_Colour);
        }
        ShapeWritten(context, state, projection);
    }
    DrawRemaining(context, state, projection);
}

// 2-D text.

DebugText2DRender::LabelHook DebugText2DRender::m_debugText2DRenderCallback;
// Both hooks are static, so setting one affects every renderer of the class.
std::function<void()> DebugText2DRender::m_debugText2DRenderGuiRenderCallback;

bool Debug2DRenderBase::CreateQuadBuffers(size_t quads) {
    // Shared by images, rectangles and text, which all draw quads. The input is set up even when
    // creation fails, so callers go by the returned flag.
    const bool ok = CreateQuadIndices(m_Indices, quads);
    SetUpInput(m_Input, m_Indices);
    return ok;
}

void Debug2DRenderBase::DestroyRenderingResources() {
    // The input is reset first so that it no longer refers to the index buffer destroyed next.
    m_Input = render::InputAssemblerState();
    // The text renderer creates its indices only when a label needs them, so there may be none to
    // destroy.
    if (m_Indices.IsCreated()) m_Indices.Destroy();
    m_VertexBuffer.Destroy();
}

void DebugText2DRender::Render(render::RenderContext& context, const render::DrawCallState& state,
                               const render::Viewport& viewport, const math::Matrix44T<float>& projection,
                               const Group& group) {
    if (group.empty()) return;
    const math::Matrix44T<float> m = math::Matrix44T<float>() * projection;
    const float w = float(viewport.m_Width), h = float(viewport.m_Height);
    for (const auto& entry : group) {
        const DebugPrimitiveCollectorBasic::Text2D& label = *entry.first;
        // Label positions are fractions of the viewport: (0.5, 0.25) on 1280 by 720 starts at
        // pixel (640, 180).
        const float px = w * label.m_Position.x, py = h * label.m_Position.y;
        const math::Vector4T<float> p = math::Vector4T<float>(px, py, 0.0f, 1.0f) * m;
        const uint32_t colour = DebugColourToRGBA(label.m_Data.m_Colour);
        // A hook takes over the label completely: it gets the transformed position and the packed
        // colour, and no font quads are built.
        if (m_debugText2DRenderCallback) {
            m_debugText2DRenderCallback(state, p, label.m_Text.c_str(), colour);
            continue;
        }
        // Buffers are made for the first label that needs them, so a program that draws through
        // the hook does not create them here. If creation fails the label is skipped and the next
        // one tries again.
        if (!m_Indices.IsCreated()) {
            if (!CreateQuadBuffers(MAX_GLYPH_QUADS)) continue;
            m_Glyphs.set_max_size(4 * MAX_GLYPH_QUADS, 0);
        }
        // The font's table covers the printable ASCII range only: anything
        // else would index outside it.
        std::string text = label.m_Text;
        // Works byte by byte, so a two-byte UTF-8 character shows as two question marks, and so
        // does a tab as one. A newline is kept because the font code starts a new line on it.
        for (char& c : text) {
            if (c != '\n' && (c < 32 || c > 126)) c = '?';
        }
        struct StbVertex {
            float x, y, z;
            unsigned char colour[4];
        };
        // stb_easy_font writes vertices of exactly 16 bytes, three floats and four colour bytes.
        // With any other size the reads from raw below would be out of step.
        static_assert(sizeof(StbVertex) == 16);
        std::vector<StbVertex> raw(4 * MAX_GLYPH_QUADS);
        unsigned char rgba[4] = {uint8_t(colour >> 24), uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
        // Returns the number of quads written and stops when the buffer is full, so a very long
        // label is cut short and does not overrun.
        const int quads = stb_easy_font_print(px, py, text.data(), rgba, raw.data(), int(raw.size() * sizeof(StbVertex)));
        m_LastGlyphQuads = unsigned(std::clamp(quads, 0, int(MAX_GLYPH_QUADS)));
        // An empty label or one of spaces alone gives no quads, so there is nothing to upload.
        if (m_LastGlyphQuads == 0) continue;
        for (size_t v = 0; v < 4 * size_t(m_LastGlyphQuads); ++v) {
            // Only x and y are carried over from the font's vertices; the colour comes from the
            // label, in the layout of the colour program.
            SetPrimVert(m_Glyphs[v], math::Vector3T<float>(raw[v].x, raw[v].y, 0.0f), label.m_Data.m_Colour);
        }
        // After a failed upload the buffers are destroyed, which makes IsCreated false, so the
        // next label builds them afresh.
        if (!m_VertexBuffer.Update(0, uint32_t(4 * m_LastGlyphQuads * sizeof(PrimVertPosCol)), m_Glyphs.data())) {
            DestroyRenderingResources();
            continue;
        }
        // Text replaces the caller's rasteriser with the built-in back-face culling one;
        // rectangles and circles keep the caller's.
        DrawColoured(context, state, m, m_Input, m_VertexBuffer.CurrentBuffer(), 6 * m_LastGlyphQuads,
                     &render::BuiltinStates::Instance().m_CullBackRasteriserState);
    }
    // Runs once after all the labels, so a hook that queued them can draw them together. An empty
    // group returns earlier and does not reach it.
    if (m_debugText2DRenderGuiRenderCallback) m_debugText2DRenderGuiRenderCallback();
}

// 3-D text.

int DebugTextRender::m_debugTextRange = 15000;
DebugTextRender::LabelHook DebugTextRender::m_debugTextRenderCallback;
std::function<void()> DebugTextRender::m_debugTextRenderGuiRenderCallback;

void DebugTextRender::Render(render::RenderContext&, const render::DrawCallState& state,
                             const graphics::ViewTransforms& view, const Group& group, bool) {
    // There is no built-in drawing for labels in the world: without the hook nothing happens.
    if (!m_debugTextRenderCallback || group.empty()) return;
    // Vectors multiply from the left here, so the view is applied first and the projection second.
    const math::Matrix44T<float> vp = view.GetViewMatrix() * view.GetProjMatrix();
    const float range = float(m_debugTextRange);
    math::Vector4T<float> p;
    const math::Vector3T<float>* previous = nullptr;
    for (const auto& entry : group) {
        const DebugPrimitiveCollectorBasic::Text& label = *entry.first;
        // Only neighbouring labels are compared, so those sharing a point have to follow one
        // another in the group to be stacked.
        if (previous != nullptr && *previous == label.m_Position) {
            // Labels at one point are stacked upwards rather than drawn over
            // one another.
            p.y -= 20.0f;
        } else {
            p = math::Vector4T<float>(label.m_Position.x, label.m_Position.y, label.m_Position.z, 1.0f) * vp;
            // x, y and z are divided but w is left as it is, because the range test and the fade
            // below use it as the distance.
            p.x /= p.w;
            p.y /= p.w;
            p.z /= p.w;
            previous = &label.m_Position;
        }
        // Drops labels behind the viewer or beyond the range. Stacked labels keep the w of the
        // first one, so they are dropped with it.
        if (p.w <= 0.0f || p.w > range) continue;
        // Labels fade evenly with distance but not below a tenth, so one near the limit can still
        // be read before it disappears.
        const float fade = std::clamp((range - p.w) / range, 0.1f, 1.0f);
        // The fade replaces the label's own alpha in the lowest byte. At w 7500 with a range of
        // 15000 the fade is 0.5 and the alpha 127; the floor of 0.1 gives 25.
        const uint32_t colour = (DebugColourToRGBA(label.m_Data.m_Colour) & 0xFFFFFF00u) | uint32_t(fade * 255.0f);
        m_debugTextRenderCallback(state, p, label.m_Text.c_str(), colour);
    }
    // Called once after the loop, even if every label was out of range.
    if (m_debugTextRenderGuiRenderCallback) m_debugTextRenderGuiRenderCallback();
}

}  // namespace tvk
