// The shared-corner box: corner numbering inside an interleaved vertex, the
// outward winding of its twelve triangles, the flipped order and the base.
#include "graphics/graphicutils/createprimitive/create_cube.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace tvk::graphicutils {
namespace {

// Twelve bytes of position followed by four that the builder must not touch, so writing a wider
// element or stepping by the wrong stride shows up in tag or pad.
struct Vertex16 {
    math::Vector3T<float> position;
    uint16_t tag;
    uint16_t pad;
};
// Padding or a wider vector type would change the layout the test relies on, so it stops the build
// instead.
static_assert(sizeof(Vertex16) == 16);

TEST(CreateCube, CornersFollowTheirBitsAndLeaveTheRestOfTheVertex) {
    Vertex16 vertices[CUBE_SHARED_VERTEX_COUNT];
    for (Vertex16& v : vertices) {
        v.tag = 0xABCD;
        v.pad = 0x1234;
    }
    // The pointer names the first position and the stride carries it from vertex to vertex. Three
    // different half extents make a swapped axis visible, and the null normal pointer leaves
    // normals out.
    CreateCubeVerticesShared(&vertices[0].position, nullptr, sizeof(Vertex16), math::Vector3T<float>(1.0f, 2.0f, 3.0f),
                             false);
    // Bit 0 of the corner number picks the side in y, bit 1 in x and bit 2 in z. Corner 6 is
    // binary 110, so x and z are positive and y negative: 1, -2, 3. The index lists below depend
    // on this numbering.
    const float expected[8][3] = {{-1, -2, -3}, {-1, 2, -3}, {1, -2, -3}, {1, 2, -3},
                                  {-1, -2, 3},  {-1, 2, 3},  {1, -2, 3},  {1, 2, 3}};
    for (unsigned i = 0; i < CUBE_SHARED_VERTEX_COUNT; ++i) {
        EXPECT_EQ(vertices[i].position.x, expected[i][0]) << i;
        EXPECT_EQ(vertices[i].position.y, expected[i][1]) << i;
        EXPECT_EQ(vertices[i].position.z, expected[i][2]) << i;
        EXPECT_EQ(vertices[i].tag, 0xABCD) << i;
        EXPECT_EQ(vertices[i].pad, 0x1234) << i;
    }
}

TEST(CreateCube, NormalsPointAlongZByHalfAndTheFlagChangesNothing) {
    math::Vector3T<float> a[8], na[8], b[8], nb[8];
    CreateCubeVerticesShared(a, na, sizeof(a[0]), math::Vector3T<float>(0.5f, 0.5f, 0.5f), false);
    CreateCubeVerticesShared(b, nb, sizeof(b[0]), math::Vector3T<float>(0.5f, 0.5f, 0.5f), true);
    // Comparing bytes is stricter than comparing floats: even 0.0 against -0.0 would count as a
    // difference.
    EXPECT_EQ(std::memcmp(a, b, sizeof(a)), 0);
    EXPECT_EQ(std::memcmp(na, nb, sizeof(na)), 0);
    for (unsigned i = 0; i < 8; ++i) {
        EXPECT_EQ(na[i].x, 0.0f);
        EXPECT_EQ(na[i].y, 0.0f);
        EXPECT_EQ(na[i].z, i < 4 ? 1.0f : -1.0f) << i;
    }
}

// The box is centred on the origin, so a triangle faces outward when the cross product of its
// edges points the same way as the sum of its corners. For the first one, 2, 0, 1, the cross
// product is (0, 0, -4), the corner sum is (-1, -1, -3) and their dot product is 12.
TEST(CreateCube, TrianglesFaceOutwardAndCoverEveryFaceTwice) {
    math::Vector3T<float> p[8];
    CreateCubeVerticesShared(p, nullptr, sizeof(p[0]), math::Vector3T<float>(1.0f, 1.0f, 1.0f), false);
    uint16_t idx[CUBE_SHARED_TRI_LIST_INDEX_COUNT];
    CreateCubeSharedTriListIndices<uint16_t>(idx, 0, false);
    // A multiset keeps repeats, which lets the end of the test count two triangles for each side.
    std::multiset<int> faces;
    for (unsigned t = 0; t < CUBE_SHARED_TRI_LIST_INDEX_COUNT; t += 3) {
        const math::Vector3T<float>& a = p[idx[t]];
        const math::Vector3T<float>& b = p[idx[t + 1]];
        const math::Vector3T<float>& c = p[idx[t + 2]];
        const float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        const float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const float cx = a.x + b.x + c.x, cy = a.y + b.y + c.y, cz = a.z + b.z + c.z;
        EXPECT_GT(nx * cx + ny * cy + nz * cz, 0.0f) << "triangle " << t / 3;
        // Each side is perpendicular to an axis, so just one component of the cross product is
        // nonzero. The code is 1, 2 or 3 for x, y or z with the sign of the direction; (0, 0, -4)
        // gives -3.
        faces.insert(nx != 0 ? (nx > 0 ? 1 : -1) : ny != 0 ? (ny > 0 ? 2 : -2) : (nz > 0 ? 3 : -3));
    }
    for (int face : {1, -1, 2, -2, 3, -3}) EXPECT_EQ(faces.count(face), 2u) << face;
}

TEST(CreateCube, FlipSwapsTheFirstTwoAndTheBaseOffsetsEveryIndex) {
    uint32_t plain[CUBE_SHARED_TRI_LIST_INDEX_COUNT], flipped[CUBE_SHARED_TRI_LIST_INDEX_COUNT];
    CreateCubeSharedTriListIndices<uint32_t>(plain, 0, false);
    // Base 24 and the flip are tested in one call. The first triangle 2, 0, 1 becomes 24, 26, 25:
    // its first two corners trade places, which reverses the winding, and each index moves up by
    // 24.
    CreateCubeSharedTriListIndices<uint32_t>(flipped, 24, true);
    EXPECT_EQ((std::vector<uint32_t>(plain, plain + 6)), (std::vector<uint32_t>{2, 0, 1, 2, 1, 3}));
    for (unsigned t = 0; t < CUBE_SHARED_TRI_LIST_INDEX_COUNT; t += 3) {
        EXPECT_EQ(flipped[t], plain[t + 1] + 24);
        EXPECT_EQ(flipped[t + 1], plain[t] + 24);
        EXPECT_EQ(flipped[t + 2], plain[t + 2] + 24);
    }
}

TEST(CreateCube, SharedLinesAreTheTwelveEdgesInOrder) {
    uint16_t lines[CUBE_SHARED_LINE_LIST_INDEX_COUNT];
    CreateCubeSharedLineListIndices<uint16_t>(lines, 0);
    // The loop round the -z side, then the four edges along z, then the loop round the +z side.
    const uint16_t expected[CUBE_SHARED_LINE_LIST_INDEX_COUNT] = {0, 1, 1, 3, 3, 2, 2, 0, 1, 5, 0, 4,
                                                                  3, 7, 2, 6, 4, 5, 5, 7, 7, 6, 6, 4};
    for (unsigned i = 0; i < CUBE_SHARED_LINE_LIST_INDEX_COUNT; ++i) EXPECT_EQ(lines[i], expected[i]) << i;
    // Each is an edge: its corners differ in one bit.
    for (unsigned i = 0; i < CUBE_SHARED_LINE_LIST_INDEX_COUNT; i += 2) {
        // Corner numbers are bit patterns of sides, so the two ends of an edge differ in the bit
        // of its axis: 1 ^ 5 is 4, an edge along z. A diagonal would set two or three bits, as 0 ^
        // 3 does.
        const unsigned diff = unsigned(lines[i] ^ lines[i + 1]);
        EXPECT_TRUE(diff == 1 || diff == 2 || diff == 4) << i;
    }
}

// Here corners are not shared: each side owns four vertices, so vertex face * 4 + k can carry that
// side's own normal and texture coordinates.
TEST(CreateCube, UniqueVerticesGiveEachFaceItsCornersNormalAndCoordinates) {
    struct Vertex {
        math::Vector3T<float> position;
        math::Vector3T<float> normal;
        math::Vector2T<float> uv;
    };
    const math::Vector3T<float> half(1.0f, 2.0f, 3.0f);
    std::vector<Vertex> vertices(CUBE_UNIQUE_VERTEX_COUNT);
    CreateCubeVerticesUnique(&vertices[0].position, &vertices[0].normal, &vertices[0].uv, sizeof(Vertex), half,
                             false);
    const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, -1, 0}, {-1, 0, 0}, {1, 0, 0}};
    const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (unsigned face = 0; face < 6; ++face) {
        const math::Vector3T<float> n(normals[face][0], normals[face][1], normals[face][2]);
        for (unsigned k = 0; k < 4; ++k) {
            SCOPED_TRACE(testing::Message() << face << "/" << k);
            const Vertex& v = vertices[face * 4 + k];
            EXPECT_EQ(v.normal, n);
            // Every corner of the face lies on the face's side of the box.
            const math::Vector3T<float> scaled(v.position.x / half.x, v.position.y / half.y, v.position.z / half.z);
            // Dividing by the half extents turns each coordinate into exactly 1 or -1, and the
            // normal keeps just the one along its axis, so the sum is exactly 1 on the right side
            // and -1 on the opposite one.
            EXPECT_EQ(scaled.x * n.x + scaled.y * n.y + scaled.z * n.z, 1.0f);
            EXPECT_EQ(v.uv.x, uvs[k][0]);
            EXPECT_EQ(v.uv.y, uvs[k][1]);
        }
    }
    // Face 1 starts at corner 7 and face 4 at corner 4.
    EXPECT_EQ(vertices[4].position, math::Vector3T<float>(1, 2, 3));
    EXPECT_EQ(vertices[16].position, math::Vector3T<float>(-1, -2, 3));

    std::vector<math::Vector3T<float>> flipped(CUBE_UNIQUE_VERTEX_COUNT);
    // Positions and texture coordinates are skipped by null pointers, so the stride is that of a
    // bare normal array. The flag negates the normals: vertex 0 turns from -z to +z, and vertex
    // 23, the last of side 5, from +x to -x.
    CreateCubeVerticesUnique(nullptr, flipped.data(), nullptr, sizeof(flipped[0]), half, true);
    EXPECT_EQ(flipped[0], math::Vector3T<float>(0, 0, 1));
    EXPECT_EQ(flipped[23], math::Vector3T<float>(-1, 0, 0));
}

}  // namespace
}  // namespace tvk::graphicutils
