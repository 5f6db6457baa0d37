/*
 * Folds source models into a destination held by pointer, in a session that Reset opens and
 * FinishCombine closes. Combine updates the destination's state, box and particle sources at once,
 * while batch contents collect in helpers that run parallel to the destination's batch lists,
 * index for index. Label centres collect in a member array seeded from the destination's own.
 * FinishCombine flushes the helpers, bakes and sorts the finished batches, writes the labels back
 * and closes the session, so a later Combine needs a new Reset first.
 */
#include "model_combine_helper.h"

#include "core/assert.h"

namespace tvk::graphics {

ModelCombineHelper::ModelCombineHelper(Model* destination, bool enforceSkinningLimits) {
    TVK_ASSERT_MSG(destination != nullptr, "destinationModel != nullptr");
    Reset(destination, enforceSkinningLimits);
}

// The helpers are built on raw pointers to the destination's batches, so they are dropped along
// with it. A null destination is accepted here and leaves the session closed, which is how
// FinishCombine ends it.
void ModelCombineHelper::Reset(Model* destination, bool enforceSkinningLimits) {
    m_destinationModel = destination;
    m_enforceSkinningLimits = enforceSkinningLimits;
    m_labelCentres = destination != nullptr ? destination->GetLabelCentres() : Array<LabelData>();
    m_geometryHelpers.clear();
    m_billboardHelpers.clear();
}

void ModelCombineHelper::Combine(const Model* model, const graphicutils::TextureAtlasQuality& quality,
                                 bool compressedTextures) {
    TVK_ASSERT_MSG(m_destinationModel != nullptr, "m_destinationModel != nullptr");
    if (m_destinationModel == nullptr || model == nullptr) return;
    TVK_ASSERT_MSG(model->GetLocalTransform() == math::Matrix44::IDENTITY,
                   "model->GetLocalTransform() == math::Matrix44::IDENTITY");
    Model& destination = *m_destinationModel;
    const ModelConstructedState own = destination.GetConstructedState();
    // NONE on either side gives way to the other model's state. Otherwise the lower enum value of
    // the two is kept, so the result depends on the order of the enumerators.
    if (own == ModelConstructedState::NONE)
        destination.SetConstructedState(model->GetConstructedState());
    else if (model->GetConstructedState() != ModelConstructedState::NONE)
        destination.SetConstructedState(std::min(own, model->GetConstructedState()));
    math::AABB box = model->GetAABB();
    // An invalid destination box is left out of the union, and the source's box then stands alone.
    if (destination.GetAABB().IsValid()) box.Union(destination.GetAABB());
    destination.SetAABB(box);
    destination.AddSavedModelHashList(model->GetSavedModelHash());
    destination.AppendParticleSources(*model);

    const bool uncompressed = destination.GetUseUncompressedTextures() || model->GetUseUncompressedTextures();
    TextureAtlas& atlas = TextureAtlasManager::GetVirtualAtlas(
        quality, uncompressed ? &graphicutils::TextureAtlasUsage::UNCOMPRESSED : &graphicutils::TextureAtlasUsage::COMPRESSED,
        compressedTextures);

    Model::BatchList& batches = destination.GetBatchList();
    // The source must be a different model from the destination, because this loop appends to the
    // destination's list while it walks the source's.
    for (const GeometryBatchInstancePtr& source : model->GetBatchList()) {
        TVK_ASSERT_MSG(source != nullptr, "srcGeometryBatch != nullptr");
        if (!source || !source->GetBatch()) continue;
        bool taken = false;
        for (size_t i = 0; i < batches.size() && !taken; ++i) {
            // Helpers for batches that were already in the destination are made on first visit.
            // With three such batches, a source taken by batch 0 leaves one helper; the next
            // source that none can take visits 0, 1 and 2 and leaves three. A search that fails
            // has therefore filled every gap, and the push below keeps both lists the same length.
            if (m_geometryHelpers.size() <= i)
                m_geometryHelpers.emplace_back(batches[i].get(), destination.GetExternalID(), m_enforceSkinningLimits);
            if (batches[i]->IsCombinableWith(*source, false, true, m_enforceSkinningLimits, atlas) == CombineResult::OK &&
                m_geometryHelpers[i].IsCombinableWith(*source)) {
                m_geometryHelpers[i].Combine(*source);
                taken = true;
            }
        }
        if (taken) continue;
        batches.push_back(MakeGeometryBatchInstance(*source, destination, false));
        // A copied batch brings the source's contents, so its helper carries the source's external
        // ID rather than the destination's.
        m_geometryHelpers.emplace_back(batches.back().get(), model->GetExternalID(), m_enforceSkinningLimits);
    }

    Model::BillboardList& billboards = destination.GetBillboardBatchList();
    for (const BillboardBatchInstancePtr& source : model->GetBillboardBatchList()) {
        bool taken = false;
        for (size_t i = 0; i < billboards.size() && !taken; ++i) {
            if (m_billboardHelpers.size() <= i)
                m_billboardHelpers.emplace_back(billboards[i].get(), destination.GetExternalID(),
                                                m_enforceSkinningLimits);
            if (billboards[i]->IsCombinableWith(*source, false, true, m_enforceSkinningLimits, atlas) ==
                    CombineResult::OK &&
                m_billboardHelpers[i].IsCombinableWith(*source)) {
                m_billboardHelpers[i].Combine(*source);
                taken = true;
            }
        }
        if (taken) continue;
        billboards.push_back(BillboardBatchInstancePool::MakeUnique(*source, destination, false));
        m_billboardHelpers.emplace_back(billboards.back().get(), model->GetExternalID(), m_enforceSkinningLimits);
    }
    AddLabelsFromModel(*model);
}

void ModelCombineHelper::AddLabelsFromModel(const Model& source) {
    const Array<LabelData>& labels = source.GetLabelCentres();
    if (m_labelCentres.size() < labels.size()) {
        Array<LabelData> grown(labels.size());
        for (size_t i = 0; i < m_labelCentres.size(); ++i) grown[i] = m_labelCentres[i];
        m_labelCentres = std::move(grown);
    }
    for (size_t i = 0; i < labels.size(); ++i) {
        LabelData& own = m_labelCentres[i];
        const int32_t count = own.m_vertexCount + labels[i].m_vertexCount;
        // The mean is turned back into a sum before adding: 2 vertices centred at x = 1 and 6 at x
        // = 5 give 2 + 30 = 32, and 32 / 8 = 4. If both counts are 0 the division is skipped.
        own.m_centre = own.m_centre * float(own.m_vertexCount) + labels[i].m_centre * float(labels[i].m_vertexCount);
        own.m_vertexCount = count;
        if (count > 0) own.m_centre = own.m_centre * (1.0f / float(count));
    }
}

void ModelCombineHelper::FinishCombine() {
    if (m_destinationModel == nullptr) return;
    // The helpers must finish first, since baking and sorting work on the completed batches. The
    // labels go back before Reset, which empties the member array.
    for (GeometryBatchCombineHelper& helper : m_geometryHelpers) helper.FinishCombine();
    for (BillboardBatchCombineHelper& helper : m_billboardHelpers) helper.FinishCombine();
    m_destinationModel->BakeShareLight();
    m_destinationModel->SortSections();
    m_destinationModel->SetLabelCentres(m_labelCentres);
    Reset(nullptr, false);
}

}  // namespace tvk::graphics
