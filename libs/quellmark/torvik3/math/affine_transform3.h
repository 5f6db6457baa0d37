#pragma once
// A 3x4 affine transform in the row-vector convention: a point p maps to
// p·L + T, row r of L is the image of unit axis r, and "first A, then B" is
// A·B. Used by the lightweight joints and by RotTrans.
#include <string>

#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"
#include "tvl/containers/array.h"

namespace tvk::quellmark::math {

// Code anywhere in tvk::quellmark names the maths library as `math::`; with
// this namespace in scope that would find this one first, so it also
// offers everything of the maths library.
using namespace ::tvk::math;

class RotTrans;

class AffineTransform3 {
public:
    using Vec3 = ::tvk::math::Vector3T<float>;
    using Quat = ::tvk::math::QuaternionT<float>;

    AffineTransform3() { SetIdenity(); }
    // Three output rows of four: (m00 m10 m20 tx), (m01 m11 m21 ty), (m02 m12 m22 tz).
    AffineTransform3(float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8, float a9,
                     float a10, float a11, float a12) {
        Set(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12);
    }
    AffineTransform3(const AffineTransform3&) = default;
    AffineTransform3& operator=(const AffineTransform3&) = default;

    void SetIdenity();
    void Set(float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8, float a9, float a10,
             float a11, float a12);
    void Set(const AffineTransform3& o) { *this = o; }
    void Set(const RotTrans& rt);
    void FromRotTrans(const RotTrans& rt) { Set(rt); }
    void SetScale(float x, float y, float z);
    void SetScale(const Vec3& v) { SetScale(v.x, v.y, v.z); }
    void SetTranslate(float x, float y, float z);
    void SetTranslate(const Vec3& v) { SetTranslate(v.x, v.y, v.z); }
    void SetXRotation(float a);
    void SetYRotation(float a);
    void SetZRotation(float a);
    void SetRotation(float ax, float ay, float az, float angle);
    void SetRotation(const Quat& q) { SetQuaternion(q.x, q.y, q.z, q.w); }
    void SetQuaternion(float x, float y, float z, float w);
    void FromQuaternion(const Quat& q);
    void SetCoordinateFrame(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
                            float m22);
    void SetLookAt(double ex, double ey, double ez, double tx, double ty, double tz, double ux, double uy, double uz);
    void SetReflection(const Vec3& n, float d);
    void SetInverse(const AffineTransform3* o);
    void Invert();

    // The other operand must not be this object.
    void Append(const AffineTransform3& o);
    void Prepend(const AffineTransform3& o);
    void PrependInverse(const AffineTransform3& o);
    void Multiply(const AffineTransform3& a, const AffineTransform3& b);
    void AppendRotation(float ax, float ay, float az, float angle);
    void AppendQuaternion(float x, float y, float z, float w);
    void AppendRotation(const Quat& q) { AppendQuaternion(q.x, q.y, q.z, q.w); }
    void PrependRotation(float ax, float ay, float az, float angle);
    void PrependQuaternion(float x, float y, float z, float w);
    void AppendXRotation(float a);
    void AppendYRotation(float a);
    void AppendZRotation(float a);
    void AppendTranslate(float x, float y, float z);
    void AppendTranslate(const Vec3& v) { AppendTranslate(v.x, v.y, v.z); }
    void PrependTranslate(float x, float y, float z);
    void Scale(float x, float y, float z);
    void Scale(const Vec3& v) { Scale(v.x, v.y, v.z); }

    void TransformCoord(float x, float y, float z, Array<float>& out) const;
    void TransformCoord(unsigned i, Array<float>& xs, Array<float>& ys, Array<float>& zs) const;
    // Each result truncated toward zero.
    void TransformCoord(unsigned i, Array<int>& xs, Array<int>& ys, Array<int>& zs) const;
    void TransformVector(float x, float y, float z, Array<float>& out) const;
    void TransformVector(unsigned i, Array<float>& xs, Array<float>& ys, Array<float>& zs) const;
    // Each result rounded half away from zero.
    void TransformVector(unsigned i, Array<int>& xs, Array<int>& ys, Array<int>& zs) const;
    void InvTransformCoord(float x, float y, float z, Array<float>& out) const;
    void InvTransformCoord(Array<float>& out) const;
    void InvTransformVector(float x, float y, float z, Array<float>& out) const;
    void InvTransformVector(Array<float>& out) const;

    void GetTranslationComponent(Array<float>& out) const;
    void ToLinearMatrix3x3(Array<float>& out) const;
    void ToTransposedLinearMatrix3x3(Array<float>& out) const;
    void ToTransposedLinearMatrix3x4(Array<float>& out) const;
    void ToTransposedAffineMatrix3x4(Array<float>& out) const;
    void ToAffineMatrix4x4(Array<float>& out, unsigned k) const;
    void ToTransposedAffineMatrix4x4(Array<float>& out, unsigned k) const;
    static bool HasSameRotation(const AffineTransform3& a, const AffineTransform3& b);
    std::string ToString() const;

    // Row r, column c of the linear part (r, c < 3); row 3 is the translation.
    float Get(unsigned r, unsigned c) const { return m_m[r * 3 + c]; }

private:
    void SetLinear(const float l[9]);
    // L := L·R and T := T·R for a 3x3 R.
    void AppendLinear(const float r[9]);
    // L := R·L.
    void PrependLinear(const float r[9]);

    // m00 m01 m02 m10 m11 m12 m20 m21 m22 tx ty tz.
    float m_m[12];
};

}  // namespace tvk::quellmark::math
