// A view's sun cascades, its planar water reflection and its caustics map:
// the cameras and managers are brought up to date before the view's
// geometry pass, and each is drawn through the auxiliary renderer after
// the sky boxes.
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/assert.h"
#include "game/marrow5/engineworld/render/scene_render_manager.h"
#include "game/marrow5/engineworld/world/map_square.h"
#include "game/marrow5/engineworld/world/scene_manager.h"
#include "game/marrow5/engineworld/world/world.h"
#include "graphics/marrow7/caustics/caustics.h"
#include "graphics/marrow7/effects/reflection/planar_reflection.h"
#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/effects/skybox/sky_box_renderer.h"
#include "graphics/marrow7/effects/sunlight/sunlight_direct_lighting.h"
#include "graphics/marrow7/lighting/shadowmapping/dir_light_csm_manager.h"
#include "graphics/marrow7/materials/effects/clip_plane_effect.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/occlusion/occlusion_manager.h"
#include "graphics/marrow7/occlusion/occlusion_switches.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "graphics/marrow7/renderer/renderpasses/shadow_map_cascade.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "graphics/marrow7/scenegraph/graph_root.h"
#include "graphics/marrow7/water/water_patch.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/render/context/render_context.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/utils/format.h"
#include "hal/time/frame_time.h"
#include "math/matrix/projection.h"
#include "math/volumes/plane.h"

