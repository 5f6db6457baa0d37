#pragma once
// Merges placed models into one destination model batch by batch: each
// source batch joins the first destination batch that can take it, or is
// copied in as a batch of its own; particle points, boxes, saved hashes and
// label centres are gathered as they come. Sources must stay alive, and
// unchanged, until FinishCombine, which appends what was gathered.
#include <vector>

#include "graphics/marrow7/materials/textures/texture_atlas.h"
#include "model.h"

namespace tvk::graphics {

class ModelCombineHelper {
public:
    ModelCombineHelper() = default;
    // `enforceSkinningLimits`: batches that would pass the bone or label
    // limits of one batch stay apart.
    ModelCombineHelper(Model* destination, bool enforceSkinningLimits);
    ModelCombineHelper(const ModelCombineHelper&) = delete;
    ModelCombineHelper& operator=(const ModelCombineHelper&) = delete;

    void Reset(Model* destination, bool enforceSkinningLimits);
    // The source's local transform must be the identity: owners bake the
    // placement in first.
    void Combine(const Model* source, const graphicutils::TextureAtlasQuality& quality, bool compressedTextures);
    // Count-weighted mean of the label centres.
    void AddLabelsFromModel(const Model& source);
    void FinishCombine();

    const Array<LabelData>& GetLabelCentres() const { return m_labelCentres; }

private:
    Model* m_destinationModel = nullptr;
    bool m_enforceSkinningLimits = false;
    std::vector<GeometryBatchCombineHelper> m_geometryHelpers;
    std::vector<BillboardBatchCombineHelper> m_billboardHelpers;
    Array<LabelData> m_labelCentres;
};

}  // namespace tvk::graphics
