#pragma once
// Turns a classic unlit model (normals calculated) into the engine's model
// record: faces grouped into batches by texture, transparency and face label
// within the engine's per-batch limits, one vertex per face corner with its
// quantised normal, planar texture coordinate, depth bias, shading type,
// label and skin; and the centres of the model's vertex-label groups.
#include <cstdint>
#include <vector>

#include "graphics/marrow7/animation/label_data.h"
#include "tvl/containers/array.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::dash3d {
class ModelUnlitImpl;
}

namespace tvk::quellmark::heptar {

struct DashExportResult {
    // Some exported normal is shorter than 32 (in byte units): the loader
    // asks the engine to repair normals.
    bool m_needsNormalFix = false;
    shared_ptr<Array<::tvk::graphics::LabelData>> m_labelCentres;
    shared_ptr<std::vector<uint8_t>> m_model;
};

class ModelDash3dToMW7Exporter {
public:
    // isWall: the location is a wall shape; its depth biases are written two lower.
    static DashExportResult Export(dash3d::ModelUnlitImpl& model, bool isWall);
};

shared_ptr<Array<::tvk::graphics::LabelData>> ExportLabelCentres(dash3d::ModelUnlitImpl& model);
::tvk::graphics::LabelData CalculateLabelCentre(const dash3d::ModelUnlitImpl& model, const Array<int32_t>& vertices);

}  // namespace tvk::quellmark::heptar
