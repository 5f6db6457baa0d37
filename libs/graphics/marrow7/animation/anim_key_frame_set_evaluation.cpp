// Evaluating a loaded key-frame set at a time: joint poses, label deltas and
// billboard transforms, and the older-transform form for runtime use.
#include "graphics/marrow7/animation/anim_key_frame_sample.h"
#include "graphics/marrow7/animation/anim_key_frame_set.h"
#include "graphics/marrow7/animation/animation_constants.h"
#include "graphics/marrow7/animation/animation_helper.h"
#include "graphics/marrow5/animation_frame_mw5.h"

namespace tvk::graphics {

namespace {
const Array<Joint> kNoJoints;

// The set's bind pose, or none when the skeleton lacks that pose.
const Array<Joint>& BindPoseOf(const AnimBase& base, uint8_t bindID) {
    return bindID < base.GetBindPoseCount() ? base.GetBindPose(bindID) : kNoJoints;
}
}  // namespace

float AnimKeyFrameSet::SampleCurveWithDefault(const std::vector<AnimCurve>& curves,
                                              WrapArray<AnimCurveSegmentCacheData> entries, uint32_t index,
                                              float time, float defaultValue) {
    if (index >= curves.size() || curves[index].GetNumKeys() == 0 || index >= entries.size()) return defaultValue;
    return curves[index].GetValue(time, entries[index]);
}

void AnimKeyFrameSet::GetJointPosesFromKeyFrameData(WrapArray<JointPose> poses, float time,
                                                    AnimCurveSegmentCacheBase& cache) const {
    if (m_base == nullptr) return;
    AnimCurveCacheArrays arrays = cache.GetCacheArrays();
    const Array<Joint>& bindPose = BindPoseOf(*m_base, m_bindID);
    for (uint64_t j = 0; j < poses.size() && j < bindPose.size(); ++j) {
        JointPose& pose = poses[j];
        pose.m_rotation = math::QuaternionT<float>::IDENTITY;
        pose.m_translation = {0.0f, 0.0f, 0.0f, 0.0f};
        pose.m_scale = {1.0f, 1.0f, 1.0f, 1.0f};
        const Joint& bind = bindPose[j];
        const std::vector<AnimCurve>* curves = j < m_jointCurves.size() ? &m_jointCurves[j] : nullptr;
        WrapArray<AnimCurveSegmentCacheData> entries =
            j < arrays.size() ? arrays[j] : WrapArray<AnimCurveSegmentCacheData>();
        const math::Vector3T<float>* binds[3] = {&bind.GetLocalBindRotate(), &bind.GetLocalBindTranslate(),
                                                 &bind.GetLocalBindScale()};
        float slot[9];
        for (uint32_t s = 0; s < 9; ++s) {
            const math::Vector3T<float>& b = *binds[s / 3];
            const float bindValue = s % 3 == 0 ? b.x : s % 3 == 1 ? b.y : b.z;
            slot[s] = curves != nullptr ? SampleCurveWithDefault(*curves, entries, s, time, bindValue) : bindValue;
        }
        math::QuaternionT<float> q;
        q.FromYawPitchRoll(slot[1], slot[0], slot[2]);
        q.z = -q.z;
        q.w = -q.w;
        pose.m_rotation = q;
        pose.m_translation = {slot[3], slot[4], -slot[5], 1.0f};
        pose.m_scale = {slot[6], slot[7], slot[8], 1.0f};
    }
}

void AnimKeyFrameSet::GetColourLabelDeltas(const std::vector<AnimCurve>& curves,
                                           WrapArray<AnimCurveSegmentCacheData> entries, const Array<uint16_t>& labels,
                                           float time, WrapArray<float> labelDeltas) {
    float value[3];
    for (uint32_t s = 0; s < 3; ++s) {
        value[s] = SampleCurveWithDefault(curves, entries, s, time, AnimationConstants::IDENTITY_LABELDELTAS[s]);
    }
    for (uint64_t k = 0; k < labels.size(); ++k) {
        const uint64_t at = uint64_t(labels[k]) * 4;
        if (at + 3 >= labelDeltas.size()) continue;
        for (uint32_t s = 0; s < 3; ++s) labelDeltas[at + s] += value[s];
    }
}

void AnimKeyFrameSet::GetAlphaLabelDeltas(const std::vector<AnimCurve>& curves,
                                          WrapArray<AnimCurveSegmentCacheData> entries, const Array<uint16_t>& labels,
                                          float time, WrapArray<float> labelDeltas) {
    const float value = SampleCurveWithDefault(curves, entries, 0, time, AnimationConstants::IDENTITY_DELTA[3]);
    for (uint64_t k = 0; k < labels.size(); ++k) {
        const uint64_t at = uint64_t(labels[k]) * 4 + 3;
        if (at < labelDeltas.size()) labelDeltas[at] += value;
    }
}

void AnimKeyFrameSet::GetBillboardTransforms(AnimTransform kind, const std::vector<AnimCurve>& curves,
                                             WrapArray<AnimCurveSegmentCacheData> entries,
                                             const Array<uint16_t>& labels, float time,
                                             WrapArray<float> billboardTransforms) {
    const std::array<float, 8>& identity = AnimationConstants::IDENTITY_BILLBOARDTRANSFORM;
    for (uint64_t k = 0; k < labels.size(); ++k) {
        const uint64_t at = uint64_t(labels[k]) * 8;
        if (at + 7 >= billboardTransforms.size()) continue;
        switch (kind) {
            case AnimTransform::BILLBOARD_TRANSLATE:
                billboardTransforms[at] += SampleCurveWithDefault(curves, entries, 3, time, identity[0]);
                billboardTransforms[at + 1] += SampleCurveWithDefault(curves, entries, 4, time, identity[1]);
                break;
            case AnimTransform::BILLBOARD_ROTATE:
                billboardTransforms[at + 4] += SampleCurveWithDefault(curves, entries, 0, time, identity[4]);
                break;
            default:
                billboardTransforms[at + 2] *= SampleCurveWithDefault(curves, entries, 6, time, identity[2]);
                billboardTransforms[at + 3] *= SampleCurveWithDefault(curves, entries, 7, time, identity[3]);
                break;
        }
    }
}

void AnimKeyFrameSet::GetLabelDeltasAndBillboardTransforms(WrapArray<float> labelDeltas,
                                                           WrapArray<float> billboardTransforms, float time,
                                                           AnimCurveSegmentCacheBase& cache) const {
    if (m_base == nullptr) return;
    AnimCurveCacheArrays arrays = cache.GetCacheArrays();
    for (uint32_t i = 0; i < m_transformCurves.size() && i < m_base->GetTransformCount(); ++i) {
        const std::vector<AnimCurve>& curves = m_transformCurves[i];
        WrapArray<AnimCurveSegmentCacheData> entries =
            i < arrays.size() ? arrays[i] : WrapArray<AnimCurveSegmentCacheData>();
        const Array<uint16_t>& labels = m_base->GetTransformLabels(i);
        const AnimTransform kind = m_base->GetTransformType(i);
        if (IsBillboardTransform(kind)) {
            GetBillboardTransforms(kind, curves, entries, labels, time, billboardTransforms);
        } else if (kind == AnimTransform::COLOUR) {
            GetColourLabelDeltas(curves, entries, labels, time, labelDeltas);
        } else if (kind == AnimTransform::TRANSPARENCY) {
            GetAlphaLabelDeltas(curves, entries, labels, time, labelDeltas);
        }
    }
}

void AnimKeyFrameSet::GetRuntimeTransforms(VertexTransformData& out, AnimCurveCacheArrays caches, float time,
                                           const Array<bool>* mask, bool maskValue) const {
    if (m_base == nullptr) return;
    math::Vector3T<float> pivot(0.0f, 0.0f, 0.0f);
    uint32_t originCounter = 0;
    const Joint* joint = nullptr;
    for (uint32_t i = 0; i < m_transformCurves.size() && i < m_base->GetTransformCount(); ++i) {
        const AnimTransform kind = m_base->GetTransformType(i);
        if (mask != nullptr && i < mask->size() && (*mask)[i] != maskValue && kind != AnimTransform::ORIGIN) continue;
        const Array<uint16_t>& labels = m_base->GetTransformLabels(i);
        if (kind == AnimTransform::ORIGIN) {
            joint = m_base->GetJointByOriginMappedID(originCounter++, m_bindID);
            if (joint != nullptr) {
                pivot = joint->GetWorldBind().GetPos();
                pivot.z = -pivot.z;
            }
        }
        if (m_transformCurves[i].empty()) continue;
        AnimationFrameMW5Transform converted;
        WrapArray<AnimCurveSegmentCacheData> entries =
            i < caches.size() ? caches[i] : WrapArray<AnimCurveSegmentCacheData>();
        converted.ConvertFromCurves(kind, i, m_transformCurves[i], entries, time,
                                    math::Vector3T<float>(-1.0f, -1.0f, -1.0f), joint);
        if (kind == AnimTransform::ORIGIN) continue;
        if (AnimationHelper::ApplyBoneTransform(kind, labels, converted.m_value, converted.m_cosines,
                                                converted.m_rotation, true, pivot, out.GetBoneTransforms())) {
            continue;
        }
        if (AnimationHelper::ApplyBillboardTransform(kind, labels, converted.m_value, out.GetBillboardLabelTransforms())) {
            continue;
        }
        AnimationHelper::ApplyColourTransform(kind, labels, converted.m_value, out.GetLabelDeltas(), true);
    }
}

void AnimKeyFrameSample::SampleKeyFrameSet(const AnimKeyFrameSet* set, float time,
                                           AnimCurveSegmentCacheBase& jointCache,
                                           AnimCurveSegmentCacheBase& labelCache) {
    if (set == nullptr || set->GetBase() == nullptr) return;
    const AnimBase& base = *set->GetBase();
    const uint64_t joints = BindPoseOf(base, set->GetBindID()).size();
    if (m_pose.size() != joints) m_pose = Array<JointPose>(joints);
    set->GetJointPosesFromKeyFrameData(WrapArray<JointPose>(m_pose.data(), m_pose.size()), time, jointCache);
    const uint64_t labels = uint64_t(base.GetMaxLabelID()) + 1;
    m_labelDeltas = Array<float>(labels * 4);
    m_billboardTransforms = Array<float>(labels * 8);
    for (uint64_t i = 0; i < m_billboardTransforms.size(); ++i) {
        m_billboardTransforms[i] = AnimationConstants::IDENTITY_BILLBOARDTRANSFORM[i % 8];
    }
    set->GetLabelDeltasAndBillboardTransforms(WrapArray<float>(m_labelDeltas.data(), m_labelDeltas.size()),
                                              WrapArray<float>(m_billboardTransforms.data(),
                                                               m_billboardTransforms.size()),
                                              time, labelCache);
    m_hasSampleData = true;
}

}  // namespace tvk::graphics
