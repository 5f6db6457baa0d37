#include "quellmark/torvik3/dash3d/model/face_collider.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

#include "core/assert.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"

namespace tvk::quellmark::dash3d {

namespace {

constexpr float kNormalTolerance = 0.1f;
constexpr float kNearAxis = 1e-5f;
constexpr float kPlaneDistanceLimit = 10.0f;
constexpr float kEdgeTolerance = 0.05f;

using Vec3i = FaceCollider::Vec3i;
using Vec3f = FaceCollider::Vec3f;

Vec3f Sub(const Vec3i& a, const Vec3i& b) { return {float(a.x) - float(b.x), float(a.y) - float(b.y), float(a.z) - float(b.z)}; }
Vec3f Cross(const Vec3f& a, const Vec3f& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
bool Same(const Vec3i& a, const Vec3i& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The unit normal of a face; false for a face without area.
bool UnitNormal(const FaceCollider::Face& f, Vec3f& n) {
    n = Cross(Sub(f.m_points[1], f.m_points[0]), Sub(f.m_points[2], f.m_points[0]));
    const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(len > 0)) return false;
    n = {n.x / len, n.y / len, n.z / len};
    return true;
}

// (s1 - s0) x (p - s0) in exact integers: model coordinates are int32, so
// the products need 64 bits.
struct Vec3l {
    int64_t x, y, z;
};
Vec3l CrossL(const Vec3i& s0, const Vec3i& s1, const Vec3i& p) {
    const int64_t ex = int64_t(s1.x) - s0.x, ey = int64_t(s1.y) - s0.y, ez = int64_t(s1.z) - s0.z;
    const int64_t px = int64_t(p.x) - s0.x, py = int64_t(p.y) - s0.y, pz = int64_t(p.z) - s0.z;
    return {ey * pz - ez * py, ez * px - ex * pz, ex * py - ey * px};
}

// One face of the second model of a scan, with its unit normal once, so that
// the scan turns most pairs away on the normals alone.
struct Candidate {
    FaceCollider::Face face;
    Vec3f normal;
    bool usable;
};

std::vector<Candidate> Candidates(const FaceCollider::ModelPointers& b) {
    std::vector<Candidate> bs(size_t(b.NumFaces()));
    for (int j = 0; j < b.NumFaces(); ++j) {
        Candidate& c = bs[size_t(j)];
        c.face = b.GetFace(j);
        c.usable = b.IsFaceEnabled(j) && UnitNormal(c.face, c.normal);
    }
    return bs;
}

bool NormalsAgree(const Vec3f& n, const float* na) {
    return std::fabs(n.x - na[0]) < kNormalTolerance && std::fabs(n.y - na[1]) < kNormalTolerance &&
           std::fabs(n.z - na[2]) < kNormalTolerance;
}

// A face's bounds grown by how far from it a face it overlaps can lie; two
// faces whose grown bounds do not meet cannot overlap. Of a pair found to
// overlap, either the second face stays on one side of the first's plane,
// each vertex within three times the depth limit of it, so that the faces
// come within 30 units; or it crosses that plane, and as the normals differ
// by under 0.18 in length, the faces come within 0.21 of the sum of their
// sizes. A face without a normal is compared in the axes' own frame, where
// its extent adds to the 30. Each face takes half of the larger bound, or
// its share of it, with room for rounding.
struct Reach {
    double lo[3], hi[3];
    bool Meets(const Reach& o) const {
        for (int k = 0; k < 3; ++k)
            if (lo[k] > o.hi[k] || o.lo[k] > hi[k]) return false;
        return true;
    }
};

Reach ReachOf(const FaceCollider::Face& f, bool hasNormal) {
    Reach r;
    double extent = 0, diagonal = 0, largest = 0;
    for (int k = 0; k < 3; ++k) {
        const auto axis = [&](const Vec3i& p) { return double(k == 0 ? p.x : k == 1 ? p.y : p.z); };
        r.lo[k] = std::min({axis(f.m_points[0]), axis(f.m_points[1]), axis(f.m_points[2])});
        r.hi[k] = std::max({axis(f.m_points[0]), axis(f.m_points[1]), axis(f.m_points[2])});
        extent += r.hi[k] - r.lo[k];
        diagonal += (r.hi[k] - r.lo[k]) * (r.hi[k] - r.lo[k]);
        largest = std::max({largest, std::fabs(r.lo[k]), std::fabs(r.hi[k])});
    }
    const double grow = (hasNormal ? std::max(15.25, 0.22 * std::sqrt(diagonal) + 0.25) : 15.25 + extent) +
                        1e-4 * largest;
    for (int k = 0; k < 3; ++k) r.lo[k] -= grow, r.hi[k] += grow;
    return r;
}

}  // namespace

void FaceCollider::FaceWithIntermediates::ComputeIntermdiates() {
    const Vec3f e1 = Sub(m_points[1], m_points[0]);
    const Vec3f e2 = Sub(m_points[2], m_points[0]);
    Vec3f n = Cross(e1, e2);
    if (std::fabs(n.x) >= kNearAxis || std::fabs(n.y) >= kNearAxis) {
        const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = {n.x / len, n.y / len, n.z / len};
        const Vec3f u = Cross(n, {0, 0, 1});
        const Vec3f v = Cross(n, u);
        const Vec3f rows[3] = {u, v, n};
        for (int r = 0; r < 3; ++r) {
            m_matrix[r][0] = rows[r].x;
            m_matrix[r][1] = rows[r].y;
            m_matrix[r][2] = rows[r].z;
        }
    } else {
        const float s = n.z < 0 ? -1.0f : 1.0f;
        const float rows[3][3] = {{1, 0, 0}, {0, s, 0}, {0, 0, s}};
        std::copy(&rows[0][0], &rows[0][0] + 9, &m_matrix[0][0]);
    }
    m_local[0] = {0, 0, 0};
    m_local[1] = ToLocal(m_points[1]);
    m_local[2] = ToLocal(m_points[2]);
}

FaceCollider::Vec3f FaceCollider::FaceWithIntermediates::ToLocal(const Vec3i& p) const {
    const Vec3f d = Sub(p, m_points[0]);
    return {m_matrix[0][0] * d.x + m_matrix[0][1] * d.y + m_matrix[0][2] * d.z,
            m_matrix[1][0] * d.x + m_matrix[1][1] * d.y + m_matrix[1][2] * d.z,
            m_matrix[2][0] * d.x + m_matrix[2][1] * d.y + m_matrix[2][2] * d.z};
}

FaceCollider::ModelPointers::ModelPointers(const ModelUnlitImpl& model)
    : m_point1(model.m_point1.data()),
      m_point2(model.m_point2.data()),
      m_point3(model.m_point3.data()),
      m_x(model.m_pointX.data()),
      m_y(model.m_pointY.data()),
      m_z(model.m_pointZ.data()),
      m_renderTypes(model.m_faceRenderType ? model.m_faceRenderType->data() : nullptr),
      m_numFaces(model.m_numFaces),
      m_numPoints(model.m_numPoints) {
    // Capacity-built models hold longer arrays than their counts.
    TVK_ASSERT(model.m_point1.size() >= (size_t)m_numFaces);
    TVK_ASSERT(model.m_point2.size() >= (size_t)m_numFaces);
    TVK_ASSERT(model.m_point3.size() >= (size_t)m_numFaces);
    TVK_ASSERT(model.m_pointX.size() >= (size_t)m_numPoints);
    TVK_ASSERT(model.m_pointY.size() >= (size_t)m_numPoints);
    TVK_ASSERT(model.m_pointZ.size() >= (size_t)m_numPoints);
    TVK_ASSERT(!model.m_faceRenderType || model.m_faceRenderType->size() >= (size_t)m_numFaces);
}

FaceCollider::Face FaceCollider::ModelPointers::GetFace(int face) const {
    const int32_t p1 = m_point1[face], p2 = m_point2[face], p3 = m_point3[face];
    TVK_ASSERT(p1 >= 0 && p1 < m_numPoints);
    TVK_ASSERT(p2 >= 0 && p2 < m_numPoints);
    TVK_ASSERT(p3 >= 0 && p3 < m_numPoints);
    Face f;
    f.m_points[0] = {m_x[p1], m_y[p1], m_z[p1]};
    f.m_points[1] = {m_x[p2], m_y[p2], m_z[p2]};
    f.m_points[2] = {m_x[p3], m_y[p3], m_z[p3]};
    return f;
}

bool FaceCollider::TestFacePair(const FaceWithIntermediates& a, const Face& b, float& depth, bool swapped) {
    Vec3f nb;
    if (!UnitNormal(b, nb)) return false;
    const float* na = a.m_matrix[2];
    if (!(std::fabs(nb.x - na[0]) < kNormalTolerance && std::fabs(nb.y - na[1]) < kNormalTolerance &&
          std::fabs(nb.z - na[2]) < kNormalTolerance))
        return false;

    int shared = 0;
    int sharedA[3] = {}, matchedB[3] = {};
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            if (Same(a.m_points[i], b.m_points[k])) {
                sharedA[shared] = i;
                matchedB[shared] = k;
                ++shared;
                break;
            }
        }
    }
    if (shared == 2) {
        // Two corners of A on one corner of B: they coincide, so the edge
        // between them has no length, c1 is 0 and the faces share no edge.
        if (matchedB[0] == matchedB[1]) return false;
        const Vec3i& s0 = a.m_points[sharedA[0]];
        const Vec3i& s1 = a.m_points[sharedA[1]];
        const int thirdA = 3 - sharedA[0] - sharedA[1];
        const int thirdB = 3 - matchedB[0] - matchedB[1];
        const Vec3l c1 = CrossL(s0, s1, a.m_points[thirdA]);
        const Vec3l c2 = CrossL(s0, s1, b.m_points[thirdB]);
        // The faces are nearly coplanar, so the two cross products are
        // parallel or opposed; their dot product tells the sides apart.
        const double dot = double(c1.x) * double(c2.x) + double(c1.y) * double(c2.y) + double(c1.z) * double(c2.z);
        if (dot <= 0) return false;
    }
    depth = 0;
    if (shared >= 2) return true;

