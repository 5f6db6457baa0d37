#include "quellclient/loading/qmrk_loading_script.h"

#include <gtest/gtest.h>

#include <set>

#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"

namespace tvk {
namespace {

constexpr uint64_t START = 1000000;

struct Canvas {
    Canvas() : pixels(765u * 503u) {
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0;
        pix.SetPixels(pixels, 765, 503);
    }
    uint32_t At(int x, int y) const { return pix.GetPixel(x, y) & 0xFFFFFFu; }
    SharedArray<uint32_t> pixels;
    quellmark::graphics::VYRPix2D pix;
};

template <class Layer>
const Layer& LayerOf(const QmrkLoadingScript& script, size_t animation, size_t layer) {
    return static_cast<const Layer&>(*script.GetAnimations()[animation]->GetLayers()[layer]);
}

bool RootShows(const QmrkLoadingScript& script, size_t layer) {
    if (layer == 2) return LayerOf<SpriteLayer>(script, QmrkLoadingScript::ROOT, 2).m_data.visible;
    if (layer == 4) return LayerOf<TextLayer>(script, QmrkLoadingScript::ROOT, 4).m_data.visible;
    return LayerOf<ChildAnimLayer>(script, QmrkLoadingScript::ROOT, layer).m_data.visible;
}

// Advances in 10 ms steps from START to START + until.
void RunTo(QmrkLoadingScript& script, uint64_t& now, uint64_t until, unsigned progress = 0) {
    while (now < START + until) {
        now += 10;
        script.AdvanceAt(now, progress);
    }
}

TEST(QmrkLoadingScriptTest, BuildsFourAnimationsWithTheirPicturesAndFont) {
    QmrkLoadingScript script;
    script.CreateResources();
    ASSERT_EQ(script.GetAnimations().size(), 4u);
    const size_t layers[4] = {6, 69, 16, 4};
    const size_t sprites[4] = {1, 6, 4, 0};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(script.GetAnimations()[i]->GetLayers().size(), layers[i]) << i;
        EXPECT_EQ(script.GetAnimations()[i]->GetSprites().size(), sprites[i]) << i;
        for (const auto& sprite : script.GetAnimations()[i]->GetSprites()) ASSERT_TRUE(sprite) << i;
    }
    EXPECT_EQ(script.GetAnimations()[2]->GetSprites()[0]->m_width, 64);
    EXPECT_EQ(script.GetAnimations()[1]->GetSprites()[5]->m_width, 284);
    EXPECT_TRUE(script.GetFont());
    EXPECT_EQ(script.GetRootLayer().m_data.animation, script.GetAnimations()[0].get());
    EXPECT_TRUE(script.GetRootLayer().m_data.visible);
    EXPECT_TRUE(RootShows(script, 0));
    EXPECT_FALSE(RootShows(script, 1));
    EXPECT_FALSE(RootShows(script, 2));
    EXPECT_TRUE(RootShows(script, 3));
    EXPECT_FALSE(RootShows(script, 4));
}

TEST(QmrkLoadingScriptTest, TheBarFillFollowsTheProgress) {
    struct Case { unsigned progress; int width; };
    const Case cases[] = {{0, 10}, {50, 255}, {100, 500}, {20, 108}};
    for (const Case& c : cases) {
        QmrkLoadingScript script;
        script.CreateResources();
        script.AdvanceAt(START, 0);
        script.AdvanceAt(START + 16, c.progress);
        EXPECT_EQ(LayerOf<RectLayer>(script, QmrkLoadingScript::BAR, 0).m_data.width, c.width) << c.progress;
    }
}

TEST(QmrkLoadingScriptTest, HalfProgressPaintsTwoHundredFiftyFivePixelsOfBar) {
    QmrkLoadingScript script;
    script.CreateResources();
    script.AdvanceAt(START, 0);
    script.AdvanceAt(START + 16, 50);
    Canvas canvas;
    script.Render(canvas.pix, 0, 0);
    // The bar sits at (134, 360), its fill at (2, 2) inside it.
    int filled = 0;
    for (int x = 0; x < 765; ++x) filled += canvas.At(x, 360 + 2 + 10) == 0x800000u;
    EXPECT_EQ(filled, 255);
    EXPECT_EQ(canvas.At(136, 372), 0x800000u);
    EXPECT_EQ(canvas.At(136 + 254, 372), 0x800000u);
    EXPECT_NE(canvas.At(136 + 255, 372), 0x800000u);
}

TEST(QmrkLoadingScriptTest, OnlyThreeDotsShowBetweenOneThousandAndElevenSixtySix) {
    QmrkLoadingScript script;
    script.CreateResources();
    uint64_t now = START;
    script.AdvanceAt(now, 0);
    // Second cycle too: the restart must bring back the same picture.
    for (uint64_t cycle : {0u, 2000u}) {
        for (uint64_t at : {1010u, 1083u, 1160u}) {
            RunTo(script, now, cycle + at);
            std::set<size_t> lit;
            for (size_t layer = 4; layer < 16; ++layer) {
                if (LayerOf<SpriteLayer>(script, QmrkLoadingScript::SPINNER, layer).m_data.alpha > 0) lit.insert(layer);
            }
            EXPECT_EQ(lit, (std::set<size_t>{8, 9, 10})) << cycle + at;
            EXPECT_EQ(LayerOf<SpriteLayer>(script, QmrkLoadingScript::SPINNER, 9).m_data.alpha, 255);
        }
    }
}

TEST(QmrkLoadingScriptTest, TheSpinnerComesUpWithTheEmblemFill) {
    QmrkLoadingScript script;
    script.CreateResources();
    uint64_t now = START;
    script.AdvanceAt(now, 0);
    RunTo(script, now, 900);
    EXPECT_FALSE(RootShows(script, 1));
    EXPECT_FALSE(LayerOf<SpriteLayer>(script, QmrkLoadingScript::ANIM, 0).m_data.visible);
    EXPECT_TRUE(LayerOf<SpriteLayer>(script, QmrkLoadingScript::ANIM, 67).m_data.visible);
    RunTo(script, now, 930);
    EXPECT_TRUE(RootShows(script, 1));
    EXPECT_TRUE(LayerOf<SpriteLayer>(script, QmrkLoadingScript::ANIM, 0).m_data.visible);
    EXPECT_TRUE(LayerOf<SpriteLayer>(script, QmrkLoadingScript::ANIM, 68).m_data.visible);
    // The fill pulses between 200 and 255 and the emblem never ends.
    int lowest = 255, highest = 0;
    for (uint64_t t = 960; t < 8000; t += 10) {
        RunTo(script, now, t);
        const int alpha = LayerOf<SpriteLayer>(script, QmrkLoadingScript::ANIM, 68).m_data.alpha;
        lowest = std::min(lowest, alpha);
        highest = std::max(highest, alpha);
        ASSERT_LT(script.GetAnimations()[QmrkLoadingScript::ANIM]->GetTime(), 3000u);
    }
    EXPECT_LE(lowest, 202);
    EXPECT_EQ(highest, 255);
    EXPECT_GE(lowest, 200);

    script.BroadcastTrigger("BgLoaded");
    EXPECT_FALSE(RootShows(script, 0));
    EXPECT_TRUE(RootShows(script, 1));
    EXPECT_TRUE(RootShows(script, 3));
}

TEST(QmrkLoadingScriptTest, AnEarlyErrorHidesTheSpinnerForGoodAndShowsTheMark) {
    QmrkLoadingScript script;
    script.CreateResources();
    script.SetLoadingText("Error - unable to load");
    uint64_t now = START;
    script.AdvanceAt(now, 0);
    RunTo(script, now, 500);
    script.BroadcastTrigger("Error");
    EXPECT_EQ(script.GetAnimations()[QmrkLoadingScript::ANIM]->GetTime(), 954u);
    RunTo(script, now, 6000);
    EXPECT_FALSE(RootShows(script, 0));
    EXPECT_FALSE(RootShows(script, 1));
    EXPECT_TRUE(RootShows(script, 2));
    EXPECT_FALSE(RootShows(script, 3));
    EXPECT_TRUE(RootShows(script, 4));

    Canvas canvas;
    script.Render(canvas.pix, 0, 0);
    // The error mark's centre is red; the bar is gone.
    EXPECT_EQ(canvas.At(354 + 35, 280 + 35), 0xDC281Eu);
    EXPECT_EQ(canvas.At(136, 372), 0u);
    // The loading text is drawn in white inside its box.
    int white = 0;
    for (int y = 140; y < 185; ++y)
        for (int x = 190; x < 590; ++x) white += canvas.At(x, y) == 0xFFFFFFu;
    EXPECT_GT(white, 0);
}

TEST(QmrkLoadingScriptTest, RecreatingTheResourcesStartsAfresh) {
    QmrkLoadingScript script;
    script.CreateResources();
    script.BroadcastTrigger("Error");
    script.CreateResources();
    EXPECT_EQ(script.GetAnimations().size(), 4u);
    EXPECT_TRUE(RootShows(script, 0));
    EXPECT_FALSE(RootShows(script, 2));
}

}  // namespace
}  // namespace tvk
