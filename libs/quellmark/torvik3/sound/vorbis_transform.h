#pragma once
// The inverse MDCT of one packed-Vorbis block size, with its window halves:
// n/2 spectral values X become n samples
//   y[i] = sum over k of X[k] cos(2 pi / n (i + 1/2 + n/4)(k + 1/2)),
// with no scale factor. Computed as a DCT-IV folded out to n samples, the
// DCT-IV through a complex FFT of n/4 points, so a block costs
// O(n log n). The tables are built once per block size, when the setup is read.
#include <complex>
#include <cstdint>
#include <vector>

namespace tvk::quellmark::sound {

class VorbisTransform {
public:
    // n a power of two from 64 up.
    explicit VorbisTransform(int n);

    int Size() const { return m_n; }
    // Working room of one decoder, so that threads can share the tables.
    struct Scratch {
        std::vector<std::complex<float>> fft;
        std::vector<float> dct;
    };
    // spectrum: n/2 values, read only; out: n samples.
    void Inverse(const float* spectrum, float* out, Scratch& scratch) const;
    // The rising half of the Vorbis window over size samples (size = n/2
    // here, or the short block's half for a transition); the falling half
    // is the same backwards.
    static std::vector<float> MakeWindow(int size);

private:
    int m_n;
    std::vector<std::complex<float>> m_pre;      // exp(-2 pi i p / n), p < n/4
    std::vector<std::complex<float>> m_post;     // exp(-2 pi i (q + 1/4) / n), q < n/4
    std::vector<std::complex<float>> m_twiddle;  // exp(-2 pi i k / (n/4)), k < n/8
    std::vector<uint32_t> m_bitReverse;          // per index of the n/4-point FFT
};

}  // namespace tvk::quellmark::sound
