// The point lights a view sees: those of the squares near the camera, each
// square's into its light-index effect, and among them the shadow casters.
#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "game/marrow5/engineworld/lights/light_source.h"
#include "game/marrow5/engineworld/render/scene_render_manager.h"
#include "game/marrow5/engineworld/world/map_square.h"
#include "game/marrow5/engineworld/world/world.h"
#include "graphics/marrow7/effects/pointlights/point_light_indices_effect.h"
#include "graphics/marrow7/effects/shadows/point_light_shadows.h"
#include "graphics/marrow7/lighting/point_light.h"
#include "graphics/marrow7/materials/effects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/occlusion/occlusion_manager.h"
#include "graphics/marrow7/renderer/renderpasses/scene_render_pass.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "math/volumes/obb.h"

namespace tvk::game {

namespace {

// Fills the sphere lists of the point-light index effects and the set of shadow-casting lights for
// one view. Both GetVisiblePointLights versions clear the shadow set, read the radius and distance
// limits and then go through the lights. The one given a world walks the squares around the
// camera, fills each square's own effect and passes an occlusion result along with each light; the
// one given a plain list tests that list against the frustum for every registered effect. The
// limits travel as arguments, while the shadow set is state shared on the manager.
constexpr float MAP_SQUARE_FINE = 8192.0f;
constexpr uint32_t OCCLUDED_LIGHT_COLOUR = 0xFFFF00FFu;

int32_t SquareOf(float fine) {
    // Floor rather than a plain cast keeps coordinates below zero in the right square: -1 gives
    // about -0.0001 and so square -1, where truncation would give 0.
    return int32_t(std::floor(fine * (1.0f / MAP_SQUARE_FINE)));
}

// The shadow manager's limits on which lights may cast; its defaults
// without the effect.
void ShadowLimits(graphics::EffectManager& effects, float& minRadius, float& maxDistance) {
    const graphics::PointLightSMManager::Config defaults;
    minRadius = defaults.m_minShadowRadius;
    maxDistance = defaults.m_maxViewDistance;
    if (!effects.HasEffect(graphics::POINT_LIGHT_SHADOWS)) return;
    const graphics::PointLightSMManager::Config& config =
        effects.GetEffect<graphics::PointLightShadows>(graphics::POINT_LIGHT_SHADOWS)
            .GetPointLightSMManager()
            .GetConfig();
    minRadius = config.m_minShadowRadius;
    maxDistance = config.m_maxViewDistance;
}

}  // namespace

// Each non-null light goes on to AddVisiblePointLight, hidden or not; the occlusion result is only
// handed over as a flag and drops nothing here.
void SceneRenderManager::AddVisiblePointLights(const graphics::SceneViewData& view, float minRadius, float maxDistance,
                                               const LightList& lights, graphics::OcclusionManager* occlusion,
                                               const graphics::SceneViewData* occlusionView,
                                               std::vector<math::Sphere>& spheres) {
    // Without a manager, or with a depth buffer that cannot occlude, this is false, so the box
    // test that dereferences the manager is never reached and no light counts as occluded.
    const bool canOcclude = occlusion != nullptr && occlusion->DepthBufferCanOcclude();
    for (const shared_ptr<LightSource>& light : lights) {
        if (light == nullptr) continue;
        const bool occluded =
            canOcclude && !occlusion->OBBVisible(math::OBB(light->GetWorldAABB()), view, occlusionView, 1.0f);
        if (occluded && World::m_showOccludedPointLights) {
            if (DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("")) {
                collector->AddSphere(light->GetWorldSphere(),
                                     DebugDataBasic(OCCLUDED_LIGHT_COLOUR, DEBUG_FLAG_WIREFRAME));
            }
        }
        AddVisiblePointLight(view, minRadius, maxDistance, light, occluded, spheres);
    }
}

void SceneRenderManager::GetVisiblePointLights(graphics::EffectManager& effects, const graphics::SceneViewData& view,
                                               const World& world) {
    const math::Vector3T<float>& camera = view.GetViewTransforms().GetCameraPos();
    // The world's width and length are its last column and row.
    const int32_t width = world.GetMapSquareWidth();
    const int32_t length = world.GetMapSquareLength();
    // A width of 0 still means one column; a width of -1 means none and ends the call below.
    const int32_t columns = width + 1;
    const int32_t rows = length + 1;
    // From here on x and z count from the world's lowest square, so a camera outside the world
    // gives a negative index or one past the last column or row.
    const int32_t x = SquareOf(camera.x) - world.GetMapSquareMinX();
    const int32_t z = SquareOf(camera.z) - world.GetMapSquareMinZ();
    if (columns <= 0 || rows <= 0) return;
    // A camera off the world may still reach its edge squares. With a reach of 2 and a width of 9,
    // x = 11 passes and the loop visits column 9 alone, while x = 12 would visit none and returns.
    if (x < -POINT_LIGHT_SQUARE_REACH || x >= columns + POINT_LIGHT_SQUARE_REACH) return;
    if (z < -POINT_LIGHT_SQUARE_REACH || z >= rows + POINT_LIGHT_SQUARE_REACH) return;

    // The returns above come before this, so a view out of reach leaves the shadow set and the
    // squares' lists as they were.
    ClearVisibleShadowCastingLights();
    float minRadius = 0.0f;
    float maxDistance = 0.0f;
    ShadowLimits(effects, minRadius, maxDistance);
    // Both stay null without a core or a forward occlusion pass, and the lights are then judged
    // without occlusion.
    graphics::OcclusionManager* occlusion = nullptr;
    const graphics::SceneViewData* occlusionView = nullptr;
    if (m_core != nullptr) {
        if (graphics::SceneRenderPass* pass = m_core->GetForwardOcclusionRenderPass()) {
            occlusion = &pass->GetOcclusionManager();
            occlusionView = pass->GetOcclusionSceneViewData();
        }
    }

    const math::Frustum& frustum = view.GetViewFrustum();
    const int lowestUsable = int(world.GetLODSettings().GetLowestUsableLOD());
    for (int32_t rx = std::max(x - POINT_LIGHT_SQUARE_REACH, 0); rx <= std::min(x + POINT_LIGHT_SQUARE_REACH, width);
         ++rx) {
        for (int32_t rz = std::max(z - POINT_LIGHT_SQUARE_REACH, 0);
             rz <= std::min(z + POINT_LIGHT_SQUARE_REACH, length); ++rz) {
            const int32_t squareX = world.GetMapSquareMinX() + rx;
            const int32_t squareZ = world.GetMapSquareMinZ() + rz;
            // Held by value, so the square stays alive while its light lists are read by reference
            // below.
            const shared_ptr<MapSquare> square = world.GetMapSquareEntity(squareX, squareZ);
            if (square == nullptr) continue;
            // The effect is looked up by world square coordinates, not by the loop's relative rx
            // and rz.
            const shared_ptr<graphics::PointLightIndicesEffect>& indices =
                graphics::PointLightIndicesEffect::GetEffect(squareX, squareZ);
            if (indices == nullptr) continue;
            const int lod = int(square->GetTargetLOD());
            if (lod > POINT_LIGHT_MAX_TARGET_LOD || lod > lowestUsable) continue;
            if (!square->GetStaticPointLightsLoaded() || !frustum.TestIntersection(square->GetWorldAABB())) continue;
            if (square->GetLightSourcesLocal().empty() && square->GetLightSourcesRemote().empty() &&
                square->GetLightSourcesDynamic().empty()) {
                continue;
            }
            // A reference into the effect, so filling it is the result itself. It is cleared once,
            // before the three lists append to it; clearing inside the loop would keep only the
            // dynamic lights.
            std::vector<math::Sphere>& spheres = indices->GetVisiblePointLights();
            spheres.clear();
            for (const LightList* list : {&square->GetLightSourcesLocal(), &square->GetLightSourcesRemote(),
                                          &square->GetLightSourcesDynamic()}) {
                AddVisiblePointLights(view, minRadius, maxDistance, *list, occlusion, occlusionView, spheres);
            }
        }
    }
}

// No occlusion or distance from the camera is weighed here: every effect receives the same
// spheres, at a cost of effects times lights. With no effect registered, the lights' visibility
// flags are not touched and no caster is added.
void SceneRenderManager::GetVisiblePointLights(graphics::EffectManager& effects, const graphics::SceneViewData& view,
                                               const LightList& lights) {
    ClearVisibleShadowCastingLights();
    float minRadius = 0.0f;
    float maxDistance = 0.0f;
    ShadowLimits(effects, minRadius, maxDistance);
    const math::Frustum& frustum = view.GetViewFrustum();
    for (const auto& [key, indices] : graphics::PointLightIndicesEffect::GetEffects()) {
        if (indices == nullptr) continue;
        std::vector<math::Sphere>& spheres = indices->GetVisiblePointLights();
        spheres.clear();
        for (const shared_ptr<LightSource>& light : lights) {
            if (light == nullptr) continue;
            const graphics::PointLight point = light->GetPointLight();
            const math::Sphere sphere(point.GetPosition(), point.GetRadius());
            // Reset before the frustum test, so a light that has just left the view does not keep
            // the flag from an earlier call.
            light->SetVisibleLastFrame(false);
            if (frustum.TestIntersection(sphere) == math::OUTSIDE) continue;
            spheres.push_back(sphere);
            light->SetVisibleLastFrame(true);
            // A light offered by an earlier effect is in the set already.
            if (IsVisibleShadowCastingLight(light.get())) continue;
            AddShadowCastingPointLight(view, minRadius, maxDistance, light, sphere);
        }
    }
}

}  // namespace tvk::game
