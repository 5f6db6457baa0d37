/*
 * Turns one older frame into ready bone matrices, label deltas and billboard transforms, and
 * blends the bones of two such frames. The constructor walks the source twice: first to find the
 * highest bone, label and billboard ID, which sizes the arrays, then in PreProcessTransforms to
 * fill them in entry order. That second walk also gathers per-slot skip flags, held in one block,
 * and Interpolated reads the bone flags of both frames to decide whether a bone blends or holds.
 * Results go out either through a bone map into batch slots, or bone by bone into another data
 * object.
 */
#include "graphics/marrow7/animation/animation_frame_mw7.h"

#include <algorithm>
#include <cstring>

#include "graphics/marrow7/animation/animation_constants.h"
#include "graphics/marrow7/animation/animation_helper.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "logger/logger.h"
#include "tvl/memory/aligned_storage_alloc.h"

namespace tvk::graphics {

namespace {
constexpr size_t kSkipAlignment = 16;
// Turns a highest ID into a byte count rounded up to 16: -1 gives 0, 0 to 15 give 16, 16 gives 32.
size_t RoundedPart(int maximum) { return maximum < 0 ? 0 : (size_t(maximum) + 16) & ~size_t(15); }
size_t Count(int maximum) { return maximum < 0 ? 0 : size_t(maximum) + 1; }
}  // namespace

// The early returns come before the skip block is allocated and the source frame is kept, so a
// refused frame holds neither.
AnimationFrameMW7::AnimationFrameMW7(const shared_ptr<AnimationFrameMW5>& source, uint32_t endTime,
                                     const Array<LabelData>& labelData, bool usingKeyFrames)
    : m_endTime(endTime) {
    if (source == nullptr || !source->IsValid() || source->GetBase() == nullptr) return;
    const AnimBase& base = *source->GetBase();
    int bone = -1, label = -1, billboard = -1;
    for (uint32_t i = 0; i < source->GetTransformCount(); ++i) {
        const AnimationFrameMW5Transform& entry = source->GetTransform(i);
        if (entry.m_transform >= base.GetTransformCount()) continue;
        CalculateMaxBoneOrLabelIDs(bone, label, billboard, base, entry.m_transform,
                                   base.GetTransformType(entry.m_transform));
        // The origin slot names a second transform, with -1 for none. Its labels are measured too,
        // because PreProcessTransforms passes the slot to ApplyOriginTransform along with the bone
        // matrices.
        if (entry.m_originSlot != -1 && uint32_t(entry.m_originSlot) < base.GetTransformCount()) {
            CalculateMaxBoneOrLabelIDs(bone, label, billboard, base, uint32_t(entry.m_originSlot),
                                       AnimTransform::ORIGIN);
        }
    }
    // The labels come from a downloaded skeleton: a frame past the limits is
    // reported and left empty rather than sized past what the shaders hold.
    if (bone >= int(AnimationConstants::MAX_BONECOUNT)) {
        LOG_ERROR("AnimationFrameMW7: More than maximum bones found in animation frame: %i", bone);
        return;
    }
    if (label >= int(AnimationConstants::MAX_LABELCOUNT)) {
        LOG_ERROR("AnimationFrameMW7: More than maximum labels found in animation frame: %i", label);
        return;
    }
    if (billboard >= int(AnimationConstants::MAX_BILLBOARDLABELCOUNT)) {
        LOG_ERROR("AnimationFrameMW7: More than maximum billboard labels found in animation frame: %i", billboard);
        return;
    }
    // Label and billboard sizes are in floats: a highest label of 5 asks for 4 * 6 = 24.
    SetMaxSize(Count(bone), 4 * Count(label), 8 * Count(billboard));
    const size_t boneBytes = RoundedPart(bone), labelBytes = RoundedPart(label), billboardBytes = RoundedPart(billboard);
    if (boneBytes + labelBytes + billboardBytes != 0) {
        // The three flag arrays share one block, each part starting on a 16-byte boundary. With
        // highest bone 20, highest label 3 and no billboards the parts are 32, 16 and 0 bytes, so
        // the labels start at offset 32.
        uint8_t* block = static_cast<uint8_t*>(memory::AlignedAlloc(boneBytes + labelBytes + billboardBytes,
                                                                     kSkipAlignment));
        m_skipTweenBlock = block;
        m_skipTweenBones = WrapArray<uint8_t>(block, Count(bone));
        m_skipTweenLabels = WrapArray<uint8_t>(block + boneBytes, Count(label));
        m_skipTweenBillboards = WrapArray<uint8_t>(block + boneBytes + labelBytes, Count(billboard));
    }
    PreProcessTransforms(*source, labelData, usingKeyFrames);
    m_maximumBoneID = bone;
    m_sourceFrame = source;
}

AnimationFrameMW7::~AnimationFrameMW7() {
    if (m_skipTweenBlock != nullptr) memory::AlignedDealloc(m_skipTweenBlock, kSkipAlignment);
}

void AnimationFrameMW7::CalculateMaxBoneOrLabelIDs(int& bone, int& label, int& billboard, const AnimBase& base,
                                                   uint32_t transform, AnimTransform kind) {
    const Array<uint16_t>& labels = base.GetTransformLabels(transform);
    // Without this return an empty list would count as ID 0, because largest starts there.
    if (labels.empty()) return;
    int largest = 0;
    for (uint64_t i = 0; i < labels.size(); ++i) largest = labels[i] > largest ? labels[i] : largest;
    int* target = IsBoneTransform(kind) ? &bone : IsLabelTransform(kind) ? &label : IsBillboardTransform(kind) ? &billboard : nullptr;
    if (target != nullptr && largest > *target) *target = largest;
}

// Has to run before the entries are applied, since ApplyTweenMask ORs into the flags and would
// otherwise mix in whatever the block held. Empty arrays are skipped so that memset is not handed
// a null pointer.
void AnimationFrameMW7::ClearMemberData() {
    for (math::Matrix43T<float>& m : GetBoneTransforms()) m.SetToIdentity();
    WrapArray<float>& labels = GetLabelDeltas();
    for (uint64_t i = 0; i < labels.size(); ++i) labels[i] = AnimationManager::IDENTITY_STATE_LABELS[i % 4];
    WrapArray<float>& billboards = GetBillboardLabelTransforms();
    for (uint64_t i = 0; i < billboards.size(); ++i) {
        billboards[i] = AnimationManager::IDENTITY_STATE_BILLBOARD_LABELS[i % 8];
    }
    for (WrapArray<uint8_t>* skip : {&m_skipTweenBones, &m_skipTweenLabels, &m_skipTweenBillboards}) {
        if (!skip->empty()) std::memset(skip->data(), 0, skip->size());
    }
}

void AnimationFrameMW7::PreProcessTransforms(const AnimationFrameMW5& frame, const Array<LabelData>& labelData,
                                             bool usingKeyFrames) {
    ClearMemberData();
    const AnimBase& base = *frame.GetBase();
    // Declared outside the loop, so a pivot left by one entry is still there for the next; entry
    // order therefore matters.
    math::Vector3T<float> pivot(0.0f, 0.0f, 0.0f);
    for (uint32_t i = 0; i < frame.GetTransformCount(); ++i) {
        const AnimationFrameMW5Transform& entry = frame.GetTransform(i);
        if (entry.m_transform >= base.GetTransformCount()) continue;
        const AnimTransform kind = base.GetTransformType(entry.m_transform);
        const Array<uint16_t>& labels = base.GetTransformLabels(entry.m_transform);
        if (usingKeyFrames) {
            TVK_ASSERT(!usingKeyFrames);
            pivot = entry.m_pivot;
        } else {
            AnimationHelper::ApplyOriginTransform(kind, base, labelData, GetBoneTransforms(), entry.m_transform,
                                                  entry.m_originSlot, entry.m_value, pivot);
        }
        if (kind == AnimTransform::ORIGIN) continue;
        // Has to precede the bone step, whose continue would skip it.
        ApplyTweenMask(kind, labels, entry);
        if (AnimationHelper::ApplyBoneTransform(kind, labels, entry.m_value, entry.m_cosines, entry.m_rotation, false,
                                                pivot, GetBoneTransforms())) {
            continue;
        }
        if (AnimationHelper::ApplyColourTransform(kind, labels, entry.m_value, GetLabelDeltas(), usingKeyFrames)) {
            m_animatesTransparency |= kind == AnimTransform::TRANSPARENCY;
            m_animatesColour |= kind == AnimTransform::COLOUR;
        } else if (AnimationHelper::ApplyBillboardTransform(kind, labels, entry.m_value, GetBillboardLabelTransforms())) {
            m_animatesBillboards = true;
        }
    }
}

// Keeps the two low flag bits: 1 stops blending into this frame, 2 stops blending out of it. Other
// bits are dropped, so 6 acts as 2 and 4 does nothing.
void AnimationFrameMW7::ApplyTweenMask(AnimTransform kind, const Array<uint16_t>& labels,
                                       const AnimationFrameMW5Transform& entry) {
    const uint8_t flags = uint8_t(entry.m_tweenFlags & 3);
    if (flags == 0) return;
    WrapArray<uint8_t>* target = nullptr;
    if (kind == AnimTransform::TRANSLATE || kind == AnimTransform::ROTATE || kind == AnimTransform::SCALE) {
        target = &m_skipTweenBones;
    } else if (IsLabelTransform(kind)) {
        target = &m_skipTweenLabels;
    } else if (IsBillboardTransform(kind)) {
        target = &m_skipTweenBillboards;
    }
    if (target == nullptr) return;
    for (uint64_t i = 0; i < labels.size(); ++i) {
        // Flags add up when several entries touch one label: 1 and then 2 leave 3.
        if (labels[i] < target->size()) (*target)[labels[i]] |= flags;
    }
}

void AnimationFrameMW7::GetBoneMatrices(Matrices out, const BoneMap& boneMap) const {
    // Slot 0 stands for no bone, so it gets the identity; slots the map does not name keep their
    // old contents.
    if (!out.empty()) out[0] = math::Matrix43T<float>::IDENTITY;
    for (const auto& [bone, index] : boneMap) {
        if (index < out.size()) out[index] = GetBoneTransform(bone);
    }
}

// Copies the bones both sides have room for; label and billboard data in out stay as they were.
void AnimationFrameMW7::GetVertexTransformDataBoneMatrices(VertexTransformData& out) const {
    WrapArray<math::Matrix43T<float>>& target = out.GetBoneTransforms();
    for (uint64_t i = 0; i < GetBoneTransforms().size() && i < target.size(); ++i) target[i] = GetBoneTransform(int(i));
}

void AnimationFrameMW7::GetInterpolatedBoneMatrices(Matrices out, const AnimationFrameMW7& next, float weight,
                                                    const BoneMap& boneMap) const {
    if (!boneMap.empty()) GetInterpolatedBoneMatricesMW5(out, next, weight, boneMap);
}

void AnimationFrameMW7::GetInterpolatedVertexTransformData(VertexTransformData& out, const AnimationFrameMW7& next,
                                                           float weight) const {
    GetInterpolatedVertexTransformDataMW5(out, next, weight);
}

math::Matrix43T<float> AnimationFrameMW7::Interpolated(uint32_t bone, const AnimationFrameMW7& next,
                                                       float weight) const {
    const uint64_t nA = std::min<uint64_t>(m_skipTweenBones.size(), GetBoneTransforms().size());
    const uint64_t nB = std::min<uint64_t>(next.m_skipTweenBones.size(), next.GetBoneTransforms().size());
    // Either end can veto the blend: flag 2 in this frame or flag 1 in the next makes the bone
    // hold this frame's matrix, whatever the weight.
    const bool skip = (bone < nA && (m_skipTweenBones[bone] & 2) != 0) ||
                      (bone < nB && (next.m_skipTweenBones[bone] & 1) != 0);
    math::Matrix43T<float> m = GetBoneTransform(int(bone));
    if (skip) return m;
    // A bone the next frame lacks eases toward the shared identity entry.
    const math::Matrix43T<float>& n = bone < next.GetBoneTransforms().size()
                                          ? next.GetBoneTransforms()[bone]
                                          : AnimationManager::IDENTITY_STATE_BONES[0];
    // A plain linear blend of each stored vector: 4 toward 8 at weight 0.25 gives 5. Rotation and
    // scale are not split out, so halfway between two different rotations the matrix is in general
    // no pure rotation.
    for (int r = 0; r < 4; ++r) m.m[r] = m.m[r] + (n.m[r] - m.m[r]) * weight;
    return m;
}

void AnimationFrameMW7::GetInterpolatedBoneMatricesMW5(Matrices out, const AnimationFrameMW7& next, float weight,
                                                       const BoneMap& boneMap) const {
    for (const auto& [bone, index] : boneMap) {
        if (index < out.size()) out[index] = Interpolated(bone, next, weight);
    }
}

// Runs over this frame's bones, so one found just in the next frame is not written.
void AnimationFrameMW7::GetInterpolatedVertexTransformDataMW5(VertexTransformData& out, const AnimationFrameMW7& next,
                                                              float weight) const {
    WrapArray<math::Matrix43T<float>>& target = out.GetBoneTransforms();
    for (uint64_t i = 0; i < GetBoneTransforms().size() && i < target.size(); ++i) {
        target[i] = Interpolated(uint32_t(i), next, weight);
    }
}

}  // namespace tvk::graphics
