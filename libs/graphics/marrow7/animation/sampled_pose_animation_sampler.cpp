/*
 * Plays an animation by blending the two pre-sampled frames around the current time. The free
 * functions find those frames and blend whole poses; the sampler's Update builds on them, merges
 * in a second pose by per-joint weights, and converts the result to joint matrices. Bone queries
 * read the matrices of the last Update, while label queries work out the frames anew on each call.
 * Whenever samples are lacking, the previous pose is kept.
 */
#include "graphics/marrow7/animation/sampled_pose_animation_sampler.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/animation/animation_state.h"
#include "math/vector/quaternion.h"

namespace tvk::graphics {

namespace sampled_pose {

// A loop length the frames cannot hold (0, or the whole-animation word's
// 2147483647) loops the whole animation instead of dividing by 0 or
// starting the loop before the first frame.
int64_t LoopLengthOf(const AnimationInfo& info, uint32_t frames) {
    // The comparison is made in 64 bits so that a negative length stays negative; -1 thus also
    // yields the full frame count.
    const int64_t length = info.m_loopLength;
    return length <= 0 || length > int64_t(frames) ? int64_t(frames) : length;
}

uint64_t ElapsedOf(const AnimationInfo& info) {
    // While paused the time stands still at the last update; otherwise it is measured afresh, so
    // two calls in one frame may differ slightly.
    return info.m_paused ? uint64_t(info.m_lastUpdateTimeNS - info.m_startTimeNS)
                         : AnimationManager::GetTimeElapsedSinceNS(uint64_t(info.m_startTimeNS));
}

// Picks the frame now playing, the one to blend toward and the weight between them. No frames
// returns the default data, which also keeps the loop arithmetic from dividing by 0.
FrameInterpolationData GetFrameInterpolationData(const AnimationInfo& info, uint64_t elapsedNS) {
    FrameInterpolationData d;
    const Animation& animation = *info.m_animation;
    const uint32_t n = animation.GetFrameCount();
    if (n == 0) return d;
    const float t = float(double(elapsedNS) / double(Animation::GetAnimationSampleIntervalNS()));
    const uint64_t whole = uint64_t(t);
    const bool looping = info.IsLooping();
    if (!looping) {
        d.current = whole >= n ? n - 1 : uint32_t(whole);
    } else {
        const int64_t loopLength = LoopLengthOf(info, n);
        const int64_t loopStart = int64_t(n) - loopLength;
        // With 40 frames and a loop length of 15 the loop starts at 25: whole frame 12 plays as it
        // is, and 58 becomes (58 - 25) % 15 + 25 = 28.
        d.current = int64_t(whole) < loopStart ? uint32_t(whole)
                                                : uint32_t((int64_t(whole) - loopStart) % loopLength + loopStart);
    }
    // The test uses the sample count, not the frame count. If 40 frames come with 41 samples,
    // frame 39 blends toward sample 40; with 40 samples it has no successor and the cases below
    // choose one.
    if (d.current + 1 < animation.GetKeyFrameSampleCount()) {
        d.next = d.current + 1;
    } else if (looping) {
        // The last sample blends into the first frame of the loop, which is frame 0 only when the
        // whole animation loops.
        d.next = uint32_t(int64_t(n) - LoopLengthOf(info, n));
    } else {
        // Without a loop the last sample blends with itself and so stands still, unless the
        // animation asks to tween back to its first frame.
        d.next = info.m_loopLength == -1 && info.m_tweenLastFrameToFirst ? 0 : d.current;
    }
    // Once a non-looping animation has run out the weight stays at 1, so the pose rests on d.next
    // instead of cycling through the last interval.
    d.interp = looping || whole < n ? t - std::floor(t) : 1.0f;
    return d;
}

namespace {

// Borrowed pointers into the animation's own samples, valid only while it lives. Either both are
// set or both are null, so callers test just one.
struct Samples {
    const Array<JointPose>* before = nullptr;
    const Array<JointPose>* after = nullptr;
    float interp = 0;
};

// The two samples around now; both null when the animation has none there.
Samples SamplesOf(const AnimationInfo& info) {
    Samples s;
    TVK_ASSERT(info.m_animation != nullptr);
    if (info.m_animation == nullptr) return s;
    const Animation& animation = *info.m_animation;
    const FrameInterpolationData d = GetFrameInterpolationData(info, ElapsedOf(info));
    const uint32_t samples = animation.GetKeyFrameSampleCount();
    // An animation without samples ends here whatever the indices are, since none is below 0.
    if (d.current >= samples || d.next >= samples) return s;
    const AnimKeyFrameSample& first = animation.GetKeyFrameSample(d.current);
    const AnimKeyFrameSample& second = animation.GetKeyFrameSample(d.next);
    if (!first.HasSampleData() || !second.HasSampleData()) return s;
    // The poses are blended joint by joint, so samples with different joint counts count as
    // absent.
    if (!TVK_VERIFY(first.PoseView().size() == second.PoseView().size())) return s;
    s.before = &first.PoseView();
    s.after = &second.PoseView();
    s.interp = d.interp;
    return s;
}

}  // namespace

void UpdatePose(const AnimationInfo& info, Array<JointPose>& out) {
    const Samples s = SamplesOf(info);
    // Without samples the output keeps its last pose, so the caller goes on showing that one.
    if (s.before == nullptr) return;
    // Storage is replaced only when the joint count changes, sparing an allocation on each update.
    if (out.size() != s.before->size()) out = Array<JointPose>(s.before->size());
    pose::BlendJointPoses(out, *s.before, *s.after, s.interp);
}

// Unlike UpdatePose this writes into storage it cannot resize, so a wrong size is reported as
// false and the output is left untouched.
bool SamplePose(const AnimationInfo& info, WrapArray<JointPose> out) {
    const Samples s = SamplesOf(info);
    if (s.before == nullptr || out.size() != s.before->size()) return false;
    pose::BlendJointPoses(out, *s.before, *s.after, s.interp);
    return true;
}

}  // namespace sampled_pose

void SampledPoseAnimationSampler::Update(const Array<LabelData>&, const math::Matrix44T<float>& modelMatrix) {
    if (!m_animInfo.HasAnimKeyFrameSet()) return;
    sampled_pose::UpdatePose(m_animInfo, m_latestPoses);
    // The merge works on local poses and so has to come before the matrices are built; that way a
    // merged joint carries its children along.
    if (!m_mergeJoints.empty() && m_walkMergeDataProvider != nullptr &&
        !m_walkMergeDataProvider->GetJointWeights().empty()) {
        MergePose();
    }
    UpdateJointMatricesFromPose();
    m_updated = true;
    if (AnimationState::m_drawDebugSkeleton && m_drawDebugSkeleton) {
        TVK_ASSERT(!AnimationStateProvider::m_useAsyncAnimUpdate);
        const AnimKeyFrameSet& set = *m_animInfo.m_animation->GetAnimKeyFrameSet();
        pose::DebugDrawSkeleton(*set.GetBase(), set.GetBindID(), GetPose(), modelMatrix, DEBUG_ROOT_COLOUR,
                                DEBUG_LEAF_COLOUR);
    }
}

void SampledPoseAnimationSampler::MergePose() {
    TVK_ASSERT(m_latestPoses.size() == m_mergeJoints.size());
    TVK_ASSERT(m_walkMergeDataProvider != nullptr);
    if (m_latestPoses.size() != m_mergeJoints.size() || m_walkMergeDataProvider == nullptr) return;
    const Array<float>& weights = m_walkMergeDataProvider->GetJointWeights();
    for (size_t i = 0; i < m_latestPoses.size(); ++i) {
        // A joint past the weights keeps its own pose.
        if (i >= weights.size()) break;
        // Weight 0 keeps the joint's own pose and 1 takes the merge pose. Inverted, a weight of
        // 0.25 acts as 0.75, which lets two samplers share one set of weights in opposite
        // directions.
        const float w = m_invertMergeWeights ? 1.0f - weights[i] : weights[i];
        JointPose& p = m_latestPoses[i];
        const JointPose& toward = m_mergeJoints[i];
        p.m_translation = p.m_translation + (toward.m_translation - p.m_translation) * w;
        p.m_scale = p.m_scale + (toward.m_scale - p.m_scale) * w;
        p.m_rotation = math::QuaternionLerpShortest(p.m_rotation, toward.m_rotation, w);
        // Restores unit length after the linear blend, as the matrix conversion expects a pure
        // rotation.
        p.m_rotation.Normalise();
    }
}

void SampledPoseAnimationSampler::UpdateJointMatricesFromPose() {
    const AnimKeyFrameSet& set = *m_animInfo.m_animation->GetAnimKeyFrameSet();
    // Leaving here keeps the matrices of the previous update.
    if (set.GetBase() == nullptr || !TVK_VERIFY(set.GetBindID() < set.GetBase()->GetBindPoseCount())) return;
    const Array<Joint>& bindPose = set.GetBase()->GetBindPose(set.GetBindID());
    // The conversion demands equal sizes and would otherwise write nothing, so pose, bind pose and
    // output are all cut to the shorter count.
    const size_t n = std::min<size_t>(m_latestPoses.size(), bindPose.size());
    if (m_jointMatrices.size() != n) m_jointMatrices = Array<math::Matrix44T<float>>(n);
    pose::ConvertToMW5JointMatrices(m_jointMatrices, WrapArray<const JointPose>(m_latestPoses.data(), n),
                                    WrapArray<const Joint>(bindPose.data(), n));
}

void SampledPoseAnimationSampler::GetMW5BoneTransforms(Matrices out, const BoneMap&, const BoneMap& jointMap,
                                                       const math::Matrix44T<float>&) const {
    if (!m_animInfo.HasAnimKeyFrameSet()) return;
    const shared_ptr<AnimBase>& skeleton = m_animInfo.m_animation->GetAnimKeyFrameSet()->GetBase();
    if (skeleton == nullptr) return;
    for (const auto& [key, slot] : jointMap) {
        if (!TVK_VERIFY(slot < out.size())) return;
        const int16_t joint = skeleton->GetJointForMoveKey(int16_t(key));
        // A key with no joint, or one beyond the matrices built so far, leaves its slot as the
        // caller filled it; before the first Update that holds for each key.
        if (joint >= 0 && size_t(joint) < m_jointMatrices.size()) {
            out[slot] = math::Matrix43T<float>(m_jointMatrices[size_t(joint)]);
        }
    }
}

void SampledPoseAnimationSampler::GetLabelData(WrapArray<float> out, const LabelMap& labelMap,
                                               AnimationLabelType type) const {
    if (!m_animInfo.HasAnimKeyFrameSet()) {
        CopyIdentityTable(out, type);
        return;
    }
    const Animation& animation = *m_animInfo.m_animation;
    const sampled_pose::FrameInterpolationData d =
        sampled_pose::GetFrameInterpolationData(m_animInfo, sampled_pose::ElapsedOf(m_animInfo));
    const uint32_t samples = animation.GetKeyFrameSampleCount();
    const auto arrayOf = [&](uint32_t index) -> WrapArray<const float> {
        // An index past the samples gives an empty view, so an animation without samples is not
        // read out of range.
        if (index >= samples) return {};
        const AnimKeyFrameSample& sample = animation.GetKeyFrameSample(index);
        const Array<float>& a = type == AnimationLabelType::BILLBOARD_TRANSFORM ? sample.BillboardTransformsView()
                                                                                : sample.LabelDeltasView();
        return {a.data(), a.size()};
    };
    const WrapArray<const float> before = arrayOf(d.current);
    // With tweening off, the labels hold the current frame's values until the next frame begins,
    // and d.next and d.interp go unused.
    if (AnimationManager::GetTweenLabels()) {
        TweenLabelArrays(out, before, arrayOf(d.next), d.interp, labelMap, type);
    } else {
        ConcatenateArrays(out, before, labelMap, OneIdentity(type));
    }
}

}  // namespace tvk::graphics
