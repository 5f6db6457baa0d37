#pragma once
// Plays the two channels of an animation state at once and merges them: key
// frame animations per joint by the provider's joint weights (the second
// animation's share), older-frame animations per skeleton transform by its
// mask (the first plays the transforms marked true, the second the others,
// both into the first's vertex transform data). The second sampler's output
// replaces the first's wherever both write.
#include "graphics/marrow7/animation/animation_sampler.h"
#include "graphics/marrow7/animation/sampled_pose_animation_sampler.h"

namespace tvk::graphics {

class WalkMergeAnimationSampler final : public AnimationSampler {
public:
    WalkMergeAnimationSampler() = default;
    // The pose samplers point into the sampler that holds them; a copy
    // points them afresh at its next Update.
    WalkMergeAnimationSampler(const WalkMergeAnimationSampler& other);
    WalkMergeAnimationSampler& operator=(const WalkMergeAnimationSampler&) = delete;

    void Update(const Array<LabelData>& labels, const math::Matrix44T<float>& modelMatrix) override;
    void GetMW5BoneTransforms(Matrices out, const BoneMap& boneMap, const BoneMap& jointMap,
                              const math::Matrix44T<float>& modelMatrix) const override;
    void GetLabelData(WrapArray<float> out, const LabelMap& labelMap, AnimationLabelType type) const override;

    void SetAnimations(const AnimationInfo& first, const AnimationInfo& second,
                       const shared_ptr<WalkMergeDataProvider>& walkMergeDataProvider);
    // out[i] = bind joint i as a joint pose, for every i below out's length.
    void GetJointPosesFromJoints(const Array<Joint>& joints, WrapArray<JointPose> out) const;

private:
    // The bind pose of an animation's skeleton as joint poses, into out.
    void BindPoseOf(const AnimationInfo& info, Array<JointPose>& out) const;
    // A key-framed channel plays its pose; alone, it merges over its own
    // skeleton's bind pose, sized by the skeleton rather than the last pose
    // so that the first update already merges.
    AnimationSampler* PreparePoseChannel(SampledPoseAnimationSampler& sampler, const AnimationInfo& info,
                                         Array<JointPose>& bindPoses, bool alone, bool second);
    // A channel of converted frames plays the transforms of its side of the
    // second animation's mask, into `vertexTarget` when one is given.
    AnimationSampler* PrepareFrameChannel(MW5AnimationSampler& sampler, const AnimationInfo& info, bool maskToggle,
                                          VertexTransformData* vertexTarget);

    SampledPoseAnimationSampler m_firstPoseSampler;
    MW5AnimationSampler m_firstFrameSampler;
    SampledPoseAnimationSampler m_secondPoseSampler;
    MW5AnimationSampler m_secondFrameSampler;
    AnimationSampler* m_firstSampler = nullptr;
    AnimationSampler* m_secondSampler = nullptr;
    AnimationInfo m_firstAnimInfo;
    AnimationInfo m_secondAnimInfo;
    Array<JointPose> m_firstBindPoses;
    Array<JointPose> m_secondBindPoses;
};

}  // namespace tvk::graphics
