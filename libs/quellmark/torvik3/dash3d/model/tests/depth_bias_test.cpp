// Depth biases from coplanar overlaps, on small hand-built models: each test
// lays out the fewest faces that show the behaviour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "quellmark/torvik3/dash3d/model/depth_bias_computer.h"
#include "quellmark/torvik3/dash3d/model/face_collider.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "log_capture.h"
#include "model_fixture.h"

namespace tvk::quellmark::dash3d {
namespace {

struct Tri {
    FaceCollider::Vec3i a, b, c;
    int8_t priority = 0;
    int16_t colour = 0;
    int16_t texture = -1;
    int8_t renderType = 0;
};

// A model of the given faces, each with its own three vertices.
shared_ptr<ModelUnlitImpl> Build(const std::vector<Tri>& tris, bool textures = false) {
    auto m = make_shared<ModelUnlitImpl>(int(tris.size()) * 3, int(tris.size()), 0);
    for (const Tri& t : tris) {
        const int p1 = m->AddPoint(t.a.x, t.a.y, t.a.z);
        const int p2 = m->AddPoint(t.b.x, t.b.y, t.b.z);
        const int p3 = m->AddPoint(t.c.x, t.c.y, t.c.z);
        const int f = m->AddFace(p1, p2, p3, t.renderType, -1, t.colour, t.texture);
        (*m->m_facePriority)[uint64_t(f)] = t.priority;
    }
    if (!textures) m->m_faceTexture = SharedModelArray<int16_t>();
    return m;
}

// Lies in the plane y = dy, normal (0, -1, 0).
Tri Floor(int dy, int8_t priority, int16_t colour) {
    return {{0, dy, 0}, {100, dy, 0}, {0, dy, 100}, priority, colour};
}

std::vector<uint32_t> Biases(ModelUnlitImpl& m) {
    DepthBiasComputer(m).Run();
    EXPECT_TRUE(m.m_depthBiases);
    if (!m.m_depthBiases) return {};
    return std::vector<uint32_t>(m.m_depthBiases->begin(), m.m_depthBiases->end());
}

struct Pair {
    int faceA, faceB;
    float depth;
};
std::vector<Pair> Overlaps(const ModelUnlitImpl& m) {
    std::vector<Pair> out;
    FaceCollider::TestAllFacePairs(m, [&](int a, int b, float d) {
        out.push_back({a, b, d});
        return false;
    });
    return out;
}

TEST(FaceCollider, SharedEdgeOverlapsOnlyWhenBothFacesLieOnTheSameSide) {
    // Both share the edge (0,0,0)-(100,0,0); A's third vertex is at z = 100.
    const Tri a = Floor(0, 1, 10);
    const Tri opposite = {{0, 0, 0}, {100, 0, -100}, {100, 0, 0}, 0, 20};
    const Tri sameSide = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, 0, 20};

    auto apart = Build({a, opposite});
    EXPECT_TRUE(Overlaps(*apart).empty());
    EXPECT_EQ(Biases(*apart), (std::vector<uint32_t>{0, 0}));

    auto over = Build({a, sameSide});
    const auto pairs = Overlaps(*over);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].depth, 0.0f);
    // Weight 2 lifts the higher-priority face by 2.
    EXPECT_EQ(Biases(*over), (std::vector<uint32_t>{2, 0}));
}

