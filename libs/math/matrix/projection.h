#pragma once
// View and projection matrix builders for row vectors in the left-handed
// frame. Each writes the matrix passed by reference and returns it. Clip
// depth runs -w..w in the full range and 0..w in the half range.
#include "math/matrix/matrix33.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"

namespace tvk::math {

enum MATRIX_PROJECTION_RANGE : int {
    MATRIX_PROJECTION_RANGE_ZERO_TO_ONE = 0,       // 0 <= z <= w
    MATRIX_PROJECTION_RANGE_MINUS_ONE_TO_ONE = 1,  // -w <= z <= w
};

Matrix44T<float>& Matrix44PerspectiveFovLH(Matrix44T<float>& m, float fovY, float aspect, float zNear, float zFar,
                                           MATRIX_PROJECTION_RANGE range);
Matrix44T<float>& Matrix44OrthographicLH(Matrix44T<float>& m, float left, float right, float bottom, float top,
                                         float zNear, float zFar, MATRIX_PROJECTION_RANGE range);
// Full range, y flipped for a top-left screen origin.
Matrix44T<float>& Matrix44TorvikPerspective(Matrix44T<float>& m, float centreX, float centreY, float focalX,
                                            float focalY, float zNear, float zFar, float width, float height);
// A unit-length target is taken as a direction: the target becomes
// eye + target * distance.
Matrix44T<float>& Matrix44LookAtLH(Matrix44T<float>& m, const Vector3T<float>& eye, const Vector3T<float>& target,
                                   const Vector3T<float>& up, float distance);
Matrix44T<float>& Matrix44LookAtLH(Matrix44T<float>& m, const Vector3T<double>& eye, const Vector3T<double>& target,
                                   const Vector3T<double>& up, double distance);
Matrix44T<float>& Matrix44AxisOriginLH(Matrix44T<float>& m, const Vector3T<float>& origin,
                                       const Vector3T<float>& zAxis, const Vector3T<float>& xAxis,
                                       const Vector3T<float>& yAxis);
// The inverse of a camera placed at position with the given rotation.
Matrix44T<float>& Matrix44View(Matrix44T<float>& m, const Matrix33T<float>& rotation, const Vector3T<float>& position);
// Replaces the near plane of a full-range projection by clipPlane
// (coefficients nx, ny, nz, d in view space).
Matrix44T<float>& Matrix44Oblique(Matrix44T<float>& m, const Matrix44T<float>& projection,
                                  const Vector4T<float>& clipPlane);
// Mirror through the plane n . p + d = 0 (n of unit length).
Matrix44T<float> Matrix44Reflection(const Vector3T<float>& normal, float d);

}  // namespace tvk::math
