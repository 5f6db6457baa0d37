#pragma once
// Hash-based value noise with cosine interpolation and octave sums, in
// double precision. The per-octave value is handed down to the hash, which
// does not vary with it.
namespace tvk::math {

inline constexpr int MAX_OCTAVES = 8;
inline constexpr int PRIME_NUMBER[MAX_OCTAVES] = {1073741824, 38933, 14717, 1229, 29153, 11833, 80611, 50459};

// Hash of n in -1..1.
double Noise(int n, double octaveValue);
double Noise2d(int x, int y, double octaveValue);
// Fractional part of the hash's magnitude, 0..1.
double Noise(int n);
double Noise2d(int x, int y);
double SmoothedNoise(double x, double octaveValue);
double SmoothedNoise2d(double x, double y, double octaveValue);
double CosineInterpolate(double a, double b, double t);
double InterpolatedNoise(double x, double octaveValue);
double InterpolatedNoise2d(double x, double y, double octaveValue);
// Seven octaves of doubling frequency and weight persistence^k.
double GetSummedNoise(double x, double persistence, int octaves);
double GetSummedNoise2d(double x, double y, double persistence, int octaves);
// Summed noise that repeats with period width by height.
double GetTiledSummedNoise2d(double x, double y, double width, double height, double persistence, int octaves);

}  // namespace tvk::math
