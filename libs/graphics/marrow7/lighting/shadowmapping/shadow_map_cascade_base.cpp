/*
 * Fits one cascade's orthographic light camera to a slice of the viewer's frustum. The slice's
 * corners, in camera space, give a bounding sphere and a light-space box; the parent manager's fit
 * mode picks which of them sizes the projection. The resulting matrices feed both drawing and
 * caster culling, and the box is also kept in world space.
 */
#include "graphics/marrow7/lighting/shadowmapping/shadow_map_cascade_base.h"

#include "core/assert.h"
#include "graphics/marrow7/lighting/shadowmapping/dir_light_csm_manager.h"
#include "graphics/marrow7/lighting/shadowmapping/shadow_map_utils.h"
#include "math/matrix/projection.h"
#include "math/vector/vector3.h"

namespace tvk::graphics {

void ShadowMapCascadeBase::SetFrustum(const ViewTransforms& camera, float intervalStart, float intervalEnd,
                                      const math::Matrix44T<float>& lightView) {
    TVK_ASSERT(m_pParentCsmManager != nullptr);
    if (m_pParentCsmManager == nullptr) return;
    const DirLightCsmManager& manager = *m_pParentCsmManager;
    m_intervalStart = intervalStart;
    m_intervalEnd = intervalEnd;
    const math::Matrix44T<float>& view = camera.GetViewMatrix();
    math::Matrix44T<float> inverseView;
    math::Matrix44Inverse(inverseView, static_cast<float*>(nullptr), view);

    CascadePoints points;
    CreateFrustumPointsFromCascadeInterval(points, intervalStart, intervalEnd, camera.GetProjMatrix());
    math::Sphere viewSphere;
    CreateFrustumBoundingSphere(viewSphere, points);
    // Only the centre is transformed; the radius carries over because a camera view without scale
    // preserves lengths.
    m_worldBoundingSphere.Set(viewSphere.m_centre * inverseView, viewSphere.m_radius);

    math::Vector4T<float> lightMin, lightMax;
    // Needed under either fit, since the world box at the end is built from it.
    CreateLightSpaceFrustumAABB(&lightMin, &lightMax, points, view, lightView);

    math::Matrix44T<float> cascadeView = lightView;
    if (manager.GetCascadeLightProjFit(m_cascadeIndex) == BOUNDING_SPHERE_FIT) {
        // Vectors multiply from the left here, so the view's third column is the light's forward
        // axis in world space.
        const math::Vector3T<double> forward(lightView.m[0].z, lightView.m[1].z, lightView.m[2].z);
        const math::Vector3T<double> centre(m_worldBoundingSphere.m_centre.x, m_worldBoundingSphere.m_centre.y,
                                            m_worldBoundingSphere.m_centre.z);
        // Puts the eye at the sphere's centre, so the box is symmetric: radius 10 gives -10 to 10
        // on each axis. Its size does not change as the camera turns.
        math::Matrix44LookAtLH(cascadeView, centre, centre + forward, LightUpVector(forward), 1.0);
        const float r = m_worldBoundingSphere.m_radius;
        m_lightOrthoMin = {-r, -r, -r, 1.0f};
        m_lightOrthoMax = {r, r, r, 1.0f};
    } else {
        m_lightOrthoMin = {lightMin.x, lightMin.y, lightMin.z, 1.0f};
        m_lightOrthoMax = {lightMax.x, lightMax.y, lightMax.z, 1.0f};
    }

    // Zero or negative, so it pulls the near plane towards the light and takes in casters in front
    // of the slice: a minimum z of -10 with -500 gives -510.
    const float nearOffset = manager.GetLightCamNearClipOffset();
    TVK_ASSERT_MSG(nearOffset <= 0.0f, "m_pParentCsmManager->GetConfig().m_LightCamNearClipOffset <= 0.0f");
    math::Matrix44T<float> projection;
    math::Matrix44OrthographicLH(projection, m_lightOrthoMin.x, m_lightOrthoMax.x, m_lightOrthoMin.y,
                                 m_lightOrthoMax.y, m_lightOrthoMin.z + nearOffset, m_lightOrthoMax.z,
                                 manager.GetProjectionRange());
    m_viewTransforms.Set(cascadeView, projection);
    m_casterCullFrustum.Set(cascadeView, projection);

    // The slice's own box in light space, whatever the fit.
    math::Matrix44T<float> inverseLightView;
    // The bounds were measured in lightView, so that matrix is undone, not cascadeView, which the
    // sphere fit re-centres.
    math::Matrix44Inverse(inverseLightView, static_cast<float*>(nullptr), lightView);
    m_worldOBB.Set(math::AABB(lightMin.GetXYZ(), lightMax.GetXYZ()));
    m_worldOBB.Transform(inverseLightView);
}

}  // namespace tvk::graphics
