#pragma once
// The geometry of fitting a sun-shadow cascade around a slice of the view
// frustum: the slice's eight view-space corners, their bounding sphere,
// their box in light space, and the up vector a light looks along.
#include <array>
#include <cstdint>

#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "math/volumes/sphere.h"

namespace tvk::graphics {

using CascadePoints = std::array<math::Vector4T<float>, 8>;

// The slopes of a projection's four side planes at depth 1 and its two
// depth planes, as its inverse maps the clip-space axes back.
struct Frustum {
    float m_rightSlope = 0.0f;
    float m_leftSlope = 0.0f;
    float m_topSlope = 0.0f;
    float m_bottomSlope = 0.0f;
    // Where clip depth 1 and clip depth 0 land.
    float m_depth0 = 0.0f;
    float m_depth1 = 0.0f;

    void Set(const math::Matrix44T<float>& projection);
};

// The practical split scheme: each of `count` (kept within 1 to 4)
// cascades ends at a blend, by `lambda`, of the uniform and the logarithmic
// split of near to far; unused entries repeat the last split.
void CalcPracticalCascadeSplitDistances(std::array<float, 4>& splits, uint32_t count, float nearClip, float farClip,
                                        float lambda);
// The corners of the view-space slice between two depths.
void CreateFrustumPointsFromCascadeInterval(CascadePoints& points, float intervalStart, float intervalEnd,
                                            const math::Matrix44T<float>& projection);
void CreateFrustumBoundingSphere(math::Sphere& sphere, const CascadePoints& points);
// The sphere through two points (a segment's ends), by the same builder.
void CreateFrustumBoundingSphere(math::Sphere& sphere, const math::Vector4T<float>& a, const math::Vector4T<float>& b);
// The eight corners of the box `centre` +- `extents`: the four of its
// -z face first, x turning fastest from +, then the four of its +z face.
void CreateAABBPoints(CascadePoints& points, const math::Vector4T<float>& centre, const math::Vector4T<float>& extents);
// The light-space box of view-space points, over all four components.
void CreateLightSpaceFrustumAABB(math::Vector4T<float>* min, math::Vector4T<float>* max, const CascadePoints& points,
                                 const math::Matrix44T<float>& cameraView, const math::Matrix44T<float>& lightView);
// Moves the projection's translation row by less than a texel so that the
// world origin lands on a texel corner of a map `resolution` texels wide:
// the cascade's texels then stay put in the world as the camera moves.
void SnapProjectionToTexelBoundaries(math::Vector4T<float>* projTranslation,
                                     const math::Matrix44T<float>& viewProjection, uint32_t resolution);
// Snaps a light-space box instead: x and y of both corners to whole
// multiples of the box's texel size at `resolution`; z and w are kept.
void SnapProjectionToTexelBoundaries(math::Vector4T<float>* min, math::Vector4T<float>* max, uint32_t resolution);
// World up, or world right when the direction runs along world up.
math::Vector3T<float> LightUpVector(const math::Vector3T<float>& direction);
math::Vector3T<double> LightUpVector(const math::Vector3T<double>& direction);

}  // namespace tvk::graphics
