#pragma once
// Plays a key-frame animation by evaluating its curves at the exact time on
// the clock (the developer's run-time curves switch) instead of blending the
// pre-sampled frames. Keeps its own segment caches, valid until the
// animation changes or the sampler is reset.
#include <cstdint>

#include "graphics/marrow7/animation/anim_curve.h"
#include "graphics/marrow7/animation/anim_key_frame_sample.h"
#include "graphics/marrow7/animation/animation_sampler.h"

namespace tvk::graphics {

class RealtimePoseAnimationSampler final : public AnimationSampler {
public:
    void Update(const Array<LabelData>& labels, const math::Matrix44T<float>& modelMatrix) override;
    void GetMW5BoneTransforms(Matrices out, const BoneMap& boneMap, const BoneMap& jointMap,
                              const math::Matrix44T<float>& modelMatrix) const override;
    void ApplyBoneTransforms(math::Vector3T<float>& point, const BoneMap& boneMap, const BoneMap& jointMap,
                             const math::Matrix44T<float>& modelMatrix) const override;
    void GetLabelData(WrapArray<float> out, const LabelMap& labelMap, AnimationLabelType type) const override;
    void Reset() override;

    // A different animation starts with fresh caches and no sample.
    void SetAnimation(const AnimationInfo& info);
    void SetDrawDebugSkeleton(bool on) { m_drawDebugSkeleton = on; }
    const AnimKeyFrameSample& GetSample() const { return m_sample; }

    // The whole frame at the elapsed time and how far into it.
    static uint32_t GetFrameFromTimeAnimKeyFrameSet(float& interp, uint64_t elapsedNS, const AnimationInfo& info);

private:
    void EnsureCachesReady();
    void ResetCaches();

    AnimationInfo m_animInfo;
    AnimKeyFrameSample m_sample;
    AnimCurveSegmentCacheGeneral m_jointCurveCache;
    AnimCurveSegmentCacheGeneral m_curveCache;
    bool m_drawDebugSkeleton = false;
};

}  // namespace tvk::graphics
