#pragma once
// Gradient noise after Perlin's improved noise, in double precision, with
// table fillers and octave sums. Coordinates must be non-negative and the
// period at least 1; the result of one sample lies in about -1..1.
#include <cstddef>
#include <vector>

#include "tvl/containers/wrap_array.h"

namespace tvk::math {

// The 256-entry permutation written twice.
class PerlinData {
public:
    PerlinData();
    int operator[](int index) const;
    int size() const { return static_cast<int>(m_perlin.size()); }

private:
    std::vector<int> m_perlin;
};

extern const int PERMUTATIONS[256];
extern const PerlinData g_perlin;

class GradientPerlinNoise {
public:
    static double fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }
    static double lerp(double t, double a, double b) { return a + t * (b - a); }
    static double grad(int hash, double x, double y, double z);
    // Maps -1..1 onto 0..1.
    static double scalebias(double v) { return 0.5 * v + 0.5; }
    static double GradientPerlinNoise3d(double x, double y, double z, int period);
    static void GenerateGradientNoise1d(WrapArray<double> noiseArrayOut, double extent, int period);
    static void GenerateGradientNoise3d(WrapArray<double> noiseArrayOut, size_t noiseArraySizePerDim, double extent,
                                        int period);
};

// Sum of octaves of halving period; not scale-biased.
double GetSummedGradientNoise3d(double x, double y, double z, double amplitude, double persistence, int period,
                                int octaves, int repeat);
void GenerateSummedGradientNoise3d(WrapArray<double> noiseArrayOut, size_t noiseArraySizePerDim, int period,
                                   int octaves, double extent, double amplitude);

}  // namespace tvk::math
