// The sphere mesh: segment counts, vertex numbering, the two caps and the
// bands, that the triangles close the surface with one winding, texture
// coordinates from the normal, skipped streams and the wire frame.
#include "graphics/graphicutils/createprimitive/create_sphere.h"

#include <gtest/gtest.h>

#include <set>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace tvk::graphicutils {
namespace {

TEST(CreateSphere, SegmentCountsFollowTheDetail) {
    struct Case {
        unsigned detail, h, v;
    };
    // The horizontal count is the detail but at least 3, and the vertical count is half of it
    // rounded up: 7 gives 4, and 1 gives 3 and then 2.
    for (const Case& c : {Case{30, 30, 15}, Case{1, 3, 2}, Case{4, 4, 2}, Case{7, 7, 4}, Case{8, 8, 4}}) {
        unsigned h = 0, v = 0;
        GetSphereHorzVertSegCount(&h, &v, c.detail);
        EXPECT_EQ(h, c.h) << c.detail;
        EXPECT_EQ(v, c.v) << c.detail;
    }
    // A detail of 0 or a null output makes the call leave the other outputs alone, so both nines
    // survive the two calls.
    unsigned h = 9, v = 9;
    GetSphereHorzVertSegCount(&h, &v, 0);
    GetSphereHorzVertSegCount(nullptr, &v, 30);
    EXPECT_EQ(h, 9u);
    EXPECT_EQ(v, 9u);
    // Fourteen rings of 30 and two poles make 422 vertices. Two caps of 30 triangles and 13 bands
    // of 60 make 840 triangles, or 2520 indices.
    EXPECT_EQ(GetSphereVertexCount(30, 15), 422u);
    EXPECT_EQ(GetSphereTriListIndexCount(30, 15), 2520u);
}

// Sizes the list with the same segment counts it passes to the builder, which writes through a
// bare pointer and relies on that room.
std::vector<uint32_t> Indices(unsigned h, unsigned v, bool flip, uint32_t base = 0) {
    std::vector<uint32_t> out(GetSphereTriListIndexCount(h, v));
    CreateSphereTriListIndices<uint32_t>(out.data(), base, h, v, flip);
    return out;
}

TEST(CreateSphere, CapsStartAndEndAtThePoles) {
    const unsigned h = 30, v = 15, n = GetSphereVertexCount(h, v);
    const std::vector<uint32_t> idx = Indices(h, v, false);
    // The first cap's last triangle closes the ring back to vertex 1.
    EXPECT_EQ((std::vector<uint32_t>{idx[3 * (h - 1)], idx[3 * (h - 1) + 1], idx[3 * (h - 1) + 2]}),
              (std::vector<uint32_t>{0, 1, h}));
    // The bottom cap is the last h triangles. With n = 422 its pole is 421 and the last ring is
    // 391 to 420, so the cap opens with 421, 392, 393, at the ring's second vertex.
    const size_t bottom = idx.size() - 3 * h;
    EXPECT_EQ((std::vector<uint32_t>{idx[bottom], idx[bottom + 1], idx[bottom + 2]}),
              (std::vector<uint32_t>{n - 1, n - h, n - h + 1}));
}

TEST(CreateSphere, FlippedWindingSwapsTheLastTwoAndTheBaseOffsetsAll) {
    const std::vector<uint32_t> plain = Indices(8, 5, false);
    // The first corner stays and the other two trade places, so a triangle 0, 1, 8 would turn into
    // 100, 108, 101 with this base.
    const std::vector<uint32_t> flipped = Indices(8, 5, true, 100);
    ASSERT_EQ(plain.size(), flipped.size());
    for (size_t t = 0; t < plain.size(); t += 3) {
        EXPECT_EQ(flipped[t], plain[t] + 100);
        EXPECT_EQ(flipped[t + 1], plain[t + 2] + 100);
        EXPECT_EQ(flipped[t + 2], plain[t + 1] + 100);
    }
}

TEST(CreateSphere, TrianglesCloseTheSurfaceOverTheVertices) {
    // An ordinary mesh, the smallest one with a single ring, and a small odd one with a single
    // band.
    for (const auto& [h, v] : {std::pair<unsigned, unsigned>{30, 15}, {3, 2}, {5, 3}}) {
        const unsigned n = GetSphereVertexCount(h, v);
        std::vector<math::Vector3T<float>> positions(n), normals(n);
        CreateSphereVertices(positions.data(), normals.data(), nullptr, sizeof(math::Vector3T<float>), h, v);
        for (unsigned i = 0; i < n; ++i) {
            const math::Vector3T<float>& p = positions[i];
            EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 1.0f, 1e-5f) << i;
            // On a unit sphere about the origin the normal equals the position.
            EXPECT_NEAR(p.x, normals[i].x, 1e-6f);
        }
        EXPECT_FLOAT_EQ(positions[0].y, 1.0f);
        EXPECT_FLOAT_EQ(positions[n - 1].y, -1.0f);
        // Ring r holds vertices r * h + 1 to r * h + h at one height.
        for (unsigned r = 0; r + 1 < v; ++r)
            for (unsigned j = 2; j <= h; ++j) EXPECT_FLOAT_EQ(positions[r * h + j].y, positions[r * h + 1].y);

        // A closed surface with one winding: every directed edge once, and
        // its reverse once; every triangle faces outwards.
        const std::vector<uint32_t> idx = Indices(h, v, false);
        // Counts each edge by direction. In a closed surface with consistent winding two triangles
        // meet at an edge and cross it in opposite directions. The 3 by 2 mesh has 6 triangles, so
        // 18 directed edges forming 9 such pairs.
        std::map<std::pair<uint32_t, uint32_t>, int> edges;
        std::vector<int> outward;
        for (size_t t = 0; t < idx.size(); t += 3) {
            for (int e = 0; e < 3; ++e) {
                const uint32_t a = idx[t + e], b = idx[t + (e + 1) % 3];
                // This has to be fatal: the indices are used on positions right after the loop,
                // which has by then checked all three corners.
                ASSERT_LT(a, n);
                ++edges[{a, b}];
            }
            const auto& a = positions[idx[t]];
            const auto& b = positions[idx[t + 1]];
            const auto& c = positions[idx[t + 2]];
            const math::Vector3T<float> ab(b.x - a.x, b.y - a.y, b.z - a.z), ac(c.x - a.x, c.y - a.y, c.z - a.z);
            const math::Vector3T<float> cross(ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z,
                                              ab.x * ac.y - ab.y * ac.x);
            // The cross product against the sum of the corners, three times the triangle's centre:
            // positive when the triangle faces away from the origin.
            const float side = cross.x * (a.x + b.x + c.x) + cross.y * (a.y + b.y + c.y) + cross.z * (a.z + b.z + c.z);
            outward.push_back(side > 0 ? 1 : -1);
        }
        for (const auto& [edge, count] : edges) {
            EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
            EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
        }
        // Each triangle is held against the first, so a single one wound the other way stands out.
        for (int o : outward) EXPECT_EQ(o, outward[0]);
    }
}

