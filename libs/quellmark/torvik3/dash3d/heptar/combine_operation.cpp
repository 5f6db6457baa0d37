// Applying a combination: the input and every part merged into one model.
// Each animated piece's bone, joint and label identifiers are moved past
// those of the pieces before it, and its pose is moved to that range, so
// that all pieces animate independently in the combined model.
#include "core/assert.h"
#include "graphics/marrow7/model/model_combine_helper.h"
#include "graphics/marrow7/mw7_core.h"
#include "engine_model_names.h"
#include "operations.h"
#include "pose_state_heptar.h"
#include "quellmark/quellrendercore/quell_render_core.h"

namespace tvk::quellmark::dash3d {

namespace {

using Range = CombineOperation::LabelShiftRange;

// The materials the logic side sorts batches by; none until the texture
// definitions are in (or without a render core, as in tools).
const ::tvk::graphics::MaterialManager* CombiningMaterials() {
    if (QuellRenderCore_Impl::GetCore() == nullptr) return nullptr;
    return QuellRenderCore_LogicThread_Heptar::Instance().GetMaterialManagerForCombining();
}

void SetupInitialMaterials(Model& model, const ::tvk::graphics::MaterialManager* materials) {
    if (materials != nullptr) model.SetupInitialMaterials(*materials);
}

// A static piece's range: never read.
constexpr Range kPlaceholder{0, 65535, 0, 65535, 0, 0};

void ShiftLabelsAndCombineAnimation(shared_ptr<PoseStateHeptar>& combined, const shared_ptr<PoseStateHeptar>& pose,
                                    const Range& r) {
    if (!pose) return;
    shared_ptr<PoseStateHeptar> shifted = tvk::make_shared<ShiftedLabelRangePoseStateHeptar>(
        pose, r.m_boneBegin, r.m_boneEnd, r.m_jointBegin, r.m_jointEnd, r.m_labelBegin, r.m_labelEnd);
    combined = combined ? tvk::make_shared<ChainedPoseStateHeptar>(combined, shifted) : shifted;
}

void IncrementKeys(GeometryBatch::IdMap& map, uint16_t offset) {
    if (offset == 0 || map.empty()) return;
    GeometryBatch::IdMap shifted;
    for (const auto& [key, slot] : map) shifted.emplace_hint(shifted.end(), uint16_t(key + offset), slot);
    map.swap(shifted);
}

void IncrementOffset(uint16_t& offset, const GeometryBatch::IdMap& map) {
    if (!map.empty()) offset = std::max<uint16_t>(offset, uint16_t(map.rbegin()->first + 1));
}

struct Offsets {
    uint16_t m_bone = 0, m_joint = 0, m_label = 0;
};

void RelabelModelForAnimation(Model& model, Offsets& offsets) {
    for (GeometryBatchInstancePtr& instance : model.GetBatchList()) {
        if (!instance->GetBatch()) continue;
        GeometryBatch& b = *instance->GetBatch();
        IncrementKeys(b.GetBoneIDMap(), offsets.m_bone);
        IncrementKeys(b.GetJointIDMap(), offsets.m_joint);
        IncrementKeys(b.GetLabelIDMap(), offsets.m_label);
    }
    for (const GeometryBatchInstancePtr& instance : model.GetBatchList()) {
        if (!instance->GetBatch()) continue;
        const GeometryBatch& b = *instance->GetBatch();
        IncrementOffset(offsets.m_bone, b.GetBoneIDMap());
        IncrementOffset(offsets.m_joint, b.GetJointIDMap());
        IncrementOffset(offsets.m_label, b.GetLabelIDMap());
    }
}

// Places one piece: a static piece's transform is baked into its geometry,
// an animated piece's goes into its pose, which is shifted to a new range.
void UpdateTransformAndAnimationState(Model& model, shared_ptr<PoseStateHeptar>& combined,
                                      shared_ptr<PoseStateHeptar> pose, Offsets& offsets,
                                      const math::Matrix44T<float>& transform, CombineOperation::RangeList& ranges) {
    if (!IsIdentity(transform)) {
        if (pose)
            pose = TransformAnimationState(pose, transform);
        else
            BakeTransform(model, transform);
    }
    if (!pose) {
        ranges.push_back(kPlaceholder);
        return;
    }
    const Offsets before = offsets;
    RelabelModelForAnimation(model, offsets);
    const Range r{before.m_bone, offsets.m_bone, before.m_joint, offsets.m_joint, before.m_label, offsets.m_label};
    ranges.push_back(r);
    ShiftLabelsAndCombineAnimation(combined, pose, r);
}

}  // namespace

void SetModelExternalId(Model& model, int id) { model.ChangeSourceExternalIDs(id); }

bool CombineOperation::OnlyAnimationsChanged(const ResolvedModel& a, const ResolvedModel& b) {
    if (a.GetModel().get() != b.GetModel().get()) return false;
    if (bool(a.GetAnimationState()) != bool(b.GetAnimationState())) return false;
    // A posed piece carries its placement in its pose.
    return a.GetAnimationState() || a.GetLocalTransform() == b.GetLocalTransform();
}

ResolvedModel CombineOperation::Apply(const ResolvedModel& input, const OperationRecordEntry* previous) const {
    if (m_buffers.empty()) return input;
    ResolvedModel output;
    if (previous != nullptr && previous->GetOperation()->GetType() == COMBINE &&
        TryReuseModelCombination(input, *previous, output))
        return output;
    return ApplyFresh(input, previous);
}

bool CombineOperation::TryReuseModelCombination(const ResolvedModel& input, const OperationRecordEntry& previous,
                                                ResolvedModel& output) const {
    const CombineOperation& p = static_cast<const CombineOperation&>(*previous.GetOperation());
    if (!OnlyAnimationsChanged(input, previous.GetInputModel())) return false;
    if (m_buffers.size() != p.m_buffers.size()) return false;
    for (size_t i = 0; i < m_buffers.size(); ++i) {
        // Resolving against last frame's part here fills the part's cache for the rest of this frame.
        const ResolvedModel now = m_buffers[i].Resolve(&p.m_buffers[i]);
        const ResolvedModel then = p.m_buffers[i].Resolve(nullptr);
        if (!OnlyAnimationsChanged(now, then)) return false;
    }
    // Without a range per piece the previous combination cannot be relabelled.
    if (!p.m_labelShiftRanges || p.m_labelShiftRanges->size() != m_buffers.size() + 1) return false;
    m_labelShiftRanges = p.m_labelShiftRanges;
    output = ResolvedModel(previous.GetOutputModel().GetModel(), RelabelAnimationsForModelSet(input),
                           math::Matrix44T<float>());
    return true;
}

shared_ptr<PoseStateHeptar> CombineOperation::RelabelAnimationsForModelSet(const ResolvedModel& input) const {
    shared_ptr<PoseStateHeptar> combined;
    const RangeList& ranges = *m_labelShiftRanges;
    ShiftLabelsAndCombineAnimation(
        combined, TransformAnimationState(input.GetAnimationState(), input.GetLocalTransform()), ranges[0]);
    for (size_t g = 1; g <= m_buffers.size(); ++g) {
        const ResolvedModel& r = m_buffers[g - 1].Resolve(nullptr);
        ShiftLabelsAndCombineAnimation(combined, TransformAnimationState(r.GetAnimationState(), r.GetLocalTransform()),
                                       ranges[g]);
    }
    return combined;
}

graphicutils::TextureAtlasQuality CombineOperation::GetTextureAtlasQuality() {
    graphicutils::TextureAtlasQuality none;
    none.m_slotPixels = none.m_slotsPerSide = 0;
    none.m_gutteringUncompressed = none.m_gutteringCompressed = 0;
    none.m_gradientMipsUncompressed = none.m_gradientMipsCompressed = 0;
    none.m_maxMipsUncompressed = none.m_maxMipsCompressed = 0;
    none.m_topLevelMip = 0;
    if (QuellRenderCore_Impl::GetCore() == nullptr) return none;
    ::tvk::graphics::MW7Core* core = QuellRenderCore_Impl::GetCore()->GetMW7Core();
    if (core == nullptr) return none;
    return core->GetTextureManager().GetTextureAtlasManager().GetSettings().GetSelectedQuality();
}

ResolvedModel CombineOperation::ApplyFresh(const ResolvedModel& input, const OperationRecordEntry* previous) const {
    // A new vector: a successor that reused the last one may still share it.
    m_labelShiftRanges = tvk::make_shared<RangeList>();
    RangeList& ranges = *m_labelShiftRanges;
    shared_ptr<Model> target = input.GetModel() ? CloneModel(*input.GetModel(), ModelCopyType::COPY_WITHOUT_ATLAS)
                                                : tvk::make_shared<Model>();
    shared_ptr<PoseStateHeptar> combined;
    Offsets offsets;
    const ::tvk::graphics::MaterialManager* materials = CombiningMaterials();
    // Parts are merged batch by batch into the batches that can take them;
    // each part's copy lives until the merge is finished.
    ::tvk::graphics::ModelCombineHelper helper(target.get(), true);
    std::vector<shared_ptr<Model>> parts;
    parts.reserve(m_buffers.size());
    SetModelExternalId(*target, 1);
    UpdateTransformAndAnimationState(*target, combined, input.GetAnimationState(), offsets, input.GetLocalTransform(),
                                     ranges);
    SetupInitialMaterials(*target, materials);
    // Without a core there are no atlases to fit: an all-zero quality would
    // size the helper's scratch atlas at nothing (and divide by it), so the
    // engine's default stands in, which keeps batches of one material
    // together as they would be with a core.
    graphicutils::TextureAtlasQuality quality = GetTextureAtlasQuality();
    if (quality.m_slotPixels <= 0 || quality.m_slotsPerSide <= 0) quality = graphicutils::TextureAtlasQuality();
    const CombineOperation* last = previous != nullptr && previous->GetOperation()->GetType() == COMBINE
                                       ? static_cast<const CombineOperation*>(previous->GetOperation().get())
                                       : nullptr;
    for (size_t i = 0; i < m_buffers.size(); ++i) {
        const OperationBuffer* before = last != nullptr && last->m_buffers.size() > i ? &last->m_buffers[i] : nullptr;
        const ResolvedModel r = m_buffers[i].Resolve(before);
        shared_ptr<Model> part =
            r.GetModel() ? CloneModel(*r.GetModel(), ModelCopyType::COPY_WITHOUT_ATLAS) : tvk::make_shared<Model>();
        UpdateTransformAndAnimationState(*part, combined, r.GetAnimationState(), offsets, r.GetLocalTransform(),
                                         ranges);
        SetModelExternalId(*part, int(i) + 2);
        SetupInitialMaterials(*part, materials);
        helper.Combine(part.get(), quality, false);
        parts.push_back(std::move(part));
    }
    helper.FinishCombine();
    target->UpdateAABB();
    TVK_ASSERT_MSG(!ranges.empty(), "m_labelShiftRanges->size() > 0");
    return ResolvedModel(target, combined, math::Matrix44T<float>());
}

}  // namespace tvk::quellmark::dash3d
