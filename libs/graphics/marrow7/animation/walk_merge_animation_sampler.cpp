/*
 * Runs two child samplers, one per channel, and lets the getters collect output from both. Update
 * picks a pose sampler or a frame sampler for each channel, depending on whether its animation has
 * a key frame set, and remembers the choice in two pointers. SetAnimations has to come before
 * Update, and the getters write nothing until an Update has set those pointers. The children refer
 * to data inside this object, so Update wires them again on each call.
 */
#include "graphics/marrow7/animation/walk_merge_animation_sampler.h"

#include "core/assert.h"
#include "graphics/marrow7/animation/animation_state.h"

namespace tvk::graphics {

// The two chosen-sampler pointers are not copied and stay null, as they would point into the
// source object.
WalkMergeAnimationSampler::WalkMergeAnimationSampler(const WalkMergeAnimationSampler& other)
    : AnimationSampler(other),
      m_firstPoseSampler(other.m_firstPoseSampler),
      m_firstFrameSampler(other.m_firstFrameSampler),
      m_secondPoseSampler(other.m_secondPoseSampler),
      m_secondFrameSampler(other.m_secondFrameSampler),
      m_firstAnimInfo(other.m_firstAnimInfo),
      m_secondAnimInfo(other.m_secondAnimInfo),
      m_firstBindPoses(other.m_firstBindPoses),
      m_secondBindPoses(other.m_secondBindPoses) {
    // The copied samplers still refer to the source's bind poses, animation info and vertex data,
    // which would dangle once the source is gone.
    m_firstPoseSampler.SetMergeJoints({}, false);
    m_secondPoseSampler.SetMergeJoints({}, false);
    m_firstFrameSampler.SetOverrideAnimationInfo(nullptr);
    m_secondFrameSampler.SetOverrideAnimationInfo(nullptr);
    // Only the second frame sampler needs this, because Update gives the first a null target.
    m_secondFrameSampler.SetVertexTransformsOverride(nullptr);
}

void WalkMergeAnimationSampler::SetAnimations(const AnimationInfo& first, const AnimationInfo& second,
                                              const shared_ptr<WalkMergeDataProvider>& walkMergeDataProvider) {
    TVK_ASSERT(walkMergeDataProvider != nullptr);
    m_firstAnimInfo = first;
    m_secondAnimInfo = second;
    m_walkMergeDataProvider = walkMergeDataProvider;
}

void WalkMergeAnimationSampler::GetJointPosesFromJoints(const Array<Joint>& joints, WrapArray<JointPose> out) const {
    // Stops at the shorter of the two; entries of out beyond the last joint are left as they were.
    for (size_t i = 0; i < out.size() && i < joints.size(); ++i) {
        const math::Vector3T<float>& r = joints[i].GetLocalBindRotate();
        math::QuaternionT<float> q;
        q.FromYawPitchRoll(r.y, r.x, r.z);
        // Negating a whole quaternion leaves its rotation unchanged, so (x, y, -z, -w) equals (-x,
        // -y, z, w), the rotation mirrored along z. The translation's z is negated below to match,
        // so the two must change together.
        q.z = -q.z;
        q.w = -q.w;
        const math::Vector3T<float>& t = joints[i].GetLocalBindTranslate();
        const math::Vector3T<float>& s = joints[i].GetLocalBindScale();
        out[i].m_rotation = q;
        out[i].m_translation = {t.x, t.y, -t.z, 1.0f};
        out[i].m_scale = {s.x, s.y, s.z, 1.0f};
    }
}

// Dereferences the animation and its key frame set unchecked, so it is only for a channel that
// Update found to be key-framed.
void WalkMergeAnimationSampler::BindPoseOf(const AnimationInfo& info, Array<JointPose>& out) const {
    const AnimKeyFrameSet& set = *info.m_animation->GetAnimKeyFrameSet();
    // With three bind poses, IDs 0 to 2 pass. Otherwise out becomes empty and the channel gets no
    // joints to merge over.
    if (set.GetBase() == nullptr || set.GetBindID() >= set.GetBase()->GetBindPoseCount()) {
        out = Array<JointPose>();
        return;
    }
    const Array<Joint>& joints = set.GetBase()->GetBindPose(set.GetBindID());
    // Reallocates only when the joint count changes, so repeated updates of one skeleton reuse the
    // storage.
    if (out.size() != joints.size()) out = Array<JointPose>(joints.size());
    GetJointPosesFromJoints(joints, out);
}

AnimationSampler* WalkMergeAnimationSampler::PreparePoseChannel(SampledPoseAnimationSampler& sampler,
                                                                const AnimationInfo& info, Array<JointPose>& bindPoses,
                                                                bool alone, bool second) {
    sampler.SetDrawDebugSkeleton(AnimationState::m_drawDebugSkeleton);
    sampler.SetAnimation(info);
    // When both channels are key-framed, this is skipped and Update sets the merge joints itself.
    if (alone) {
        BindPoseOf(info, bindPoses);
        // Passes a pointer into the caller's array, so that array must not be resized before the
        // sampler is updated.
        sampler.SetMergeJoints({bindPoses.data(), bindPoses.size()}, second);
        sampler.SetWalkMergeDataProvider(m_walkMergeDataProvider);
    }
    return &sampler;
}

AnimationSampler* WalkMergeAnimationSampler::PrepareFrameChannel(MW5AnimationSampler& sampler,
                                                                 const AnimationInfo& info, bool maskToggle,
                                                                 VertexTransformData* vertexTarget) {
    sampler.SetAnimation(info);
    // Both channels get the second animation's info, and opposite toggles then split its mask
    // between them.
    sampler.SetOverrideAnimationInfo(&m_secondAnimInfo);
    sampler.SetTransformMaskToggle(maskToggle);
    sampler.SetWalkMergeDataProvider(m_walkMergeDataProvider);
    // Set on each call, even to null, so that a target from an earlier Update does not linger.
    sampler.SetVertexTransformsOverride(vertexTarget);
    return &sampler;
}

void WalkMergeAnimationSampler::Update(const Array<LabelData>& labels, const math::Matrix44T<float>& modelMatrix) {
    const bool firstKeyed = m_firstAnimInfo.HasAnimKeyFrameSet();
    const bool secondKeyed = m_secondAnimInfo.HasAnimKeyFrameSet();
    const bool both = firstKeyed && secondKeyed;
    m_firstSampler = firstKeyed
                         ? PreparePoseChannel(m_firstPoseSampler, m_firstAnimInfo, m_firstBindPoses, !both, false)
                         : PrepareFrameChannel(m_firstFrameSampler, m_firstAnimInfo, true, nullptr);
    // The second channel shares the first's vertex data only when both play frames. With a
    // key-framed first channel, the first frame sampler is not in use and the target is null.
    m_secondSampler =
        secondKeyed ? PreparePoseChannel(m_secondPoseSampler, m_secondAnimInfo, m_secondBindPoses, !both, true)
                    : PrepareFrameChannel(m_secondFrameSampler, m_secondAnimInfo, false,
                                          firstKeyed ? nullptr : &m_firstFrameSampler.GetVertexTransformData());
    if (both) {
        // Drops bind poses left from an update in which the first channel played alone. It must
        // then be updated before its pose is read, so that the second merges over this update's
        // pose.
        m_firstPoseSampler.SetMergeJoints({}, false);
        m_firstPoseSampler.Update(labels, modelMatrix);
        m_secondPoseSampler.SetMergeJoints(m_firstPoseSampler.GetPose(), true);
        m_secondPoseSampler.SetWalkMergeDataProvider(m_walkMergeDataProvider);
        m_secondPoseSampler.Update(labels, modelMatrix);
        // Both samplers are already updated; falling through would update them twice.
        return;
    }
    m_firstSampler->Update(labels, modelMatrix);
    m_secondSampler->Update(labels, modelMatrix);
}

void WalkMergeAnimationSampler::GetMW5BoneTransforms(Matrices out, const BoneMap& boneMap, const BoneMap& jointMap,
                                                     const math::Matrix44T<float>& modelMatrix) const {
    // Both write into the same output, so the order decides the result: swapping the calls would
    // let the first channel win.
    if (m_firstSampler != nullptr) m_firstSampler->GetMW5BoneTransforms(out, boneMap, jointMap, modelMatrix);
    if (m_secondSampler != nullptr) m_secondSampler->GetMW5BoneTransforms(out, boneMap, jointMap, modelMatrix);
}

void WalkMergeAnimationSampler::GetLabelData(WrapArray<float> out, const LabelMap& labelMap,
                                             AnimationLabelType type) const {
    // Same order as for the bones, so the second channel also prevails for labels that both write.
    if (m_firstSampler != nullptr) m_firstSampler->GetLabelData(out, labelMap, type);
    if (m_secondSampler != nullptr) m_secondSampler->GetLabelData(out, labelMap, type);
}

}  // namespace tvk::graphics
