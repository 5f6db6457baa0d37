/*
 * Checks how polygons are cut into triangles and how map element records are decoded, including
 * the polygon a record may hold, whose corners go through the same triangulation. The
 * triangulation tests call ConvertPolygon with points directly, while the element tests start from
 * bytes and read the finished type. The last tests ask an element for its visibility and its
 * variant without a variable container or without a list to look in, which must give a defined
 * answer.
 */
#include <gtest/gtest.h>

#include "game/marrow5/config/tests/decode_record.h"
#include "game/marrow5/types/map_element_type.h"
#include "game/marrow5/types/triangulate.h"
#include "game/marrow5/vars/var_domain_type.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using P = Triangulate::Point;

TEST(TriangulateTest, EarsAreClippedInCornerOrder) {
    struct Case {
        const char* name;
        std::vector<P> points;
        std::vector<int32_t> triangles;
    };
    // Each triangle is listed as previous corner, ear, next corner, and all wind the same way, so
    // the reversed square lists its corners the other way round. In the pentagon, corner 3 at (5,
    // 3) lies inside the triangles at corners 0 and 1, so the first ear is corner 2, giving 1, 2,
    // 3. Corner 1 is then free and gives 0, 1, 3, which leaves 4, 0, 3.
    const Case cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {3, 0, 1, 3, 1, 2}},
        {"square reversed", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {1, 0, 3, 2, 1, 3}},
        {"pentagon with a reflex corner", {{0, 0}, {10, 0}, {10, 10}, {5, 3}, {0, 10}}, {1, 2, 3, 0, 1, 3, 4, 0, 3}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> triangles;
        EXPECT_TRUE(Triangulate::ConvertPolygon(triangles, c.points)) << c.name;
        EXPECT_EQ(triangles, c.triangles) << c.name;
    }
}

TEST(TriangulateTest, PolygonsThatCannotBeCutAreRefusedNotTrapped) {
    test::LogCapture log;
    std::vector<int32_t> triangles;
    EXPECT_FALSE(Triangulate::ConvertPolygon(triangles, {{0, 0}, {1, 1}}));
    EXPECT_TRUE(log.Contains("ConvertPolygon: There must be at least one triangle"));
    // A last corner that repeats the first is refused here, so a caller has to take it off
    // beforehand.
    EXPECT_FALSE(Triangulate::ConvertPolygon(triangles, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}));
    EXPECT_FALSE(Triangulate::ConvertPolygon(triangles, {{0, 0}, {1, 0}, {2, 0}}));  // no ear on a line
    EXPECT_TRUE(log.Contains("ProcessPolygonList: unable to process given polygon"));
}

shared_ptr<MapElementType> Decode(std::vector<uint8_t> bytes) {
    return DecodeRecord<MapElementType>(std::move(bytes), 3);
}

TEST(MapElementTest, TextColoursAndFlags) {
    const shared_ptr<MapElementType> e = Decode({3, 'I', 'n', 'n', 0, 4, 0x12, 0x34, 0x56, 21, 0xAA, 0x11, 0x22, 0x33,
                                                 7, 0, 29, 2, 16, 19, 0, 9, 0});
    ASSERT_NE(e->GetText(), nullptr);
    EXPECT_EQ(*e->GetText(), "Inn");
    // A text colour is stored as three bytes and gets alpha 0xFF in the low byte. The background
    // outline is stored alpha first, so 0xAA moves from the front to the end.
    EXPECT_EQ(e->GetTextRGBA(), 0x123456FFu);
    EXPECT_EQ(e->GetTextBackgroundOutlineRGBA(), 0x112233AAu);
    EXPECT_FALSE(e->GetShowOnWorldMap());
    EXPECT_FALSE(e->GetShowOnMiniMap());
    EXPECT_EQ(e->GetHAlign(), 2);
    EXPECT_FALSE(e->GetListable());
    EXPECT_EQ(e->GetCategory(), 9);
    const shared_ptr<MapElementType> both = Decode({7, 3, 0});
    EXPECT_TRUE(both->GetShowOnWorldMap());
    EXPECT_TRUE(both->GetShowOnMiniMap());
    // A record without a text gives null and not an empty string.
    EXPECT_EQ(Decode({0})->GetText(), nullptr);
}