namespace tvk::game {

namespace {

// The cascades take the view slots after the main view's.
constexpr int FIRST_CASCADE_SLOT = 2;
// The cascades count up from slot 2, so slots 2 to 6 are free for five of them; a sixth would
// share the reflection's slot.
constexpr int REFLECTION_SLOT = 7;
constexpr int CAUSTICS_SLOT = 0;
constexpr float LOOK_AT_DISTANCE = 0.1f;
// How far along the view vector the point lies that is mirrored together with the camera to give
// the reflected camera its direction.
constexpr float REFLECTED_TARGET_DISTANCE = 1000.0f;
constexpr uint32_t WATER_HEIGHT_LABEL_COLOUR = 0xff0000ffu;
// 128 units a tile and 64 tiles a square make 8192 units a side, which has to agree with the side
// SquareOf divides by.
constexpr int32_t FINE_PER_TILE = 128;
constexpr int32_t TILES_PER_SQUARE = 64;

int32_t SquareOf(float fine) {
    // Floor sends negative coordinates to the square below zero instead of rounding them towards
    // square 0.
    return int32_t(std::floor(fine / float(MapSquare::FINE_SIDE)));
}

// The square's own tile (0 to 63) a fine coordinate falls on.
int32_t LocalTile(float fine, int32_t square) {
    // For square 1, 8500 falls on tile 66 of the world and tile 2 of the square. Its far edge,
    // 16384, gives 128 - 64 = 64, which belongs to the next square and is clamped to 63.
    const int32_t tile = int32_t(std::floor(fine / float(FINE_PER_TILE))) - square * TILES_PER_SQUARE;
    return tile < 0 ? 0 : (tile >= TILES_PER_SQUARE ? TILES_PER_SQUARE - 1 : tile);
}

// A terrain hands its water patches its world matrix only when it is drawn,
// so a square built since the last frame would still answer its patches in
// the square's own frame; the terrain's node places them at once.
math::OBB PatchWorldOBB(const graphics::WaterPatch& patch, const Terrain* terrain) {
    graphics::GraphNode* node = terrain != nullptr ? terrain->GetNode() : nullptr;
    // With no terrain node to ask, the patch's own world box is the only one left to use.
    if (node == nullptr) return patch.GetWorldOBB();
    // The local box becomes an oriented one before it is transformed, so a rotated node turns the
    // box instead of swelling it.
    math::OBB box(patch.GetAABB());
    box.Transform(node->GetWorldTransformationMatrix());
    return box;
}

}  // namespace

// Keeps the nearest box offered so far and returns true only when the choice changes. Equal
// distances are refused, so the first of them stays: offers at squared distances 400, 100 and 100
// are taken, taken and refused. Squares are enough for comparing and save the root.
bool WaterReflectionChoice::Offer(const math::AABB& patchBox, const math::Vector3T<float>& focus) {
    const float distanceSq = patchBox.GetDistanceToPointSquared(focus);
    if (distanceSq >= m_bestDistanceSq) return false;
    const math::Vector3T<float> size = patchBox.GetDimensions();
    // Only a box with no extent at all is refused; a flat sheet of water, with a height of 0,
    // still counts. The refusal comes before the best distance is stored, so an empty box cannot
    // shut out a real one farther away.
    if (size.x == 0.0f && size.y == 0.0f && size.z == 0.0f) return false;
    m_bestDistanceSq = distanceSq;
    m_chosenBox = patchBox;
    m_hasChoice = true;
    return true;
}

// Clears just what the atlas flags ask for, within the atlas viewport. The scissor is switched on
// after the null check and off at the end, so no path leaves it set for later drawing.
void ClearSunShadowAtlas(render::RenderContext& context, graphics::RenderTargetData& atlas,
                         const render::Viewport& viewport, bool translucent) {
    if (atlas.m_renderTargets == nullptr) return;
    context.SetViewports(&viewport, 1);
    context.SetScissorRectangle(true, viewport.m_X, viewport.m_Y, viewport.m_Width, viewport.m_Height);
    // The flag is written to the caller's data and stays there; in RenderSunlightShadows that is
    // the atlas view the cascades are then drawn with.
    if (translucent) atlas.m_flags |= render::CLEAR_COLOUR;
    const render::BuiltinStates& states = render::BuiltinStates::Instance();
    context.SetBlendState(&states.m_OpaqueBlendState);
    if ((atlas.m_flags & render::CLEAR_COLOUR) != 0) {
        const math::Vector4 colour = atlas.m_clearColour;
        context.ClearRenderTargets(atlas.m_renderTargets, &colour, 1);
    }
    if ((atlas.m_flags & (render::CLEAR_DEPTH | render::CLEAR_STENCIL)) != 0) {
        context.SetDepthStencilState(&states.m_DefaultDepthStencilState);
        // The flags are masked so that an atlas asking for depth alone does not have its stencil
        // cleared too.
        context.ClearDepthStencilTarget(atlas.m_renderTargets, atlas.m_clearDepth, unsigned(atlas.m_clearValueB),
                                        atlas.m_flags & (render::CLEAR_DEPTH | render::CLEAR_STENCIL));
    }
    context.SetScissorRectangle(false, 0, 0, 0, 0);
}

// Settles the sun direction and whether the last shadow maps can be kept, then updates the
// cascades. RenderSunlightShadows reads both results from the members, so this has to run before
// it.
void SceneRenderManager::UpdateSunlightShadows(graphics::EffectManager& effects, const graphics::SceneViewData& view,
                                               float cameraOffsetScale) {
    if (!effects.IsEnabled(graphics::SUNLIGHT_SHADOWS)) return;
    graphics::DirLightCsmManager& csm =
        effects.GetEffect<graphics::SunlightShadows>(graphics::SUNLIGHT_SHADOWS).GetSunlightCsmManager();
    const uint64_t now = FrameTime::GetCurrentTimeMS();

    m_previousSunDirection = m_sunDirection;
    bool sunMoving = false;
    if (effects.HasEffect(graphics::SUNLIGHT_DIRECT_LIGHTING)) {
        const auto& sun = effects.GetEffect<graphics::SunlightDirectLighting>(graphics::SUNLIGHT_DIRECT_LIGHTING);
        // The largest possible time lies past the end of any transition, so asking for the
        // direction then gives the one the sun settles on.
        const uint64_t end = std::numeric_limits<uint64_t>::max();
        m_sunDirection = sun.GetDirection(effects.IsEnabled(graphics::TRANSITIONS) ? now : end);
        // A direction that is not yet where it ends is on its way, whether
        // the effects show the transition or jump to its end.
        sunMoving = sun.GetDirection(now) != sun.GetDirection(end);
    }

    const graphics::ViewTransforms& current = view.GetViewTransforms();
    const math::Vector3T<float> moved = current.GetCameraPos() - m_prevViewTransforms.GetCameraPos();
    // The dot product of two unit vectors is the cosine of the angle between them. A turn of 10
    // degrees gives about 0.985, so the value held against the turn limit below is 0.015.
    const float facing = math::Vector3Dot(math::Vector3Normalize(m_prevViewTransforms.GetViewVector()),
                                          math::Vector3Normalize(current.GetViewVector()));
    // All three conditions must hold: a small move, a small turn and a sun at rest. If one fails,
    // the whole atlas is cleared before the cascades are drawn.
    m_reuseSunShadows =
        moved.Length() < SUN_SHADOW_MOVE_LIMIT && 1.0f - std::fabs(facing) < SUN_SHADOW_TURN_LIMIT && !sunMoving;

    // Fifths of the offset scale, halves away from zero.
    const float steps = std::round(cameraOffsetScale * 5.0f);
    // Rounding makes the weight move in steps rather than follow each small change of the scale:
    // 0.5 gives 2.5, rounded to 3, and so 0.6 of the base weight; 0.45 gives 2.25, rounded to 2,
    // and so 0.4.
    csm.SetCascadeSplitWeight(steps * 0.2f * csm.GetConfig().m_CascadeBaseSplitWeight);
    csm.Update(current, m_sunDirection, m_cascadeCache, m_reuseSunShadows);
}

// Draws each cascade that may render into one shared atlas, with the sun direction and reuse flag
// UpdateSunlightShadows left behind.
void SceneRenderManager::RenderSunlightShadows(unsigned tick, int32_t, graphics::EffectManager& effects,
                                               const graphics::SceneViewData& view, graphics::GraphRoot* root) {
    if (!effects.IsEnabled(graphics::SUNLIGHT_SHADOWS)) return;
    graphics::SunlightShadows& shadows = effects.GetEffect<graphics::SunlightShadows>(graphics::SUNLIGHT_SHADOWS);
    graphics::DirLightCsmManager& csm = shadows.GetSunlightCsmManager();
    // Returns before the atlas is bound or cleared, so a pause keeps the shadows already in it.
    if (csm.UpdatePaused()) return;

    graphics::SceneViewData atlasView;
    // A reference into the view: filling the atlas data below also gives the view its render
    // targets.
    graphics::RenderTargetData& atlas = atlasView.GetRenderTargets();
    csm.GetShadowMapAtlasRenderTargetData(atlas);
    const render::Viewport atlasViewport = csm.GetShadowMapAtlasViewport();
    atlasView.GetRenderTargetViewports().push_back(atlasViewport);
    render::RenderContext& context = graphics::MW7Core::GetRenderContext();
    context.SetRenderTargets(atlas.m_renderTargets);

    // This comes before the strength test, so a strength of 0 still leaves a cleared atlas rather
    // than old shadows when nothing is reused.
    if (!m_reuseSunShadows) {
        ClearSunShadowAtlas(context, atlas, atlasViewport, effects.IsEnabled(graphics::TRANSLUCENT_SHADOWS));
    }

    if (csm.GetShadowStrength() > 0.0f && m_auxRenderer != nullptr) {
        const unsigned count = csm.GetConfig().m_CascadeCount;
        for (unsigned i = 0; i < count; ++i) {
            graphics::ShadowMapCascadeBase& base = csm.GetShadowMapCascade(i);
            TVK_ASSERT_MSG(base.IsCascadePass(), "pCascade");
            // Tested again after the assertion, so that a pass of another kind is skipped and not
            // treated as a cascade where assertions do not stop the program.
            if (!base.IsCascadePass() || !base.GetMayRender()) continue;
            graphics::ShadowMapCascade& cascade = graphics::ShadowMapCascade::Of(csm, i);
            // When the atlas was kept, a cascade has to clear its own part before drawing, and the
            // parts of cascades skipped above survive. After a full clear that is not needed.
            cascade.SetClearViewport(m_reuseSunShadows);
            atlasView.SetTransforms(cascade.GetViewTransforms());
            atlasView.SetOcclusionTestEnabled(view.GetOcclusionTestEnabled());
            atlasView.RenderPassPushBack(&cascade);
            // The list is shared by the shadow, reflection and caustics drawing, so each empties
            // it before gathering. With a null root it stays empty and the view is rendered
            // without entities.
            m_auxVisibleEntities.clear();
            const int slot = int(i) + FIRST_CASCADE_SLOT;
            // The functor and cascade members are shared by all cascades and are set again for
            // each one before its casters are gathered.
            m_sunShadowFunctor.m_cameraViewFrustum = view.GetViewFrustum();
            m_sunShadowFunctor.m_lightDirection = m_sunDirection;
            m_sunShadowCascade.m_cascadeId = int(i);
            m_sunShadowFunctor.m_cascadeViewIndex = slot;
            if (root != nullptr) {
                // Casters are culled against the cascade's own frustum, because an object outside
                // the camera's view can still throw its shadow into it. The camera's frustum goes
                // along as a separate argument.
                root->VisibilityTest(m_auxVisibleEntities, tick, cascade.GetCasterCullFrustum(), slot, slot,
                                     m_sunShadowVisTest, nullptr, &view.GetViewFrustum());
            }
            m_auxRenderer->RenderView(m_auxVisibleEntities, atlasView, root, effects, true,
                                      graphics::RenderPassBitSet());
            // Takes the pass off again so the next cascade starts from an empty pass list; the
            // view itself is reused for them all.
            atlasView.RenderPassPopBack();
        }
    }
    shadows.Update();
}

// Looks for visible water in the squares under the frustum, takes the patch nearest the focus for
// the water height, and builds the mirrored camera, clip plane and projection from it.
// RenderWaterReflection and UpdateWaterCaustics use what it stores, so it runs before both.
void SceneRenderManager::UpdateWaterReflection(graphics::EffectManager& effects, const graphics::SceneViewData& view,
                                               World& world) {
    // Set to false first, so that a return before a patch is chosen also stops
    // RenderWaterReflection.
    m_hasWaterReflection = false;
    const graphics::ViewTransforms& transforms = view.GetViewTransforms();
    // Done before the effect is checked, so the sky boxes get the view's plain projection even
    // with reflections off.
    if (m_core != nullptr) m_core->GetSkyBoxRenderer().SetNonObliqueProjectionMatrix(transforms.GetProjMatrix());
    if (!effects.IsEnabled(graphics::REFLECTION)) return;
    graphics::PlanarReflection& reflection = effects.GetEffect<graphics::PlanarReflection>(graphics::REFLECTION);
    graphics::ReflectionManager& manager = reflection.GetReflectionManager();
    manager.ResetScissorRect();

    // The squares under the view frustum's eight corners.
    const math::Frustum& frustum = view.GetViewFrustum();
    // The bounds start at opposite extremes, so the first corner replaces all four. A frustum is
    // convex, so the rectangle around its corners covers the squares it passes over.
    int32_t minX = std::numeric_limits<int32_t>::max(), minZ = minX;
    int32_t maxX = std::numeric_limits<int32_t>::min(), maxZ = maxX;
    for (int corner = 0; corner < 8; ++corner) {
        const math::Vector3T<float> p = frustum.GetCornerPos(math::BoxCorner(corner));
        minX = std::min(minX, SquareOf(p.x));
        maxX = std::max(maxX, SquareOf(p.x));
        minZ = std::min(minZ, SquareOf(p.z));
        maxZ = std::max(maxZ, SquareOf(p.z));
    }
    // A frustum wholly off the world leaves an empty range: corners in squares 22 to 25 of a world
    // from 10 to 20 give 22 to 20, and the loop below does not run.
    minX = std::max(minX, world.GetMapSquareMinX());
    minZ = std::max(minZ, world.GetMapSquareMinZ());
    maxX = std::min(maxX, world.GetMapSquareMaxX());
    maxZ = std::min(maxZ, world.GetMapSquareMaxZ());

    const auto* sceneManager = static_cast<const SceneManager*>(world.GetSceneManager());
    const bool spherical = sceneManager != nullptr && sceneManager->IsSphericalCameraEnabled();
    graphics::SceneRenderPass* occlusionPass = m_core != nullptr ? m_core->GetForwardOcclusionRenderPass() : nullptr;
    graphics::OcclusionManager* occlusion = occlusionPass != nullptr ? &occlusionPass->GetOcclusionManager() : nullptr;
    const graphics::SceneViewData* occlusionView =
        occlusionPass != nullptr ? occlusionPass->GetOcclusionSceneViewData() : nullptr;
    const math::Vector3T<float>& focus = world.GetFocusPosition();

    WaterReflectionChoice choice;
    shared_ptr<MapSquare> chosenSquare;
    math::AABB terrainBox;
    for (int32_t x = minX; x <= maxX; ++x) {
        for (int32_t z = minZ; z <= maxZ; ++z) {
            const shared_ptr<MapSquare> square = world.GetMapSquareEntity(x, z);
            if (square == nullptr) continue;
            for (const shared_ptr<graphics::WaterPatch>& patch : square->GetWaterPatches()) {
                // The oriented box gives the closer frustum test; the upright box around it serves
                // the occlusion test, the choice and the manager.
                const math::OBB obb = PatchWorldOBB(*patch, square->GetTerrain());
                const math::AABB box(obb);
                // A spherical camera takes every patch without culling. Otherwise the patch must
                // meet the frustum, and the depth buffer is asked only when there is one that can
                // occlude.
                const bool visible = spherical || (frustum.TestIntersection(obb) != math::OUTSIDE &&
                                                   (occlusion == nullptr || !occlusion->DepthBufferCanOcclude() ||
                                                    occlusion->AABBVisible(box, view, occlusionView)));
                if (!visible) continue;
                if (choice.Offer(box, focus)) {
                    const Terrain* terrain = square->GetTerrain();
                    // A square without terrain lends the patch's own box, so the closest point to
                    // the focus can still be found below.
                    terrainBox = terrain != nullptr ? terrain->GetWorldAABB() : box;
                    TVK_ASSERT_MSG(terrainBox.TestIntersection(box), "closestTerrainAABB.TestIntersection(patchAABB)");
                    chosenSquare = square;
                    m_hasWaterReflection = true;
                }
                // Every visible patch is handed over, not just the chosen one; the choice decides
                // the height alone.
                manager.AddWaterPatchAABB(box);
            }
        }
    }
    // The height, matrices and clip plane from an earlier call stay in place here, and
    // UpdateWaterCaustics goes on using that height.
    if (!m_hasWaterReflection) return;

    // This is the focus itself when it lies inside the terrain's box and otherwise a point on the
    // box's surface, possibly its far edge, which LocalTile clamps to tile 63.
    const math::Vector3T<float> at = terrainBox.GetClosestPoint(focus);
    const int32_t localX = LocalTile(at.x, chosenSquare->GetMapSquareX());
    const int32_t localZ = LocalTile(at.z, chosenSquare->GetMapSquareZ());
    const Terrain* terrain = chosenSquare->GetTerrain();
    int32_t h = terrain != nullptr && terrain->HasWater() ? terrain->CalculatePrimaryWaterHeightNearTile(localX, localZ)
                                                          : Terrain::NO_PRIMARY_WATER;
    // The sentinel must not reach the plane maths, so the bottom of the chosen box stands in for
    // the height.
    if (h == Terrain::NO_PRIMARY_WATER) h = int32_t(choice.GetChosenBox().GetMin().y);
    if (World::m_showWaterHeights) {
        if (DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("")) {
            char text[64];
            std::snprintf(text, sizeof text, "Focus %i (%i %i)", h, localX, localZ);
            collector->AddText(at, text, DebugDataBasic(WATER_HEIGHT_LABEL_COLOUR, 0));
        }
    }

    m_waterHeight = h;
    reflection.SetReflectionMapContribution(1.0f);
    m_reflectionSourceFrustum = frustum;
    // The mirror plane lies REFLECTION_PLANE_RAISE above the water, at y = h + raise, while the
    // clip plane below lies at h. A camera at height y goes to 2(h + raise) - y: with h = 200 and
    // y = 500 that is -100 plus twice the raise.
    m_reflectionMatrix = math::Matrix44Reflection(math::Vector3T<float>::UP, -REFLECTION_PLANE_RAISE - float(h));
    const math::Vector3T<float>& camera = transforms.GetCameraPos();
    m_reflectedCameraPosition = camera * m_reflectionMatrix;
    m_reflectedCameraTarget = (camera + transforms.GetViewVector() * REFLECTED_TARGET_DISTANCE) * m_reflectionMatrix;
    math::Matrix44T<float> inverseView;
    math::Matrix44Inverse<float>(inverseView, nullptr, transforms.GetViewMatrix());
    // A w of 0 keeps the camera's position out of the result, which is its up direction in the
    // world. Mirroring a direction in a level plane only turns its y round, so (0, 1, 0) becomes
    // (0, -1, 0).
    math::Vector3T<float> up = (math::Vector4T<float>(0.0f, 1.0f, 0.0f, 0.0f) * inverseView).GetXYZ();
    up.y = -up.y;
    math::Matrix44LookAtLH(m_reflectionViewMatrix, m_reflectedCameraPosition, m_reflectedCameraTarget, up,
                           LOOK_AT_DISTANCE);
    m_reflectionClipPlane = math::PlaneT<float>(math::Vector3T<float>::UP, -float(h));

    math::Matrix44T<float> projection = transforms.GetProjMatrix();
    const graphics::ScenePasses* passes = m_core != nullptr ? m_core->GetScenePasses() : nullptr;
    // With occlusion on for the reflection pass and no depth buffer generated on the CPU, the
    // plain projection is kept.
    const bool occludedReflection = passes != nullptr && passes->m_reflectionPass.GetOcclusionEnabled() &&
                                    !graphics::OcclusionManagerSwitches::m_CPUDepthBufferGenerationEnabled;
    // The oblique projection puts the near plane on the water, so what lies under the surface is
    // cut off rather than drawn into the reflection. The plane has to be in the reflected camera's
    // space, so the view matrix must be complete by now.
    if (!m_skipObliqueReflectionFrustum && !occludedReflection) {
        math::PlaneT<float> viewPlane = m_reflectionClipPlane * m_reflectionViewMatrix;
        viewPlane.Normalise();
        math::Matrix44Oblique(projection, transforms.GetProjMatrix(), viewPlane);
    }
    m_debugReflectionProjection = projection;
    if (m_showCameraFrustum) {
        math::Matrix44Inverse<float>(m_debugInvViewProjection, nullptr, transforms.GetViewProjMatrix());
        // One inverse uses the view's plain projection and the next the one in use; they differ
        // only where the oblique plane was applied.
        math::Matrix44Inverse<float>(m_debugInvReflectionMainProjection, nullptr,
                                     m_reflectionViewMatrix * transforms.GetProjMatrix());
        math::Matrix44Inverse<float>(m_debugInvReflectionProjection, nullptr, m_reflectionViewMatrix * projection);
    }

    m_reflectionTransforms.Set(m_reflectionViewMatrix, projection);
    manager.Update(m_reflectionTransforms, transforms);
    // Read after the manager's Update, so that the frustum belongs to the transforms just handed
    // over.
    m_reflectionFrustum = manager.GetCullFrustum();
}

// Draws the mirrored scene into the reflection map with the transforms UpdateWaterReflection gave
// the manager; without a patch from that call it does nothing.
void SceneRenderManager::RenderWaterReflection(unsigned tick, int32_t, graphics::EffectManager& effects,
                                               const graphics::SceneViewData& view, graphics::GraphRoot* root,
                                               const math::Vector4T<float>& clearColour) {
    if (!m_hasWaterReflection || !effects.IsEnabled(graphics::REFLECTION)) return;
    const graphics::ReflectionManager& manager =
        effects.GetEffect<graphics::PlanarReflection>(graphics::REFLECTION).GetReflectionManager();
    graphics::SceneViewData reflectionView;
    reflectionView.GetRenderTargetViewports().push_back(manager.GetReflectionMapViewport());
    graphics::RenderTargetData& targets = reflectionView.GetRenderTargets();
    manager.GetReflectionMapRenderTargets(targets);
    // Set after the manager has filled in the targets, since filling them could overwrite these
    // values.
    targets.m_flags = render::CLEAR_COLOUR | render::CLEAR_DEPTH;
    // Alpha is cleared to 0 whatever the caller's colour holds, which marks the pixels nothing is
    // drawn over.
    targets.m_clearColour = math::Vector4T<float>(clearColour.x, clearColour.y, clearColour.z, 0.0f);
    reflectionView.SetTransforms(manager.GetReflectionTransforms());
    reflectionView.SetOcclusionTestEnabled(view.GetOcclusionTestEnabled());

    // The mirrored scene is lit and fogged but draws no water effects,
    // shadows or tone scale of its own.
    const graphics::EffectStateSaveRestore states(effects,
                                                  graphics::EffectStateMap{{graphics::REFLECTION, false},
                                                                           {graphics::REFRACTION, false},
                                                                           {graphics::CAUSTICS, false},
                                                                           {graphics::SUNLIGHT_SHADOWS, false},
                                                                           {graphics::POINT_LIGHT_SHADOWS, false},
                                                                           {graphics::DEFERRED_SHADOWS, false},
                                                                           {graphics::SSAO, false},
                                                                           {graphics::HDR_SCALE, false},
                                                                           {graphics::POINT_LIGHTING, true},
                                                                           {graphics::FOG_DISTANCE, true},
                                                                           {graphics::VOLUMETRIC_SCATTERING, true}});
    if (effects.HasEffect(graphics::CLIP_PLANE)) {
        // The plane goes in as (0, 1, 0, -h). With water at 200, a point at height 250 gives 50
        // and one at 150 gives -50, so the sign tells the two sides apart.
        effects.GetEffect<graphics::ClipPlaneEffect>(graphics::CLIP_PLANE)
            .SetClipPlane(math::Vector4T<float>(m_reflectionClipPlane.normal, m_reflectionClipPlane.d));
    }
    if (m_core == nullptr || m_core->GetScenePasses() == nullptr || m_auxRenderer == nullptr) return;
    reflectionView.RenderPassPushBack(&m_core->GetScenePasses()->m_reflectionPass);
    m_auxVisibleEntities.clear();
    if (root != nullptr) {
        // Uses the manager's cull frustum, made for the mirrored camera, as the view's own would
        // miss objects seen only in the water.
        root->VisibilityTest(m_auxVisibleEntities, tick, manager.GetCullFrustum(), REFLECTION_SLOT, REFLECTION_SLOT,
                             m_defaultVisTest, nullptr, nullptr);
    }
    m_auxRenderer->RenderView(m_auxVisibleEntities, reflectionView, root, effects, true, graphics::RenderPassBitSet());
    reflectionView.RenderPassPopBack();
}

// Sets up a camera above the water that looks straight down, some way ahead of the view's camera.
// It reads the height UpdateWaterReflection stored, which is the last one found when the current
// view shows no water.
void SceneRenderManager::UpdateWaterCaustics(graphics::EffectManager& effects, const graphics::SceneViewData& view) {
    if (!effects.IsEnabled(graphics::CAUSTICS)) return;
    const graphics::ViewTransforms& transforms = view.GetViewTransforms();
    const float water = float(m_waterHeight);
    m_causticsCameraPosition =
        transforms.GetCameraPos() + transforms.GetViewVector() * graphics::CausticsPass::m_cameraOffset;
    // Replaces the height the offset produced, so only x and z follow the view vector: a level
    // view moves the full offset ahead, and one straight down does not move at all.
    m_causticsCameraPosition.y = graphics::CausticsPass::m_cameraHeight + water;
    const math::Vector3T<float> target(m_causticsCameraPosition.x, water, m_causticsCameraPosition.z);
    // The camera looks along the y axis, so UP would be parallel to its direction and give no
    // usable sideways axis; RIGHT is perpendicular to it.
    math::Matrix44LookAtLH(m_causticsViewMatrix, m_causticsCameraPosition, target, math::Vector3T<float>::RIGHT,
                           LOOK_AT_DISTANCE);
    m_causticsTransforms.Set(m_causticsViewMatrix, transforms.GetProjMatrix());
    effects.GetEffect<graphics::Caustics>(graphics::CAUSTICS).GetCausticsManager().Update(m_causticsTransforms, water);
}

// Clears the integer map, draws the entities once with the compute map's targets and once more
// into the float map. The entities are gathered for the first drawing and kept for the second.
void SceneRenderManager::RenderWaterCaustics(unsigned tick, int32_t, graphics::EffectManager& effects,
                                             const graphics::SceneViewData&, graphics::GraphRoot* root) {
    if (!effects.IsEnabled(graphics::CAUSTICS)) return;
    const graphics::CausticsManager& manager =
        effects.GetEffect<graphics::Caustics>(graphics::CAUSTICS).GetCausticsManager();

    // The integer map starts black; the caustics accumulate into it.
    render::RenderContext& context = graphics::MW7Core::GetRenderContext();
    const render::Viewport mapViewport = manager.GetCausticsMapViewport();
    context.SetViewports(&mapViewport, 1);
    graphics::RenderTargetData integerMap;
    manager.GetCausticsIntegerMapRenderTargets(integerMap);
    integerMap.m_clearColour = math::Vector4T<float>(1.0f, 1.0f, 1.0f, 1.0f);
    integerMap.m_clearDepth = 1.0f;
    integerMap.m_clearValueB = 0.0f;
    context.SetRenderTargets(integerMap.m_renderTargets);
    context.SetBlendState(&render::BuiltinStates::Instance().m_OpaqueBlendState);
    if (integerMap.m_renderTargets != nullptr) {
        const math::Vector4 black(0.0f, 0.0f, 0.0f, 0.0f);
        context.ClearRenderTargets(integerMap.m_renderTargets, &black, 1);
    }
    // Placed after the clear, so the integer map is black even when there is nothing to draw with.
    if (m_core == nullptr || m_core->GetScenePasses() == nullptr || m_auxRenderer == nullptr) return;
    graphics::CausticsPass& pass = m_core->GetScenePasses()->m_causticsPass;

    graphics::SceneViewData causticsView;
    causticsView.GetRenderTargetViewports().push_back(manager.GetCausticsComputeMapViewport());
    manager.GetCausticsComputeMapRenderTargets(causticsView.GetRenderTargets());
    // Replaces whatever flags came with the targets, so this drawing asks for no clear.
    causticsView.GetRenderTargets().m_flags = 0;
    causticsView.SetTransforms(m_causticsTransforms);
    causticsView.RenderPassPushBack(&pass);
    {
        // The braces end this override before the next one begins, so the second saves the
        // effects' own states and not the changed ones.
        const graphics::EffectStateSaveRestore states(effects,
                                                      graphics::EffectStateMap{{graphics::REFLECTION, false},
                                                                               {graphics::SUNLIGHT_SHADOWS, false},
                                                                               {graphics::POINT_LIGHT_SHADOWS, false}});
        m_auxVisibleEntities.clear();
        if (root != nullptr) {
            root->VisibilityTest(m_auxVisibleEntities, tick, manager.GetFrustum(), CAUSTICS_SLOT, CAUSTICS_SLOT,
                                 m_defaultVisTest, nullptr, nullptr);
        }
        m_auxRenderer->RenderView(m_auxVisibleEntities, causticsView, root, effects, true,
                                  graphics::RenderPassBitSet());
    }
    causticsView.RenderPassPopBack();

    // The float map from the same entities, through the stencil the
    // compute map left.
    causticsView.GetRenderTargetViewports().clear();
    // The old viewport was removed first, as adding this one would otherwise leave the compute
    // map's in front of it.
    causticsView.GetRenderTargetViewports().push_back(mapViewport);
    manager.GetCausticsFloatMapRenderTargets(causticsView.GetRenderTargets());
    // Colour only: clearing the stencil here would wipe the marks this drawing depends on.
    causticsView.GetRenderTargets().m_flags = render::CLEAR_COLOUR;
    causticsView.GetRenderTargets().m_clearColour = math::Vector4T<float>(0.0f, 0.0f, 0.0f, 0.0f);
    const graphics::EffectStateSaveRestore states(effects,
                                                  graphics::EffectStateMap{{graphics::CAUSTICS_STENCIL, true},
                                                                           {graphics::REFLECTION, false},
                                                                           {graphics::SUNLIGHT_SHADOWS, false},
                                                                           {graphics::POINT_LIGHT_SHADOWS, false}});
    causticsView.RenderPassPushBack(&pass);
    // The list is neither emptied nor gathered again, so both drawings cover the same entities;
    // clearing it between them would leave the float map empty.
    m_auxRenderer->RenderView(m_auxVisibleEntities, causticsView, root, effects, false, graphics::RenderPassBitSet());
    causticsView.RenderPassPopBack();
}

}  // namespace tvk::game
