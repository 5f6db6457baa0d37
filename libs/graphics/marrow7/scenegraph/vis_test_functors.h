#pragma once
// The per-leaf tests of the list form of the visibility walk: the plain
// frustum test, and the shadow-caster tests of the sun cascades and the
// point lights, which keep a caster whose shadow can reach what the camera
// sees. Each stores the test frustum's verdict in the node's cache slot.
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "math/volumes/capsule3d.h"
#include "math/volumes/sphere.h"

namespace tvk::graphics {

class GraphRoot;

struct DefaultVisTestFunctor {
    bool operator()(math::IntersectionType (&cache)[GRAPH_VIEW_COUNT], math::Frustum& out, const math::Frustum& test,
                    int viewIndex, const math::AABB& worldBox, const math::OBB& worldOBB) const;
};

// The cascade as the caster test sees it: its number (view index = 2 + number).
struct ShadowCascadeRef {
    int m_cascadeId = 0;
};

struct SunShadowPassVisTestFunctor {
    SunShadowPassVisTestFunctor(const math::Frustum& cameraFrustum, const math::Vector3T<float>& lightDirection,
                                const ShadowCascadeRef* cascade);
    bool operator()(math::IntersectionType (&cache)[GRAPH_VIEW_COUNT], math::Frustum& out, const math::Frustum& test,
                    int viewIndex, const math::AABB& worldBox, const math::OBB& worldOBB) const;

    math::Frustum m_cameraViewFrustum;
    math::Vector3T<float> m_lightDirection;
    const ShadowCascadeRef* m_cascade;
    int m_cascadeViewIndex;

    static inline bool m_shadowCasterVolumeCulling = true;
    static inline bool m_shadowCasterAreaCulling = true;
    static inline bool m_showShadowCasterVolumeCapsules = false;
    static inline bool m_shadowCasterVolumeIntersection = false;
    static inline float m_shadowCasterVolumeRadiusScale = 0.825f;
};

struct PointLightShadowPassVisTestFunctor {
    PointLightShadowPassVisTestFunctor(const math::Sphere& light, const math::Frustum& cameraFrustum)
        : m_light(light), m_cameraViewFrustum(cameraFrustum) {}
    bool operator()(math::IntersectionType (&cache)[GRAPH_VIEW_COUNT], math::Frustum& out, const math::Frustum& test,
                    int viewIndex, const math::AABB& worldBox, const math::OBB& worldOBB) const;

    math::Sphere m_light;
    math::Frustum m_cameraViewFrustum;

    static inline bool m_shadowCasterVolumeCulling = true;
    static inline bool m_showPointLightShadowCasterFrustums = false;
};

// From the box centre along the light to height 0 (times 2 - radius scale),
// as wide as the box's largest radius times the radius scale.
math::Capsule3D ConstructDirLightShadowVolumeCapsule(const math::OBB& box, const math::Vector3T<float>& lightDirection,
                                                     float radiusScale);
// The frustum from the light through the object sphere's four basis corners.
void ConstructShadowProjectionFrustum(math::Frustum& out, const math::Sphere& object, const math::Matrix33T<float>& basis,
                                      const math::Vector3T<float>& farPoint, const math::Sphere& light);
// Shortens the capsule when an occluder's box along the light holds its end
// sphere.
void EstimateShadowVolumeCapsuleLength(math::Capsule3D& capsule, const math::OBB& box,
                                       const math::Vector3T<float>& lightDirection, GraphRoot& root,
                                       uint32_t frameStamp);

}  // namespace tvk::graphics
