// Map elements and their labels: label sizes and the scales they show at,
// label measuring, the sprite and label hit boxes by alignment, and the
// area's composite map with its members-only elements.
#include <gtest/gtest.h>

#include "quellmark/vd2lib/worldmap/rendered_map_square.h"
#include "quellmark/vd2lib/worldmap/worldmap_area.h"
#include "worldmap_fixture.h"

namespace tvk::quellmark::vd2lib::worldmap {
namespace {

// Label sizes, label measuring, hit boxes and area unpacking are checked here without drawing
// anything. The fixture installs a small set of element types and sprites, which the code under
// test then finds by id. Hit-box tests write m_screenX and m_screenY by hand, standing in for the
// drawing pass that normally sets them. The area tests feed hand-written bytes to
// WorldmapArea::Unpack and look at which pieces and elements come out.
TEST(MapLabelSize, ShowsFromItsMinimumScale) {
    EXPECT_TRUE(MapLabelSize::FromSize(0).Equals(MapLabelSize::SMALL));
    EXPECT_TRUE(MapLabelSize::FromSize(2).Equals(MapLabelSize::LARGE));
    EXPECT_TRUE(MapLabelSize::FromSize(3).Equals(MapLabelSize::NULL_SIZE));
    EXPECT_TRUE(MapLabelSize::FromSize(-1).Equals(MapLabelSize::NULL_SIZE));
    EXPECT_FALSE(MapLabelSize::SMALL.Equals(MapLabelSize::MEDIUM));
    // These scales bracket the thresholds without fixing them: small starts above 3.5 and by 4.0,
    // medium above 1.5 and by 3.5.
    EXPECT_FALSE(MapLabelSize::SMALL.ShouldRenderAtScale(3.5f));
    EXPECT_TRUE(MapLabelSize::MEDIUM.ShouldRenderAtScale(3.5f));
    EXPECT_TRUE(MapLabelSize::LARGE.ShouldRenderAtScale(3.5f));
    EXPECT_FALSE(MapLabelSize::MEDIUM.ShouldRenderAtScale(1.5f));
    EXPECT_TRUE(MapLabelSize::SMALL.ShouldRenderAtScale(4.0f));
}

// Element types: 0 "One" small, 1 three lines medium, 2 text size 3, 3 no
// text; the sprites: 0 is 15 x 9, 1 is 1 x 1.
class MapElements : public ::testing::Test {
protected:
    void SetUp() override {
        // Entry 3 keeps its defaults and serves as the type without text; entry 4 gets only the
        // one-pixel sprite. Everything must be filled in before Install.
        types.elements.resize(5);
        types.elements[0].text = "One";
        types.elements[0].textSize = 0;
        types.elements[0].sprite = 0;
        types.elements[1].text = "A<br>Bb<br>Ccc";
        types.elements[1].textSize = 1;
        types.elements[2].text = "Odd";
        types.elements[2].textSize = 3;
        types.elements[4].sprite = 1;
        types.sprites = {test::SolidSprite(15, 9, 0xFF00FF00), test::SolidSprite(1, 1, 0xFFFF0000)};
        types.Install();
        fonts = test::LabelFonts();
    }
    test::ConfigTypes types;
    MapFontMap fonts;
};

TEST_F(MapElements, LabelsAreMeasuredFromTheirFont) {
    RenderedMapSquare square(0, 0, 0, fonts);
    const std::optional<MapTextLabel> one = square.CreateMapTextLabelForMapElement(0);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->m_text, "One");
    // Compared with the font's own measure, not a literal, so the check holds for any glyph
    // widths.
    EXPECT_EQ(one->m_width, fonts[0]->StringWid("One"));
    EXPECT_EQ(one->m_height, 6);  // one line at line height 12, halved
    EXPECT_TRUE(one->m_size->Equals(MapLabelSize::SMALL));
    const std::optional<MapTextLabel> three = square.CreateMapTextLabelForMapElement(1);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->m_height, 18);
    // The last line is the widest, which shows that the width is a maximum over the lines and not
    // that of the first line or of the whole text.
    EXPECT_EQ(three->m_width, fonts[1]->StringWid("Ccc"));
    EXPECT_FALSE(square.CreateMapTextLabelForMapElement(2));   // text size 3
    EXPECT_FALSE(square.CreateMapTextLabelForMapElement(3));   // no text
    EXPECT_FALSE(square.CreateMapTextLabelForMapElement(99));  // no such type
    MapFontMap noSmall = fonts;
    noSmall.erase(0);
    RenderedMapSquare without(0, 0, 0, noSmall);
    // Type 1 uses the medium font, still present under key 1, so only the missing key 0 can cause
    // the refusal.
    EXPECT_FALSE(without.CreateMapTextLabelForMapElement(1));  // no font under key 0
}

