/*
 * Fills the shader block from a camera or from a pair of matrices and answers questions by reading
 * those matrices back. Vectors are rows, so a point goes through view first and projection second.
 * Both Set overloads replace all four values together, which keeps the combined matrix in step.
 */
#include "graphics/view/view_transforms.h"

#include "math/matrix/projection.h"
#include "math/vector/hash_util.h"

namespace tvk::graphics {

void ViewTransforms::Set(const Camera& camera) {
    m_consts.m_cameraPos = camera.GetPos();
    math::Matrix44View(m_consts.m_viewMatrix, math::Matrix33T<float>(camera.GetRot()), camera.GetPos());
    m_consts.m_projMatrix = camera.GetProjection();
    // Needs both matrices above already stored.
    m_consts.m_viewProjMatrix = m_consts.m_viewMatrix * m_consts.m_projMatrix;
}

void ViewTransforms::Set(const math::Matrix44T<float>& view, const math::Matrix44T<float>& projection) {
    math::Matrix33T<float> rotation = view.GetRot();
    // A singular rotation stays as it is.
    rotation.Invert();
    // The view's translation is -position * rotation, so negating it and applying the inverse
    // rotation gives the position.
    m_consts.m_cameraPos = (-view.GetPos()) * rotation;
    m_consts.m_viewMatrix = view;
    m_consts.m_projMatrix = projection;
    m_consts.m_viewProjMatrix = view * projection;
}

void ViewTransforms::SetToIdentity() { m_consts = ViewTransformsShaderConsts(); }

// The third column holds the world-space axis that maps to view z.
math::Vector3T<float> ViewTransforms::GetViewVector() const {
    const math::Matrix44T<float>& v = m_consts.m_viewMatrix;
    return {v[0].z, v[1].z, v[2].z};
}

// Unprojects the centre of the depth range's two ends, -1 and 1, and divides by w; the projection
// must be invertible.
void ViewTransforms::GetNearFarPlaneDistances(float& nearPlane, float& farPlane) const {
    math::Matrix44T<float> inverse = m_consts.m_projMatrix;
    inverse.Invert();
    const math::Vector4T<float> n = math::Vector4T<float>(0.0f, 0.0f, -1.0f, 1.0f) * inverse;
    const math::Vector4T<float> f = math::Vector4T<float>(0.0f, 0.0f, 1.0f, 1.0f) * inverse;
    nearPlane = n.z / n.w;
    farPlane = f.z / f.w;
}

// Folds the position into one value first, then the matrices in a fixed order; the padding is left
// out.
std::size_t ViewTransforms::hash() const {
    std::size_t position = 0;
    math::detail::HashFold(position, m_consts.m_cameraPos.x);
    math::detail::HashFold(position, m_consts.m_cameraPos.y);
    math::detail::HashFold(position, m_consts.m_cameraPos.z);
    std::size_t seed = 0;
    math::detail::HashFold(seed, position);
    math::detail::HashFold(seed, m_consts.m_viewMatrix.hash());
    math::detail::HashFold(seed, m_consts.m_projMatrix.hash());
    math::detail::HashFold(seed, m_consts.m_viewProjMatrix.hash());
    return seed;
}

std::string ViewTransformsFragment::BuildUniforms() {
    // The first four members must keep the order of ViewTransformsShaderConsts, whose bytes they
    // describe.
    return "\nUNIFORM_BUFFER_BEGIN(ViewTransforms)\n"
           "   uniform highp vec3 uCameraPosition;\n"
           "   uniform highp mat4 uViewMatrix;\n"
           "   uniform highp mat4 uProjectionMatrix;\n"
           "   uniform highp mat4 uViewProjMatrix;\n"
           "   uniform highp vec4 uZBufferParams;\n"
           "UNIFORM_BUFFER_END\n";
}

}  // namespace tvk::graphics
