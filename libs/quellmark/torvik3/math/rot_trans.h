/*
 * Holds the three parts behind pointers that each constructor fills with newly made values, so
 * records never share state and copying or assigning one copies its values. Read access goes
 * through the const getters, while Rotation(), Scale() and Translation() hand out references that
 * edit the record directly and do no normalising.
 */
#pragma once
// A rotation, translation and scale record: scale, then rotate, then
// translate. Two packet encodings: the full one (ten big-endian floats) and
// the lightweight one (a mask byte naming which 16-bit fields follow).
#include <string>

#include "affine_transform3.h"
#include "bytepacking/packet.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::math {

class RotTrans {
public:
    using Vec3 = ::tvk::math::Vector3T<float>;
    using Quat = ::tvk::math::QuaternionT<float>;

    RotTrans();
    RotTrans(const RotTrans& o);
    RotTrans& operator=(const RotTrans& o) {
        Set(o);
        return *this;
    }
    RotTrans(Packet& packet, bool lightweight);

    void Deserialise(Packet& packet, bool lightweight);
    // Not const: both encodings normalise the stored rotation before writing.
    void Serialise(Packet& packet, bool lightweight);
    // Judges the rotation as it stands, so a caller who wants the mask that Serialise will write
    // must call Normalize first.
    uint8_t GetLightweightMask() const;
    unsigned GetLightweightPacketSize();

    void Set(const RotTrans& o);
    void Idenity();
    bool IsIdentity() const;
    void Inverse();
    static shared_ptr<RotTrans> Inverse(const RotTrans& o);
    void Multiply(const RotTrans& o);
    static shared_ptr<RotTrans> Multiply(const RotTrans& a, const RotTrans& b);
    void Multiply(float f);
    void Add(const RotTrans& o);
    void Prerotate(const Quat& q);
    void Rotate(const Quat& q);
    void Translate(float x, float y, float z);
    void Translate(const Vec3& v) { Translate(v.x, v.y, v.z); }
    // Touches the rotation alone; scale and translation keep their values.
    void Normalize() { m_rotation->Normalise(); }
    void Interpolate(const RotTrans& o, float t);
    AffineTransform3 ToAffineTransform3() const;
    std::string ToString() const { return {}; }

    const Quat& GetRotation() const { return *m_rotation; }
    const Vec3& GetScale() const { return *m_scale; }
    const Vec3& GetTranslation() const { return *m_translation; }
    Quat& Rotation() { return *m_rotation; }
    Vec3& Scale() { return *m_scale; }
    Vec3& Translation() { return *m_translation; }

private:
    // Set once at construction and dereferenced everywhere without a null check, so no method may
    // leave one of them empty.
    shared_ptr<Quat> m_rotation;
    shared_ptr<Vec3> m_scale;
    shared_ptr<Vec3> m_translation;
};

}  // namespace tvk::quellmark::math
