// Depth biases of a decoded model record: whatever the record holds, every
// face ends with a bias of 0 to 12 and nothing asserts, priorities or not.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/torvik3/dash3d/model/depth_bias_computer.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"

using namespace tvk::quellmark::dash3d;

TVK_FUZZ_TARGET(depth_bias) {
    static const bool tables = (Pix3D::InitTables(), ModelUnlitImpl::Init(), true);
    (void)tables;
    auto model = tvk::make_shared<ModelUnlitImpl>(data, size, 1);
    // The pair scan is quadratic: large models only slow the search down.
    if (model->m_numFaces > 1500) return 0;
    DepthBiasComputer(*model).Run();
    FUZZ_CHECK(model->m_depthBiases);
    FUZZ_CHECK(model->m_depthBiases->size() == uint64_t(model->m_numFaces));
    for (uint32_t bias : *model->m_depthBiases) FUZZ_CHECK(bias <= uint32_t(DepthBiasComputer::kMaxBias));
    return 0;
}
