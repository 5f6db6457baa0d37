/*
 * Turns a rectangle of ground into a lit mesh in two stages: a triangle list is built, then packed
 * into one batch and lit. All steps work in place on m_triangles, so their order matters. Ground
 * faces are loaded per tile, cut to the rectangle, raised and given normals; the outline comes
 * last because it reads its corner heights from the finished fill and must not be clipped or given
 * face normals itself. Both stages keep their result, so repeated calls do no work twice.
 */
#include "quellmark/torvik3/dash3d/world/tile_highlight_generator.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "graphics/marrow7/model/model.h"
#include "quellmark/torvik3/dash3d/heptar/model_heptar.h"
#include "quellmark/torvik3/dash3d/terrain/map_rebuild_handler.h"
#include "quellmark/torvik3/dash3d/world/world.h"

namespace tvk::quellmark::dash3d {

namespace {

using Vec3 = TileHighlightGenerator::Vec3;
using OutputTriangle = TileHighlightGenerator::OutputTriangle;
using OutputVertex = TileHighlightGenerator::OutputVertex;

float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

}  // namespace

// Keeps a reference to the scene, which must outlive the generator's building steps. The collector
// stays empty, which makes LoadGroundTrianglesForTile use the engine's terrain builder.
TileHighlightGenerator::TileHighlightGenerator(const math::Rect<int>& rect, int level, const world& scene)
    : m_rect(rect), m_level(level), m_world(scene) {}

TileHighlightGenerator::TileHighlightGenerator(const math::Rect<int>& rect, int level, const world& scene,
                                               GroundCollector collector)
    : m_rect(rect), m_level(level), m_world(scene), m_collector(std::move(collector)) {}

const shared_ptr<ModelLit>& TileHighlightGenerator::Generate() {
    if (m_model) return m_model;
    BuildTriangles();
    m_model = CreateModelFromTriangles();
    return m_model;
}

const std::vector<OutputTriangle>& TileHighlightGenerator::BuildTriangles() {
    // The loading steps append to m_triangles, so a second run would double the fill and the
    // outline. This flag is separate from m_model, so a caller may take the list first and
    // Generate the model from it later.
    if (m_built) return m_triangles;
    LoadGroundTriangles();
    ClipTriangles();
    OffsetTriangles();
    GenerateNormalsForTriangles();
    LoadOutlineTriangles();
    m_built = true;
    return m_triangles;
}

void TileHighlightGenerator::TileRange(int& x0, int& x1, int& z0, int& z1) const {
    // The last column and row of the scene have no ground beyond them.
    x0 = std::max(m_rect.x >> 7, 0);
    // The right edge is exclusive, hence the - 1: x 128 with width 128 ends at 255 >> 7 = 1 and
    // visits tile 1 alone, where 256 >> 7 would add tile 2. A rectangle starting past kLastTile
    // gives first > last, and the loops do nothing.
    x1 = std::min((m_rect.x + m_rect.width - 1) >> 7, kLastTile);
    z0 = std::max(m_rect.y >> 7, 0);
    z1 = std::min((m_rect.y + m_rect.height - 1) >> 7, kLastTile);
}

void TileHighlightGenerator::LoadGroundTriangles() {
    int x0, x1, z0, z1;
    TileRange(x0, x1, z0, z1);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) LoadGroundTrianglesForTile(x, z);
}

