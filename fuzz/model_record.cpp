// The stored model decoder on a record as the model archive hands it over,
// in whichever layout its last two bytes pick. A refused record leaves an
// empty model; a decoded one has corners that name real vertices and
// survives lighting and combining.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"

using namespace tvk::quellmark::dash3d;

TVK_FUZZ_TARGET(model_record) {
    static const bool tables = (Pix3D::InitTables(), ModelUnlitImpl::Init(), true);
    (void)tables;
    auto model = tvk::make_shared<ModelUnlitImpl>(data, size, 1);
    if (model->m_numFaces == 0 && model->m_numPoints == 0) return 0;
    for (int32_t f = 0; f < model->m_numFaces; ++f) {
        const uint64_t i = uint64_t(f);
        FUZZ_CHECK(model->m_point1[i] >= 0 && model->m_point1[i] < model->m_numPoints);
        FUZZ_CHECK(model->m_point2[i] >= 0 && model->m_point2[i] < model->m_numPoints);
        FUZZ_CHECK(model->m_point3[i] >= 0 && model->m_point3[i] < model->m_numPoints);
    }
    // Every smooth corner has a normal: lighting never meets an empty one.
    tvk::shared_ptr<ModelLit> lit = model->Light(64, 768, -50, -10, -50);
    FUZZ_CHECK(lit);
    FUZZ_CHECK(static_cast<ModelLitImpl&>(*lit).m_numFaces == model->m_numFaces);
    // Merging searches vertices linearly: only small models, to stay quick.
    if (model->m_numPoints > 300) return 0;
    auto combined = ModelUnlit::Combine({model, model});
    FUZZ_CHECK(static_cast<ModelUnlitImpl&>(*combined).m_numPoints <= model->m_numPoints);
    return 0;
}
