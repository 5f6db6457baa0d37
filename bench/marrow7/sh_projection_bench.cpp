// The projection of a light probe's read-back cube map onto order-3
// spherical harmonics (six 16 x 16 RGBA faces, the engine's size), on 1, 2
// and 4 threads at once, each thread its own faces: projections per second
// per core, against one plain sum of the same texels' bytes in the same
// rounds (the cost of reading the faces alone). Then the whole of what a
// light probe's projection task does (projection and packing into the
// shaders' irradiance record) per cube size, against the same plain sum.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "graphics/marrow7/lighting/sphericalharmonics/spherical_harmonics_texture_functions.h"
#include "graphics/marrow7/materials/shadereffects/irradiance_effect.h"
#include "hal/render/targets/buffered_render_targets.h"
#include "support/baseline.h"

namespace {

using namespace tvk;

constexpr unsigned kSide = 16;

struct CubeFaces {
    unsigned side;
    std::vector<uint8_t> texels;
    render::ImageData images[6];
    explicit CubeFaces(unsigned faceSide = kSide) : side(faceSide), texels(size_t(6) * faceSide * faceSide * 4) {
        for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t((i * 37u) ^ (i >> 5));
        for (unsigned f = 0; f < 6; ++f) {
            render::ImageData& face = images[f];
            face.m_width = side;
            face.m_height = side;
            face.m_format = render::FORMAT_R8G8B8A8_UNORM;
            face.m_pixelData.m_pData = texels.data() + size_t(f) * side * side * 4;
            face.m_pixelData.m_RowPitch = side * 4;
        }
    }
    uint64_t PlainSum() const {
        uint64_t sum = 0;
        for (const render::ImageData& face : images) {
            for (unsigned y = 0; y < side; ++y) {
                const uint8_t* row = face.m_pixelData.m_pData + size_t(y) * face.m_pixelData.m_RowPitch;
                for (unsigned x = 0; x < side * 4; ++x) sum += row[x];
            }
        }
        return sum;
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
            sum += faces.PlainSum();
            benchmark::DoNotOptimize(sum);
        });
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["projections_per_s_per_core"] =
        benchmark::Counter(state.counters["path_ns"] > 0 ? 1e9 / state.counters["path_ns"] : 0.0,
                           benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_ProjectCubeMapOrder3AgainstAPlainSum)->Threads(1)->Threads(2)->Threads(4)->Unit(benchmark::kMicrosecond);

// The argument is the face side in texels.
void BM_SHCalculatePerCubeSizeAgainstAPlainSum(benchmark::State& state) {
    const CubeFaces faces(unsigned(state.range(0)));
    graphics::IrradianceSHCoefConsts coefficients;
    uint64_t sum = 0;
    bench::CompareWithBaseline(
        state,
        [&] {
            float r[9], g[9], b[9];
            graphics::SHProjectCubeMap(3, faces.images, 6, r, g, b);
            graphics::ComputeIrradianceSHCoefs(coefficients, 3, r, g, b, 1.0f, 1.0f, 1.0f);
            benchmark::DoNotOptimize(coefficients);
            benchmark::ClobberMemory();
        },
        [&] {
            sum += faces.PlainSum();
            benchmark::DoNotOptimize(sum);
        });
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_SHCalculatePerCubeSizeAgainstAPlainSum)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
