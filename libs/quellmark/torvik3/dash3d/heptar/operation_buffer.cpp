/*
 * Records edits and turns them into a model by feeding the output of one operation into the next.
 * Each step is kept with its input and output, and the following frame's buffer walks those
 * records beside its own operations to find what it can take over. Both the resolution and the
 * bounding box are cached in the implementation that copies share, so resolving or clearing
 * through one copy shows in the others. A previous buffer is useful only while it is still
 * resolved.
 */
#include "operation_buffer.h"

#include "core/assert.h"
#include "quellmark/quellrendercore/quell_render_core.h"

namespace tvk::quellmark::dash3d {

OperationRecordEntry::OperationRecordEntry(const shared_ptr<Operation>& operation, const ResolvedModel& input,
                                           const ResolvedModel& output)
    : m_operation(operation), m_input(input), m_output(output) {
    TVK_ASSERT_MSG(m_operation, "Operation may not be null.");
}

OperationBuffer::OperationBuffer() : m_impl(tvk::make_shared<OperationImpl>()) {}

void OperationBuffer::AddOperation(shared_ptr<Operation>&& operation) {
    TVK_ASSERT_MSG(m_impl != nullptr, "the operation buffer has lost its store");
    if (!operation) return;
    // The cast below is allowed because the object was created non-const; only the pointer to it
    // is const.
    if (m_impl.use_count() < 2) {
        // Private: the implementation is ours alone, so it may change in place.
        OperationImpl& impl = const_cast<OperationImpl&>(*m_impl);
        // Merging looks at the last operation alone, so edits of one type with another type
        // between them stay separate and keep their order.
        if (!impl.m_operations.empty() && operation->CanAppend() &&
            impl.m_operations.back()->GetType() == operation->GetType()) {
            impl.m_operations.back()->Append(std::move(*operation));
        } else {
            impl.m_operations.push_back(std::move(operation));
        }
        return;
    }
    // Shared: never merge, the last operation object belongs to the other buffer too.
    shared_ptr<OperationImpl> copy = tvk::make_shared<OperationImpl>();
    // Only the list is copied. The new implementation starts with empty caches, while the other
    // holders keep theirs.
    copy->m_operations = m_impl->m_operations;
    copy->m_operations.push_back(std::move(operation));
    m_impl = copy;
}

const ResolvedModel& OperationBuffer::Resolve(const OperationBuffer* previous) const {
    // Without a render core (tools, tests) there is no logic thread to be on.
    const QuellRenderCore_Impl* core = QuellRenderCore_Impl::GetCore();
    TVK_ASSERT_MSG(core == nullptr || core->IsLogicThread(), "%s",
                   "QuellRenderCore_LogicThread::Instance().IsLogicThread()");
    const OperationImpl& impl = *m_impl;
    if (impl.m_resolved) return impl.m_resolvedModel;
    impl.m_resolved = true;
    impl.m_records.clear();
    ResolvedModel current;
    size_t index = 0;
    const bool previousResolved = previous != nullptr && previous->m_impl->m_resolved;
    // True means every step matched, so the previous final result is taken whole. On false,
    // current and index already stand behind the steps dealt with, and the loop below goes on from
    // there.
    if (previousResolved && ResolveAgainstPrevious(current, index, previous->m_impl->m_records)) {
        impl.m_resolvedModel = previous->m_impl->m_resolvedModel;
        return impl.m_resolvedModel;
    }
    for (; index < impl.m_operations.size(); ++index) {
        const shared_ptr<Operation>& op = impl.m_operations[index];
        // Steps reached here lie beyond the previous records, so there is no counterpart to pass
        // as a hint.
        ResolvedModel output = op->Apply(current, nullptr);
        impl.m_records.emplace_back(op, current, output);
        current = std::move(output);
    }
    impl.m_resolvedModel = current;
    if (previousResolved) {
        const ResolvedModel& last = previous->m_impl->m_resolvedModel;
        // Unchanged final geometry keeps last frame's upload copy.
        if (last.GetModel().get() == current.GetModel().get())
            impl.m_resolvedModel = ResolvedModel(current.GetModel(), last.TryGetUploadableModel(),
                                                 current.GetAnimationState(), current.GetLocalTransform());
    }
    return impl.m_resolvedModel;
}

// Walks both lists in step. Matching steps are copied until the first difference; from there each
// step is applied anew, since its input may have changed, with the old record as a hint. Example:
// the old list is set, recolour, transform A and the new one is set, recolour, transform B, light.
// Two steps are copied, the transform is applied with its hint, and false leaves the light to
// Resolve.
bool OperationBuffer::ResolveAgainstPrevious(ResolvedModel& current, size_t& index,
                                             const std::vector<OperationRecordEntry>& previousRecords) const {
    const OperationImpl& impl = *m_impl;
    const size_t count = impl.m_operations.size();
    bool applied = false;
    if (index < count) {
        while (index < previousRecords.size()) {
            const OperationRecordEntry& entry = previousRecords[index];
            const shared_ptr<Operation>& op = impl.m_operations[index];
            if (!applied && *op == *entry.GetOperation()) {
                // Last frame's step and operation object are kept as they are.
                impl.m_records.emplace_back(entry.GetOperation(), current, entry.GetOutputModel());
                current = entry.GetOutputModel();
            } else {
                ResolvedModel output = op->Apply(current, &entry);
                applied = true;
                impl.m_records.emplace_back(op, current, output);
                current = std::move(output);
            }
            if (++index == count) break;
        }
        if (applied) return false;
    }
    // A new list that is merely a prefix of the old one gives false, because the old final result
    // includes later steps. Two empty lists match.
    return index == count && index == previousRecords.size();
}

math::AABB OperationBuffer::ResolveAABB() const {
    const OperationImpl& impl = *m_impl;
    if (impl.m_boxResolved) return impl.m_boundingBox;
    // A resolved model gives its own box under the final placement; otherwise the box rules run
    // over the edits from an empty box, without building a model.
    if (impl.m_resolved && impl.m_resolvedModel.GetModel()) {
        ::tvk::graphics::Model& model = *impl.m_resolvedModel.GetModel();
        if (!model.GetAABB().IsValid()) model.UpdateAABB();
        math::AABB box = model.GetAABB();
        if (box.IsValid()) box.Transform(impl.m_resolvedModel.GetLocalTransform());
        impl.m_boundingBox = box;
    } else {
        math::AABB box;
        for (const shared_ptr<Operation>& op : impl.m_operations) box = op->ApplyAABB(box);
        impl.m_boundingBox = box;
    }
    impl.m_boxResolved = true;
    return impl.m_boundingBox;
}

// After this the buffer offers nothing for reuse when passed to Resolve as previous, since its
// resolved flag is off.
void OperationBuffer::ClearCache() const {
    m_impl->m_records.clear();
    m_impl->m_resolvedModel = ResolvedModel();
    m_impl->m_resolved = false;
}

// Compares the lists as stored. Two recolours merged in a private buffer are one operation, but
// two if the second was recorded while shared, so such buffers compare unequal.
bool OperationBuffer::operator==(const OperationBuffer& o) const {
    const OperationList& a = m_impl->m_operations;
    const OperationList& b = o.m_impl->m_operations;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(*a[i] == *b[i])) return false;
    return true;
}

}  // namespace tvk::quellmark::dash3d
