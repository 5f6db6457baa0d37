/*
 * Sets up the main and auxiliary renderers with their pass groups, keeps both registered with the
 * same drawables, and picks and ranks a view's point lights. A light passes from
 * AddVisiblePointLight, which tests it against the view, to AddShadowCastingPointLight, which
 * filters it and asks the key generator for its rank. The results collect in a vector of ranked
 * lights and a set for lookup, which are filled together and have to be emptied together before
 * the next view. RenderDebug only draws the frustums and clip planes stored earlier by
 * SetCurrentView.
 */
#include "game/marrow5/engineworld/render/scene_render_manager.h"

#include <cmath>

#include "core/assert.h"
#include "game/marrow5/engineworld/lights/light_source.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/renderer/drawable_sort_key.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"

namespace tvk::game {

namespace {

graphics::DrawableQueue::RenderPassDrawableGroupsConfig Group(graphics::RenderPassType pass, uint64_t reserve,
                                                              graphics::DrawableSortKeyType sort) {
    return {pass, reserve, sort};
}

}  // namespace

// Geometry and queries sort near to far, which lets the depth test reject hidden pixels early; the
// forward and minimap passes group by shader ahead of depth to save state changes. Highlights
// alone run far to near, with depth ahead of layer.
SceneRenderManager::DrawableGroupConfigs SceneRenderManager::DefaultMainConfigs() {
    using graphics::DrawableSortKeyType;
    using graphics::RenderPassType;
    DrawableGroupConfigs configs;
    configs.push_back(Group(RenderPassType::GEOMETRY, 1024, DrawableSortKeyType::LAYER_NEAR_TO_FAR));
    configs.push_back(Group(RenderPassType::QUERY, 256, DrawableSortKeyType::LAYER_NEAR_TO_FAR));
    configs.push_back(Group(RenderPassType::FORWARD_LIGHTING, 1024, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR));
    configs.push_back(Group(RenderPassType::MINIMAP, 384, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR));
    configs.push_back(Group(RenderPassType::OBJECT_HIGHLIGHT, 256, DrawableSortKeyType::FAR_TO_NEAR_LAYER));
    return configs;
}

// The two shadow passes sort by depth without grouping by shader; the others put the shader ahead
// of depth.
SceneRenderManager::DrawableGroupConfigs SceneRenderManager::DefaultAuxConfigs() {
    using graphics::DrawableSortKeyType;
    using graphics::RenderPassType;
    DrawableGroupConfigs configs;
    configs.push_back(Group(RenderPassType::POINT_LIGHT_SHADOW, 256, DrawableSortKeyType::LAYER_NEAR_TO_FAR));
    configs.push_back(Group(RenderPassType::SUN_SHADOW_CASCADE, 768, DrawableSortKeyType::LAYER_NEAR_TO_FAR));
    configs.push_back(Group(RenderPassType::WATER_REFLECTION, 768, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR));
    // A pass type no pass of the view uses; its groups are reserved all the same.
    configs.push_back(Group(RenderPassType(6), 256, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR));
    configs.push_back(Group(RenderPassType::WATER_CAUSTICS, 16, DrawableSortKeyType::LAYER_SHADER_NEAR_TO_FAR));
    return configs;
}

SceneRenderManager::SceneRenderManager(graphics::MW7Core* core, size_t visibleCapacity, size_t drawableListReserve)
    : SceneRenderManager(core, visibleCapacity, drawableListReserve, DefaultMainConfigs(), DefaultAuxConfigs()) {}

// The two shadow visibility tests wrap their functors with std::ref, so a later change to a
// functor member reaches the test without building it again. This needs the functors to live as
// long as the tests and stay in place, which holds because both are members and the class cannot
// be copied.
SceneRenderManager::SceneRenderManager(graphics::MW7Core* core, size_t visibleCapacity, size_t drawableListReserve,
                                       const DrawableGroupConfigs& mainConfigs,
                                       const DrawableGroupConfigs& auxConfigs)
    : m_core(core),
      m_pointLightShadowVisTest(std::ref(m_pointLightShadowFunctor)),
      m_sunShadowVisTest(std::ref(m_sunShadowFunctor)),
      m_defaultVisTest(graphics::DefaultVisTestFunctor()) {
    m_visibleEntities.reserve(visibleCapacity);
    m_auxVisibleEntities.reserve(visibleCapacity);
    // Both renderers are made here or neither is, which is why HasRenderers can look at the main
    // one alone.
    if (core != nullptr) {
        m_auxRenderer = std::make_unique<SceneGraphRenderer>(core, auxConfigs, visibleCapacity, drawableListReserve);
        m_mainRenderer = std::make_unique<SceneGraphRenderer>(core, mainConfigs, visibleCapacity, drawableListReserve);
    }
    // Only a starting capacity: a fifth shadow-casting light makes the vector grow.
    m_shadowCastingLightInfos.reserve(4);
    // Set after the std::ref wrap above, yet m_sunShadowVisTest sees it.
    m_sunShadowFunctor.m_cascadeViewIndex = -1;
    m_invPrevViewMatrix = math::Matrix44Identity<float>();
}

SceneRenderManager::~SceneRenderManager() = default;

// Works without renderers too, hence the null checks. The shadow-casting lights and the previous
// view's state are left as they are; ClearVisibleShadowCastingLights empties the former.
void SceneRenderManager::Clear() {
    if (m_auxRenderer != nullptr) m_auxRenderer->GetDrawableQueue().ClearAllGroupsInAllPasses();
    if (m_mainRenderer != nullptr) m_mainRenderer->GetDrawableQueue().ClearAllGroupsInAllPasses();
    m_visibleEntities.clear();
    m_auxVisibleEntities.clear();
    m_cascadeCache.fill(0);
}

// Both renderers get the same pointer, so a drawable has to be taken off both again through
// RemoveDrawable. Null is asserted and then ignored; without renderers the call does nothing.
void SceneRenderManager::AddDrawable(graphics::Drawable* drawable) {
    TVK_ASSERT_MSG(drawable != nullptr, "drawable != nullptr");
    if (drawable == nullptr || !HasRenderers()) return;
    m_auxRenderer->AddDrawable(drawable);
    m_mainRenderer->AddDrawable(drawable);
}

void SceneRenderManager::RemoveDrawable(graphics::Drawable* drawable) {
    TVK_ASSERT_MSG(drawable != nullptr, "drawable != nullptr");
    if (drawable == nullptr || !HasRenderers()) return;
    m_auxRenderer->RemoveDrawable(drawable);
    m_mainRenderer->RemoveDrawable(drawable);
}

void SceneRenderManager::AddDrawableList(graphics::DrawableList* list) {
    TVK_ASSERT_MSG(list != nullptr, "drawableList != nullptr");
    if (list == nullptr || !HasRenderers()) return;
    m_auxRenderer->AddDrawableList(list);
    m_mainRenderer->AddDrawableList(list);
}

// Counterpart of AddDrawableList, with the same guards and the same order of renderers.
void SceneRenderManager::RemoveDrawableList(graphics::DrawableList* list) {
    TVK_ASSERT_MSG(list != nullptr, "drawableList != nullptr");
    if (list == nullptr || !HasRenderers()) return;
    m_auxRenderer->RemoveDrawableList(list);
    m_mainRenderer->RemoveDrawableList(list);
}

uint64_t LightShadowImportanceKeyGenerator::Combine(float distance, float radius, float intensity) const {
    // Distance is rounded to whole units and counted down, so nearer means larger: 1000 gives
    // 4294966295.
    const uint32_t nearness = uint32_t(4294967295u - uint32_t(std::llround(double(distance))));
    // Every step in single precision, in this order: near 2^32 a float's
    // step is 256, so lights at about the same distance share a key unless
    // their radius or brightness lifts one of them over a step. The shadow
    // renderer's order of lights depends on exactly that.
    float lift = intensity * m_intensityWeight;
    lift = lift + radius * m_radiusWeight;
    const float nearTerm = float(nearness) * m_distanceWeight;
    // With a distance weight of 0.6 and ordinary scene distances, nearTerm is a multiple of 256
    // and the sum rounds to the nearest one. At a radius weight of 0.1, a radius of 1000 adds 100
    // and is lost, while a radius of 2000 adds 200 and lifts the key by 256.
    const float key = lift + nearTerm;
    // Out of the range of a 64-bit integer (or not a number) has no key.
    if (!(key > -9.2e18f && key < 9.2e18f)) return 0u;
    // The signed step keeps a negative sum defined, since converting a negative float straight to
    // an unsigned type is not.
    return uint64_t(uint32_t(uint64_t(int64_t(key))));
}

uint64_t LightShadowImportanceKeyGenerator::CalculateShadowCastingImportanceKey(
    const math::Vector3T<float>& referencePosition, const math::Sphere& sphere, float intensity) const {
    return Combine((referencePosition - sphere.GetCentre()).Length(), sphere.GetRadius(), intensity);
}

uint64_t LightShadowImportanceKeyGenerator::CalculateShadowCastingImportanceKey(
    const graphics::ViewTransforms& view, const math::Vector3T<float>& cameraToLight, const math::Sphere& sphere,
    float intensity) const {
    // Relative to the camera, this is the light's centre pushed one radius along the view
    // direction. A light of radius 200 that is 1000 straight ahead counts as 1200 away, and one
    // 1000 straight behind as 800.
    const math::Vector3T<float> far = cameraToLight + math::Vector3Normalize(view.GetViewVector()) * sphere.GetRadius();
    return Combine(far.Length(), sphere.GetRadius(), intensity);
}

void SceneRenderManager::AddVisiblePointLight(const graphics::SceneViewData& view, float minRadius, float maxDistance,
                                              const shared_ptr<LightSource>& light, bool occluded,
                                              std::vector<math::Sphere>& visibleSpheres) {
    TVK_ASSERT_MSG(light != nullptr, "light != nullptr");
    // Cleared first, so each early return below leaves the light marked unseen.
    light->SetVisibleLastFrame(false);
    const math::Frustum& frustum = view.GetViewFrustum();
    if (occluded || !frustum.TestIntersection(light->GetWorldAABB())) return;
    const math::Sphere sphere = light->GetWorldSphere();
    // Added before the core test: a light with just its outer shell in view still counts as
    // visible here, though it is neither marked seen nor offered as a shadow caster.
    visibleSpheres.push_back(sphere);
    math::Sphere core;
    core.Set(sphere.GetCentre(), sphere.GetRadius() * 0.8f);
    // For a radius of 100 the core is 80, so a centre 90 outside a frustum plane passes the box
    // test at most and is dropped here.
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
    // The surface point nearest the camera: a centre 1000 away with radius 300 gives 700, which is
    // what maxDistance is compared with.
    const math::Vector3T<float> toSurface = toLight - math::Vector3Normalize(toLight) * sphere.GetRadius();
    if (toSurface.Length() >= maxDistance || sphere.GetRadius() < minRadius) return;
    const float intensity = light->GetCurrentIntensity();
    // The squared length is compared, so the reference counts as unset up to a length of about
    // 1e-6.
    const bool noReference = m_shadowReferencePosition.LengthSq() <= 1e-12f;
    const uint64_t key =
        noReference
            ? m_importanceKeyGenerator.CalculateShadowCastingImportanceKey(transforms, toLight, sphere, intensity)
            : m_importanceKeyGenerator.CalculateShadowCastingImportanceKey(m_shadowReferencePosition, sphere,
                                                                           intensity);
    TVK_ASSERT_MSG(m_visibleShadowCastingLights.find(light.get()) == m_visibleShadowCastingLights.end(),
                   "m_visibleShadowCastingLights.find(lightSource.get()) == m_visibleShadowCastingLights.end()");
    // The vector keeps the order found and would accept a light twice, while the set would not;
    // the assertion above guards that the two agree. The set holds bare pointers for lookup and
    // does not keep the light alive.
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
    // The identity matrix leaves the frustum in its own coordinates, so its outline meets the
    // corner spheres.
    collector.AddFrustum(frustum, math::Matrix44Identity<float>(), data);
}

// The point of the plane nearest to p.
math::Vector3T<float> OnPlane(const math::PlaneT<float>& plane, const math::Vector3T<float>& p) {
    // Dividing by the squared length lets the normal have any length: with normal (0, 2, 0) and a
    // signed distance of 6, the point moves down by 2 * 6 / 4 = 3. A zero normal has no nearest
    // point, so p comes back and the caller's line shrinks to a point.
    const float lengthSq = math::Vector3Dot(plane.normal, plane.normal);
    if (lengthSq <= 0.0f) return p;
    return p - plane.normal * (plane.SignedDistanceTo(p) / lengthSq);
}

}  // namespace

