#include "quellmark/torvik3/sound/vorbis_transform.h"

#include <cmath>

#include "core/assert.h"
#include "core/no_coverage.h"
#include "quellmark/torvik3/core/utils/math_tool.h"

namespace tvk::quellmark::sound {

namespace {

using core::math::MathTool;

std::complex<float> Unit(double turns) {
    const double a = -2.0 * M_PI * turns;
    return {float(std::cos(a)), float(std::sin(a))};
}

// Plain products: the library's operator also mends infinities, which
// costs a call per product and changes nothing for finite values.
inline std::complex<float> Mul(std::complex<float> a, std::complex<float> b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

}  // namespace

VorbisTransform::VorbisTransform(int n) : m_n(n) {
    TVK_ASSERT(n >= 64 && (n & (n - 1)) == 0);
    const int f = n / 4;
    m_pre.resize(size_t(f));
    m_post.resize(size_t(f));
    for (int p = 0; p < f; ++p) {
        m_pre[size_t(p)] = Unit(double(p) / n);
        m_post[size_t(p)] = Unit((double(p) + 0.25) / n);
    }
    m_twiddle.resize(size_t(f / 2));
    for (int k = 0; k < f / 2; ++k) m_twiddle[size_t(k)] = Unit(double(k) / f);
    const int bits = MathTool::BitsRequired(f - 1);
    m_bitReverse.resize(size_t(f));
    for (int k = 0; k < f; ++k) m_bitReverse[size_t(k)] = uint32_t(MathTool::BitReverse(k, bits));
}

std::vector<float> VorbisTransform::MakeWindow(int size) {
    std::vector<float> w(static_cast<size_t>(size));
    for (int k = 0; k < size; ++k) {
        const double s = std::sin((double(k) + 0.5) / size * M_PI / 2);
        w[size_t(k)] = float(std::sin(M_PI / 2 * s * s));
    }
    return w;
}

// Butterflies and rotations over a whole block, thousands of steps a packet
// that decide nothing about the input: outside the fuzz build's coverage
// tracing.
TVK_NO_COVERAGE void VorbisTransform::Inverse(const float* spectrum, float* out, Scratch& scratch) const {
    const int m = m_n / 2;
    const int f = m_n / 4;
    scratch.fft.resize(size_t(f));
    scratch.dct.resize(size_t(m));
    std::complex<float>* z = scratch.fft.data();
    // Even coefficients as the real parts, odd ones from the top as the
    // imaginary parts, turned, in bit-reversed order for the FFT.
    for (int p = 0; p < f; ++p)
        z[m_bitReverse[size_t(p)]] = Mul(std::complex<float>(spectrum[2 * p], spectrum[m - 1 - 2 * p]), m_pre[size_t(p)]);
    for (int len = 2; len <= f; len <<= 1) {
        const int half = len / 2;
        const int step = f / len;
        for (int start = 0; start < f; start += len) {
            for (int j = 0; j < half; ++j) {
                const std::complex<float> t = Mul(z[start + j + half], m_twiddle[size_t(j * step)]);
                z[start + j + half] = z[start + j] - t;
                z[start + j] += t;
            }
        }
    }
    float* u = scratch.dct.data();
    for (int q = 0; q < f; ++q) {
        const std::complex<float> c = Mul(z[q], m_post[size_t(q)]);
        u[2 * q] = c.real();
        u[m - 1 - 2 * q] = -c.imag();
    }
    // The DCT-IV's symmetries give the n outputs.
    const int h = m / 2;
    for (int i = 0; i < h; ++i) out[i] = u[i + h];
    for (int i = h; i < 3 * h; ++i) out[i] = -u[3 * h - 1 - i];
    for (int i = 3 * h; i < 2 * m; ++i) out[i] = -u[i - 3 * h];
}

}  // namespace tvk::quellmark::sound