void TileHighlightGenerator::LoadGroundTrianglesForTile(int tileX, int tileZ) {
    const shared_ptr<Square> square = m_world.GetSquare(m_level, tileX, tileZ);
    // A tile without a square adds no fill, and the collector is not asked about it either. The
    // outline still gets a height there from the fallback in GetCornerHeights.
    if (!square) return;
    if (m_collector) {
        m_collector(m_world, m_level, tileX, tileZ, m_triangles);
        return;
    }
    heptar::MapRebuildHandler_LogicThread::TextureIdSet textures;
    const shared_ptr<heptar::BuildTerrainResultLevel> level = heptar::BuildTerrainResultLevelPool::MakeShared();
    heptar::MapRebuildHandler_LogicThread::CollectGroundData(*square, m_world, textures, *level, 0, 0);
    for (const heptar::TerrainFace& face : level->m_faces) {
        OutputTriangle t;
        for (int i = 0; i < 3; ++i) {
            const math::Vector3T<int32_t>& p = face.m_vertices[size_t(i)].m_position;
            // Only positions are taken from the terrain; GenerateNormalsForTriangles sets the
            // normals once clipping is done.
            t.m_v[i] = OutputVertex(Vec3(float(p.x), float(p.y), float(p.z)));
        }
        m_triangles.push_back(t);
    }
}

// Expects a and b relative to a point on the plane, so that the plane passes through the origin.
// With n = (1, 0, 0), a.x = 32 and b.x = -96, den is -128 and the factor -0.25, which moves a by a
// quarter of d to x = 0. A segment parallel to the plane has no single crossing and yields a.
Vec3 TileHighlightGenerator::IntersectLinePlane(const Vec3& a, const Vec3& b, const Vec3& n) {
    const Vec3 d = b - a;
    const float den = Dot(d, n);
    if (den == 0 || std::isnan(den)) return a;
    return a - d * (Dot(a, n) / den);
}

void TileHighlightGenerator::ClipTriangle(const OutputTriangle& t, const ClipPlane& plane,
                                          std::vector<OutputTriangle>& out) {
    Vec3 p[3];
    int mask = 0;
    for (int i = 0; i < 3; ++i) {
        p[i] = t.m_v[i].m_position - plane.m_point;
        // Bit i is set when vertex i is inside, and a vertex exactly on the plane counts as
        // inside.
        if (Dot(p[i], plane.m_normal) >= 0) mask |= 1 << i;
    }
    const Vec3& n = plane.m_normal;
    const Vec3& o = plane.m_point;
    auto at = [&](const Vec3& rel) { return OutputVertex(rel + o); };
    // Starting from the inside end means two triangles sharing an edge compute the same cut point,
    // whichever way round each lists the edge.
    auto cut = [&](int inside, int outside) { return at(IntersectLinePlane(p[inside], p[outside], n)); };
    switch (mask) {
        case 0:
            return;
        case 7:
            out.push_back(t);
            return;
        case 1:
        case 2:
        case 4: {
            const int P = mask == 1 ? 0 : (mask == 2 ? 1 : 2);
            const int A = (P + 1) % 3, B = (P + 2) % 3;
            // One corner survives. Going P, A, B keeps the cyclic order of the input, on which the
            // direction of the face normal depends.
            out.push_back({{at(p[P]), cut(P, A), cut(P, B)}});
            return;
        }
        case 3:
        case 5:
        case 6: {
            // P0, P1 inside in cyclic order, Q outside.
            const int Q = mask == 3 ? 2 : (mask == 5 ? 1 : 0);
            // What remains is the quad P0, P1, i1, i0, split along P0 to i1. For mask 3, Q is 2,
            // P0 is 0 and P1 is 1. Both halves keep the input's winding.
            const int P0 = (Q + 1) % 3, P1 = (Q + 2) % 3;
            const OutputVertex i1 = cut(P1, Q), i0 = cut(P0, Q);
            out.push_back({{at(p[P0]), i1, i0}});
            out.push_back({{at(p[P1]), i1, at(p[P0])}});
            return;
        }
        default:
            TVK_ASSERT_MSG(false, "Vertex clip mask out-of-range.");
    }
}