void SceneRenderManager::RenderDebug(const render::Viewport&) const {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (!m_showCameraFrustum || collector == nullptr) return;
    AddFrustumWithNearCorners(*collector, m_currentViewFrustum, FRUSTUM_WHITE);
    AddFrustumWithNearCorners(*collector, m_cullingFrustum, CULLING_RED);
    // The culling frustum is added a second time in another colour, without corner spheres.
    collector->AddFrustum(m_cullingFrustum, math::Matrix44Identity<float>(),
                          DebugDataBasic(CULLING_SECOND_OUTLINE, DEBUG_FLAG_WIREFRAME));

    // The average of the four near corners, used as the anchor for both planes' drawings.
    const math::Vector3T<float> centre = (m_currentViewFrustum.GetNearTopLeft() + m_currentViewFrustum.GetNearTopRight() +
                                          m_currentViewFrustum.GetNearBottomLeft() +
                                          m_currentViewFrustum.GetNearBottomRight()) *
                                         0.25f;
    // One colour for each entry of m_clipPlanes; a larger ClipPlanes array would need more colours
    // here.
    const uint32_t colours[2] = {FIRST_PLANE_COLOUR, SECOND_PLANE_COLOUR};
    for (size_t i = 0; i < m_clipPlanes.size(); ++i) {
        const DebugDataBasic data(colours[i], DEBUG_FLAG_WIREFRAME);
        collector->AddPlane(centre, m_clipPlanes[i], CLIP_PLANE_SIDE, CLIP_PLANE_SIDE, data);
        // This line runs along the plane's normal, so its length shows how far the near plane's
        // centre is from the clip plane.
        collector->AddLine(centre, OnPlane(m_clipPlanes[i], centre), DebugDataBasic(colours[i], 0));
    }
    const math::Vector3T<float> origin(0.0f, 0.0f, 0.0f);
    // Likewise shows the first plane's distance from the world origin; the second plane gets no
    // such line.
    collector->AddLine(origin, OnPlane(m_clipPlanes[0], origin), DebugDataBasic(BLACK, 0));
}

}  // namespace tvk::game
