// The cylinder: counts and builders agree for every segment count (the
// count clamps the segments, not the total), cap layout, winding and lines.
#include "graphics/graphicutils/createprimitive/create_cylinder.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "mesh_checks.h"

namespace tvk::graphicutils {
namespace {

using test::Points;

// The range runs past both limits, so each builder is tried with clamped and unclamped requests. A
// request of 1 becomes 3 segments and 8 vertices; 200 becomes 63 segments and 128 vertices.
TEST(CreateCylinder, CountsAndBuildersAgreeForEverySegmentCount) {
    for (unsigned n = 1; n <= 200; ++n) {
        SCOPED_TRACE(n);
        const unsigned segments = ClampCylinderSegments(n);
        EXPECT_EQ(segments, n < 3 ? 3u : n > 63 ? 63u : n);
        const unsigned vertexCount = GetCylinderVertexCount(n);
        // Each cap has its own centre and its own rim, hence two of each.
        EXPECT_EQ(vertexCount, 2 * segments + 2);
        // One spare vertex and index past the count must stay untouched.
        Points positions(vertexCount + 1, math::Vector3T<float>(test::UNTOUCHED, 0, 0));
        CreateCylinderVertices(positions.data(), nullptr, sizeof(positions[0]), n, 1.0f, 2.0f);
        EXPECT_NE(positions[vertexCount - 1].x, test::UNTOUCHED);
        EXPECT_EQ(positions[vertexCount].x, test::UNTOUCHED);

        std::vector<uint32_t> tris(GetCylinderTriListIndexCount(n) + 1, 0xFFFFFFFFu);
        CreateCylinderTriListIndices<uint32_t>(tris.data(), 0, n, false);
        EXPECT_EQ(tris.back(), 0xFFFFFFFFu);
        // The marker is dropped once it has proved intact, because it lies above the vertex range
        // tested next.
        tris.pop_back();
        EXPECT_TRUE(test::AllBelow(tris, vertexCount));

        std::vector<uint32_t> lines(GetCylinderLineListIndexCount(n) + 1, 0xFFFFFFFFu);
        CreateCylinderLineListIndices<uint32_t>(lines.data(), 0, n);
        EXPECT_EQ(lines.back(), 0xFFFFFFFFu);
        lines.pop_back();
        EXPECT_TRUE(test::AllBelow(lines, vertexCount));
    }
}

TEST(CreateCylinder, CapsHoldTheirCentreAndRimAndFaceAway) {
    // The top cap takes vertices 0 to n and the bottom cap follows in the same order, so half is
    // the bottom centre and half + k lies below rim vertex k. With n = 8 the top is 0 to 8, the
    // bottom centre 9 and the bottom rim 10 to 17.
    const unsigned n = 8, count = GetCylinderVertexCount(n), half = n + 1;
    Points positions(count), normals(count);
    CreateCylinderVertices(positions.data(), normals.data(), sizeof(positions[0]), n, 0.5f, 3.0f);
    EXPECT_EQ(positions[0].y, 1.5f);
    EXPECT_EQ(normals[0].y, 1.0f);
    EXPECT_EQ(positions[half].y, -1.5f);
    EXPECT_EQ(normals[half].y, -1.0f);
    EXPECT_FLOAT_EQ(positions[1].x, 0.5f);
    EXPECT_FLOAT_EQ(positions[1].z, 0.0f);
    // A quarter of the way round the rim lies on +z.
    EXPECT_NEAR(positions[1 + n / 4].x, 0.0f, 1e-6f);
    EXPECT_NEAR(positions[1 + n / 4].z, 0.5f, 1e-6f);
    for (unsigned k = 1; k <= n; ++k) {
        EXPECT_FLOAT_EQ(positions[k].y, 1.5f);
        EXPECT_FLOAT_EQ(positions[half + k].y, -1.5f);
        // The uprights and side triangles need the two rims to line up vertex for vertex.
        EXPECT_NEAR(positions[k].x, positions[half + k].x, 1e-6f);
        EXPECT_NEAR(normals[k].Length(), 1.0f, 1e-5f);
        EXPECT_EQ(normals[k].y, 0.0f);
    }
}

TEST(CreateCylinder, TrianglesFaceOutwardAndFlipReversesThem) {
    // The smallest and largest segment counts that pass unclamped, and one between them.
    for (unsigned n : {3u, 8u, 63u}) {
        SCOPED_TRACE(n);
        Points positions(GetCylinderVertexCount(n));
        CreateCylinderVertices(positions.data(), nullptr, sizeof(positions[0]), n, 1.0f, 1.0f);
        std::vector<uint32_t> plain(GetCylinderTriListIndexCount(n)), flipped(plain.size());
        CreateCylinderTriListIndices<uint32_t>(plain.data(), 0, n, false);
        CreateCylinderTriListIndices<uint32_t>(flipped.data(), 0, n, true);
        for (int f : test::Facing(positions, plain)) EXPECT_EQ(f, 1);
        for (int f : test::Facing(positions, flipped)) EXPECT_EQ(f, -1);
        // Flipping swaps the outer two corners and keeps the middle one, unlike the cube, which
        // swaps the first two, and the sphere, which swaps the last two.
        for (size_t t = 0; t < plain.size(); t += 3) {
            EXPECT_EQ(flipped[t], plain[t + 2]);
            EXPECT_EQ(flipped[t + 1], plain[t + 1]);
            EXPECT_EQ(flipped[t + 2], plain[t]);
        }
    }
}

TEST(CreateCylinder, LinesAreRimsSpokesAndUprights) {
    const unsigned n = 4, half = n + 1;
    std::vector<uint16_t> lines(GetCylinderLineListIndexCount(n));
    CreateCylinderLineListIndices<uint16_t>(lines.data(), 0, n);
    // Sets ignore the order in which lines are written, but each pair keeps its direction, so a
    // line stored end to start would not match.
    std::set<std::pair<unsigned, unsigned>> got;
    for (size_t i = 0; i < lines.size(); i += 2) got.insert({lines[i], lines[i + 1]});
    std::set<std::pair<unsigned, unsigned>> expected;
    for (unsigned k = 1; k <= n; ++k) {
        // The remainder closes the rim: with n = 4, vertex 4 connects to 4 % 4 + 1 = 1.
        expected.insert({k, k % n + 1});
        expected.insert({0, k});
        expected.insert({k, half + k});
        expected.insert({half + k, half + k % n + 1});
        expected.insert({half, half + k});
    }
    EXPECT_EQ(got, expected);
    // A set hides repeats, so the size is checked as well. Five kinds of line, n of each, two
    // indices apiece make 40 for n = 4, which leaves no room for a duplicate beside the 20
    // distinct lines.
    EXPECT_EQ(lines.size(), 10u * n);
}

}  // namespace
}  // namespace tvk::graphicutils
