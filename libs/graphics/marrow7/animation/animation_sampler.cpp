/*
 * Finds the two frames an animation stands between at the current time and turns them into bone
 * matrices and label arrays, written to the slots the caller's maps name. The older-frame sampler
 * interpolates in Update and stores the result, and its getters only copy from that, so Update has
 * to run first. The converted-frame sampler selects and blends inside its getters, except that its
 * async path prepares the bones in Update. Both take their timing from the same static functions,
 * which turn elapsed nanoseconds into a frame, a next frame and a factor from 0 to 1.
 */
#include "graphics/marrow7/animation/animation_sampler.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "graphics/marrow7/animation/anim_key_frame_set.h"
#include "graphics/marrow7/animation/animation_constants.h"
#include "graphics/marrow7/animation/animation_helper.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/animation/animation_state.h"
#include "graphics/marrow7/animation/joint_pose.h"
#include "hal/time/frame_time.h"

namespace tvk::graphics {

const math::Vector3T<float> AnimationSampler::DEBUG_ROOT_COLOUR(0.9f, 0.0f, 0.9f);
const math::Vector3T<float> AnimationSampler::DEBUG_LEAF_COLOUR(1.0f, 0.1f, 1.0f);

namespace {
constexpr const char* kSlotZero = "AnimationState: Label data requested with a label slot of 0 - this is reserved!";

// A start of -1 reaches the manager as the largest unsigned value, so an elapsed time worked out
// from it means nothing; the bone paths compare the start with -1 before they use the frames
// found.
uint64_t ElapsedSince(int64_t start) { return AnimationManager::GetTimeElapsedSinceNS(uint64_t(start)); }

// Neither overload copies any floats, so a view is good only while the array behind it lives and
// keeps its size.
template <size_t N>
WrapArray<const float> View(const std::array<float, N>& a) {
    return WrapArray<const float>(a.data(), a.size());
}
WrapArray<const float> View(const WrapArray<float>& a) { return WrapArray<const float>(a.data(), a.size()); }

// Slot 0 of `out` takes the identity; each label's slot (of the identity's
// size) is written by `fill(slot's first float, label's first source
// float)`. Slot 0 asked for by a label is refused; slots past `out` are
// left out.
template <class Fill>
void FillLabelSlots(WrapArray<float> out, const LabelMap& labelMap, WrapArray<const float> identity, Fill fill) {
    // The identity's length is the stride for both sides. With 4 floats a label, label 5 in slot 3
    // is read from float 20 and written to floats 12 to 15, so out must hold at least 16.
    const uint64_t n = identity.size();
    for (uint64_t k = 0; k < n && k < out.size(); ++k) out[k] = identity[k];
    for (const auto& [label, slot] : labelMap) {
        TVK_ASSERT_MSG(slot != 0, "%s", kSlotZero);
        // Keeps the identity in slot 0 intact even when execution carries on past the assertion.
        if (slot == 0) continue;
        const uint64_t o = n * slot;
        if (o + n > out.size()) continue;
        // Only the output range has been checked here; each fill must test the source offset
        // against its own arrays.
        fill(o, n * label);
    }
}
}  // namespace

// Only boneMap decides whether the point moves: unless it has exactly one entry, the point is left
// as it was.
void AnimationSampler::ApplyBoneTransforms(math::Vector3T<float>& point, const BoneMap& boneMap,
                                           const BoneMap& jointMap, const math::Matrix44T<float>& modelMatrix) const {
    TVK_ASSERT(boneMap.size() == 1 || jointMap.size() == 1);
    if (boneMap.size() != 1) return;
    // The virtual getter does the work, so each sampler applies its own kind of frame. The buffer
    // has room for one matrix, so the single entry of boneMap has to name slot 0.
    math::Matrix43T<float> bone[1];
    GetMW5BoneTransforms(Matrices(bone, 1), boneMap, jointMap, modelMatrix);
    point = point * bone[0];
}

void AnimationSampler::Reset() {
    m_updated = false;
    m_walkMergeDataProvider.reset();
}

void AnimationSampler::ConcatenateArrays(WrapArray<float> out, WrapArray<const float> source,
                                         const LabelMap& labelMap, WrapArray<const float> identity) {
    FillLabelSlots(out, labelMap, identity, [&](uint64_t o, uint64_t s) {
        const uint64_t n = identity.size();
        // The block is taken whole or not at all. With 10 source floats and 4 a label, label 2
        // would need floats 8 to 11, so it gets the full identity rather than two real values and
        // two identity ones.
        const bool inside = s + n <= source.size();
        for (uint64_t k = 0; k < n; ++k) out[o + k] = inside ? source[s + k] : identity[k];
    });
}

// The size of the view matters as much as its values, since callers use it as the stride: eight
// floats for billboards, four for any other type.
WrapArray<const float> AnimationSampler::OneIdentity(AnimationLabelType type) {
    return type == AnimationLabelType::BILLBOARD_TRANSFORM ? View(AnimationConstants::IDENTITY_BILLBOARDTRANSFORM)
                                                           : View(AnimationConstants::IDENTITY_DELTA);
}

void AnimationSampler::CopyIdentityTable(WrapArray<float> out, AnimationLabelType type) {
    const WrapArray<const float> table = type == AnimationLabelType::BILLBOARD_TRANSFORM
                                             ? View(AnimationConstants::IDENTITY_BILLBOARDTRANSFORMS)
                                             : View(AnimationConstants::IDENTITY_LABELDELTAS);
    TVK_ASSERT(table.size() >= out.size());
    // Bounded by both arrays: floats of out past the end of the table keep what they held.
    for (uint64_t k = 0; k < out.size() && k < table.size(); ++k) out[k] = table[k];
}

void AnimationSampler::TweenLabelArrays(WrapArray<float> out, WrapArray<const float> before,
                                        WrapArray<const float> after, float interp, const LabelMap& labelMap,
                                        AnimationLabelType type) {
    const WrapArray<const float> one = OneIdentity(type);
    FillLabelSlots(out, labelMap, one, [&](uint64_t o, uint64_t s) {
        const uint64_t n = one.size();
        // Each side is tested on its own, so a label that only one of the two frames reaches fades
        // from or to the identity instead of jumping.
        const bool inBefore = s + n <= before.size();
        const bool inAfter = s + n <= after.size();
        for (uint64_t k = 0; k < n; ++k) {
            const float from = inBefore ? before[s + k] : one[k];
            const float to = inAfter ? after[s + k] : one[k];
            // An interp of 0 gives the value before; from 1 to 3 at 0.25 gives 1.5. The factor is
            // not clamped here, so it has to arrive within 0 to 1.
            out[o + k] = from + (to - from) * interp;
        }
    });
}

// Older-frame timing.

uint32_t MW5AnimationSampler::GetFrameFromTimeInRange(float& interp, float t, uint32_t wholeTicks,
                                                      const Animation& animation) {
    const Array<uint32_t>& starts = animation.GetFrameStartTimes();
    const uint32_t n = uint32_t(starts.size());
    // An empty start table yields frame 0 although no such frame may exist, so callers check the
    // index against their frame list before using it.
    interp = 0.0f;
    if (n == 0) return 0;
    uint32_t f = n - 1;
    // Finds the first start beyond the whole tick and steps back one, which relies on ascending
    // starts. With starts 0, 5, 12 and t = 7.5, the start 12 is the first above 7, so the frame is
    // 1. If none is later, the last frame stands.
    for (uint32_t k = 1; k < n; ++k) {
        if (starts[k] > wholeTicks) {
            f = k - 1;
            break;
        }
    }
    // The last frame has no following start, so the animation's length closes it. With starts 0,
    // 5, 12 and length 20, t = 7.5 gives 2.5 / 7, about 0.36, and t = 16 gives 4 / 8 = 0.5.
    const float span = f < n - 1 ? float(starts[f + 1]) - float(starts[f])
                                 : float(animation.GetAnimationLength()) - float(starts[f]);
    // A frame without duration counts as already over, which also avoids dividing by zero.
    interp = span > 0.0f ? (t - float(starts[f])) / span : 1.0f;
    // Written as a negated test so that NaN, which fails every comparison, becomes 0 too.
    if (!(interp >= 0.0f)) interp = 0.0f;
    if (interp > 1.0f) interp = 1.0f;
    return f;
}

uint32_t MW5AnimationSampler::GetFrameFromTime(float& interp, uint64_t elapsedNS, const Animation& animation,
                                               int32_t loopLength, AnimationLoopBehaviour loopBehaviour) {
    // From here on time is counted in sample intervals, the unit of the start table and the
    // animation length; the fraction is kept for interp.
    float t = float(elapsedNS) / float(Animation::GetAnimationSampleIntervalNS());
    const int32_t length = animation.GetAnimationLength();
    const uint32_t frames = animation.GetMW5FrameCount();
    const Array<uint32_t>& starts = animation.GetFrameStartTimes();
    if (loopBehaviour != AnimationLoopBehaviour::Never && loopLength != -1) {
        // loopLength counts frames back from the end. The subtraction is signed and 64 bits wide,
        // so a loop longer than the animation gives a negative start and is caught below instead
        // of wrapping to a huge index.
        const int64_t loopStart = int64_t(frames) - loopLength;
        if (loopStart >= 0 && uint64_t(loopStart) < starts.size()) {
            const float s = float(starts[uint64_t(loopStart)]);
            // Time before the loop section plays straight through once. The length test keeps fmod
            // from dividing by zero, which would give NaN.
            if (starts[uint64_t(loopStart)] < uint32_t(t) && float(length) - s > 0.0f) {
                // Folds time back into the loop section only. With starts 0, 5, 10, 15, length 20
                // and loopLength 2, the section starts at 10, so t = 37 becomes 10 + fmod(27, 10)
                // = 17: frame 3 with interp 0.4.
                t = s + std::fmod(t - s, float(length) - s);
            }
        }
    } else if (int64_t(t) >= length) {
        // Without looping the end is held. The full interp matters when the last frame tweens to
        // the first: the pose then rests on frame 0, not on the last frame.
        interp = 1.0f;
        return frames > 0 ? frames - 1 : 0;
    }
    // Also reached when the loop start lies outside the start table: time is then not folded, and
    // once past the end the lookup stays on the last frame with interp 1.
    return GetFrameFromTimeInRange(interp, t, uint32_t(t), animation);
}

void MW5AnimationSampler::GetFramesBeforeAndAfter(uint32_t& frame, int32_t& next, float& interp,
                                                  const Animation& animation, uint64_t elapsedNS, int32_t loopLength,
                                                  AnimationLoopBehaviour loopBehaviour, bool tweenLastFrameToFirst) {
    frame = GetFrameFromTime(interp, elapsedNS, animation, loopLength, loopBehaviour);
    const uint32_t frames = animation.GetMW5FrameCount();
    if (frame + 1 < frames) {
        next = int32_t(frame + 1);
    } else if (loopBehaviour == AnimationLoopBehaviour::Never || loopLength == -1) {
        // The tween flag counts only when there is no loop length at all; a loop turned off by
        // Never ends on its last frame without a partner.
        next = tweenLastFrameToFirst && loopLength == -1 ? 0 : -1;
    } else {
        // The last frame leads back to the first frame of the loop section: 4 frames with
        // loopLength 2 give next = 2. A loopLength of 0 would give 4, one past the end, and so
        // becomes -1.
        next = int32_t(frames) - loopLength;
        if (next < 0 || uint32_t(next) >= frames) next = -1;
    }
}

void MW5AnimationSampler::CalculateMaxBoneOrLabelIDsForFrames(int32_t& bone, int32_t& label, int32_t& billboard,
                                                              const AnimationFrameMW5* a, const AnimationFrameMW5* b) {
    // -1 stands for no id found, so that the caller's "highest id plus one" comes out as an empty
    // array.
    bone = label = billboard = -1;
    for (const AnimationFrameMW5* frame : {a, b}) {
        if (frame == nullptr || frame->GetBase() == nullptr) continue;
        const AnimBase& base = *frame->GetBase();
        for (uint32_t i = 0; i < frame->GetTransformCount(); ++i) {
            const AnimationFrameMW5Transform& entry = frame->GetTransform(i);
            if (entry.m_transform >= base.GetTransformCount()) continue;
            AnimationFrameMW7::CalculateMaxBoneOrLabelIDs(bone, label, billboard, base, entry.m_transform,
                                                          base.GetTransformType(entry.m_transform));
            // An entry can also refer to an origin transform, whose ids may be higher than those
            // of the entry itself. Leaving them out could make the arrays too small.
            if (entry.m_originSlot != -1 && uint32_t(entry.m_originSlot) < base.GetTransformCount()) {
                AnimationFrameMW7::CalculateMaxBoneOrLabelIDs(bone, label, billboard, base,
                                                              uint32_t(entry.m_originSlot), AnimTransform::ORIGIN);
            }
        }
    }
}

// The older-frame sampler.

void MW5AnimationSampler::Update(const Array<LabelData>& labels, const math::Matrix44T<float>&) {
    TVK_ASSERT(m_animationInfo.m_animation != nullptr);
    if (m_animationInfo.m_animation == nullptr) return;
    const Animation& animation = *m_animationInfo.m_animation;
    uint32_t frame = 0;
    int32_t next = -1;
    float interp = 0.0f;
    GetFramesBeforeAndAfter(frame, next, interp, animation, ElapsedSince(m_animationInfo.m_startTimeNS),
                            m_animationInfo.m_loopLength, m_animationInfo.m_loopBehaviour,
                            m_animationInfo.m_tweenLastFrameToFirst);
    const Animation::MW5Frames& frames = animation.GetMW5Frames();
    const AnimationFrameMW5* a = frame < frames.size() ? frames[frame].get() : nullptr;
    // Without a next frame the current one serves as both ends, so interpolation has two frames to
    // work with.
    const AnimationFrameMW5* b = next >= 0 && uint64_t(next) < frames.size() ? frames[uint64_t(next)].get() : a;
    // When the start is -1 or neither frame exists, the stored transforms are left as the previous
    // update made them.
    if (m_animationInfo.m_startTimeNS != -1 && (a != nullptr || b != nullptr)) {
        // The interpolation below takes references, so a single missing frame is replaced by the
        // other one.
        if (a == nullptr) a = b;
        if (b == nullptr) b = a;
        // An override target is written as it is: the sizing below covers only the sampler's own
        // data, so whoever sets the override must have sized it.
        VertexTransformData* target = m_vertexTransformsOverride;
        if (target == nullptr) {
            int32_t bone, label, billboard;
            CalculateMaxBoneOrLabelIDsForFrames(bone, label, billboard, a, b);
            // The other animation, timed from its own start, is looked at only for its highest
            // ids, so that the arrays reach the ids of both animations.
            if (m_overrideAnimationInfo != nullptr && m_overrideAnimationInfo->m_animation != nullptr) {
                const AnimationInfo& other = *m_overrideAnimationInfo;
                uint32_t otherFrame = 0;
                int32_t otherNext = -1;
                float otherInterp = 0.0f;
                GetFramesBeforeAndAfter(otherFrame, otherNext, otherInterp, *other.m_animation,
                                        ElapsedSince(other.m_startTimeNS), other.m_loopLength, other.m_loopBehaviour,
                                        other.m_tweenLastFrameToFirst);
                const Animation::MW5Frames& otherFrames = other.m_animation->GetMW5Frames();
                const AnimationFrameMW5* oa = otherFrame < otherFrames.size() ? otherFrames[otherFrame].get() : nullptr;
                const AnimationFrameMW5* ob =
                    otherNext >= 0 && uint64_t(otherNext) < otherFrames.size() ? otherFrames[uint64_t(otherNext)].get() : oa;
                int32_t otherBone, otherLabel, otherBillboard;
                CalculateMaxBoneOrLabelIDsForFrames(otherBone, otherLabel, otherBillboard, oa, ob);
                bone = std::max(bone, otherBone);
                label = std::max(label, otherLabel);
                billboard = std::max(billboard, otherBillboard);
            }
            // Turns highest ids into element counts: bone 5 needs 6 matrices, label 3 needs 16
            // floats, billboard 2 needs 24 floats, and -1 needs none.
            m_vertexTransformData.SetMaxSize(bone < 0 ? 0 : size_t(bone) + 1, label < 0 ? 0 : 4 * size_t(label) + 4,
                                             billboard < 0 ? 0 : 8 * size_t(billboard) + 8);
            target = &m_vertexTransformData;
        }
        m_vertexTransformData.ClearTransformData();
        AnimationHelper::InterpolateMW5FrameTransforms(target->GetBoneTransforms(), target->GetLabelDeltas(),
                                                       target->GetBillboardLabelTransforms(), *a, *b, interp, labels,
                                                       m_walkMergeDataProvider, m_transformMaskToggle,
                                                       animation.GetAnimKeyFrameSet() != nullptr);
        if (AnimationState::m_highlightMW5Transforms) {
            // A developer aid: models on older frames bob up and down.
            const float bob = HighlightBob(FrameTime::GetCurrentTimeMS());
            // Added to the translation row of the finished matrices, so every bone moves by the
            // same height and the pose itself is unchanged.
            for (math::Matrix43T<float>& bone : target->GetBoneTransforms()) bone.m[3].y += bob;
        }
    }
    // Set even when no frame could be shown; only a null animation returns before this.
    m_updated = true;
}

float MW5AnimationSampler::HighlightBob(uint64_t nowMS) {
    // The wrap is done in double, because a large millisecond count would lose its fraction in a
    // float. The factor 3 fits three whole cosine turns into one wrap, so the motion has no
    // visible jump there. Time 0 gives 100, and 1000 ms gives 100 cos(3), about -99.
    return 100.0f * std::cos(3.0f * float(std::fmod(double(nowMS) * 0.001, 6.2831855)));
}

void MW5AnimationSampler::GetMW5BoneTransforms(Matrices out, const BoneMap& boneMap, const BoneMap&,
                                               const math::Matrix44T<float>&) const {
    // Has to follow the same choice of target as Update, or the bones would be read from data that
    // the update did not fill.
    const VertexTransformData& data = m_vertexTransformsOverride != nullptr ? *m_vertexTransformsOverride
                                                                             : m_vertexTransformData;
    // With no bones stored, out is left untouched, so the caller's earlier contents remain.
    if (data.GetBoneTransforms().empty()) return;
    for (const auto& [bone, slot] : boneMap) {
        if (slot >= out.size()) {
            TVK_ASSERT_MSG(false, "AnimationState received boneMap containing data that's incompatible with async "
                                  "update results!");
            // Stops at the first slot that does not fit: entries already visited are written, the
            // rest keep their old values.
            return;
        }
        out[slot] = data.GetBoneTransform(bone);
    }
}

void MW5AnimationSampler::GetLabelData(WrapArray<float> out, const LabelMap& labelMap, AnimationLabelType type) const {
    // Copies what the last Update stored, without reading the clock again. Types other than these
    // two leave out untouched.
    if (type == AnimationLabelType::COLOUR_DELTA) {
        ConcatenateArrays(out, View(m_vertexTransformData.GetLabelDeltas()), labelMap,
                          View(AnimationConstants::IDENTITY_DELTA));
    } else if (type == AnimationLabelType::BILLBOARD_TRANSFORM) {
        ConcatenateArrays(out, View(m_vertexTransformData.GetBillboardLabelTransforms()), labelMap,
                          View(AnimationConstants::IDENTITY_BILLBOARDTRANSFORM));
    }
}

void MW5AnimationSampler::ClearWalkMergeData() {
    m_walkMergeDataProvider.reset();
    m_transformMaskToggle = true;
    // Both pointers are borrowed, so what they point to must stay alive until they are cleared
    // here or replaced.
    m_overrideAnimationInfo = nullptr;
    m_vertexTransformsOverride = nullptr;
}

void MW5AnimationSampler::Reset() {
    // The animation and the stored transforms survive a reset; the base class then clears the
    // updated flag, which is what tells callers that they are out of date.
    ClearWalkMergeData();
    AnimationSampler::Reset();
}

// The converted-frame sampler.

MW7AnimationSampler::Selection MW7AnimationSampler::Select(const AnimationInfo& info) {
    // Expects a non-null animation, which callers check first. The index comes from the older
    // frames' count and start times but is used on the converted frames, so both lists must match
    // in order. A null a or b means there is no such frame, and the raw pointers last only as long
    // as the animation keeps its frames.
    Selection out;
    const Animation& animation = *info.m_animation;
    uint32_t frame = 0;
    int32_t next = -1;
    MW5AnimationSampler::GetFramesBeforeAndAfter(frame, next, out.interp, animation, ElapsedSince(info.m_startTimeNS), info.m_loopLength,
                            info.m_loopBehaviour, info.m_tweenLastFrameToFirst);
    const Array<shared_ptr<AnimationFrameMW7>>& frames = animation.GetMW7Frames();
    if (frame < frames.size()) out.a = frames[frame].get();
    if (next >= 0 && uint64_t(next) < frames.size()) out.b = frames[uint64_t(next)].get();
    return out;
}

void MW7AnimationSampler::Update(const Array<LabelData>& labels, const math::Matrix44T<float>& modelMatrix) {
    // The async path fixes the pose at the time of this call, while the immediate path leaves the
    // work to the getters, which read the clock themselves. The flag must keep its value from here
    // to the bone getter, or that would read data this update did not prepare.
    if (m_useAsyncOptimisedPath) {
        UpdateAsyncOptimised(labels, modelMatrix, m_animInfo);
    } else {
        UpdateImmediate();
    }
    m_updated = true;
}

void MW7AnimationSampler::UpdateAsyncOptimised(const Array<LabelData>& labels, const math::Matrix44T<float>&,
                                               const AnimationInfo& info) {
    TVK_ASSERT(info.m_animation != nullptr);
    if (info.m_animation == nullptr) return;
    m_vertexTransformData.Resize(false, labels.size());
    const Selection s = Select(info);
    if (info.m_startTimeNS == -1 || (s.a == nullptr && s.b == nullptr)) {
        m_vertexTransformData.ClearBoneTransforms();
    } else if (s.a == nullptr || s.b == nullptr) {
        // With one frame there is nothing to blend, so its matrices are used as they are and
        // interp is ignored.
        const AnimationFrameMW7& only = s.a != nullptr ? *s.a : *s.b;
        m_vertexTransformData.Resize(false, only.GetBoneTransforms().size());
        only.GetVertexTransformDataBoneMatrices(m_vertexTransformData);
    } else if (AnimationManager::GetTweenBones()) {
        // Room is made from the earlier frame's bone count before it is filled, even if the later
        // frame has a different number.
        m_vertexTransformData.Resize(false, s.a->GetBoneTransforms().size());
        s.a->GetInterpolatedVertexTransformData(m_vertexTransformData, *s.b, s.interp);
    } else {
        // With bone tweening off, the earlier frame is held until the next one takes over.
        m_vertexTransformData.Resize(false, s.a->GetBoneTransforms().size());
        s.a->GetVertexTransformDataBoneMatrices(m_vertexTransformData);
    }
}

void MW7AnimationSampler::GetMW5BoneTransforms(Matrices out, const BoneMap& boneMap, const BoneMap&,
                                               const math::Matrix44T<float>&) const {
    if (m_useAsyncOptimisedPath) {
        GetMW5BoneTransformsAsyncOptimised(out, boneMap);
    } else {
        GetMW5BoneTransformsImmediate(out, boneMap);
    }
}

void MW7AnimationSampler::GetMW5BoneTransformsAsyncOptimised(Matrices out, const BoneMap& boneMap) const {
    for (const auto& [bone, slot] : boneMap) {
        // The first slot that does not fit ends the copy, leaving the remaining entries unwritten.
        if (!TVK_VERIFY(slot < out.size())) return;
        out[slot] = m_vertexTransformData.GetBoneTransform(bone);
    }
}

void MW7AnimationSampler::GetMW5BoneTransformsImmediate(Matrices out, const BoneMap& boneMap) const {
    TVK_ASSERT(m_animInfo.m_animation != nullptr);
    if (m_animInfo.m_animation == nullptr) return;
    // Selected anew on each call, so two calls at different times can return different poses
    // within one update.
    const Selection s = Select(m_animInfo);
    if (m_animInfo.m_startTimeNS == -1 || (s.a == nullptr && s.b == nullptr)) {
        for (const auto& [bone, slot] : boneMap) {
            // Only mapped slots receive the identity, and a slot out of range is skipped without
            // stopping the others.
            if (slot < out.size()) out[slot] = math::Matrix43T<float>::IDENTITY;
        }
    } else if (s.a == nullptr || s.b == nullptr) {
        (s.a != nullptr ? s.a : s.b)->GetBoneMatrices(out, boneMap);
    } else if (AnimationManager::GetTweenBones()) {
        s.a->GetInterpolatedBoneMatrices(out, *s.b, s.interp, boneMap);
    } else {
        s.a->GetBoneMatrices(out, boneMap);
    }
}

void MW7AnimationSampler::GetLabelData(WrapArray<float> out, const LabelMap& labelMap, AnimationLabelType type) const {
    TVK_ASSERT(m_animInfo.m_animation != nullptr);
    if (m_animInfo.m_animation == nullptr) return;
    const bool deltas = type == AnimationLabelType::COLOUR_DELTA;
    if (!deltas && type != AnimationLabelType::BILLBOARD_TRANSFORM) return;
    const WrapArray<const float> table = deltas ? View(AnimationConstants::IDENTITY_LABELDELTAS)
                                                : View(AnimationConstants::IDENTITY_BILLBOARDTRANSFORMS);
    const WrapArray<const float> one = deltas ? View(AnimationConstants::IDENTITY_DELTA)
                                              : View(AnimationConstants::IDENTITY_BILLBOARDTRANSFORM);
    const uint64_t n = one.size();
    // Labels are selected and blended here whether or not the async path is on; that path prepares
    // bones only.
    const Selection s = Select(m_animInfo);
    const auto arrayOf = [deltas](const AnimationFrameMW7& f) {
        return View(deltas ? f.GetLabelDeltas() : f.GetBillboardLabelTransforms());
    };
    const auto skipOf = [deltas](const AnimationFrameMW7& f) {
        return deltas ? f.GetSkipTweenLabel() : f.GetSkipTweenBillboard();
    };
    if (s.a == nullptr && s.b == nullptr) {
        // With no frame at all the identity table is copied by position and labelMap is not
        // consulted. Floats beyond the table stay as they were.
        for (uint64_t k = 0; k < out.size() && k < table.size(); ++k) out[k] = table[k];
        return;
    }
    if (s.a == nullptr || s.b == nullptr) {
        ConcatenateArrays(out, arrayOf(s.a != nullptr ? *s.a : *s.b), labelMap, one);
        return;
    }
    const WrapArray<const float> pa = arrayOf(*s.a);
    const WrapArray<const float> pb = arrayOf(*s.b);
    if (!AnimationManager::GetTweenLabels()) {
        // With label tweening off, the earlier frame's blocks are copied unblended.
        ConcatenateArrays(out, pa, labelMap, one);
        return;
    }
    for (uint64_t k = 0; k < n && k < out.size(); ++k) out[k] = one[k];
    const WrapArray<const uint8_t> skipA = skipOf(*s.a);
    const WrapArray<const uint8_t> skipB = skipOf(*s.b);
    // The identity of a label, from the 400-label table where it reaches.
    const auto identityAt = [&](uint64_t at, uint64_t k) { return at + n <= table.size() ? table[at + k] : one[k]; };
    // Blends like TweenLabelArrays, but per label it can also refuse to blend, as the frames' skip
    // flags ask.
    for (const auto& [label, newLabelSlot] : labelMap) {
        TVK_ASSERT_MSG(newLabelSlot != 0, "%s", kSlotZero);
        if (newLabelSlot == 0) continue;
        const uint64_t o = n * newLabelSlot;
        const uint64_t s0 = n * label;
        if (o + n > out.size()) continue;
        const bool inA = s0 + n <= pa.size();
        const bool inB = s0 + n <= pb.size();
        // Bit 2 on the earlier frame stops a blend away from it, and bit 1 on the later frame
        // stops a blend into it. A label flagged 1 in one frame is therefore held while that frame
        // comes next, yet still blends onward once it is current. A label beyond a flag array
        // counts as unflagged.
        const bool skip = (!inA && !inB) || (label < skipA.size() && (skipA[label] & 2) != 0) ||
                          (label < skipB.size() && (skipB[label] & 1) != 0);
        for (uint64_t k = 0; k < n; ++k) {
            const float from = inA ? pa[s0 + k] : identityAt(s0, k);
            if (skip) {
                // Holds the earlier value for the whole frame; the change then comes in one step
                // when the next frame becomes current.
                out[o + k] = from;
                continue;
            }
            const float to = inB ? pb[s0 + k] : identityAt(s0, k);
            out[o + k] = from + (to - from) * s.interp;
        }
    }
}

void AnimationSampler::CopyBoneMatricesToMW5VertexTransformData(WrapArray<const JointPose> poses,
                                                                 const Array<Joint>& bindJoints,
                                                                 const AnimKeyFrameSet& keyFrameSet,
                                                                 VertexTransformData& target) const {
    // The skeleton is dereferenced just below, so a set without one leaves target unchanged.
    if (keyFrameSet.GetBase() == nullptr) return;
    // OwnPoseJointCount is virtual and 0 by default; neither sampler defined here overrides it, so
    // for them the count passed on is 0.
    pose::CopyToMW5VertexTransformData(poses, {bindJoints.data(), bindJoints.size()}, *keyFrameSet.GetBase(),
                                       OwnPoseJointCount(), target);
}

}  // namespace tvk::graphics
