#pragma once
// Draws classic lit models through a rasteriser: item and interface views
// (ObjRender, ObjRenderOrthog) and scene models (WorldRender). The scratch
// arrays below are reused by every call, so a renderer draws one model at a
// time on one thread; at about 6.3 MB it belongs on the heap.
#include <algorithm>
#include <array>
#include <cstdint>

#include "logger/logger.h"
#include "quellmark/quellrendercore/priority_interleave.h"
#include "quellmark/quellrendercore/renderable.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/dash3d/world/scene_renderers.h"
#include "tvl/containers/array.h"

namespace tvk::quellmark::dash3d {

// Developer switch of the scene draw ("models" on the console), and what
// the scene draws of one frame counted, by whichever model renderer draws
// it; the client resets the three per-frame counters before each scene draw.
extern bool ModelLitRenderer_drawModels;
extern int ModelLitRenderer_lastModelLitUploadTotal;
extern int ModelLitRenderer_lastModelLitWorldRenderTotal;
extern int64_t ModelLitRenderer_lastModelLitWorldRenderTotalNanos;
extern int64_t ModelLitRenderer_lastCachedModelsTotal;

template <class TPix3D>
class ModelLitRenderer : public SceneModelRenderer {
public:
    // Vertices and faces per model; larger models are not drawn.
    static constexpr int MAX_VERTS = 6500;
    // The depth range of a model must stay below this many buckets.
    static constexpr int DEPTH_BUCKETS = 6000;
    static constexpr int FACES_PER_BUCKET = 512;
    static constexpr int PRIORITIES = 12;
    static constexpr int FACES_PER_PRIORITY = 2000;
    // Camera depth of the near plane.
    static constexpr int NEAR_Z = 50;
    // Screen x of a vertex behind the near plane.
    static constexpr int BEHIND = -5000;

    TPix3D* GetPix3D() const { return m_pix3D; }

    // Whether a model's counts fit the scratch arrays; one over them (a
    // dense model from asset data) is not drawn rather than written past
    // them, logged once.
    static bool FitsScratch(int modelId, int vertices, int faces) {
        if (vertices >= 0 && vertices <= MAX_VERTS && faces >= 0 && faces <= MAX_VERTS) return true;
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN, "Not drawing model %d with %d vertices and %d faces: the limit is %d",
                     modelId, vertices, faces, MAX_VERTS);
        return false;
    }

protected:
    explicit ModelLitRenderer(TPix3D* pix3D) : m_pix3D(pix3D) {}

    // The 16.16 arithmetic vertices are turned with: products in 64 bits
    // (those of far-off vertices overflow 32), sums that wrap instead of
    // overflowing (offsets added to stored vertices), the angle tables.
    static int Rot(int64_t a, int64_t s, int64_t b, int64_t c) { return int((a * s + b * c) >> 16); }
    static int Add(int a, int b) { return int(uint32_t(a) + uint32_t(b)); }
    static int Sin(int angle) { return Pix3D::GetSinTable()[size_t(angle & 2047)]; }
    static int Cos(int angle) { return Pix3D::GetCosTable()[size_t(angle & 2047)]; }
    // Turns (a, b) by the angle of sine s and cosine c: a' = b s + a c,
    // b' = b c - a s.
    static void Turn(int& a, int& b, int s, int c) {
        const int t = Rot(b, s, a, c);
        b = Rot(b, c, a, -s);
        a = t;
    }

    // A vertex in the eye's frame: across, up the screen, and its depth in
    // 16.16 (before the shift, so a depth under one unit is still told apart).
    struct EyeVertex {
        int x;
        int y;
        int64_t depth16;
    };
    // A scene model's vertex turned by the model's yaw (none at 0), moved to
    // its place relative to the camera and turned by the eye's yaw, then its
    // pitch.
    static EyeVertex WorldVertexToEye(int vx, int vy, int vz, int yaw, int sinYaw, int cosYaw, int relX, int relY,
                                      int relZ, int sinEyePitch, int cosEyePitch, int sinEyeYaw, int cosEyeYaw) {
        if (yaw != 0) Turn(vx, vz, sinYaw, cosYaw);
        vx = Add(vx, relX);
        vy = Add(vy, relY);
        vz = Add(vz, relZ);
        const int cz = Rot(vz, cosEyeYaw, vx, -sinEyeYaw);
        return {Rot(vz, sinEyeYaw, vx, cosEyeYaw), Rot(vy, cosEyePitch, cz, -sinEyePitch),
                int64_t(cz) * cosEyePitch + int64_t(vy) * sinEyePitch};
    }