// A face with two equal corners, both on one corner of a face in its plane:
// the two share no edge (the one between the equal corners has no length),
// whichever of B's other corners would be taken for its unshared one.
TEST(FaceCollider, TwoCornersOnOneCornerOfTheOtherFaceShareNoEdge) {
    const Tri pinched = {{0, 0, 0}, {0, 0, 0}, {50, 50, 0}, 1, 10};
    for (const Tri& other : {Tri{{100, 0, 0}, {0, 100, 0}, {0, 0, 0}, 0, 20},
                             Tri{{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, 0, 20}}) {
        auto m = Build({pinched, other});
        EXPECT_TRUE(Overlaps(*m).empty());
        EXPECT_EQ(Biases(*m), (std::vector<uint32_t>{0, 0}));
    }
}

TEST(FaceCollider, ParallelFacesOverlapWithinTenUnitsWeightedByDistance) {
    struct Case {
        int dy;
        bool overlaps;
        uint32_t bias;  // of the higher-priority face
    };
    const Case cases[] = {{0, true, 2}, {-1, true, 2}, {-2, true, 1}, {-3, true, 1}, {4, true, 0},
                          {-9, true, 0}, {-11, false, 0}, {11, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        auto m = Build({Floor(0, 1, 10), Floor(c.dy, 0, 20)});
        const auto pairs = Overlaps(*m);
        ASSERT_EQ(pairs.size(), c.overlaps ? 1u : 0u);
        if (c.overlaps) { EXPECT_FLOAT_EQ(std::fabs(pairs[0].depth), float(std::abs(c.dy))); }
        EXPECT_EQ(Biases(*m), (std::vector<uint32_t>{c.bias, 0}));
    }
}

TEST(FaceCollider, TrianglesSideBySideInOnePlaneDoNotOverlap) {
    const Tri a = Floor(0, 1, 10);
    Tri far = Floor(0, 0, 20);
    for (auto* p : {&far.a, &far.b, &far.c}) p->x += 300;
    auto m = Build({a, far});
    EXPECT_TRUE(Overlaps(*m).empty());
}

TEST(FaceCollider, AFaceCrossingThePlaneIsTestedFromItsOwnPlane) {
    // B is tilted slightly (its normal within tolerance of A's) and crosses
    // A's plane; the overlap is still found.
    const Tri a = Floor(0, 1, 10);
    const Tri tilted = {{10, -2, 10}, {90, 2, 10}, {10, -2, 60}, 0, 20};
    auto m = Build({a, tilted});
    EXPECT_EQ(Overlaps(*m).size(), 1u);
}

TEST(FaceCollider, FacesOfRenderTypeTwoTakeNoPart) {
    Tri hidden = Floor(0, 0, 20);
    hidden.renderType = 2;
    auto m = Build({Floor(0, 1, 10), hidden});
    EXPECT_TRUE(Overlaps(*m).empty());
}

TEST(FaceCollider, TwoDimensionalOverlap) {
    using V = FaceCollider::Vec3f;
    struct Case {
        const char* name;
        V t2[3];
        bool overlap;
    };
    const V t1[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    const Case cases[] = {
        {"inside", {{1, 1, 0}, {3, 1, 0}, {1, 3, 0}}, true},
        {"crossing", {{5, -5, 0}, {5, 20, 0}, {-5, 5, 0}}, true},
        {"beyond the hypotenuse", {{10, 10, 0}, {20, 10, 0}, {10, 20, 0}}, false},
        {"touching along an edge", {{0, 0, 0}, {10, 0, 0}, {0, -10, 0}}, false},
        {"below", {{0, -1, 0}, {10, -1, 0}, {0, -10, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FaceCollider::Do2dTrianglesOverlap(t1, c.t2), c.overlap);
        EXPECT_EQ(FaceCollider::Do2dTrianglesOverlap(c.t2, t1), c.overlap);
    }
}

// Faces scattered over a few planes (the axes' and two oblique ones, each
// also turned by 0.02 to 0.08 radians about an axis in it, so that faces of
// the two cross), of sizes from a few units to the whole model: copies and
// faces on an earlier face's edge, faces without area, hidden faces and
// faces up to 14 units off their plane, so that every path of the pair test
// is taken.
struct Scatter {
    const char* name;
    uint32_t seed;
    int faces;
    int spread;     // half the side of the square the faces lie in
    int largest;    // of a face's sides
    int wideShare;  // per cent of faces as wide as the whole square
    int offShare;   // per cent of faces off their plane
};

std::vector<Tri> ScatteredFaces(const Scatter& c) {
    std::mt19937 random(c.seed);
    const auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    struct Plane {
        float p[3], u[3], v[3], n[3];
    };
    const auto cross = [](const float* a, const float* b, float* out) {
        out[0] = a[1] * b[2] - a[2] * b[1], out[1] = a[2] * b[0] - a[0] * b[2], out[2] = a[0] * b[1] - a[1] * b[0];
    };
    std::vector<Plane> planes;
    const auto add = [&](const float* u, const float* v) {
        for (const float angle : {0.0f, float(uniform(2, 8)) / 100.0f}) {
            Plane pl{};
            cross(u, v, pl.n);
            for (int k = 0; k < 3; ++k) {
                pl.p[k] = float(uniform(-20, 20));
                pl.u[k] = u[k];
                pl.v[k] = v[k] * std::cos(angle) + pl.n[k] * std::sin(angle);
            }
            cross(pl.u, pl.v, pl.n);
            planes.push_back(pl);
        }
    };
    for (int axis = 0; axis < 3; ++axis) {
        float u[3] = {}, v[3] = {};
        u[(axis + 1) % 3] = 1, v[(axis + 2) % 3] = 1;
        add(u, v);
    }
    const float s3 = 1 / std::sqrt(3.0f), s2 = 1 / std::sqrt(2.0f), s6 = 1 / std::sqrt(6.0f);
    const float u1[3] = {s2, -s2, 0}, v1[3] = {s6, s6, -2 * s6};  // normal (1, 1, 1) / sqrt 3
    const float u2[3] = {0.6f, 0.8f, 0}, v2[3] = {-0.8f * s3, 0.6f * s3, std::sqrt(2.0f / 3.0f)};
    add(u1, v1);
    add(u2, v2);
    const auto at = [&](const Plane& pl, float s, float t, float off) {
        int q[3];
        for (int k = 0; k < 3; ++k) q[k] = int(std::lround(pl.p[k] + s * pl.u[k] + t * pl.v[k] + off * pl.n[k]));
        return FaceCollider::Vec3i{q[0], q[1], q[2]};
    };
    std::vector<Tri> tris;
    for (int f = 0; f < c.faces; ++f) {
        Tri t;
        t.priority = int8_t(uniform(0, 9));
        t.colour = int16_t(uniform(1, 4));
        t.renderType = uniform(0, 19) == 0 ? 2 : 0;
        const int kind = uniform(0, 99);
        if (!tris.empty() && kind < 10) {  // a copy of an earlier face
            const Tri& o = tris[size_t(uniform(0, int(tris.size()) - 1))];
            t.a = o.a, t.b = o.b, t.c = o.c;
        } else if (!tris.empty() && kind < 20) {  // across or along an earlier face's edge
            const Tri& o = tris[size_t(uniform(0, int(tris.size()) - 1))];
            t.a = o.b, t.b = o.a;
            const int d = uniform(-c.largest, c.largest);
            t.c = {o.c.x + d, o.c.y + uniform(-2, 2), o.c.z - d};
        } else {
            const Plane& pl = planes[size_t(uniform(0, int(planes.size()) - 1))];
            const int size = uniform(0, 99) < c.wideShare ? c.spread * 2 : uniform(2, c.largest);
            const float s = float(uniform(-c.spread, c.spread)), tt = float(uniform(-c.spread, c.spread));
            const float off = uniform(0, 99) < c.offShare ? float(uniform(-14, 14)) : 0.0f;
            t.a = at(pl, s, tt, off);
            t.b = at(pl, s + float(uniform(1, size)), tt + float(uniform(-size, size)), off);
            if (kind < 25) {  // no area: the third vertex on the first edge
                t.c = {2 * t.b.x - t.a.x, 2 * t.b.y - t.a.y, 2 * t.b.z - t.a.z};
            } else {
                t.c = at(pl, s + float(uniform(-size, size)), tt + float(uniform(1, size)), off + float(uniform(-3, 3)));
            }
        }
        tris.push_back(t);
    }
    return tris;
}

TEST(FaceCollider, TheGridFindsThePairsOfTheScanOverEveryPairInItsOrder) {
    const Scatter cases[] = {
        {"small faces close together", 1, 600, 80, 40, 0, 25},
        {"layers a few units apart", 2, 600, 60, 50, 0, 80},
        {"large faces", 3, 400, 400, 300, 0, 25},
        {"some faces across the whole model", 4, 500, 200, 50, 4, 25},
        {"far apart coordinates", 5, 300, 30000, 20000, 2, 25},
        {"a few dozen faces", 6, 40, 10, 30, 10, 25},
    };
    for (const Scatter& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = Build(ScatteredFaces(c));
        std::vector<Pair> every;
        FaceCollider::TestEveryFacePair(*m, [&](int a, int b, float d) {
            every.push_back({a, b, d});
            return false;
        });
        const std::vector<Pair> grid = Overlaps(*m);
        // A fixture that found next to nothing would prove nothing.
        EXPECT_GE(every.size(), size_t(c.faces / 8));
        EXPECT_EQ(grid.size(), every.size());
        if (grid.size() != every.size()) continue;
        for (size_t k = 0; k < every.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(grid[k].faceA, every[k].faceA);
            EXPECT_EQ(grid[k].faceB, every[k].faceB);
            EXPECT_EQ(std::memcmp(&grid[k].depth, &every[k].depth, sizeof(float)), 0);
        }
        // A callback that stops the scan stops both at the same pair.
        if (every.size() < 2) continue;
        const size_t stopAt = every.size() / 2;
        size_t seen = 0;
        EXPECT_TRUE(FaceCollider::TestAllFacePairs(*m, [&](int, int, float) { return ++seen == stopAt; }));
        EXPECT_EQ(seen, stopAt);
    }
}

TEST(DepthBiasComputer, FacesThatLookTheSameGetNoLink) {
    struct Case {
        const char* name;
        bool textures;
        int16_t texA, texB, colA, colB;
        bool linked;
    };
    const Case cases[] = {
        {"no textures, same colour", false, -1, -1, 10, 10, false},
        {"no textures, colours differ", false, -1, -1, 10, 20, true},
        {"same texture, same colour", true, 3, 3, 10, 10, false},
        {"same texture, colours differ", true, 3, 3, 10, 20, true},
        {"textures differ, same colour", true, 3, 4, 10, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tri a = Floor(0, 1, c.colA), b = Floor(0, 0, c.colB);
        a.texture = c.texA, b.texture = c.texB;
        auto m = Build({a, b}, c.textures);
        EXPECT_EQ(Biases(*m), (std::vector<uint32_t>{c.linked ? 2u : 0u, 0}));
    }
}

TEST(DepthBiasComputer, EqualPrioritiesLiftTheFaceThatLiesBelow) {
    // Same priority: the link runs from the face with negative depth, the
    // one B sits on the far side of.
    auto m = Build({Floor(0, 0, 10), Floor(-1, 0, 20)});
    const auto pairs = Overlaps(*m);
    ASSERT_EQ(pairs.size(), 1u);
    const auto biases = Biases(*m);
    EXPECT_EQ(biases, (pairs[0].depth < 0 ? std::vector<uint32_t>{2, 0} : std::vector<uint32_t>{0, 2}));
}

TEST(DepthBiasComputer, StackedFacesClimbTwoPerStepClampedAtTwelve) {
    for (int n : {7, 8}) {
        SCOPED_TRACE(n);
        std::vector<Tri> tris;
        for (int i = 0; i < n; ++i) tris.push_back(Floor(0, int8_t(i + 1), int16_t(10 * (i + 1))));
        auto m = Build(tris);
        m->m_modelId = (3 << 16) | 9;
        tvk::test::LogCapture log;
        const auto biases = Biases(*m);
        for (int i = 0; i < n; ++i) EXPECT_EQ(biases[size_t(i)], uint32_t(std::min(2 * i, 12))) << i;
        EXPECT_EQ(log.Contains("Model 3.9 required a maximum bias of 14, which exceeds the maximum allowed bias of 12"),
                  n == 8);
    }
}

TEST(DepthBiasComputer, ModelWithoutOverlapsGetsAnAllZeroArray) {
    auto cube = test::Cube(50);
    cube->m_facePriority = MakeModelArray<int8_t>(uint64_t(cube->m_numFaces));
    const auto biases = Biases(*cube);
    EXPECT_EQ(biases, std::vector<uint32_t>(12, 0));
}

TEST(DepthBiasComputer, ModelsThatDoNotHoldTogetherGetZeroBiases) {
    struct Case {
        const char* name;
        void (*breakIt)(ModelUnlitImpl&);
    };
    const Case cases[] = {
        {"no priorities", [](ModelUnlitImpl& m) { m.m_facePriority = SharedModelArray<int8_t>(); }},
        {"empty priorities", [](ModelUnlitImpl& m) { m.m_facePriority = MakeModelArray<int8_t>(0); }},
        {"vertex index out of range", [](ModelUnlitImpl& m) { m.m_point2[1] = m.m_numPoints; }},
        {"negative vertex index", [](ModelUnlitImpl& m) { m.m_point3[0] = -1; }},
        {"face arrays short of the count", [](ModelUnlitImpl& m) { m.m_point1 = Array<int32_t>(1); }},
        {"vertex arrays short of the count", [](ModelUnlitImpl& m) { m.m_pointZ = Array<int32_t>(2); }},
        {"colours short of the count", [](ModelUnlitImpl& m) { m.m_faceColour = MakeModelArray<int16_t>(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = Build({Floor(0, 1, 10), Floor(0, 0, 20)});
        c.breakIt(*m);
        const char* why = nullptr;
        EXPECT_FALSE(DepthBiasComputer::IsWellFormed(*m, why));
        EXPECT_EQ(Biases(*m), (std::vector<uint32_t>{0, 0}));
    }
}

TEST(DepthBiasComputer, DecodedRecordWithCoplanarFacesGetsBiases) {
    // A decoded record: two faces over the same three vertices.
    test::ModelRecord r = test::Triangle();
    r.faces.push_back(r.faces[0]);
    r.faces[1].colour = 0x1234;
    r.faces[0].priority = 3;
    r.faces[1].priority = 5;
    r.priority = 255;
    auto m = test::Decode(r, test::ModelLayout::OB2);
    ASSERT_EQ(m->m_numFaces, 2);
    ASSERT_TRUE(m->m_facePriority);
    EXPECT_EQ(Biases(*m), (std::vector<uint32_t>{0, 2}));
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
