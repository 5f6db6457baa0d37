/*
 * Projects the vertices of a model's batches to viewport pixels and tests them against a stored
 * point or segment, from coarse to fine. One of the two resets must come first, as it sets the
 * camera and the kind of test that PickTest then applies to each model. For each batch, PickTest
 * prepares bone matrices and index ranges, projects the vertices those ranges name, and goes on to
 * triangles only if their bounding rectangle is touched. The working arrays are members reused
 * between batches and calls, so one instance cannot serve two tests at the same time.
 */
#include "graphics/marrow7/model/picking_helper.h"

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "math/volumes/intersection_2d.h"

namespace tvk::graphics {

namespace {
const math::Vector3T<float>& PositionOf(const math::Vector3T<float>& p) { return p; }
math::Vector3T<float> PositionOf(const GeometryBatchVertexPos& p) { return {p.x, p.y, p.z}; }
math::Vector3T<float> PositionOf(const GeometryBatchVertexPosLP& p) { return p.GetPosition(); }
// A bare position carries no bone, so in a skinned batch it follows bone 0 unless its skin entry
// names a joint.
unsigned BoneByteOf(const math::Vector3T<float>&) { return 0; }
unsigned BoneByteOf(const GeometryBatchVertexPos& p) { return p.boneSlot; }
unsigned BoneByteOf(const GeometryBatchVertexPosLP& p) { return p.boneSlot; }

// Checking x is enough, because both components are set to the marker together.
bool IsValid(const math::Vector2T<float>& p) { return p.x != PickingHelper::INVALID_POSITION; }
}  // namespace

PickingHelper::PickingHelper(bool trianglePicking) : m_trianglePicking(trianglePicking) { m_ranges.reserve(100); }

void PickingHelper::ResetView(const math::Matrix44T<float>& viewProjection, const math::Rect<float>& viewport,
                              bool debugDraw) {
    m_resetValue = 0;
    m_viewProjection = viewProjection;
    // With no model yet, the combined matrix is the camera's alone, so vertices projected before
    // PickTest supplies a world matrix are taken as world positions.
    m_modelViewProjection = viewProjection;
    m_world = math::Matrix44T<float>();
    m_viewport = viewport;
    m_debugDraw = debugDraw;
}

void PickingHelper::ResetPointTest(const math::Matrix44T<float>& viewProjection, const math::Rect<float>& viewport,
                                   const math::Vector2T<float>& point, bool debugDraw, float tolerance) {
    ResetView(viewProjection, viewport, debugDraw);
    m_pointTest = true;
    m_point = point;
    m_pointTolerance = tolerance;
}

void PickingHelper::ResetLineTest(const math::Matrix44T<float>& viewProjection, const math::Rect<float>& viewport,
                                  const math::Vector2T<float>& start, const math::Vector2T<float>& end,
                                  bool debugDraw) {
    ResetView(viewProjection, viewport, debugDraw);
    // The tolerance of an earlier point test stays stored, but TriangleTouched does not read it
    // for a segment.
    m_pointTest = false;
    m_lineStart = start;
    m_lineEnd = end;
}

// The model's matrices must already be set, since they are multiplied into each bone here; a later
// change of m_world or m_modelViewProjection leaves these results stale.
void PickingHelper::ProcessBoneTransforms(const VertexAnimation& animation) {
    const WrapArray<math::Matrix43T<float>>& bones = animation.GetBoneTransforms();
    // The arrays only grow. After an instance with 60 bones, one with 20 leaves old matrices at 20
    // to 59, so readers must check against m_boneCount and not the array size.
    if (m_boneProjections.size() < bones.size()) m_boneProjections.resize(bones.size());
    if (m_debugDraw && m_boneWorlds.size() < bones.size()) m_boneWorlds.resize(bones.size());
    for (size_t i = 0; i < bones.size(); ++i) {
        const math::Matrix44T<float> bone = bones[i].ToMatrix44();
        m_boneProjections[i] = bone * m_modelViewProjection;
        if (m_debugDraw) m_boneWorlds[i] = bone * m_world;
    }
    m_boneCount = bones.size();
}

template <class Positions>
math::Rect<float> PickingHelper::Project(const Positions& positions, float positionScale,
                                         const std::vector<GeometryBatchVertexSkin>& skins,
                                         const std::vector<std::pair<unsigned, unsigned>>& ranges,
                                         const std::vector<uint16_t>& indices, size_t vertexStart, size_t vertexEnd,
                                         bool skinned, bool rectangleOnly) {
    // A window reaching past the position buffer is cut here, which bounds every array below.
    const size_t count = std::min<size_t>(vertexEnd, size_t(positions.size()));
    // Vertices behind the camera keep the marker.
    m_screenPositions.assign(count, math::Vector2T<float>(INVALID_POSITION, INVALID_POSITION));
    if (m_debugDraw && !rectangleOnly) m_worldPositions.assign(count, math::Vector3T<float>());
    // First which vertices the ranges name, then those in vertex order: one
    // sequential pass however the triangles share them.
    std::vector<uint8_t>& needed = m_projected;
    needed.assign(count, 0);
    for (const auto& [begin, end] : ranges) {
        const size_t last = std::min<size_t>(end, indices.size());
        for (size_t k = begin; k < last; ++k) {
            // Indices beyond the window are passed over here; PickTest makes the same check before
            // it reads a corner.
            if (indices[k] < count) needed[indices[k]] = 1;
        }
    }
    const bool keepWorld = m_debugDraw && !rectangleOnly;
    const bool boned = skinned && m_boneCount != 0;
    // The bounds start inverted, so if no vertex is accepted minX stays above maxX, which the end
    // of the method recognises.
    float minX = FLT_MAX, minY = FLT_MAX, maxX = -FLT_MAX, maxY = -FLT_MAX;
    const float halfWidth = m_viewport.width * 0.5f;
    const float halfHeight = m_viewport.height * 0.5f;
    // Vertices below vertexStart are not projected even if a range names them. They keep the
    // marker, and PickTest drops their triangles.
    for (size_t v = vertexStart; v < count; ++v) {
        if (needed[v] == 0) continue;
        const math::Vector3T<float> p = PositionOf(positions[v]) * positionScale;
        const math::Matrix44T<float>* m = &m_modelViewProjection;
        const math::Matrix44T<float>* world = &m_world;
        if (boned) {
            // The drawn skin blends its joints; the pick follows the first,
            // the heaviest, as unskinned bones follow their byte.
            const unsigned joint = v < skins.size() ? skins[v].joints[0] : 0u;
            // A first joint of 5 selects bone 5; a first joint of 0 with a bone byte of 3 selects
            // bone 3.
            const unsigned bone = joint != 0 ? joint : BoneByteOf(positions[v]);
            // A bone number outside this instance's set falls back to the model's own matrix
            // instead of reading a stale or absent entry.
            if (bone < m_boneCount) {
                m = &m_boneProjections[bone];
                if (keepWorld) world = &m_boneWorlds[bone];
            }
        }
        const math::Matrix44T<float>& mm = *m;
        // Positions are row vectors, with the translation in row 3 of the matrix. Depth and w come
        // first so that a rejected vertex skips the rest of the work.
        const float w = p.x * mm[0][3] + p.y * mm[1][3] + p.z * mm[2][3] + mm[3][3];
        const float z = p.x * mm[0][2] + p.y * mm[1][2] + p.z * mm[2][2] + mm[3][2];
        if (keepWorld) m_worldPositions[v] = p * *world;
        // Rejects what lies behind the camera or before the near plane, where depth runs from -1.
        // Dividing by a negative w would mirror such a vertex onto the screen and stretch the
        // rectangle.
        if (w < 0.0f || z / w < -1.0f) continue;
        const float invW = 1.0f / w;
        // Maps -1..1 to 0..width: 0.5 in a viewport 800 wide gives (0.5 + 1) * 400 = 600. The
        // viewport's own x and y are not added, so results count from its corner.
        const float x = ((p.x * mm[0][0] + p.y * mm[1][0] + p.z * mm[2][0] + mm[3][0]) * invW + 1.0f) * halfWidth;
        const float y = ((p.x * mm[0][1] + p.y * mm[1][1] + p.z * mm[2][1] + mm[3][1]) * invW + 1.0f) * halfHeight;
        m_screenPositions[v] = math::Vector2T<float>(x, y);
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    // The negative size marks an empty result, distinct from a single vertex, whose rectangle has
    // size 0 and can still be touched.
    if (minX > maxX) return math::Rect<float>(0.0f, 0.0f, -1.0f, -1.0f);
    return math::Rect<float>(minX, minY, maxX - minX, maxY - minY);
}

math::Rect<float> PickingHelper::ProcessVertices(const std::vector<GeometryBatchVertexPos>& positions,
                                                 const std::vector<GeometryBatchVertexSkin>& skins,
                                                 const std::vector<std::pair<unsigned, unsigned>>& ranges,
                                                 const std::vector<uint16_t>& indices, size_t vertexStart,
                                                 size_t vertexEnd, bool skinned, bool rectangleOnly) {
    return Project(positions, 1.0f, skins, ranges, indices, vertexStart, vertexEnd, skinned, rectangleOnly);
}

math::Rect<float> PickingHelper::ProcessVertices(const Array<GeometryBatchVertexPosLP>& positions, float positionScale,
                                                 const std::vector<GeometryBatchVertexSkin>& skins,
                                                 const std::vector<std::pair<unsigned, unsigned>>& ranges,
                                                 const std::vector<uint16_t>& indices, size_t vertexStart,
                                                 size_t vertexEnd, bool skinned, bool rectangleOnly) {
    return Project(positions, positionScale, skins, ranges, indices, vertexStart, vertexEnd, skinned, rectangleOnly);
}

math::Rect<float> PickingHelper::ProcessVertices(const std::vector<math::Vector3T<float>>& positions,
                                                 const std::vector<GeometryBatchVertexSkin>& skins,
                                                 const std::vector<std::pair<unsigned, unsigned>>& ranges,
                                                 const std::vector<uint16_t>& indices, size_t vertexStart,
                                                 size_t vertexEnd, bool skinned, bool rectangleOnly) {
    return Project(positions, 1.0f, skins, ranges, indices, vertexStart, vertexEnd, skinned, rectangleOnly);
}

// Appends to m_ranges and reports success by its being non-empty, so the caller must clear it
// first. The vertex window is the union of the matching sections: 10 to 20 and 40 to 60 give 10 to
// 60, and the unused vertices between are skipped by Project's marking pass.
bool PickingHelper::SourceModelRanges(const GeometryBatchInstance& instance, int sourceModel, size_t& vertexStart,
                                      size_t& vertexEnd) {
    vertexStart = SIZE_MAX;
    vertexEnd = 0;
    for (const SourceModelExternalIndexSection& section : instance.GetSourceModelExternalIndexList()) {
        if (section.m_externalId != sourceModel) continue;
        m_ranges.emplace_back(section.m_indexRanges[0].m_start, section.m_indexRanges[0].m_end);
        vertexStart = std::min<size_t>(vertexStart, section.m_vertexStart);
        vertexEnd = std::max<size_t>(vertexEnd, section.m_vertexEnd);
    }
    // Replaces the SIZE_MAX starting value when no section matched.
    if (m_ranges.empty()) vertexStart = 0;
    return !m_ranges.empty();
}

bool PickingHelper::RectangleTouched(const math::Rect<float>& rect) const {
    // Turns down the empty rectangle from Project before its negative size reaches the
    // intersection code.
    if (rect.width < 0.0f || rect.height < 0.0f) return false;
    if (m_pointTest) return rect.IsInside(m_point);
    return math::RectLineIntersection(rect, m_lineStart.x, m_lineStart.y, m_lineEnd.x, m_lineEnd.y);
}

// Expects three projected corners. The marker position would act as a real, far-off corner and
// make a huge triangle, so PickTest filters it out beforehand.
inline bool PickingHelper::TriangleTouched(const math::Vector2T<float>& a, const math::Vector2T<float>& b,
                                    const math::Vector2T<float>& c, bool accurate) const {
    // For a segment there is a single form of the test, and `accurate` makes no difference.
    if (!m_pointTest) {
        return math::TriangleLineIntersection(m_lineStart.x, m_lineStart.y, m_lineEnd.x, m_lineEnd.y, a.x, a.y, b.x,
                                              b.y, c.x, c.y);
    }
    // Most triangles of a model lie well away from the point: the box test
    // turns them down here, before any edge function. With no margin it is
    // exact for the accurate test, whose hits lie strictly inside the box;
    // with the tolerance it is the whole fast test.
    const float margin = accurate ? 0.0f : m_pointTolerance;
    const float px = m_point.x, py = m_point.y;
    if (!math::TrianglePointIntersectionFast(px, py, a.x, a.y, b.x, b.y, c.x, c.y, margin)) return false;
    if (!accurate) return true;
    return math::TrianglePointIntersection(px, py, a.x, a.y, b.x, b.y, c.x, c.y);
}

void PickingHelper::DebugRect(const math::Rect<float>& rect, uint32_t colour) const {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr || rect.width < 0.0f) return;
    collector->AddRect2D(math::Rect<int>(int(rect.x), int(rect.y), int(rect.width), int(rect.height)), true,
                         DebugDataBasic(colour, DEBUG_FLAG_NO_DEPTH_TEST));
}

bool PickingHelper::PickTest(const math::Matrix44T<float>& world, const std::vector<GeometryBatchInstancePtr>& batches,
                             bool rectangleTest, bool fastTest, int sourceModel) {
    // Triangle picking, chosen at construction, overrides a caller's request for the rectangle
    // test.
    const bool rectangleOnly = rectangleTest && !m_trianglePicking;
    const bool accurate = m_debugAlwaysUseAccuratePicking || !fastTest;
    m_world = world;
    // Has to precede the batch loop, because ProcessBoneTransforms and Project both build on this
    // product.
    m_modelViewProjection = world * m_viewProjection;
    m_trianglesTested = 0;
    std::vector<std::pair<size_t, bool>> debugRuns;  // first triangle vertex, hit
    m_debugTriangles.clear();
    bool hit = false;
    for (const GeometryBatchInstancePtr& instance : batches) {
        if (!instance || !instance->GetBatch()) continue;
        const GeometryBatch& batch = *instance->GetBatch();
        if (batch.IsHidden()) continue;
        const std::vector<uint16_t>& indices = batch.GetVertexIndexBuffer();
        const VertexAnimation& animation = instance->GetVertexAnimation();
        const bool skinned = animation.GetBoneTransforms().size() != 0;
        m_boneCount = 0;
        if (skinned) ProcessBoneTransforms(animation);
        // Cleared for each batch; ranges left from the previous one would index the wrong buffer
        // and make SourceModelRanges report a match.
        m_ranges.clear();
        size_t vertexStart = 0, vertexEnd = batch.GetVertexCount();
        if (sourceModel == -1) {
            // One range over the whole index buffer lets the code below treat the full model and a
            // single source model alike.
            m_ranges.emplace_back(0u, unsigned(indices.size()));
        } else if (!SourceModelRanges(*instance, sourceModel, vertexStart, vertexEnd)) {
            continue;
        }
        // An uploaded batch keeps only the device's 16-bit positions.
        const math::Rect<float> rect =
            batch.GetVertexDataBufferPos().empty() && batch.GetVertexDataBufferPosLP().size() != 0
                ? ProcessVertices(batch.GetVertexDataBufferPosLP(), batch.GetVertexScale(),
                                  batch.GetVertexDataBufferSkin(), m_ranges, indices, vertexStart, vertexEnd, skinned,
                                  rectangleOnly)
                : ProcessVertices(batch.GetVertexDataBufferPos(), batch.GetVertexDataBufferSkin(), m_ranges, indices,
                                  vertexStart, vertexEnd, skinned, rectangleOnly);
        // A miss here spares the batch its whole triangle loop.
        if (!RectangleTouched(rect)) {
            if (m_debugDraw && rectangleOnly) DebugRect(rect, DEBUG_RECT_MISS);
            continue;
        }
        if (rectangleOnly) {
            if (m_debugDraw) DebugRect(rect, DEBUG_RECT_HIT);
            // The first touched rectangle settles the answer, so later batches are neither tested
            // nor drawn.
            return true;
        }
        for (const auto& [begin, end] : m_ranges) {
            const size_t runStart = m_debugTriangles.size();
            bool rangeHit = false;
            // Ranges are half-open and an incomplete last triangle is ignored: a range of 0 to 7
            // tests the triangles at 0 and 3 and leaves index 6 alone.
            for (unsigned k = begin; k + 2 < end && k + 2 < indices.size(); k += 3) {
                const size_t ia = indices[k], ib = indices[k + 1], ic = indices[k + 2];
                if (ia >= m_screenPositions.size() || ib >= m_screenPositions.size() ||
                    ic >= m_screenPositions.size()) {
                    continue;
                }
                const math::Vector2T<float>& a = m_screenPositions[ia];
                const math::Vector2T<float>& b = m_screenPositions[ib];
                const math::Vector2T<float>& c = m_screenPositions[ic];
                // Triangles are not clipped: one corner without a screen position drops the whole
                // triangle, and it is not counted as tested.
                if (!IsValid(a) || !IsValid(b) || !IsValid(c)) continue;
                ++m_trianglesTested;
                if (m_debugDraw) {
                    // Project filled m_worldPositions to the same length as m_screenPositions, as
                    // debug drawing is on and the rectangle-only case has already left the loop,
                    // so the checks above cover these reads too.
                    m_debugTriangles.push_back(m_worldPositions[ia]);
                    m_debugTriangles.push_back(m_worldPositions[ib]);
                    m_debugTriangles.push_back(m_worldPositions[ic]);
                }
                if (TriangleTouched(a, b, c, accurate)) {
                    rangeHit = true;
                    // Ends this range only. Later ranges and batches are still tested, which adds
                    // to m_trianglesTested and gives each its own debug run.
                    break;
                }
            }
            hit = hit || rangeHit;
            if (m_debugDraw) debugRuns.emplace_back(runStart, rangeHit);
        }
    }
    if (m_debugDraw && !rectangleOnly) {
        if (DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("")) {
            for (size_t r = 0; r < debugRuns.size(); ++r) {
                // A run stores just its start and ends where the next begins: starts of 0 and 30
                // give the first run vertices 0 to 29, ten triangles. The last run ends with the
                // list.
                const size_t end = r + 1 < debugRuns.size() ? debugRuns[r + 1].first : m_debugTriangles.size();
                // The colour belongs to the run, so the triangles tried before the hit are drawn
                // as hits as well.
                const uint32_t colour = debugRuns[r].second ? DEBUG_TRIANGLE_HIT : DEBUG_TRIANGLE_MISS;
                for (size_t t = debugRuns[r].first; t + 2 < end; t += 3) {
                    collector->AddTri(m_debugTriangles[t], m_debugTriangles[t + 1], m_debugTriangles[t + 2],
                                      DebugDataBasic(colour, DEBUG_FLAG_WIREFRAME));
                }
            }
        }
    }
    return hit;
}

}  // namespace tvk::graphics
