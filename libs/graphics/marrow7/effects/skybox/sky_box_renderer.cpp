/*
 * Draws a sky box's cube maps as a four-vertex strip that covers the viewport.
 * CreateRenderingResources prepares the vertex layout and a dynamic buffer; Render then takes the
 * shader for the pass from the box's material, has UpdateVertexBuffer refill the corners, binds
 * both maps and draws. The vertices and m_projection are members rewritten for each draw, so they
 * hold the values of the last view only. The non-oblique projection has to be set before drawing,
 * because the corner directions are derived from it.
 */
#include "graphics/marrow7/effects/skybox/sky_box_renderer.h"

#include "core/assert.h"
#include "graphics/marrow7/effects/skybox/sky_box.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/textures/texture_cube.h"
#include "math/frustum/frustum.h"
#include "math/matrix/projection.h"

namespace tvk::graphics {

namespace {
constexpr uint32_t VERTEX_BYTES = 4 * sizeof(SkyBoxVertex);

math::Vector3T<float> Minus(const math::Vector3T<float>& a, const math::Vector3T<float>& b) {
    return math::Vector3T<float>(a.x - b.x, a.y - b.y, a.z - b.z);
}
}  // namespace

bool SkyBoxRenderer::Initialise(MW7Core&) { return CreateRenderingResources(); }

bool SkyBoxRenderer::CreateRenderingResources() {
    // Releasing first lets this be called again without registering the declaration twice or
    // leaking the old buffer.
    if (m_created) DestroyRenderingResources();
    // The order must follow the fields of SkyBoxVertex: 2 + 3 + 3 floats make 32 bytes. The assert
    // below compares the total size only, so swapping the two three-float elements would pass it.
    const render::VertexElementDesc elements[] = {(*SV_A_VERTEX_POSITION_2D_FLOAT2).GetVertexElementDesc(0),
                                                  (*SV_A_VERTEX_NORMAL_FLOAT3).GetVertexElementDesc(0),
                                                  (*SV_A_SCATTERING_VIEW_DIRECTION).GetVertexElementDesc(0)};
    bool ok = m_vertexDecl.Create(elements, std::size(elements));
    TVK_ASSERT_MSG(m_vertexDecl.GetVertexStride(0) == sizeof(SkyBoxVertex),
                   "m_vertexDecl.GetVertexStride() == sizeof(SkyBoxVertex)");
    render::VertexDeclarationManager::Instance().Register(&m_vertexDecl);
    m_vertices = {};
    // Create stands before "&& ok" so the buffer is made even if the declaration failed, while the
    // result still reports either failure.
    ok = m_vertexBuffer.Create(VERTEX_BYTES, render::DYNAMIC_BUFFER, m_vertices.data()) && ok;
    m_inputAssemblerState.SetFlags(render::InputAssemblerState::FLAG_NO_VAO);
    m_inputAssemblerState.SetPrimitiveType(render::PRIMITIVE_TRIANGLE_STRIP);
    m_inputAssemblerState.SetVertexStreamData(&m_vertexDecl, &m_vertexBuffer);
    m_depthStencilState = &render::BuiltinStates::Instance().m_DepthReadOnlyLessEqualDepthStencilState;
    // Set even after a failed step, so that DestroyRenderingResources still releases whatever was
    // made.
    m_created = true;
    return ok;
}

void SkyBoxRenderer::DestroyRenderingResources() {
    // Makes a repeated call harmless, as when the destructor runs after an explicit Destroy.
    if (!m_created) return;
    m_vertexBuffer.Destroy();
    // InstancePtr is checked for null because this can run from a destructor, when the declaration
    // manager may already be gone.
    if (render::VertexDeclarationManager* declarations = render::VertexDeclarationManager::InstancePtr()) {
        declarations->Unregister(&m_vertexDecl);
    }
    m_vertexDecl.Destroy();
    m_depthStencilState = nullptr;
    m_created = false;
}

void SkyBoxRenderer::UpdateVertexBuffer(int width, int height, const SceneViewData& view) {
    // Lets the corner positions be given in pixels with y upwards: in a 32 x 16 viewport the
    // corner (32, 16) lands at the top right of clip space.
    math::Matrix44OrthographicLH(m_projection, 0.0f, float(width), 0.0f, float(height), 0.0f, 1.0f,
                                 math::MATRIX_PROJECTION_RANGE_ZERO_TO_ONE);
    const ViewTransforms& transforms = view.GetViewTransforms();
    math::Matrix44T<float> rotation = transforms.GetViewMatrix();
    // The translation sits in row 3. Clearing it puts the frustum's eye at the origin, so its
    // corners can serve as directions and the sky does not shift when the camera moves.
    rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0.0f;
    // An obliquely clipped projection tilts the near plane and would distort these near corners,
    // hence the separately stored matrix.
    const math::Frustum directions(rotation, m_nonObliqueProjection);
    const math::Frustum& frustum = view.GetViewFrustum();
    const math::Vector3T<float>& eye = transforms.GetCameraPos();
    // Top left, top right, bottom left, bottom right: the strip forms its two triangles from this
    // order, and both corner arrays below must keep it since they share the index.
    const math::Vector2T<float> positions[4] = {
        {0.0f, float(height)}, {float(width), float(height)}, {0.0f, 0.0f}, {float(width), 0.0f}};
    const math::Vector3T<float> nearCorners[4] = {directions.GetNearTopLeft(), directions.GetNearTopRight(),
                                                  directions.GetNearBottomLeft(), directions.GetNearBottomRight()};
    const math::Vector3T<float> farCorners[4] = {frustum.GetFarTopLeft(), frustum.GetFarTopRight(),
                                                 frustum.GetFarBottomLeft(), frustum.GetFarBottomRight()};
    for (int i = 0; i < 4; ++i) {
        m_vertices[i].m_position = positions[i];
        // Cube lookups use a mirrored z: a corner direction (0.1, 0.1, 1) is stored as (0.1, 0.1,
        // -1), so a camera looking along +z sees the -z face.
        m_vertices[i].m_cubeMapDirection = math::Vector3T<float>(nearCorners[i].x, nearCorners[i].y, -nearCorners[i].z);
        // Far corners are world positions, so the eye is subtracted to get the ray: corner (110,
        // 50, 200) seen from (10, 0, 0) gives (100, 50, 200).
        m_vertices[i].m_scatteringViewDirection = Minus(farCorners[i], eye);
    }
    m_vertexBuffer.Update(0, VERTEX_BYTES, m_vertices.data(), 1);
}

void SkyBoxRenderer::Render(const SkyBox_DE& element, render::RenderContext& context,
                            const render::DrawCallState& state, const SceneViewData& view, RenderPassType pass,
                            EffectManager& effects) {
    SkyBox* box = element.m_skyBox;
    TVK_ASSERT_MSG(box != nullptr, "pSkyBox != nullptr");
    // A box can hold sky models without any cube map; there is then nothing for the quad to
    // sample.
    if (box == nullptr || (!box->GetCurrentMap() && !box->GetTargetMap())) return;
    const RenderPassEffect& passEffect = box->GetMaterial().GetRenderPassEffect(pass);
    Shader* shader = passEffect.GetShader(view.UseAsyncRenderingResources());
    TVK_ASSERT_MSG(shader != nullptr, "No shader program available for this render pass");
    if (shader == nullptr) return;
    // PreRender comes before the readiness test because the program may still be compiling; until
    // it is ready the quad is left out of the frame.
    shader->PreRender(effects);
    if (!shader->IsReady()) return;

    // Working on a copy keeps the program, textures and vertex input set below out of the caller's
    // state.
    render::DrawCallState draw = state;
    render::ShaderProgram& program = shader->GetProgram();
    render::RenderPipelineState& pipeline = draw.GetRenderPipelineState();
    pipeline.SetShaderProgram(&program);
    const render::Viewport* viewport =
        !view.GetRenderTargetViewports().empty() ? &view.GetRenderTargetViewports()[0] : nullptr;
    UpdateVertexBuffer(viewport != nullptr ? viewport->m_Width : 0, viewport != nullptr ? viewport->m_Height : 0, view);
    effects.SetShaderConstants(draw, context, *shader, passEffect.GetShaderEffectList());
    // Has to follow UpdateVertexBuffer, which computes m_projection for this viewport's size.
    program.SetShaderConstMatrix4((*SV_U_PROJECTION_MATRIX).m_name, 1u, &m_projection);

    const shared_ptr<render::TextureCube>& current = box->GetCurrentMap();
    const shared_ptr<render::TextureCube>& target = box->GetTargetMap();
    TVK_ASSERT_MSG((current && current->IsCreated()) || (target && target->IsCreated()),
                   "(pSkyBox->m_currentMap && pSkyBox->m_currentMap->IsCreated()) || (pSkyBox->m_targetMap && "
                   "pSkyBox->m_targetMap->IsCreated())");
    const render::SamplerState* sampler = &render::BuiltinStates::Instance().m_BilinearClampSamplerState;
    // The two flags tell the shader which maps really exist, while a missing map's slot is filled
    // with the other one so neither sampler is unbound. With only a target map, both slots hold it
    // and the flags are 0 and 1. The early return above guarantees at least one pointer is set.
    program.SetShaderConstInt1((*SV_U_SKY_BOX_USE_FIRST).m_name, current ? 1 : 0);
    pipeline.SetPSTextureSamplerPair(0, current ? current.get() : target.get(),
                                     program.GetUniformLocationIndex((*SV_U_SKY_BOX_MAP1).m_name), sampler, false);
    program.SetShaderConstInt1((*SV_U_SKY_BOX_USE_SECOND).m_name, target ? 1 : 0);
    pipeline.SetPSTextureSamplerPair(1, target ? target.get() : current.get(),
                                     program.GetUniformLocationIndex((*SV_U_SKY_BOX_MAP2).m_name), sampler, false);
    // The progress is the one stored in the element, not read from the clock here. At 0.25 and
    // exposure 1, a fade from pure red to pure blue gives about 191 red and 64 blue.
    program.SetShaderConstFloat1((*SV_U_SKY_BOX_INTERPOLANT).m_name, element.m_progress);
    program.SetShaderConstFloat1((*SV_U_EXPOSURE).m_name, box->GetExposure());
    draw.SetInputAssemblerState(&m_inputAssemblerState);
    context.DrawPrimitives(draw, render::PRIMITIVE_TRIANGLE_STRIP, 0, 4);
}

}  // namespace tvk::graphics
