/*
 * Reads, writes and combines rotation, translation and scale records. The lightweight size, the
 * lightweight writer and the reader share one field layout: GetLightweightMask chooses the fields,
 * and Serialise and Deserialise walk them in the same order, so a change to one needs the same
 * change in the others. The combining operations work in place on the record's own three values,
 * while the static forms copy their first operand, run the in-place form on the copy and leave
 * their arguments untouched.
 */
#include "rot_trans.h"

namespace tvk::quellmark::math {

RotTrans::RotTrans()
    : m_rotation(make_shared<Quat>(0.0f, 0.0f, 0.0f, 1.0f)),
      m_scale(make_shared<Vec3>(1.0f, 1.0f, 1.0f)),
      m_translation(make_shared<Vec3>(0.0f, 0.0f, 0.0f)) {}

// Allocates fresh values instead of copying the pointers; with shared pointers a change to one
// record would show in the other.
RotTrans::RotTrans(const RotTrans& o)
    : m_rotation(make_shared<Quat>(*o.m_rotation)),
      m_scale(make_shared<Vec3>(*o.m_scale)),
      m_translation(make_shared<Vec3>(*o.m_translation)) {}

// Delegates to the default constructor first because Deserialise writes through the three
// pointers, which must already exist.
RotTrans::RotTrans(Packet& packet, bool lightweight) : RotTrans() { Deserialise(packet, lightweight); }

void RotTrans::Deserialise(Packet& packet, bool lightweight) {
    Quat& r = *m_rotation;
    Vec3& t = *m_translation;
    Vec3& s = *m_scale;
    if (!lightweight) {
        r.x = packet.gFloat();
        r.y = packet.gFloat();
        r.z = packet.gFloat();
        r.w = packet.gFloat();
        t.x = packet.gFloat();
        t.y = packet.gFloat();
        t.z = packet.gFloat();
        s.x = packet.gFloat();
        s.y = packet.gFloat();
        s.z = packet.gFloat();
        return;
    }
    // Every field the mask leaves out is reset to its identity value, so nothing of the record's
    // earlier contents survives a lightweight read.
    const uint8_t mask = packet.g1();
    r = Quat(0.0f, 0.0f, 0.0f, 1.0f);
    if ((mask & 1) != 0) {
        // One read per statement: the fields must be taken in order.
        r.x = packet.g2s() / 32768.0f;
        r.y = packet.g2s() / 32768.0f;
        r.z = packet.g2s() / 32768.0f;
        r.w = packet.g2s() / 32768.0f;
    }
    t.x = (mask & 2) != 0 ? float(packet.g2s()) : 0.0f;
    t.y = (mask & 4) != 0 ? float(packet.g2s()) : 0.0f;
    t.z = (mask & 8) != 0 ? float(packet.g2s()) : 0.0f;
    if ((mask & 16) != 0) {
        // One value serves all three axes and the per-axis bits are ignored. A stored 256 gives
        // 256 / 128 = 2.
        const float u = packet.g2s() / 128.0f;
        s = Vec3(u, u, u);
    } else {
        s.x = (mask & 32) != 0 ? packet.g2s() / 128.0f : 1.0f;
        s.y = (mask & 64) != 0 ? packet.g2s() / 128.0f : 1.0f;
        s.z = (mask & 128) != 0 ? packet.g2s() / 128.0f : 1.0f;
    }
}

uint8_t RotTrans::GetLightweightMask() const {
    const Quat& r = *m_rotation;
    const Vec3& t = *m_translation;
    const Vec3& s = *m_scale;
    uint8_t mask = 0;
    // The comparisons are exact, so a component that is off by the smallest amount still costs its
    // field.
    if (r.x != 0.0f || r.y != 0.0f || r.z != 0.0f || r.w != 1.0f) mask |= 1;
    if (t.x != 0.0f) mask |= 2;
    if (t.y != 0.0f) mask |= 4;
    if (t.z != 0.0f) mask |= 8;
    if (s.x != 1.0f || s.y != 1.0f || s.z != 1.0f) {
        // A uniform scale takes one field instead of three: (2, 2, 2) sets only 16, whereas (1, 2,
        // 1) sets only 64.
        if (s.x == s.y && s.y == s.z) {
            mask |= 16;
        } else {
            if (s.x != 1.0f) mask |= 32;
            if (s.y != 1.0f) mask |= 64;
            if (s.z != 1.0f) mask |= 128;
        }
    }
    return mask;
}

unsigned RotTrans::GetLightweightPacketSize() {
    // Serialise normalises before it takes the mask, so the size must do so too, or the two could
    // disagree on whether the rotation is present. This is why the method is not const.
    Normalize();
    const uint8_t m = GetLightweightMask();
    unsigned n = 1 + ((m & 1) ? 8 : 0) + ((m & 2) ? 2 : 0) + ((m & 4) ? 2 : 0) + ((m & 8) ? 2 : 0);
    if (m & 16) {
        n += 2;
    } else {
        n += ((m & 32) ? 2 : 0) + ((m & 64) ? 2 : 0) + ((m & 128) ? 2 : 0);
    }
    return n;
}

void RotTrans::Serialise(Packet& packet, bool lightweight) {
    Normalize();
    const Quat& r = *m_rotation;
    const Vec3& t = *m_translation;
    const Vec3& s = *m_scale;
    if (!lightweight) {
        for (float v : {r.x, r.y, r.z, r.w, t.x, t.y, t.z, s.x, s.y, s.z}) packet.pFloat(v);
        return;
    }
    const uint8_t mask = GetLightweightMask();
    packet.p1(mask);
    if (mask & 1)
        for (float v : {r.x, r.y, r.z, r.w}) packet.p2(int(v * 32768.0f));
    // The conversion to int drops the fraction, so a translation of 1.5 is sent as 1; the full
    // encoding keeps it.
    if (mask & 2) packet.p2(int(t.x));
    if (mask & 4) packet.p2(int(t.y));
    if (mask & 8) packet.p2(int(t.z));
    if (mask & 16) {
        packet.p2(int(s.x * 128.0f));
    } else {
        if (mask & 32) packet.p2(int(s.x * 128.0f));
        if (mask & 64) packet.p2(int(s.y * 128.0f));
        if (mask & 128) packet.p2(int(s.z * 128.0f));
    }
}

// Copies through the pointers rather than replacing them, so references handed out by Rotation(),
// Scale() and Translation() stay valid.
void RotTrans::Set(const RotTrans& o) {
    *m_rotation = *o.m_rotation;
    *m_scale = *o.m_scale;
    *m_translation = *o.m_translation;
}

void RotTrans::Idenity() {
    *m_rotation = Quat(0.0f, 0.0f, 0.0f, 1.0f);
    *m_translation = Vec3(0.0f, 0.0f, 0.0f);
    *m_scale = Vec3(1.0f, 1.0f, 1.0f);
}

bool RotTrans::IsIdentity() const {
    return *m_rotation == Quat(0.0f, 0.0f, 0.0f, 1.0f) && *m_translation == Vec3(0.0f, 0.0f, 0.0f) &&
           *m_scale == Vec3(1.0f, 1.0f, 1.0f);
}

// The rotation is conjugated first because the translation is then turned by the already inverted
// rotation. The conjugate is the inverse only for a unit quaternion.
void RotTrans::Inverse() {
    *m_rotation = m_rotation->Conjugate();
    *m_translation = (-*m_translation) * *m_rotation;
    *m_scale = Vec3(1.0f / m_scale->x, 1.0f / m_scale->y, 1.0f / m_scale->z);
}

shared_ptr<RotTrans> RotTrans::Inverse(const RotTrans& o) {
    shared_ptr<RotTrans> r = make_shared<RotTrans>(o);
    r->Inverse();
    return r;
}

// This record acts first and o second: the old translation is turned by o's rotation before o's
// translation is added.
void RotTrans::Multiply(const RotTrans& o) {
    *m_rotation = *m_rotation * *o.m_rotation;
    *m_translation = *m_translation * *o.m_rotation + *o.m_translation;
    *m_scale = Vec3(m_scale->x * o.m_scale->x, m_scale->y * o.m_scale->y, m_scale->z * o.m_scale->z);
}

shared_ptr<RotTrans> RotTrans::Multiply(const RotTrans& a, const RotTrans& b) {
    shared_ptr<RotTrans> r = make_shared<RotTrans>(a);
    r->Multiply(b);
    return r;
}

// Scales the quaternion along with the rest, so the rotation generally loses its unit length until
// Normalize is called. Add likewise leaves its sum unnormalised.
void RotTrans::Multiply(float f) {
    *m_rotation = *m_rotation * f;
    *m_translation = *m_translation * f;
    *m_scale = *m_scale * f;
}

void RotTrans::Add(const RotTrans& o) {
    *m_rotation = *m_rotation + *o.m_rotation;
    *m_translation = *m_translation + *o.m_translation;
    *m_scale = *m_scale + *o.m_scale;
}

void RotTrans::Prerotate(const Quat& q) {
    *m_rotation = *m_rotation * q;
    *m_scale = *m_scale * q;
}

void RotTrans::Rotate(const Quat& q) {
    *m_rotation = *m_rotation * q;
    *m_translation = *m_translation * q;
    *m_scale = *m_scale * q;
}

void RotTrans::Translate(float x, float y, float z) { *m_translation = *m_translation + Vec3(x, y, z); }

// Blends linearly, with t = 0 giving this record and t = 1 giving o: an x of 0 against 10 at t =
// 0.25 becomes 2.5.
void RotTrans::Interpolate(const RotTrans& o, float t) {
    Quat r = *m_rotation;
    // A quaternion and its negative are the same rotation; flipping the sign on a negative dot
    // product makes the blend take the shorter way round.
    if (r.Dot(*o.m_rotation) < 0.0f) r = -r;
    *m_rotation = r * (1.0f - t) + *o.m_rotation * t;
    // A weighted sum of two different unit quaternions is shorter than one, so the length is
    // restored here.
    m_rotation->Normalise();
    *m_translation = *m_translation * (1.0f - t) + *o.m_translation * t;
    *m_scale = *m_scale * (1.0f - t) + *o.m_scale * t;
}

AffineTransform3 RotTrans::ToAffineTransform3() const {
    AffineTransform3 a;
    a.Set(*this);
    return a;
}

}  // namespace tvk::quellmark::math
