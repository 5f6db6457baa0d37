/*
 * Turns one moment of an animation into a list of transform values, either by unpacking a binary
 * frame record or by sampling key-frame curves at a given time. Both ways list just the animated
 * transforms, in skeleton order, each entry naming its index in the skeleton. Rotations are
 * reduced to a sine and cosine per axis plus a quaternion built from them, and Lerp blends two
 * matching rotation entries through that quaternion.
 */
#include "graphics/marrow5/animation_frame_mw5.h"

#include <cmath>
#include <numbers>

#include "graphics/marrow7/animation/anim_key_frame_set.h"
#include "logger/logger.h"
#include "math/matrix/matrix33.h"
#include "math/matrix/matrix44.h"

namespace tvk::graphics {

namespace {
// Stored sines and cosines are whole numbers with 16383 standing for 1.0.
constexpr float kUnitsToSine = 1.0f / 16383.0f;

math::QuaternionT<float> RotationOf(const math::Vector3T<float>& sines, const math::Vector3T<float>& cosines) {
    math::QuaternionT<float> q;
    q.FromRotationMatrix(math::Matrix33RotationSinCos(sines, cosines));
    return q;
}
}  // namespace

const shared_ptr<AnimationFrameMW5> AnimationFrameMW5::NullAnimFrame;

AnimationFrameMW5Transform::AnimationFrameMW5Transform(AnimTransform type, uint32_t transform) : m_transform(transform) {
    if (type == AnimTransform::SCALE || type == AnimTransform::BILLBOARD_SCALE) m_value = {1.0f, 1.0f, 1.0f};
}

void AnimationFrameMW5Transform::Lerp(AnimationFrameMW5Transform& out, const AnimationFrameMW5Transform& before,
                                      const AnimationFrameMW5Transform& after, AnimTransform type, float t) {
    TVK_ASSERT(before.m_transform == after.m_transform);
    out.m_transform = before.m_transform;
    out.m_originSlot = before.m_originSlot != -1 ? before.m_originSlot : after.m_originSlot;
    // If either side forbids the tween, the earlier frame's values hold for the whole interval,
    // whatever t is.
    if ((before.m_tweenFlags & NO_TWEEN_OUT) != 0 || (after.m_tweenFlags & NO_TWEEN_IN) != 0) {
        out.m_value = before.m_value;
        out.m_cosines = before.m_cosines;
        out.m_rotation = before.m_rotation;
    } else if (type != AnimTransform::ROTATE) {
        out.m_value = before.m_value + (after.m_value - before.m_value) * t;
    } else {
        // Just the quaternion is written here; m_value and m_cosines of the output stay as they
        // were.
        out.m_rotation = math::QuaternionSLerpShortest(before.m_rotation, after.m_rotation, t);
    }
}

void AnimationFrameMW5Transform::ConvertFromCurves(AnimTransform type, uint32_t transform,
                                                   const std::vector<AnimCurve>& curves,
                                                   WrapArray<AnimCurveSegmentCacheData> caches, float time,
                                                   const math::Vector3T<float>& pivot, const Joint* joint) {
    m_transform = transform;
    float v[3] = {0.0f, 0.0f, 0.0f};
    for (size_t i = 0; i < 3 && i < curves.size() && i < caches.size(); ++i) v[i] = curves[i].GetValue(time, caches[i]);
    m_value = {v[0], v[1], v[2]};
    // A curve without keys falls back to the joint's bind value on that axis; an axis without a
    // curve stays at 0.
    const auto unkeyed = [&](size_t axis) { return axis < curves.size() && curves[axis].GetNumKeys() == 0; };
    if (type == AnimTransform::TRANSLATE && joint != nullptr) {
        const math::Vector3T<float>& bind = joint->GetLocalBindTranslate();
        if (unkeyed(0)) m_value.x = bind.x;
        if (unkeyed(1)) m_value.y = bind.y;
        if (unkeyed(2)) m_value.z = bind.z;
        // The inverse local bind leaves the offset from the bind pose; TransformVector then turns
        // it into model space without adding the joint's position.
        const math::Vector3T<float> p = joint->GetLocalBindInverse().TransformPoint(m_value);
        m_value = (joint->GetWorldBind() * MAYA_ANIM_INVERT_MATRIX).TransformVector(p);
        // The switch below negates y again for TRANSLATE, so with a joint the sign of y survives
        // and z ends up flipped: (1, 2, 3) becomes (1, -2, -3) and then (1, 2, -3).
        m_value.y = -m_value.y;
        m_value.z = -m_value.z;
    }
    switch (type) {
        case AnimTransform::ORIGIN:
        case AnimTransform::TRANSLATE:
        case AnimTransform::BILLBOARD_TRANSLATE: m_value.y = -m_value.y; break;
        case AnimTransform::ROTATE: {
            if (joint == nullptr) break;
            const math::Vector3T<float>& bind = joint->GetLocalBindRotate();
            if (unkeyed(0)) m_value.x = bind.x;
            if (unkeyed(1)) m_value.y = bind.y;
            if (unkeyed(2)) m_value.z = bind.z;
            math::QuaternionT<float> q;
            q.FromYawPitchRoll(m_value.y, m_value.x, m_value.z);
            math::Matrix44T<float> m(q, math::Vector3T<float>(0.0f, 0.0f, 0.0f));
            if (joint->GetParentJointID() != -1 && joint->GetParentJoint() != nullptr) {
                m = m * (joint->GetParentJoint()->GetWorldBind() * MAYA_ANIM_INVERT_MATRIX);
            }
            // Here m is the animated orientation in model space. Its inverse times the bind
            // orientation is the turn between the two, which vanishes when they agree.
            m.Invert();
            m = m * (joint->GetWorldBind() * MAYA_ANIM_INVERT_MATRIX);
            const math::Vector3T<float> e = m.ToEulerAnglesXYZ();
            m_value = {std::sin(-e.x), std::sin(-e.y), std::sin(e.z)};
            m_cosines = {std::cos(-e.x), std::cos(-e.y), std::cos(e.z)};
            m_rotation = RotationOf(m_value, m_cosines);
            break;
        }
        case AnimTransform::BILLBOARD_ROTATE: m_value.x = m_value.z; break;
        default: break;
    }
    m_tweenFlags = 0;
    m_pivot = pivot;
    m_originSlot = -1;
}

AnimationFrameMW5::AnimationFrameMW5(const shared_ptr<AnimBase>& skeleton, Packet& record) : m_base(skeleton) {
    m_loaded = m_base != nullptr && m_base->IsLoaded() && Decode(record);
    if (!m_loaded) {
        // Decode may have filled part of the list before it failed, so a frame that is not loaded
        // is emptied.
        m_transformCount = 0;
        m_transforms = Array<AnimationFrameMW5Transform>();
    }
}

// The layout is a version byte, two bytes of skeleton id, a two-byte count n, n flag bytes from
// offset 5, then the packed values. Two cursors run in step: record walks the flags and its copy
// walks the values, which start at 5 + n, for instance 45 for n = 40.
bool AnimationFrameMW5::Decode(Packet& record) {
    record.ClearError();
    record.SetPos(0);
    const uint8_t version = record.g1();
    record.Skip(2);
    const uint16_t n = record.g2();
    if (!record.Ok() || n > m_base->GetTransformCount() || uint64_t(5) + n > record.GetSize()) return false;
    uint32_t animated = 0;
    // Must count exactly the entries the main loop keeps, those with nonzero flags, as next is not
    // checked against the size.
    for (uint64_t i = 0; i < n; ++i) animated += record.GetDataPtr()[5 + i] != 0 ? 1 : 0;
    m_transformCount = animated;
    m_transforms.set_max_size(animated, 0);

    Packet values(record);
    values.SetPos(uint64_t(5) + n);
    int lastOriginSeen = -1;
    int lastOriginApplied = -1;
    uint32_t next = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const AnimTransform type = m_base->GetTransformType(i);
        if (type == AnimTransform::ORIGIN) lastOriginSeen = int(i);
        const uint8_t flags = record.g1();
        if (flags == 0) continue;
        if (type == AnimTransform::ORIGIN) lastOriginApplied = int(i);
        const bool rotate = type == AnimTransform::ROTATE;
        const bool twoValues = rotate || (type == AnimTransform::COLOUR && version >= 2);
        // Chosen so that an absent axis changes nothing: 128 becomes a scale of 1, and a sine of 0
        // with a cosine of 16383 is no turn.
        const float absent =
            (type == AnimTransform::SCALE || type == AnimTransform::BILLBOARD_SCALE) ? 128.0f : 0.0f;
        float value[3];
        float cosine[3] = {0.0f, 0.0f, 0.0f};
        for (int axis = 0; axis < 3; ++axis) {
            // Bits 0 to 2 say which axes are stored: flags 5 reads x and z and leaves y at its
            // neutral value.
            if ((flags & (1 << axis)) == 0) {
                value[axis] = absent;
                if (rotate) cosine[axis] = 16383.0f;
                continue;
            }
            value[axis] = float(values.gSmart1or2s());
            // The second value of a colour is dropped but has to be read, or the values after it
            // would be misaligned.
            if (twoValues) {
                const float second = float(values.gSmart1or2s());
                if (rotate) cosine[axis] = second;
            }
        }
        int originSlot = -1;
        // An ORIGIN without values of its own is handed to the first animated bone transform after
        // it: with ORIGIN 0 unflagged and TRANSLATE 1 and ROTATE 2 flagged, the translate gets
        // slot 0 and the rotate -1.
        if ((type == AnimTransform::TRANSLATE || rotate || type == AnimTransform::SCALE) &&
            lastOriginSeen > lastOriginApplied) {
            originSlot = lastOriginSeen;
            lastOriginApplied = lastOriginSeen;
        }
        AnimationFrameMW5Transform& out = m_transforms[next++];
        out.m_transform = i;
        out.m_value = {value[0], value[1], value[2]};
        switch (type) {
            case AnimTransform::ROTATE:
                out.m_cosines = math::Vector3T<float>(cosine[0], cosine[1], cosine[2]) * kUnitsToSine;
                out.m_value *= kUnitsToSine;
                out.m_rotation = RotationOf(out.m_value, out.m_cosines);
                break;
            case AnimTransform::SCALE:
            case AnimTransform::BILLBOARD_SCALE: out.m_value = out.m_value * (1.0f / 128.0f); break;
            case AnimTransform::BILLBOARD_ROTATE:
                out.m_value.x = -out.m_value.x;
                // A stored 16383 comes out as pi radians.
                out.m_value = out.m_value * std::numbers::pi_v<float> * kUnitsToSine;
                break;
            case AnimTransform::ORIGIN:
            case AnimTransform::TRANSLATE: out.m_value.y = -out.m_value.y; break;
            default: break;
        }
        // Bits 3 and 4 become the tween flags that Lerp tests: flags 15 has all three axes and a
        // tween value of 1.
        out.m_tweenFlags = (flags >> 3) & 3;
        out.m_originSlot = originSlot;
    }
    // Running out of values refuses the frame, while bytes left over are just logged.
    if (!values.Ok()) return false;
    if (values.GetPos() != values.GetSize()) LOG_ERROR("%s", "AnimationFrameMW5: Unpack error - not at end of packet");
    return true;
}

