/*
 * Makes the GPU objects that all probes share, lends render-target sets to probes and draws a
 * probe as a sphere. A set is either built on demand or popped from a stack of free ones, and
 * comes back through RecycleRenderingResources, which stacks it again or destroys it. Creation has
 * to run first, because the face size it fixes gives the dimensions of every set and texture made
 * afterwards. Render reads the probe's material, position and capture at draw time, so changes
 * made after a probe was queued still show. Destruction reaches the sets in the stack, not those a
 * probe holds.
 */
#include "graphics/marrow7/effects/irradiance/light_probe_renderer.h"

#include "core/assert.h"
#include "graphics/graphicutils/createprimitive/create_sphere.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/materials/shaders/shader_variables.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/buffered_render_targets.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/utils/format.h"
#include "math/matrix/matrix44.h"

namespace tvk::graphics {

namespace {
// Gives both the width of the capture strip (6 x 16 = 96) and the number of squares copied out of
// it in Render, so the two stay in step.
constexpr uint32_t CUBE_FACES = 6;
constexpr const char* PROBE_SET_NAME = "LightProbe";
}  // namespace

// The stack has no reserve of its own, so a reserved vector is moved in as its storage. Pushing up
// to maxFreeSets sets then needs no reallocation.
LightProbeRenderer::LightProbeRenderer(unsigned long maxFreeSets) : m_maxFreeSets(maxFreeSets) {
    std::vector<shared_ptr<render::BufferedRenderTargets>> storage;
    storage.reserve(maxFreeSets);
    m_freeRenderTargetsResources = decltype(m_freeRenderTargetsResources)(std::move(storage));
}

// Harmless after an explicit Destroy, since the teardown returns at once when m_created is false.
LightProbeRenderer::~LightProbeRenderer() { Destroy(); }

bool LightProbeRenderer::Initialise(MW7Core&) { return CreateRenderingResources(); }

bool LightProbeRenderer::InitialiseVertexDeclaration() {
    // The element order follows LightProbeVertex: position at byte 0, normal at byte 12. The
    // stride check below ties the declaration to the struct's 24 bytes.
    const render::VertexElementDesc elements[] = {(*SV_A_VERTEX_POSITION_FLOAT3).GetVertexElementDesc(0),
                                                  (*SV_A_VERTEX_NORMAL_FLOAT3).GetVertexElementDesc(0)};
    const bool ok = m_vertexDecl.Create(elements, std::size(elements));
    TVK_ASSERT_MSG(m_vertexDecl.GetVertexStride(0) == sizeof(LightProbeVertex),
                   "m_vertexDecl.GetVertexStride() == sizeof(LightProbeVertex)");
    render::VertexDeclarationManager::Instance().Register(&m_vertexDecl);
    return ok;
}

void LightProbeRenderer::InitialiseSphereVertices() {
    // Turns the one detail figure into two segment counts; 30 gives 30 horizontal and 15 vertical
    // segments. Vertex and index counts both derive from these, so they must be set before either
    // buffer is sized.
    graphicutils::GetSphereHorzVertSegCount(&m_horizontalSegments, &m_verticalSegments, SPHERE_DETAIL);
    const unsigned count = graphicutils::GetSphereVertexCount(m_horizontalSegments, m_verticalSegments);
    m_sphereVertices.assign(count, LightProbeVertex());
    m_spherePositions.assign(count, math::Vector3T<float>(0.0f, 0.0f, 0.0f));
    m_sphereNormals.assign(count, math::Vector3T<float>(0.0f, 0.0f, 0.0f));
    // Positions and normals go to two separate arrays, hence the stride of one vector. Render
    // interleaves them into m_sphereVertices.
    graphicutils::CreateSphereVertices(m_spherePositions.data(), m_sphereNormals.data(), nullptr,
                                       sizeof(math::Vector3T<float>), m_horizontalSegments, m_verticalSegments);
}

bool LightProbeRenderer::CreateRenderingResources() {
    // A repeated call tears the old objects down first, so the declaration is not registered twice
    // and the free stack is empty when it is filled below.
    if (m_created) DestroyRenderingResources();
    bool ok = InitialiseVertexDeclaration();
    InitialiseSphereVertices();
    // The call stands to the left of "&& ok" so that it runs even after an earlier step failed;
    // the other way round it would be skipped. The buffer starts without data because Render fills
    // it.
    ok = m_vertexBuffer.Create(uint32_t(m_sphereVertices.size() * sizeof(LightProbeVertex)), render::DYNAMIC_BUFFER,
                               nullptr) && ok;
    std::vector<uint32_t> indices(graphicutils::GetSphereTriListIndexCount(m_horizontalSegments, m_verticalSegments));
    graphicutils::CreateSphereTriListIndices<uint32_t>(indices.data(), 0, m_horizontalSegments, m_verticalSegments,
                                                       false);
    m_indexCount = indices.size();
    ok = m_indexBuffer.Create(uint32_t(indices.size() * sizeof(uint32_t)), 0, indices.data(), render::INDEX_TYPE_UINT) &&
         ok;

    // Must precede the textures and the sets: their sizes are computed from this member, which is
    // 0 until now.
    m_probeEnvMapRes = ENV_MAP_RESOLUTION;
    render::Texture::Desc cube;
    cube.m_Width = cube.m_Height = m_probeEnvMapRes;
    cube.m_Format = render::FORMAT_R8G8B8A8_UNORM;
    ok = m_cubeTexture.Create(cube) && ok;
    render::Texture::Desc depth;
    // As large as a set's whole strip, 96 x 16, because this one texture is bound as the depth
    // target of every set.
    depth.m_Width = CUBE_FACES * m_probeEnvMapRes;
    depth.m_Height = m_probeEnvMapRes;
    const render::RenderDeviceCaps& caps = render::RenderDevice::Instance().GetDeviceCaps();
    depth.m_Format = render::GetFormatFromDepthStencilBits(render::GetMaxDepthBufferBits(caps, 24), 0, false);
    ok = m_depthTexture.Create(depth, nullptr, 0) && ok;

    TVK_ASSERT_MSG(m_freeRenderTargetsResources.empty(), "No resources should be allocated already");
    // Stocks the stack up to its cap. A failure stops the loop and makes the result false, but the
    // sets already pushed stay available.
    for (size_t i = 0; i < m_maxFreeSets; ++i) {
        shared_ptr<render::BufferedRenderTargets> set;
        if (!InitialiseLightProbeResources(set)) {
            TVK_ASSERT_ALWAYS("Failed to initialise light probe resources");
            ok = false;
            break;
        }
        m_freeRenderTargetsResources.push(set);
    }
    m_inputAssembler.SetFlags(render::InputAssemblerState::FLAG_NO_VAO);
    m_inputAssembler.SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
    // Set even when a step failed, so that DestroyRenderingResources still releases whatever was
    // made.
    m_created = true;
    return ok;
}

void LightProbeRenderer::DestroyRenderingResources() {
    if (!m_created) return;
    m_cubeTexture.Destroy();
    m_depthTexture.Destroy();
    m_indexBuffer.Destroy();
    m_vertexBuffer.Destroy();
    // The manager may already be gone at shutdown, hence the pointer check. Unregistering comes
    // before the declaration itself is destroyed, so the manager is not left with a dead entry.
    if (render::VertexDeclarationManager* declarations = render::VertexDeclarationManager::InstancePtr()) {
        declarations->Unregister(&m_vertexDecl);
    }
    m_vertexDecl.Destroy();
    while (!m_freeRenderTargetsResources.empty()) {
        // The stack should hold the last reference; a higher count means someone still uses a set
        // that is about to be destroyed.
        TVK_ASSERT_MSG(m_freeRenderTargetsResources.top().use_count() == 1,
                       "Shared pointer count should now be 1 so that resources are freed by this method.");
        m_freeRenderTargetsResources.top()->Destroy();
        m_freeRenderTargetsResources.pop();
    }
    m_created = false;
}

bool LightProbeRenderer::InitialiseLightProbeResources(shared_ptr<render::BufferedRenderTargets>& set) {
    // The caller's pointer is replaced before creation can fail, so a false result may leave it
    // non-null. InitialiseLightProbe therefore hands the set to the probe only after success.
    set = make_shared<render::BufferedRenderTargets>(1, CUBE_FACES * m_probeEnvMapRes, m_probeEnvMapRes,
                                                     render::FORMAT_R8G8B8A8_UNORM, PROBE_SET_NAME);
    if (!set->Create(0, 0, 1)) return false;
    return set->GetWriteRT()->BindDepthStencilTargetTexture(&m_depthTexture);
}

bool LightProbeRenderer::InitialiseLightProbe(LightProbe& probe) {
    shared_ptr<render::BufferedRenderTargets> set;
    // With recycling on, an empty stack gives false without an assertion, and the caller can try
    // again once another probe has returned its set. With recycling off, set stays null and the
    // check below builds a new one.
    if (m_enableResourceRecycling) {
        if (m_freeRenderTargetsResources.empty()) return false;
        set = m_freeRenderTargetsResources.top();
        m_freeRenderTargetsResources.pop();
        // Tested after the pop, since until then the stack's own copy would make the count 2.
        TVK_ASSERT_MSG(set.unique(), "renderTargetsResources.unique()");
    }
    if (!IsLightProbeResourceInitialised(set) && !InitialiseLightProbeResources(set)) {
        TVK_ASSERT_ALWAYS("Failed to initialise light probe resources");
        return false;
    }
    probe.SetRenderingResources(set);
    return true;
}

void LightProbeRenderer::RecycleRenderingResources(LightProbe& probe) {
    // A reference to the probe's own pointer, not a copy, so the uniqueness check sees a count of
    // 1.
    shared_ptr<render::BufferedRenderTargets>& set = probe.GetEnvMapRT();
    if (set) {
        TVK_ASSERT_MSG(set.unique(), "renderTargets.unique()");
        // The cap alone decides here; the recycling flag is not consulted. With 9 of 9 sets free a
        // returned set is destroyed, with 8 free it is kept.
        if (m_freeRenderTargetsResources.size() < m_maxFreeSets) {
            // Clears the fences of the last use before another probe can pick the set up.
            set->ResetSyncFences();
            m_freeRenderTargetsResources.push(set);
        } else {
            set->Destroy();
        }
    }
    // Drops the probe's reference, leaving the stack as sole owner, which the checks on the next
    // pop and at teardown rely on. A probe without a set gets just this step.
    probe.ClearRenderingResources();
}

void LightProbeRenderer::Render(const LightProbe_DE& element, render::RenderContext& context,
                                const render::DrawCallState& state, const SceneViewData& view, RenderPassType,
                                EffectManager& effects) {
    LightProbe* probe = element.m_lightProbe;
    TVK_ASSERT_MSG(probe != nullptr, "pLightProbe != nullptr");
    if (probe == nullptr) return;
    for (size_t i = 0; i < m_sphereVertices.size(); ++i) {
        m_sphereVertices[i].m_position = m_spherePositions[i];
        m_sphereVertices[i].m_normal = m_sphereNormals[i];
    }
    m_vertexBuffer.Update(0, uint32_t(m_sphereVertices.size() * sizeof(LightProbeVertex)), m_sphereVertices.data(), 1);

    // The forward pass's effect, whatever pass draws the probe.
    const RenderPassEffect& passEffect = probe->GetMaterial().GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING);
    // The caller's state is const, so the shader, texture and input assembler are set on a copy.
    render::DrawCallState draw = state;
    Shader* shader = passEffect.GetShader(view.UseAsyncRenderingResources());
    TVK_ASSERT_MSG(shader != nullptr, "No shader program available for this render pass");
    if (shader == nullptr) return;
    // Runs before the readiness test; a shader that is still not ready means this probe is not
    // drawn this time.
    shader->PreRender(effects);
    if (!shader->IsReady()) return;
    render::ShaderProgram& program = shader->GetProgram();
    render::RenderPipelineState& pipeline = draw.GetRenderPipelineState();
    pipeline.SetShaderProgram(&program);

