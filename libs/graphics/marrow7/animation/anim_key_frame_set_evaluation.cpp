// Evaluating a loaded key-frame set at a time: joint poses, label deltas and
// billboard transforms, the older-transform form for runtime use, and the
// developer display of the curves.
#include <algorithm>
#include <cmath>

#include "core/no_coverage.h"
#include "graphics/marrow7/animation/anim_key_frame_sample.h"
#include "graphics/marrow7/animation/anim_key_frame_set.h"
#include "graphics/marrow7/animation/animation_constants.h"
#include "graphics/marrow7/animation/animation_helper.h"
#include "graphics/marrow5/animation_frame_mw5.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"

namespace tvk::graphics {

namespace {
// Gives BindPoseOf an empty array with static lifetime to return by reference.
const Array<Joint> kNoJoints;

// The set's bind pose, or none when the skeleton lacks that pose.
const Array<Joint>& BindPoseOf(const AnimBase& base, uint8_t bindID) {
    return bindID < base.GetBindPoseCount() ? base.GetBindPose(bindID) : kNoJoints;
}
}  // namespace

float AnimKeyFrameSet::SampleCurveWithDefault(const std::vector<AnimCurve>& curves,
                                              WrapArray<AnimCurveSegmentCacheData> entries, uint32_t index,
                                              float time, float defaultValue) {
    // A curve without keys evaluates to 0, which would be wrong where the neutral value is
    // something else, such as a scale of 1, so such slots take the caller's default. So do slots
    // without a cache entry, since GetValue needs one to write to.
    if (index >= curves.size() || curves[index].GetNumKeys() == 0 || index >= entries.size()) return defaultValue;
    return curves[index].GetValue(time, entries[index]);
}

void AnimKeyFrameSet::GetJointPosesFromKeyFrameData(WrapArray<JointPose> poses, float time,
                                                    AnimCurveSegmentCacheBase& cache) const {
    if (m_base == nullptr) return;
    AnimCurveCacheArrays arrays = cache.GetCacheArrays();
    const Array<Joint>& bindPose = BindPoseOf(*m_base, m_bindID);
    // Stops at the shorter of the two arrays; poses beyond the bind pose are left as they were.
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
            // s / 3 picks rotation, translation or scale and s % 3 the axis: slot 5 is binds[1].z,
            // the bind translation along z.
            const math::Vector3T<float>& b = *binds[s / 3];
            const float bindValue = s % 3 == 0 ? b.x : s % 3 == 1 ? b.y : b.z;
            // A curve replaces the bind value and is not added to it, so a joint may animate some
            // slots and keep the bind pose in the others.
            slot[s] = curves != nullptr ? SampleCurveWithDefault(*curves, entries, s, time, bindValue) : bindValue;
        }
        math::QuaternionT<float> q;
        // Yaw is the rotation about y, pitch about x and roll about z, hence slots 1, 0, 2.
        q.FromYawPitchRoll(slot[1], slot[0], slot[2]);
        // Negating z and w gives the same rotation as negating x and y, because q and -q turn
        // alike. Turns about x and y are therefore reversed and those about z kept, which is the
        // rotation mirrored along z and matches the negated z of the translation below. For
        // example (0.6, 0, 0, 0.8) becomes (0.6, 0, 0, -0.8), the inverse turn, while (0, 0, 0.6,
        // 0.8) becomes (0, 0, -0.6, -0.8), the same turn.
        q.z = -q.z;
        q.w = -q.w;
        pose.m_rotation = q;
        // The sign flip applies to bind values as well as sampled ones, since both arrive through
        // slot.
        pose.m_translation = {slot[3], slot[4], -slot[5], 1.0f};
        pose.m_scale = {slot[6], slot[7], slot[8], 1.0f};
    }
}

