// Hitsplats over an entity: when a slot shows, how its pieces are laid out
// around the value's text, the drift and the fade, the four slot origins,
// multi-hitmark types that resolve to nothing, and types whose display time
// would divide by zero. Types and sprites come from archives of our own
// records; what is drawn is compared with golden pictures.
#include "quellclient/overlays/hitsplats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cachegen/entity_overlay_record_encoder.h"
#include "cachegen/sprite_encoder.h"
#include "golden_image.h"
#include "quellclient/scene/client_entity.h"
#include "quellmark/torvik3/graphics/canvas/vyr_pix2d.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "quellmark/vd2lib/configdecoder/hitmark_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark {
namespace {

using configdecoder::HitmarkType;
using graphics::test::NamedGroup;
using graphics::test::SpriteArchive;

constexpr uint32_t kBackground = 0xff102030;
constexpr int kW = 160, kH = 100;
// Sprite ids: solid blocks 18 high.
enum Sprite { ICON, LEFT, MIDDLE, RIGHT, ICON2, MIDDLE2, SPRITES };
constexpr uint32_t kSpriteColour[SPRITES] = {0xffff0000, 0xff0000ff, 0xff00c000, 0xff0080ff, 0xffffff00, 0xffff00ff};
constexpr int kSpriteWidth[SPRITES] = {6, 3, 10, 3, 5, 8};

// Types: 0 a middle piece alone; 1 icon, left, middle and right; 2 drifting
// (0, 20); 3 fading from 10 before its end; 4 a multi type selecting
// nothing; 5 a multi type selecting 6; 6 shown for 0 cycles, drifting and
// fading from 0; 7 a secondary type with its own icon and middle. All but 6
// are shown 30 cycles.
enum Type { PLAIN, FRAMED, DRIFT, FADE, MULTI_NONE, MULTI_ZERO, ZERO_TIME, SECONDARY };

std::vector<cachegen::Bytes> HitmarkRecords() {
    std::vector<cachegen::HitmarkRecord> r(8);
    for (auto& t : r) {
        t.text = "%1";
        t.displayTime = 30;
        t.backgroundSprite = MIDDLE;
    }
    r[FRAMED].iconSprite = ICON;
    r[FRAMED].backgroundLeftSprite = LEFT;
    r[FRAMED].backgroundRightSprite = RIGHT;
    r[FRAMED].textColour = 0x000000;
    r[DRIFT].scrollY = 20;
    r[FADE].fadeStart = 10;
    r[MULTI_NONE].multi = cachegen::HitmarkMulti {0xFFFF, 0, std::nullopt, {0xFFFF}};
    r[MULTI_ZERO].multi = cachegen::HitmarkMulti {0xFFFF, 0, uint16_t(ZERO_TIME), {uint16_t(ZERO_TIME)}};
    r[ZERO_TIME].displayTime = 0;
    r[ZERO_TIME].scrollX = 10;
    r[ZERO_TIME].scrollY = 10;
    r[ZERO_TIME].fadeStart = 0;
    r[SECONDARY].iconSprite = ICON2;
    r[SECONDARY].backgroundSprite = MIDDLE2;
    r[SECONDARY].textColour = 0xffff00;
    r[SECONDARY].textOffsetY = 3;
    std::vector<cachegen::Bytes> out;
    for (const auto& t : r) out.push_back(cachegen::EncodeHitmark(t));
    return out;
}

std::vector<NamedGroup> SpriteGroups() {
    std::vector<NamedGroup> groups;
    for (int s = 0; s < SPRITES; ++s) {
        const std::vector<uint32_t> pixels(size_t(kSpriteWidth[s]) * 18, kSpriteColour[s]);
        groups.push_back({"s" + std::to_string(s),
                          {{"", cachegen::EncodeSpriteFile(cachegen::SpriteFileFromPixels(pixels, kSpriteWidth[s], 18))}}});
    }
    return groups;
}

class Hitsplats : public ::testing::Test {
protected:
    Hitsplats() : config({{HitmarkType::CONFIG_GROUP, HitmarkRecords()}}), sprites(8, SpriteGroups()) {
        HitmarkType::ResetCache();
        HitmarkType::Init(config.archive, sprites.archive, nullptr);
        font = jstring::test::MakeTestFont();
        Clear();
    }
    ~Hitsplats() override {
        HitmarkType::ResetCache();
        HitmarkType::Init(nullptr, nullptr, nullptr);
    }
    void Clear() {
        pixels = SharedArray<uint32_t>(uint64_t(kW) * kH);
        for (uint64_t i = 0; i < pixels.size(); ++i) pixels[i] = kBackground;
        canvas.SetPixels(pixels, kW, kH);
    }
    void Draw(int32_t cycle) {
        GdmEntityOverlayHitsplats(canvas, entity, positions, 0, 0, kW, kH, cycle, font.get());
    }
    // One hitmark ending at end in slot 0.
    void Hit(int32_t type, int32_t value, int32_t end, int32_t type2 = -1, int32_t value2 = 0) {
        entity.AddHitmark(type, value, type2, value2, end - 30, 0);
    }
    uint32_t At(int x, int y) const { return canvas.GetPixel(x, y); }
    // The columns of a row in a colour: first and one past the last (-1, -1 none).
    std::pair<int, int> Span(int y, uint32_t colour) const {
        int first = -1, last = -1;
        for (int x = 0; x < kW; ++x)
            if (At(x, y) == colour) {
                if (first < 0) first = x;
                last = x + 1;
            }
        return {first, last};
    }
    // The top row holding a colour, -1 none.
    int TopRow(uint32_t colour) const {
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (At(x, y) == colour) return y;
        return -1;
    }
    std::string Golden(const std::string& name) const {
        return tvk::test::CompareWithGolden(pixels.data(), kW, kH, std::string(TVK_OVERLAYS_GOLDEN_DIR) + "/" + name + ".png");
    }
    // A value whose text is w pixels wide in the test font (its digits are
    // 3 wide with a pixel between).
    int32_t ValueOfWidth(int w) const {
        int32_t v = 1;
        while (font->StringWid(std::to_string(v)) < w && v < 100000000) v = v * 10 + 1;
        return font->StringWid(std::to_string(v)) == w ? v : -1;
    }

