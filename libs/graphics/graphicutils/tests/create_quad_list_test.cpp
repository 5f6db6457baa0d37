// Quad-list indices: the two triangles of each quad, the resize, and the
// limit of what an index type can reach.
#include "graphics/graphicutils/createprimitive/create_quad_list.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "assert_capture.h"

namespace tvk::graphicutils {
namespace {

TEST(CreateQuadList, EveryQuadIsTwoTrianglesOfItsFourVertices) {
    Array<uint16_t> indices;
    CreateQuadListIndices(indices, 3);
    ASSERT_EQ(indices.size(), 18u);
    const uint16_t expected[18] = {2, 1, 0, 3, 2, 0, 6, 5, 4, 7, 6, 4, 10, 9, 8, 11, 10, 8};
    for (size_t i = 0; i < 18; ++i) EXPECT_EQ(indices[i], expected[i]) << i;
    // Asked again, the array takes the new size.
    CreateQuadListIndices(indices, 1);
    EXPECT_EQ(indices.size(), 6u);
}

TEST(CreateQuadList, SixteenBitIndicesReachSixteenThousandQuads) {
    Array<uint16_t> indices;
    CreateQuadListIndices(indices, 16384);
    ASSERT_EQ(indices.size(), 6u * 16384);
    EXPECT_EQ(indices[6 * 16383 + 3], 65535);
    test::AssertCapture asserts;
    Array<uint16_t> tooMany;
    CreateQuadListIndices(tooMany, 16385);
    EXPECT_EQ(asserts.LastMessage(), "quadCount exceeds what can be indexed using IndexType");
    Array<uint32_t> wide;
    CreateQuadListIndices(wide, 16385);
    EXPECT_EQ(wide[6 * 16384 + 3], 65539u);
}

}  // namespace
}  // namespace tvk::graphicutils