TEST(CreateSphere, TwoRingsMakeOneRingAndNoBands) {
    // Vertex 0 is the top pole, 1 to 6 the ring and 7 the bottom pole. Six triangles in each cap
    // give 36 indices.
    const unsigned h = 6, v = 2;
    EXPECT_EQ(GetSphereVertexCount(h, v), h + 2);
    const std::vector<uint32_t> idx = Indices(h, v, false);
    // Both caps and nothing else: every triangle touches a pole.
    ASSERT_EQ(idx.size(), 6u * h);
    for (size_t t = 0; t < idx.size(); t += 3) {
        // The bottom pole, h + 1, is looked for in the first corner alone, because bottom cap
        // triangles start with it.
        const bool touchesPole = idx[t] == 0 || idx[t] == h + 1 || idx[t + 1] == 0 || idx[t + 2] == 0;
        EXPECT_TRUE(touchesPole) << t / 3;
    }
}

TEST(CreateSphere, TextureCoordinatesComeFromTheNormal) {
    struct Vertex {
        math::Vector3T<float> normal;
        math::Vector2T<float> uv;
        float tag;
    };
    const unsigned h = 8, v = 4, n = GetSphereVertexCount(h, v);
    std::vector<Vertex> vertices(n);
    // The tag follows the streams inside each vertex, so it changes if a write goes past the
    // texture coordinates or the stride is wrong.
    for (Vertex& vertex : vertices) vertex.tag = 7.0f;
    // No position stream: the others are still written.
    CreateSphereVertices(nullptr, &vertices[0].normal, &vertices[0].uv, sizeof(Vertex), h, v);
    for (unsigned i = 0; i < n; ++i) {
        const Vertex& vertex = vertices[i];
        EXPECT_NEAR(vertex.normal.Length(), 1.0f, 1e-5f) << i;
        // Maps -1 to 1 onto 0 to 1. The top pole has normal y = 1 and gets 1, the bottom pole has
        // -1 and gets 0.
        EXPECT_FLOAT_EQ(vertex.uv.x, vertex.normal.x * 0.5f + 0.5f) << i;
        EXPECT_FLOAT_EQ(vertex.uv.y, vertex.normal.y * 0.5f + 0.5f) << i;
        EXPECT_EQ(vertex.tag, 7.0f) << i;
    }
    EXPECT_FLOAT_EQ(vertices[0].uv.y, 1.0f);
    EXPECT_FLOAT_EQ(vertices[n - 1].uv.y, 0.0f);
}

TEST(CreateSphere, LinesAreMeridiansThenBackwardRingLoops) {
    const unsigned h = 4, v = 3, n = GetSphereVertexCount(h, v);
    std::vector<uint16_t> lines(GetSphereLineListIndexCount(h, v) + 1, 0xFFFF);
    CreateSphereLineListIndices<uint16_t>(lines.data(), 0, h, v);
    EXPECT_EQ(lines.back(), 0xFFFF);
    lines.pop_back();
    // Each of the h meridians has v lines and each of the v - 1 rings has h, so h * (2 * v - 1)
    // lines in all: 20 lines and 40 indices here.
    ASSERT_EQ(lines.size(), 2u * h * (2 * v - 1));
    // Meridian 0 runs from the top pole down column 0 to the bottom pole.
    EXPECT_EQ((std::vector<uint16_t>(lines.begin(), lines.begin() + 6)),
              (std::vector<uint16_t>{0, 1, 1, 5, 5, uint16_t(n - 1)}));
    // The first ring's loop, walked backwards.
    const size_t ring = 2 * h * v;
    EXPECT_EQ((std::vector<uint16_t>(lines.begin() + long(ring), lines.begin() + long(ring) + 8)),
              (std::vector<uint16_t>{1, 4, 4, 3, 3, 2, 2, 1}));
    for (uint16_t i : lines) EXPECT_LT(i, n);
}

}  // namespace
}  // namespace tvk::graphicutils