    Vec3f q[3];
    for (int i = 0; i < 3; ++i) q[i] = a.ToLocal(b.m_points[i]);
    const float zmax = std::max({q[0].z, q[1].z, q[2].z});
    const float zmin = std::min({q[0].z, q[1].z, q[2].z});
    if ((zmax > 0) != (zmin > 0) && !swapped) {
        FaceWithIntermediates bi;
        static_cast<Face&>(bi) = b;
        bi.ComputeIntermdiates();
        const bool hit = TestFacePair(bi, a, depth, true);
        depth = -depth;
        return hit;
    }
    depth = (q[0].z + q[1].z + q[2].z) * 0.33333334f;
    if (std::fabs(depth) > kPlaneDistanceLimit) return false;
    return Do2dTrianglesOverlap(a.m_local, q);
}

bool FaceCollider::SideTest(float ax, float ay, float bx, float by, float cx, float cy, const Vec3f t[3]) {
    const float ex = bx - ax, ey = by - ay;
    const float s = Vector2Cross(ex, ey, cx - ax, cy - ay);
    const float s2 = Vector2Cross(t[1].x - t[0].x, t[1].y - t[0].y, t[2].x - t[0].x, t[2].y - t[0].y);
    const float tolerance = kEdgeTolerance * std::min(std::fabs(s), std::fabs(s2));
    if (s == 0) return true;
    for (int i = 0; i < 3; ++i) {
        const float side = Vector2Cross(ex, ey, t[i].x - ax, t[i].y - ay);
        if (s > 0 ? side > tolerance : side < -tolerance) return false;
    }
    return true;
}

