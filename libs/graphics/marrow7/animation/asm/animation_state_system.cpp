/*
 * Answers pose and label queries by passing them to the sampler held in m_animationSampler. A
 * query returns false and leaves its output untouched while m_poseReady is false or the sampler is
 * null, which is how a system starts out, so callers must test the result before using the output.
 */
#include "graphics/marrow7/animation/asm/animation_state_system.h"

#include "core/assert.h"
#include "graphics/marrow7/animation/animation_sampler.h"

namespace tvk::graphics {

bool AnimationStateSystem::GetBoneTransforms(WrapArray<math::Matrix43T<float>>& out, const BoneMap& boneMap,
                                             const BoneMap& jointMap,
                                             const math::Matrix44T<float>& modelMatrix) const {
    if (!m_poseReady) return false;
    // Comes after the ready test, so asking a system without a pose returns false without reaching
    // this assertion.
    AssertNoAsyncUpdateRunning();
    if (m_animationSampler == nullptr) return false;
    m_animationSampler->GetMW5BoneTransforms(out, boneMap, jointMap, modelMatrix);
    return true;
}

bool AnimationStateSystem::ApplyBoneTransforms(math::Vector3T<float>& point, const BoneMap& boneMap,
                                               const BoneMap& jointMap,
                                               const math::Matrix44T<float>& modelMatrix) const {
    // The one-bone rule is checked first, so it holds even when no pose is ready.
    TVK_ASSERT(boneMap.size() == 1);
    if (!m_poseReady) return false;
    AssertNoAsyncUpdateRunning();
    if (m_animationSampler == nullptr) return false;
    m_animationSampler->ApplyBoneTransforms(point, boneMap, jointMap, modelMatrix);
    return true;
}

bool AnimationStateSystem::GetLabelData(WrapArray<float>& out, const LabelMap& labelMap,
                                        AnimationLabelType type) const {
    if (!m_poseReady || m_animationSampler == nullptr) return false;
    m_animationSampler->GetLabelData(out, labelMap, type);
    return true;
}

}  // namespace tvk::graphics
