// The projection of a light probe's read-back cube map onto order-3
// spherical harmonics (six 16 x 16 RGBA faces, the engine's size), on 1, 2
// and 4 threads at once, each thread its own faces: projections per second
// per core, against one plain sum of the same texels' bytes in the same
// rounds (the cost of reading the faces alone).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "graphics/marrow7/lighting/sphericalharmonics/spherical_harmonics_texture_functions.h"
#include "hal/render/targets/buffered_render_targets.h"
#include "support/baseline.h"

namespace {

using namespace tvk;

constexpr unsigned kSide = 16;

struct CubeFaces {
    std::vector<uint8_t> texels;
    render::ImageData images[6];
    CubeFaces() : texels(size_t(6) * kSide * kSide * 4) {
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t((i * 37u) ^ (i >> 5));
        for (unsigned f = 0; f < 6; ++f) {
            render::ImageData& face = images[f];
            face.m_width = kSide;
            face.m_height = kSide;
            face.m_format = render::FORMAT_R8G8B8A8_UNORM;
            face.m_pixelData.m_pData = texels.data() + size_t(f) * kSide * kSide * 4;
            face.m_pixelData.m_RowPitch = kSide * 4;
        }
    }
};

void BM_ProjectCubeMapOrder3AgainstAPlainSum(benchmark::State& state) {
    const CubeFaces faces;
    float r[9], g[9], b[9];
    uint64_t sum = 0;
    bench::CompareWithBaseline(
        state,
        [&] {
            benchmark::DoNotOptimize(graphics::SHProjectCubeMap(3, faces.images, 6, r, g, b));
            benchmark::ClobberMemory();
        },
        [&] {
            for (const render::ImageData& face : faces.images) {
                for (unsigned y = 0; y < kSide; ++y) {
                    const uint8_t* row = face.m_pixelData.m_pData + size_t(y) * face.m_pixelData.m_RowPitch;
                    for (unsigned x = 0; x < kSide * 4; ++x) sum += row[x];
                }
            }
            benchmark::DoNotOptimize(sum);
        });
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["projections_per_s_per_core"] =
        benchmark::Counter(state.counters["path_ns"] > 0 ? 1e9 / state.counters["path_ns"] : 0.0,
                           benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_ProjectCubeMapOrder3AgainstAPlainSum)->Threads(1)->Threads(2)->Threads(4)->Unit(benchmark::kMicrosecond);

}  // namespace
