// The capsule: ring layout and hemispheres (an even ring count's equator on
// the upper one), unit normals, outward triangles and the wire frame.
#include "graphics/graphicutils/createprimitive/create_capsule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "mesh_checks.h"

namespace tvk::graphicutils {
namespace {

using test::Points;

TEST(CreateCapsule, CountsFollowTheRingsAndSegments) {
    EXPECT_EQ(GetCapsuleVertexCount(8, 4), 45u);
    EXPECT_EQ(GetCapsuleTriListIndexCount(8, 4), 144u);
    EXPECT_EQ(GetCapsuleLineListIndexCount(8, 4), 180u);
}

TEST(CreateCapsule, EvenRingCountPutsTheEquatorOnTheUpperHemisphere) {
    const unsigned h = 8, v = 4, row = h + 1;
    const float radius = 0.5f, height = 2.0f;
    Points positions(GetCapsuleVertexCount(h, v)), normals(positions.size());
    CreateCapsuleVertices(positions.data(), normals.data(), sizeof(positions[0]), h, v, radius, height);
    // Ring v/2 is the upper equator at +height/2; ring v/2 + 1 lies below the
    // lower centre; the straight side runs between them.
    for (unsigned j = 0; j <= h; ++j) {
        EXPECT_NEAR(positions[(v / 2) * row + j].y, 1.0f, 1e-6f) << j;
        EXPECT_NEAR(positions[(v / 2) * row + j].Length(), std::sqrt(1.0f + 0.25f), 1e-5f) << j;
        EXPECT_LT(positions[(v / 2 + 1) * row + j].y, -1.0f) << j;
    }
    EXPECT_NEAR(positions[0].y, 1.5f, 1e-6f);
    EXPECT_NEAR(positions[v * row].y, -1.5f, 1e-6f);
    // The seam vertex repeats the ring's first.
    for (unsigned i = 0; i <= v; ++i) {
        EXPECT_NEAR(positions[i * row + h].x, positions[i * row].x, 1e-6f) << i;
        EXPECT_NEAR(positions[i * row + h].z, positions[i * row].z, 1e-6f) << i;
    }
    for (const auto& n : normals) EXPECT_NEAR(n.Length(), 1.0f, 1e-5f);
}

TEST(CreateCapsule, OddRingCountSplitsBetweenTheMiddleRings) {
    const unsigned h = 6, v = 5, row = h + 1;
    Points positions(GetCapsuleVertexCount(h, v));
    CreateCapsuleVertices(positions.data(), nullptr, sizeof(positions[0]), h, v, 1.0f, 4.0f);
    EXPECT_GT(positions[2 * row].y, 2.0f);
    EXPECT_LT(positions[3 * row].y, -2.0f);
}

TEST(CreateCapsule, TrianglesFaceOutward) {
    for (const auto& [h, v] : {std::pair<unsigned, unsigned>{8, 4}, {12, 7}, {3, 2}}) {
        SCOPED_TRACE(testing::Message() << h << "x" << v);
        Points positions(GetCapsuleVertexCount(h, v));
        CreateCapsuleVertices(positions.data(), nullptr, sizeof(positions[0]), h, v, 0.5f, 1.0f);
        std::vector<uint32_t> tris(GetCapsuleTriListIndexCount(h, v));
        CreateCapsuleTriListIndices<uint32_t>(tris.data(), 0, h, v);
        EXPECT_TRUE(test::AllBelow(tris, uint32_t(positions.size())));
        for (int f : test::Facing(positions, tris)) EXPECT_NE(f, -1);
    }
}

TEST(CreateCapsule, LinesTraceMeridiansThenEveryRing) {
    const unsigned h = 4, v = 2, row = h + 1, count = GetCapsuleVertexCount(h, v);
    std::vector<uint16_t> lines(GetCapsuleLineListIndexCount(h, v) + 1, 0xFFFF);
    CreateCapsuleLineListIndices<uint16_t>(lines.data(), 0, h, v);
    EXPECT_EQ(lines.back(), 0xFFFF);
    lines.pop_back();
    for (uint16_t i : lines) EXPECT_LT(i, count);
    // The first meridian steps a ring at a time down column 1.
    EXPECT_EQ((std::vector<uint16_t>(lines.begin(), lines.begin() + 6)),
              (std::vector<uint16_t>{0, 1, 1, uint16_t(1 + row), uint16_t(1 + row), uint16_t(1 + 2 * row)}));
    // The second half holds every ring's loop.
    std::set<std::pair<unsigned, unsigned>> rings;
    for (size_t i = lines.size() / 2; i < lines.size(); i += 2) rings.insert({lines[i], lines[i + 1]});
    for (unsigned i = 0; i <= v; ++i) {
        for (unsigned j = 0; j <= h; ++j) {
            EXPECT_EQ(rings.count({i * row + j, i * row + (j + 1) % row}), 1u) << i << "," << j;
        }
    }
}

}  // namespace
}  // namespace tvk::graphicutils