    // Copied from the material on each draw, so coefficients set since the last frame take effect
    // without gathering the probe again.
    probe->GetIrradiance().SetCoefficients(probe->GetMaterial().GetIrradianceSHConsts());
    probe->GetIrradiance().SetShaderConstants(*shader);
    effects.SetShaderConstants(draw, context, *shader, passEffect.GetShaderEffectList());

    math::Matrix44T<float> model;
    // Scale on the diagonal, translation in the fourth row. The sphere point (0, 0, -1) of a probe
    // at (0, 0, 5000) lands at z = -1000 + 5000 = 4000.
    model.m[0][0] = model.m[1][1] = model.m[2][2] = SPHERE_SCALE;
    const math::Vector3T<float>& p = probe->GetWorldPosition();
    model.m[3][0] = p.x;
    model.m[3][1] = p.y;
    model.m[3][2] = p.z;
    program.SetShaderConstMatrix4((*SV_U_MODEL_MATRIX).m_name, 1u, &model);

    m_inputAssembler.SetVertexStreamData(&m_vertexDecl, &m_vertexBuffer);
    m_inputAssembler.SetIndexBuffer(&m_indexBuffer, 0);
    draw.SetInputAssemblerState(&m_inputAssembler);

    if (LightProbe::m_LightProbeRenderMode == LightProbe::RENDER_MODE_LIGHTMAP && probe->GetEnvMapRT()) {
        // Only the drawn probe's capture is needed: copy its six faces into
        // the shared cube just before the draw.
        context.SetRenderTargets(probe->GetEnvMapRT()->GetWriteRT());
        // Face i is the 16-texel square starting at x = 16 * i in the strip, so face 4 is read
        // from x = 64.
        for (uint32_t face = 0; face < CUBE_FACES; ++face) {
            context.CopyColourTargetData(&m_cubeTexture, 0, 0, 0, 0, face * m_probeEnvMapRes, 0, m_probeEnvMapRes,
                                         m_probeEnvMapRes, render::GetCubeMapFace(face));
        }
        pipeline.SetPSTextureSamplerPair(0, &m_cubeTexture,
                                         program.GetUniformLocationIndex((*SV_U_GLOBAL_ENVIRONMENT_MAP).m_name),
                                         &render::BuiltinStates::Instance().m_PointClampSamplerState, false);
    }
    context.DrawIndexedPrimitives(draw, render::PRIMITIVE_TRIANGLES, unsigned(m_indexCount), 0);
}

}  // namespace tvk::graphics
