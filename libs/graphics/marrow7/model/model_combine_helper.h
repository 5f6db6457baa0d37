#pragma once
// Appends models to a destination model, batch by batch: each part's batch
// instances (with their source ids, materials and tints) follow the
// destination's own in combining order. Parts must be private copies, since
// their instances move into the destination.
#include "model.h"

namespace tvk::graphics {

class ModelCombineHelper {
public:
    // `keepDestination`: the destination's own batches stay first, as they are.
    ModelCombineHelper(Model& destination, bool keepDestination);
    ~ModelCombineHelper();
    ModelCombineHelper(const ModelCombineHelper&) = delete;
    ModelCombineHelper& operator=(const ModelCombineHelper&) = delete;

    // `part` is left without batches. Label centres stay the destination's.
    void Combine(Model& part);
    // Ends the combination; Combine may not be called after it.
    void FinishCombine();

private:
    Model& m_destination;
    bool m_finished = false;
};

}  // namespace tvk::graphics
