// Highlights laid on the ground: one square per tile of the area, outlined
// on the outer boundary only unless inside edges are shown.
#include <gtest/gtest.h>

#include "quellmark/torvik3/dash3d/world/tests/recording_world_renderer.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {
namespace {

using test::RecordedCall;
using test::RecordingWorldRenderer;

// The overlay calls under test split an area into squares, and the recording renderer keeps each
// square as a call that the tests read back in drawing order.
class GroundOverlay : public ::testing::Test {
protected:
    std::vector<RecordedCall> Squares() { return m_renderer.Of(RecordedCall::SQUARE); }

    // Heights belong to tile corners, so 104 tiles need 105 values a side on each of 4 levels.
    // Declared before m_world, whose initialiser uses it.
    Array<int32_t> m_heights = Array<int32_t>(uint64_t(4 * 105 * 105));
    world m_world{4, 104, 104, 25, m_heights, nullptr};
    RecordingWorldRenderer m_renderer;
};

TEST_F(GroundOverlay, OnlyTheOuterBoundaryIsOutlined) {
    m_renderer.RenderGroundOverlayGrid(m_world, 1, 0, 0, 0, 0, 10, 20, 3, 2, false, 2, 555, 40);
    struct Expected {
        int i, j, mask;
    };
    // Squares come column by column, z running fastest. The mask adds 1 south, 2 east, 4 north and
    // 8 west: (0, 0) is west and south, 8 + 1 = 9, and (2, 1) is east and north, 2 + 4 = 6.
    const Expected expected[] = {{0, 0, 9}, {0, 1, 12}, {1, 0, 1}, {1, 1, 4}, {2, 0, 3}, {2, 1, 6}};
    const std::vector<RecordedCall> squares = Squares();
    ASSERT_EQ(squares.size(), 6u);
    for (size_t n = 0; n < squares.size(); ++n) {
        EXPECT_EQ(squares[n].x, (10 + expected[n].i) * 128) << n;
        EXPECT_EQ(squares[n].z, (20 + expected[n].j) * 128) << n;
        EXPECT_EQ(squares[n].edgeMask, expected[n].mask) << n;
        EXPECT_EQ(squares[n].level, 1);
        EXPECT_EQ(squares[n].outlineWidth, 2);
        EXPECT_EQ(squares[n].colour, 555);
        EXPECT_EQ(squares[n].alpha, 40);
    }
}

TEST_F(GroundOverlay, InsideEdgesOutlineEverySquare) {
    m_renderer.RenderGroundOverlayGrid(m_world, 0, 0, 0, 0, 0, 10, 20, 3, 2, true, 1, 0, 0);
    ASSERT_EQ(Squares().size(), 6u);
    for (const RecordedCall& c : Squares()) EXPECT_EQ(c.edgeMask, 15);
}

TEST_F(GroundOverlay, AFineBlockIsCentredOnItsPosition) {
    struct Case {
        int width, length;
        int firstX, firstZ;
        size_t squares;
    };
    // The first corner is the centre less 64 per square: for 2 by 3, 6400 - 128 = 6272 and 6400 -
    // 192 = 6208. A zero width or length draws no square, so its corner values are unused.
    const Case cases[] = {{1, 1, 6336, 6336, 1}, {2, 3, 6272, 6208, 6}, {0, 3, 0, 0, 0}, {2, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        // The fixture's renderer is shared by all cases, and calls left from the previous one
        // would spoil the count.
        m_renderer.Calls().clear();
        m_renderer.RenderGroundOverlayFine(m_world, 0, 0, 0, 0, 0, 6400, 6400, c.width, c.length, false, 1, 0, 0);
        const std::vector<RecordedCall> squares = Squares();
        ASSERT_EQ(squares.size(), c.squares) << c.width << "x" << c.length;
        if (squares.empty()) continue;
        EXPECT_EQ(squares[0].x, c.firstX);
        EXPECT_EQ(squares[0].z, c.firstZ);
        // A lone square lies on all four boundaries, so it is fully outlined even with inside
        // edges off.
        if (c.squares == 1) {
            EXPECT_EQ(squares[0].edgeMask, 15);
        }
    }
}

TEST_F(GroundOverlay, DeferredGroundHighlightsDrawTheirAreaWithTheHighlightsSettings) {
    EntityHighlight h;
    h.m_flags = EntityHighlight::TILE_OUTLINE | EntityHighlight::TILE_FILL | EntityHighlight::INSIDE_EDGES;
    h.m_outlineWidth = 4;
    h.m_tintAlpha = 7;
    h.m_colour = 99;
    DeferredGroundGridHighlight grid(2, GridRect(5, 6, 2, 1), &h);
    grid.Render(m_world, &m_renderer, nullptr, 0, 0, 0, 0, 1);
    // The area's -1 corner must have no effect: the square starts at 6400 - 64 = 6336.
    DeferredGroundFineHighlight fine(2, 6400, 6400, GridRect(-1, -1, 1, 1), &h);
    fine.Render(m_world, &m_renderer, nullptr, 0, 0, 0, 0, 1);
    const std::vector<RecordedCall> squares = Squares();
    ASSERT_EQ(squares.size(), 3u);
    EXPECT_EQ(squares[0].x, 5 * 128);
    EXPECT_EQ(squares[1].x, 6 * 128);
    // Without INSIDE_EDGES the second grid square would lack its west side and have mask 7.
    EXPECT_EQ(squares[1].edgeMask, 15);
    EXPECT_EQ(squares[2].x, 6336);
    for (const RecordedCall& c : squares) {
        EXPECT_EQ(c.level, 2);
        EXPECT_EQ(c.outlineWidth, 4);
        EXPECT_EQ(c.alpha, 7);
        EXPECT_EQ(c.colour, 99);
    }
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
