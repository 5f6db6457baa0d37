/*
 * Renders object sprites through ObjType::GetSprite and GetBaseSprite from small generated
 * archives and judges the pictures by their pixels. The fixture fills ObjType's static state
 * before each test and empties it afterwards, so the checks on the size of the sprite cache start
 * from nothing. ModelBox reduces a picture to the extent of its model pixels, which lets two
 * renderings be compared by size and place. The last test needs no fixture, since the count text
 * depends on the number alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "quellmark/torvik3/jstring/tests/test_font.h"
#include "quellmark/torvik3/graphics/canvas/blend.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/configdecoder/tests/model_archive.h"
#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark::configdecoder {
namespace {

using cachegen::ObjRecord;
using Text = ObjType::SpriteTextType;

// The bounds are inclusive, so one column has width 1. The starting values are inverted and give
// way to the first pixel; with no pixel at all Width is -1 - 1073741824 + 1, a negative number
// that fails any "greater than" check.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
};

// Black must match exactly, so a nearly black model pixel such as 0xFF000001 still counts as
// model; the white test ignores the alpha byte.
bool IsOutline(uint32_t p) { return p == 0xFF000000u || (p & 0xFFFFFFu) >= 0xFEFEFEu; }

// The box of the model's own pixels (neither outline colour).
Box ModelBox(const ObjSprite& s) {
    Box b;
    for (int y = 0; y < s.m_height; ++y)
        for (int x = 0; x < s.m_width; ++x) {
            const uint32_t p = s.GetPixel(x, y);
            // Zero is the empty background, which IsOutline does not cover.
            if (p == 0 || IsOutline(p)) continue;
            b.left = std::min(b.left, x), b.right = std::max(b.right, x);
            b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y);
        }
    return b;
}

// Objects: 0 the square, 1 the square at zoom 2080 (2000 × 1.04), 2 the
// square at zoom 2000 × 0.5^0.93, 3 a note template, 4 a certificate
// of 0, 5 without a model, 6 a certificate of 5, 7 a placeholder of 0.
class ObjSprites : public ::testing::Test {
protected:
    // ObjType::Init comes last because it takes the archives and the font, and ResetCache before
    // it drops whatever an earlier test listed.
    void SetUp() override {
        m_models = std::make_unique<test::ModelArchive>(std::map<int, cachegen::Bytes>{{0, test::FacingSquareModel()}});
        ASSERT_TRUE(m_models->ok);
        dash3d::Pix3D::InitColourTable(0.8);
        std::vector<ObjRecord> r(8);
        for (ObjRecord& o : r) o.model = 0;
        r[1].spriteZoom = 2080;
        // The cast truncates: 2000 × 0.5^0.93 is about 1049.7 and is stored as 1049.
        r[2].spriteZoom = uint16_t(int(2000.0f * powf(0.5f, 0.93f)));
        r[4].certLink = 0, r[4].certTemplate = 3;
        // The archive holds model 0 only, so object 5 cannot be drawn, and neither can object 6,
        // which links to it.
        r[5].model = 9;
        r[6].certLink = 5, r[6].certTemplate = 3;
        r[7].placeholderLink = 0, r[7].placeholderTemplate = 3;
        m_config = std::make_unique<test::ConfigArchive>(std::map<int, std::vector<cachegen::Bytes>>{
            {ObjType::CONFIG_GROUP, test::EncodeAll(r, cachegen::EncodeObj)}});
        ASSERT_TRUE(m_config->ok);
        m_font = jstring::test::MakeTestFont();
        ObjType::ResetCache();
        ObjType::Init(m_config->archive, m_models->archive, true, m_font.get());
    }
    // Runs before the fixture's members are destroyed, so the static state is cleared while the
    // archives and the font still exist.
    void TearDown() override {
        ObjType::ResetCache();
        ObjType::Init(nullptr, nullptr, false, nullptr);
    }
    // GetSprite takes the count second and the text mode after the shadow; this order lets a test
    // leave out what it does not vary.
    static shared_ptr<ObjSprite> Sprite(int id, int outline = 0, Text text = Text::NONE, const std::string& s = "",
                                        int count = 1, int shadow = 0) {
        return ObjType::GetSprite(id, count, outline, shadow, text, false, s);
    }

    std::unique_ptr<test::ModelArchive> m_models;
    std::unique_ptr<test::ConfigArchive> m_config;
    shared_ptr<jstring::PixfontGeneric> m_font;
};

// Equal pointers mean a cache hit, different ones a new drawing. Changing the text and changing
// the outline each add one entry, hence the sizes 2 and 3.
TEST_F(ObjSprites, RequestsAreCachedByEveryPartOfTheKey) {
    const shared_ptr<ObjSprite> a = Sprite(0, 0, Text::TEXT, "a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->m_width, 36);
    EXPECT_EQ(a->m_height, 32);
    EXPECT_EQ(Sprite(0, 0, Text::TEXT, "a"), a);
    const shared_ptr<ObjSprite> b = Sprite(0, 0, Text::TEXT, "b");
    EXPECT_NE(b, a);
    EXPECT_EQ(g_objStatics.m_spriteCache.size(), 2u);
    EXPECT_NE(Sprite(0, 1, Text::TEXT, "a"), a);
    EXPECT_EQ(g_objStatics.m_spriteCache.size(), 3u);
    ObjType::ResetSpriteCache();
    // The old sprite is still held by a, so its address cannot be reused and a different pointer
    // proves a redraw.
    EXPECT_NE(Sprite(0, 0, Text::TEXT, "a"), a);
}

TEST_F(ObjSprites, ModelsOnlyAndFinalPassMakesEveryPixelOpaqueOrZero) {
    const shared_ptr<ObjSprite> s = Sprite(0);
    ASSERT_TRUE(s);
    const Box box = ModelBox(*s);
    // Guards against a blank picture, for which the pixel loop below would pass as well.
    EXPECT_GT(box.Width(), 4);
    EXPECT_EQ(s->GetPixel(0, 0), 0u);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 36; ++x) {
            const uint32_t p = s->GetPixel(x, y);
            EXPECT_TRUE(p == 0 || (p >> 24) == 0xFF);
        }
}

TEST_F(ObjSprites, OutlineTwoIsBlackInsideWhiteAndShrinksTheModel) {
    const shared_ptr<ObjSprite> s = Sprite(0, 2);
    ASSERT_TRUE(s);
    int black = 0, white = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 36; ++x) {
            const uint32_t p = s->GetPixel(x, y);
            if (p == 0xFF000000u) ++black;
            if (p != 0 && p != 0xFF000000u && IsOutline(p)) {
                ++white;
                // A white pixel touches black, never the model.
                bool touchesBlack = false;
                const int d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
                for (const auto& o : d) {
                    const int nx = x + o[0], ny = y + o[1];
                    // Neighbours beyond the 36 × 32 picture do not exist and are skipped; a white
                    // pixel on the border must find its black one inside.
                    if (nx < 0 || ny < 0 || nx >= 36 || ny >= 32) continue;
                    const uint32_t q = s->GetPixel(nx, ny);
                    touchesBlack |= q == 0xFF000000u;
                    EXPECT_TRUE(q == 0 || IsOutline(q)) << x << "," << y;
                }
                EXPECT_TRUE(touchesBlack) << x << "," << y;
            }
        }
    EXPECT_GT(black, 0);
    // The white ring runs around the black one, so it takes more pixels.
    EXPECT_GT(white, black);
    // The model is drawn as at zoom 2000 × 1.04.
    const Box two = ModelBox(*s), scaled = ModelBox(*Sprite(1)), plain = ModelBox(*Sprite(0));
    EXPECT_EQ(two.Width(), scaled.Width());
    EXPECT_EQ(two.Height(), scaled.Height());
    // A higher zoom value draws smaller; equality is allowed because a 4% change can vanish in
    // whole pixels.
    EXPECT_LE(two.Width(), plain.Width());
}

TEST_F(ObjSprites, ShadowFallsDownAndRight) {
    const shared_ptr<ObjSprite> s = Sprite(0, 1, Text::NONE, "", 1, 0x102030);
    ASSERT_TRUE(s);
    int shadow = 0;
    // Row 0 and column 0 are left out, since a shadow moved down and right by a pixel cannot reach
    // them.
    for (int y = 1; y < 32; ++y)
        for (int x = 1; x < 36; ++x)
            if (s->GetPixel(x, y) == (graphics::ComputeCompositeRGB(0xFF102030u, 0xFF) | 0xFF000000u)) ++shadow;
    EXPECT_GT(shadow, 0);
}

TEST_F(ObjSprites, BaseSpritesScaleTheZoomAwayFromTheItemSize) {
    const shared_ptr<ObjType> obj = ObjType::List(0);
    const shared_ptr<ObjSprite> same = ObjType::GetBaseSprite(*obj, 36, 32, 0, 1, 0);
    ASSERT_TRUE(same);
    const Box base = ModelBox(*same), item = ModelBox(*Sprite(0));
    EXPECT_EQ(base.Width(), item.Width());
    EXPECT_EQ(base.left, item.left);

    // Twice the item size gives the ratio 36 / 72 = 0.5, which lowers the zoom from 2000 to about
    // 1049 and so draws the model larger.
    const shared_ptr<ObjSprite> big = ObjType::GetBaseSprite(*obj, 72, 64, 0, 1, 0);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->m_width, 72);
    EXPECT_EQ(big->m_height, 64);
    // Zoom 2000 × 0.5^0.93 at 36 × 32 draws the same size.
    const shared_ptr<ObjSprite> reference = ObjType::GetBaseSprite(*ObjType::List(2), 36, 32, 0, 1, 0);
    EXPECT_EQ(ModelBox(*big).Width(), ModelBox(*reference).Width());
    EXPECT_EQ(ModelBox(*big).Height(), ModelBox(*reference).Height());
    EXPECT_EQ(g_objStatics.m_spriteCache.size(), 1u);  // only the item sprite
}

TEST_F(ObjSprites, CertificatesNeedTheirLinkedPictureAndFailuresAreNotCached) {
    EXPECT_TRUE(Sprite(4));
    EXPECT_TRUE(Sprite(7));
    const size_t cached = g_objStatics.m_spriteCache.size();
    EXPECT_FALSE(Sprite(5));
    // The note template itself can be drawn; the request fails because the linked object 5 cannot.
    EXPECT_FALSE(Sprite(6));
    EXPECT_EQ(g_objStatics.m_spriteCache.size(), cached);
    // The linked picture lies over the outlined note.
    const shared_ptr<ObjSprite> cert = Sprite(4), note = Sprite(3, 1);
    int differing = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 36; ++x) differing += cert->GetPixel(x, y) != note->GetPixel(x, y);
    EXPECT_GT(differing, 0);
}

TEST_F(ObjSprites, CountTextIsDrawnInTheTopLeft) {
    // Object 0 has no count variants, so a count of 5 leaves the model alone and the text is the
    // only difference.
    const shared_ptr<ObjSprite> bare = Sprite(0), counted = Sprite(0, 0, Text::COUNT, "", 5);
    ASSERT_TRUE(bare && counted);
    int changed = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) changed += bare->GetPixel(x, y) != counted->GetPixel(x, y);
    EXPECT_GT(changed, 0);
}

// The cases sit on both sides of each step: whole numbers up to 99999, thousands from 100000,
// millions from 10000000. Division drops the remainder, so 9999999 shows 9999 thousands and not
// 10000.
TEST(ObjSpriteText, InvNumberForms) {
    const std::string k = constants::text::thousand_short, m = constants::text::million_short;
    struct Case {
        int count;
        std::string text;
    };
    const Case cases[] = {
        {99999, "<col=ffff00>99999</col>"},
        {100000, "<col=ffffff>100" + k + "</col>"},
        {9999999, "<col=ffffff>9999" + k + "</col>"},
        {10000000, "<col=00ff80>10" + m + "</col>"},
        {0, "<col=ffff00>0</col>"},
    };
    for (const Case& c : cases) EXPECT_EQ(ObjType::InvNumber(c.count), c.text) << c.count;
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
