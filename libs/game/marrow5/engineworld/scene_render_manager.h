#pragma once
// What the world's drawing remembers of its views: the transforms and
// frustum of the last rendered view, and the point lights the current view
// sees that get cube shadow maps, each with the key that ranks it (larger
// keys first). The shadow renderer takes the list as it stands after the
// visible-light pass; the list and its set start empty for every view.
#include <array>
#include <cstdint>
#include <set>
#include <vector>

#include "graphics/view/view_transforms.h"
#include "math/frustum/frustum.h"
#include "math/vector/vector3.h"
#include "math/volumes/plane.h"
#include "math/volumes/sphere.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {
class SceneViewData;
}
namespace tvk::render {
struct Viewport;
}

namespace tvk::game {

class LightSource;

// One shadow-casting light of the view and its importance key. The light
// is held weakly: one that leaves the world between the ranking and the
// shadow drawing is passed over.
struct VisibleShadowCastingLightInfo {
    weak_ptr<LightSource> m_lightSource;
    uint64_t m_importanceKey = 0;
};
using VisibleShadowCastingLightInfos = std::vector<VisibleShadowCastingLightInfo>;

// Ranks shadow-casting lights: nearer, larger and brighter lights get larger
// keys. The distance term counts down from the largest 32-bit value, so
// the key is kept in 64 bits to leave the weighted sum room.
class LightShadowImportanceKeyGenerator {
public:
    LightShadowImportanceKeyGenerator(float distanceWeight, float radiusWeight, float intensityWeight)
        : m_distanceWeight(distanceWeight), m_radiusWeight(radiusWeight), m_intensityWeight(intensityWeight) {}

    // Distance from a fixed reference position to the light's centre.
    uint64_t CalculateShadowCastingImportanceKey(const math::Vector3T<float>& referencePosition,
                                                 const math::Sphere& sphere, float intensity) const;
    // Distance from the camera to the light's far side along the view.
    uint64_t CalculateShadowCastingImportanceKey(const graphics::ViewTransforms& view,
                                                 const math::Vector3T<float>& cameraToLight,
                                                 const math::Sphere& sphere, float intensity) const;

    float GetDistanceWeight() const { return m_distanceWeight; }
    float GetRadiusWeight() const { return m_radiusWeight; }
    float GetIntensityWeight() const { return m_intensityWeight; }

private:
    uint64_t Combine(float distance, float radius, float intensity) const;

    float m_distanceWeight;
    float m_radiusWeight;
    float m_intensityWeight;
};

class SceneRenderManager {
public:
    SceneRenderManager() = default;

    // The view just rendered becomes the previous one.
    void SetPrevView(const graphics::ViewTransforms& transforms, const math::Frustum& frustum) {
        m_prevViewTransforms = transforms;
        m_prevViewFrustum = frustum;
    }
    const graphics::ViewTransforms& GetPrevViewTransforms() const { return m_prevViewTransforms; }
    const math::Frustum& GetPrevViewFrustum() const { return m_prevViewFrustum; }

    // Lights are ranked from here instead of the camera while it is not
    // (nearly) zero.
    void SetShadowReferencePosition(const math::Vector3T<float>& position) { m_shadowReferencePosition = position; }
    const math::Vector3T<float>& GetShadowReferencePosition() const { return m_shadowReferencePosition; }

    // One light of the visible-light pass. `occluded` is the occlusion
    // test's answer for the light's box (false when nothing can occlude).
    // A light in the view frustum that is not occluded adds its sphere to
    // `visibleSpheres`; when its core (0.8 of the radius) is in view too it
    // is marked seen and offered as a shadow caster.
    void AddVisiblePointLight(const graphics::SceneViewData& view, float minRadius, float maxDistance,
                              const shared_ptr<LightSource>& light, bool occluded,
                              std::vector<math::Sphere>& visibleSpheres);
    // Keeps the light when its record and its shadow settings cast shadows,
    // its near surface is closer than `maxDistance` to the camera and its
    // radius is at least `minRadius`. Offering a light twice in one view
    // is a programming error.
    void AddShadowCastingPointLight(const graphics::SceneViewData& view, float minRadius, float maxDistance,
                                    const shared_ptr<LightSource>& light, const math::Sphere& sphere);
    // In the order found.
    const VisibleShadowCastingLightInfos& GetVisibleShadowCastingLights() const { return m_shadowCastingLightInfos; }
    bool IsVisibleShadowCastingLight(const LightSource* light) const {
        return m_visibleShadowCastingLights.count(light) != 0;
    }
    // Before the visible-light pass of each view.
    void ClearVisibleShadowCastingLights() {
        m_shadowCastingLightInfos.clear();
        m_visibleShadowCastingLights.clear();
    }

    const LightShadowImportanceKeyGenerator& GetImportanceKeyGenerator() const { return m_importanceKeyGenerator; }

    // The view being drawn: its frustum, the frustum it is culled with
    // (another view's while a developer freezes culling) and its two clip
    // planes, for the camera-frustum display.
    using ClipPlanes = std::array<math::PlaneT<float>, 2>;
    void SetCurrentView(const math::Frustum& frustum, const math::Frustum& cullingFrustum, const ClipPlanes& clipPlanes) {
        m_currentViewFrustum = frustum;
        m_cullingFrustum = cullingFrustum;
        m_clipPlanes = clipPlanes;
    }
    // With m_showCameraFrustum, the current and culling frustums with their
    // near corners, and the clip planes at the near plane's centre, through
    // the default debug collector.
    void RenderDebug(const render::Viewport& viewport) const;
    static inline bool m_showCameraFrustum = false;

private:
    graphics::ViewTransforms m_prevViewTransforms;
    math::Frustum m_prevViewFrustum;
    math::Vector3T<float> m_shadowReferencePosition{0.0f, 0.0f, 0.0f};
    VisibleShadowCastingLightInfos m_shadowCastingLightInfos;
    std::set<const LightSource*> m_visibleShadowCastingLights;
    LightShadowImportanceKeyGenerator m_importanceKeyGenerator{0.6f, 0.1f, 0.3f};
    math::Frustum m_currentViewFrustum;
    math::Frustum m_cullingFrustum;
    ClipPlanes m_clipPlanes{};
};

}  // namespace tvk::game
