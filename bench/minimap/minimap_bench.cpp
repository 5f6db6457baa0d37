// The minimap's two costs against a plain copy of its buffer in the same
// rounds: building the zoom-8 buffer (928 x 928) from a 104 x 104 ground of
// the world scene, and drawing one frame into a 152-pixel round mask with
// 2048 player dots around the player (most inside the 80-pixel ring, so
// both the whole and the clipped plots are taken).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "quellclient/minimap/minimap.h"
#include "quellclient/minimap/tests/round_mask.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "support/baseline.h"

namespace {

using tvk::quellmark::dash3d::world;
using tvk::quellmark::graphics::Pix32;
using tvk::quellmark::minimap::Minimap;
using tvk::quellmark::minimap::MinimapFrame;
using tvk::quellmark::minimap::test::RoundMask;
using tvk::quellmark::vd2lib::InterfaceGraphicMask;

struct Scene {
    tvk::Array<int32_t> heights = tvk::Array<int32_t>(uint64_t(4 * 105 * 105));
    world w {4, 104, 104, 25, heights, nullptr};
    Scene() {
        tvk::quellmark::ClientBuildGround::Init();
        for (int x = 0; x < 104; ++x)
            for (int z = 0; z < 104; ++z)
                w.SetGround(0, x, z, 0, 0, -1, 0, 0, 0, 0, 500, 500, 500, 500, 0, 0, 0, 0,
                            ((x ^ z) & 8) != 0 ? 0x2e7d32 : 0x808080, 0);
    }
};

// The baseline: the buffer copied whole, as a renderer that kept it would.
void CopyBuffer(const Pix32& buffer, std::vector<uint32_t>& into) {
    std::memcpy(into.data(), buffer.m_pixels.data(), into.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(into.data());
}

void BM_MinimapBuildBufferZoom8(benchmark::State& state) {
    Scene scene;
    Minimap minimap;
    minimap.ResizeBuffer(8);
    std::vector<uint32_t> copy(size_t(minimap.GetMinimapBufferSize()) * size_t(minimap.GetMinimapBufferSize()));
    tvk::bench::CompareWithBaseline(
        state, [&] { minimap.BuildBuffer(0, scene.w); benchmark::DoNotOptimize(minimap.GetBuffer().m_pixels.data()); },
        [&] { CopyBuffer(minimap.GetBuffer(), copy); });
}
BENCHMARK(BM_MinimapBuildBufferZoom8);

void BM_MinimapDraw2048Dots(benchmark::State& state) {
    tvk::quellmark::dash3d::Pix3D::InitTables();
    Scene scene;
    Minimap minimap;
    minimap.ResizeBuffer(8);
    minimap.BuildBuffer(0, scene.w);
    minimap.SetLevel(0);
    auto dot = tvk::make_shared<Pix32>(4, 4);
    for (uint64_t i = 0; i < 16; ++i) dot->m_pixels[i] = 0xffffffff;
    minimap.SetMapDotSprites({nullptr, nullptr, dot});
    minimap.SetDotStyles();
    const InterfaceGraphicMask mask = RoundMask(152);
    MinimapFrame frame;
    frame.playerFineX = frame.playerFineZ = 52 * 128;
    frame.yaw = 300;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> offset(-12 * 128, 12 * 128);
    for (int i = 0; i < 2048; ++i)
        frame.dots.push_back({frame.playerFineX + offset(random), frame.playerFineZ + offset(random), 4, ""});
    tvk::SharedArray<uint32_t> pixels(200 * 200);
    tvk::quellmark::graphics::VYRPix2D canvas;
    canvas.SetPixels(pixels, 200, 200);
    std::vector<uint32_t> copy(size_t(minimap.GetMinimapBufferSize()) * size_t(minimap.GetMinimapBufferSize()));
    tvk::bench::CompareWithBaseline(
        state, [&] { minimap.Draw(&mask, 24, 24, frame, canvas); benchmark::DoNotOptimize(pixels.data()); },
        [&] { CopyBuffer(minimap.GetBuffer(), copy); });
}
BENCHMARK(BM_MinimapDraw2048Dots);

}  // namespace

