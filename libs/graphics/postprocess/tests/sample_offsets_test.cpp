// Where the reductions sample, and the Gaussian densities beside the blur
// weights.
#include "graphics/postprocess/sample_offsets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "graphics/postprocess/bloom_filters.h"

namespace tvk::postprocess {
namespace {

using Pair = std::pair<float, float>;

// Each vector packs two sample offsets, one in x and y and the next in z and w. N vectors unpack
// to 2N pairs in the order they are stored.
template <size_t N>
std::vector<Pair> Pairs(const std::array<math::Vector4, N>& v) {
    std::vector<Pair> out;
    for (const math::Vector4& p : v) {
        out.emplace_back(p.x, p.y);
        out.emplace_back(p.z, p.w);
    }
    return out;
}

void ExpectPairs(const std::vector<Pair>& got, const std::vector<Pair>& want) {
    // A fatal failure returns from this helper before the loop, so want is not indexed past its
    // end when the sizes differ.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_FLOAT_EQ(got[i].first, want[i].first) << i;
        EXPECT_FLOAT_EQ(got[i].second, want[i].second) << i;
    }
}

TEST(SampleOffsets, EachHelperCoversItsBoxInTexelsOfTheGivenSize) {
    // 8 x 4: a texel is 0.125 across and 0.25 down.
    const float u = 0.125f, v = 0.25f;
    // An 8 x 8 source has texels of 0.125, so each tap sits one texel from the centre on both
    // axes. That is where four texels meet, and bilinear filtering averages them, so four taps
    // cover all sixteen.
    ExpectPairs(Pairs(Calc4x4OffsetsBilinear(8, 8)),
                {{-0.125f, -0.125f}, {0.125f, -0.125f}, {-0.125f, 0.125f}, {0.125f, 0.125f}});
    ExpectPairs(Pairs(Calc2x2OffsetsNearestNeighbour(8, 4)),
                {{-0.5f * u, -0.5f * v}, {0.5f * u, -0.5f * v}, {-0.5f * u, 0.5f * v}, {0.5f * u, 0.5f * v}});
    // Row by row, +dv first, and a tenth pair filling the last vector.
    ExpectPairs(Pairs(Calc3x3OffsetsNearestNeighbour(8, 4)), {{-u, v},
                                                              {0, v},
                                                              {u, v},
                                                              {-u, 0},
                                                              {0, 0},
                                                              {u, 0},
                                                              {-u, -v},
                                                              {0, -v},
                                                              {u, -v},
                                                              {0, 0}});
    std::vector<Pair> box;
    // Here the rows run from -dv to +dv, the opposite of the 3 x 3 helper. The first pair is (-1.5
    // * 0.125, -1.5 * 0.25) = (-0.1875, -0.375).
    for (float y : {-1.5f, -0.5f, 0.5f, 1.5f}) {
        for (float x : {-1.5f, -0.5f, 0.5f, 1.5f}) box.emplace_back(x * u, y * v);
    }
    ExpectPairs(Pairs(Calc4x4OffsetsNearestNeighbour(8, 4)), box);
}

TEST(GaussianDensities, NormalDensityAboutAMeanAndItsRadialForm) {
    struct Case {
        float x, mean, sigma, want;
    };
    // 0.3989423 is 1 / sqrt(2 * pi), the peak for a sigma of 1. In the third case x is (3 - 1) / 2
    // = 1 sigma from the mean, which gives the factor exp(-0.5).
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f, 0.3989423f},
        {1.0f, 1.0f, 2.0f, 0.3989423f / 2.0f},
        {3.0f, 1.0f, 2.0f, 0.3989423f / 2.0f * std::exp(-0.5f)},
        {-1.0f, 0.0f, -1.0f, 0.3989423f * std::exp(-0.5f)},  // a negative sigma counts by its size
    };
    for (const Case& c : cases) EXPECT_NEAR(ComputeGaussianWeight(c.x, c.mean, c.sigma), c.want, 1e-6f) << c.x;
    // The point (3, 4) is 5 from the origin, one sigma out. The factor in front is that of the
    // one-dimensional density, so with y at 0 the two functions agree, as the next line checks.
    EXPECT_NEAR(GaussianDistribution(3.0f, 4.0f, 5.0f), 0.3989423f / 5.0f * std::exp(-0.5f), 1e-6f);
    EXPECT_FLOAT_EQ(GaussianDistribution(1.0f, 0.0f, 1.0f), ComputeGaussianWeight(1.0f, 0.0f, 1.0f));
}

}  // namespace
}  // namespace tvk::postprocess
