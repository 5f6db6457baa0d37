#pragma once
// The ordered edits recorded on a version-7 model. Copies share one
// implementation until one of them records (copy on write), so a buffer held
// by a submission never changes; consecutive mergeable edits merge while the
// buffer is private. The bounding box is found from the edits' box rules and
// cached in the shared implementation.
#include <vector>

#include "math/volumes/aabb.h"
#include "operation.h"
#include "resolved_model.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::dash3d {

// One step of a resolution: the operation, its input and its output.
class OperationRecordEntry {
public:
    OperationRecordEntry(const shared_ptr<Operation>& operation, const ResolvedModel& input,
                         const ResolvedModel& output);
    const shared_ptr<Operation>& GetOperation() const { return m_operation; }
    const ResolvedModel& GetInputModel() const { return m_input; }
    const ResolvedModel& GetOutputModel() const { return m_output; }

private:
    shared_ptr<Operation> m_operation;
    ResolvedModel m_input;
    ResolvedModel m_output;
};

class OperationBuffer {
public:
    using OperationList = std::vector<shared_ptr<Operation>>;

    OperationBuffer();

    void AddOperation(shared_ptr<Operation>&& operation);
    const OperationList& GetOperations() const { return m_impl->m_operations; }
    size_t GetOperationCount() const { return m_impl->m_operations.size(); }

    // Resolves the edits into a model, reusing what still holds of
    // `previous` (the buffer resolved for the same submission last frame, or
    // null): the matching prefix of its steps, each kind's own reuse from the
    // hint step, and its upload copy when the final geometry is unchanged. A
    // buffer resolves once until ClearCache. Logic thread only; the reference
    // lives until the buffer changes or its cache is cleared.
    const ResolvedModel& Resolve(const OperationBuffer* previous) const;
    // The steps of the last resolution, one per operation.
    const std::vector<OperationRecordEntry>& GetRecords() const { return m_impl->m_records; }
    bool IsResolved() const { return m_impl->m_resolved; }

    math::AABB ResolveAABB() const;
    // Drops the resolution cache; the box stays, as it depends only on the edits.
    void ClearCache() const;
    // Whether both hold the same resolution state object (tests, sharing checks).
    bool SharesImplementationWith(const OperationBuffer& o) const { return m_impl.get() == o.m_impl.get(); }

    // Operation by operation; the caches take no part.
    bool operator==(const OperationBuffer& o) const;
    bool operator!=(const OperationBuffer& o) const { return !(*this == o); }

private:
    bool ResolveAgainstPrevious(ResolvedModel& current, size_t& index,
                                const std::vector<OperationRecordEntry>& previousRecords) const;

    struct OperationImpl {
        OperationList m_operations;
        // Cache state, written through const buffers.
        mutable std::vector<OperationRecordEntry> m_records;
        mutable ResolvedModel m_resolvedModel;
        mutable math::AABB m_boundingBox;
        mutable bool m_resolved = false;
        mutable bool m_boxResolved = false;
    };

    shared_ptr<const OperationImpl> m_impl;
};

}  // namespace tvk::quellmark::dash3d
