// Fill speed of the software rasteriser (items = pixels written, so the
// rate is pixels per second; "triangles" counts triangles per second) against
// a memset of the same pixels in the same run, for flat, Gouraud (low detail
// on and off, and a lit face at full detail) and perspective-textured
// triangles; and the table and texture builds in milliseconds.
//
// BM_GouraudTableBound and BM_TexelGatherBound: the bounds of the Gouraud
// and textured fills, the loads of colour-table entries or texels alone,
// at the very addresses the fill loads in the very order (each pixel's
// index is taken from the fill itself, drawn once with an identity table or
// a texture of numbered texels at full shade, and read back as a stream of
// 16-bit indices), stored one after another; against
// memset of the same pixels in the same rounds, and the fill in the same
// rounds too: "fill_over_bound" is the bound's time over the fill's (the
// goal is at least 0.8).
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "cachegen/sprite_encoder.h"
#include "cachegen/texture_encoder.h"
#include "math/random/random.h"
#include "quellmark/torvik3/dash3d/raster/software_pix3d.h"
#include "quellmark/torvik3/dash3d/texture/texture.h"
#include "quellmark/torvik3/dash3d/texture/texture_cache.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "support/baseline.h"
#include "support/skip_run.h"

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

// Three sides a round (the fill, its bound, memset), by the thread's CPU
// clock; each side repeats its call until it lasts at least 200 us.
template <class Fill, class Bound, class Memset>
void CompareFillBoundMemset(benchmark::State& state, Fill&& fill, Bound&& bound, Memset&& memset) {
    constexpr tvk::bench::RoundClock kClock = tvk::bench::RoundClock::ThreadCpu;
    double fillNs = 0, boundNs = 0, memsetNs = 0;
    int64_t calls = 0, perRound = 1;
    for (;;) {
        const int64_t left = int64_t(state.max_iterations) - int64_t(state.iterations());
        const int64_t round = std::max<int64_t>(1, std::min(perRound, left));
        if (!state.KeepRunningBatch(round)) break;
        const double t0 = tvk::bench::NowNs(kClock);
        for (int64_t i = 0; i < round; ++i) fill();
        const double t1 = tvk::bench::NowNs(kClock);
        for (int64_t i = 0; i < round; ++i) bound();
        const double t2 = tvk::bench::NowNs(kClock);
        for (int64_t i = 0; i < round; ++i) memset();
        const double t3 = tvk::bench::NowNs(kClock);
        fillNs += t1 - t0, boundNs += t2 - t1, memsetNs += t3 - t2;
        calls += round;
        state.SetIterationTime((t2 - t1) * 1e-9);
        if (std::min({t1 - t0, t2 - t1, t3 - t2}) < 200e3 && perRound < (int64_t(1) << 16)) perRound *= 2;
    }
    const double n = calls ? double(calls) : 1.0;
    state.counters["fill_ns"] = fillNs / n;
    state.counters["bound_ns"] = boundNs / n;
    state.counters["memset_ns"] = memsetNs / n;
    // As the fills' own benchmarks give it: memset's time over the side's.
    state.counters["bound_speed_ratio"] = boundNs > 0 ? memsetNs / boundNs : 0;
    state.counters["fill_speed_ratio"] = fillNs > 0 ? memsetNs / fillNs : 0;
    state.counters["fill_over_bound"] = fillNs > 0 ? boundNs / fillNs : 0;
    state.SetItemsProcessed(int64_t(state.iterations()) * kPixels);
}

// Each pixel's load index (both tables have at most 65536 entries), in the
// order the fill writes the pixels.
struct LoadPattern {
    std::vector<uint16_t> index;
};

// Appends what one capture draw wrote (the pixels not left at 0, each
// holding its index + 1) in the order the fill walks a triangle: row by row
// from the top, each row from the left.
void TakePattern(Target& t, LoadPattern& pattern, uint32_t mask, const std::function<void()>& draw) {
    std::fill(t.pixels.data(), t.pixels.data() + kPixels, 0u);
    draw();
    for (uint32_t i = 0; i < uint32_t(kPixels); ++i)
        if (t.pixels[i] != 0) pattern.index.push_back(uint16_t((t.pixels[i] & mask) - 1));
}

// The loads alone, stored one after another as the fill stores a span: four
// under way at once, as the fills keep them. Aligned, so that its loop lies
// the same way against the fetch blocks whatever else the program holds: in
// two builds of the same loop at different offsets it took 99 and 110 us.
__attribute__((noinline, aligned(64))) void GatherInto(uint32_t* dest, const LoadPattern& pattern, const uint32_t* table) {
    const uint16_t* ix = pattern.index.data();
    const size_t n = pattern.index.size();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const uint32_t a = table[ix[i]], b = table[ix[i + 1]], c = table[ix[i + 2]], d = table[ix[i + 3]];
        dest[i] = a, dest[i + 1] = b, dest[i + 2] = c, dest[i + 3] = d;
    }
    for (; i < n; ++i) dest[i] = table[ix[i]];
}

// The colour table itself, for the capture of a Gouraud fill's indices.
struct ColourTableAccess : Pix3D {
    static std::array<uint32_t, 65536>& Table() { return m_colourTable; }
};

