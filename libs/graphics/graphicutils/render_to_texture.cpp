/*
 * Copies a texture onto a render target by drawing a quad that spans clip space, choosing program
 * and quad from the kinds of target and source. The copy functions share one path: check the
 * arguments, copy the caller's draw state, set targets and viewport on the copy, bind program and
 * source, then draw. The helper's copy methods end in Draw, which lends the state an input
 * description for that one call, while RenderToTexture builds and destroys its own buffers.
 * Constants are set on the program object, not in the draw state, so they must be set before the
 * draw that needs them. The RenderQuad overloads skip this path and leave program and targets to
 * the caller.
 */
#include "graphics/graphicutils/render_to_texture.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/graphicutils/primitive_shader_family.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/utils/format.h"
#include "math/matrix/matrix44.h"

namespace tvk::graphicutils {

namespace {

// Corners in strip order: top left, top right, bottom left, bottom right. Vertices 0-1-2 and 1-2-3
// then form the two triangles, so changing the order would leave part of the square uncovered.
const PrimVertPos QUAD_POS[4] = {{{-1.0f, 1.0f, 1.0f}}, {{1.0f, 1.0f, 1.0f}}, {{-1.0f, -1.0f, 1.0f}},
                                 {{1.0f, -1.0f, 1.0f}}};
// The same strip order as QUAD_POS. The v coordinate is 1 at the top edge and 0 at the bottom,
// which matches GL's bottom-up texture rows, so the copy is not flipped.
const PrimVertPosUV QUAD_UV[4] = {{{-1.0f, 1.0f, 0.0f}, {0.0f, 1.0f}},
                                  {{1.0f, 1.0f, 0.0f}, {1.0f, 1.0f}},
                                  {{-1.0f, -1.0f, 0.0f}, {0.0f, 0.0f}},
                                  {{1.0f, -1.0f, 0.0f}, {1.0f, 0.0f}}};
const PrimVertPosUVCol QUAD_UV_COL[4] = {{{-1.0f, 1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
                                         {{1.0f, 1.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
                                         {{-1.0f, -1.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
                                         {{1.0f, -1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}};

// These must match the uniform names declared in the primitive programs, since constants and
// texture locations are looked up by them.
const HashedString WORLD_MAT("uWorldMat");
const HashedString VIEW_PROJ_MAT("uViewProjMat");
const HashedString TEXTURE("sTexture");
const HashedString TEXTURE_CUBE("sTextureCube");
const HashedString CUBEMAP_FACE("uCubemapFace");
const HashedString EXPLICIT_DEPTH("uExplicitDepth");

// The texture unit every copy reads its source from.
constexpr uint32_t SOURCE_SLOT = 0;

render::ShaderProgram& Program(PRIM_SHADER_TYPE type) {
    return PrimitiveShaderFamily::Use().GetShaderProgram(type);
}

// The quad corners are already in clip space, -1 to 1, so both matrices must leave them unchanged.
// The program is shared with other users, and a GL uniform keeps its last value, so a matrix left
// from an earlier draw would displace the quad.
void SetIdentityMatrices(render::ShaderProgram& program) {
    const math::Matrix44 identity;
    program.SetShaderConstMatrix4(WORLD_MAT, 1u, &identity);
    program.SetShaderConstMatrix4(VIEW_PROJ_MAT, 1u, &identity);
}

// The location index is asked of the same program that is put into the state; an index taken from
// another program could name a different uniform.
void BindSource(render::DrawCallState& state, render::ShaderProgram& program, const HashedString& variable,
                const render::Texture* source, const render::SamplerState* sampler) {
    state.GetRenderPipelineState().SetShaderProgram(&program);
    state.GetRenderPipelineState().SetPSTextureSamplerPair(SOURCE_SLOT, source,
                                                           program.GetUniformLocationIndex(variable), sampler, false);
}

// Takes the size from the first colour target, or from the depth texture when there are no colour
// targets. A 1024 x 512 colour target gives a viewport 1024 wide and 512 high. Without a texture
// to measure, the default-constructed viewport is returned.
render::Viewport WholeTarget(const render::RenderTargets& targets) {
    render::Viewport viewport;
    const render::RenderTargets::TextureList& colours = targets.GetColourTargetTextures();
    const render::Texture* first = !colours.empty() ? colours[0] : targets.GetDepthStencilTargetTexture();
    if (first != nullptr) {
        viewport.m_Width = int32_t(first->GetDesc().m_Width);
        viewport.m_Height = int32_t(first->GetDesc().m_Height);
    }
    return viewport;
}

// The kind that decides the program: that of the first colour target, 2-D
// for a set of depth only.
render::TextureType TargetKind(const render::RenderTargets& targets) {
    const render::RenderTargets::TextureList& colours = targets.GetColourTargetTextures();
    // The empty test has to come first, as colours[0] does not exist in an empty list. A null
    // first entry also counts as 2-D.
    return colours.empty() || colours[0] == nullptr ? render::TEXTURE_TYPE_2D : colours[0]->GetType();
}

// Accepts 0 up to CUBE_FACE_COUNT - 1; -1 and CUBE_FACE_COUNT itself are refused.
bool IsCubeFace(int32_t face) { return face >= 0 && face < int32_t(render::CUBE_FACE_COUNT); }

void SetTargets(render::DrawCallState& state, const render::RenderTargets& destination,
                const render::Viewport* viewport) {
    // A caller's viewport is taken as it is, without being fitted to the target's size.
    const render::Viewport chosen = viewport != nullptr ? *viewport : WholeTarget(destination);
    render::OutputMergerState& output = state.GetOutputMergerState();
    output.SetRenderTargets(&destination);
    output.SetViewports(&chosen, 1);
}

}  // namespace

// The checks come before the buffers and the state copy, so a refused call neither clears nor
// draws. Depth and blend settings are not replaced here, so those in the caller's state apply to
// the quad.
void RenderToTexture(const render::RenderTargets& destination, const render::Texture& source,
                     render::RenderContext& context, const render::DrawCallState& state, int32_t cubeFace) {
    if (!TVK_VERIFY_MSG(!destination.GetColourTargetTextures().empty(),
                        "!dstTextureRT.GetColourTargetTextures().empty()")) {
        return;
    }
    const render::TextureType kind = TargetKind(destination);
    const bool cube = kind == render::TEXTURE_TYPE_CUBE;
    // A renderbuffer target is refused here, although RenderTextureToQuad accepts one.
    if (!cube && kind != render::TEXTURE_TYPE_2D && kind != render::TEXTURE_TYPE_2D_MULTISAMPLE) {
        TVK_ASSERT_ALWAYS("RenderToTexture cannot draw into a target of kind 0x%x", unsigned(kind));
        return;
    }
    // The face is checked for cube targets alone; with a 2-D target the argument is ignored, so -1
    // is accepted there.
    if (cube && !TVK_VERIFY_MSG(IsCubeFace(cubeFace), "iCubemapFace >= 0 && iCubemapFace < CUBEFACE_NTYPES")) return;

    // These corners run around the square, unlike the strip quads above: top left, top right,
    // bottom right, bottom left. The indices 0-1-2 and 2-3-0 split it along the diagonal from
    // corner 0 to corner 2, so this order and the index list must change together.
    static const PrimVertPosUVCol VERTICES[4] = {{{-1.0f, 1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
                                                 {{1.0f, 1.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
                                                 {{1.0f, -1.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
                                                 {{-1.0f, -1.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}};
    static const uint8_t INDICES[6] = {0, 1, 2, 2, 3, 0};
    render::VertexBuffer vertices;
    render::IndexBuffer indices;
    if (!vertices.Create(sizeof(VERTICES), 0, VERTICES) ||
        !indices.Create(sizeof(INDICES), 0, INDICES, render::INDEX_TYPE_UBYTE)) {
        return;
    }

    render::DrawCallState copy(state);
    SetTargets(copy, destination, nullptr);
    render::OutputMergerState& output = copy.GetOutputMergerState();
    const math::Vector4 transparent(0.0f, 0.0f, 0.0f, 0.0f);
    output.SetClearColours(&transparent, 1);
    // Colour is cleared in any case, while depth and stencil are added by what the format holds. A
    // format with 24 depth and 8 stencil bits gets all three flags; one with 0 stencil bits gets
    // colour and depth.
    uint32_t clears = render::OutputMergerState::CLEAR_COLOUR;
    if (const render::Texture* depth = destination.GetDepthStencilTargetTexture()) {
        if (render::GetFormatDepthBits(depth->GetDesc().m_Format) > 0) clears |= render::OutputMergerState::CLEAR_DEPTH;
        if (render::GetFormatStencilBits(depth->GetDesc().m_Format) > 0) {
            clears |= render::OutputMergerState::CLEAR_STENCIL;
        }
    }
    output.SetClearFlags(clears);
    // 1.0 is the far end of the depth range, so a less-than test in the caller's state lets the
    // quad through.
    output.SetDepthStencilClear(1.0f, 0);

    // The program and the sampler name on the next line both follow from `cube` and have to agree,
    // because the name is looked up in that program.
    render::ShaderProgram& program = Program(cube ? PRIM_SHADER_IMAGECUBE : PRIM_SHADER_UV_COLOUR);
    BindSource(copy, program, cube ? TEXTURE_CUBE : TEXTURE, &source, nullptr);
    SetIdentityMatrices(program);
    if (cube) program.SetShaderConstInt1(CUBEMAP_FACE, cubeFace);

    render::InputAssemblerState input;
    input.SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
    input.SetVertexStreamData(&program.GetVertexDecl(), &vertices);
    input.SetIndexBuffer(&indices);
    copy.SetInputAssemblerState(&input);
    // Six indices make two triangles.
    context.DrawIndexedPrimitives(copy, render::PRIMITIVE_TRIANGLES, 6, 0);
    // Back to the default vertex-array object, so that nothing keeps the
    // temporary buffers bound.
    context.SetInputAssemblerState(nullptr);
    vertices.Destroy();
    indices.Destroy();
}

// During construction a virtual call reaches this class's version and not an override, which the
// qualified name makes plain. The result is not kept, so a caller learns of a failure through
// IsCreated.
RenderToTextureHelper::RenderToTextureHelper() { RenderToTextureHelper::CreateRenderingResources(); }

RenderToTextureHelper::~RenderToTextureHelper() { RenderToTextureHelper::DestroyRenderingResources(); }

// Leaves either all three quads or none, and calling it again once they exist does nothing.
// IsCreated looks at m_quadUV alone, so the clean-up after a failure matters: if m_quadUVCol
// failed and m_quadUV stayed, the next call would return true with the coloured quad missing.
bool RenderToTextureHelper::CreateRenderingResources() {
    if (IsCreated()) return true;
    const bool ok = m_quadPos.Create(sizeof(QUAD_POS), 0, QUAD_POS) && m_quadUV.Create(sizeof(QUAD_UV), 0, QUAD_UV) &&
                    m_quadUVCol.Create(sizeof(QUAD_UV_COL), 0, QUAD_UV_COL);
    if (!ok) DestroyRenderingResources();
    return ok;
}

void RenderToTextureHelper::DestroyRenderingResources() {
    // The quads are tested one by one because a creation that failed part way leaves just the
    // earlier ones.
    for (render::VertexBuffer* quad : {&m_quadPos, &m_quadUV, &m_quadUVCol}) {
        if (quad->IsCreated()) quad->Destroy();
    }
}

// The final step of the helper's copy methods. The buffer is read through the program's vertex
// declaration, so the quad passed in must have the layout that program expects.
void RenderToTextureHelper::Draw(render::RenderContext& context, render::DrawCallState& state,
                                 render::ShaderProgram& program, const render::VertexBuffer& quad) const {
    // A state of our own for each draw, so that helpers on several render
    // threads never share one.
    render::InputAssemblerState input;
    input.SetPrimitiveType(render::PRIMITIVE_TRIANGLE_STRIP);
    input.SetVertexStreamData(&program.GetVertexDecl(), &quad);
    state.SetInputAssemblerState(&input);
    context.DrawPrimitives(state, render::PRIMITIVE_TRIANGLE_STRIP, 0, 4);
    // `input` ends with this function, so the state must not go on referring to it.
    state.SetInputAssemblerState(nullptr);
}

// The target's kind is decided first, and for flat targets the source's format and type then
// choose between a depth, a plain colour and a multisample colour copy. All settings go onto a
// copy of the state, so a refused target leaves the caller's state as it was.
void RenderToTextureHelper::RenderTextureToQuad(render::RenderContext& context, const render::DrawCallState& state,
                                                const render::RenderTargets* destination,
                                                const render::Texture* source, const render::SamplerState* sampler,
                                                const render::Viewport* viewport, int32_t cubeFace) const {
    if (!TVK_VERIFY_MSG(source != nullptr, "srcTexture") || !TVK_VERIFY_MSG(destination != nullptr, "dstTextureRT")) {
        return;
    }
    render::DrawCallState copy(state);
    SetTargets(copy, *destination, viewport);
    const render::TextureType kind = TargetKind(*destination);
    const render::BuiltinStates& builtins = render::BuiltinStates::Instance();
    // A set with depth only is reported as 2-D by TargetKind, so a pure depth copy comes through
    // here too.
    if (kind == render::TEXTURE_TYPE_2D || kind == render::TEXTURE_TYPE_RENDERBUFFER ||
        kind == render::TEXTURE_TYPE_2D_MULTISAMPLE) {
        // Both conditions are needed: a depth source drawn into a set without a depth texture
        // takes the colour path below.
        const bool copiesDepth = render::GetFormatDepthBits(source->GetDesc().m_Format) > 0 &&
                                 destination->GetDepthStencilTargetTexture() != nullptr;
        PRIM_SHADER_TYPE type = PRIM_SHADER_UV;
        if (copiesDepth) {
            // GL writes depth only while the depth test is enabled, so the depth-disabled state of
            // the other branch would not do here.
            copy.GetRenderPipelineState().SetDepthStencilState(&builtins.m_DefaultDepthStencilState);
            // The program writes no colour, which GL leaves undefined rather
            // than untouched: the target's colour is kept by masking it.
            copy.GetRenderPipelineState().SetBlendState(&builtins.m_NoColourWriteBlendState);
            render::OutputMergerState& output = copy.GetOutputMergerState();
            // With a less-than test, clearing to 1.0 first lets source depths below 1.0 through
            // whatever the target held before. Stencil is not among the flags.
            output.SetClearFlags(render::OutputMergerState::CLEAR_DEPTH);
            output.SetDepthStencilClear(1.0f, 0);
            type = PRIM_SHADER_UV_DEPTH;
        } else {
            // With the depth test off the quad neither fails against existing depth nor writes its
            // own. The clear flags are untouched in this branch, so the caller's apply.
            copy.GetRenderPipelineState().SetDepthStencilState(&builtins.m_DepthDisabledDepthStencilState);
            // Without the device capability a multisample source stays with PRIM_SHADER_UV.
            if (source->GetType() == render::TEXTURE_TYPE_2D_MULTISAMPLE &&
                render::RenderDevice::Instance().GetDeviceCaps().m_MultisampleTextures) {
                type = PRIM_SHADER_UV_COLOUR_MULTISAMPLE;
            }
        }
        render::ShaderProgram& program = Program(type);
        BindSource(copy, program, TEXTURE, source, sampler);
        SetIdentityMatrices(program);
        // The quad must follow the program: the multisample colour program is given the vertices
        // that carry a colour, the other two those without.
        Draw(context, copy, program, type == PRIM_SHADER_UV_COLOUR_MULTISAMPLE ? m_quadUVCol : m_quadUV);
        return;
    }
    // Depth and blend states are not replaced for a cube face, so the caller's stay in force.
    if (kind == render::TEXTURE_TYPE_CUBE) {
        if (!TVK_VERIFY_MSG(IsCubeFace(cubeFace), "iCubemapFace >= 0 && iCubemapFace < CUBEFACE_NTYPES")) return;
        render::ShaderProgram& program = Program(PRIM_SHADER_IMAGECUBE);
        BindSource(copy, program, TEXTURE_CUBE, source, sampler);
        SetIdentityMatrices(program);
        program.SetShaderConstInt1(CUBEMAP_FACE, cubeFace);
        Draw(context, copy, program, m_quadUVCol);
        return;
    }
    // Rectangle targets are among those that end here, though RenderTextureToQuadDepth takes them.
    TVK_ASSERT_ALWAYS("RenderTextureToQuad cannot draw into a target of kind 0x%x", unsigned(kind));
}

// The target's kind is not examined and no constants, depth state or clear flags are set, so the
// caller prepares these beforehand. The program must accept the layout of m_quadUV, position and
// texture coordinates.
void RenderToTextureHelper::RenderTextureToQuad(render::RenderContext& context, const render::DrawCallState& state,
                                                const render::RenderTargets* destination,
                                                const render::Texture* source, const render::SamplerState* sampler,
                                                const render::Viewport* viewport, render::ShaderProgram& program,
                                                const HashedString& variable) const {
    if (!TVK_VERIFY_MSG(source != nullptr, "srcTexture") || !TVK_VERIFY_MSG(destination != nullptr, "dstTextureRT")) {
        return;
    }
    render::DrawCallState copy(state);
    SetTargets(copy, *destination, viewport);
    BindSource(copy, program, variable, source, sampler);
    Draw(context, copy, program, m_quadUV);
}

void RenderToTextureHelper::RenderTextureToQuadDepth(render::RenderContext& context,
                                                     const render::DrawCallState& state,
                                                     const render::RenderTargets* destination,
                                                     const render::Texture* source, float depth,
                                                     const render::Viewport* viewport) const {
    if (!TVK_VERIFY_MSG(source != nullptr, "srcTexture") || !TVK_VERIFY_MSG(destination != nullptr, "dstTextureRT")) {
        return;
    }
    const render::TextureType kind = TargetKind(*destination);
    if (kind != render::TEXTURE_TYPE_2D && kind != render::TEXTURE_TYPE_RECTANGLE && kind != render::TEXTURE_TYPE_CUBE &&
        kind != render::TEXTURE_TYPE_2D_MULTISAMPLE) {
        TVK_ASSERT_ALWAYS("RenderTextureToQuadDepth cannot draw into a target of kind 0x%x", unsigned(kind));
        return;
    }
    // The source's type picks the program here; the target's kind was needed just for the check
    // above.
    const bool singleSampled =
        source->GetType() == render::TEXTURE_TYPE_2D || source->GetType() == render::TEXTURE_TYPE_RECTANGLE;
    render::DrawCallState copy(state);
    SetTargets(copy, *destination, viewport);
    render::ShaderProgram& program =
        Program(singleSampled ? PRIM_SHADER_UV_EXPLICITDEPTH : PRIM_SHADER_UV_EXPLICITDEPTH_MULTISAMPLE);
    BindSource(copy, program, TEXTURE, source, nullptr);
    SetIdentityMatrices(program);
    // A depth of 1.5 becomes 1.0 and -0.2 becomes 0.0. The depth state is the caller's, so that
    // state decides whether this value is tested or written.
    program.SetShaderConstFloat1(EXPLICIT_DEPTH, std::clamp(depth, 0.0f, 1.0f));
    Draw(context, copy, program, m_quadUV);
}

// Binds none of the helper's quads: the state must already name a vertex source of four strip
// vertices, along with program and targets.
void RenderToTextureHelper::RenderQuad(render::RenderContext& context, render::DrawCallState& state) const {
    context.DrawPrimitives(state, render::PRIMITIVE_TRIANGLE_STRIP, 0, 4);
}

void RenderToTextureHelper::RenderQuad(render::RenderContext& context) const {
    // The input state is reset before the buffer is bound directly. No vertex declaration is
    // passed on this path, so the stride is given by hand and must stay the size of m_quadUV's
    // vertex type.
    context.SetInputAssemblerState(nullptr);
    context.SetVertexBuffer(&m_quadUV, 0, sizeof(PrimVertPosUV));
    context.DrawPrimitives(render::PRIMITIVE_TRIANGLE_STRIP, 0, 4);
}

}  // namespace tvk::graphicutils
