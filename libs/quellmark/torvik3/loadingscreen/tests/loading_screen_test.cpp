/*
 * Runs loading screen animations under a clock given by the test and checks the layer data that
 * key frames change, the pixels that layers draw and the warnings that are logged. Each test
 * builds its script by hand, since the resource hook is left empty, then advances or renders it.
 * Key frames write through pointers into layer data, so the checks read those same fields. A test
 * of drawing must first point the root layer at an animation, or a render leaves the canvas blank.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "cachegen/png_fixture_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "image/png_encoder.h"
#include "image/rgba_image.h"
#include "log_capture.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/loadingscreen/loading_screen_script.h"

namespace {

using namespace tvk;

// A script whose resources the test builds through the protected helpers.
class TestScript final : public LoadingScreenScript {
public:
    void CreateResources() override {}
    LoadingScreenAnimation& Add(uint32_t duration, bool progressDriven, int32_t endMode) {
        return AddAnimation(duration, progressDriven, endMode);
    }
    // Sets the initial data as well, so that a reset of the root layer would keep this animation
    // and place.
    void Show(LoadingScreenAnimation& animation, int x, int y) {
        m_rootLayer.m_data = {&animation, x, y, true};
        m_rootLayer.m_initial = m_rootLayer.m_data;
    }
    void SetLineSpacing(int spacing) { m_lineSpacing = spacing; }
};

// A cleared picture and the surface that draws into it. It starts black, so a pixel of another
// colour was drawn by the layers under test; one drawn in black would go unseen.
struct Canvas {
    explicit Canvas(int w, int h) : pixels(uint64_t(w) * uint64_t(h)) {
        for (uint64_t i = 0; i < pixels.size(); ++i) pixels[i] = 0;
        pix.SetPixels(pixels, w, h);
    }
    // The top byte is masked off, so that only red, green and blue are compared.
    uint32_t At(int x, int y) const { return pix.GetPixel(x, y) & 0xFFFFFFu; }
    int CountLit() const {
        int n = 0;
        for (uint64_t i = 0; i < pixels.size(); ++i) n += (pixels[i] & 0xFFFFFFu) != 0;
        return n;
    }
    SharedArray<uint32_t> pixels;
    quellmark::graphics::VYRPix2D pix;
};

// The returned pointer stays good while the animation lives: each layer has its own allocation, so
// a growing list of layers does not move it.
RectLayer* AddRect(LoadingScreenAnimation& animation, const RectData& data) {
    return animation.AddLayer(std::make_unique<RectLayer>(data));
}

// Half the progress and half the time must give the same clock: 50 percent of a duration of 1000
// is 500, and so is 10500 - 10000. A tween from 0 to 100 over 1000 then stands at 50.
TEST(LoadingScreen, ProgressDrivenTweenLandsWhereTheTimeDrivenOneDoes) {
    TestScript script;
    LoadingScreenAnimation& byProgress = script.Add(1000, true, 1);
    LoadingScreenAnimation& byTime = script.Add(1000, false, 1);
    RectLayer* a = AddRect(byProgress, {});
    RectLayer* b = AddRect(byTime, {});
    byProgress.AddKeyframe(0, Keyframe::Tween(&a->m_data.x, 100, 1000));
    byTime.AddKeyframe(0, Keyframe::Tween(&b->m_data.x, 100, 1000));
    script.AdvanceAt(10000, 0);  // the first call starts both clocks at 0
    script.AdvanceAt(10500, 50);
    EXPECT_EQ(byProgress.GetTime(), 500u);
    EXPECT_EQ(byTime.GetTime(), 500u);
    EXPECT_EQ(a->m_data.x, 50);
    EXPECT_EQ(b->m_data.x, 50);
    script.AdvanceAt(10750, 75);
    EXPECT_EQ(a->m_data.x, 75);
    EXPECT_EQ(b->m_data.x, 75);
}

// The step back to 4000 must not lower the time remembered. From 5040 the last call adds 60 and
// reaches 100; measured from 4000 it would add 1100.
TEST(LoadingScreen, ElapsedTimeComesOnlyFromAClockThatMovesForward) {
    TestScript script;
    LoadingScreenAnimation& animation = script.Add(100000, false, 2);
    script.AdvanceAt(5000, 0);
    EXPECT_EQ(animation.GetTime(), 0u);
    script.AdvanceAt(5040, 0);
    EXPECT_EQ(animation.GetTime(), 40u);
    script.AdvanceAt(4000, 0);  // backwards: nothing
    EXPECT_EQ(animation.GetTime(), 40u);
    script.AdvanceAt(5100, 0);
    EXPECT_EQ(animation.GetTime(), 100u);
}

// An entry runs once the clock has reached its time, not before: 99 leaves the sprite hidden and
// 99 + 1 shows it. The long step to 600 still runs the entry at 200 that it passes over.
TEST(LoadingScreen, TimelineSetsValuesWhenTheirTimeComes) {
    TestScript script;
    LoadingScreenAnimation& animation = script.Add(10000, false, 2);
    SpriteLayer* sprite = animation.AddLayer(std::make_unique<SpriteLayer>(SpriteData{.visible = false}));
    animation.AddKeyframe(100, Keyframe::SetBool(&sprite->m_data.visible, true));
    animation.AddKeyframe(200, Keyframe::SetInt(&sprite->m_data.x, 7));
    animation.Advance(99, 0);
    EXPECT_FALSE(sprite->m_data.visible);
    animation.Advance(1, 0);
    EXPECT_TRUE(sprite->m_data.visible);
    EXPECT_EQ(sprite->m_data.x, 0);
    animation.Advance(500, 0);
    EXPECT_EQ(sprite->m_data.x, 7);
}

// Both tweens start at 0 and the jump goes to 1000. The first would have ended at 400, before the
// target, so it is put at its final 90; the second ends at 5000 and stays active.
TEST(LoadingScreen, JumpPastATweenSettlesItAtItsFinalValue) {
    TestScript script;
    LoadingScreenAnimation& animation = script.Add(10000, false, 2);
    RectLayer* rect = AddRect(animation, {.x = 10});
    RectLayer* late = AddRect(animation, {.y = 5});
    animation.AddKeyframe(0, Keyframe::Tween(&rect->m_data.x, 90, 400));
    animation.AddKeyframe(0, Keyframe::Tween(&late->m_data.y, 50, 5000));
    animation.AddKeyframe(0, Keyframe::Jump(1000));
    animation.AddKeyframe(500, Keyframe::SetInt(&rect->m_data.width, 3));  // jumped over: never runs
    animation.AddKeyframe(1000, Keyframe::SetInt(&rect->m_data.height, 4));
    // A step of zero is enough to run the entries at time 0, the jump among them.
    animation.Advance(0, 0);
    EXPECT_EQ(rect->m_data.x, 90);
    EXPECT_EQ(animation.GetTime(), 1000u);
    EXPECT_EQ(rect->m_data.width, 0);
    EXPECT_EQ(rect->m_data.height, 4);
    // The tween that ends after the jump target goes on from where it stood.
    EXPECT_EQ(animation.GetActiveTweenCount(), 1u);
    // 1000 + 4000 is exactly the end of the second tween, which must reach its final value there
    // and leave the active list.
    animation.Advance(4000, 0);
    EXPECT_EQ(late->m_data.y, 50);
    EXPECT_EQ(animation.GetActiveTweenCount(), 0u);
}

// The step to 350 runs 1, then 3, then the jump back, and then the entry at 100 once more. The
// clock ends on the jump target itself; the 50 past the jump is not carried over.
TEST(LoadingScreen, LoopingJumpReplaysTheTimelineAndASelfJumpCannotHang) {
    TestScript script;
    LoadingScreenAnimation& animation = script.Add(10000, false, 2);
    RectLayer* rect = AddRect(animation, {});
    animation.AddKeyframe(100, Keyframe::SetInt(&rect->m_data.x, 1));
    animation.AddKeyframe(300, Keyframe::SetInt(&rect->m_data.x, 3));
    animation.AddKeyframe(300, Keyframe::Jump(100));
    animation.Advance(350, 0);
    EXPECT_EQ(animation.GetTime(), 100u);
    EXPECT_EQ(rect->m_data.x, 1);  // the entry at 100 ran again after the jump

    // A jump to its own time would run itself again without end, so the check here is first of all
    // that Advance returns.
    LoadingScreenAnimation& stuck = script.Add(10000, false, 2);
    stuck.AddKeyframe(200, Keyframe::Jump(200));
    stuck.Advance(250, 0);
    EXPECT_EQ(stuck.GetTime(), 200u);
}

// Two animations of length 100 get the same steps of 60 and 100, which takes both past their end.
// One goes back to 0, not to the 60 left over, and the other stays at 100 with its values kept.
TEST(LoadingScreen, EndModesRestartOrHold) {
    TestScript script;
    LoadingScreenAnimation& restart = script.Add(100, false, 0);
    LoadingScreenAnimation& hold = script.Add(100, false, 1);
    RectLayer* a = AddRect(restart, {.x = 1});
    RectLayer* b = AddRect(hold, {.x = 1});
    restart.AddKeyframe(50, Keyframe::SetInt(&a->m_data.x, 9));
    hold.AddKeyframe(50, Keyframe::SetInt(&b->m_data.x, 9));
    // The clock starts at 1 because the script takes a last time of 0 to mean that no call has
    // come yet.
    script.AdvanceAt(1, 0);
    script.AdvanceAt(61, 0);
    EXPECT_EQ(a->m_data.x, 9);
    script.AdvanceAt(161, 0);
    EXPECT_EQ(restart.GetTime(), 0u);
    EXPECT_EQ(a->m_data.x, 1);  // layers back to their initial data
    EXPECT_EQ(hold.GetTime(), 100u);
    EXPECT_EQ(b->m_data.x, 9);
    script.AdvanceAt(221, 0);
    EXPECT_EQ(a->m_data.x, 9);  // the restarted timeline runs again
}

// Only the second animation is advanced, yet the first one's layer changes as well: a trigger key
// frame goes out through the script to all its animations.
TEST(LoadingScreen, TriggersReachEveryAnimationAndCannotRecurseForever) {
    TestScript script;
    LoadingScreenAnimation& one = script.Add(1000, false, 2);
    LoadingScreenAnimation& two = script.Add(1000, false, 2);
    RectLayer* a = AddRect(one, {});
    RectLayer* b = AddRect(two, {});
    one.AddTriggerKeyframe("go", Keyframe::SetInt(&a->m_data.x, 5));
    two.AddTriggerKeyframe("go", Keyframe::SetInt(&b->m_data.x, 6));
    two.AddKeyframe(10, Keyframe::Trigger("go"));
    script.BroadcastTrigger("nothing");
    EXPECT_EQ(a->m_data.x, 0);
    two.Advance(10, 0);
    EXPECT_EQ(a->m_data.x, 5);
    EXPECT_EQ(b->m_data.x, 6);

    // Only one animation answers this trigger, by raising it again. The calls therefore form a
    // single chain, which the depth limit cuts once, and one warning is logged.
    one.AddTriggerKeyframe("echo", Keyframe::Trigger("echo"));
    tvk::test::LogCapture log;
    script.BroadcastTrigger("echo");
    EXPECT_EQ(log.Count("nested too deep"), 1u);
}

// The rectangle sits at (2, 3) and is rendered at (10, 20), so its corner is canvas pixel (12,
// 23). The pixel at (13, 24) is just inside a border one pixel wide, and (11, 22) just outside the
// rectangle.
TEST(LoadingScreen, RectangleDrawsBorderAndFillByTheirAlphas) {
    struct Case {
        const char* name;
        int32_t fill;
        int32_t border;
        int32_t enable;
        uint32_t corner;  // (0, 0): the border's
        uint32_t inside;  // (1, 1): the fill's
    };
    // The top byte of a colour is its alpha. The second case keeps the green of the fill but gives
    // it alpha 0, so the inside must stay black.
    const Case cases[] = {
        {"border and fill", int32_t(0xFF00FF00), int32_t(0xFFFF0000), 1, 0xFF0000, 0x00FF00},
        {"fill alpha 0: only the border", 0x0000FF00, int32_t(0xFFFF0000), 1, 0xFF0000, 0},
        {"no border: the fill starts at the corner", int32_t(0xFF00FF00), 0, 1, 0x00FF00, 0x00FF00},
        {"disabled", int32_t(0xFF00FF00), int32_t(0xFFFF0000), 0, 0, 0},
    };
    for (const Case& c : cases) {
        TestScript script;
        LoadingScreenAnimation& animation = script.Add(1000, false, 2);
        AddRect(animation, {.x = 2, .y = 3, .width = 4, .height = 4, .fillColour = c.fill,
                            .borderColour = c.border, .enable = c.enable});
        script.Show(animation, 0, 0);
        Canvas canvas(40, 40);
        script.Render(canvas.pix, 10, 20);
        EXPECT_EQ(canvas.At(12, 23), c.corner) << c.name;
        EXPECT_EQ(canvas.At(13, 24), c.inside) << c.name;
        EXPECT_EQ(canvas.At(11, 22), 0u) << c.name;
    }
}

// Offsets add up through the layers: 5 for the render, 3 and 4 for the child, 1 and 2 for the
// sprite, which puts the first pixel at (9, 11).
TEST(LoadingScreen, SpritesDecodeFromPNGAndDrawThroughNestedLayers) {
    RGBAImage image;
    const uint8_t rgba[] = {0x11, 0x22, 0x33, 0xFF, 0x44, 0x55, 0x66, 0xFF};
    ASSERT_TRUE(image.Create(2, 1, rgba));
    Packet png;
    ASSERT_TRUE(PNGEncoder::EncodeToPacket(png, image));

    TestScript script;
    LoadingScreenAnimation& top = script.Add(1000, false, 2);
    LoadingScreenAnimation& inner = script.Add(1000, false, 2);
    ASSERT_TRUE(inner.DecodePng(0, png.GetDataPtr(), size_t(png.GetPos())));
    // The picture was given as bytes in the order red, green, blue, alpha; the sprite holds words
    // with alpha on top.
    EXPECT_EQ(inner.GetSprites()[0]->m_pixels[0], 0xFF112233u);
    SpriteLayer* sprite = inner.AddLayer(std::make_unique<SpriteLayer>(SpriteData{.x = 1, .y = 2}));
    ChildAnimLayer* child = top.AddLayer(std::make_unique<ChildAnimLayer>(ChildAnimData{&inner, 3, 4, true}));
    script.Show(top, 0, 0);

    Canvas canvas(16, 16);
    script.Render(canvas.pix, 5, 5);
    EXPECT_EQ(canvas.At(9, 11), 0x112233u);
    EXPECT_EQ(canvas.At(10, 11), 0x445566u);
    EXPECT_EQ(canvas.CountLit(), 2);

    // Three ways to hide the picture: no alpha, an index with no sprite behind it, and a hidden
    // child layer. The plus signs turn the lambdas into plain function pointers, as the list needs
    // a single type.
    for (auto hide : {+[](SpriteLayer* s, ChildAnimLayer*) { s->m_data.alpha = 0; },
                      +[](SpriteLayer* s, ChildAnimLayer*) { s->m_data.sprite = 4; },
                      +[](SpriteLayer*, ChildAnimLayer* c) { c->m_data.visible = false; }}) {
        // Undoes the case before, so that each one hides the picture by its own change alone.
        sprite->Reset();
        child->m_data.visible = true;
        hide(sprite, child);
        Canvas blank(16, 16);
        script.Render(blank.pix, 5, 5);
        EXPECT_EQ(blank.CountLit(), 0);
    }

    tvk::test::LogCapture log;
    const uint8_t junk[] = {1, 2, 3};
    // Index 1 was never filled. The list must still reach index 2, with an empty sprite there
    // after the failure.
    EXPECT_FALSE(inner.DecodePng(2, junk, sizeof junk));
    EXPECT_FALSE(inner.GetSprites()[2]);
}

// A picture is held to the loading screen's frame before it is decoded: at
// the frame it is a sprite; a pixel past, or a file of 8 KB for 256 MiB,
// leaves the sprite empty with the decoder's one warning.
TEST(LoadingScreen, APicturePastTheFrameIsRefusedAtItsHeader) {
    struct Case {
        const char* name;
        std::vector<uint8_t> png;
        bool ok;
    };
    // The frame itself passes and one pixel more in either direction does not. The last two cases
    // hold 67108864 pixels each, which at four bytes a pixel is 256 MiB.
    const Case cases[] = {
        {"the frame", cachegen::EncodeBlankPng(765, 503, 6, 8), true},
        {"one column past", cachegen::EncodeBlankPng(766, 503, 6, 8), false},
        {"one row past", cachegen::EncodeBlankPng(765, 504, 6, 8), false},
        {"8 KB for 256 MiB", cachegen::EncodeBlankPng(8192, 8192, 0, 1), false},
        {"wide 8 KB for 256 MiB", cachegen::EncodeBlankPng(16384, 4096, 0, 1), false},
    };
    for (const Case& c : cases) {
        // Without bytes the decoder would refuse the file for the wrong reason and the case would
        // prove nothing.
        ASSERT_FALSE(c.png.empty()) << c.name;
        TestScript script;
        LoadingScreenAnimation& animation = script.Add(1000, false, 2);
        tvk::test::LogCapture log;
        // Index 1 in an empty list shows that the list grows to two entries whether the picture is
        // taken or refused.
        EXPECT_EQ(animation.DecodePng(1, c.png.data(), c.png.size()), c.ok) << c.name;
        ASSERT_EQ(animation.GetSprites().size(), 2u) << c.name;
        EXPECT_EQ(animation.GetSprites()[1] != nullptr, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(animation.GetSprites()[1]->m_width, 765) << c.name;
        }
        EXPECT_EQ(log.Lines().size(), c.ok ? 0u : 1u) << c.name;
    }
}

// Every glyph is a solid block of 3 by 5, so lit pixels can be counted: 15 for each letter. The
// advance of 4 leaves a gap of one column, which keeps two letters from covering each other.
TEST(LoadingScreen, TextLayerDrawsTheLoadingTextWithTheScriptFont) {
    std::array<cachegen::FontGlyph, 256> glyphs;
    std::array<uint8_t, 256> advances{};
    for (int c = 33; c < 127; ++c) {
        glyphs[size_t(c)] = {.width = 3, .height = 5, .offsetY = 2, .mask = std::vector<uint8_t>(15, 1)};
        advances[size_t(c)] = 4;
    }
    advances[' '] = 3;
    const std::vector<uint8_t> sprites = cachegen::EncodeFontSprites(glyphs, 6, 10);
    const std::vector<uint8_t> metrics = cachegen::EncodeFontMetricsA(advances, 8);

    TestScript script;
    // Three bytes are too short for metrics, so no font may come out of them.
    EXPECT_FALSE(script.CreateFont(sprites.data(), sprites.size(), sprites.data(), 3));
    ASSERT_TRUE(script.CreateFont(sprites.data(), sprites.size(), metrics.data(), metrics.size()));
    LoadingScreenAnimation& animation = script.Add(1000, false, 2);
    animation.AddLayer(std::make_unique<TextLayer>(TextData{.x = 0, .y = 0, .width = 60, .height = 30,
                                                            .colour = 0xFFFFFF}));
    script.Show(animation, 0, 0);

    // The font is there but no text has been set yet, so nothing may be drawn.
    Canvas empty(64, 32);
    script.Render(empty.pix, 0, 0);
    EXPECT_EQ(empty.CountLit(), 0);

    script.SetLoadingText("AB");
    Canvas one(64, 32);
    script.Render(one.pix, 0, 0);
    EXPECT_EQ(one.CountLit(), 2 * 15);
    // The glyph offset of 2 puts its top row at y = 2.
    EXPECT_EQ(one.At(0, 2), 0xFFFFFFu);

    // The tag breaks the line. Both lines begin with the same letter at the left edge, so looking
    // down column 0 finds the top of each.
    script.SetLoadingText("A<br>A");
    Canvas lines(64, 32);
    script.Render(lines.pix, 0, 0);
    int firstLine = -1, secondLine = -1;
    for (int y = 0; y < 32; ++y) {
        // A glyph is 5 rows high, so a lit row more than 5 below the first one belongs to the
        // second line.
        if (lines.At(0, y) == 0) continue;
        if (firstLine < 0) firstLine = y;
        else if (y > firstLine + 5 && secondLine < 0) secondLine = y;
    }
    // The spacing is read at render time: the text is not set again, yet the second line must move
    // down by 4.
    script.SetLineSpacing(4);
    Canvas spaced(64, 32);
    script.Render(spaced.pix, 0, 0);
    int spacedSecond = -1;
    for (int y = firstLine + 6; y < 32 && spacedSecond < 0; ++y)
        if (spaced.At(0, y) != 0) spacedSecond = y;
    ASSERT_GT(secondLine, firstLine);
    EXPECT_EQ(spacedSecond, secondLine + 4);

    // The root layer still pointed at the animation; rendering afterwards must find nothing to
    // draw rather than a freed object.
    script.DestroyResources();
    EXPECT_FALSE(script.GetFont());
    EXPECT_TRUE(script.GetAnimations().empty());
    Canvas after(64, 32);
    script.Render(after.pix, 0, 0);
    EXPECT_EQ(after.CountLit(), 0);
}

}  // namespace
