#pragma once
// The scene benchmarks' dense area: an upright box model of half-width
// `half` and `height` (y up from its foot at 0 to -height), twelve faces in
// one colour, written by cachegen's model encoder and decoded as the store's
// models are; and the area filled with a ground on every tile, a wall on
// every fourth and a location on every third; and a software scene
// renderer that draws the models and counts the grounds.
#include <cstdint>
#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/model_encoder.h"
#include "graphics/marrow7/model/model.h"
#include "quellmark/torvik3/dash3d/heptar/model_export.h"
#include "quellmark/torvik3/dash3d/heptar/model_heptar.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/graphics/offscreen/offscreen_software_pix_toolkit.h"

namespace tvk::bench {

inline shared_ptr<quellmark::dash3d::ModelUnlitImpl> BoxUnlit(int half, int height, uint16_t colour) {
    cachegen::ModelRecord m;
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({(i & 1) ? half : -half, (i & 2) ? 0 : -height, (i & 4) ? half : -half, 0, {}});
    const int faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                              {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (const auto& f : faces) {
        cachegen::ModelFace face;
        face.a = f[0], face.b = f[1], face.c = f[2], face.colour = colour;
        m.faces.push_back(face);
    }
    const std::vector<uint8_t> bytes = cachegen::EncodeModel(m, cachegen::ModelLayout::OB3);
    return make_shared<quellmark::dash3d::ModelUnlitImpl>(bytes.data(), bytes.size(), 1);
}

// The same box exported to the engine, as the model loader makes it for the
// version-7 path.
inline shared_ptr<::tvk::graphics::Model> HeptarBoxModel(int half, int height, uint16_t colour) {
    shared_ptr<quellmark::dash3d::ModelUnlitImpl> classic = BoxUnlit(half, height, colour);
    classic->CalculateNormals();
    const quellmark::heptar::DashExportResult exported =
        quellmark::heptar::ModelDash3dToMW7Exporter::Export(*classic, false);
    auto engine = make_shared<::tvk::graphics::Model>();
    engine->LoadDataFromModelRawMW7(PacketView(exported.m_model->data(), exported.m_model->size()));
    return engine;
}

inline shared_ptr<quellmark::dash3d::ModelSource> HeptarBox(int half, int height, uint16_t colour) {
    quellmark::dash3d::ModelHeptarUnlit unlit(HeptarBoxModel(half, height, colour), false);
    return unlit.Light(64, 768, -50, -10, -50);
}

// The software renderers of the scene: models drawn for real, grounds only
// counted (the software world renderer draws none).
class CountingGroundRenderer final : public quellmark::dash3d::WorldRenderer<quellmark::dash3d::SoftwarePix3D> {
    using Pix = quellmark::dash3d::SoftwarePix3D;
    using World = quellmark::dash3d::world;
    using Toolkit = quellmark::graphics::OffscreenSoftwarePixToolkit;

public:
    explicit CountingGroundRenderer(Toolkit& toolkit) : m_toolkit(toolkit) {}
    Pix* GetPix3D() override { return m_toolkit.GetPix3D(); }
    quellmark::dash3d::ModelLitRenderer<Pix>* GetModelLitRenderer() override {
        return m_toolkit.GetWorldRenderer().GetModelLitRenderer();
    }
    void RenderQuickGround(const World&, int, int, int, int, int, int, int, int, int, int, int, int, int) override {
        ++grounds;
    }
    void RenderGround(const World&, const quellmark::dash3d::Ground&, int, int, int, int, int, int, int) override {
        ++grounds;
    }
    void RenderSquareOverGround(const World&, int, int, int, int, int, int, int, int, int, int, int) override {}
    int64_t grounds = 0;

private:
    Toolkit& m_toolkit;
};


inline void FillArea(quellmark::dash3d::world& area, const shared_ptr<quellmark::dash3d::ModelSource>& loc,
                     const shared_ptr<quellmark::dash3d::ModelSource>& wall) {
    using MPH = quellmark::dash3d::MousePickingHelper;
    for (int x = 0; x < 104; ++x) {
        for (int z = 0; z < 104; ++z) {
            area.SetGround(0, x, z, 0, 0, -1, 0, 0, 0, 0, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0);
            if ((x + z) % 4 == 0)
                area.SetWall(0, x, z, 0, wall, {}, quellmark::dash3d::EDGE_WEST, 0,
                             MPH::GetPackedTypeCodeLoc(x, z, 0, false, 1, 0), 0);
            if ((x * 7 + z) % 3 == 0)
                area.AddScenery(0, x, z, 0, 1, 1, loc, 0, MPH::GetPackedTypeCodeLoc(x, z, 0, false, 2, 2), 0);
        }
    }
}

}  // namespace tvk::bench