void BM_GouraudTableBound(benchmark::State& state) {
    const GouraudCorners c = state.range(0) == 0 ? GouraudCorners{{0x1040, 0x3C7F, 0x8020}, {0x1040, 0x8020, 0x5050}}
                                                 : GouraudCorners{{0x1010, 0x1070, 0x1040}, {0x1010, 0x1040, 0x1030}};
    Target t;
    t.pix.SetLowDetail(false);
    const auto upper = [&] { t.pix.GouraudTriangle(0, 0, kH, kW, 0, 0, c.upper[0], c.upper[1], c.upper[2]); };
    const auto lower = [&] { t.pix.GouraudTriangle(0, kH, kH, kW, 0, kW, c.lower[0], c.lower[1], c.lower[2]); };
    const auto fill = [&] {
        upper();
        lower();
        benchmark::ClobberMemory();
    };
    // The capture: entry i of the table holds i + 1.
    std::array<uint32_t, 65536>& table = ColourTableAccess::Table();
    const std::array<uint32_t, 65536> kept = table;
    for (uint32_t i = 0; i < 65536; ++i) table[i] = i + 1;
    LoadPattern pattern;
    TakePattern(t, pattern, 0xFFFFFFFFu, upper);
    TakePattern(t, pattern, 0xFFFFFFFFu, lower);
    table = kept;
    std::vector<uint32_t> boundDest(static_cast<size_t>(kPixels));
    CompareFillBoundMemset(
        state, fill,
        [&] {
            GatherInto(boundDest.data(), pattern, table.data());
            benchmark::ClobberMemory();
        },
        [&] { t.Memset(); });
    state.counters["pixels_loaded"] = double(pattern.index.size());
}
BENCHMARK(BM_GouraudTableBound)->Arg(0)->Arg(1)->UseManualTime();

// One texture of numbered texels (texel i holds i + 1, so none is a hole).
struct NumberedTexture : TextureProvider {
    explicit NumberedTexture(TextureProvider& real) : m_real(real), m_texels(tvk::make_shared<TexturePixels>(16384u)) {
        for (uint32_t i = 0; i < 16384; ++i) (*m_texels)[i] = i + 1;
    }
    tvk::shared_ptr<Texture> GetTexture(int id) override { return m_real.GetTexture(id); }
    std::map<int, TexturePixels> GetAllTextureData() override { return {}; }
    tvk::shared_ptr<TexturePixels> GetTextureData(int, tvk::ErrorCapture&) override { return m_texels; }
    int GetTextureColour(int id) override { return m_real.GetTextureColour(id); }
    bool GetTextureSolid(int id) override { return m_real.GetTextureSolid(id); }
    bool GetTextureSmall(int id) override { return m_real.GetTextureSmall(id); }
    int GetTextureCount() override { return 1; }
    void SetGamma(double) override {}
    TextureProvider& m_real;
    tvk::shared_ptr<TexturePixels> m_texels;
};

void BM_TexelGatherBound(benchmark::State& state) {
    Target t;
    Textured tex;
    const int P[3] = {-300, -300, 500}, M[3] = {300, -300, 700}, N[3] = {-300, 300, 500};
    const auto first = [&](int sA, int sB, int sC) {
        t.pix.TextureTriangle(kH, 0, 0, 0, kW, 0, sA, sB, sC, P[0], M[0], N[0], P[1], M[1], N[1], P[2], M[2], N[2], 0);
    };
    const auto second = [&](int sA, int sB, int sC) {
        t.pix.TextureTriangle(kH, 0, kH, 0, kW, kW, sA, sB, sC, P[0], M[0], N[0], P[1], M[1], N[1], P[2], M[2], N[2],
                              0);
    };
    // The capture: at full shade (128 at every corner) a texel is stored as
    // it is, with its alpha set; the addresses do not depend on the shade.
    auto numbered = tvk::make_shared<NumberedTexture>(*tex.cache);
    Pix3D::SetTextures(numbered);
    LoadPattern pattern;
    TakePattern(t, pattern, 0xFFFFFFu, [&] { first(128, 128, 128); });
    TakePattern(t, pattern, 0xFFFFFFu, [&] { second(128, 128, 128); });
    Pix3D::SetTextures(tex.cache);
    tvk::ErrorCapture errors(true);
    const tvk::shared_ptr<TexturePixels> texels = tex.cache->GetTextureData(0, errors);
    if (!texels || texels->size() < 16384u) {
        tvk::bench::SkipRun(state, "the texture did not build");
        Pix3D::SetTextures(tvk::shared_ptr<TextureProvider>());
        return;
    }
    std::vector<uint32_t> boundDest(static_cast<size_t>(kPixels));
    CompareFillBoundMemset(
        state,
        [&] {
            first(100, 80, 60);
            second(100, 60, 80);
            benchmark::ClobberMemory();
        },
        [&] {
            GatherInto(boundDest.data(), pattern, texels->data());
            benchmark::ClobberMemory();
        },
        [&] { t.Memset(); });
    state.counters["pixels_loaded"] = double(pattern.index.size());
    Pix3D::SetTextures(tvk::shared_ptr<TextureProvider>());
}
BENCHMARK(BM_TexelGatherBound)->UseManualTime();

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
