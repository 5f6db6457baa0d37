/*
 * Evaluates an animation's curves at the current time and answers bone and label queries from the
 * result. Update converts the elapsed time to a fractional frame and fills m_sample through the
 * two segment caches; the query methods only read that sample, so they have nothing to give until
 * an Update has succeeded. The caches are allocated on first use and dropped together with the
 * sample when another animation is set.
 */
#include "graphics/marrow7/animation/realtime_pose_animation_sampler.h"

#include <cmath>

#include "core/assert.h"
#include "graphics/marrow7/animation/animation_state.h"
#include "graphics/marrow7/animation/sampled_pose_animation_sampler.h"

namespace tvk::graphics {

// Splits the elapsed time into frame and fraction: 2.25 sample intervals give frame 2 and interp
// 0.25. Frames before the loop start play once; after that the frame wraps within the loop.
uint32_t RealtimePoseAnimationSampler::GetFrameFromTimeAnimKeyFrameSet(float& interp, uint64_t elapsedNS,
                                                                       const AnimationInfo& info) {
    const float t = float(double(elapsedNS) / double(Animation::GetAnimationSampleIntervalNS()));
    interp = t - std::floor(t);
    const uint64_t whole = uint64_t(t);
    const uint32_t n = info.m_animation->GetFrameCount();
    if (info.m_loopBehaviour == AnimationLoopBehaviour::Never || info.m_loopLength == -1) {
        if (whole >= n) {
            // Past the end the last frame is held. With 30 frames this returns 29 and interp 1,
            // which Update adds up to frame 30.0.
            interp = 1.0f;
            return n > 0 ? n - 1 : 0;
        }
        return uint32_t(whole);
    }
    // With no frames LoopLengthOf returns 0, and the remainder below would divide by it.
    if (n == 0) return 0;
    const int64_t loopLength = sampled_pose::LoopLengthOf(info, n);
    const int64_t loopStart = int64_t(n) - loopLength;
    if (int64_t(whole) < loopStart) return uint32_t(whole);
    // With 30 frames and a loop length of 10 the loop starts at 20, so whole frame 37 gives (37 -
    // 20) % 10 = 7 and plays frame 27.
    const int64_t loopAmount = (int64_t(whole) - loopStart) % loopLength;
    TVK_ASSERT(loopAmount + loopStart < int64_t(n));
    return uint32_t(loopAmount + loopStart);
}

void RealtimePoseAnimationSampler::SetAnimation(const AnimationInfo& info) {
    // The same animation with new times or loop settings keeps its caches and sample; only another
    // animation makes them stale, as they were built from the old one's curves.
    if (info.m_animation != m_animInfo.m_animation) {
        ResetCaches();
        m_sample.Reset();
    }
    m_animInfo = info;
}

void RealtimePoseAnimationSampler::ResetCaches() {
    m_jointCurveCache.Reset();
    m_curveCache.Reset();
}

void RealtimePoseAnimationSampler::Reset() {
    // m_animInfo is not cleared here, so a later Update can go on with the same animation and
    // allocates the caches anew.
    AnimationSampler::Reset();
    ResetCaches();
    m_sample.Reset();
}

// Dereferences the key frame set without a test, so the caller must have checked
// HasAnimKeyFrameSet, as Update does.
void RealtimePoseAnimationSampler::EnsureCachesReady() {
    const AnimKeyFrameSet& set = *m_animInfo.m_animation->GetAnimKeyFrameSet();
    if (!m_jointCurveCache.IsReady()) m_jointCurveCache.AllocateCache(set.GetJointCurves());
    if (!m_curveCache.IsReady()) m_curveCache.AllocateCache(set.GetTransformCurves());
}

void RealtimePoseAnimationSampler::Update(const Array<LabelData>&, const math::Matrix44T<float>& modelMatrix) {
    if (!m_animInfo.HasAnimKeyFrameSet()) return;
    EnsureCachesReady();
    float interp = 0.0f;
    const uint32_t frame = GetFrameFromTimeAnimKeyFrameSet(interp, sampled_pose::ElapsedOf(m_animInfo), m_animInfo);
    m_sample.SampleKeyFrameSet(m_animInfo.m_animation->GetAnimKeyFrameSet().get(), float(frame) + interp,
                               m_jointCurveCache, m_curveCache);
    m_updated = true;
    if (AnimationState::m_drawDebugSkeleton && m_drawDebugSkeleton) {
        // The drawing is done from within Update, which therefore must not run as an asynchronous
        // update while it is switched on.
        TVK_ASSERT(!AnimationState::m_useAsyncAnimUpdate);
        const AnimKeyFrameSet& set = *m_animInfo.m_animation->GetAnimKeyFrameSet();
        pose::DebugDrawSkeleton(*set.GetBase(), set.GetBindID(), m_sample.PoseView(), modelMatrix,
                                DEBUG_ROOT_COLOUR, DEBUG_LEAF_COLOUR);
    }
}

void RealtimePoseAnimationSampler::GetMW5BoneTransforms(Matrices out, const BoneMap& boneMap, const BoneMap&,
                                                        const math::Matrix44T<float>&) const {
    if (!m_animInfo.HasAnimKeyFrameSet() || !m_sample.HasSampleData()) return;
    const AnimKeyFrameSet& set = *m_animInfo.m_animation->GetAnimKeyFrameSet();
    const AnimBase& skeleton = *set.GetBase();
    if (!TVK_VERIFY(set.GetBindID() < skeleton.GetBindPoseCount())) return;
    const Array<Joint>& bindPose = skeleton.GetBindPose(set.GetBindID());
    const Array<JointPose>& poses = m_sample.PoseView();
    // The conversion pairs poses and bind joints by index, so a sample with another joint count is
    // refused.
    if (!TVK_VERIFY(poses.size() == bindPose.size())) return;
    Array<math::Matrix44T<float>> matrices(poses.size());
    pose::ConvertToMW5JointMatrices(matrices, poses, bindPose);
    for (const auto& [key, slot] : boneMap) {
        // A slot outside the output ends the whole copy, keeping the slots written so far. A key
        // without a joint merely leaves its slot as it was.
        if (!TVK_VERIFY(slot < out.size())) return;
        const int16_t joint = skeleton.GetJointForMoveKey(int16_t(key));
        if (joint >= 0 && size_t(joint) < matrices.size()) out[slot] = math::Matrix43T<float>(matrices[size_t(joint)]);
    }
}

void RealtimePoseAnimationSampler::ApplyBoneTransforms(math::Vector3T<float>& point, const BoneMap& boneMap,
                                                       const BoneMap& jointMap, const math::Matrix44T<float>&) const {
    TVK_ASSERT(boneMap.size() == 1 || jointMap.size() == 1);
    // A single point can follow just one bone, so the map must hold exactly one entry; its key
    // selects the joint and its slot is not used.
    if (boneMap.size() != 1 || !m_animInfo.HasAnimKeyFrameSet() || !m_sample.HasSampleData()) return;
    const AnimKeyFrameSet& set = *m_animInfo.m_animation->GetAnimKeyFrameSet();
    const AnimBase& skeleton = *set.GetBase();
    if (!TVK_VERIFY(set.GetBindID() < skeleton.GetBindPoseCount())) return;
    const Array<uint16_t>& labelJoints = skeleton.GetLabelSetToJointMap();
    const uint16_t key = boneMap.begin()->first;
    if (!TVK_VERIFY(key < labelJoints.size())) return;
    const Array<JointPose>& poses = m_sample.PoseView();
    const Array<Joint>& bindPose = skeleton.GetBindPose(set.GetBindID());
    // Only this joint's chain of parents is multiplied out, not the whole skeleton as in
    // GetMW5BoneTransforms.
    point = point * pose::ConvertToMW5JointMatrix(labelJoints[key], poses, bindPose);
}

void RealtimePoseAnimationSampler::GetLabelData(WrapArray<float> out, const LabelMap& labelMap,
                                                AnimationLabelType type) const {
    if (!m_animInfo.HasAnimKeyFrameSet() || !m_sample.HasSampleData()) {
        CopyIdentityTable(out, type);
        return;
    }
    const Array<float>& labels = type == AnimationLabelType::BILLBOARD_TRANSFORM ? m_sample.BillboardTransformsView()
                                                                                 : m_sample.LabelDeltasView();
    const WrapArray<const float> view(labels.data(), labels.size());
    // The sample already lies at the exact time, so it serves as both ends with weight 0, and the
    // call only arranges the values by labelMap.
    TweenLabelArrays(out, view, view, 0.0f, labelMap, type);
}

}  // namespace tvk::graphics
