/*
 * Evaluates the blend tree once per update and keeps the result for later queries. Update fills
 * the joint poses from the root, then turns them into matrices with the bind pose the root names.
 * The bone queries read those cached matrices and do not walk the tree, so they show the last
 * successful update. Label queries depend on neither.
 */
#include "graphics/marrow7/animation/asm/blend_tree_animation_sampler.h"

#include <algorithm>

#include "core/assert.h"
#include "graphics/marrow7/animation/animation_manager.h"

namespace tvk::graphics {

void BlendTreeAnimationSampler::Update(const Array<LabelData>& labels, const math::Matrix44T<float>& modelMatrix) {
    if (!TVK_VERIFY_MSG(m_blendTree && m_blendTree->GetRoot(),
                        "BlendTreeAnimationSampler::Update being called without a suitable blend tree")) {
        return;
    }
    const BlendTreeNode& root = *m_blendTree->GetRoot();
    const BindInfo& bind = root.GetBindInfo();
    if (bind.m_animBase == nullptr) return;  // nothing of the tree is loaded yet
    // A negative count would become a huge size_t, so it is raised to 0 first.
    const size_t joints = size_t(std::max<int16_t>(bind.m_animBase->GetNumJoints(), 0));
    // Reallocated only when the joint count changes. Otherwise the last pose is still in the
    // array, and joints that no node writes keep their previous values.
    if (m_jointPoses.size() != joints) m_jointPoses = Array<JointPose>(joints);
    root.GetPose(m_jointPoses, labels, modelMatrix);
    // Kept for JointOf, which maps keys to joints after the update.
    m_skeleton = bind.m_animBase;
    UpdateJointMatricesFromPose(*bind.m_animBase, bind.m_bindId);
}

void BlendTreeAnimationSampler::UpdateJointMatricesFromPose(const AnimBase& skeleton, uint8_t bindId) {
    // On a bad bind id the matrices of the previous update stay in place.
    if (!TVK_VERIFY(bindId < skeleton.GetBindPoseCount())) return;
    const Array<Joint>& bindPose = skeleton.GetBindPose(bindId);
    // Both arrays are indexed by joint, so the shorter one sets the count: 60 poses against 58
    // bind joints give 58 matrices.
    const size_t n = std::min<size_t>(m_jointPoses.size(), bindPose.size());
    if (m_jointMatrices.size() != n) m_jointMatrices = Array<math::Matrix44T<float>>(n);
    pose::ConvertToMW5JointMatrices(m_jointMatrices, WrapArray<const JointPose>(m_jointPoses.data(), n),
                                    WrapArray<const Joint>(bindPose.data(), n));
}

int16_t BlendTreeAnimationSampler::JointOf(uint16_t key) const {
    return m_skeleton != nullptr ? m_skeleton->GetJointForMoveKey(int16_t(key)) : int16_t(0);
}

void BlendTreeAnimationSampler::GetMW5BoneTransforms(Matrices out, const BoneMap&, const BoneMap& jointMap,
                                                     const math::Matrix44T<float>&) const {
    if (m_blendTree == nullptr) return;
    for (const auto& [key, slot] : jointMap) {
        const int16_t joint = JointOf(key);
        // The sign is tested before the cast, since -1 as size_t would be a huge index. A slot
        // that fails any test keeps what the caller put there.
        if (slot < out.size() && joint >= 0 && size_t(joint) < m_jointMatrices.size()) {
            out[slot] = math::Matrix43T<float>(m_jointMatrices[size_t(joint)]);
        }
    }
}

void BlendTreeAnimationSampler::ApplyBoneTransforms(math::Vector3T<float>& point, const BoneMap& boneMap,
                                                    const BoneMap& jointMap, const math::Matrix44T<float>&) const {
    TVK_ASSERT(boneMap.size() == 1 || jointMap.size() == 1);
    // The point moves only for a map of exactly one joint; otherwise it is left as it came in.
    if (jointMap.size() != 1) return;
    const int16_t joint = JointOf(jointMap.begin()->first);
    if (joint < 0 || size_t(joint) >= m_jointMatrices.size()) return;
    point = m_jointMatrices[size_t(joint)].TransformPoint(point);
}

void BlendTreeAnimationSampler::GetLabelData(WrapArray<float> out, const LabelMap&, AnimationLabelType type) const {
    const float* identity = type == AnimationLabelType::BILLBOARD_TRANSFORM
                                ? AnimationManager::IDENTITY_STATE_BILLBOARD_LABELS.data()
                                : AnimationManager::IDENTITY_STATE_LABELS.data();
    const size_t size = type == AnimationLabelType::BILLBOARD_TRANSFORM ? AnimationManager::IDENTITY_STATE_BILLBOARD_LABELS.size()
                                                              : AnimationManager::IDENTITY_STATE_LABELS.size();
    // Copies no more than the shorter side holds; the rest of a longer out is not written.
    std::copy(identity, identity + std::min<size_t>(size, out.size()), out.data());
}

}  // namespace tvk::graphics
