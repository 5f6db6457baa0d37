// The outline and shadow effect over a small icon on Mesa, read back from
// the destination: dark and white outlines grown one pixel a pass, the drop
// shadow towards the bottom right, and the final clamp to fully opaque or
// fully transparent.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "graphics/graphicutils/texture_creation.h"
#include "graphics/postprocess/screeneffects/screen_effects.h"
#include "hal/render/context/render_context.h"
#include "graphics/postprocess/tests/post_process_fixture.h"

namespace tvk::postprocess {
namespace {

using Colour = std::array<uint8_t, 4>;

constexpr unsigned SIZE = 8;
const Colour NONE{0, 0, 0, 0};
const Colour RED{255, 0, 0, 255};
const Colour DARK{0, 0, 2, 255};
const Colour WHITE{255, 255, 255, 255};
const Colour GREEN{0, 255, 0, 255};
const Colour BLUE{0, 0, 255, 255};

class OutlineAndShadowEffectTest : public test::PostProcessFixture {
protected:
    void SetUp() override {
        PostProcessFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(m_effect.Init());
        // An opaque red pixel at (3, 3), a half-transparent blue one at (6, 6)
        // and a nearly invisible one at (0, 0).
        ASSERT_NO_FATAL_FAILURE(MakeSource({{3, 3, RED}, {6, 6, Colour{0, 0, 255, 128}},
                                            {0, 0, Colour{255, 255, 255, 3}}}));
        m_destination = MakeColourSet("icon", SIZE, SIZE);
        ASSERT_TRUE(m_destination);
    }
    void TearDown() override {
        m_effect.Destroy();
        PostProcessFixture::TearDown();
    }
    struct Texel {
        unsigned x, y;
        Colour colour;
    };
    void MakeSource(const std::vector<Texel>& pixels) {
        std::vector<uint8_t> texels(SIZE * SIZE * 4, 0);
        for (const Texel& t : pixels) std::copy(t.colour.begin(), t.colour.end(), &texels[(t.y * SIZE + t.x) * 4]);
        m_source = test::RGBATexture(SIZE, SIZE, texels);
        ASSERT_TRUE(m_source);
    }
    void Run(const OutlineAndShadowEffectConfig& config) {
        m_effect.SetConfig(config);
        render::Viewport viewport;
        viewport.m_Width = SIZE;
        viewport.m_Height = SIZE;
        m_effect.Render(Primary(), m_destination.get(), m_source.get(), nullptr, viewport, nullptr, *m_manager);
    }
    Colour Pixel(unsigned x, unsigned y) { return PixelOf(m_destination.get(), x, y); }
    struct Expected {
        unsigned x, y;
        Colour colour;
    };
    void ExpectPixels(std::initializer_list<Expected> pixels) {
        for (const Expected& e : pixels) EXPECT_EQ(Pixel(e.x, e.y), e.colour) << e.x << "," << e.y;
    }

    OutlineAndShadowEffect m_effect;
};

TEST_F(OutlineAndShadowEffectTest, PassesGrowWithOutlineShadowAndScale) {
    struct Case {
        OutlineAndShadowEffectConfig config;
        unsigned passes;
    };
    const Case cases[] = {
        {{0, 1, 0}, 1},           {{1, 1, 0}, 2},          {{2, 1, 0xFF00FF00u}, 4},
        {{1, 2, 0}, 4},           {{0, 1, 0xFF00FF00u}, 2},
    };
    for (const Case& c : cases) {
        m_effect.SetConfig(c.config);
        EXPECT_EQ(m_effect.GetPassCount(), c.passes);
    }
}

TEST_F(OutlineAndShadowEffectTest, TheClampAloneMakesPixelsOpaqueOrTransparent) {
    Run(OutlineAndShadowEffectConfig());
    EXPECT_EQ(Pixel(3, 3), RED);
    EXPECT_EQ(Pixel(6, 6), BLUE);  // alpha 0.5 ends opaque
    EXPECT_EQ(Pixel(0, 0), NONE);  // alpha 0.01 ends transparent
    EXPECT_EQ(Pixel(2, 3), NONE);
}

TEST_F(OutlineAndShadowEffectTest, ADarkOutlineSurroundsTheOpaquePixels) {
    Run({1, 1, 0});
    EXPECT_EQ(Pixel(3, 3), RED);
    for (auto [x, y] : {std::pair{2u, 3u}, {4u, 3u}, {3u, 2u}, {3u, 4u}}) {
        EXPECT_EQ(Pixel(x, y), DARK) << x << "," << y;
    }
    EXPECT_EQ(Pixel(2, 2), NONE);  // diagonal neighbours stay clear
    EXPECT_EQ(Pixel(5, 3), NONE);
    EXPECT_EQ(Pixel(1, 0), NONE);  // the faint pixel grows nothing
}

TEST_F(OutlineAndShadowEffectTest, ASecondLevelAddsAWhiteOutlineOutsideTheDarkOne) {
    Run({2, 1, 0});
    ExpectPixels({{2, 3, DARK}, {1, 3, WHITE}, {2, 2, WHITE}, {0, 3, NONE}});
}

TEST_F(OutlineAndShadowEffectTest, TheShadowFallsTowardsTheBottomRight) {
    // A 2 x 2 block from (3, 3): a shadow pixel needs a visible side
    // neighbour and a visible top-left one.
    ASSERT_NO_FATAL_FAILURE(MakeSource({{3, 3, RED}, {4, 3, RED}, {3, 4, RED}, {4, 4, RED}}));
    Run({0, 1, 0xFF00FF00u});
    ExpectPixels({{4, 4, RED}, {5, 3, GREEN}, {4, 2, GREEN}, {5, 4, NONE}, {3, 2, NONE}, {2, 3, NONE}, {5, 2, NONE}});
}

TEST_F(OutlineAndShadowEffectTest, AScaleWidensTheOutline) {
    Run({1, 2, 0});
    ExpectPixels({{2, 3, DARK}, {1, 3, DARK}, {2, 2, DARK}, {0, 3, NONE}});
}

}  // namespace
}  // namespace tvk::postprocess
