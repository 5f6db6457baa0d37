/*
 * Blends two frames of an older animation and adds the result to bone matrices, label deltas and
 * billboard floats that the caller has already filled with starting values.
 * InterpolateMW5FrameTransforms walks the skeleton's slots in order, mixes the two entries of a
 * slot and offers the mix to the bone, colour and billboard steps until one accepts its type. Slot
 * order matters: the pivot carries over from slot to slot, and outside key frame sets it is worked
 * out from the bones as posed so far.
 */
#include "graphics/marrow7/animation/animation_helper.h"

#include "math/matrix/matrix33.h"

namespace tvk::graphics {

using math::Matrix43T;
using math::Vector3T;

// Frame B is read by the slot numbers of frame A's skeleton, so both frames have to be built on
// one skeleton. With no skeleton or no slots the outputs stay as they were.
void AnimationHelper::InterpolateMW5FrameTransforms(Bones bones, WrapArray<float> labelDeltas,
                                                    WrapArray<float> billboardTransforms,
                                                    const AnimationFrameMW5& frameA, const AnimationFrameMW5& frameB,
                                                    float t, const Array<LabelData>& labels,
                                                    const shared_ptr<WalkMergeDataProvider>& walkMergeProvider,
                                                    bool maskToggle, bool fromKeyFrameSet) {
    if (frameA.GetBase() == nullptr) return;
    const AnimBase& skeleton = *frameA.GetBase();
    const uint32_t slots = skeleton.GetTransformCount();
    if (slots == 0) return;
    uint32_t cursorA = 0;
    uint32_t cursorB = 0;
    Vector3T<float> pivot(0.0f, 0.0f, 0.0f);
    for (uint32_t i = 0; i < slots; ++i) {
        const AnimTransform type = skeleton.GetTransformType(i);
        const Array<uint16_t>& ids = skeleton.GetTransformLabels(i);
        // A cursor moves on only when its frame has an entry for slot i. If A holds slots 0 and 2
        // and B holds only 2, cursor A is 1 and cursor B is 0 at slot 2.
        const bool hasA = frameA.HasBaseTransformInSlot(cursorA, i);
        const bool hasB = frameB.HasBaseTransformInSlot(cursorB, i);
        if (!hasA && !hasB) continue;
        // Calls with opposite toggles split the masked slots between two animations. ORIGIN is
        // exempt so that the pivot is still set, and slots past the end of the mask are applied
        // whatever the toggle.
        if (walkMergeProvider != nullptr && type != AnimTransform::ORIGIN) {
            const Array<bool>& mask = walkMergeProvider->GetTransformMask();
            if (i < mask.size() && mask[i] != maskToggle) {
                // A masked slot still uses up its entries; otherwise the cursors would lag and
                // later slots would read the wrong transforms.
                cursorA += hasA ? 1 : 0;
                cursorB += hasB ? 1 : 0;
                continue;
            }
        }
        const AnimationFrameMW5Transform neutral(type, i);
        const AnimationFrameMW5Transform& tA = hasA ? frameA.GetTransform(cursorA++) : neutral;
        const AnimationFrameMW5Transform& tB = hasB ? frameB.GetTransform(cursorB++) : neutral;
        AnimationFrameMW5Transform mixed;
        AnimationFrameMW5Transform::Lerp(mixed, tA, tB, type, t);
        if (fromKeyFrameSet) {
            pivot = tB.m_pivot;
        } else {
            ApplyOriginTransform(type, skeleton, labels, bones, i, mixed.m_originSlot, mixed.m_value, pivot);
        }
        if (type == AnimTransform::ORIGIN) continue;
        if (ApplyBoneTransform(type, ids, mixed.m_value, mixed.m_cosines, mixed.m_rotation, true, pivot, bones)) continue;
        if (ApplyColourTransform(type, ids, mixed.m_value, labelDeltas, fromKeyFrameSet)) continue;
        ApplyBillboardTransform(type, ids, mixed.m_value, billboardTransforms);
    }
}

void AnimationHelper::ApplyOriginTransform(AnimTransform type, const AnimBase& skeleton, const Array<LabelData>& labels,
                                           Bones bones, uint32_t slot, int32_t originToApply,
                                           const Vector3T<float>& value, Vector3T<float>& pivot) {
    // Types other than ORIGIN move the pivot only when they name an origin slot; without one they
    // keep the pivot left by an earlier slot.
    if (type != AnimTransform::ORIGIN && originToApply == -1) return;
    const uint32_t source = originToApply == -1 ? slot : uint32_t(originToApply);
    if (source >= skeleton.GetTransformCount()) return;
    pivot = CalculateCentreOfLabels(labels, skeleton.GetTransformLabels(source), bones);
    if (type == AnimTransform::ORIGIN) pivot += value;
}

Vector3T<float> AnimationHelper::CalculateCentreOfLabels(const Array<LabelData>& labels,
                                                         const Array<uint16_t>& labelIds, Bones bones) {
    const Vector3T<float> zero(0.0f, 0.0f, 0.0f);
    if (labelIds.empty() || labels.empty()) return zero;
    const uint64_t n = bones.size() < labels.size() ? bones.size() : labels.size();
    Vector3T<float> sum = zero;
    int64_t total = 0;
    for (uint64_t k = 0; k < labelIds.size(); ++k) {
        const uint16_t id = labelIds[k];
        // An id indexes both labels and bones, so it must lie within the shorter of the two.
        if (id >= n) continue;
        const LabelData& label = labels[id];
        // Each centre is moved by its bone's current matrix and weighted by vertex count: 10
        // vertices at x 0 and 30 at x 4 give 120 / 40 = 3.
        sum += (label.m_centre * bones[id]) * float(label.m_vertexCount);
        total += label.m_vertexCount;
    }
    return total != 0 ? sum * (1.0f / float(total)) : zero;
}

bool AnimationHelper::ApplyBoneTransform(AnimTransform type, const Array<uint16_t>& labelIds,
                                         const Vector3T<float>& value, const Vector3T<float>& cosines,
                                         const math::QuaternionT<float>& rotation, bool useQuaternion,
                                         const Vector3T<float>& pivot, Bones bones) {
    switch (type) {
        case AnimTransform::TRANSLATE:
            for (uint64_t k = 0; k < labelIds.size(); ++k) {
                if (labelIds[k] < bones.size()) bones[labelIds[k]].m[3] += value;  // after the bone's transform
            }
            return true;
        case AnimTransform::ROTATE: {
            Matrix43T<float> r;
            if (useQuaternion) {
                r.Set(rotation, pivot);
            } else {
                r.Set(math::Matrix33RotationSinCos(value, cosines), pivot);
            }
            for (uint64_t k = 0; k < labelIds.size(); ++k) {
                if (labelIds[k] >= bones.size()) continue;
                Matrix43T<float>& m = bones[labelIds[k]];
                // Only the subtraction is written out, because r carries the pivot as its
                // translation and the multiplication puts it back.
                m.m[3] -= pivot;
                m *= r;
            }
            return true;
        }
        case AnimTransform::SCALE:
            for (uint64_t k = 0; k < labelIds.size(); ++k) {
                if (labelIds[k] >= bones.size()) continue;
                Matrix43T<float>& m = bones[labelIds[k]];
                m.m[3] -= pivot;
                // Row 3 is scaled too, which is why the pivot is taken off first: translation 5,
                // pivot 3 and scale 2 give (5 - 3) * 2 + 3 = 7.
                for (Vector3T<float>& row : m.m) row *= value;
                m.m[3] += pivot;
            }
            return true;
        default: return false;
    }
}

bool AnimationHelper::ApplyColourTransform(AnimTransform type, const Array<uint16_t>& labelIds,
                                           const Vector3T<float>& value, WrapArray<float> labelDeltas,
                                           bool fromKeyFrameSet) {
    if (type == AnimTransform::COLOUR) {
        const Vector3T<float> f = fromKeyFrameSet ? Vector3T<float>(1.0f / 255.0f, 1.0f / 255.0f, 1.0f / 255.0f)
                                                  : Vector3T<float>(1.0f / 64.0f, 1.0f / 64.0f, 1.0f / 256.0f);
        for (uint64_t k = 0; k < labelIds.size(); ++k) {
            const uint64_t at = uint64_t(labelIds[k]) * 4;
            if (at + 2 >= labelDeltas.size()) continue;
            labelDeltas[at] += value.x * f.x;
            labelDeltas[at + 1] += value.y * f.y;
            labelDeltas[at + 2] += value.z * f.z;
        }
        return true;
    }
    if (type == AnimTransform::TRANSPARENCY) {
        for (uint64_t k = 0; k < labelIds.size(); ++k) {
            const uint64_t at = uint64_t(labelIds[k]) * 4 + 3;
            if (at >= labelDeltas.size()) continue;
            // The two sources run in opposite directions. From a key frame set 1 changes nothing
            // and 0 takes off a full 1; otherwise 0 changes nothing and 16 takes off 128 / 255,
            // about 0.5.
            labelDeltas[at] -= fromKeyFrameSet ? 1.0f - value.x : value.x * 8.0f / 255.0f;
        }
        return true;
    }
    return false;
}

bool AnimationHelper::ApplyBillboardTransform(AnimTransform type, const Array<uint16_t>& labelIds,
                                              const Vector3T<float>& value, WrapArray<float> billboardTransforms) {
    if (!IsBillboardTransform(type)) return false;
    for (uint64_t k = 0; k < labelIds.size(); ++k) {
        const uint64_t at = uint64_t(labelIds[k]) * 8;
        // The whole record of eight floats must fit, so label 2 needs floats 16 to 23.
        if (at + 7 >= billboardTransforms.size()) continue;
        switch (type) {
            case AnimTransform::BILLBOARD_TRANSLATE:
                billboardTransforms[at] += value.x;
                billboardTransforms[at + 1] += value.y;
                break;
            case AnimTransform::BILLBOARD_ROTATE: billboardTransforms[at + 4] += value.x; break;
            default:
                // Scale multiplies while the other kinds add, so these two floats must start at 1;
                // from 0 they would stay 0.
                billboardTransforms[at + 2] *= value.x;
                billboardTransforms[at + 3] *= value.y;
                break;
        }
    }
    return true;
}

WrapArray<math::Vector4T<float>> AnimationHelper::VectorArryFromLabelDeltas(WrapArray<float> labelDeltas) {
    static_assert(sizeof(math::Vector4T<float>) == 4 * sizeof(float));
    return WrapArray<math::Vector4T<float>>(reinterpret_cast<math::Vector4T<float>*>(labelDeltas.data()),
                                            labelDeltas.size() / 4);
}

}  // namespace tvk::graphics
