#include "model_combine_helper.h"

#include "core/assert.h"

namespace tvk::graphics {

ModelCombineHelper::ModelCombineHelper(Model& destination, bool keepDestination) : m_destination(destination) {
    if (!keepDestination) m_destination.GetBatchList().clear();
}

ModelCombineHelper::~ModelCombineHelper() { TVK_ASSERT_MSG(m_finished, "A combination was not finished"); }

void ModelCombineHelper::Combine(Model& part) {
    TVK_ASSERT_MSG(!m_finished, "Combine after FinishCombine");
    Model::BatchList& out = m_destination.GetBatchList();
    for (GeometryBatchInstancePtr& instance : part.GetBatchList()) out.push_back(std::move(instance));
    part.GetBatchList().clear();
}

void ModelCombineHelper::FinishCombine() {
    TVK_ASSERT_MSG(!m_finished, "FinishCombine called twice");
    m_finished = true;
}

}  // namespace tvk::graphics