    configdecoder::test::ConfigArchive config;
    SpriteArchive sprites;
    shared_ptr<jstring::PixfontGeneric> font;
    SharedArray<uint32_t> pixels;
    graphics::VYRPix2D canvas;
    ClientEntity entity;
    OverlayPos positions {80, 20, 80, 60, 80, 90, true};
};

TEST_F(Hitsplats, ShowsForItsDisplayTimeBeforeItsEnd) {
    Hit(PLAIN, 5, 100);
    const uint32_t green = kSpriteColour[MIDDLE];
    struct Case {
        int32_t cycle;
        bool drawn;
    };
    for (const Case c : {Case {69, false}, {70, true}, {99, true}, {100, false}}) {
        Clear();
        Draw(c.cycle);
        EXPECT_EQ(TopRow(green) >= 0, c.drawn) << c.cycle;
    }
    EXPECT_TRUE(entity.HasHitmark(99));
    EXPECT_FALSE(entity.HasHitmark(100));
    EXPECT_EQ(entity.GetHitmarks()[0].m_endCycle, 100) << "an ended slot is not freed, only skipped";
}

TEST_F(Hitsplats, TheMiddlePieceRepeatsUnderTheTextOnlyBetweenEnds) {
    const int32_t value = ValueOfWidth(25);
    ASSERT_GE(value, 0) << "the test font has a 25-pixel number";
    const uint32_t green = kSpriteColour[MIDDLE];
    Hit(FRAMED, value, 100);
    Draw(80);
    // Icon 6, left 3 and 2 of gap, then 25 / 10 + 1 = 3 middles, the right 3.
    const int total = 6 + 3 + 2 + 30 + 3;
    const int x = 80 - total / 2;
    const int y = 60 - 12;
    EXPECT_EQ(Span(y, kSpriteColour[ICON]), std::make_pair(x, x + 6));
    EXPECT_EQ(Span(y, kSpriteColour[LEFT]), std::make_pair(x + 8, x + 11)) << "after the icon and 2 of gap";
    EXPECT_EQ(Span(y, green), std::make_pair(x + 11, x + 41));
    EXPECT_EQ(Span(y, kSpriteColour[RIGHT]), std::make_pair(x + 41, x + 44));
    EXPECT_EQ(Golden("hitsplat_framed"), "");

    // Without ends the middle piece is drawn once, the text centred over it.
    Clear();
    entity.FreeHitmark(0);
    Hit(PLAIN, value, 100);
    Draw(80);
    const int plainX = 80 - (2 + 10) / 2;
    EXPECT_EQ(Span(y, green), std::make_pair(plainX + 2, plainX + 12));
}

TEST_F(Hitsplats, DriftsByItsOffsetOverItsTime) {
    Hit(DRIFT, 1, 100);
    const uint32_t green = kSpriteColour[MIDDLE];
    Draw(70);  // 30 left: at its origin
    EXPECT_EQ(TopRow(green), 60 - 12);
    Clear();
    Draw(99);  // 1 left: 20 * 1 / 30 = 0 of the drift remains
    EXPECT_EQ(TopRow(green), 60 - 12 - 20);
}

TEST_F(Hitsplats, FadesFromItsFadeStart) {
    Hit(FADE, 1, 100);
    const uint32_t green = kSpriteColour[MIDDLE];
    const int y = 60 - 12;
    Draw(80);  // 20 left: 20 * 256 / 20 is opaque
    EXPECT_EQ(At(80, y), green);
    Clear();
    Draw(81);  // 19 left: alpha 19 * 256 / 20 = 243
    const uint32_t blended = At(80, y);
    EXPECT_NE(blended, green);
    EXPECT_NE(blended, kBackground);
    const uint32_t g = (blended >> 8) & 0xff;
    EXPECT_NEAR(int(g), (0xc0 * 243 + 0x20 * (256 - 243)) / 256, 2);
    Clear();
    Draw(99);  // 1 left: alpha 12, nearly gone
    EXPECT_NEAR(int((At(80, y) >> 8) & 0xff), 0x20 + (0xc0 - 0x20) * 12 / 256, 2);
}

TEST_F(Hitsplats, FourSplatsTakeTheFourSlotOrigins) {
    for (int32_t v = 1; v <= 4; ++v) entity.AddHitmark(PLAIN, v, -1, 0, 70, 0);
    Draw(80);
    const uint32_t green = kSpriteColour[MIDDLE];
    for (int32_t i = 0; i < 4; ++i) {
        const int x = 80 + kHitsplatSlotOrigins[i].dx - 12 / 2 + 2;
        const int y = 60 + kHitsplatSlotOrigins[i].dy - 12;
        EXPECT_EQ(At(x, y + 7), green) << "slot " << i;
        EXPECT_EQ(At(x + 9, y), green) << "slot " << i;
    }
    EXPECT_EQ(Golden("hitsplat_four_slots"), "");
}

TEST_F(Hitsplats, ASecondaryPartFollowsThePrimary) {
    Hit(FRAMED, 7, 100, SECONDARY, 42);
    Draw(80);
    const int y = 60 - 12;
    const auto icon2 = Span(y, kSpriteColour[ICON2]);
    const auto right = Span(y, kSpriteColour[RIGHT]);
    EXPECT_EQ(icon2.first, right.second + 2) << "2 of gap after the primary's right piece";
    EXPECT_EQ(Span(y, kSpriteColour[MIDDLE2]).first, icon2.second + 4 - 2) << "no left piece: 4 past the icon, less its gap";
    EXPECT_EQ(Golden("hitsplat_secondary"), "");

    // A secondary type that resolves to nothing is left out; the splat stays.
    Clear();
    entity.FreeHitmark(0);
    Hit(FRAMED, 7, 100, MULTI_NONE, 42);
    Draw(80);
    EXPECT_EQ(TopRow(kSpriteColour[ICON2]), -1);
    EXPECT_EQ(TopRow(kSpriteColour[ICON]), y);
}

TEST_F(Hitsplats, AMultiTypeThatResolvesToNothingFreesItsSlot) {
    Hit(MULTI_NONE, 3, 100);
    Draw(80);
    EXPECT_EQ(entity.GetHitmarks()[0].m_endCycle, -1);
    EXPECT_EQ(TopRow(kSpriteColour[MIDDLE]), -1);
}

TEST_F(Hitsplats, AResolvedTypeShownForNoTimeNeitherDriftsNorFades) {
    // The multi type is shown 30 cycles, the one it selects 0: its drift
    // and fade would divide by 0 and 0 - 0.
    Hit(MULTI_ZERO, 3, 100);
    Draw(85);
    const int x = 80 - 12 / 2;
    EXPECT_EQ(At(x + 2, 60 - 12), kSpriteColour[MIDDLE]) << "opaque at its origin";
}

TEST_F(Hitsplats, NothingWithoutAMiddleAnchor) {
    Hit(PLAIN, 1, 100);
    positions.x1 = -1;
    Draw(80);
    EXPECT_EQ(TopRow(kSpriteColour[MIDDLE]), -1);
    EXPECT_EQ(entity.GetHitmarks()[0].m_endCycle, 100);
}

}  // namespace
}  // namespace tvk::quellmark
