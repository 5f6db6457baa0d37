// Applying an animation: the pose goes on the resolved model, the geometry
// stays, and faces whose labels the pose makes more transparent are split
// into batches of their own (drawn after the opaque ones).
#include <algorithm>
#include <map>

#include "core/assert.h"
#include "engine_model_names.h"
#include "operations.h"
#include "pose_state_heptar.h"

namespace tvk::quellmark::dash3d {

// The affected labels are read from the pose as GetNextPose returns it, before the placement or
// the input's own state is chained to it, so only this pose decides which faces are split off. The
// split runs last because it needs both those labels and the finished model.
ResolvedModel AnimateBaseOperation::Apply(const ResolvedModel& input, const OperationRecordEntry* previous) const {
    shared_ptr<PoseStateHeptar> pose = GetNextPose(input, previous);
    if (input.GetModel() && pose) LoadTransparencyAffectedLabels(*input.GetModel(), *pose);
    // The placement moves into the pose, so the model keeps its geometry.
    if (pose && !IsIdentity(input.GetLocalTransform()))
        pose = tvk::make_shared<ChainedPoseStateHeptar>(
            tvk::make_shared<TransformedPoseStateHeptar>(math::Matrix43T<float>(input.GetLocalTransform())), pose);
    // With both states present the input's own state comes first in the chain and the new pose
    // second. With only one of them, that one is used unchained, and with neither the result has
    // no state.
    shared_ptr<PoseStateHeptar> stacked = pose;
    if (input.GetAnimationState() && pose)
        stacked = tvk::make_shared<ChainedPoseStateHeptar>(input.GetAnimationState(), pose);
    else if (!pose)
        stacked = input.GetAnimationState();
    // When there is a pose it already carries the placement, so passing the transform again here
    // would place the model twice.
    const ResolvedModel animated(input.GetModel(), stacked, math::Matrix44T<float>());
    return SeparateFacesByLabelTransparency(input, animated, previous);
}

// Fills m_affectedLabels once for this operation; later calls return at once, whatever pose they
// are given. A set that is present but empty means the labels were looked at and none is affected,
// which is not the same as not having looked.
void AnimateBaseOperation::LoadTransparencyAffectedLabels(const Model& model, const PoseStateHeptar& pose) const {
    if (m_affectedLabels) return;
    m_affectedLabels.emplace();
    for (const GeometryBatchInstancePtr& instance : model.GetBatchList()) {
        if (!instance->GetBatch()) continue;
        for (const auto& [label, slot] : instance->GetBatch()->GetLabelIDMap()) {
            (void)slot;
            // A delta that does not compare (NaN) counts as affected too.
            if (!(pose.GetLabelTransparencyDelta(label) >= 0.0f)) m_affectedLabels->insert(label);
        }
    }
}

// The earlier batching fits only if it was made from the very same model object and split on the
// same labels. SeparateFacesByLabelTransparency calls this once its own label set is known to be
// non-empty, so equality also proves that the previous output really was split.
bool AnimateBaseOperation::CanReusePreviousTransparencyBatching(const ResolvedModel& input,
                                                                const OperationRecordEntry* previous) const {
    // The type test has to come before the static_cast below, which relies on it.
    if (previous == nullptr || previous->GetOperation()->GetType() != GetType()) return false;
    if (input.GetModel().get() != previous->GetInputModel().GetModel().get()) return false;
    const auto& theirs = static_cast<const AnimateBaseOperation&>(*previous->GetOperation()).m_affectedLabels;
    return theirs == m_affectedLabels;
}

namespace {

// Faces [from, to) of `source` (indices and the per-face colour and
// transparency) appended to `out`.
void PushFaceRange(const GeometryBatch& source, size_t from, size_t to, GeometryBatch& out) {
    const std::vector<uint16_t>& indices = source.GetVertexIndexBuffer();
    std::vector<uint16_t>& dest = out.GetVertexIndexBuffer();
    for (size_t f = from; f < to; ++f) {
        for (size_t k = 0; k < 3; ++k) dest.push_back(indices[3 * f + k]);
        // A colour or transparency buffer may be empty, so each is tested on its own; an empty one
        // stays empty in the half instead of being read past its end.
        if (f < source.GetFaceHSLBuffer().size()) out.GetFaceHSLBuffer().push_back(source.GetFaceHSLBuffer()[f]);
        if (f < source.GetFaceTransparencyBuffer().size())
            out.GetFaceTransparencyBuffer().push_back(source.GetFaceTransparencyBuffer()[f]);
    }
}

// A copy of the instance over a deep copy of its batch without faces or labels.
GeometryBatchInstancePtr CopyBatchInstanceVertices(const GeometryBatchInstance& instance) {
    auto copy = ::tvk::graphics::MakeGeometryBatchInstance(instance);
    // The vertices stay complete in both halves, so the source's indices can be copied over
    // without renumbering. The batch must be a copy of its own, as the lists cleared below would
    // otherwise be the source's.
    shared_ptr<GeometryBatch> batch = tvk::make_shared<GeometryBatch>(*instance.GetBatch());
    for (unsigned lod = 0; lod < GeometryBatch::MAX_LOD_LEVELS; ++lod) batch->GetVertexIndexBuffer(lod).clear();
    batch->GetFaceHSLBuffer().clear();
    batch->GetFaceTransparencyBuffer().clear();
    batch->GetLabelIDMap().clear();
    copy->SetBatch(batch);
    return copy;
}

}  // namespace

std::vector<AnimateBaseOperation::SeparatedIndexCount> AnimateBaseOperation::SplitBatchIndices(
    const GeometryBatch& source, const LabelSet& affected, GeometryBatch& a, GeometryBatch& b,
    std::vector<uint8_t>* halves) {
    // The batch maps label to slot while a vertex stores only the slot, so the map is turned round
    // to find a face's label.
    std::map<uint16_t, uint16_t> inverse;
    for (const auto& [label, slot] : source.GetLabelIDMap()) inverse[slot] = label;
    const size_t n = source.GetIndexCount() / 3;
    const std::vector<uint16_t>& indices = source.GetVertexIndexBuffer();
    const auto& pos = source.GetVertexDataBufferPos();
    std::vector<SeparatedIndexCount> counts;
    counts.reserve(n + 1);
    size_t start = 0;
    // Faces are copied in runs, each written when the side changes. Starting on b is harmless: if
    // face 0 belongs to a, the flush is the empty range [0, 0). With only face 2 of four affected,
    // [0, 2) goes to a, [2, 3) to b and [3, 4) to a, so each half keeps the source order.
    bool toB = true;
    for (size_t f = 0; f < n; ++f) {
        counts.push_back({uint16_t(a.GetIndexCount()), uint16_t(b.GetIndexCount())});
        // The first corner alone decides the face's label; the other two are not looked at. An
        // index beyond the vertex buffer falls back to slot 0.
        const uint16_t first = indices[3 * f];
        const uint8_t slot = first < pos.size() ? pos[first].labelSlot : 0;
        const auto it = inverse.find(slot);
        // A face without a label is never made transparent by a pose.
        const bool isAffected = it != inverse.end() && affected.count(it->second) != 0;
        // One byte per source face, 0 for a and 1 for b: the values UpdateBatchExternalIndexList
        // compares with its `which` argument.
        if (halves != nullptr) halves->push_back(isAffected ? 1 : 0);
        if (!isAffected) {
            if (toB) {
                PushFaceRange(source, start, f, b);
                start = f;
                toB = false;
            }
            // Each half lists only the labels its own faces use. A label is either affected or
            // not, so it can't end up in both maps.
            if (it != inverse.end()) a.GetLabelIDMap()[it->second] = slot;
        } else {
            if (!toB) {
                PushFaceRange(source, start, f, a);
                start = f;
                toB = true;
            }
            b.GetLabelIDMap()[it->second] = slot;
        }
    }
    // The last run has no change of side after it to flush it, so it is written here.
    PushFaceRange(source, start, n, toB ? b : a);
    counts.push_back({uint16_t(a.GetIndexCount()), uint16_t(b.GetIndexCount())});
    return counts;
}

void AnimateBaseOperation::UpdateBatchExternalIndexList(GeometryBatchInstance& half, const std::vector<uint8_t>& halves,
                                                        uint8_t which) {
    // Faces of this half before each source face: a section's face range
    // [s, e) becomes [before[s], before[e]) in the half.
    std::vector<uint32_t> before(halves.size() + 1, 0);
    // For halves 0, 0, 1, 0 and which 0, before is 0, 1, 2, 2, 3. A section over faces [1, 4),
    // indices 3 to 12, becomes faces [1, 3), indices 3 to 9.
    for (size_t f = 0; f < halves.size(); ++f) before[f + 1] = before[f] + (halves[f] == which ? 1 : 0);
    const uint32_t faces = uint32_t(halves.size());
    std::vector<::tvk::graphics::SourceModelExternalIndexSection>& sections = half.GetSourceModelExternalIndexList();
    std::vector<::tvk::graphics::SourceModelExternalIndexSection> kept;
    kept.reserve(sections.size());
    for (::tvk::graphics::SourceModelExternalIndexSection section : sections) {
        auto& range = section.m_indexRanges[0];
        const uint32_t s = std::min(range.m_start / 3, faces), e = std::min(range.m_end / 3, faces);
        // Both ends are clamped to the face count, and max(s, e) turns a reversed range into an
        // empty one, so the length can't wrap below zero.
        range = {before[s] * 3, before[std::max(s, e)] * 3};
        // The halves' index lists were cleared at every level and only the base one is refilled,
        // so the ranges of the other levels must be empty too.
        for (unsigned lod = 1; lod < section.m_indexRanges.size(); ++lod) section.m_indexRanges[lod] = {0, 0};
        if (range.Length() != 0) kept.push_back(section);
    }
    sections = std::move(kept);
    half.RebuildRangeOnlySections();
}

ResolvedModel AnimateBaseOperation::SeparateFacesByLabelTransparency(const ResolvedModel& input,
                                                                     const ResolvedModel& animated,
                                                                     const OperationRecordEntry* previous) const {
    if (!m_affectedLabels || m_affectedLabels->empty() || !animated.GetModel()) return animated;
    // Only the batches come from the previous output; the pose is this frame's, so the model keeps
    // moving without being split again.
    if (CanReusePreviousTransparencyBatching(input, previous))
        return ResolvedModel(previous->GetOutputModel().GetModel(), animated.GetAnimationState(),
                             animated.GetLocalTransform());
    shared_ptr<Model> copy = CloneModel(*animated.GetModel(), ModelCopyType::SHARE);
    Model::BatchList out;
    out.reserve(copy->GetBatchCount() * 2);
    for (const GeometryBatchInstancePtr& instance : copy->GetBatchList()) {
        if (!instance->GetBatch()) continue;
        GeometryBatchInstancePtr a = CopyBatchInstanceVertices(*instance);
        GeometryBatchInstancePtr b = CopyBatchInstanceVertices(*instance);
        std::vector<uint8_t> halves;
        SplitBatchIndices(*instance->GetBatch(), *m_affectedLabels, *a->GetBatch(), *b->GetBatch(), &halves);
        UpdateBatchExternalIndexList(*a, halves, 0);
        UpdateBatchExternalIndexList(*b, halves, 1);
        // An empty half is dropped, so a batch whose faces all fall on one side still gives a
        // single batch. Pushing a before b keeps the affected faces behind the others of their
        // batch.
        if (a->GetBatch()->GetIndexCount() != 0) out.push_back(std::move(a));
        if (b->GetBatch()->GetIndexCount() != 0) out.push_back(std::move(b));
    }
    copy->ReplaceBatches(std::move(out));
    return ResolvedModel(copy, animated.GetAnimationState(), animated.GetLocalTransform());
}

}  // namespace tvk::quellmark::dash3d
