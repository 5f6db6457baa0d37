#pragma once
// The normal density and a sampled kernel of it, the weights of a heatmap blob.
#include "tvl/containers/array.h"

namespace tvk::quellmark::math::GaussianFunctions {

// The standard normal density.
double PDF(double x);
// The density of the normal distribution with this mean and deviation.
double PDF(double x, double mean, double stddev);
// 2 * halfWidth + 1 samples, element i at i - halfWidth; a negative half
// width gives an empty array.
Array<double> GenerateKernel(double mean, double stddev, int halfWidth);

}  // namespace tvk::quellmark::math::GaussianFunctions
