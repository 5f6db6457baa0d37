/*
 * Samples a normal density at whole steps by reducing it to the standard curve; stddev must not be
 * 0.
 */
#include "quellclient/heatmap/gaussian_functions.h"

#include <cmath>

namespace tvk::quellmark::math::GaussianFunctions {

double PDF(double x) { return std::exp(-0.5 * x * x) * 0.39894228040148305; }

double PDF(double x, double mean, double stddev) {
    const double s = 1.0 / stddev;
    // The second factor s keeps the area at 1: halving the deviation doubles the peak.
    return PDF((x - mean) * s) * s;
}

Array<double> GenerateKernel(double mean, double stddev, int halfWidth) {
    if (halfWidth < 0) return Array<double>();
    Array<double> kernel(size_t(2 * halfWidth + 1));
    for (int i = 0; i < 2 * halfWidth + 1; ++i) kernel[size_t(i)] = PDF(double(i - halfWidth), mean, stddev);
    return kernel;
}

}  // namespace tvk::quellmark::math::GaussianFunctions