AnimationFrameMW5::AnimationFrameMW5(const shared_ptr<AnimBase>& skeleton, const AnimKeyFrameSet& set,
                                     AnimCurveCacheArrays caches, float time)
    : m_base(skeleton) {
    if (m_base == nullptr) return;
    const AnimCurveGroups& lists = set.GetTransformCurves();
    uint32_t count = 0;
    for (const std::vector<AnimCurve>& list : lists) count += list.empty() ? 0 : 1;
    m_transformCount = count;
    m_transforms.set_max_size(count, 0);
    uint32_t ordinal = 0;
    uint32_t next = 0;
    const Joint* joint = nullptr;
    math::Vector3T<float> pivot(0.0f, 0.0f, 0.0f);
    for (uint32_t index = 0; index < lists.size() && index < m_base->GetTransformCount(); ++index) {
        const AnimTransform type = m_base->GetTransformType(index);
        if (type == AnimTransform::ORIGIN) {
            // The ordinal advances for each ORIGIN, with or without curves, to stay in step with
            // the skeleton's origin list. Joint and pivot then hold for the transforms up to the
            // next ORIGIN.
            joint = m_base->GetJointByOriginMappedID(ordinal++, set.GetBindID());
            if (joint != nullptr) pivot = joint->GetWorldBind().GetPos();
        }
        if (lists[index].empty()) continue;
        if (type == AnimTransform::ORIGIN) LOG_WARN("%s", "AnimationFrameMW5: transformType != AnimTransform::ORIGIN");
        WrapArray<AnimCurveSegmentCacheData> entries =
            index < caches.size() ? caches[index] : WrapArray<AnimCurveSegmentCacheData>();
        m_transforms[next++].ConvertFromCurves(type, index, lists[index], entries, time, pivot, joint);
    }
    m_loaded = true;
}

}  // namespace tvk::graphics