    // Puts a face into the bucket of its mean relative depth plus the depth
    // offset; false when that bucket lies outside the range or is full.
    bool PutInBucket(int face, int64_t depthSum, int depthOffset, int range) {
        const int64_t bucket = depthSum / 3 + depthOffset;
        if (bucket < 0 || bucket >= range || m_depthBucketCount[size_t(bucket)] >= FACES_PER_BUCKET) return false;
        m_depthBuckets[size_t(bucket)][m_depthBucketCount[size_t(bucket)]++] = uint16_t(face);
        return true;
    }
    static void LogDroppedFaces(int modelId) {
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN, "Model %d: faces outside its depth range or beyond %d a bucket not drawn",
                     modelId, FACES_PER_BUCKET);
    }

    // An item view's vertices: each turned by roll, pitch and yaw (a zero
    // angle leaves its turn out, so no rounding through the tables), moved by
    // (x, y, z) and turned by the eye's pitch. Each one's depth from the
    // origin's is kept, and its view position when `keepView`;
    // project(v, viewX, viewY, depth) places it on the screen and answers the
    // view depth to keep.
    template <class Model, class Project>
    void ProjectItemVertices(const Model& ml, int pitch, int yaw, int roll, int eyePitch, int x, int y, int z,
                             bool keepView, Project&& project) {
        const int sinRoll = Sin(roll), cosRoll = Cos(roll);
        const int sinPitch = Sin(pitch), cosPitch = Cos(pitch);
        const int sinYaw = Sin(yaw), cosYaw = Cos(yaw);
        const int sinEye = Sin(eyePitch), cosEye = Cos(eyePitch);
        const int originDepth = Rot(y, sinEye, z, cosEye);
        for (int v = 0; v < ml.m_numPoints; ++v) {
            int vx = ml.m_pointX[uint64_t(v)], vy = ml.m_pointY[uint64_t(v)], vz = ml.m_pointZ[uint64_t(v)];
            if (roll != 0) Turn(vx, vy, sinRoll, cosRoll);
            if (pitch != 0) Turn(vy, vz, -sinPitch, cosPitch);
            if (yaw != 0) Turn(vx, vz, sinYaw, cosYaw);
            vx = Add(vx, x);
            vy = Add(vy, y);
            vz = Add(vz, z);
            const int viewY = Rot(vy, cosEye, vz, -sinEye);
            const int depth = Rot(vy, sinEye, vz, cosEye);
            m_vertexDepth[size_t(v)] = Add(depth, -originDepth);
            const int keptDepth = project(v, vx, viewY, depth);
            if (keepView) {
                m_viewX[size_t(v)] = vx;
                m_viewY[size_t(v)] = viewY;
                m_viewZ[size_t(v)] = keptDepth;
            }
        }
    }

    // Sorts the first `faces` faces of a model into the depth buckets by the
    // sum of their corners' depths, then draws the buckets. A model whose
    // depth range or counts do not fit is not drawn. Hidden faces (third
    // colour -2) are passed over; keep(face, a, b, c) says whether a face
    // with corners a, b and c is drawn at all. A corner outside the model or
    // a face that finds no room is dropped, logged once.
    template <class Model, class Keep, class DrawFace>
    void SortAndDrawFaces(Model& ml, int faces, Keep&& keep, DrawFace&& draw) {
        const int range = ml.m_boundDepthRange;
        if (range > DEPTH_BUCKETS - 1 || range <= 0) return;
        if (!FitsScratch(ml.m_modelId, ml.m_numPoints, ml.m_numFaces)) return;
        std::fill(m_depthBucketCount.begin(), m_depthBucketCount.begin() + range, uint16_t(0));
        bool dropped = false;
        for (int f = 0; f < faces; ++f) {
            if (ml.m_colour3[uint64_t(f)] == -2) continue;
            const int a = ml.m_point1[uint64_t(f)], b = ml.m_point2[uint64_t(f)], c = ml.m_point3[uint64_t(f)];
            if (uint32_t(a) >= uint32_t(ml.m_numPoints) || uint32_t(b) >= uint32_t(ml.m_numPoints) ||
                uint32_t(c) >= uint32_t(ml.m_numPoints)) {
                dropped = true;
                continue;
            }
            if (!keep(f, a, b, c)) continue;
            const int64_t depthSum =
                int64_t(m_vertexDepth[size_t(a)]) + m_vertexDepth[size_t(b)] + m_vertexDepth[size_t(c)];
            if (!PutInBucket(f, depthSum, ml.m_boundReach, range)) dropped = true;
        }
        if (dropped) LogDroppedFaces(ml.m_modelId);
        DrawBuckets(ml.m_facePriority ? &*ml.m_facePriority : nullptr, range, ml.m_modelId, draw);
    }

    // Draws the faces of the first `range` depth buckets back to front. With
    // priorities, faces go by priority 0 to 9, and the faces of priorities
    // 10 and 11 (in that order, each far to near) are drawn in between where
    // the mean depth of priorities 1-2, 3-4 and 6-8 is nearer than theirs.
    // Faces beyond a full priority list, or of a priority outside 0 to 11,
    // are left out (logged once).
    template <class DrawFace>
    void DrawBuckets(const Array<int8_t>* priorities, int range, int modelId, DrawFace&& draw) {
        if (!priorities) {
            for (int d = range - 1; d >= 0; --d)
                for (int i = 0; i < m_depthBucketCount[size_t(d)]; ++i) draw(int(m_depthBuckets[size_t(d)][size_t(i)]));
            return;
        }
        m_priorityCount.fill(0);
        m_priorityDepthSum.fill(0);
        bool overflow = false;
        for (int d = range - 1; d >= 0; --d) {
            for (int i = 0; i < m_depthBucketCount[size_t(d)]; ++i) {
                const int f = m_depthBuckets[size_t(d)][size_t(i)];
                const int p = (*priorities)[uint64_t(f)];
                if (p < 0 || p >= PRIORITIES || m_priorityCount[size_t(p)] >= FACES_PER_PRIORITY) {
                    overflow = true;
                    continue;
                }
                const int slot = m_priorityCount[size_t(p)]++;
                m_priorityFaces[size_t(p)][size_t(slot)] = f;
                if (p < 10)
                    m_priorityDepthSum[size_t(p)] += d;
                else if (p == 10)
                    m_priority10Depths[size_t(slot)] = d;
                else
                    m_priority11Depths[size_t(slot)] = d;
            }
        }
        if (overflow)
            TVK_LOG_ONCE(logger::LOGLEVEL_WARN,
                         "Model %d: faces with a priority outside 0 to 11 or beyond %d a priority not drawn", modelId,
                         FACES_PER_PRIORITY);

        InterleavePriorities(
            m_priorityCount.data(), m_priorityDepthSum.data(),
            [this](int p, int i) { return m_priorityFaces[size_t(p)][size_t(i)]; },
            [this](int p, int i) { return p == 10 ? m_priority10Depths[size_t(i)] : m_priority11Depths[size_t(i)]; },
            draw);
    }

    std::array<bool, MAX_VERTS> m_faceHClip{};
    std::array<bool, MAX_VERTS> m_faceNearClipped{};
    std::array<int, MAX_VERTS> m_screenX{};
    std::array<int, MAX_VERTS> m_screenY{};
    std::array<int, MAX_VERTS> m_vertexDepth{};
    std::array<int, MAX_VERTS> m_viewX{};
    std::array<int, MAX_VERTS> m_viewY{};
    std::array<int, MAX_VERTS> m_viewZ{};
    std::array<uint16_t, DEPTH_BUCKETS> m_depthBucketCount{};
    // The buckets and priority lists are read only below their counts, and
    // every entry so read was written first: left uncleared, their 6.2 MB
    // are not touched (nor taken from the system) until a model is drawn.
    std::array<std::array<uint16_t, FACES_PER_BUCKET>, DEPTH_BUCKETS> m_depthBuckets;
    std::array<int, PRIORITIES> m_priorityCount{};
    std::array<std::array<int, FACES_PER_PRIORITY>, PRIORITIES> m_priorityFaces;
    std::array<int, FACES_PER_PRIORITY> m_priority10Depths;
    std::array<int, FACES_PER_PRIORITY> m_priority11Depths;
    std::array<int, PRIORITIES> m_priorityDepthSum{};
    std::array<int, 10> m_clipX{};
    std::array<int, 10> m_clipY{};
    std::array<int, 10> m_clipColour{};
    TPix3D* m_pix3D;
};

}  // namespace tvk::quellmark::dash3d
