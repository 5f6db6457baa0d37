/*
 * Filters the point lights of a view down to those that need shadows and gives each a 64-bit rank,
 * then draws debug shapes for the stored frustums and clip planes. A light passes through
 * AddVisiblePointLight, which tests it against the frustum, and then AddShadowCastingPointLight,
 * which applies the shadow limits and asks the key generator for its rank. Accepted lights go into
 * a list and a matching set, both of which must be cleared before the next view's lights are
 * offered. Nothing here sorts the list. RenderDebug only reads what SetCurrentView stored.
 */
#include "game/marrow5/engineworld/scene_render_manager.h"

#include <cmath>

#include "game/marrow5/engineworld/light_source.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "core/assert.h"

namespace tvk::game {

// Distance is rounded to whole units first, so 10.3 and 10.4 tie and radius and intensity decide.
// With the manager's weights of 0.6, 0.1 and 0.3, one unit of distance counts as much as 6 of
// radius or 2 of intensity.
uint64_t LightShadowImportanceKeyGenerator::Combine(float distance, float radius, float intensity) const {
    const uint32_t nearness = uint32_t(4294967295u - uint32_t(std::llround(double(distance))));
    // Summed in double: at 0.6 of 2^32 a float's step is 256, which would
    // swallow the radius and intensity terms that tell equal distances apart.
    const double key = double(intensity) * m_intensityWeight + double(radius) * m_radiusWeight +
                       double(nearness) * m_distanceWeight;
    // Converting a negative double to an unsigned integer is undefined, so a sum at or below zero
    // becomes the lowest rank.
    return key <= 0.0 ? 0u : uint64_t(key);
}

uint64_t LightShadowImportanceKeyGenerator::CalculateShadowCastingImportanceKey(
    const math::Vector3T<float>& referencePosition, const math::Sphere& sphere, float intensity) const {
    return Combine((referencePosition - sphere.GetCentre()).Length(), sphere.GetRadius(), intensity);
}

uint64_t LightShadowImportanceKeyGenerator::CalculateShadowCastingImportanceKey(
    const graphics::ViewTransforms& view, const math::Vector3T<float>& cameraToLight, const math::Sphere& sphere,
    float intensity) const {
    // The radius is added along the unit view direction: a light 10 units straight ahead with
    // radius 4 is ranked at distance 14.
    const math::Vector3T<float> far = cameraToLight + math::Vector3Normalize(view.GetViewVector()) * sphere.GetRadius();
    return Combine(far.Length(), sphere.GetRadius(), intensity);
}

void SceneRenderManager::AddVisiblePointLight(const graphics::SceneViewData& view, float minRadius, float maxDistance,
                                              const shared_ptr<LightSource>& light, bool occluded,
                                              std::vector<math::Sphere>& visibleSpheres) {
    TVK_ASSERT_MSG(light != nullptr, "light != nullptr");
    // Cleared before any test, so every early return below leaves the light marked as not seen.
    light->SetVisibleLastFrame(false);
    const math::Frustum& frustum = view.GetViewFrustum();
    if (occluded || !frustum.TestIntersection(light->GetWorldAABB())) return;
    const math::Sphere sphere = light->GetWorldSphere();
    // Recorded before the core test, so a light that only reaches the view with its rim is still
    // listed here.
    visibleSpheres.push_back(sphere);
    math::Sphere core;
    // With radius 10 the core is 8, so a light whose outer 2 units alone touch the frustum is
    // neither marked seen nor offered for shadows.
    core.Set(sphere.GetCentre(), sphere.GetRadius() * 0.8f);
    if (frustum.TestIntersection(core) == math::OUTSIDE) return;
    light->SetVisibleLastFrame(true);
    AddShadowCastingPointLight(view, minRadius, maxDistance, light, sphere);
}

void SceneRenderManager::AddShadowCastingPointLight(const graphics::SceneViewData& view, float minRadius,
                                                    float maxDistance, const shared_ptr<LightSource>& light,
                                                    const math::Sphere& sphere) {
    const shared_ptr<StaticPointLight>& source = light->GetConfigurationSource();
    if (source == nullptr || !source->GetShadowsEnabled() || !light->GetShadowParams().m_castShadows) return;
    const graphics::ViewTransforms& transforms = view.GetViewTransforms();
    const math::Vector3T<float> toLight = sphere.GetCentre() - transforms.GetCameraPos();
    // Vector from the camera to the nearest point of the sphere's surface: a light 50 away with
    // radius 10 gives length 40. The length stays positive from inside the sphere too, where a
    // centre 4 away gives 6.
    const math::Vector3T<float> toSurface = toLight - math::Vector3Normalize(toLight) * sphere.GetRadius();
    // The limits differ at equality: a surface exactly at maxDistance is rejected, a radius
    // exactly minRadius is kept.
    if (toSurface.Length() >= maxDistance || sphere.GetRadius() < minRadius) return;
    const float intensity = light->GetCurrentIntensity();
    // The squared length is compared, so a reference within about 1e-6 of the origin counts as
    // unset and the camera is used.
    const bool noReference = m_shadowReferencePosition.LengthSq() <= 1e-12f;
    const uint64_t key =
        noReference
            ? m_importanceKeyGenerator.CalculateShadowCastingImportanceKey(transforms, toLight, sphere, intensity)
            : m_importanceKeyGenerator.CalculateShadowCastingImportanceKey(m_shadowReferencePosition, sphere,
                                                                           intensity);
    // The set would swallow a duplicate but the list would hold it twice, so this check comes
    // before both are changed.
    TVK_ASSERT_MSG(m_visibleShadowCastingLights.find(light.get()) == m_visibleShadowCastingLights.end(),
                   "m_visibleShadowCastingLights.find(lightSource.get()) == m_visibleShadowCastingLights.end()");
    m_shadowCastingLightInfos.push_back(VisibleShadowCastingLightInfo{light, key});
    m_visibleShadowCastingLights.insert(light.get());
}

namespace {

constexpr uint32_t FRUSTUM_WHITE = 0xFFFFFFFFu;
constexpr uint32_t CULLING_RED = 0xFFFF0000u;
constexpr uint32_t CULLING_SECOND_OUTLINE = 0xFFFFFF00u;
constexpr uint32_t FIRST_PLANE_COLOUR = 0xFF00FFFFu;
constexpr uint32_t SECOND_PLANE_COLOUR = 0xFFFF00FFu;
constexpr uint32_t BLACK = 0xFF000000u;
constexpr int CLIP_PLANE_SIDE = 2048;

void AddFrustumWithNearCorners(DebugPrimitiveCollectorBasic& collector, const math::Frustum& frustum,
                               uint32_t colour) {
    const DebugDataBasic data(colour, DEBUG_FLAG_WIREFRAME);
    for (const math::Vector3T<float>& corner : {frustum.GetNearTopLeft(), frustum.GetNearTopRight(),
                                                frustum.GetNearBottomLeft(), frustum.GetNearBottomRight()}) {
        collector.AddSphere(math::Sphere(corner, 1.0f), data);
    }
    // The identity matrix leaves the frustum in the same space as the corner spheres, which are
    // added without a transform.
    collector.AddFrustum(frustum, math::Matrix44Identity<float>(), data);
}

// The point of the plane nearest to p.
math::Vector3T<float> OnPlane(const math::PlaneT<float>& plane, const math::Vector3T<float>& p) {
    // Dividing by the squared length allows for normals that are not unit length, given a raw
    // plane-equation distance. For normal (0,0,2) and the plane z = 3, a point at z = 5 gives 4 /
    // 4 = 1 and moves by one normal to z = 3.
    const float lengthSq = math::Vector3Dot(plane.normal, plane.normal);
    // A zero normal would divide by zero; returning p gives the callers a line of no length
    // instead.
    if (lengthSq <= 0.0f) return p;
    return p - plane.normal * (plane.SignedDistanceTo(p) / lengthSq);
}

}  // namespace

void SceneRenderManager::RenderDebug(const render::Viewport&) const {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (!m_showCameraFrustum || collector == nullptr) return;
    AddFrustumWithNearCorners(*collector, m_currentViewFrustum, FRUSTUM_WHITE);
    AddFrustumWithNearCorners(*collector, m_cullingFrustum, CULLING_RED);
    collector->AddFrustum(m_cullingFrustum, math::Matrix44Identity<float>(),
                          DebugDataBasic(CULLING_SECOND_OUTLINE, DEBUG_FLAG_WIREFRAME));

    // The mean of the four near corners, used as the anchor for both clip planes.
    const math::Vector3T<float> centre = (m_currentViewFrustum.GetNearTopLeft() + m_currentViewFrustum.GetNearTopRight() +
                                          m_currentViewFrustum.GetNearBottomLeft() +
                                          m_currentViewFrustum.GetNearBottomRight()) *
                                         0.25f;
    // One colour for each entry of ClipPlanes; the loop indexes both by i, so their sizes must
    // change together.
    const uint32_t colours[2] = {FIRST_PLANE_COLOUR, SECOND_PLANE_COLOUR};
    for (size_t i = 0; i < m_clipPlanes.size(); ++i) {
        const DebugDataBasic data(colours[i], DEBUG_FLAG_WIREFRAME);
        collector->AddPlane(centre, m_clipPlanes[i], CLIP_PLANE_SIDE, CLIP_PLANE_SIDE, data);
        // Runs along the plane's normal, so its length shows how far the near centre lies from the
        // plane.
        collector->AddLine(centre, OnPlane(m_clipPlanes[i], centre), DebugDataBasic(colours[i], 0));
    }
    const math::Vector3T<float> origin(0.0f, 0.0f, 0.0f);
    // Only the first plane is also measured from the world origin.
    collector->AddLine(origin, OnPlane(m_clipPlanes[0], origin), DebugDataBasic(BLACK, 0));
}

}  // namespace tvk::game