TEST_F(MapElements, SpriteBoxFollowsTheAlignment) {
    StaticMapElement element(CoordGrid::CoordGridNull, CoordGrid(0, 10, 10), 0, std::nullopt);
    EXPECT_EQ(element.GetWidth(), 15);
    EXPECT_EQ(element.GetHeight(), 9);
    element.m_screenX = 100;
    element.m_screenY = 50;
    // The edits below go into the installed record itself, which is how the element built earlier
    // sees each new alignment.
    auto& type = const_cast<configdecoder::MapElementType&>(configdecoder::MapElementType::List(0));
    struct Case { int alignment; int firstX, lastX; };
    // The sprite is 15 wide and the anchor is at 100. Alignment 0 starts there and covers 100 to
    // 114, 1 starts 7 to the left and covers 93 to 107, and 2 ends on the anchor and covers 86 to
    // 100. The vertical alignment stays 0, so the nine rows are 50 to 58 and 59 is outside.
    const Case cases[] = {{0, 100, 114}, {1, 93, 107}, {2, 86, 100}};
    for (const Case& c : cases) {
        type.m_alignment1 = c.alignment;
        type.m_alignment2 = 0;
        EXPECT_FALSE(element.ContainsSprite(c.firstX - 1, 50)) << c.alignment;
        EXPECT_TRUE(element.ContainsSprite(c.firstX, 50)) << c.alignment;
        EXPECT_TRUE(element.ContainsSprite(c.lastX, 58)) << c.alignment;
        EXPECT_FALSE(element.ContainsSprite(c.lastX + 1, 50)) << c.alignment;
        EXPECT_FALSE(element.ContainsSprite(c.lastX, 59)) << c.alignment;
    }
    // Any other alignment leaves the axis open.
    type.m_alignment1 = 5;
    // Row 50 is still within the vertical range, so only the horizontal test is lifted.
    EXPECT_TRUE(element.ContainsSprite(-1000, 50));
    // The anchor of a one-pixel sprite is inside for every pair.
    StaticMapElement dot(CoordGrid::CoordGridNull, CoordGrid(0, 10, 10), 4, std::nullopt);
    dot.m_screenX = 7;
    dot.m_screenY = 9;
    auto& dotType = const_cast<configdecoder::MapElementType&>(configdecoder::MapElementType::List(4));
    // For one pixel, starting at, centring on and ending at the anchor all come to the same place,
    // so all nine pairs must hit.
    for (int h = 0; h < 3; ++h) {
        for (int v = 0; v < 3; ++v) {
            dotType.m_alignment1 = h;
            dotType.m_alignment2 = v;
            EXPECT_TRUE(dot.Contains(7, 9)) << h << v;
        }
    }
    // An id of -1 leaves the element with neither a type nor a label, so there is nothing to hit.
    StaticMapElement invalid(CoordGrid::CoordGridNull, CoordGrid(0, 10, 10), -1, std::nullopt);
    EXPECT_FALSE(invalid.IsValid());
    EXPECT_FALSE(invalid.Contains(0, 0));
}

TEST_F(MapElements, LabelBoxIsCentredBelowTheAnchor) {
    MapTextLabel label;
    label.m_text = "One";
    label.m_width = 20;
    label.m_height = 6;
    // Type 3 has no text of its own: the box comes from the label handed in, not from the type.
    StaticMapElement element(CoordGrid::CoordGridNull, CoordGrid(0, 10, 10), 3, label);
    element.m_screenX = 100;
    element.m_screenY = 50;
    EXPECT_TRUE(element.ContainsText(90, 50));
    // Both ends count as inside: width 20 around 100 reaches from 90 to 110, and height 6 from 50
    // to 56.
    EXPECT_TRUE(element.ContainsText(110, 56));
    EXPECT_FALSE(element.ContainsText(89, 52));
    EXPECT_FALSE(element.ContainsText(100, 57));
    EXPECT_FALSE(element.ContainsText(100, 49));
    EXPECT_TRUE(element.Contains(110, 56));  // no sprite: the label alone
}

