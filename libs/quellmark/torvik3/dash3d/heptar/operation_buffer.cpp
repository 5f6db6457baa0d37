#include "operation_buffer.h"

#include "core/assert.h"

namespace tvk::quellmark::dash3d {

OperationRecordEntry::OperationRecordEntry(const shared_ptr<Operation>& operation, const ResolvedModel& input,
                                           const ResolvedModel& output)
    : m_operation(operation), m_input(input), m_output(output) {
    TVK_ASSERT_MSG(m_operation, "Operation may not be null.");
}

OperationBuffer::OperationBuffer() : m_impl(tvk::make_shared<OperationImpl>()) {}

void OperationBuffer::AddOperation(shared_ptr<Operation>&& operation) {
    TVK_ASSERT_MSG(m_impl != nullptr, "m_impl != nullptr");
    if (!operation) return;
    if (m_impl.use_count() < 2) {
        // Private: the implementation is ours alone, so it may change in place.
        OperationImpl& impl = const_cast<OperationImpl&>(*m_impl);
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
    copy->m_operations = m_impl->m_operations;
    copy->m_operations.push_back(std::move(operation));
    m_impl = copy;
}

math::AABB OperationBuffer::ResolveAABB() const {
    const OperationImpl& impl = *m_impl;
    if (impl.m_boxResolved) return impl.m_boundingBox;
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

void OperationBuffer::ClearCache() const {
    m_impl->m_records.clear();
    m_impl->m_resolvedModel = ResolvedModel();
    m_impl->m_resolved = false;
}

bool OperationBuffer::operator==(const OperationBuffer& o) const {
    const OperationList& a = m_impl->m_operations;
    const OperationList& b = o.m_impl->m_operations;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(*a[i] == *b[i])) return false;
    return true;
}

}  // namespace tvk::quellmark::dash3d
