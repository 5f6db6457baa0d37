/*
 * Computes repeating three-dimensional gradient noise and fills tables with it, either as single
 * samples or as sums of octaves. A sample hashes the eight corners of its lattice cell through
 * g_perlin, turns the hashes into gradient dot products with grad, and blends them with faded
 * weights. The table fillers step coordinates through WalkCube and write into the caller's array.
 * The one shared state is the constant table g_perlin, built during static initialisation, so
 * sampling has to wait until that has run.
 */
#include "math/random/gradient_noise.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"

namespace tvk::math {

const int PERMUTATIONS[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

PerlinData::PerlinData() : m_perlin(512) {
    // The second copy lets hash add a coordinate to a table value without wrapping: entries reach
    // 255 and wrapped coordinates 254, so the largest index is 509, inside 512.
    for (int i = 0; i < 256; ++i) m_perlin[i] = m_perlin[i + 256] = PERMUTATIONS[i];
}

int PerlinData::operator[](int index) const {
    if (!TVK_VERIFY((index >= 0) && (index < (int)m_perlin.size()))) return 0;
    return m_perlin[index];
}

const PerlinData g_perlin;

// The low four bits choose two of the three offsets and their signs. For hash 14, u is y and v is
// x; bit 0 is clear and bit 1 set, so the result is y - x.
double GradientPerlinNoise::grad(int hash, double x, double y, double z) {
    const int h = hash & 15;
    const double u = h < 8 ? x : y;
    const double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

double GradientPerlinNoise::GradientPerlinNoise3d(double x, double y, double z, int period) {
    // A period below 1 (an octave whose repeat rounds down to 0) is taken as 1
    // rather than dividing by zero.
    const int p = std::max(1, std::min(period, 255));
    const double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    // Wrapping both corners makes the noise repeat after p cells. With p = 4 and x = 3.25 the
    // corners are 3 and 0, and the offset within the cell is 0.25.
    const int x0 = ix % p, x1 = (ix + 1) % p;
    const int y0 = iy % p, y1 = (iy + 1) % p;
    const int z0 = iz % p, z1 = (iz + 1) % p;
    x -= fx;
    y -= fy;
    z -= fz;
    // The fade curve is flat at 0 and 1, so neighbouring cells join without a visible crease.
    const double u = fade(x), v = fade(y), w = fade(z);
    auto hash = [](int X, int Y, int Z) {
        const PerlinData& g = g_perlin;
        return g[g[g[X] + Y] + Z];
    };
    return lerp(w,
                lerp(v, lerp(u, grad(hash(x0, y0, z0), x, y, z), grad(hash(x1, y0, z0), x - 1, y, z)),
                     lerp(u, grad(hash(x0, y1, z0), x, y - 1, z), grad(hash(x1, y1, z0), x - 1, y - 1, z))),
                lerp(v, lerp(u, grad(hash(x0, y0, z1), x, y, z - 1), grad(hash(x1, y0, z1), x - 1, y, z - 1)),
                     lerp(u, grad(hash(x0, y1, z1), x, y - 1, z - 1), grad(hash(x1, y1, z1), x - 1, y - 1, z - 1))));
}

void GradientPerlinNoise::GenerateGradientNoise1d(WrapArray<double> noiseArrayOut, double extent, int period) {
    const size_t n = noiseArrayOut.size();
    if (n == 0) return;
    const double step = extent / static_cast<double>(n);
    double x = 0.0;
    for (size_t i = 0; i < n; ++i) {
        // y and z are held off the lattice because the noise is zero wherever all three
        // coordinates are whole numbers.
        noiseArrayOut[i] = scalebias(GradientPerlinNoise3d(x, 0.6, 0.8, period));
        x += step;
    }
}

namespace {

// Visits the entries of an n*n*n table in order, x fastest. The row restarts
// once x reaches the count per dimension (not the extent).
template <class F>
void WalkCube(size_t n, double extent, F&& visit) {
    // When extent equals n the step is 1 and a row holds n entries. With n = 0 the total is 0, so
    // the step is never used.
    const double step = extent / static_cast<double>(n);
    const double limit = static_cast<double>(n);
    double x = 0.0, y = 0.0, z = 0.0;
    const size_t total = n * n * n;
    for (size_t i = 0; i < total; ++i) {
        visit(i, x, y, z);
        x += step;
        if (x >= limit) {
            y += step;
            x = 0.0;
            if (y >= limit) {
                z += step;
                y = 0.0;
            }
        }
    }
}

}  // namespace

void GradientPerlinNoise::GenerateGradientNoise3d(WrapArray<double> noiseArrayOut, size_t noiseArraySizePerDim,
                                                  double extent, int period) {
    if (!TVK_VERIFY(noiseArrayOut.size() ==
                    (noiseArraySizePerDim * noiseArraySizePerDim * noiseArraySizePerDim)))
        return;
    WalkCube(noiseArraySizePerDim, extent, [&](size_t i, double x, double y, double z) {
        noiseArrayOut[i] = scalebias(GradientPerlinNoise3d(x, y, z, period));
    });
}

double GetSummedGradientNoise3d(double x, double y, double z, double amplitude, double persistence, int period,
                                int octaves, int repeat) {
    // The floor of 2 also rules out a zero or negative divisor below.
    period = std::max(2, period);
    double sum = 0.0;
    for (int o = 0; o < octaves; ++o) {
        const double f = 1.0 / period;
        // The lattice period shrinks with the frequency so that octaves repeat over the same
        // distance. With repeat 32 and period 8 it is 4 cells of 8 units; the next octave has 8
        // cells of 4 units.
        sum += GradientPerlinNoise::GradientPerlinNoise3d(f * x, f * y, f * z, static_cast<int>(f * repeat)) * amplitude;
        amplitude *= persistence;
        // A period of 8 gives 8, 4, 2, 2: once at 2, further octaves sample the same noise again
        // and differ only in amplitude.
        period = std::max(2, period / 2);
    }
    return sum;
}

void GenerateSummedGradientNoise3d(WrapArray<double> noiseArrayOut, size_t noiseArraySizePerDim, int period,
                                   int octaves, double extent, double amplitude) {
    if (!TVK_VERIFY(noiseArrayOut.size() ==
                    (noiseArraySizePerDim * noiseArraySizePerDim * noiseArraySizePerDim)))
        return;
    // The octaves are added in place, so old contents must be cleared first.
    for (size_t i = 0; i < noiseArrayOut.size(); ++i) noiseArrayOut[i] = 0.0;
    const int startPeriod = std::max(2, period);
    const double n = static_cast<double>(noiseArraySizePerDim);
    WalkCube(noiseArraySizePerDim, extent, [&](size_t i, double x, double y, double z) {
        int p = startPeriod;
        for (int o = 0; o < octaves; ++o) {
            const double f = 1.0 / p;
            // The table size n serves as the repeat distance, and the amplitude is the same for
            // all octaves, unlike GetSummedGradientNoise3d, which applies a persistence.
            noiseArrayOut[i] +=
                GradientPerlinNoise::GradientPerlinNoise3d(f * x, f * y, f * z, static_cast<int>(f * n)) * amplitude;
            p = std::max(2, p / 2);
        }
    });
}

}  // namespace tvk::math
