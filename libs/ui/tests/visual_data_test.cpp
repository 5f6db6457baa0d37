// Margins, sprite data and text data from our encoder's typed parts and
// style sheets: reading per format version, the content margins, the draw
// mode, the sprite hash and object-sprite keys, the edge and text lookups
// with their sheet depths, and the text properties they fill.
#include <gtest/gtest.h>

#include "cachegen/ui_record_encoder.h"
#include "graphics/fonts/font.h"
#include "graphics/fonts/font_metrics.h"
#include "graphics/fonts/text_properties.h"
#include "ui/components/margin.h"
#include "ui/components/sprite_data.h"
#include "ui/components/text_data.h"
#include "ui/stylesheets/style_sheet.h"

namespace tvk::ui {
namespace {

using cachegen::StyleValue;

// Encodes the record and reads it back through a Packet, so the tests use sheets in the form the
// loader takes. A failed load marks the test as failed but still returns the sheet, because EXPECT
// does not stop the run.
shared_ptr<StyleSheet> Sheet(uint32_t id, const cachegen::StyleSheetRecord& record) {
    shared_ptr<StyleSheet> sheet = StyleSheet::Pool::MakeShared();
    Packet packet(cachegen::EncodeStyleSheet(record));
    EXPECT_TRUE(sheet->LoadFromPacket(id, packet));
    return sheet;
}

// A child sheet (id 2) over a parent (id 1).
struct SheetPair {
    // Both sheets live in this map, keyed by id, and ResolveParent gets the same map to find the
    // parent in.
    StyleSheet::SheetMap sheets;
    // The parent's record gives -1 for its own parent, and the child's gives 1, the key the parent
    // is stored under. The parent therefore has to be in the map before ResolveParent runs on the
    // child.
    SheetPair(std::vector<cachegen::StyleSheetEntry> parent, std::vector<cachegen::StyleSheetEntry> child) {
        sheets[1] = Sheet(1, {-1, std::move(parent)});
        sheets[2] = Sheet(2, {1, std::move(child)});
        EXPECT_TRUE(sheets[2]->ResolveParent(sheets));
    }
    // The reference points into the map, so the pair has to outlive its use; the tests keep each
    // pair in a named local.
    const StyleSheet& Child() const { return *sheets.at(2); }
};

TEST(Margin, ValidOrWidthAndContent) {
    // 255 marks a side as unset. GetValidOr decides side by side, so a mixed margin keeps its set
    // sides 1 and 3 and takes 9 only for the other two.
    EXPECT_EQ(Margin(255).GetValidOr(Margin(4)), Margin(4));
    EXPECT_EQ(Margin(7).GetValidOr(2), Margin(7));
    EXPECT_EQ(Margin(255, 1, 255, 3).GetValidOr(9), Margin(9, 1, 9, 3));
    struct Case {
        Margin m;
        int32_t width, height;
    };
    // Summed in int, an unset side is none (it wrapped in eight bits and
    // counted 255 before).
    const Case cases[] = {{Margin(200, 0, 100, 0), 300, 0}, {Margin(255, 0, 255, 0), 0, 0},
                          {Margin(255, 6, 4, 255), 4, 6}, {Margin(1, 2, 3, 4), 4, 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.m.GetWidth(), c.width);
        EXPECT_EQ(c.m.GetHeight(), c.height);
    }
    int32_t x = 10, y = 20, w = 5, h = 50;
    // The sides are given as left, top, right, bottom. x moves by 4 and y by 3, the height loses 3
    // + 2 and leaves 45, and the width would be 5 - 8 = -3.
    Margin(4, 3, 4, 2).ApplyTo(x, y, w, h);
    EXPECT_EQ(x, 14);
    EXPECT_EQ(y, 23);
    EXPECT_EQ(w, 0);  // narrower than the two sides: 0, not negative
    EXPECT_EQ(h, 45);
    Packet packet(std::vector<uint8_t>{1, 2, 3, 4});
    EXPECT_EQ(Margin(packet), Margin(1, 2, 3, 4));
}

TEST(Margin, SideEntriesWinOnlyFromANearerSheetThanTheShared) {
    const StyleEntryID base = FindStyleEntry("button.content.margin.horizontal");
    struct Case {
        std::vector<cachegen::StyleSheetEntry> parent, child;
        uint8_t left;
    };
    const Case cases[] = {
        // Same sheet: equal depth, the shared entry wins.
        {{}, {StyleValue("button.content.margin.left", 5), StyleValue("button.content.margin.horizontal", 2)}, 2},
        // Shared in the parent, side in the child: the parent's shared.
        {{StyleValue("button.content.margin.horizontal", 3)}, {StyleValue("button.content.margin.left", 5)}, 3},
        // Side in the parent, shared in the child: the parent's side.
        {{StyleValue("button.content.margin.left", 6)}, {StyleValue("button.content.margin.horizontal", 1)}, 6},
        // Side alone.
        {{}, {StyleValue("button.content.margin.left", 8)}, 8},
    };
    for (const Case& c : cases) {
        const SheetPair pair(c.parent, c.child);
        // Starts every side at 9, a value no case uses, so a side that was left alone can be told
        // from one that was written.
        Margin m(9);
        m.LoadFromStylesheet(base, pair.Child());
        EXPECT_EQ(m.m_left, c.left);
        EXPECT_EQ(m.m_top, 9);  // nothing found: kept
    }
}

TEST(SpriteData, ReadsItsBytesByVersion) {
    cachegen::UISpriteRecord record;
    record.spriteId = 1234;
    record.rotate = 0x4000;
    record.bits = 3;
    // Stored as transparency, the inverse of the alpha read back: 255 - 55 = 200.
    record.transparency = 55;
    record.outline = 2;
    record.shadowRGB = 0x102030;
    record.vflip = 1;
    record.hflip = 2;  // only 1 is set
    record.rgb = 0x00FF8000;
    record.clickMask = 1;
    record.edges = {4, 5, 6, 7};
    // Pairs of format version and encoded size. Version 3 adds one byte for the click mask and
    // version 6 adds four for the edges, so 19 grows to 20 and then to 24.
    const std::pair<int32_t, size_t> sizes[] = {{2, 19}, {3, 20}, {5, 20}, {6, 24}, {9, 24}};
    for (const auto& [version, size] : sizes) {
        cachegen::Bytes bytes;
        cachegen::AppendUISprite(bytes, record, version);
        ASSERT_EQ(bytes.size(), size) << version;
        // Reading this byte next shows that the decoder consumed exactly the record's length; one
        // byte too many or too few would give another value or none.
        bytes.push_back(0xAB);  // what follows is left unread
        Packet packet(bytes);
        SpriteData sprite;
        ASSERT_TRUE(sprite.DecodeSpriteData(packet, version));
        EXPECT_EQ(packet.g1(), 0xAB) << version;
        EXPECT_EQ(sprite.GetSpriteID(), 1234);
        EXPECT_EQ(sprite.GetSpriteRotate(), 0x4000);
        EXPECT_TRUE(sprite.GetSpriteTiling());
        EXPECT_TRUE(sprite.GetSpriteUseAlpha());
        EXPECT_EQ(sprite.GetSpriteAlpha(), 200);
        EXPECT_EQ(sprite.GetSpriteOutline(), 2);
        EXPECT_EQ(sprite.GetSpriteShadowRGB(), 0x102030u);
        EXPECT_TRUE(sprite.GetSpriteVFlip());
        EXPECT_FALSE(sprite.GetSpriteHFlip());
        // The colour moves up eight bits and the alpha fills the low byte: 0xFF8000 with 200,
        // which is 0xC8.
        EXPECT_EQ(sprite.GetSpriteRGBA(), 0xFF8000C8u);
        // The encoder leaves this field out of older versions, so the sprite must report false
        // there although the record sets it.
        EXPECT_EQ(sprite.GetSpriteUseClickMask(), version >= 3);
        EXPECT_EQ(sprite.GetVisualMargin(), version >= 6 ? Margin(4, 5, 6, 7) : Margin());
    }
    cachegen::Bytes cut;
    cachegen::AppendUISprite(cut, record, 6);
    // A version 6 record takes 24 bytes, so two are missing and decoding has to report failure.
    cut.resize(22);
    Packet packet(cut);
    SpriteData sprite;
    EXPECT_FALSE(sprite.DecodeSpriteData(packet, 6));
}

TEST(SpriteData, DrawModeFollowsTheEdgesThatFit) {
    struct Case {
        Margin edges;
        uint32_t w, h, mode;
    };
    // Mode 2 stands for left and right edges, 1 for top and bottom, 3 for both pairs and 0 for
    // neither. A pair counts when its sum fits the size on its own axis: 4 + 4 fits a width of 8
    // but not 7, whatever the height. An unset 255 adds nothing, so 255 and 4 fit a width of 4.
    const Case cases[] = {
        {Margin(4, 0, 4, 0), 8, 8, 2},  {Margin(4, 0, 4, 0), 7, 8, 0},  {Margin(4, 0, 4, 0), 100, 1, 2},
        {Margin(0, 3, 0, 3), 1, 6, 1},  {Margin(0, 3, 0, 3), 1, 5, 0},  {Margin(2, 2, 2, 2), 24, 24, 3},
        {Margin(0), 50, 50, 0},         {Margin(255, 0, 4, 0), 4, 4, 2},
    };
    for (const Case& c : cases) {
        SpriteData sprite;
        sprite.SetVisualMargin(c.edges);
        EXPECT_EQ(sprite.GetSpriteDrawMode(c.w, c.h), c.mode) << c.w << " x " << c.h;
    }
}

TEST(SpriteData, ObjectSpriteKeysSplitIntoTheirFields) {
    SpriteData sprite;
    // Set beforehand so the check below proves that a key with bit 20 clear turns the flag off,
    // rather than leaving it as it was.
    sprite.SetUsePlayerModelRecolours(true);
    // The object id sits in the low 17 bits, the outline in bits 18 and 19, the recolour flag in
    // bit 20, high resolution in bit 21 and the shadow colour from bit 22 up. Bit 17 is set here
    // and must not leak into the returned id of 5.
    EXPECT_EQ(sprite.SetObjSpriteFromHashKey(5 | 1 << 17 | 2 << 18 | 1 << 21), 5);
    EXPECT_EQ(sprite.GetSpriteOutline(), 2);
    EXPECT_TRUE(sprite.GetObjSpriteIsHighRes());
    EXPECT_FALSE(sprite.GetUsePlayerModelRecolours());
    EXPECT_EQ(sprite.GetSpriteShadowRGB(), 0u);
    EXPECT_EQ(sprite.GetSpriteID(), -1);  // the object id is the caller's
    int32_t obj = 0;
    bool recolours = false, highRes = false;
    uint32_t outline = 0, shadow = 0;
    // The shadow is widened to 64 bits before the shift, since 24 bits moved up by 22 do not fit
    // an int. 0x1FFFF is the largest id the 17 bits hold, so a mask that is too narrow or too wide
    // would show up in the id or its neighbours.
    SpriteData::ObjSpriteCacheKeyDetails(int64_t(0xABCDEF) << 22 | 1 << 20 | 0x1FFFF, obj, recolours, highRes,
                                         outline, shadow);
    EXPECT_EQ(obj, 0x1FFFF);
    EXPECT_TRUE(recolours);
    EXPECT_FALSE(highRes);
    EXPECT_EQ(outline, 0u);
    EXPECT_EQ(shadow, 0xABCDEFu);
}

TEST(SpriteData, StyleSheetGroupTakesTheEdgesFromTheSheetThatNamedTheSprite) {
    const StyleEntryID base = FindStyleEntry("button.sprite");
    // The sprite and its left edge are named in the parent; the child adds a top edge, tiling,
    // colour and alpha. Only the edges are tied to the sheet that names the sprite, so the child's
    // other three values still apply.
    const SheetPair pair({StyleValue("button.sprite", 77), StyleValue("button.sprite.edge.left", 3)},
                         {StyleValue("button.sprite.edge.top", 4), StyleValue("button.sprite.enabletiling", 1),
                          StyleValue("button.sprite.rgb", 0x123456), StyleValue("button.sprite.alpha", 99)});
    SpriteData sprite;
    sprite.LoadStyleSheetSpriteData(base, pair.Child());
    EXPECT_EQ(sprite.GetSpriteID(), 77);
    EXPECT_EQ(sprite.GetVisualMargin(), Margin(3, 0, 0, 0));  // the child's top is not the parent's
    EXPECT_TRUE(sprite.GetSpriteTiling());
    EXPECT_EQ(sprite.GetSpriteRGB(), 0x123456u);
    EXPECT_EQ(sprite.GetSpriteAlpha(), 99);
    SpriteData tintOnly;
    // Neither sheet names a sprite here, so the id keeps its initial -1 while the colour is still
    // taken.
    const SheetPair tint({}, {StyleValue("button.sprite.rgb", 0xFF0000), StyleValue("button.sprite.enabletiling", 1)});
    tintOnly.LoadStyleSheetSpriteData(base, tint.Child());
    EXPECT_EQ(tintOnly.GetSpriteID(), -1);
    EXPECT_FALSE(tintOnly.GetSpriteTiling());  // read only with a sprite
    EXPECT_EQ(tintOnly.GetSpriteRGB(), 0xFF0000u);
}

TEST(TextData, ReadsItsBytesByVersion) {
    cachegen::UITextRecord record;
    record.fontId = 495;
    record.flag = 1;
    // The single byte E9 has to come back as the two UTF-8 bytes C3 A9.
    record.text = "Caf\xE9";  // CP1252
    record.lineSpacing = 3;
    record.hAlign = 1;
    record.vAlign = 2;
    record.shadow = 1;
    record.rgb = 0xFFEEDD;
    record.transparency = 5;
    record.maxLines = 4;
    for (int32_t version : {0, 1, 2, 9}) {
        cachegen::Bytes bytes;
        cachegen::AppendUIText(bytes, record, version);
        // Version 2 adds one byte for the flag; older versions decode it as off although the
        // record sets it.
        EXPECT_EQ(bytes.size(), size_t(version >= 2 ? 18 : 17));
        Packet packet(bytes);
        TextData text;
        ASSERT_TRUE(text.DecodeTextData(packet, version));
        EXPECT_EQ(text.GetTextFontID(), 495);
        EXPECT_EQ(text.IsFlagEnabled(TextData::Flag::TEXT_FLAG), version >= 2);
        EXPECT_EQ(text.GetTextString(), "Caf\xC3\xA9");
        EXPECT_EQ(text.GetLineSpacing(), 3);
        EXPECT_EQ(text.GetTextHAlign(), graphics::FontAlign::CENTRE);
        EXPECT_EQ(text.GetTextVAlign(), graphics::FontAlign::RIGHT_BOTTOM);
        EXPECT_TRUE(text.IsFlagEnabled(TextData::Flag::SHADOW));
        // The low byte is 255 - 5 = 250, or 0xFA.
        EXPECT_EQ(text.GetTextRGBA(), 0xFFEEDDFAu);
        EXPECT_EQ(text.GetTextMaxLines(), 4);
    }
    record.fontId = -1;
    cachegen::Bytes bytes;
    cachegen::AppendUIText(bytes, record, 2);
    Packet packet(bytes);
    TextData text;
    ASSERT_TRUE(text.DecodeTextData(packet, 2));
    EXPECT_EQ(text.GetTextFontID(), -1);
}

TEST(TextData, StyleSheetShadowAndPropertiesFilled) {
    const StyleEntryID base = FindStyleEntry("button.text.font");
    // The shadow's colour comes from the parent and its alpha from the child. They are looked up
    // separately and joined as 0x0000FF with 128, giving 0x0000FF80.
    const SheetPair pair({StyleValue("button.text.font", 12), StyleValue("button.text.shadow.rgb", 0x0000FF)},
                         {StyleValue("button.text.rgb", 0x00FF00), StyleValue("button.text.enableshadow", 1),
                          StyleValue("button.text.shadow.alpha", 128), StyleValue("button.text.align.vertical", 1)});
    TextData text;
    text.LoadStyleSheetTextData(base, pair.Child());
    EXPECT_EQ(text.GetTextFontID(), 12);
    EXPECT_EQ(text.GetTextColour(), 0x00FF00u);
    EXPECT_EQ(text.GetTextVAlign(), graphics::FontAlign::CENTRE);
    // ASSERT rather than EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(text.GetShadowRGBA());
    EXPECT_EQ(*text.GetShadowRGBA(), 0x0000FF80u);

    // Only the properties are read: a font with no glyph placements will do.
    struct NoGlyphs : graphics::FontGlyphSheet {
        bool GetPlacement(const render::Texture*&, math::Rect<float>&) const override { return false; }
    };
    graphics::Font font(make_shared<graphics::FontMetrics>(), make_shared<NoGlyphs>());
    graphics::TextProperties props(font);
    // The text keeps its own green and takes the alpha 0x80 from the colour passed in. The shadow
    // has its own alpha argument: at 255 its 128 comes through unchanged, not dimmed by the text's
    // 0x80.
    text.PopulateTextProperties(props, 0xFFFFFF80u, 255);
    EXPECT_EQ(props.GetColour(), 0x00FF0080u);
    EXPECT_EQ(props.GetShadowColour(), std::optional<uint32_t>(0x0000FF80u));
    // The same properties object still holds the shadow from the call before, so this also checks
    // that an old shadow is cleared.
    text.PopulateTextProperties(props, 0xFFFFFFFFu, 0);
    EXPECT_EQ(props.GetShadowColour(), std::nullopt);  // no shadow at shadow alpha 0
    // Only the flag is set and no shadow colour, so the alpha passed in, 0x40, becomes the low
    // byte over black.
    TextData plain;
    plain.SetFlag(TextData::Flag::SHADOW, true);
    plain.PopulateTextProperties(props, 0xFFFFFFFFu, 0x40);
    EXPECT_EQ(props.GetShadowColour(), std::optional<uint32_t>(0x40u));  // black
    // A sheet that turns the shadow off keeps the colour it had.
    const SheetPair off({}, {StyleValue("button.text.enableshadow", 0)});
    // Loads over the values from the first load. The flag and the colour are separate state, so
    // switching the flag off must leave the optional filled.
    text.LoadStyleSheetTextData(base, off.Child());
    EXPECT_FALSE(text.IsFlagEnabled(TextData::Flag::SHADOW));
    EXPECT_TRUE(text.GetShadowRGBA());
}

}  // namespace
}  // namespace tvk::ui
