// The cone: the rim's clamp in every function, apex and base layout, the
// winding (clockwise seen from outside unless flipped) and the lines.
#include "graphics/graphicutils/createprimitive/create_cone.h"

#include <gtest/gtest.h>

#include <vector>

#include "mesh_checks.h"

namespace tvk::graphicutils {
namespace {

using test::Points;

// A rim count outside 3 to 128 is pulled to the nearer limit, and the count getters and builders
// must agree on it, since a caller sizes its buffers with one and fills them with the other. Asked
// for 500, the cone has 128 rim vertices plus the apex and the base centre, 130 in all, and 6 *
// 128 = 768 indices in either list.
TEST(CreateCone, RimCountIsClampedEverywhere) {
    struct Case {
        unsigned asked, used;
    };
    for (const Case c : {Case{2, 3}, Case{1, 3}, Case{3, 3}, Case{64, 64}, Case{128, 128}, Case{500, 128}}) {
        SCOPED_TRACE(c.asked);
        const unsigned count = GetConeVertexCount(c.asked);
        EXPECT_EQ(count, c.used + 2);
        EXPECT_EQ(GetConeTriListIndexCount(c.asked), 6 * c.used);
        EXPECT_EQ(GetConeLineListIndexCount(c.asked), 6 * c.used);
        // The spare vertex at the end holds a marker. The last counted vertex must lose it and the
        // spare one must keep it, which pins the number written from both sides.
        Points positions(count + 1, math::Vector3T<float>(test::UNTOUCHED, 0, 0));
        CreateConeVertices(positions.data(), nullptr, sizeof(positions[0]), c.asked);
        EXPECT_NE(positions[count - 1].x, test::UNTOUCHED);
        EXPECT_EQ(positions[count].x, test::UNTOUCHED);
        // The lists fill exactly their counts and name only real vertices,
        // the line list included.
        for (bool lines : {false, true}) {
            // One slot past the count is filled with a value no vertex index here can take, so a
            // builder that runs over changes back().
            std::vector<uint32_t> indices((lines ? GetConeLineListIndexCount(c.asked)
                                                 : GetConeTriListIndexCount(c.asked)) + 1,
                                          0xFFFFFFFFu);
            if (lines) {
                CreateConeLineListIndices<uint32_t>(indices.data(), 0, c.asked);
            } else {
                CreateConeTriListIndices<uint32_t>(indices.data(), 0, c.asked, false);
            }
            EXPECT_EQ(indices.back(), 0xFFFFFFFFu) << lines;
            // The marker has to go before the range check, which it would fail.
            indices.pop_back();
            EXPECT_TRUE(test::AllBelow(indices, count)) << lines;
        }
    }
}

TEST(CreateCone, ApexBaseAndRimSitWhereTheyShould) {
    const unsigned n = 4;
    Points positions(GetConeVertexCount(n)), normals(positions.size());
    CreateConeVertices(positions.data(), normals.data(), sizeof(positions[0]), n);
    EXPECT_EQ(positions[0], math::Vector3T<float>(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(normals[0], math::Vector3T<float>(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(positions[1], math::Vector3T<float>(0.0f, -0.5f, 0.0f));
    EXPECT_EQ(normals[1], math::Vector3T<float>(0.0f, -1.0f, 0.0f));
    // Quarter turns starting at +x and going through +z. The cosines and sines of these angles
    // need not come out as exact zeros in float, hence the tolerance on x and z, while y is
    // compared exactly.
    const float rim[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (unsigned k = 0; k < n; ++k) {
        EXPECT_NEAR(positions[2 + k].x, rim[k][0], 1e-6f) << k;
        EXPECT_EQ(positions[2 + k].y, -0.5f) << k;
        EXPECT_NEAR(positions[2 + k].z, rim[k][1], 1e-6f) << k;
        // Rim normals point straight out from the axis with no upward tilt. As the rim radius is
        // 1, the same table serves for positions and normals.
        EXPECT_NEAR(normals[2 + k].x, rim[k][0], 1e-6f) << k;
        EXPECT_EQ(normals[2 + k].y, 0.0f) << k;
    }
}

TEST(CreateCone, TrianglesAreClockwiseFromOutsideUnlessFlipped) {
    // With 16 sides the rim is vertices 2 to 17. The final six indices are then 17, 2, 0 for the
    // side and 2, 17, 1 for the base, which cross their common edge in opposite directions.
    const unsigned n = 16;
    Points positions(GetConeVertexCount(n));
    CreateConeVertices(positions.data(), nullptr, sizeof(positions[0]), n);
    std::vector<uint32_t> plain(GetConeTriListIndexCount(n)), flipped(plain.size());
    CreateConeTriListIndices<uint32_t>(plain.data(), 0, n, false);
    CreateConeTriListIndices<uint32_t>(flipped.data(), 0, n, true);
    for (int f : test::Facing(positions, plain)) EXPECT_EQ(f, -1);
    for (int f : test::Facing(positions, flipped)) EXPECT_EQ(f, 1);
    // The last side closes the rim onto its first vertex.
    EXPECT_EQ((std::vector<uint32_t>(plain.end() - 6, plain.end())),
              (std::vector<uint32_t>{n + 1, 2, 0, 2, n + 1, 1}));
}

TEST(CreateCone, LinesAreApexSpokesRimAndBaseSpokes) {
    // Three sides give nine lines: three from apex 0, three round the rim 2, 3, 4 with 4 to 2
    // closing it, and three from base centre 1.
    const unsigned n = 3;
    std::vector<uint16_t> lines(GetConeLineListIndexCount(n));
    CreateConeLineListIndices<uint16_t>(lines.data(), 0, n);
    EXPECT_EQ(lines, (std::vector<uint16_t>{0, 2, 0, 3, 0, 4, 2, 3, 3, 4, 4, 2, 1, 2, 1, 3, 1, 4}));
}

}  // namespace
}  // namespace tvk::graphicutils
