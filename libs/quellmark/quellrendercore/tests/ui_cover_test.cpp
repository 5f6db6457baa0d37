#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "quellmark/quellrendercore/ui_cover.h"

namespace tvk::quellmark {
namespace {

constexpr unsigned BW = UI_COVER_BLOCK_WIDTH, BH = UI_COVER_BLOCK_HEIGHT;

struct Image {
    Image(unsigned w, unsigned h) : width(w), height(h), pixels(size_t(w) * h, 0u) {}
    void Set(unsigned x, unsigned y, uint32_t value = 0xFF102030u) { pixels[size_t(y) * width + x] = value; }
    std::vector<UICoverRect> Cover(bool widen = false) const {
        std::vector<UICoverRect> out;
        FindUICover(pixels.data(), width, height, widen, out);
        return out;
    }
    unsigned width, height;
    std::vector<uint32_t> pixels;
};

// Every texel other than 0 lies in exactly one rectangle, and no two overlap.
void ExpectCoversShownTexelsOnce(const Image& image, const std::vector<UICoverRect>& cover) {
    for (unsigned y = 0; y < image.height; ++y)
        for (unsigned x = 0; x < image.width; ++x) {
            int in = 0;
            for (const UICoverRect& r : cover) in += x >= r.x0 && x < r.x1 && y >= r.y0 && y < r.y1;
            ASSERT_LE(in, 1) << x << ", " << y;
            if (image.pixels[size_t(y) * image.width + x] != 0) {
                ASSERT_EQ(in, 1) << x << ", " << y;
            }
        }
    for (const UICoverRect& r : cover) {
        EXPECT_LT(r.x0, r.x1);
        EXPECT_LT(r.y0, r.y1);
        EXPECT_LE(r.x1, image.width);
        EXPECT_LE(r.y1, image.height);
    }
}

TEST(UICover, ATransparentImageNeedsNoQuad) {
    const Image image(765, 503);
    EXPECT_TRUE(image.Cover().empty());
    EXPECT_TRUE(image.Cover(true).empty());
}

TEST(UICover, AnOpaqueImageIsOneRectangle) {
    Image image(765, 503);
    for (uint32_t& p : image.pixels) p = 0xFF000001u;
    const std::vector<UICoverRect> cover = image.Cover();
    ASSERT_EQ(cover.size(), 1u);
    EXPECT_EQ(cover[0], (UICoverRect{0, 0, 765, 503}));
}

// Any value but 0 shows: an alpha of 0 over a colour is opaque to the UI
// programs, and alpha alone is drawn too.
TEST(UICover, EveryValueButZeroIsShown) {
    for (const uint32_t value : {0x00000001u, 0x00FFFFFFu, 0x01000000u, 0xFF000000u}) {
        Image image(100, 40);
        image.Set(70, 20, value);
        const std::vector<UICoverRect> cover = image.Cover();
        ASSERT_EQ(cover.size(), 1u) << std::hex << value;
        EXPECT_EQ(cover[0], (UICoverRect{2 * BW, 2 * BH, 3 * BW, 3 * BH}));
    }
}

TEST(UICover, TexelsAtTheImagesEdgesAndCorners) {
    Image image(101, 43);  // partial blocks on the right and at the bottom
    image.Set(0, 0);
    image.Set(100, 0);
    image.Set(0, 42);
    image.Set(100, 42);
    image.Set(50, 21);
    const std::vector<UICoverRect> cover = image.Cover();
    ExpectCoversShownTexelsOnce(image, cover);
    EXPECT_EQ(cover.size(), 5u);
}

// The client's frame around a transparent game view: the view itself is
// left out, all the rest covered.
TEST(UICover, TheFixedFrameLeavesTheGameViewOut) {
    Image image(765, 503);
    for (uint32_t& p : image.pixels) p = 0xFF5A4D3Cu;
    for (unsigned y = 4; y < 4 + 334; ++y)
        for (unsigned x = 4; x < 4 + 512; ++x) image.Set(x, y, 0u);
    const std::vector<UICoverRect> cover = image.Cover();
    ExpectCoversShownTexelsOnce(image, cover);
    size_t covered = 0;
    for (const UICoverRect& r : cover) covered += size_t(r.x1 - r.x0) * (r.y1 - r.y0);
    // The view's inner blocks (32 x 8 texels) are not covered.
    EXPECT_LT(covered, size_t(765) * 503 - size_t(512 - 2 * BW) * (334 - 2 * BH));
    EXPECT_LT(cover.size(), 10u);  // bands of equal runs are joined
}

// Scaled images are filtered over neighbouring texels: the blocks around a
// shown one are covered too, never past the image.
TEST(UICover, WideningCoversTheNeighbouringBlocks) {
    Image image(8 * BW, 8 * BH);
    image.Set(3 * BW, 3 * BH);
    const std::vector<UICoverRect> plain = image.Cover(false);
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(plain[0], (UICoverRect{3 * BW, 3 * BH, 4 * BW, 4 * BH}));
    const std::vector<UICoverRect> wide = image.Cover(true);
    ExpectCoversShownTexelsOnce(image, wide);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_EQ(wide[0], (UICoverRect{2 * BW, 2 * BH, 5 * BW, 5 * BH}));

    Image corner(4 * BW, 4 * BH);
    corner.Set(0, 0);
    const std::vector<UICoverRect> atCorner = corner.Cover(true);
    ASSERT_EQ(atCorner.size(), 1u);
    EXPECT_EQ(atCorner[0], (UICoverRect{0, 0, 2 * BW, 2 * BH}));
}

// A random scatter: every shown texel covered exactly once.
TEST(UICover, ScatteredTexelsAreEachCoveredOnce) {
    Image image(333, 211);
    uint32_t seed = 12345;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1664525u + 1013904223u;
        image.Set((seed >> 8) % image.width, (seed >> 20) % image.height);
    }
    ExpectCoversShownTexelsOnce(image, image.Cover(false));
    ExpectCoversShownTexelsOnce(image, image.Cover(true));
}

// Told which rows changed, a finder looks again only at the bands they
// touch: a change it is told of shows, one it is not told of does not
// (which is why it must only be told the truth), and a new size or Forget
// makes it look at the whole image.
TEST(UICover, AFinderLooksAgainOnlyWhereTheImageChanged) {
    Image image(256, 64);
    image.Set(10, 5);
    UICoverFinder finder;
    std::vector<UICoverRect> out;
    finder.Find(image.pixels.data(), image.width, image.height, false, nullptr, out);
    EXPECT_EQ(out, image.Cover());

    image.Set(200, 40);  // told
    image.Set(100, 20);  // not told
    const UICoverFinder::Rows changed{40, 41};
    finder.Find(image.pixels.data(), image.width, image.height, false, &changed, out);
    const std::vector<UICoverRect> seen = {{0, 0, BW, BH}, {6 * BW, 5 * BH, 7 * BW, 6 * BH}};
    EXPECT_EQ(out, seen);

    // A change that clears a block is seen too.
    image.Set(10, 5, 0u);
    const UICoverFinder::Rows cleared{5, 6};
    finder.Find(image.pixels.data(), image.width, image.height, false, &cleared, out);
    EXPECT_EQ(out, (std::vector<UICoverRect>{{6 * BW, 5 * BH, 7 * BW, 6 * BH}}));

    // Nothing changed: what it saw, widened when asked.
    const UICoverFinder::Rows none{0, 0};
    finder.Find(image.pixels.data(), image.width, image.height, true, &none, out);
    EXPECT_EQ(out, (std::vector<UICoverRect>{{5 * BW, 4 * BH, 8 * BW, 7 * BH}}));

    finder.Forget();
    finder.Find(image.pixels.data(), image.width, image.height, false, &none, out);
    EXPECT_EQ(out, image.Cover());
    Image other(128, 64);
    other.Set(0, 0);
    finder.Find(other.pixels.data(), other.width, other.height, false, &none, out);
    EXPECT_EQ(out, other.Cover());
}

// A stream of images, each told the rows that differ from the one before
// (as the canvas finds them): the finder's cover is the whole image's, frame
// after frame, whether the image is scaled or not.
TEST(UICover, AFinderToldTheTruthMatchesAFreshLook) {
    Image image(200, 90);
    UICoverFinder finder;
    std::vector<UICoverRect> out;
    uint32_t seed = 777;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int frame = 0; frame < 300; ++frame) {
        const std::vector<uint32_t> before = image.pixels;
        // Rectangles drawn or cleared, from a texel to most of the image.
        for (int k = int(next(3)); k > 0; --k) {
            const unsigned x0 = next(image.width), y0 = next(image.height);
            const unsigned x1 = std::min(image.width, x0 + 1 + next(120));
            const unsigned y1 = std::min(image.height, y0 + 1 + next(60));
            const uint32_t value = next(2) ? 0u : 0xFF000000u | next(0xFFFFFF);
            for (unsigned y = y0; y < y1; ++y)
                for (unsigned x = x0; x < x1; ++x) image.Set(x, y, value);
        }
        unsigned top = 0, bottom = image.height;
        auto differs = [&](unsigned row) {
            return !std::equal(image.pixels.begin() + long(row * image.width),
                               image.pixels.begin() + long((row + 1) * image.width), before.begin() + long(row * image.width));
        };
        while (top < image.height && !differs(top)) ++top;
        if (top == image.height) top = bottom = 0;
        while (bottom > top && !differs(bottom - 1)) --bottom;
        const UICoverFinder::Rows changed{top, bottom};
        const bool widen = frame % 7 == 3;
        finder.Find(image.pixels.data(), image.width, image.height, widen, frame == 0 ? nullptr : &changed, out);
        ASSERT_EQ(out, image.Cover(widen)) << "frame " << frame;
    }
}

TEST(UICover, NoImage) {
    std::vector<UICoverRect> out{{1, 2, 3, 4}};
    FindUICover(nullptr, 10, 10, false, out);
    EXPECT_TRUE(out.empty());
    const uint32_t one = 1;
    FindUICover(&one, 0, 0, false, out);
    EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace tvk::quellmark
