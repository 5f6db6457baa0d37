/*
 * Decides whether an object counts for a view: first by its box against that view's frustum, then,
 * for shadow passes, by whether the shadow it throws can reach the camera's frustum. Sun shadows
 * are approximated by capsules and point light shadows by frusta. The frustum result goes into the
 * object's cache entry for the view, and later sun cascades read the entries of earlier ones, so
 * those views must be tested first.
 */
#include "graphics/marrow7/scenegraph/vis_test_functors.h"

#include <cmath>

#include "core/assert.h"
#include "graphics/marrow7/scenegraph/graph_root.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"

namespace tvk::graphics {

namespace {
// Cascade 0 is view 2, so cascade 3 is view 5.
constexpr int FIRST_CASCADE_VIEW = 2;
const math::Vector3T<float> kDown(0.0f, -1.0f, 0.0f);
const math::Vector3T<float> kUp(0.0f, 1.0f, 0.0f);
}  // namespace

// Partly inside counts as visible. The output frustum is left untouched.
bool DefaultVisTestFunctor::operator()(math::IntersectionType (&cache)[GRAPH_VIEW_COUNT], math::Frustum&,
                                       const math::Frustum& test, int viewIndex, const math::AABB&,
                                       const math::OBB& worldOBB) const {
    cache[viewIndex] = test.TestIntersection(worldOBB);
    return cache[viewIndex] != math::OUTSIDE;
}

// Sweeps the box's bounding sphere, scaled, from its centre along the light to the ground at
// height 0. The absolute value keeps the length positive for centres below the ground and for
// lights that point upwards.
math::Capsule3D ConstructDirLightShadowVolumeCapsule(const math::OBB& box, const math::Vector3T<float>& lightDirection,
                                                     float radiusScale) {
    const math::Vector3T<float> c = box.GetCentre();
    const float downness = math::Vector3Dot(lightDirection, kDown);
    // A light parallel to the ground never reaches height 0: no length.
    const float h = downness != 0.0f ? std::fabs(c.y / downness) : 0.0f;
    // A smaller radius is made up for by more length: scale 1 ends at height 0, while 0.825 goes
    // 1.175 times as far, so a centre at 10 lit from straight above ends at -1.75.
    const math::Vector3T<float> end = c + lightDirection * (h * (2.0f - radiusScale));
    return math::Capsule3D(c, end, box.GetMaximumRadius() * radiusScale);
}

SunShadowPassVisTestFunctor::SunShadowPassVisTestFunctor(const math::Frustum& cameraFrustum,
                                                         const math::Vector3T<float>& lightDirection,
                                                         const ShadowCascadeRef* cascade)
    : m_cameraViewFrustum(cameraFrustum),
      m_lightDirection(lightDirection),
      m_cascade(cascade),
      m_cascadeViewIndex(FIRST_CASCADE_VIEW + (cascade != nullptr ? cascade->m_cascadeId : 0)) {}

bool SunShadowPassVisTestFunctor::operator()(math::IntersectionType (&cache)[GRAPH_VIEW_COUNT], math::Frustum&,
                                             const math::Frustum& test, int viewIndex, const math::AABB&,
                                             const math::OBB& worldOBB) const {
    // Without a cascade the caster is refused and its cache entry is not written.
    if (!TVK_VERIFY(m_cascade != nullptr)) return false;
    cache[viewIndex] = test.TestIntersection(worldOBB);
    if (cache[viewIndex] == math::OUTSIDE) return false;
    const math::Capsule3D capsule =
        ConstructDirLightShadowVolumeCapsule(worldOBB, m_lightDirection, m_shadowCasterVolumeRadiusScale);
    // The shadow is tested, not the object: a caster outside the camera's view stays if its
    // capsule reaches in.
    if (m_shadowCasterVolumeCulling && m_cameraViewFrustum.TestIntersection(capsule) == math::OUTSIDE) return false;
    if (m_showShadowCasterVolumeCapsules) {
        // Drawn before the cascade check below, so a capsule can show for a caster that is then
        // dropped.
        if (DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("")) {
            collector->AddCapsule(capsule, DebugDataBasic(0x4000FF00u, 0));
        }
    }
    // For cascade 3 in view 5 the loop asks views 3 and 2. Partial overlap never drops a caster,
    // since part of it would then be missing from the earlier cascade.
    if (m_shadowCasterAreaCulling && m_cascade->m_cascadeId >= 3 && cache[viewIndex] == math::INSIDE) {
        // Wholly inside an earlier cascade (the one just before is not asked):
        // that cascade already casts the shadow.
        for (int earlier = viewIndex - 2; earlier >= FIRST_CASCADE_VIEW; --earlier) {
            if (cache[earlier] == math::INSIDE) return false;
        }
    }
    return true;
}

void ConstructShadowProjectionFrustum(math::Frustum& out, const math::Sphere& object,
                                      const math::Matrix33T<float>& basis, const math::Vector3T<float>& farPoint,
                                      const math::Sphere& light) {
    const math::Vector3T<float>& x = basis.m[0];
    const math::Vector3T<float>& y = basis.m[1];
    const math::Vector3T<float> directions[4] = {-x - y, x - y, -x + y, x + y};
    math::Vector3T<float> quad[4];
    for (int i = 0; i < 4; ++i) {
        // Normalising the diagonal puts each corner exactly one radius from the object's centre.
        const math::Vector3T<float> corner = object.GetCentre() + math::Vector3Normalize(directions[i]) * object.GetRadius();
        // Out along the ray from the light to the light sphere's boundary.
        const math::Vector3T<float> ray = corner - light.GetCentre();
        const float length = ray.Length();
        // With a light radius of 30, a corner 10 from the light moves out to three times that
        // distance. A corner on the light itself has no direction, so it stays put and the
        // division by zero is avoided.
        quad[i] = length > 0.0f ? light.GetCentre() + ray * (light.GetRadius() / length) : corner;
    }
    // The distance is passed as a negative number and held at -0.001 or below, so it never becomes
    // zero even if the near point meets the light.
    const float distance = std::min(-0.001f, -(farPoint - light.GetCentre()).Length());
    out.Set(quad, light.GetCentre(), distance);
}

bool PointLightShadowPassVisTestFunctor::operator()(math::IntersectionType (&cache)[GRAPH_VIEW_COUNT],
                                                    math::Frustum& out, const math::Frustum& test, int viewIndex,
                                                    const math::AABB& worldBox, const math::OBB& worldOBB) const {
    // Stored before the light is considered, so the entry describes the box in this view even when
    // the caster is refused below.
    cache[viewIndex] = test.TestIntersection(worldOBB);
    if (cache[viewIndex] == math::OUTSIDE) return false;
    const math::Sphere object = worldBox.GetMinimumEnclosingSphere();
    if (!m_light.TestIntersection(object)) return false;
    // With the light inside the object's sphere no frustum from the light can enclose the object,
    // so it is accepted as it is.
    if (object.IsInside(m_light.GetCentre())) return true;
    math::Matrix33T<float> basis;
    basis.LookAt(object.GetCentre() - m_light.GetCentre(), kUp);
    // The object's point nearest the light along the look axis: the shadow
    // starts there and runs out to the light's reach.
    const math::Vector3T<float> farPoint = object.GetCentre() - basis.m[2] * object.GetRadius();
    math::Frustum shadow;
    ConstructShadowProjectionFrustum(shadow, object, basis, farPoint, m_light);
    if (m_showPointLightShadowCasterFrustums) {
        if (DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("")) {
            collector->AddFrustum(shadow, math::Matrix44T<float>(), DebugDataBasic(0xFFFF8000u, DEBUG_FLAG_WIREFRAME));
        }
    }
    // Written even if the next line refuses the caster, but not on the earlier returns. A result
    // of true therefore does not prove that `out` was filled.
    out = shadow;
    return !m_shadowCasterVolumeCulling || m_cameraViewFrustum.TestIntersection(shadow) != math::OUTSIDE;
}

// Shortens the capsule when an occluder takes up its far end, and otherwise leaves it alone. The
// light direction must have unit length, because distances are measured along it with dot
// products.
void EstimateShadowVolumeCapsuleLength(math::Capsule3D& capsule, const math::OBB& box,
                                       const math::Vector3T<float>& lightDirection, GraphRoot& root,
                                       uint32_t frameStamp) {
    math::AABB hit;
    // Starting one bounding radius out keeps the segment from beginning inside the caster's own
    // box.
    const math::Vector3T<float> start = box.GetCentre() + lightDirection * box.GetMaximumRadius();
    // View -1 ignores visibility stamps, so occluders that no view has seen count too.
    if (!root.TestIntersection(start, capsule.m_end, frameStamp, -1, 0, &hit)) return;
    const math::Sphere endSphere(capsule.m_end, capsule.m_radius);
    const math::AABB endBox(endSphere.GetCentre() - math::Vector3T<float>(1.0f, 1.0f, 1.0f) * endSphere.GetRadius(),
                            endSphere.GetCentre() + math::Vector3T<float>(1.0f, 1.0f, 1.0f) * endSphere.GetRadius());
    if (!endBox.IsInside(hit)) return;
    // The occluder holds the end: the shadow stops where the light enters it.
    const float entry = math::Vector3Dot(hit.GetCentrePos() - capsule.m_start, lightDirection) -
                        hit.GetMaximumRadius();
    // An occluder centred 20 along the light with radius 3.5 gives 16.5. Zero or less would
    // collapse or flip the capsule, so it is then kept whole.
    if (entry > 0.0f) capsule.m_end = capsule.m_start + lightDirection * entry;
}

}  // namespace tvk::graphics
