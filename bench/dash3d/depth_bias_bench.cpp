// Depth biases of a classic model of 500, 2000 and 5000 faces (a flat grid
// with a patterned layer one unit above half of it, so that half the faces
// overlap another), against computing only the same faces' unit normals.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "cachegen/model_encoder.h"
#include "quellmark/torvik3/dash3d/model/depth_bias_computer.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "support/baseline.h"

namespace {

using namespace tvk::quellmark::dash3d;

// Cells of 32 units in rows of `columns`; each cell two faces. The pattern
// layer covers the first `layered` cells.
tvk::cachegen::ModelRecord LayeredGrid(int faces) {
    tvk::cachegen::ModelRecord m;
    m.priority = 255;
    // For 500 faces this gives 250 cells, 125 in each layer, in rows of 12 (the root of 125 is
    // about 11.2, rounded up). An odd number of cells gives the extra one to the base, so every
    // layered cell has a base cell under it.
    const int cells = faces / 2, base = cells - cells / 2, layered = cells / 2;
    const int columns = int(std::ceil(std::sqrt(double(base))));
    // Turns a cell number into a place in the grid: with 12 columns, cell 13 lies at x = 32, z =
    // 32. Each cell adds four vertices of its own, so neighbours share positions but no indices.
    auto cell = [&](int c, int y, uint16_t colour, int8_t priority) {
        const int x = (c % columns) * 32, z = (c / columns) * 32;
        // Taken before the four vertices are added, so a is the index of the first of them.
        const int a = int(m.vertices.size());
        m.vertices.push_back({x, y, z, 0, {}});
        m.vertices.push_back({x + 32, y, z, 0, {}});
        m.vertices.push_back({x, y, z + 32, 0, {}});
        m.vertices.push_back({x + 32, y, z + 32, 0, {}});
        tvk::cachegen::ModelFace f;
        f.colour = colour, f.priority = priority;
        f.a = a, f.b = a + 1, f.c = a + 2;
        m.faces.push_back(f);
        // The same f is used again, keeping colour and priority. The order a + 1, a + 3, a + 2
        // winds the same way as the first face, so both normals point to negative y, which is up.
        f.a = a + 1, f.b = a + 3, f.c = a + 2;
        m.faces.push_back(f);
    };
    for (int c = 0; c < base; ++c) cell(c, 0, 0x2040, 1);
    // Uses the same cell numbers as the base, so each cell lies exactly over its counterpart, at y
    // = -1 and with priority 5 against 1.
    for (int c = 0; c < layered; ++c) cell(c, -1, 0x3050, 5);
    return m;
}

void BM_DepthBiasAgainstNormals(benchmark::State& state) {
    const std::vector<uint8_t> bytes =
        tvk::cachegen::EncodeModel(LayeredGrid(int(state.range(0))), tvk::cachegen::ModelLayout::OB2);
    ModelUnlitImpl model(bytes.data(), bytes.size(), 1);
    // Three floats a face, allocated once here so that the baseline's rounds time no allocation.
    std::vector<float> normals(size_t(model.m_numFaces) * 3);
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            // The computer is built inside the timed part, so its set-up counts towards the cost.
            DepthBiasComputer(model).Run();
            benchmark::DoNotOptimize(model.m_depthBiases);
        },
        [&] {
            for (int f = 0; f < model.m_numFaces; ++f) {
                const uint64_t i = uint64_t(f);
                const uint64_t p1 = uint64_t(model.m_point1[i]), p2 = uint64_t(model.m_point2[i]),
                               p3 = uint64_t(model.m_point3[i]);
                const float ax = float(model.m_pointX[p2] - model.m_pointX[p1]);
                const float ay = float(model.m_pointY[p2] - model.m_pointY[p1]);
                const float az = float(model.m_pointZ[p2] - model.m_pointZ[p1]);
                const float bx = float(model.m_pointX[p3] - model.m_pointX[p1]);
                const float by = float(model.m_pointY[p3] - model.m_pointY[p1]);
                const float bz = float(model.m_pointZ[p3] - model.m_pointZ[p1]);
                // Cross product of the two edges from the first corner. For a cell's first face
                // the edges are (32, 0, 0) and (0, 0, 32), which gives (0, -1024, 0) and, once
                // divided by its length, (0, -1, 0).
                const float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
                // Needs no test for zero, as each face is half of a 32 by 32 cell and so never
                // degenerate.
                const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
                normals[size_t(f) * 3] = nx / len;
                normals[size_t(f) * 3 + 1] = ny / len;
                normals[size_t(f) * 3 + 2] = nz / len;
            }
            benchmark::ClobberMemory();
        });
    state.SetLabel(std::to_string(model.m_numFaces) + " faces");
}
BENCHMARK(BM_DepthBiasAgainstNormals)->Arg(500)->Arg(2000)->Arg(5000)->UseManualTime();

}  // namespace
