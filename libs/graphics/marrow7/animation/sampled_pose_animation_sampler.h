#pragma once
// Plays a key-frame animation from its pre-sampled poses: the two samples
// around the clock's time into the animation, blended by where the time lies
// between them, optionally merged per joint toward a second pose by the
// walk-merge provider's joint weights. Hands out joint matrices in the older
// bone convention through the caller's joint map.
#include <cstdint>

#include "graphics/marrow7/animation/anim_key_frame_set.h"
#include "graphics/marrow7/animation/animation_sampler.h"
#include "graphics/marrow7/animation/joint_pose.h"
#include "math/matrix/matrix44.h"
#include "tvl/containers/array.h"
#include "tvl/containers/wrap_array.h"

namespace tvk::graphics {

namespace sampled_pose {
struct FrameInterpolationData {
    uint32_t current = 0;
    uint32_t next = 0;
    float interp = 0;
};
// A loop length the frames cannot hold (0, or the whole-animation word's
// 2147483647) loops the whole animation instead of dividing by 0 or
// starting the loop before the first frame.
int64_t LoopLengthOf(const AnimationInfo& info, uint32_t frames);
// Time into the animation on the clock; a paused one stays where it paused.
uint64_t ElapsedOf(const AnimationInfo& info);
FrameInterpolationData GetFrameInterpolationData(const AnimationInfo& info, uint64_t elapsedNS);
// The pose now, sized to the samples' joints. Nothing is written when the
// animation has no key-frame samples there.
void UpdatePose(const AnimationInfo& info, Array<JointPose>& out);
// The same into out when it holds exactly the samples' joints; false (and
// nothing written) otherwise.
bool SamplePose(const AnimationInfo& info, WrapArray<JointPose> out);
}  // namespace sampled_pose

class SampledPoseAnimationSampler final : public AnimationSampler {
public:
    void Update(const Array<LabelData>& labels, const math::Matrix44T<float>& modelMatrix) override;
    void GetMW5BoneTransforms(Matrices out, const BoneMap& boneMap, const BoneMap& jointMap,
                              const math::Matrix44T<float>& modelMatrix) const override;
    void GetLabelData(WrapArray<float> out, const LabelMap& labelMap, AnimationLabelType type) const override;

    void SetAnimation(const AnimationInfo& info) { m_animInfo = info; }
    const AnimationInfo& GetAnimation() const { return m_animInfo; }
    void SetDrawDebugSkeleton(bool on) { m_drawDebugSkeleton = on; }
    // The poses to merge toward (not owned; they must outlive the next
    // Update) and whether the weights count for them (false) or for this
    // sampler's own pose (true).
    void SetMergeJoints(WrapArray<const JointPose> joints, bool invertWeights) {
        m_mergeJoints = joints;
        m_invertMergeWeights = invertWeights;
    }
    WrapArray<const JointPose> GetPose() const { return {m_latestPoses.data(), m_latestPoses.size()}; }
    const Array<math::Matrix44T<float>>& GetJointMatrices() const { return m_jointMatrices; }

private:
    size_t OwnPoseJointCount() const override { return m_latestPoses.size(); }
    void MergePose();
    void UpdateJointMatricesFromPose();

    AnimationInfo m_animInfo;
    Array<JointPose> m_latestPoses;
    Array<math::Matrix44T<float>> m_jointMatrices;
    WrapArray<const JointPose> m_mergeJoints;
    bool m_invertMergeWeights = false;
    bool m_drawDebugSkeleton = false;
};

}  // namespace tvk::graphics
