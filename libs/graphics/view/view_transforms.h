#pragma once
// A view as every pass and shader sees it: the camera position, view,
// projection and view-projection matrices, laid out as the "ViewTransforms"
// uniform block expects them (208 bytes; the buffer adds uZBufferParams at
// offset 208).
#include <cstddef>
#include <string>

#include "graphics/view/camera.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"

namespace tvk::graphics {

struct ViewTransformsShaderConsts {
    math::Vector3T<float> m_cameraPos{0.0f, 0.0f, 0.0f};
    float m_padding = 0.0f;
    math::Matrix44T<float> m_viewMatrix;
    math::Matrix44T<float> m_projMatrix;
    math::Matrix44T<float> m_viewProjMatrix;
};
static_assert(sizeof(ViewTransformsShaderConsts) == 208);
static_assert(offsetof(ViewTransformsShaderConsts, m_viewMatrix) == 16);
static_assert(offsetof(ViewTransformsShaderConsts, m_viewProjMatrix) == 144);

class ViewTransforms {
public:
    ViewTransforms() { SetToIdentity(); }
    explicit ViewTransforms(const Camera& camera) { Set(camera); }
    ViewTransforms(const math::Matrix44T<float>& view, const math::Matrix44T<float>& projection) {
        Set(view, projection);
    }

    void Set(const Camera& camera);
    // The camera position comes back out of the view matrix.
    void Set(const math::Matrix44T<float>& view, const math::Matrix44T<float>& projection);
    void SetToIdentity();
    // Replace one matrix; nothing else is recomputed.
    void SetProjMatrix(const math::Matrix44T<float>& m) { m_consts.m_projMatrix = m; }
    void SetViewProjMatrix(const math::Matrix44T<float>& m) { m_consts.m_viewProjMatrix = m; }

    const math::Vector3T<float>& GetCameraPos() const { return m_consts.m_cameraPos; }
    const math::Matrix44T<float>& GetViewMatrix() const { return m_consts.m_viewMatrix; }
    const math::Matrix44T<float>& GetProjMatrix() const { return m_consts.m_projMatrix; }
    const math::Matrix44T<float>& GetViewProjMatrix() const { return m_consts.m_viewProjMatrix; }
    const ViewTransformsShaderConsts& GetShaderConsts() const { return m_consts; }
    // The camera's forward direction in world space.
    math::Vector3T<float> GetViewVector() const;
    void GetNearFarPlaneDistances(float& nearPlane, float& farPlane) const;
    std::size_t hash() const;

private:
    ViewTransformsShaderConsts m_consts;
};

namespace ViewTransformsFragment {
// The GLSL declaration of the block.
std::string BuildUniforms();
}  // namespace ViewTransformsFragment

}  // namespace tvk::graphics