bool FaceCollider::Do2dTriangle1DivideTriangles(const Vec3f t1[3], const Vec3f t2[3]) {
    return SideTest(t1[0].x, t1[0].y, t1[1].x, t1[1].y, t1[2].x, t1[2].y, t2) ||
           SideTest(t1[0].x, t1[0].y, t1[2].x, t1[2].y, t1[1].x, t1[1].y, t2) ||
           SideTest(t1[1].x, t1[1].y, t1[2].x, t1[2].y, t1[0].x, t1[0].y, t2);
}

bool FaceCollider::Do2dTrianglesOverlap(const Vec3f t1[3], const Vec3f t2[3]) {
    return !(Do2dTriangle1DivideTriangles(t1, t2) || Do2dTriangle1DivideTriangles(t2, t1));
}

bool FaceCollider::TestPairs(const ModelPointers& a, const ModelPointers& b, bool same, const Callback& callback) {
    const std::vector<Candidate> bs = Candidates(b);
    for (int i = 0; i < a.NumFaces(); ++i) {
        if (!a.IsFaceEnabled(i)) continue;
        FaceWithIntermediates fa;
        static_cast<Face&>(fa) = a.GetFace(i);
        fa.ComputeIntermdiates();
        for (int j = same ? i + 1 : 0; j < b.NumFaces(); ++j) {
            const Candidate& c = bs[size_t(j)];
            if (!c.usable || !NormalsAgree(c.normal, fa.m_matrix[2])) continue;
            float depth = 0;
            if (TestFacePair(fa, c.face, depth, false) && callback(i, j, depth)) return true;
        }
    }
    return false;
}

