/*
 * Fills view and projection matrices for row vectors, where clip x, y, z and w come from columns 0
 * to 3. The projection builders start from ZERO and set just the elements they need, with view
 * depth copied to w for perspective. The view builders put the camera axes in columns and the
 * negated, rotated eye position in row 3. Oblique and reflection matrices adapt an existing
 * projection or mirror space. zNear and zFar must differ, as their difference is a divisor.
 */
#include "math/matrix/projection.h"

#include <cmath>

#include "math/scalar/scalar.h"

namespace tvk::math {

Matrix44T<float>& Matrix44PerspectiveFovLH(Matrix44T<float>& m, float fovY, float aspect, float zNear, float zFar,
                                           MATRIX_PROJECTION_RANGE range) {
    const float g = std::tan(fovY * 0.5f);
    const float h = zFar / (zFar - zNear);
    m = Matrix44T<float>::ZERO;
    m[0][0] = 1.0f / g / aspect;
    m[1][1] = 1.0f / g;
    m[2][3] = 1.0f;
    // With near 1 and far 3, h is 1.5: depth 1 gives 1.5 - 1.5 = 0 and depth 3 gives 3, which over
    // w = 3 is 1. The full range has 2 and -3 instead, mapping the same depths to -1 and 1.
    if (range == MATRIX_PROJECTION_RANGE_ZERO_TO_ONE) {
        m[2][2] = h;
        m[3][2] = -zNear * h;
    } else {
        m[2][2] = (zFar + zNear) / (zFar - zNear);
        m[3][2] = -2.0f * zNear * h;
    }
    return m;
}

Matrix44T<float>& Matrix44OrthographicLH(Matrix44T<float>& m, float left, float right, float bottom, float top,
                                         float zNear, float zFar, MATRIX_PROJECTION_RANGE range) {
    m = Matrix44T<float>::ZERO;
    m[0][0] = 2.0f / (right - left);
    m[1][1] = 2.0f / (top - bottom);
    m[3][3] = 1.0f;
    if (range == MATRIX_PROJECTION_RANGE_ZERO_TO_ONE) {
        m[2][2] = 1.0f / (zFar - zNear);
        // Centres the box: for left 0 and right 4 the scale is 0.5 and the offset -1, so x runs
        // from -1 to 1. The other branch computes the same x and y offsets with the signs arranged
        // differently.
        m[3][0] = (right + left) / (left - right);
        m[3][1] = (top + bottom) / (bottom - top);
        m[3][2] = zNear / (zNear - zFar);
    } else {
        m[2][2] = 2.0f / (zFar - zNear);
        m[3][0] = -(right + left) / (right - left);
        m[3][1] = -(top + bottom) / (top - bottom);
        m[3][2] = -(zFar + zNear) / (zFar - zNear);
    }
    return m;
}

Matrix44T<float>& Matrix44TorvikPerspective(Matrix44T<float>& m, float centreX, float centreY, float focalX,
                                            float focalY, float zNear, float zFar, float width, float height) {
    m = Matrix44T<float>::ZERO;
    m[0][0] = focalX * 2.0f / width;
    m[1][1] = focalY * 2.0f / height;
    // Shifts the image by the principal point, in the same units as width and height. A centre of
    // half the width gives 0; 600 of 800 gives 0.5. The y term has the opposite sign because
    // centreY grows downwards.
    m[2][0] = centreX * 2.0f / width - 1.0f;
    m[2][1] = 1.0f - centreY * 2.0f / height;
    m[2][2] = (zFar + zNear) / (zFar - zNear);
    m[2][3] = 1.0f;
    m[3][2] = 2.0f * zFar * zNear / (zNear - zFar);
    return m;
}

namespace {

template <class T>
Matrix44T<float>& LookAt(Matrix44T<float>& m, const Vector3T<T>& eye, const Vector3T<T>& targetIn,
                         const Vector3T<T>& up, T distance) {
    // distance matters just for a direction target, and normalising z then cancels its size but
    // not its sign; it must not be 0.
    const Vector3T<T> target = targetIn.IsNormal(T(1e-6)) ? eye + targetIn * distance : targetIn;
    const Vector3T<T> z = Vector3Normalize(target - eye);
    // up must not be parallel to z, or this cross product is zero and gives no axis.
    const Vector3T<T> x = Vector3Normalize(Vector3Cross(up, z));
    const Vector3T<T> y = Vector3Normalize(Vector3Cross(z, x));
    // Narrowed to float only here, so the double overload keeps its precision through the
    // subtraction and dot products with a distant eye.
    m.Set(Vector4T<float>(float(x.x), float(y.x), float(z.x), 0.0f),
          Vector4T<float>(float(x.y), float(y.y), float(z.y), 0.0f),
          Vector4T<float>(float(x.z), float(y.z), float(z.z), 0.0f),
          Vector4T<float>(float(-Vector3Dot(x, eye)), float(-Vector3Dot(y, eye)), float(-Vector3Dot(z, eye)), 1.0f));
    return m;
}

}  // namespace

Matrix44T<float>& Matrix44LookAtLH(Matrix44T<float>& m, const Vector3T<float>& eye, const Vector3T<float>& target,
                                   const Vector3T<float>& up, float distance) {
    return LookAt(m, eye, target, up, distance);
}

Matrix44T<float>& Matrix44LookAtLH(Matrix44T<float>& m, const Vector3T<double>& eye, const Vector3T<double>& target,
                                   const Vector3T<double>& up, double distance) {
    return LookAt(m, eye, target, up, distance);
}

Matrix44T<float>& Matrix44AxisOriginLH(Matrix44T<float>& m, const Vector3T<float>& origin,
                                       const Vector3T<float>& zAxisIn, const Vector3T<float>& xAxisIn,
                                       const Vector3T<float>& yAxisIn) {
    // Each axis is normalised by itself but not made perpendicular to the others; the caller has
    // to supply an orthogonal set.
    const Vector3T<float> x = Vector3Normalize(xAxisIn);
    const Vector3T<float> y = Vector3Normalize(yAxisIn);
    const Vector3T<float> z = Vector3Normalize(zAxisIn);
    m.Set(Vector4T<float>(x.x, y.x, z.x, 0.0f), Vector4T<float>(x.y, y.y, z.y, 0.0f),
          Vector4T<float>(x.z, y.z, z.z, 0.0f),
          Vector4T<float>(-Vector3Dot(x, origin), -Vector3Dot(y, origin), -Vector3Dot(z, origin), 1.0f));
    return m;
}

Matrix44T<float>& Matrix44View(Matrix44T<float>& m, const Matrix33T<float>& rotation, const Vector3T<float>& position) {
    // Transposing inverts a pure rotation. Orthonormalising comes before the translation is
    // formed, so both parts use the same r and position maps to the origin.
    Matrix33T<float> t;
    Matrix33Transpose(t, rotation);
    Matrix33T<float> r;
    r.Orthonormalise(t);
    m.Set(r, -position * r);
    return m;
}

Matrix44T<float>& Matrix44Oblique(Matrix44T<float>& m, const Matrix44T<float>& projection,
                                  const Vector4T<float>& clipPlane) {
    Matrix44T<float> inverse = projection;
    inverse.Invert();
    // q is the far-plane clip corner on the plane's side, taken back to view space. Scaling the
    // plane so that its dot product with q is 2 gives z + w = 2 there; with w = 1, z is 1, so that
    // corner stays on the far plane.
    const Vector4T<float> q = Vector4T<float>(sign(clipPlane.x), sign(clipPlane.y), 1.0f, 1.0f) * inverse;
    const Vector4T<float> c = clipPlane * (2.0f / Vector4Dot(clipPlane, q));
    Matrix44T<float> r = projection;
    // Makes clip z + w equal c . p, which is zero on the clip plane, the near limit of the full
    // range. m is written after the loop, so it may be the same matrix as projection.
    for (unsigned i = 0; i < 4; ++i) r[i][2] = c[i] - projection[i][3];
    m = r;
    return m;
}

Matrix44T<float> Matrix44Reflection(const Vector3T<float>& n, float d) {
    // For n = (0, 1, 0) and d = -2, the plane y = 2, a point at y = 5 goes to -5 + 4 = -1.
    return {1.0f - 2.0f * n.x * n.x, -2.0f * n.x * n.y,       -2.0f * n.x * n.z,       0.0f,
            -2.0f * n.x * n.y,       1.0f - 2.0f * n.y * n.y, -2.0f * n.y * n.z,       0.0f,
            -2.0f * n.x * n.z,       -2.0f * n.y * n.z,       1.0f - 2.0f * n.z * n.z, 0.0f,
            -2.0f * d * n.x,         -2.0f * d * n.y,         -2.0f * d * n.z,         1.0f};
}

}  // namespace tvk::math
