// A stored model record through the GPU path as a scene model: lit, copied
// for the render thread as its upload does, then transformed, sorted and
// written with its outline and tint quad by the render thread. The first
// seven bytes are the harness's (decoration, yaw, pitch, depth), the rest
// is the record. Whatever the record holds (faces past the scratch arrays,
// priorities outside 0 to 11, depths past the buckets, vertex indices past
// the vertices, texture-space indices past the triangles), the drawing
// stays inside the scratch arrays and the buffer and writes what it says.
#include "fuzz_registry.h"
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "logger/logger.h"
#include "quellmark/quellrendercore/classic_model.h"
#include "quellmark/quellrendercore/render_state.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/dash3d/render/vyr_model_lit_renderer.h"

using namespace tvk::quellmark::dash3d;

TVK_FUZZ_TARGET(classic_model_upload) {
    static const bool tables = (Pix3D::InitTables(), ModelUnlitImpl::Init(), true);
    (void)tables;
    // The renderer warns once for each model it cannot draw whole, and every
    // input's model has a new id: the logger's record of the lines it gave
    // grows by one an input, so libFuzzer would scan the heap for leaks after
    // each. Warnings are filtered before they are formatted; errors stay.
    static const bool quiet = [] {
        using tvk::logger::LOGGER_UNCATEGORISED;
        tvk::logger::default_logger()
            .GetLogStreams()[LOGGER_UNCATEGORISED.GetGroup()][LOGGER_UNCATEGORISED.GetName()] =
            tvk::logger::LOGLEVEL_ERROR;
        return true;
    }();
    (void)quiet;
    static auto* state = new tvk::RenderState();
    static std::vector<tvk::TriangleVertexData> buffer(131072);
    tvk::fuzz::FuzzInput in(data, size);
    const uint8_t decoration = in.Byte();
    const int yaw = in.U16() & 2047, pitch = in.U16() & 2047;
    const int depth = int16_t(in.U16());
    const std::string_view record = in.Rest();
    auto unlit = tvk::make_shared<ModelUnlitImpl>(reinterpret_cast<const uint8_t*>(record.data()), record.size(), 1);
    if (unlit->m_numFaces == 0) return 0;
    tvk::shared_ptr<ModelLit> lit = unlit->Light(64, 768, -50, -10, -50);
    FUZZ_CHECK(lit);
    ModelLitImpl& ml = static_cast<ModelLitImpl&>(*lit);
    ml.CalcBoundingCylinder();
    // The scene draw sends no model of a wider depth range.
    if (ml.m_boundDepthRange > 5999) return 0;

    tvk::Model model;
    model.Init(VYRModelLitRenderer::GetUploadSource(ml));
    tvk::UploadedModels models;
    models.emplace(ml.m_renderId, std::move(model));
    tvk::ModelRenderable r;
    r.modelId = ml.m_renderId;
    r.bucketCount = ml.m_boundDepthRange;
    r.depthOffset = ml.m_boundReach;
    r.sinPitch = Pix3D::GetSinTable()[size_t(pitch)];
    r.cosPitch = Pix3D::GetCosTable()[size_t(pitch)];
    r.sinRot = Pix3D::GetSinTable()[size_t(yaw)];
    r.cosRot = Pix3D::GetCosTable()[size_t(yaw)];
    r.sinYaw = 0;
    r.cosYaw = 65536;
    r.z = depth;
    r.depthBias = depth;
    r.outlineOnly = (decoration & 0x80) != 0;
    r.overlay.m_outlineWidth = uint16_t(decoration & 0x0F);
    r.overlay.m_tintAlpha = uint8_t(decoration & 0x70);
    r.overlay.m_colour = 0x2BD0;
    state->m_zoom = 512;
    const uint32_t faces = uint32_t(ml.m_numFaces);
    const tvk::RenderableOutput out =
        tvk::Renderable::Model(r).Render(buffer.data(), 0, *state, models, uint32_t(buffer.size()));
    FUZZ_CHECK(out.mode != tvk::RenderableMode::DID_NOT_FIT);
    FUZZ_CHECK(out.triangleVertCount <= 3 * faces);
    FUZZ_CHECK(out.outlineVertCount <= 15 * faces);
    FUZZ_CHECK(out.tintVertCount == 0 || out.tintVertCount == 6);
    FUZZ_CHECK(out.GetTotalVertCount() <= buffer.size());
    return 0;
}
