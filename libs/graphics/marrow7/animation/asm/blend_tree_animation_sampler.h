#pragma once
// The sampler of a blend tree: the root's pose each update, turned into joint
// matrices in the older bone convention (world-bind inverse, the z mirror,
// then the joint's model-space matrix). Blend trees carry no label
// animation, so labels read as the identity.
#include "graphics/marrow7/animation/anim_key_frame_set.h"
#include "graphics/marrow7/animation/animation_sampler.h"
#include "graphics/marrow7/animation/asm/blend_tree_node.h"

namespace tvk::graphics {

class BlendTreeAnimationSampler final : public AnimationSampler {
public:
    void Update(const Array<LabelData>& labels, const math::Matrix44T<float>& modelMatrix) override;
    void GetMW5BoneTransforms(Matrices out, const BoneMap& boneMap, const BoneMap& jointMap,
                              const math::Matrix44T<float>& modelMatrix) const override;
    void ApplyBoneTransforms(math::Vector3T<float>& point, const BoneMap& boneMap, const BoneMap& jointMap,
                             const math::Matrix44T<float>& modelMatrix) const override;
    void GetLabelData(WrapArray<float> out, const LabelMap& labelMap, AnimationLabelType type) const override;
    void Reset() override { m_blendTree = nullptr; }

    void SetBlendTree(BlendTree* tree) { m_blendTree = tree; }
    BlendTree* GetBlendTree() const { return m_blendTree; }
    void SetDrawDebugSkeleton(bool on) { m_drawDebugSkeleton = on; }
    const Array<JointPose>& GetJointPoses() const { return m_jointPoses; }
    const Array<math::Matrix44T<float>>& GetJointMatrices() const { return m_jointMatrices; }

private:
    size_t OwnPoseJointCount() const override { return m_jointPoses.size(); }
    void UpdateJointMatricesFromPose(const AnimBase& skeleton, uint8_t bindId);
    // The joint a joint-map key names (joint 0 when the skeleton lacks it).
    int16_t JointOf(uint16_t key) const;

    Array<JointPose> m_jointPoses;
    Array<math::Matrix44T<float>> m_jointMatrices;
    BlendTree* m_blendTree = nullptr;
    shared_ptr<AnimBase> m_skeleton;
    bool m_drawDebugSkeleton = false;
};

}  // namespace tvk::graphics
