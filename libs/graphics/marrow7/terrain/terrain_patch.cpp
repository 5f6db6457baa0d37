/*
 * Uploads one terrain patch to the GPU and queues it for drawing in each render pass of a view.
 * The constructor takes over the vertex arrays and starts a thread pool job that fills two vertex
 * buffers, one of full vertices and one of positions alone. Gathering polls that job and queues
 * nothing until it is done and the atlas textures are loaded. Then, for each pass, it picks effect
 * flags, shader, vertex stream and sort key, and hands a new element to the queue. The destructor
 * waits for the job before it releases anything the job writes.
 */
#include "graphics/marrow7/terrain/terrain_patch.h"

#include <algorithm>
#include <limits>

#include "core/assert.h"
#include "graphics/marrow7/effects/shadows/shadow_ranges.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/render_pass.h"
#include "graphics/marrow7/renderer/renderpasses/query_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/terrain/terrain_patch_de.h"
#include "graphics/marrow7/terrain/terrain_patch_renderer.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/render/device/render_device.h"
#include "logger/logger.h"

namespace tvk::graphics {

namespace {

// The nearest of the eight corners of the box that encloses `box`.
float NearestCornerDepth(const math::OBB& box, const math::Matrix44T<float>& view) {
    const math::AABB bounds = box.GetMinimumEnclosingAABB();
    const math::Vector3T<float>& lo = bounds.GetMin();
    const math::Vector3T<float>& hi = bounds.GetMax();
    float nearest = std::numeric_limits<float>::max();
    for (int corner = 0; corner < 8; ++corner) {
        // The three low bits of the index choose between low and high on x, y and z: corner 5 is
        // binary 101, so it takes hi.x, lo.y and hi.z.
        const math::Vector3T<float> c((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                                      (corner & 4) ? hi.z : lo.z);
        // A corner behind the camera plane counts as 0, so a patch that straddles the plane sorts
        // as if it touched the camera: depths of -3 and 12 give 0, not -3.
        nearest = std::min(nearest, std::max(0.0f, QueryPass::DstFromCameraPlaneUnclamped(c, view)));
    }
    return nearest;
}

DrawableSortKey MakeKey(DrawableSortKeyType type, uint8_t layer, const RenderPassEffect& passEffect, float distance) {
    return MakeDrawableSortKey(type, layer, 0, passEffect.GetConstructedShaderId(), distance);
}

}  // namespace

// The arrays are swapped in, so the caller's vectors are given up. The face count is safe to take
// from the parameter because the initialisers run before the swap in the body. The transform and
// fade arrive as pointers and are only stored here.
TerrainPatch::TerrainPatch(int level, const math::AABB& localBox, std::vector<TerrainPatchVertex>&& vertices,
                           std::vector<TerrainPatchVertexPos>&& positions, int gridResolution, int gridSize,
                           int viewportMapID, const shared_ptr<TextureAtlasReference>& atlasReference,
                           RenderChunkMap&& renderChunks, const math::Matrix44T<float>* worldTransform,
                           const float* fade)
    : m_localBox(localBox),
      m_level(level),
      m_gridResolution(gridResolution),
      m_gridSize(gridSize),
      m_faceCount(int(vertices.size() / 3)),
      m_worldTransform(worldTransform),
      m_fade(fade) {
    // Clears the flags first, since CheckShadowCaster sets one of them at the end.
    SetRenderFlags(0);
    m_vertices.swap(vertices);
    m_positions.swap(positions);
    m_renderChunks.swap(renderChunks);
    // The lists are made before the atlas and viewport map are known; the
    // per-frame updates set their flags.
    m_material.InitRenderPassEffects();
    m_material.SetTextureAtlasReference(atlasReference);
    m_material.SetViewportMapID(viewportMapID);
    render::RenderDevice* device = render::RenderDevice::InstancePtr();
    if (device != nullptr) {
        // The job captures this and reads the vertex arrays, so they must be in place before it
        // starts, and the patch must not be moved or freed while it runs. Without a device no job
        // starts, the future stays invalid and IsReadyToRender keeps returning false.
        m_createFuture = device->RunOnThreadPoolRenderContext(
            "TerrainPatch", [this](render::RenderContext&) { CreateRenderingResources(); });
    }
    CheckShadowCaster();
}

TerrainPatch::~TerrainPatch() {
    // The job may still be writing the buffers, so teardown waits for it. Waiting on a future
    // without a job is undefined, hence the test.
    if (m_createFuture.valid()) m_createFuture.wait();
    DestroyRenderingResources();
}

// Runs on a pool thread, once per patch, and expects buffers that hold no data yet.
void TerrainPatch::CreateRenderingResources() {
    TVK_ASSERT_MSG(GetVertexDataSize() == 0, "GetVertexDataSize() == 0");
    bool ok = true;
    if (!m_vertices.empty()) {
        ok = m_vertexBuffer.Create(uint32_t(m_vertices.size() * sizeof(TerrainPatchVertex)), 0, m_vertices.data());
        // Swapping with an empty temporary gives the memory back, which clear() would not. The CPU
        // copy is gone afterwards, so the buffer cannot be built again from it.
        std::vector<TerrainPatchVertex>().swap(m_vertices);
    }
    if (ok && !m_positions.empty()) {
        ok = m_vertexBufferPos.Create(uint32_t(m_positions.size() * sizeof(TerrainPatchVertexPos)), 0,
                                      m_positions.data());
        std::vector<TerrainPatchVertexPos>().swap(m_positions);
    }
    // If the second buffer fails the first is dropped too, so a patch never keeps full vertices
    // without the positions its shadow pass draws.
    if (!ok) {
        DestroyRenderingResources();
        TVK_FATAL("Failed to allocate memory for the terrain's vertex data!");
        return;
    }
    m_iaState.SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
    m_iaState.SetVertexStreamData(&TerrainPatchRenderer::GetVertexDecl(), &m_vertexBuffer);
    m_iaStatePos.SetPrimitiveType(render::PRIMITIVE_TRIANGLES);
    m_iaStatePos.SetVertexStreamData(&TerrainPatchRenderer::GetVertexDeclPos(), &m_vertexBufferPos);
}

void TerrainPatch::DestroyRenderingResources() {
    m_material.DestroyRenderingResources();
    // The input states were given the addresses of the vertex buffers, so they are destroyed
    // before them.
    m_iaState.Destroy();
    m_iaStatePos.Destroy();
    m_vertexBuffer.Destroy();
    m_vertexBufferPos.Destroy();
}

bool TerrainPatch::IsReadyToRender() {
    // A zero timeout only polls, so the render path never blocks on the upload. A patch without an
    // atlas needs nothing beyond the finished job.
    if (!m_createFuture.valid() || m_createFuture.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return false;
    }
    const shared_ptr<TextureAtlasReference>& atlas = m_material.GetTextureAtlasReference();
    return atlas == nullptr || atlas->CheckTexturesLoaded();
}

// Only level 0 patches can be culled as casters, and only while culling is on. With a threshold of
// 2, a level 0 patch 1.5 high casts no shadow and one exactly 2 high does. An invalid box counts
// as height 0.
void TerrainPatch::CheckShadowCaster() {
    const float height = m_localBox.IsValid() ? m_localBox.GetMax().y - m_localBox.GetMin().y : 0.0f;
    SetRenderFlag(TERRAIN_RENDER_FLAG_SHADOW_CASTER, m_level != 0 || !m_groundPatchShadowCasterCulling ||
                                                         height >= m_groundPatchShadowCasterCullingThreshold);
}

void TerrainPatch::RenderDebug(RenderPassType pass, DrawableElement& element) {
    if (!m_showWorldAABB || pass != RenderPassType::FORWARD_LIGHTING) return;
    // Only this patch's own elements are handed back here.
    const math::Matrix44T<float> world = GetWorldTransform();
    static_cast<TerrainPatch_DE&>(element).GetWorldMatrix() = world;
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr) return;
    math::OBB box(m_localBox);
    box.Transform(world);
    collector->AddOBB(box, DebugDataBasic(0xFFFFFFFFu, 0));
}

// Returns the first id other than -1 in the map's iteration order, or -1 when there is none.
// Gathering does not use this; it asks the material for its own id.
int32_t TerrainPatch::GetViewportMapID() const {
    if (m_textureMeta == nullptr) return -1;
    for (const auto& [materialID, meta] : *m_textureMeta) {
        if (meta.m_viewportMapID != -1) return meta.m_viewportMapID;
    }
    return -1;
}

void TerrainPatch::GatherDrawableElements(DrawableQueue& queue, MW7Core& core, const SceneViewData& view,
                                          const EffectManager& effects, const RenderChunkIDList& chunkIDs) {
    if (!m_showPatches || !HasGPUData() || !m_material.CanRenderInPasses(view.GetRenderPassBits()) ||
        !IsReadyToRender()) {
        return;
    }
    const math::Matrix44T<float> world = GetWorldTransform();
    math::OBB worldBox(m_localBox);
    worldBox.Transform(world);
    // A negative fade marks a patch in transition, which moves it to another drawable group and,
    // in the forward and reflection passes, to layer 1 instead of 4.
    const bool transition = GetFade() < 0.0f && effects.IsEnabled(TRANSITIONS);
    const DrawableGroupType mainGroup = transition ? DrawableGroupType::GROUP_3 : DrawableGroupType::GROUP_0;
    const float distance = NearestCornerDepth(worldBox, view.GetViewTransforms().GetViewMatrix());
    const bool bloom = core.GetPostProcessController().GetCurrentConfig().m_colourGradingBloom.m_bloomEnabled;
    const bool atlas = m_material.HasTextureAtlas() && effects.IsEnabled(TEXTURE_ALBEDO_GLOBAL);

    for (const RenderPassType pass : view.GetRenderPassTypes()) {
        if (pass == RenderPassType::SSAO || pass == RenderPassType::SHADOW_CASCADE_SELECTION) continue;
        DrawableGroupType group = mainGroup;
        ShaderType shaderType = SHADER_TYPE_TERRAIN;
        const render::VertexDeclaration* declaration = &TerrainPatchRenderer::GetVertexDecl();
        render::InputAssemblerState* inputAssembly = &m_iaState;
        uint8_t layer = 4;
        uint8_t compileFlags = 3;
        RenderPassEffect& passEffect = m_material.GetRenderPassEffect(pass);
        // This list belongs to the material and outlives the frame, so flags are written with
        // false as well as true; one that was only ever switched on would stay on.
        EffectList& wanted = passEffect.GetEffectList();
        switch (pass) {
            case RenderPassType::SUN_SHADOW_CASCADE:
                // Inside the switch, continue moves on to the next pass and queues nothing, while
                // break goes on to build the shader and the element.
                if (!GetRenderFlag(TERRAIN_RENDER_FLAG_SHADOW_CASTER) || !m_enablePatchShadows) continue;
                group = DrawableGroupType::GROUP_0;
                shaderType = SHADER_TYPE_TERRAIN_SHADOW;
                // The declaration and the input state must change together: the shader is built
                // for one and the element draws from the other.
                declaration = &TerrainPatchRenderer::GetVertexDeclPos();
                inputAssembly = &m_iaStatePos;
                break;
            case RenderPassType::WATER_REFLECTION:
                wanted.Set(SUNLIGHT_DIRECT_LIGHTING, effects.IsEnabled(SUNLIGHT_DIRECT_LIGHTING));
                wanted.Set(TEXTURE_ATLAS, atlas);
                wanted.Set(VIEWPORTMAP, m_material.GetViewportMapID() != -1);
                layer = transition ? 1 : 4;
                break;
            case RenderPassType::GEOMETRY:
                wanted.Set(TEXTURE_ATLAS, atlas);
                shaderType = SHADER_TYPE_TERRAIN_NORMAL;
                break;
            case RenderPassType::QUERY:
                if (!m_material.GetOption(13)) continue;
                wanted.Set(TEXTURE_ATLAS, atlas);
                shaderType = SHADER_TYPE_TERRAIN_NORMAL;
                break;
            case RenderPassType::FORWARD_LIGHTING: {
                const bool sun = effects.IsEnabled(SUNLIGHT_DIRECT_LIGHTING);
                wanted.Set(SUNLIGHT_DIRECT_LIGHTING, sun);
                // Scattering depends on direct sunlight: with the sun effect off it is off too,
                // whatever its own setting.
                wanted.Set(LIGHT_SCATTERING, effects.IsEnabled(LIGHT_SCATTERING) && sun);
                wanted.Set(TEXTURE_ATLAS, atlas);
                wanted.Set(VIEWPORTMAP, m_material.GetViewportMapID() != -1);
                wanted.Set(DISCRETIZED_LUMINANCE, effects.IsEnabled(DISCRETIZED_LUMINANCE));
                if (effects.IsEnabled(POINT_LIGHTING)) {
                    // A square's lights may come after its patches: looked up
                    // again until found, then kept.
                    if (m_pointLightIndicesEffect == nullptr) {
                        // Row 3 of the world matrix holds the translation, so the lookup goes by
                        // the patch's position at that moment; once found, the result is not
                        // looked up again if the patch moves.
                        m_pointLightIndicesEffect = PointLightIndicesEffect::GetEffect(
                            math::Vector3T<float>(world.m[3].x, world.m[3].y, world.m[3].z));
                    }
                    wanted.Set(POINT_LIGHTING, m_pointLightIndicesEffect != nullptr &&
                                                   m_pointLightIndicesEffect->TestVisiblePointLightInfluence(
                                                       worldBox.GetMinimumEnclosingSphere()));
                }
                // The nearest corner decides, so a patch only partly in range still receives
                // shadows: with a limit of 150, a distance of 120 passes and exactly 150 does not.
                const bool sunShadows =
                    effects.IsEnabled(SUNLIGHT_SHADOWS) && SunlightMaxShadowDistance(core, effects) > distance;
                wanted.Set(SUNLIGHT_SHADOWS, sunShadows);
                wanted.Set(DEFERRED_SHADOWS, sunShadows && !transition && effects.IsEnabled(DEFERRED_SHADOWS));
                wanted.Set(POINT_LIGHT_SHADOWS, effects.IsEnabled(POINT_LIGHTING) &&
                                                    effects.IsEnabled(POINT_LIGHT_SHADOWS) &&
                                                    PointLightShadowsInRange(effects, distance));
                layer = transition ? 1 : 4;
                break;
            }
            case RenderPassType::MINIMAP:
                group = DrawableGroupType::GROUP_0;
                wanted.Set(SUNLIGHT_DIRECT_LIGHTING, effects.IsEnabled(SUNLIGHT_DIRECT_LIGHTING));
                wanted.Set(TEXTURE_ATLAS, atlas);
                compileFlags = 1;
                break;
            default:
                TVK_ASSERT_MSG(false, "Unsupported render pass");
                continue;
        }
        passEffect.BuildShaderEffectList(effects);
        if (pass == RenderPassType::FORWARD_LIGHTING && !bloom) {
            // The shader's HDR scale is left out while bloom is off.
            EffectList list = passEffect.GetShaderEffectList();
            list.Remove(HDR_SCALE);
            passEffect.SetShaderEffectList(list);
        }
        passEffect.UpdateShader(effects, core.GetShaderManager(), shaderType, declaration, int(pass), compileFlags);
        const DrawableSortKeyType keyType = queue.GetDrawableGroup(pass, group).GetDrawableSortKeyType();
        // Must follow UpdateShader, because the key includes the id of the shader constructed
        // there. The key type comes from the group the element is about to join.
        const DrawableSortKey key = MakeKey(keyType, layer, passEffect, distance);
        TerrainPatch_DE* element = TerrainPatch_DE::Create(this, chunkIDs, worldBox, distance, inputAssembly);
        // Raises only the matrix of this element, after its creation; the sort distance and world
        // box were worked out before and do not include the 100 units.
        if (pass == RenderPassType::MINIMAP) element->GetWorldMatrix().m[3].y += 100.0f;
        queue.AddDrawable(key, DrawableElementPtr(element), this, group, pass);
    }
}

}  // namespace tvk::graphics