bool FaceCollider::TestNearbyPairs(const ModelPointers& m, const Callback& callback) {
    const int faces = m.NumFaces();
    const std::vector<Candidate> bs = Candidates(m);
    std::vector<Reach> reach(size_t(std::max(faces, 0)));
    Reach all{{DBL_MAX, DBL_MAX, DBL_MAX}, {-DBL_MAX, -DBL_MAX, -DBL_MAX}};
    double sides = 0;
    int usable = 0;
    for (int i = 0; i < faces; ++i) {
        if (!m.IsFaceEnabled(i)) continue;
        const Candidate& c = bs[size_t(i)];
        const Reach& r = reach[size_t(i)] = ReachOf(c.face, c.usable);
        for (int k = 0; k < 3; ++k) all.lo[k] = std::min(all.lo[k], r.lo[k]), all.hi[k] = std::max(all.hi[k], r.hi[k]);
        if (!c.usable) continue;
        sides += std::max({r.hi[0] - r.lo[0], r.hi[1] - r.lo[1], r.hi[2] - r.lo[2]});
        ++usable;
    }
    if (usable == 0) return false;

    // Cells as wide as a face's grown bounds on average (and never so small
    // that an axis needs more than 2^20 of them), keyed by their 21-bit
    // coordinates; a face is listed in every cell its grown bounds touch.
    // A face that would touch more than kMaxCells is checked against every
    // face instead.
    constexpr int64_t kMaxCells = 64;
    double cell = sides / usable;
    for (int k = 0; k < 3; ++k) cell = std::max(cell, (all.hi[k] - all.lo[k]) / double(1 << 20));
    struct Span {
        int64_t lo[3], hi[3];
        int64_t Cells() const { return (hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1); }
    };
    const auto spanOf = [&](const Reach& r) {
        Span s;
        for (int k = 0; k < 3; ++k) {
            s.lo[k] = int64_t((r.lo[k] - all.lo[k]) / cell);
            s.hi[k] = int64_t((r.hi[k] - all.lo[k]) / cell);
        }
        return s;
    };
    const auto key = [](int64_t x, int64_t y, int64_t z) {
        return uint64_t(x) << 42 | uint64_t(y) << 21 | uint64_t(z);
    };
    std::vector<std::pair<uint64_t, int32_t>> listed;
    std::vector<int32_t> wide;  // usable faces checked against every face
    for (int j = 0; j < faces; ++j) {
        if (!bs[size_t(j)].usable) continue;
        const Span s = spanOf(reach[size_t(j)]);
        if (s.Cells() > kMaxCells) {
            wide.push_back(j);
            continue;
        }
        for (int64_t x = s.lo[0]; x <= s.hi[0]; ++x)
            for (int64_t y = s.lo[1]; y <= s.hi[1]; ++y)
                for (int64_t z = s.lo[2]; z <= s.hi[2]; ++z) listed.push_back({key(x, y, z), j});
    }
    std::sort(listed.begin(), listed.end());

    // Each face's partners in ascending order, as the scan over every pair
    // meets them, so that the callback sees the same pairs in the same order.
    std::vector<int32_t> seen(size_t(faces), -1), partners;
    for (int i = 0; i < faces; ++i) {
        if (!m.IsFaceEnabled(i)) continue;
        const Reach& ri = reach[size_t(i)];
        partners.clear();
        const auto consider = [&](int32_t j) {
            if (j <= i || seen[size_t(j)] == i) return;
            seen[size_t(j)] = i;
            if (ri.Meets(reach[size_t(j)])) partners.push_back(j);
        };
        const Span s = spanOf(ri);
        if (s.Cells() > kMaxCells) {
            for (int32_t j = i + 1; j < faces; ++j)
                if (bs[size_t(j)].usable) consider(j);
        } else {
            for (int64_t x = s.lo[0]; x <= s.hi[0]; ++x) {
                for (int64_t y = s.lo[1]; y <= s.hi[1]; ++y) {
                    for (int64_t z = s.lo[2]; z <= s.hi[2]; ++z) {
                        auto it = std::lower_bound(listed.begin(), listed.end(),
                                                   std::pair<uint64_t, int32_t>{key(x, y, z), i + 1});
                        for (; it != listed.end() && it->first == key(x, y, z); ++it) consider(it->second);
                    }
                }
            }
            for (int32_t j : wide) consider(j);
            std::sort(partners.begin(), partners.end());
        }
        if (partners.empty()) continue;
        FaceWithIntermediates fa;
        static_cast<Face&>(fa) = m.GetFace(i);
        fa.ComputeIntermdiates();
        for (int32_t j : partners) {
            const Candidate& c = bs[size_t(j)];
            if (!NormalsAgree(c.normal, fa.m_matrix[2])) continue;
            float depth = 0;
            if (TestFacePair(fa, c.face, depth, false) && callback(i, j, depth)) return true;
        }
    }
    return false;
}

bool FaceCollider::TestAllFacePairs(const ModelUnlitImpl& model, const Callback& callback) {
    return TestNearbyPairs(ModelPointers(model), callback);
}

bool FaceCollider::TestEveryFacePair(const ModelUnlitImpl& model, const Callback& callback) {
    const ModelPointers m(model);
    return TestPairs(m, m, true, callback);
}

bool FaceCollider::TestAllFacePairs(const ModelUnlitImpl& modelA, const ModelUnlitImpl& modelB,
                                    const Callback& callback) {
    return TestPairs(ModelPointers(modelA), ModelPointers(modelB), false, callback);
}

}  // namespace tvk::quellmark::dash3d
