// The unit grid: row-major from +z, spanning -1..1, facing up.
#include "graphics/graphicutils/createprimitive/create_grid.h"

#include <gtest/gtest.h>

#include <vector>

#include "mesh_checks.h"

namespace tvk::graphicutils {
namespace {

TEST(CreateGrid, VerticesSpanTheSquareRowByRow) {
    // These count cells, not vertices: 2 by 4 cells need 3 * 5 = 15 vertices and 2 * 4 * 6 = 48
    // indices.
    const unsigned rows = 2, columns = 4;
    EXPECT_EQ(GetGridVertexCount(rows, columns), 15u);
    EXPECT_EQ(GetGridTriListIndexCount(rows, columns), 48u);
    struct Vertex {
        math::Vector3T<float> position;
        math::Vector3T<float> normal;
        math::Vector2T<float> uv;
    };
    std::vector<Vertex> vertices(GetGridVertexCount(rows, columns) + 1);
    vertices.back().position.x = test::UNTOUCHED;
    CreateUnitGridVertices(&vertices[0].position, &vertices[0].normal, &vertices[0].uv, sizeof(Vertex), rows,
                           columns);
    EXPECT_EQ(vertices.back().position.x, test::UNTOUCHED);
    struct Case {
        unsigned index;
        float x, z, u, v;
    };
    // The four corners bar one and two points on the middle row. Index 7 is 1 * 5 + 2, row 1 and
    // column 2, halfway along both directions, so x and z are 0 and both texture coordinates 0.5.
    for (const Case c : {Case{0, -1, 1, 0, 0}, Case{4, 1, 1, 1, 0}, Case{5, -1, 0, 0, 0.5f}, Case{7, 0, 0, 0.5f, 0.5f},
                         Case{14, 1, -1, 1, 1}}) {
        SCOPED_TRACE(c.index);
        const Vertex& v = vertices[c.index];
        EXPECT_FLOAT_EQ(v.position.x, c.x);
        EXPECT_EQ(v.position.y, 0.0f);
        EXPECT_FLOAT_EQ(v.position.z, c.z);
        EXPECT_EQ(v.normal, math::Vector3T<float>(0, 1, 0));
        EXPECT_FLOAT_EQ(v.uv.x, c.u);
        EXPECT_FLOAT_EQ(v.uv.y, c.v);
    }
}

TEST(CreateGrid, NullStreamsAreSkipped) {
    // A single cell has four vertices, and the last, index 3, is the far corner at (1, 1). The
    // stride is that of the texture coordinates, the sole stream passed.
    std::vector<math::Vector2T<float>> uvs(GetGridVertexCount(1, 1));
    CreateUnitGridVertices(nullptr, nullptr, uvs.data(), sizeof(uvs[0]), 1, 1);
    EXPECT_EQ(uvs[3].x, 1.0f);
    EXPECT_EQ(uvs[3].y, 1.0f);
}

}  // namespace
}  // namespace tvk::graphicutils