void TileHighlightGenerator::ClipTriangles() {
    const float x = float(m_rect.x), z = float(m_rect.y);
    const float right = float(m_rect.x + m_rect.width), far = float(m_rect.y + m_rect.height);
    // The normals point into the rectangle: the first two planes pass through its low corner, the
    // last two through its high corner. They have no y part, so height plays no role in the
    // clipping.
    const ClipPlane planes[4] = {{{x, 0, z}, {1, 0, 0}},
                                 {{x, 0, z}, {0, 0, 1}},
                                 {{right, 0, far}, {-1, 0, 0}},
                                 {{right, 0, far}, {0, 0, -1}}};
    std::vector<OutputTriangle> other;
    for (const ClipPlane& plane : planes) {
        for (const OutputTriangle& t : m_triangles) ClipTriangle(t, plane, other);
        // Clearing before the swap leaves `other` empty for the next plane; otherwise the
        // unclipped triangles would come back as output.
        m_triangles.clear();
        m_triangles.swap(other);
    }
}

void TileHighlightGenerator::OffsetTriangles() {
    // Without the lift the fill would lie in the same plane as the ground it covers. The fallback
    // heights in GetCornerHeights add the same unit.
    for (OutputTriangle& t : m_triangles)
        for (OutputVertex& v : t.m_v) v.m_position.y += 1.0f;
}

void TileHighlightGenerator::GenerateNormalsForTriangles() {
    for (OutputTriangle& t : m_triangles) {
        Vec3 n = Cross(t.m_v[1].m_position - t.m_v[0].m_position, t.m_v[2].m_position - t.m_v[0].m_position);
        const float len = std::sqrt(Dot(n, n));
        // Clipping can leave a triangle with no area, for example when only one vertex touches the
        // plane. Its normal stays zero rather than being divided by zero.
        if (len != 0) n = n * (1.0f / len);
        for (OutputVertex& v : t.m_v) v.m_normal = n;
    }
}

void TileHighlightGenerator::GetCornerHeights(float heights[4]) const {
    const float right = float(m_rect.x + m_rect.width), far = float(m_rect.y + m_rect.height);
    const float cx[4] = {float(m_rect.x), right - 1, float(m_rect.x), right - 1};
    const float cz[4] = {float(m_rect.y), float(m_rect.y), far - 1, far - 1};
    // The largest float serves twice: any real height replaces it in std::min, and a corner that
    // still has it was not reached.
    for (int i = 0; i < 4; ++i) heights[i] = kNoHeight;
    for (const OutputTriangle& t : m_triangles) {
        for (const OutputVertex& v : t.m_v) {
            for (int i = 0; i < 4; ++i) {
                const float dx = v.m_position.x - cx[i], dz = v.m_position.z - cz[i];
                // The sample points lie one unit inside the far edges, so a fill vertex on the
                // exact corner is at squared distance 1 + 1 = 2, within the limit of 4.
                if (dx * dx + dz * dz <= 4.0f) heights[i] = std::min(heights[i], v.m_position.y);
            }
        }
    }
    // A corner the fill does not reach (a tile without ground, a rectangle
    // off the scene) takes the ground height there rather than a box edge at
    // the end of the float range.
    for (int i = 0; i < 4; ++i) {
        if (heights[i] != kNoHeight) continue;
        const int fx = int(cx[i]), fz = int(cz[i]);
        const int tx = fx >> 7, tz = fz >> 7;
        if (tx < 0 || tz < 0 || tx >= m_world.GetSizeX() || tz >= m_world.GetSizeZ()) {
            // Off the scene there is no ground to read, so the corner gets height 0 plus the
            // fill's lift.
            heights[i] = 1.0f;
            continue;
        }
        // The ground's height there, blended from the tile's corners as the
        // terrain is, raised like the fill.
        const int ox = fx & 127, oz = fz & 127;
        // Weights run in 128ths of a tile: with ox = 64 and corner heights -240 and -112 the
        // result is (-15360 - 7168) >> 7 = -176. The same blend between south and north follows in
        // z.
        const int south = (m_world.GetGroundHeight(m_level, tx, tz) * (128 - ox) +
                           m_world.GetGroundHeight(m_level, tx + 1, tz) * ox) >> 7;
        const int north = (m_world.GetGroundHeight(m_level, tx, tz + 1) * (128 - ox) +
                           m_world.GetGroundHeight(m_level, tx + 1, tz + 1) * ox) >> 7;
        // Ground heights are negative upwards and the mesh is positive upwards, so -176 becomes
        // 177, lift included.
        heights[i] = 1.0f - float((south * (128 - oz) + north * oz) >> 7);
    }
}