TEST_F(MapElements, CompositeMapListsPiecesAndMembersElements) {
    using test::Writer;
    // 3200 is 50 * 64, the first tile of map square 50, where the pieces below also lie.
    const test::Bytes details =
        Writer().p1('m').p1(0).p1('M').p1(0).p4(CoordGrid::BitPack(0, 3200, 3200)).p4(0x102030).p1(1).p1(1).p1(50)
            .p1(1).p1(1).p1(0).p1(1).p2(50).p2(50).p2(50).p2(50).b;
    MapSquareData square(0, 1, 50, 50, 50, 50);
    MapZoneData zone(0, 1, 50, 50, 1, 1, 50, 50, 2, 2);
    Writer composite;
    // One square; two zones, the second only a kind byte of the wrong kind
    // (a refused entry is not skipped); three elements.
    composite.p2(1).raw(test::CompositeEntry(square));
    // The refused entry uses up just its kind byte, so the element count has to follow at once. A
    // reader that skipped a whole entry's length would take the count from the wrong bytes.
    composite.p2(2).raw(test::CompositeEntry(zone)).p1(0);
    // An element is its type id, its packed position and a byte that is 1 for members only. Of
    // these three, only type 1 is restricted.
    composite.p2(3).p2(0).p4(CoordGrid::BitPack(0, 3210, 3220)).p1(0);
    composite.p2(1).p4(CoordGrid::BitPack(0, 3211, 3221)).p1(1);
    composite.p2(4).p4(CoordGrid::BitPack(1, 3212, 3222)).p1(0);
    for (const bool members : {false, true}) {
        WorldmapArea area;
        PacketView d(details.data(), details.size());
        // Reading moves a view forward, so each pass needs new views over the same bytes.
        PacketView c(composite.b.data(), composite.b.size());
        ErrorCapture error(true);
        area.Unpack(d, c, 5, members, error);
        // The refused zone is left out without raising the error, and unpacking goes on to the
        // elements.
        EXPECT_FALSE(error.IsRaised());
        EXPECT_EQ(area.GetId(), 5);
        ASSERT_EQ(area.GetSquares().size(), 1u);
        EXPECT_EQ(area.GetSquares()[0]->GetTargetMapSquareX(), 50);
        ASSERT_EQ(area.GetZones().size(), 1u);
        EXPECT_EQ(area.GetZones()[0]->GetTargetZoneX(), 2);
        ASSERT_EQ(area.GetStaticElements().size(), members ? 3u : 2u) << members;
        EXPECT_EQ(area.GetStaticElements()[0]->m_target, CoordGrid(0, 3210, 3220));
        // Type 4 comes last in both passes, which shows that the members-only entry before it is
        // still read in full when it is left out.
        EXPECT_EQ(area.GetStaticElements().back()->GetMelTypeId(), 4);
        EXPECT_EQ(area.GetStaticElements()[0]->m_source, CoordGrid::CoordGridNull);
    }
}

TEST_F(MapElements, AreaRecordErrorStopsBeforeTheCompositeMap) {
    const test::Bytes details = {'m', 0, 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 7};
    // Read in the order used above, this has no squares, no zones and one unrestricted element of
    // type 0. Going on after the error would therefore leave an element behind and fail the last
    // check.
    const test::Bytes composite = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    WorldmapArea area;
    PacketView d(details.data(), details.size());
    PacketView c(composite.data(), composite.size());
    ErrorCapture error(true);
    area.Unpack(d, c, 5, true, error);
    ASSERT_TRUE(error.IsRaised());
    EXPECT_EQ(error.Messages()[0],
              "WorldmapAreaMetadata.unpackSubarea - packet contains invalid subarea type enum value: 7");
    // Position 0 means that not even the count of squares was read.
    EXPECT_EQ(c.GetPos(), 0u);
    EXPECT_TRUE(area.GetStaticElements().empty());
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib::worldmap
