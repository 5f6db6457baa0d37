/*
 * Each call runs in two passes over the lights. The first sorts them, finds or allocates a shadow
 * map for each, and fills a job with six face cameras, their visibility and their casters; the
 * second renders the visible faces from those jobs. The atlas must be ready before either pass,
 * and its cleared state lives in a file-level flag and a static request on the manager, so it
 * outlasts the renderer object. The jobs stay readable until the next call. Debug drawing is woven
 * into both passes and depends on a collector being present.
 */
#include "game/marrow5/engineworld/lights/point_light_shadow_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/assert.h"
#include "game/marrow5/engineworld/lights/light_source.h"
#include "game/marrow5/scene/scene_log.h"
#include "graphics/graphicutils/createprimitive/cubemap_face_rotations.h"
#include "graphics/marrow7/effects/shadows/point_light_shadows.h"
#include "graphics/marrow7/lighting/shadowmapping/point_light_sm_manager.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/renderer.h"
#include "graphics/marrow7/renderer/renderpasses/point_light_sm_pass.h"
#include "graphics/marrow7/scenegraph/graph_root.h"
#include "graphics/marrow7/scenegraph/vis_test_functors.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "graphics/view/camera.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/utils/render_types.h"

namespace tvk::graphics {

math::Vector4T<float> GetShadowMapLodColour(int lod) {
    // Components above 1 are for callers that use the colour as a float; ToArgb caps them. An
    // index outside the table is pulled to its nearest end, so -1 reads entry 0 and 7 reads entry
    // 4.
    static const math::Vector4T<float> kColours[5] = {
        {1.5f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.5f, 0.0f, 1.0f}, {0.0f, 1.0f, 5.5f, 1.0f},
        {1.5f, 0.0f, 5.5f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
    };
    return kColours[std::clamp(lod, 0, 4)];
}

}  // namespace tvk::graphics

namespace tvk::game {
namespace {

constexpr float FACE_NEAR_CLIP = 0.1f;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
// Opaque blue in the ARGB order that ToArgb packs, the same value as the colour of face 2 below.
constexpr uint32_t OCCLUDED_CASTER_COLOUR = 0xFF0000FFu;
// Faces 0 to 5: red, green, blue, yellow, cyan, magenta.
constexpr uint32_t FACE_COLOURS[graphics::POINT_LIGHT_SM_CUBE_FACES] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                                                       0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};

// Each channel is clamped before scaling, because 1.5 * 255 rounds to 383, which needs nine bits
// and would spill into the channel above. Level 2's colour (0, 1, 5.5, 1) therefore packs to
// 0xFF00FFFF.
uint32_t ToArgb(const math::Vector4T<float>& c) {
    auto channel = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return channel(c.w) << 24 | channel(c.x) << 16 | channel(c.y) << 8 | channel(c.z);
}

// The result may be null, so each place that draws debug shapes tests it first.
DebugPrimitiveCollectorBasic* Collector() { return DebugPrimitiveCollectorBasic::GetCollector(""); }

// Built on the first call and shared afterwards. The index is the same face number that picks the
// viewport in PrepareLight, so the order of the rotations and the atlas faces must agree.
const std::array<math::QuaternionT<float>, 6>& FaceRotations() {
    static const std::array<math::QuaternionT<float>, 6> kRotations =
        graphicutils::CUBEMAP_FACE_CAMERA_ROTATIONS(math::QuaternionT<float>(0.0f, -1.0f, 0.0f, 0.0f));
    return kRotations;
}

}  // namespace

// Stores references only, the camera position included, so every argument has to outlive the
// renderer; a temporary position would dangle after construction.
PointLightShadowRenderer::PointLightShadowRenderer(graphics::MW7Core& core, graphics::Renderer& renderer,
                                                   graphics::PointLightShadowPassVisTestFunctor& visibilityFunctor,
                                                   const graphics::VisTestFunctor& visibilityTest,
                                                   std::vector<VisibleShadowCastingLightInfo>& lights,
                                                   const math::Vector3T<float>& cameraPosition)
    : m_core(core),
      m_renderer(renderer),
      m_visibilityFunctor(visibilityFunctor),
      m_visibilityTest(visibilityTest),
      m_lights(lights),
      m_cameraPosition(cameraPosition) {}

namespace {
// Whether the atlas was cleared since the effect was last switched on; the
// whole atlas is cleared again after every time it was off.
bool g_atlasCleared = false;
}  // namespace

// Returns whether there is an atlas to draw into, which is not the same as whether it was cleared
// by this call. RenderPointLightShadows stops on false.
bool PointLightShadowRenderer::ClearAtlas(graphics::EffectManager& effects) {
    graphics::PointLightSMManager& manager =
        effects.GetEffect<graphics::PointLightShadows>(graphics::POINT_LIGHT_SHADOWS).GetPointLightSMManager();
    // An atlas that was already cleared is kept unless a clear has been requested, so maps drawn
    // on earlier frames are not wiped each time.
    if (!graphics::PointLightSMManager::m_ClearShadowMapDepthAtlas && g_atlasCleared) return true;
    manager.ResetActivePointLightSMPasses();
    TVK_ASSERT(manager.GetShadowCubeMapAtlasPacker());
    const render::RenderTargets* atlas = manager.GetShadowCubeMapAtlasRT().get();
    // Returning here leaves both the flag and the request as they were, so the clear is tried
    // again on the next call.
    if (manager.GetShadowCubeMapAtlasPacker() == nullptr || atlas == nullptr) return false;
    render::RenderContext& context = graphics::MW7Core::GetRenderContext();
    render::Viewport viewport;
    viewport.m_Width = int32_t(atlas->GetWidth());
    viewport.m_Height = int32_t(atlas->GetHeight());
    viewport.m_MinDepth = 0.0f;
    viewport.m_MaxDepth = 1.0f;
    context.SetRenderTargets(atlas);
    context.SetViewports(&viewport, 1);
    // Graphics APIs such as OpenGL apply the scissor and the depth write mask to clears, so both
    // are set explicitly instead of relying on what the previous pass left. The scissor is
    // switched off afterwards so that it does not clip later drawing.
    context.SetScissorRectangle(true, 0, 0, viewport.m_Width, viewport.m_Height);
    context.SetDepthStencilState(&render::BuiltinStates::Instance().m_DefaultDepthStencilState);
    // The atlas is depth only: stencil 0 is what it would be cleared to.
    context.ClearDepthStencilTarget(atlas, 1.0f, 0, render::OutputMergerState::CLEAR_DEPTH);
    context.SetScissorRectangle(false, 0, 0, 0, 0);
    g_atlasCleared = true;
    // One request gives one clear; left set, it would wipe the whole atlas on every call.
    graphics::PointLightSMManager::m_ClearShadowMapDepthAtlas = false;
    return true;
}

// Both early exits come before the pass effect is enabled, so neither can leave it switched on.
void PointLightShadowRenderer::RenderPointLightShadows(uint32_t tick, int32_t, graphics::EffectManager& effects,
                                                       const graphics::SceneViewData& mainView,
                                                       graphics::GraphRoot* root) {
    // Emptied before any exit, so GetJobs shows no stale lights when the effect is off or there is
    // no atlas.
    m_jobs.clear();
    if (!effects.IsEnabled(graphics::POINT_LIGHT_SHADOWS)) {
        g_atlasCleared = false;
        return;
    }
    graphics::PointLightShadows& shadows =
        effects.GetEffect<graphics::PointLightShadows>(graphics::POINT_LIGHT_SHADOWS);
    graphics::PointLightSMManager& manager = shadows.GetPointLightSMManager();
    // Without an atlas (no quality chosen yet) there is nowhere to draw.
    if (!ClearAtlas(effects)) return;

    // Highest key first, so that when maps run out it is the least important lights that go
    // without. Lights with equal keys may come out in either order.
    std::sort(m_lights.begin(), m_lights.end(),
              [](const VisibleShadowCastingLightInfo& a, const VisibleShadowCastingLightInfo& b) {
                  return a.m_importanceKey > b.m_importanceKey;
              });

    // The functor is shared by all the lights: the camera frustum is set once here, while the
    // light's sphere is replaced in PrepareLight before each graph walk.
    m_visibilityFunctor.m_cameraViewFrustum = mainView.GetViewFrustum();
    // There is at most one job per light, so this capacity is enough and the large job records are
    // not moved while the list grows.
    m_jobs.reserve(m_lights.size());
    const bool anyLight = !m_lights.empty();
    if (anyLight) effects.EnableEffect(graphics::POINT_LIGHT_SHADOWS_PASS, true);

    const float lodBias = manager.GetConfig().m_lodBias;
    for (const VisibleShadowCastingLightInfo& info : m_lights) {
        const shared_ptr<LightSource> light = info.m_lightSource.lock();
        // The list holds weak references, so a light destroyed since it was gathered is skipped.
        if (light == nullptr) continue;
        graphics::PointLightSM* map = light->GetPointLightSM();
        if (map == nullptr) {
            // Reached only by a light that has no map yet. Once attached, the map is found through
            // the light on later frames, and lights that already hold one are still drawn when
            // allocation fails.
            map = manager.AllocPointLightSM();
            // The atlas is full: the lights after this one are less important.
            if (map == nullptr) continue;
            light->SetPointLightSM(map);
        }
        // Added only after a map is found, so each job's map pointer is non-null in the drawing
        // loop.
        PointLightSMJobData& job = m_jobs.emplace_back();
        job.m_pointLightSM = map;
        PrepareLight(job, light, tick, mainView, root, lodBias);
    }

    for (PointLightSMJobData& job : m_jobs) {
        for (unsigned face = 0; face < graphics::POINT_LIGHT_SM_CUBE_FACES; ++face) {
            if (!job.m_faceVisible[face]) continue;
            graphics::SceneViewData& view = job.m_faceViews[face];
            // The pass is on the view only while it is drawn. The view stays in m_jobs after this
            // call, so the pop keeps it from holding on to the pass.
            view.RenderPassPushBack(&graphics::PointLightSMPass::Of(*job.m_pointLightSM, face));
            m_renderer.RenderView(job.m_casters[face], view, root, effects, true, graphics::RenderPassBitSet());
            view.RenderPassPopBack();
            if (graphics::PointLightSMManager::m_showPointLightFaceCameraFrustums && Collector() != nullptr) {
                const DebugDataBasic data(FACE_COLOURS[face], DEBUG_FLAG_WIREFRAME);
                Collector()->AddFrustum(view.GetViewFrustum(), math::Matrix44Identity<float>(), data);
                Collector()->AddSphere(math::Sphere(view.GetViewTransforms().GetCameraPos(), 50.0f), data);
            }
        }
    }

    if (anyLight) effects.EnableEffect(graphics::POINT_LIGHT_SHADOWS_PASS, false);
    shadows.Update();
}

// Fills one job without drawing: level of detail first, then a camera, viewport and target for
// each face, then the casters of the visible faces. The job must arrive freshly made, since
// visibility flags are only ever set to true here.
void PointLightShadowRenderer::PrepareLight(PointLightSMJobData& job, const shared_ptr<LightSource>& light,
                                            uint32_t tick, const graphics::SceneViewData& mainView,
                                            graphics::GraphRoot* root, float lodBias) {
    graphics::PointLightSM& map = *job.m_pointLightSM;
    const math::Sphere sphere = light->GetWorldSphere();
    if (Collector() != nullptr) {
        if (graphics::PointLightSMManager::m_showShadowCastingLights) {
            // Drawn before the new level is computed, so the colour shows the level the map held
            // until now.
            Collector()->AddSphere(sphere, DebugDataBasic(
                                               ToArgb(graphics::GetShadowMapLodColour(map.GetLODLevel())),
                                               DEBUG_FLAG_WIREFRAME));
        }
        if (graphics::PointLightSMManager::m_showShadowCastingLightDst) {
            Collector()->AddLine(m_cameraPosition, sphere.GetCentre(), DebugDataBasic(WHITE, 0));
        }
    }
    const int32_t lodLevel = map.ComputeLinearLightLODLevel(sphere, mainView.GetViewTransforms(), lodBias);
    TVK_ASSERT(lodLevel != -1);
    // The new level is in place before the face viewports are read from the map below.
    map.SetLODLevel(lodLevel);

    for (unsigned face = 0; face < graphics::POINT_LIGHT_SM_CUBE_FACES; ++face) {
        const render::Viewport viewport = map.GetShadowCubeMapFaceViewport(face);
        graphics::Camera camera(tvk::PERSPECTIVE_PROJECTION);
        // 90 degrees: six such square views, one per cube face, meet at their edges and cover
        // every direction around the light.
        camera.SetVerticalFov(float(M_PI) * 0.5f);
        // Equal sides give 1, and a zero height gives 0 instead of a division by zero.
        camera.SetAspect(float(viewport.m_Height != 0 ? viewport.m_Width / viewport.m_Height : 0));
        camera.SetNearClip(FACE_NEAR_CLIP);
        // Nothing further from the light than its radius lies in its sphere, so the depth range
        // ends there.
        camera.SetFarClip(sphere.GetRadius());
        camera.SetPos(sphere.GetCentre());
        camera.SetRot(FaceRotations()[face]);
        graphics::SceneViewData& view = job.m_faceViews[face];
        view.SetTransforms(camera);
        view.GetRenderTargetViewports().push_back(viewport);
        view.GetRenderTargets().m_renderTargets =
            map.GetParentManager() != nullptr ? map.GetParentManager()->GetShadowCubeMapAtlasRT().get() : nullptr;
        // Faces the main view cannot see cast nothing it could show.
        if (mainView.GetViewFrustum().TestIntersection(view.GetViewFrustum()) == math::OUTSIDE) continue;
        job.m_faceVisible[face] = true;
        m_visibilityFunctor.m_light = sphere;
        if (root == nullptr) continue;
        graphics::GraphEntityList& casters = job.m_casters[face];
        casters.reserve(POINT_LIGHT_FACE_ENTITY_COUNT);
        root->VisibilityTest(casters, tick, view.GetViewFrustum(), 6, 6, m_visibilityTest, nullptr, nullptr);
        if (casters.size() > POINT_LIGHT_FACE_ENTITY_COUNT) {
            SCENE_WARN("POINT_LIGHT_FACE_ENTITY_COUNT initial capacity exceeded");
        }
    }
    // Works on each face's list separately, so a caster dropped from one face can still be drawn
    // in another.
    if (graphics::PointLightSMManager::m_cullOccludedShadowCasters) {
        for (unsigned face = 0; face < graphics::POINT_LIGHT_SM_CUBE_FACES; ++face) {
            if (job.m_faceVisible[face]) CullOccludedShadowCasters(job.m_casters[face]);
        }
    }
}

void PointLightShadowRenderer::CullOccludedShadowCasters(graphics::GraphEntityList& casters) {
    TVK_ASSERT(graphics::PointLightSMManager::m_cullOccludedShadowCasters);
    // Casters are marked first and removed afterwards, so one that is itself dropped can still
    // hide others and the list order does not affect the outcome. The pairwise search grows with
    // the square of the list's length.
    std::vector<bool> occluded(casters.size(), false);
    for (size_t i = 0; i < casters.size(); ++i) {
        const math::Frustum& own = casters[i].second.m_frustum;
        // A caster without a valid frustum is kept, and the inner loop does not let it hide
        // another.
        if (!own.IsValid()) continue;
        // A positive resize pulls the planes in: grow it outwards instead, so
        // that only a caster well inside another's frustum is dropped.
        math::Frustum enlarged = own;
        enlarged.Resize(-graphics::PointLightSMManager::m_occludedShadowCasterFrustumScale);
        for (size_t j = 0; j < casters.size(); ++j) {
            if (j == i) continue;
            const math::Frustum& other = casters[j].second.m_frustum;
            if (!other.IsValid() || !other.IsInside(enlarged)) continue;
            occluded[i] = true;
            if (graphics::PointLightSMManager::m_showOccludedShadowCasterFrustums && Collector() != nullptr) {
                Collector()->AddFrustum(enlarged, math::Matrix44Identity<float>(),
                                        DebugDataBasic(OCCLUDED_CASTER_COLOUR, DEBUG_FLAG_WIREFRAME));
            }
            break;
        }
    }
    size_t kept = 0;
    for (size_t i = 0; i < casters.size(); ++i) {
        // Compacts in place and keeps the order: with the second and fourth of four casters
        // marked, entries 0 and 2 move to slots 0 and 1 and the list shrinks to 2. As kept never
        // passes i, no unread entry is overwritten.
        if (!occluded[i]) casters[kept++] = casters[i];
    }
    casters.resize(kept);
}

}  // namespace tvk::game
