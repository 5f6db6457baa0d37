// Software lit-model renderer: one 36 x 32 item sprite (a lit model of about
// 200 faces drawn through the off-screen toolkit, buffer cleared first) and
// one 6,500-face scene model at the model renderer's vertex and face limit,
// each against a plain loop in the same run that projects the same vertices
// (four multiplies and two divides each) and fills the same front-facing
// triangles with the rasteriser, without sorting. Times are in milliseconds.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "cachegen/model_encoder.h"
#include "math/random/random.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/graphics/offscreen/offscreen_software_pix_toolkit.h"
#include "support/baseline.h"
#include "support/scene_slot.h"

namespace {

using namespace tvk::quellmark::dash3d;
using tvk::quellmark::graphics::OffscreenSoftwarePixToolkit;

void InitTables() {
    static const bool done = [] {
        Pix3D::InitTables();
        tvk::math::g_Rand = tvk::math::Random(1, 2);
        Pix3D::InitColourTable(0.8);
        ModelUnlitImpl::Init();
        return true;
    }();
    (void)done;
}

tvk::shared_ptr<ModelLitImpl> LitDome(int n, int cell) {
    InitTables();
    const std::vector<uint8_t> bytes = tvk::cachegen::EncodeModel(tvk::cachegen::DomeModel(n, cell), tvk::cachegen::ModelLayout::OB3);
    auto unlit = tvk::make_shared<ModelUnlitImpl>(bytes.data(), bytes.size(), 1);
    return tvk::static_pointer_cast<ModelLitImpl>(unlit->Light(64, 768, -50, -10, -50));
}

// The plain loop: project with one rotation and a divide, fill every face
// that faces the eye.
void PlainDraw(ModelLitImpl& m, SoftwarePix3D& pix, int z, std::vector<int>& sx, std::vector<int>& sy) {
    const int s = Pix3D::GetSinTable()[200], c = Pix3D::GetCosTable()[200];
    const int zoom = pix.GetZoom(), ox = pix.GetXOrigin(), oy = pix.GetYOrigin();
    for (int v = 0; v < m.m_numPoints; ++v) {
        const int x = m.m_pointX[uint64_t(v)], y = m.m_pointY[uint64_t(v)], vz = m.m_pointZ[uint64_t(v)];
        const int ry = (y * c - vz * s) >> 16, rz = ((y * s + vz * c) >> 16) + z;
        sx[size_t(v)] = ox + x * zoom / rz;
        sy[size_t(v)] = oy + ry * zoom / rz;
    }
    for (int f = 0; f < m.m_numFaces; ++f) {
        const size_t a = size_t(m.m_point1[uint64_t(f)]), b = size_t(m.m_point2[uint64_t(f)]),
                     cc = size_t(m.m_point3[uint64_t(f)]);
        if ((sx[a] - sx[b]) * (sy[cc] - sy[b]) + (sx[b] - sx[cc]) * (sy[a] - sy[b]) <= 0) continue;
        pix.GouraudTriangle(sy[a], sy[b], sy[cc], sx[a], sx[b], sx[cc], m.m_colour1[uint64_t(f)],
                            m.m_colour2[uint64_t(f)], m.m_colour3[uint64_t(f)]);
    }
}

struct Fixture {
    explicit Fixture(int width, int height) : toolkit(std::make_unique<OffscreenSoftwarePixToolkit>()) {
        InitTables();
        toolkit->SetScreenSize(width, height);
    }
    SoftwarePix3D& Pix() { return *toolkit->GetPix3D(); }
    int Drawn() const {
        const auto& pixels = toolkit->GetPix2D().GetPixels();
        int n = 0;
        for (uint64_t i = 0; i < pixels.size(); ++i) n += pixels[i] != 0;
        return n;
    }
    std::unique_ptr<OffscreenSoftwarePixToolkit> toolkit;
};

// Rounds of `path` (the renderer drawing `model`) against the plain draw of
// the same model into the fixture's pixels after `view` (what the path sets
// of the view before it draws), labelled with the faces and the pixels one
// draw covers.
template <class Path, class View>
void AgainstPlainDraw(benchmark::State& state, Fixture& f, ModelLitImpl& model, Path path, View view) {
    std::vector<int> sx(size_t(model.m_numPoints)), sy(size_t(model.m_numPoints));
    path();
    const int drawn = f.Drawn();
    tvk::bench::CompareWithBaseline(state, path, [&] {
        view();
        PlainDraw(model, f.Pix(), 900, sx, sy);
        benchmark::ClobberMemory();
    });
    state.SetLabel(std::to_string(model.m_numFaces) + " faces, " + std::to_string(drawn) + " pixels");
}

// One item sprite as the item path makes it: a fresh 36 x 32 buffer, the
// item origin, the model drawn at its view distance.
void BM_ItemSprite(benchmark::State& state) {
    // Kept across this subject's runs as its scene: another subject's frame
    // checks at its end that the engine's pools (models, batches) are empty.
    struct Held {
        Fixture f{36, 32};
    };
    Fixture& f = tvk::bench::SceneSlot::Acquire<Held>().f;
    static const tvk::shared_ptr<ModelLitImpl> model = LitDome(11, 6);  // 200 faces
    const int s = Pix3D::GetSinTable()[200], c = Pix3D::GetCosTable()[200];
    auto view = [&] {
        f.toolkit->SetScreenSize(36, 32);
        f.Pix().SetOrigin(16, 16);
    };
    auto path = [&] {
        view();
        f.Pix().SetLowDetail(false);
        f.toolkit->GetWorldRenderer().GetModelLitRenderer()->ObjRender(*model, 0, 0, 0, 200, 0, (s * 900) >> 16,
                                                                        (c * 900) >> 16);
        benchmark::ClobberMemory();
    };
    AgainstPlainDraw(state, f, *model, path, view);
}
BENCHMARK(BM_ItemSprite)->UseManualTime()->Unit(benchmark::kMillisecond);

// One scene model at the renderer's limit (6,498 faces, 3,364 vertices)
// through WorldRender into a 512 x 334 view, without picking.
void BM_SceneModelAtTheFaceLimit(benchmark::State& state) {
    // Kept across this subject's runs as its scene: another subject's frame
    // checks at its end that the engine's pools (models, batches) are empty.
    struct Held {
        Fixture f{512, 334};
    };
    Fixture& f = tvk::bench::SceneSlot::Acquire<Held>().f;
    static const tvk::shared_ptr<ModelLitImpl> model = LitDome(58, 8);
    f.Pix().SetRenderDepth(3500);
    const int s = Pix3D::GetSinTable()[200], c = Pix3D::GetCosTable()[200];
    auto path = [&] {
        f.toolkit->GetWorldRenderer().GetModelLitRenderer()->WorldRender(
            *model, 0, s, c, 0, 65536, 0, (s * 900) >> 16, (c * 900) >> 16, 0, 0, tvk::RenderableOverlay(), false);
        benchmark::ClobberMemory();
    };
    AgainstPlainDraw(state, f, *model, path, [] {});
}
BENCHMARK(BM_SceneModelAtTheFaceLimit)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