void TileHighlightGenerator::LoadOutlineTriangles() {
    float h[4];
    GetCornerHeights(h);
    // Three components of this size give a vector of length 1, so the corner normals point
    // diagonally outwards at unit length.
    const float a = 0.57735026f;
    const float x0 = float(m_rect.x), x1 = float(m_rect.x + m_rect.width);
    const float z0 = float(m_rect.y), z1 = float(m_rect.y + m_rect.height);
    // Even indices lie at x0 and odd ones at x1; 0..3 are on the far edge and 4..7 on the near
    // one. Each corner has its own height, so the box follows sloping ground and is 0.125 tall
    // throughout.
    const OutputVertex v[8] = {
        {{x0, h[2], z1}, {-a, -a, a}},         {{x1, h[3], z1}, {a, -a, a}},
        {{x0, h[2] + 0.125f, z1}, {-a, a, a}}, {{x1, h[3] + 0.125f, z1}, {a, a, a}},
        {{x0, h[0], z0}, {-a, -a, -a}},        {{x1, h[1], z0}, {a, -a, -a}},
        {{x0, h[0] + 0.125f, z0}, {-a, a, -a}}, {{x1, h[1] + 0.125f, z0}, {a, a, -a}},
    };
    // The first two triangles are the top and the next eight the four sides. The last eight repeat
    // the sides with reversed winding, so they face both ways. There is no bottom.
    static const uint8_t kTriangles[18][3] = {{7, 6, 2}, {2, 3, 7}, {0, 2, 6}, {6, 4, 0}, {7, 3, 1}, {1, 5, 7},
                                              {3, 2, 0}, {0, 1, 3}, {4, 6, 7}, {7, 5, 4}, {6, 2, 0}, {0, 4, 6},
                                              {1, 3, 7}, {7, 5, 1}, {0, 2, 3}, {3, 1, 0}, {7, 6, 4}, {4, 5, 7}};
    for (const auto& t : kTriangles) m_triangles.push_back({{v[t[0]], v[t[1]], v[t[2]]}});
}

std::vector<uint16_t> TileHighlightGenerator::CreateIndicesForTriangles() const {
    std::vector<uint16_t> indices(m_triangles.size() * 3);
    // No vertex is shared between triangles, so the indices simply count up.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = uint16_t(i);
    return indices;
}

shared_ptr<ModelLit> TileHighlightGenerator::CreateModelFromTriangles() const {
    auto model = tvk::make_shared<::tvk::graphics::Model>();
    // After BuildTriangles the outline is always in the list; it can be empty only when this is
    // called without the earlier steps.
    if (!m_triangles.empty()) {
        const std::vector<uint16_t> indices = CreateIndicesForTriangles();
        auto batch = tvk::make_shared<::tvk::graphics::GeometryBatch>();
        const OutputVertex& first = m_triangles.front().m_v[0];
        // The triangle list is passed as one interleaved stream, with position and normal pointers
        // into the first vertex and sizeof(OutputVertex) as the stride. This relies on the
        // vertices following one another without padding, which the header's static_asserts check.
        batch->LoadMeshFromData(m_triangles.size() * 3, sizeof(OutputVertex), &first.m_position, &first.m_normal,
                                nullptr, nullptr, indices.size(), indices.data(), Vec3(1.0f, 1.0f, 1.0f), 0);
        model->AddBatch(batch);
    }
    ModelHeptarUnlit unlit(model, true);
    return unlit.Light(0, 256, 1, 1, 1);
}

}  // namespace tvk::quellmark::dash3d
