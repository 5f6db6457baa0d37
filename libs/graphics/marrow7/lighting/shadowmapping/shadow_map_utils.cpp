/*
 * Turns a slice of a camera's view depth into the geometry a shadow cascade is fitted from. The
 * projection is inverted to get side slopes, the slopes times two depths give eight view-space
 * corners, and the corners feed a bounding sphere or go through world space into the light's space
 * for a box. The snapping routines round a projection's translation or such a box to the shadow
 * map's texel grid. Vectors are rows that multiply a matrix from the left, so a combined matrix
 * names its first transform first. Nothing is kept between calls.
 */
#include "graphics/marrow7/lighting/shadowmapping/shadow_map_utils.h"

#include <algorithm>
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

// All points in pass 1, all again in pass 2, then the builder's smallest.
math::Sphere BoundingSphereOf(const math::Vector4T<float>* points, size_t count) {
    graphicutils::BoundingSphereBuilder builder;
    builder.BeginPass1();
    for (size_t i = 0; i < count; ++i) builder.AddPointPass1(points[i].GetXYZ());
    builder.BeginPass2();
    for (size_t i = 0; i < count; ++i) builder.AddPointPass2(points[i].GetXYZ());
    return builder.End();
}

}  // namespace

// Unprojects the middle of each clip-space side at depth 1, then the two ends of the axis. The
// slopes need no divide by w because it cancels in x / z and y / z, while the two depths do need
// it. The matrix has to be invertible.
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

// The ratio far / near needs both depths non-zero and of the same sign. With near 1, far 16, two
// cascades and lambda 0.5, the first has p = 0.5: logarithmic 4, uniform 8.5, split 6.25. The last
// has p = 1, where both schemes give far, so lambda does not move it.
void CalcPracticalCascadeSplitDistances(std::array<float, 4>& splits, uint32_t count, float nearClip, float farClip,
                                        float lambda) {
    const uint32_t n = std::clamp(count, 1u, 4u);
    for (uint32_t i = 0; i < n; ++i) {
        const float p = float(i + 1) / float(n);
        const float logarithmic = nearClip * std::pow(farClip / nearClip, p);
        const float uniform = nearClip + (farClip - nearClip) * p;
        splits[i] = uniform + (logarithmic - uniform) * lambda;
    }
    for (uint32_t i = n; i < 4; ++i) splits[i] = splits[n - 1];
}

void CreateFrustumPointsFromCascadeInterval(CascadePoints& points, float intervalStart, float intervalEnd,
                                            const math::Matrix44T<float>& projection) {
    Frustum frustum;
    frustum.Set(projection);
    const math::Vector4T<float> rt(frustum.m_rightSlope, frustum.m_topSlope, 1.0f, 1.0f);
    const math::Vector4T<float> lb(frustum.m_leftSlope, frustum.m_bottomSlope, 1.0f, 1.0f);
    // The depth fills x, y and z alike, so one component-wise product scales both slopes and turns
    // the slope vector's z of 1 into the depth. A right slope of 0.5 at depth 10 gives x = 5.
    const math::Vector4T<float> n(intervalStart, intervalStart, intervalStart, 1.0f);
    const math::Vector4T<float> f(intervalEnd, intervalEnd, intervalEnd, 1.0f);
    const math::Vector4T<float> rtn = Mul(rt, n), lbn = Mul(lb, n), rtf = Mul(rt, f), lbf = Mul(lb, f);
    // Both faces run right-top, left-top, left-bottom, right-bottom, so point i + 4 is the far end
    // of the edge starting at point i. CreateAABBPoints has its third and fourth corners the other
    // way round.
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
    sphere = BoundingSphereOf(points.data(), points.size());
}

void CreateFrustumBoundingSphere(math::Sphere& sphere, const math::Vector4T<float>& a, const math::Vector4T<float>& b) {
    const math::Vector4T<float> points[2] = {a, b};
    sphere = BoundingSphereOf(points, 2);
}

