#pragma once
// One older-engine frame: values for some of a skeleton's transforms, either
// decoded from a frame record or sampled from a key-frame set, and the value
// of one transform with its interpolation between two frames. Frames are
// read-only once built and shared by animations and samplers.
#include <cstdint>
#include <vector>

#include "bytepacking/packet.h"
#include "graphics/marrow5/anim_base.h"
#include "graphics/marrow7/animation/anim_curve.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"
#include "tvl/containers/array.h"
#include "tvl/memory/make_shared_pool.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class AnimKeyFrameSet;

struct AnimationFrameMW5Transform {
    static constexpr uint32_t NO_TWEEN_IN = 1;
    static constexpr uint32_t NO_TWEEN_OUT = 2;

    AnimationFrameMW5Transform() = default;
    // The neutral value of a transform the frame does not animate.
    AnimationFrameMW5Transform(AnimTransform type, uint32_t transform);

    static void Lerp(AnimationFrameMW5Transform& out, const AnimationFrameMW5Transform& before,
                     const AnimationFrameMW5Transform& after, AnimTransform type, float t);
    // Fills the transform from up to three curves at the time; a joint turns
    // joint-space translation and rotation into the older convention.
    void ConvertFromCurves(AnimTransform type, uint32_t transform, const std::vector<AnimCurve>& curves,
                           WrapArray<AnimCurveSegmentCacheData> caches, float time, const math::Vector3T<float>& pivot,
                           const Joint* joint);

    uint32_t m_transform = 0;
    math::Vector3T<float> m_value{0.0f, 0.0f, 0.0f};
    math::Vector3T<float> m_cosines{0.0f, 0.0f, 0.0f};
    math::Vector3T<float> m_pivot{0.0f, 0.0f, 0.0f};
    math::QuaternionT<float> m_rotation = math::QuaternionT<float>::IDENTITY;
    uint32_t m_tweenFlags = 0;
    int32_t m_originSlot = -1;
};

class AnimationFrameMW5 {
public:
    using Pool = MakeSharedPool<AnimationFrameMW5, 20480>;
    static const shared_ptr<AnimationFrameMW5> NullAnimFrame;

    AnimationFrameMW5() = default;
    // Decodes a frame record from its byte 0. A record that does not hold
    // together gives a frame that is not valid.
    AnimationFrameMW5(const shared_ptr<AnimBase>& skeleton, Packet& record);
    // Samples a key-frame set at a time; caches is laid out like the set's
    // transform curves.
    AnimationFrameMW5(const shared_ptr<AnimBase>& skeleton, const AnimKeyFrameSet& set, AnimCurveCacheArrays caches,
                      float time);

    bool IsValid() const { return m_loaded; }
    const shared_ptr<AnimBase>& GetBase() const { return m_base; }
    uint32_t GetTransformCount() const { return m_transformCount; }
    bool HasBaseTransformInSlot(uint32_t slot, uint32_t transform) const {
        return slot < m_transformCount && m_transforms[slot].m_transform == transform;
    }
    const AnimationFrameMW5Transform& GetTransform(uint32_t slot) const { return m_transforms[slot]; }

private:
    bool Decode(Packet& record);

    bool m_loaded = false;
    shared_ptr<AnimBase> m_base;
    uint32_t m_transformCount = 0;
    Array<AnimationFrameMW5Transform> m_transforms;
};

}  // namespace tvk::graphics