TEST(MapElementTest, PolygonsWithAClosingCorner) {
    // Five stored corners, the last repeating the first; two outline colours.
    std::vector<uint8_t> bytes = {15, 5, 0, 0, 0, 0, 0, 10, 0, 0, 0, 10, 0, 10, 0, 0, 0, 10, 0, 0, 0, 0,
                                  0xFF, 0x10, 0x20, 0x30, 2, 0xFF, 1, 2, 3, 0x80, 4, 5, 6, 0, 1, 0, 1, 9, 0};
    // The two-byte corners are followed by the fill with alpha first, the number of outline
    // colours, the colours themselves and one colour index for each stored corner.
    const shared_ptr<MapElementType> e = Decode(bytes);
    const MapElementType::Polygon* polygon = e->GetPolygon();
    ASSERT_NE(polygon, nullptr);
    // The repeated corner is left out of the points, but its edge colour stays, so the index list
    // below has five entries for four points.
    EXPECT_EQ(polygon->points.size(), 4u);
    // Points are scaled by 128, while the bounds checked below stay in stored units.
    EXPECT_EQ(polygon->points[1].x, 10 * 128);
    EXPECT_EQ(polygon->edgeColourIndices, (std::vector<int32_t>{0, 1, 0, 1, -1}));  // 9 names no colour
    EXPECT_EQ(polygon->fillRgba, 0x102030FFu);
    EXPECT_EQ(polygon->triangles, (std::vector<int32_t>{3, 0, 1, 3, 1, 2}));
    EXPECT_EQ(polygon->maxX, 10);
    EXPECT_EQ(polygon->minY, 0);
}

TEST(MapElementTest, APolygonCutShortKeepsItsEdgeColoursInRange) {
    // Three corners, no outline colours, edge colours cut after the first.
    const shared_ptr<MapElementType> e = Decode({15, 3, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 5});
    ASSERT_NE(e->GetPolygon(), nullptr);
    // The one index read, 5, has no colour to name, and the two cut off have no value, so all
    // become -1. The polygon itself is kept, but without triangles.
    for (int32_t index : e->GetPolygon()->edgeColourIndices) EXPECT_EQ(index, -1);
    EXPECT_TRUE(e->GetPolygon()->triangles.empty());
}

TEST(MapElementTest, VariableTestsWithoutVariables) {
    bool visible = false;
    EXPECT_EQ(Decode({0})->VariableTest(visible, nullptr, nullptr), &DataStatus::READY);
    EXPECT_TRUE(visible);
    // A test of player variable 4 cannot be run without the player's values.
    const shared_ptr<MapElementType> tested = Decode({9, 0xFF, 0xFF, 0, 4, 0, 0, 0, 1, 0, 0, 0, 2, 0});
    // The flag is still true from the call above, so this call has to write false as well as
    // report the missing values.
    EXPECT_EQ(tested->VariableTest(visible, nullptr, nullptr), &DataStatus::MISSING);
    EXPECT_FALSE(visible);
}

TEST(MapElementTest, MultiElementSwitch) {
    // Opcode 26, n = 2, ids 5, 65535, 9: the array 5, -1, 9, -1.
    const shared_ptr<MapElementType> e = Decode({26, 0xFF, 0xFF, 0, 1, 2, 0, 5, 0xFF, 0xFF, 0, 9, 0});
    // The count byte 2 stands for three ids. 65535 is read as -1, and the last -1 is the default,
    // which this opcode does not carry.
    EXPECT_TRUE(e->IsMultiME());
    EXPECT_EQ(e->GetMultiIDs(), (std::vector<int32_t>{5, -1, 9, -1}));
    // Without a list nothing is handed out; without a switch the element
    // stands for itself.
    VarContainerSparse vars;
    EXPECT_FALSE(e->GetMultiME(&vars, nullptr));
    const shared_ptr<MapElementType> single = Decode({0});
    EXPECT_EQ(single->GetMultiME(&vars, nullptr), single);
}

}  // namespace
}  // namespace tvk::game