void CreateAABBPoints(CascadePoints& points, const math::Vector4T<float>& centre, const math::Vector4T<float>& extents) {
    static constexpr float SIGNS[8][3] = {{1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1},
                                          {1, 1, 1},  {-1, 1, 1},  {1, -1, 1},  {-1, -1, 1}};
    for (size_t i = 0; i < points.size(); ++i) {
        // The w components are added without a sign, so a centre with w = 1 needs extents with w =
        // 0 to give points.
        points[i] = {SIGNS[i][0] * extents.x + centre.x, SIGNS[i][1] * extents.y + centre.y,
                     SIGNS[i][2] * extents.z + centre.z, extents.w + centre.w};
    }
}

void CreateLightSpaceFrustumAABB(math::Vector4T<float>* min, math::Vector4T<float>* max, const CascadePoints& points,
                                 const math::Matrix44T<float>& cameraView, const math::Matrix44T<float>& lightView) {
    TVK_ASSERT(min != nullptr && max != nullptr);
    if (min == nullptr || max == nullptr) return;
    math::Matrix44T<float> inverseView;
    math::Matrix44Inverse(inverseView, static_cast<float*>(nullptr), cameraView);
    // The corners are in the camera's view space, so one matrix takes them to the world and on to
    // the light. Affine views leave w at 1, which is why no divide follows.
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
    // The origin's offset from the map's centre in texels. At resolution 1024, clip x = 0.1 is
    // 51.2 texels; rounding to 51 moves the translation by -0.2 / 512. There is no divide by w, so
    // this suits an orthographic projection.
    const float x = origin.x * half, y = origin.y * half;
    projTranslation->x += (std::round(x) - x) / half;
    projTranslation->y += (std::round(y) - y) / half;
}

void SnapProjectionToTexelBoundaries(math::Vector4T<float>* min, math::Vector4T<float>* max, uint32_t resolution) {
    TVK_ASSERT_MSG(min != nullptr && max != nullptr, "pLightCamOrthographicMinOut && pLightCamOrthographicMaxOut");
    if (min == nullptr || max == nullptr || resolution == 0) return;
    const float unitX = std::fabs(max->x - min->x) / float(resolution);
    const float unitY = std::fabs(max->y - min->y) / float(resolution);
    // A flat box has no texels to snap to.
    if (unitX > 0.0f) {
        // The two edges lie `resolution` units apart, so apart from ties and float rounding they
        // shift by the same amount and the width holds. With a unit of 1, the edges -3.3 and 6.7
        // become -3 and 7.
        min->x = std::round(min->x / unitX) * unitX;
        max->x = std::round(max->x / unitX) * unitX;
    }
    if (unitY > 0.0f) {
        min->y = std::round(min->y / unitY) * unitY;
        max->y = std::round(max->y / unitY) * unitY;
    }
}

// The direction has to be of unit length, as the dot product is read as the cosine of the angle to
// world up. An up vector parallel to the direction would leave a look-at basis with a zero cross
// product.
math::Vector3T<float> LightUpVector(const math::Vector3T<float>& direction) {
    const math::Vector3T<float>& up = math::Vector3T<float>::UP;
    return std::fabs(math::Vector3Dot(up, direction)) + FLT_EPSILON_VALUE > 1.0f ? math::Vector3T<float>::RIGHT : up;
}

math::Vector3T<double> LightUpVector(const math::Vector3T<double>& direction) {
    const math::Vector3T<double> up(0.0, 1.0, 0.0);
    // In double precision the single-precision epsilon still leaves a small cone: directions
    // within about 0.0005 radians of the axis, up or down, count as along it.
    const bool alongUp = std::fabs(math::Vector3Dot(up, direction)) + double(FLT_EPSILON_VALUE) > 1.0;
    return alongUp ? math::Vector3T<double>(1.0, 0.0, 0.0) : up;
}

}  // namespace tvk::graphics
