#pragma once
// Model sources of the version-7 path for renderer tests: one hands out a
// lit version-7 model over an empty engine model, the other a stored model
// made of boxes as the loader makes it (our encoder's record, decoded,
// exported to the engine's record and loaded); both count how often they
// were asked.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/shape_model_builder.h"
#include "graphics/marrow7/model/model.h"
#include "quellmark/torvik3/dash3d/heptar/model_export.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/dash3d/heptar/model_heptar.h"
#include "quellmark/torvik3/dash3d/model/model_source.h"

namespace tvk::quellmark::dash3d::test {

// A source that hands out one lit model, with an optional unique id.
class LitModelSource : public ModelSource {
public:
    LitModelSource(shared_ptr<ModelLit> lit, std::optional<uint64_t> uniqueId)
        : m_uniqueId(uniqueId), m_lit(std::move(lit)) {}
    shared_ptr<ModelLit> GetTempModel(int) override {
        ++m_requests;
        return m_lit;
    }
    bool IsLit() const override { return true; }
    bool IsUnlit() const override { return false; }
    bool IsClientLocAnim() const override { return false; }
    bool GetUniqueID(uint64_t& id) const override {
        if (!m_uniqueId) return false;
        id = *m_uniqueId;
        return true;
    }

    std::optional<uint64_t> m_uniqueId;
    shared_ptr<ModelLit> m_lit;
    int m_requests = 0;
};

// An empty engine model, lit.
class HeptarSource : public LitModelSource {
public:
    explicit HeptarSource(bool dynamic = false, std::optional<uint64_t> uniqueId = std::nullopt)
        : LitModelSource(ModelHeptarUnlit(tvk::make_shared<::tvk::graphics::Model>(), dynamic).Light(64, 768, -50, -10, -50),
                         uniqueId) {}
};

// The stored model of the parts, loaded for the version-7 path; empty when
// the engine refuses the exported record.
inline shared_ptr<ModelHeptarUnlit> LoadShapeModel(const std::vector<cachegen::ShapePart>& parts, bool dynamic) {
    const cachegen::ModelRecord record = cachegen::BuildShapeModel(parts);
    const std::vector<uint8_t> bytes = cachegen::EncodeModel(record, cachegen::ShapeModelLayout(record));
    ModelUnlitImpl classic(bytes.data(), bytes.size(), 1);
    classic.CalculateNormals();
    const heptar::DashExportResult exported = heptar::ModelDash3dToMW7Exporter::Export(classic, false);
    shared_ptr<::tvk::graphics::Model> engine = tvk::make_shared<::tvk::graphics::Model>();
    if (!engine->LoadDataFromModelRawMW7(PacketView(exported.m_model->data(), exported.m_model->size()))) return {};
    engine->SetLabelCentres(*exported.m_labelCentres);
    return tvk::make_shared<ModelHeptarUnlit>(engine, dynamic);
}

// A box of half width `half` around the origin from the ground up to
// `height` (classic y grows downward, so its top is at -height).
inline cachegen::ShapePart BoxPart(int half, int height, uint32_t rgb = 0x8060A0, int texture = -1) {
    cachegen::ShapePart part;
    part.x0 = -half, part.y0 = -height, part.z0 = -half;
    part.x1 = half, part.y1 = 0, part.z1 = half;
    part.rgb = rgb;
    part.texture = texture;
    return part;
}

// The stored model of the parts, lit; no model when the engine refuses it.
class ShapeSource : public LitModelSource {
public:
    explicit ShapeSource(const std::vector<cachegen::ShapePart>& parts, bool dynamic = false, bool pickByBox = false,
                         std::optional<uint64_t> uniqueId = std::nullopt)
        : LitModelSource(Lit(parts, dynamic, pickByBox), uniqueId) {}

private:
    static shared_ptr<ModelLit> Lit(const std::vector<cachegen::ShapePart>& parts, bool dynamic, bool pickByBox) {
        const shared_ptr<ModelHeptarUnlit> unlit = LoadShapeModel(parts, dynamic);
        if (!unlit) return nullptr;
        shared_ptr<ModelLit> lit = unlit->Light(64, 768, -50, -10, -50);
        lit->m_isObjModel = pickByBox;
        return lit;
    }
};

}  // namespace tvk::quellmark::dash3d::test
