// Model costs per model: decoding each stored layout, lighting, shared
// lighting between two touching models, and combining a twelve-part player
// model, each against a copy of the record's bytes (decode) or of the model's
// vertices (the rest) in the same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "cachegen/model_encoder.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "support/baseline.h"

namespace {

using namespace tvk::quellmark::dash3d;
using tvk::cachegen::ModelLayout;

// A grid of n x n vertices at (x0 + 16 i, y, 16 j) with two faces per cell:
// about the size of a body part.
tvk::cachegen::ModelRecord Grid(int n, int x0) {
    tvk::cachegen::ModelRecord m;
    // Vertices go in with i as the outer loop, so vertex (i, j) has index i * n + j, which the
    // face loop relies on. The height comes from x0 / 16 + i, the column in world terms, so grids
    // that meet at a multiple of 16 agree there: column 11 of Grid(12, 0) and column 0 of Grid(12,
    // 176) both use 11.
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) m.vertices.push_back({x0 + 16 * i, (((x0 / 16 + i) * 7 + j * 3) % 5) * 4, 16 * j, i % 4, {}});
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < n; ++j) {
            // The four corners of a cell, with c and d one column further in x. For n = 12, i = 1,
            // j = 2 they are 14, 15, 26 and 27.
            const int a = i * n + j, b = a + 1, c = a + n, d = c + 1;
            // Both faces of a cell share the edge b-c and wind the same way. Twelve vertices a
            // side give 11 x 11 cells, so 242 faces.
            m.faces.push_back({a, c, b, uint16_t(0x2040 + i), int8_t((i + j) % 2)});
            m.faces.push_back({b, c, d, uint16_t(0x2040 + j)});
        }
    m.renderTypes = true;
    m.vertexLabels = true;
    return m;
}

const std::vector<uint8_t>& Record(ModelLayout layout) {
    static std::vector<uint8_t> records[4];
    std::vector<uint8_t>& r = records[int(layout)];
    // An empty slot means this layout has not been encoded yet. The static array keeps the bytes
    // alive, so callers may hold the returned reference. The four slots match the layouts 0 to 3
    // that BM_Decode runs over.
    if (r.empty()) r = tvk::cachegen::EncodeModel(Grid(12, 0), layout);
    return r;
}

void BM_Decode(benchmark::State& state) {
    const ModelLayout layout = ModelLayout(state.range(0));
    const std::vector<uint8_t>& bytes = Record(layout);
    std::vector<uint8_t> copy(bytes.size());
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            // The model is built and destroyed inside the call, so its release is part of the
            // measured cost.
            ModelUnlitImpl m(bytes.data(), bytes.size(), 1);
            benchmark::DoNotOptimize(m.m_numFaces);
        },
        [&] {
            std::memcpy(copy.data(), bytes.data(), bytes.size());
            benchmark::ClobberMemory();
        });
    state.SetLabel(layout == ModelLayout::OB3 ? "FF FD" : layout == ModelLayout::OB2 ? "FF FE"
                   : layout == ModelLayout::OB3_ENGINE200 ? "FF FF" : "markerless");
}
BENCHMARK(BM_Decode)->DenseRange(0, 3)->UseManualTime();

// Held as a function-local static, so the tables are built on first entry, before any timing.
// BM_Light and BM_ShareLight each hold their own, so either can run alone.
struct Tables {
    Tables() {
        Pix3D::InitTables();
        ModelUnlitImpl::Init();
    }
};

void BM_Light(benchmark::State& state) {
    static Tables tables;
    ModelUnlitImpl m(Record(ModelLayout::OB3).data(), Record(ModelLayout::OB3).size(), 1);
    std::vector<int> copy(size_t(m.m_numPoints) * 3);
    tvk::bench::CompareWithBaseline(
        state,
        [&] { benchmark::DoNotOptimize(m.Light(64, 768, -50, -10, -50)); },
        [&] {
            // The baseline reads the three separate coordinate arrays and interleaves them into
            // one buffer.
            for (int v = 0; v < m.m_numPoints; ++v) {
                copy[size_t(v) * 3] = m.m_pointX[uint64_t(v)];
                copy[size_t(v) * 3 + 1] = m.m_pointY[uint64_t(v)];
                copy[size_t(v) * 3 + 2] = m.m_pointZ[uint64_t(v)];
            }
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_Light)->UseManualTime();

void BM_ShareLight(benchmark::State& state) {
    static Tables tables;
    const std::vector<uint8_t> left = tvk::cachegen::EncodeModel(Grid(12, 0), ModelLayout::OB3);
    // 176 is 11 * 16, so this grid's first column lies on the left grid's last one and 12 vertex
    // positions coincide.
    const std::vector<uint8_t> right = tvk::cachegen::EncodeModel(Grid(12, 176), ModelLayout::OB3);
    for (auto _ : state) {
        state.PauseTiming();
        // Both models are decoded anew each iteration with the clock paused, so no pass starts
        // from models that an earlier ShareLight has worked on.
        ModelUnlitImpl a(left.data(), left.size(), 1), b(right.data(), right.size(), 2);
        state.ResumeTiming();
        ModelUnlit::ShareLight(a, b, 0, 0, 0, true);
        benchmark::DoNotOptimize(a.m_sharedPointNormals);
    }
}
BENCHMARK(BM_ShareLight);

void BM_CombinePlayerModel(benchmark::State& state) {
    std::vector<tvk::shared_ptr<ModelUnlit>> parts;
    for (int p = 0; p < 12; ++p) {
        // Neighbouring parts overlap in x, but 100 is not a multiple of 16, so no two parts have a
        // vertex at the same position.
        const std::vector<uint8_t> bytes = tvk::cachegen::EncodeModel(Grid(8, p * 100), ModelLayout::OB2);
        parts.push_back(tvk::make_shared<ModelUnlitImpl>(bytes.data(), bytes.size(), p));
    }
    for (auto _ : state) benchmark::DoNotOptimize(ModelUnlit::Combine(parts));
    // Items are parts, twelve to a combine, so the rate reads as parts per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * 12);
}
BENCHMARK(BM_CombinePlayerModel);

}  // namespace
