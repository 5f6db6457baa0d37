#include "graphics/marrow7/lighting/shadowmapping/shadow_map_utils.h"

#include <cmath>

#include "core/assert.h"
#include "math/volumes/bounding_sphere_builder.h"

namespace tvk::graphics {

namespace {

constexpr float FLT_EPSILON_VALUE = 1.1920929e-7f;
constexpr float FLT_MAX_VALUE = 3.4028235e38f;

math::Vector4T<float> Mul(const math::Vector4T<float>& a, const math::Vector4T<float>& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

}  // namespace

void Frustum::Set(const math::Matrix44T<float>& projection) {
    math::Matrix44T<float> inverse;
    math::Matrix44Inverse(inverse, static_cast<float*>(nullptr), projection);
    const math::Vector4T<float> right = math::Vector4T<float>(1.0f, 0.0f, 1.0f, 1.0f) * inverse;
    const math::Vector4T<float> left = math::Vector4T<float>(-1.0f, 0.0f, 1.0f, 1.0f) * inverse;
    const math::Vector4T<float> top = math::Vector4T<float>(0.0f, 1.0f, 1.0f, 1.0f) * inverse;
    const math::Vector4T<float> bottom = math::Vector4T<float>(0.0f, -1.0f, 1.0f, 1.0f) * inverse;
    const math::Vector4T<float> farPoint = math::Vector4T<float>(0.0f, 0.0f, 1.0f, 1.0f) * inverse;
    const math::Vector4T<float> nearPoint = math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f) * inverse;
    m_rightSlope = right.x / right.z;
    m_leftSlope = left.x / left.z;
    m_topSlope = top.y / top.z;
    m_bottomSlope = bottom.y / bottom.z;
    m_depth0 = farPoint.z / farPoint.w;
    m_depth1 = nearPoint.z / nearPoint.w;
}

void CreateFrustumPointsFromCascadeInterval(CascadePoints& points, float intervalStart, float intervalEnd,
                                            const math::Matrix44T<float>& projection) {
    Frustum frustum;
    frustum.Set(projection);
    const math::Vector4T<float> rt(frustum.m_rightSlope, frustum.m_topSlope, 1.0f, 1.0f);
    const math::Vector4T<float> lb(frustum.m_leftSlope, frustum.m_bottomSlope, 1.0f, 1.0f);
    const math::Vector4T<float> n(intervalStart, intervalStart, intervalStart, 1.0f);
    const math::Vector4T<float> f(intervalEnd, intervalEnd, intervalEnd, 1.0f);
    const math::Vector4T<float> rtn = Mul(rt, n), lbn = Mul(lb, n), rtf = Mul(rt, f), lbf = Mul(lb, f);
    points[0] = rtn;
    points[1] = {lbn.x, rtn.y, rtn.z, rtn.w};
    points[2] = lbn;
    points[3] = {rtn.x, lbn.y, rtn.z, rtn.w};
    points[4] = rtf;
    points[5] = {lbf.x, rtf.y, rtf.z, rtf.w};
    points[6] = lbf;
    points[7] = {rtf.x, lbf.y, rtf.z, rtf.w};
}

void CreateFrustumBoundingSphere(math::Sphere& sphere, const CascadePoints& points) {
    graphicutils::BoundingSphereBuilder builder;
    builder.BeginPass1();
    for (const math::Vector4T<float>& p : points) builder.AddPointPass1(p.GetXYZ());
    builder.BeginPass2();
    for (const math::Vector4T<float>& p : points) builder.AddPointPass2(p.GetXYZ());
    sphere = builder.End();
}

void CreateLightSpaceFrustumAABB(math::Vector4T<float>* min, math::Vector4T<float>* max, const CascadePoints& points,
                                 const math::Matrix44T<float>& cameraView, const math::Matrix44T<float>& lightView) {
    TVK_ASSERT(min != nullptr && max != nullptr);
    if (min == nullptr || max == nullptr) return;
    math::Matrix44T<float> inverseView;
    math::Matrix44Inverse(inverseView, static_cast<float*>(nullptr), cameraView);
    const math::Matrix44T<float> toLight = inverseView * lightView;
    *min = {FLT_MAX_VALUE, FLT_MAX_VALUE, FLT_MAX_VALUE, FLT_MAX_VALUE};
    *max = {-FLT_MAX_VALUE, -FLT_MAX_VALUE, -FLT_MAX_VALUE, -FLT_MAX_VALUE};
    for (const math::Vector4T<float>& p : points) {
        const math::Vector4T<float> l = p * toLight;
        *min = {std::fmin(min->x, l.x), std::fmin(min->y, l.y), std::fmin(min->z, l.z), std::fmin(min->w, l.w)};
        *max = {std::fmax(max->x, l.x), std::fmax(max->y, l.y), std::fmax(max->z, l.z), std::fmax(max->w, l.w)};
    }
}

void SnapProjectionToTexelBoundaries(math::Vector4T<float>* projTranslation,
                                     const math::Matrix44T<float>& viewProjection, uint32_t resolution) {
    TVK_ASSERT_MSG(projTranslation != nullptr, "pProjTransOut");
    if (projTranslation == nullptr || resolution == 0) return;
    const float half = float(resolution) * 0.5f;
    const math::Vector4T<float> origin = math::Vector4T<float>(0.0f, 0.0f, 0.0f, 1.0f) * viewProjection;
    const float x = origin.x * half, y = origin.y * half;
    projTranslation->x += (std::round(x) - x) / half;
    projTranslation->y += (std::round(y) - y) / half;
}

math::Vector3T<float> LightUpVector(const math::Vector3T<float>& direction) {
    const math::Vector3T<float>& up = math::Vector3T<float>::UP;
    return std::fabs(math::Vector3Dot(up, direction)) + FLT_EPSILON_VALUE > 1.0f ? math::Vector3T<float>::RIGHT : up;
}

math::Vector3T<double> LightUpVector(const math::Vector3T<double>& direction) {
    const math::Vector3T<double> up(0.0, 1.0, 0.0);
    const bool alongUp = std::fabs(math::Vector3Dot(up, direction)) + double(FLT_EPSILON_VALUE) > 1.0;
    return alongUp ? math::Vector3T<double>(1.0, 0.0, 0.0) : up;
}

}  // namespace tvk::graphics
