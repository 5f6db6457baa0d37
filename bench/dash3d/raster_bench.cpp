// Fill speed of the software rasteriser (items = pixels written, so the
// rate is pixels per second; "triangles" counts triangles per second) against
// a memset of the same pixels in the same run, for flat, Gouraud (low detail
// on and off, and a lit face at full detail) and perspective-textured
// triangles; and the table and texture builds in milliseconds.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "cachegen/sprite_encoder.h"
#include "cachegen/texture_encoder.h"
#include "math/random/random.h"
#include "quellmark/torvik3/dash3d/raster/software_pix3d.h"
#include "quellmark/torvik3/dash3d/texture/texture.h"
#include "quellmark/torvik3/dash3d/texture/texture_cache.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "support/baseline.h"

namespace {

using namespace tvk::quellmark::dash3d;
using tvk::SharedArray;

constexpr int kW = 512, kH = 512;
// Two triangles covering the 512 x 512 window: 262,144 pixels.
constexpr int64_t kPixels = int64_t(kW) * kH;

struct Target {
    Target() : pixels(uint64_t(kPixels)), pix(pixels, kW, kH), memsetDest(size_t(kPixels)) {
        static const bool tables = (Pix3D::InitTables(), Pix3D::InitColourTable(0.8), true);
        (void)tables;
    }
    void Memset() {
        std::memset(memsetDest.data(), 0x55, memsetDest.size() * 4);
        benchmark::ClobberMemory();
    }
    SharedArray<unsigned int> pixels;
    SoftwarePix3D pix;
    std::vector<uint32_t> memsetDest;
};

void Report(benchmark::State& state) {
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
    state.counters["triangles"] = benchmark::Counter(double(state.iterations()) * 2, benchmark::Counter::kIsRate);
}

void BM_FlatFill(benchmark::State& state) {
    Target t;
    t.pix.SetTrans(int(state.range(0)));
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            t.pix.FlatTriangle(0, 0, kH, kW, 0, 0, 0xFF336699u);
            t.pix.FlatTriangle(0, kH, kH, kW, 0, kW, 0xFF336699u);
            benchmark::ClobberMemory();
        },
        [&] { t.Memset(); });
    Report(state);
}
BENCHMARK(BM_FlatFill)->Arg(0)->Arg(128)->UseManualTime();

// Colours at the corners (A, B, C) of the two triangles.
struct GouraudCorners {
    int upper[3], lower[3];
};

void GouraudRounds(benchmark::State& state, bool lowDetail, const GouraudCorners& c) {
    Target t;
    t.pix.SetLowDetail(lowDetail);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            t.pix.GouraudTriangle(0, 0, kH, kW, 0, 0, c.upper[0], c.upper[1], c.upper[2]);
            t.pix.GouraudTriangle(0, kH, kH, kW, 0, kW, c.lower[0], c.lower[1], c.lower[2]);
            benchmark::ClobberMemory();
        },
        [&] { t.Memset(); });
    Report(state);
}

// Corners of different hues: the colour sweeps about twenty table entries a
// pixel.
void BM_GouraudFill(benchmark::State& state) {
    GouraudRounds(state, state.range(0) != 0, {{0x1040, 0x3C7F, 0x8020}, {0x1040, 0x8020, 0x5050}});
}
BENCHMARK(BM_GouraudFill)->Arg(0)->Arg(1)->UseManualTime();

// Full detail, the corners of one hue and saturation and only their lightness
// apart, as a model face's lighting gives them: the colour moves less than
// one table entry a pixel.
void BM_GouraudFillLit(benchmark::State& state) {
    GouraudRounds(state, false, {{0x1010, 0x1070, 0x1040}, {0x1010, 0x1040, 0x1030}});
}
BENCHMARK(BM_GouraudFillLit)->UseManualTime();

// A texture provider over an archive of one 128-texel sprite.
struct Textured {
    Textured()
        : sprites(8, {{"a", {{"", Sprite()}}}, {"b", {{"", Sprite()}}}}),
          textures(9, {{"", {{"t", Record()}}}}) {
        cache = tvk::make_shared<TextureCache>(*textures.archive, *sprites.archive, 20, 1.0, 128);
        Pix3D::SetTextures(cache);
    }
    static tvk::cachegen::Bytes Sprite() {
        tvk::cachegen::SpriteFile f;
        f.fullWidth = f.fullHeight = 128;
        for (uint32_t k = 1; k <= 200; ++k) f.palette.push_back(k * 0x010203u);
        tvk::cachegen::SpriteImage s;
        s.width = s.height = 128;
        for (int i = 0; i < 128 * 128; ++i) s.indices.push_back(uint8_t(i * 7 % 200 + 1));
        f.sprites.push_back(s);
        return tvk::cachegen::EncodeSpriteFile(f);
    }
    static tvk::cachegen::Bytes Record() {
        tvk::cachegen::TextureRecord r;
        r.spriteIds = {0};
        r.layerColours = {0};
        return tvk::cachegen::EncodeTextureRecord(r);
    }
    tvk::quellmark::graphics::test::SpriteArchive sprites;
    tvk::quellmark::graphics::test::SpriteArchive textures;
    tvk::shared_ptr<TextureCache> cache;
};

void BM_TextureFill(benchmark::State& state) {
    Target t;
    Textured tex;
    // A square at depth 600, tilted so the divide matters.
    const int P[3] = {-300, -300, 500}, M[3] = {300, -300, 700}, N[3] = {-300, 300, 500};
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            t.pix.TextureTriangle(kH, 0, 0, 0, kW, 0, 100, 80, 60, P[0], M[0], N[0], P[1], M[1], N[1], P[2], M[2],
                                  N[2], 0);
            t.pix.TextureTriangle(kH, 0, kH, 0, kW, kW, 100, 60, 80, P[0], M[0], N[0], P[1], M[1], N[1], P[2], M[2],
                                  N[2], 0);
            benchmark::ClobberMemory();
        },
        [&] { t.Memset(); });
    Report(state);
    Pix3D::SetTextures(tvk::shared_ptr<TextureProvider>());
}
BENCHMARK(BM_TextureFill)->UseManualTime();

void BM_InitColourTable(benchmark::State& state) {
    for (auto _ : state) Pix3D::InitColourTable(0.8);
    state.SetItemsProcessed(int64_t(state.iterations()) * 65536);
}
BENCHMARK(BM_InitColourTable)->Unit(benchmark::kMillisecond);

void BM_TextureBuild128(benchmark::State& state) {
    Textured tex;
    for (auto _ : state) {
        tex.cache->ClearCache();
        tvk::ErrorCapture errors(true);
        benchmark::DoNotOptimize(tex.cache->GetTextureData(0, errors));
    }
}
BENCHMARK(BM_TextureBuild128)->Unit(benchmark::kMillisecond);

}  // namespace