void AnimKeyFrameSet::GetColourLabelDeltas(const std::vector<AnimCurve>& curves,
                                           WrapArray<AnimCurveSegmentCacheData> entries, const Array<uint16_t>& labels,
                                           float time, WrapArray<float> labelDeltas) {
    float value[3];
    // Sampled once ahead of the label loop, because every label of the transform gets the same
    // three values.
    for (uint32_t s = 0; s < 3; ++s) {
        value[s] = SampleCurveWithDefault(curves, entries, s, time, AnimationConstants::IDENTITY_LABELDELTAS[s]);
    }
    for (uint64_t k = 0; k < labels.size(); ++k) {
        const uint64_t at = uint64_t(labels[k]) * 4;
        // Each label owns four floats, three of colour and then transparency: label 5 has 20 to
        // 23. A label whose whole block does not fit is skipped, though only the first three are
        // written here.
        if (at + 3 >= labelDeltas.size()) continue;
        for (uint32_t s = 0; s < 3; ++s) labelDeltas[at + s] += value[s];
    }
}

void AnimKeyFrameSet::GetAlphaLabelDeltas(const std::vector<AnimCurve>& curves,
                                          WrapArray<AnimCurveSegmentCacheData> entries, const Array<uint16_t>& labels,
                                          float time, WrapArray<float> labelDeltas) {
    const float value = SampleCurveWithDefault(curves, entries, 0, time, AnimationConstants::IDENTITY_DELTA[3]);
    for (uint64_t k = 0; k < labels.size(); ++k) {
        // The fourth float of the label's block, so label 5 writes element 23 and leaves its
        // colour alone.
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
        // Each label owns eight floats, of which this method changes 0 and 1 (translation), 2 and
        // 3 (scale) and 4 (rotation). Label 2 starts at 16, and its rotation is element 20.
        if (at + 7 >= billboardTransforms.size()) continue;
        switch (kind) {
            case AnimTransform::BILLBOARD_TRANSLATE:
                // The curves use the same nine-slot order as joints, so translation along x and y
                // is in slots 3 and 4, rotation in slot 0 and scale in slots 6 and 7.
                billboardTransforms[at] += SampleCurveWithDefault(curves, entries, 3, time, identity[0]);
                billboardTransforms[at + 1] += SampleCurveWithDefault(curves, entries, 4, time, identity[1]);
                break;
            case AnimTransform::BILLBOARD_ROTATE:
                billboardTransforms[at + 4] += SampleCurveWithDefault(curves, entries, 0, time, identity[4]);
                break;
            default:
                // Scales multiply, so several transforms on one label combine. The buffer must
                // already hold the identity block: starting from zero, the scale would stay zero
                // whatever the curves say.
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
    // Results accumulate in the caller's buffers, which are not cleared here, so transforms that
    // share a label add up. Kinds other than billboard, colour and transparency are passed over.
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
    // Pivot, joint and origin counter carry over from one transform to the next: an ORIGIN sets
    // them for the transforms after it, so the list must be walked in order.
    math::Vector3T<float> pivot(0.0f, 0.0f, 0.0f);
    uint32_t originCounter = 0;
    const Joint* joint = nullptr;
    for (uint32_t i = 0; i < m_transformCurves.size() && i < m_base->GetTransformCount(); ++i) {
        const AnimTransform kind = m_base->GetTransformType(i);
        // Origins pass the mask because skipping one would leave later transforms on the wrong
        // pivot and put the origin counter out of step. Transforms beyond the end of the mask are
        // applied.
        if (mask != nullptr && i < mask->size() && (*mask)[i] != maskValue && kind != AnimTransform::ORIGIN) continue;
        const Array<uint16_t>& labels = m_base->GetTransformLabels(i);
        if (kind == AnimTransform::ORIGIN) {
            // The counter advances for every origin, with or without curves. With origins at
            // transforms 0 and 4, transform 4 asks for mapped id 1.
            joint = m_base->GetJointByOriginMappedID(originCounter++, m_bindID);
            if (joint != nullptr) {
                pivot = joint->GetWorldBind().GetPos();
                // Flips z as the joint poses do. When no joint is found, the previous pivot stays
                // in force.
                pivot.z = -pivot.z;
            }
        }
        // Must come after the origin step, since an origin without curves still moves the pivot.
        if (m_transformCurves[i].empty()) continue;
        AnimationFrameMW5Transform converted;
        WrapArray<AnimCurveSegmentCacheData> entries =
            i < caches.size() ? caches[i] : WrapArray<AnimCurveSegmentCacheData>();
        converted.ConvertFromCurves(kind, i, m_transformCurves[i], entries, time,
                                    math::Vector3T<float>(-1.0f, -1.0f, -1.0f), joint);
        if (kind == AnimTransform::ORIGIN) continue;
        // The helpers are tried in turn, bone, then billboard, then colour; a true result ends the
        // work on this transform.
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

void AnimKeyFrameSet::RenderCurveDebug(const math::Matrix44T<float>& transform, int firstTransform,
                                       int transformCount, float markerTime, float timeStep, float rowHeight) const {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr || m_transformCurves.empty()) return;
    // Rotation, translation and scale slots in red, green and blue.
    static constexpr uint32_t kColours[9] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u,
                                             0xFF0000FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    // A row reaches rowHeight above and below its centre, plus a gap of one: a rowHeight of 5
    // gives 11. Three rows are reserved per transform, so two transforms make a total of 66.
    const float h = 2.0f * rowHeight + 1.0f;
    const float total = 3.0f * float(transformCount) * h;
    math::Matrix44T<float> base;
    base.SetToDiagonal(60.0f, 60.0f, 60.0f);
    math::Matrix44T<float> move;
    move.SetPos({(float(m_startFrame) - float(m_endFrame)) * 0.5f, total, 0.0f});
    base = base * move * transform;
    const auto line = [&](const math::Vector3T<float>& a, const math::Vector3T<float>& b, uint32_t colour) {
        collector->AddLine(base.TransformPoint(a), base.TransformPoint(b), DebugDataBasic(colour, 1));
    };
    // The marker spans the reserved height; rows start at y 0 and go downwards, and the move above
    // lifts them all by total.
    line({markerTime, 1.0f, 0.0f}, {markerTime, -total, 0.0f}, 0xFFFFFFFFu);
    const int last = int(m_transformCurves.size()) - 1;
    float originY = 0.0f;
    // Both ends are clamped to the last transform, so a start past the end shows that one: with 10
    // transforms, first 12 and count 3, only index 9 is drawn. Negative indices are skipped before
    // the cast to size_t and take up no row.
    for (int i = std::min(last, firstTransform); i <= std::min(last, firstTransform + transformCount - 1); ++i) {
        if (i < 0) continue;
        const std::vector<AnimCurve>& curves = m_transformCurves[size_t(i)];
        if (curves.empty()) {
            // Leaves the three reserved rows blank, so transforms without curves still hold their
            // place.
            originY -= 3.0f * h;
            continue;
        }
        for (size_t c = 0; c < curves.size(); ++c) {
            const AnimCurve& curve = curves[c];
            const uint32_t colour = kColours[c % 9];
            float largest = 0.0f;
            for (const AnimKey& k : curve.GetKeyList()) largest = std::max(largest, std::fabs(k.m_value));
            // Fits the largest magnitude to the row: with rowHeight 5 and a largest value of 20
            // the scale is 0.25, and a key of -8 is drawn at -2. An all-zero curve uses 1 to avoid
            // dividing by zero.
            const float scale = largest > 0.0f ? rowHeight / largest : 1.0f;
            // A new entry for each curve: the cache data does not say which curve it belongs to,
            // so a reused one could answer with the previous curve's segment.
            AnimCurveSegmentCacheData entry;
            // A step of zero or less would never reach the end of the sampling loop below.
            if (timeStep > 0.0f && curve.GetNumKeys() > 0) {
                math::Vector3T<float> previous(float(curve.GetStart()),
                                               curve.GetValue(float(curve.GetStart()), entry) * scale + originY, 0.0f);
                for (float t = float(curve.GetStart()) + timeStep; t <= float(curve.GetEnd()); t += timeStep) {
                    const math::Vector3T<float> next(t, curve.GetValue(t, entry) * scale + originY, 0.0f);
                    line(previous, next, colour);
                    previous = next;
                }
            }
            for (const AnimKey& k : curve.GetKeyList()) {
                const math::Vector3T<float> at(float(k.m_time), k.m_value * scale + originY, 0.0f);
                line({at.x, originY + rowHeight, 0.0f}, {at.x, originY - rowHeight, 0.0f}, colour);
                line(at - math::Vector3T<float>(1.0f, 0.0f, 0.0f), at + math::Vector3T<float>(1.0f, 0.0f, 0.0f), colour);
                line(at - math::Vector3T<float>(0.0f, 1.0f, 0.0f), at + math::Vector3T<float>(0.0f, 1.0f, 0.0f), colour);
                // Tangents are offsets from the key, the in-tangent drawn backwards. Their y is
                // scaled like the values, while x stays in frames.
                line(at, at + math::Vector3T<float>(-k.m_inTanX, -k.m_inTanY * scale, 0.0f), 0xFF008888u);
                line(at, at + math::Vector3T<float>(k.m_outTanX, k.m_outTanY * scale, 0.0f), 0xFF888800u);
            }
            originY -= h;
        }
    }
}

namespace {

// Every label's billboard starts as the identity: one block of eight a label,
// for every label id the base names (up to 32,768), in every sampled frame.
// A plain copy, outside coverage tracing.
TVK_NO_COVERAGE void FillIdentityBillboards(float* out, uint64_t labels) {
    const float* identity = AnimationConstants::IDENTITY_BILLBOARDTRANSFORM.data();
    // The caller must provide room for labels * 8 floats.
    for (uint64_t l = 0; l < labels; ++l) std::copy_n(identity, 8, out + l * 8);
}

}  // namespace

void AnimKeyFrameSample::SampleKeyFrameSet(const AnimKeyFrameSet* set, float time,
                                           AnimCurveSegmentCacheBase& jointCache,
                                           AnimCurveSegmentCacheBase& labelCache) {
    // Without a loaded set the sample is left untouched, including data and flag from an earlier
    // call.
    if (set == nullptr || set->GetBase() == nullptr) return;
    const AnimBase& base = *set->GetBase();
    const uint64_t joints = BindPoseOf(base, set->GetBindID()).size();
    // The old array can be reused when its size fits, because every joint's pose is overwritten
    // below. A skeleton without the bind pose gives no joints, but its labels are still sampled.
    if (m_pose.size() != joints) m_pose = Array<JointPose>(joints);
    set->GetJointPosesFromKeyFrameData(WrapArray<JointPose>(m_pose.data(), m_pose.size()), time, jointCache);
    // Label ids start at 0, so a largest id of 7 means 8 labels, 32 delta floats and 64 billboard
    // floats.
    const uint64_t labels = uint64_t(base.GetMaxLabelID()) + 1;
    // Made anew for each call, unlike the pose, because the deltas are added to what the array
    // holds and would otherwise pile up from sample to sample.
    m_labelDeltas = Array<float>(labels * 4);
    m_billboardTransforms = Array<float>(labels * 8);
    // Has to run before the label evaluation, which adds to and multiplies these blocks.
    FillIdentityBillboards(m_billboardTransforms.data(), labels);
    set->GetLabelDeltasAndBillboardTransforms(WrapArray<float>(m_labelDeltas.data(), m_labelDeltas.size()),
                                              WrapArray<float>(m_billboardTransforms.data(),
                                                               m_billboardTransforms.size()),
                                              time, labelCache);
    // Set once all three arrays are filled; the copying getters return empty arrays until then.
    m_hasSampleData = true;
}

}  // namespace tvk::graphics
