#pragma once
// One recorded edit of a version-7 model. Operations are immutable once
// recorded (Append runs only while the owning buffer is private; the
// animation kinds also cache the labels they make transparent), so buffers
// and frames may share them freely. Operations of different kinds never
// compare equal.
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "graphics/marrow7/model/model.h"
#include "math/volumes/aabb.h"
#include "resolved_model.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::dash3d {

class PoseStateHeptar;
class OperationRecordEntry;

class Operation {
public:
    enum Type : uint32_t {
        ANIMATE = 0,
        COMBINE = 1,
        DASH_ANIMATE = 2,
        FIX_NORMALS = 3,
        HILL_SKEW = 4,
        LIGHT = 5,
        MIRROR = 6,
        RECOLOUR = 7,
        RETEXTURE = 8,
        SET_MODEL = 9,
        SHARE_LIGHT = 10,
        TINT = 11,
        TRANSFORM = 12,
    };

    explicit Operation(Type type) : m_type(type) {}
    virtual ~Operation() = default;
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    Type GetType() const { return m_type; }

    // What the edit makes of `input`. `previous` is the previous frame's step
    // at this position (or null): a kind may reuse its output when its own
    // conditions hold.
    virtual ResolvedModel Apply(const ResolvedModel& input, const OperationRecordEntry* previous) const = 0;
    // Whether a following operation of the same kind may be merged into this one.
    virtual bool CanAppend() const { return false; }
    virtual void Append(Operation&& /*other*/) {}
    // The box of the output for an input of the given box, without building geometry.
    virtual math::AABB ApplyAABB(const math::AABB& box) const { return box; }
    virtual bool IsEqual(const Operation& /*other*/) const { return false; }

    bool operator==(const Operation& o) const { return IsEqual(o); }
    bool operator!=(const Operation& o) const { return !IsEqual(o); }

    // A new model copied from `model`: COPY_WITHOUT_ATLAS for geometry that
    // will be edited, SHARE for instance state only.
    static shared_ptr<::tvk::graphics::Model> CloneModel(const ::tvk::graphics::Model& model,
                                                         ::tvk::graphics::ModelCopyType type);

private:
    const Type m_type;
};

// The two animation kinds: each yields the pose the model is drawn in. The
// geometry is kept; faces whose labels the pose makes more transparent are
// moved to batches of their own, and that split is reused while the input
// model and the affected labels stay the same.
class AnimateBaseOperation : public Operation {
public:
    using LabelSet = std::set<uint16_t>;

    // The index counts that the two halves of a split batch had reached.
    struct SeparatedIndexCount {
        uint16_t m_first, m_second;
    };

    using Operation::Operation;
    ResolvedModel Apply(const ResolvedModel& input, const OperationRecordEntry* previous) const override;
    virtual shared_ptr<PoseStateHeptar> GetNextPose(const ResolvedModel& input,
                                                    const OperationRecordEntry* previous) const = 0;
    // The labels of the first model applied to whose delta is negative.
    const std::optional<LabelSet>& GetTransparencyAffectedLabels() const { return m_affectedLabels; }

    // The faces of `source` whose label is not in `affected` go to `a`, the
    // others to `b` (vertices and face order kept); the counts reached at
    // each face and at the end, n + 1 entries.
    // With `halves`, also which half each source face went to (0 a, 1 b).
    static std::vector<SeparatedIndexCount> SplitBatchIndices(const ::tvk::graphics::GeometryBatch& source,
                                                              const LabelSet& affected,
                                                              ::tvk::graphics::GeometryBatch& a,
                                                              ::tvk::graphics::GeometryBatch& b,
                                                              std::vector<uint8_t>* halves = nullptr);
    // The source sections `half` was copied with, moved onto the faces that
    // went to it (half 0 or 1 of `halves`): each keeps the faces of its own
    // range that the half holds, in order, and one left with none goes.
    // Only the first level of detail survives a split.
    static void UpdateBatchExternalIndexList(::tvk::graphics::GeometryBatchInstance& half,
                                             const std::vector<uint8_t>& halves, uint8_t which);

private:
    void LoadTransparencyAffectedLabels(const ::tvk::graphics::Model& model, const PoseStateHeptar& pose) const;
    ResolvedModel SeparateFacesByLabelTransparency(const ResolvedModel& input, const ResolvedModel& animated,
                                                   const OperationRecordEntry* previous) const;
    bool CanReusePreviousTransparencyBatching(const ResolvedModel& input, const OperationRecordEntry* previous) const;

    mutable std::optional<LabelSet> m_affectedLabels;
};

// Edits that change geometry or colours on a copy of the input; the previous
// frame's output is reused when the same edit meets the same input model.
class GeometryEditBaseOperation : public Operation {
public:
    using Operation::Operation;
    ResolvedModel Apply(const ResolvedModel& input, const OperationRecordEntry* previous) const override;
    virtual ResolvedModel ApplyFresh(const ResolvedModel& input, const OperationRecordEntry* previous) const = 0;
};

// Edits made batch by batch on a deep copy of the input model.
class BatchMapBaseOperation : public GeometryEditBaseOperation {
public:
    using GeometryEditBaseOperation::GeometryEditBaseOperation;
    ResolvedModel ApplyFresh(const ResolvedModel& input, const OperationRecordEntry* previous) const override;
    virtual void MapBatch(::tvk::graphics::GeometryBatchInstance& instance) const = 0;
};

}  // namespace tvk::quellmark::dash3d
