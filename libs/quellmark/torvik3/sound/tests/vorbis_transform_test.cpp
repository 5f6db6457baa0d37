// The inverse MDCT against its defining sum, for the short and long block
// sizes of the Vorbis range, and the window's halves.
#include "quellmark/torvik3/sound/vorbis_transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using tvk::quellmark::sound::VorbisTransform;

TEST(VorbisTransform, InverseMatchesTheDefiningSum) {
    for (int n : {64, 256, 512, 2048, 8192}) {
        std::vector<float> spectrum(size_t(n / 2));
        uint32_t seed = uint32_t(n);
        for (float& x : spectrum) {
            // A fixed recurrence seeded with n makes the input pseudo-random yet identical on
            // every run, so a failure can be reproduced from the size alone.
            seed = seed * 1103515245u + 12345u;
            // The shift leaves at most 65535, so the int is never negative and the values run from
            // -1.0 to 1.0.
            x = float(int(seed >> 16) % 2001 - 1000) / 1000.0f;
        }
        const VorbisTransform transform(n);
        std::vector<float> out(static_cast<size_t>(n));
        VorbisTransform::Scratch scratch;
        transform.Inverse(spectrum.data(), out.data(), scratch);
        double worst = 0, scale = 0;
        // The direct sum costs n / 2 cosines per output. Above 512 only each seventh output is
        // checked; seven is odd, so even and odd positions both get tested.
        for (int i = 0; i < n; i += (n > 512 ? 7 : 1)) {
            double y = 0;
            for (int k = 0; k < n / 2; ++k)
                y += double(spectrum[size_t(k)]) * std::cos(2 * M_PI / n * (i + 0.5 + n / 4.0) * (k + 0.5));
            worst = std::max(worst, std::abs(y - double(out[size_t(i)])));
            scale = std::max(scale, std::abs(y));
        }
        EXPECT_LT(worst, scale * 1e-4 + 1e-4) << n;
        // Without this floor, a reference that was almost zero throughout would let a transform
        // returning nothing pass.
        EXPECT_GT(scale, 1.0) << n;
    }
}

TEST(VorbisTransform, WindowRisesAsTheVorbisPowerSine) {
    const std::vector<float> w = VorbisTransform::MakeWindow(128);
    ASSERT_EQ(w.size(), 128u);
    for (int k : {0, 31, 64, 127}) {
        // The sine is taken at the middle of each sample, hence the half added to k.
        const double s = std::sin((k + 0.5) / 128 * M_PI / 2);
        EXPECT_NEAR(w[size_t(k)], std::sin(M_PI / 2 * s * s), 1e-6) << k;
    }
    // The halves of two overlapping blocks add up in power.
    for (int k = 0; k < 128; ++k) EXPECT_NEAR(w[size_t(k)] * w[size_t(k)] + w[size_t(127 - k)] * w[size_t(127 - k)], 1.0, 1e-5);
}

}  // namespace
