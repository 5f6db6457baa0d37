// The render thread's drawing of one classic model: the integer transform,
// the bucket sort far to near with face priorities, and the writing of the
// faces, their outline and the tint quad into triangle vertices. One set of
// scratch arrays serves the process; only the render thread uses them.
#include <algorithm>
#include <climits>
#include <cstring>

#include "core/assert.h"
#include "logger/logger.h"
#include "quellmark/quellrendercore/classic_model.h"
#include "quellmark/quellrendercore/priority_interleave.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/quellrendercore/render_state.h"

namespace tvk {

namespace internal {

// Model vertices after the model's own rotation, in camera space, their
// sort depth and their screen position.
int16_t wx[Model::MAX_VERTS], wy[Model::MAX_VERTS], wz[Model::MAX_VERTS];
// Camera-space positions, cut to 16 bits without clamping. SortTriangles and DummySortTriangles
// copy them into the face vertices.
int16_t cx[Model::MAX_VERTS], cy[Model::MAX_VERTS], cz[Model::MAX_VERTS];
// Camera depth less the caller's depth bias. The bias moves a face between buckets without moving
// it on screen.
int16_t sortz[Model::MAX_VERTS];
int16_t sx[Model::MAX_VERTS], sy[Model::MAX_VERTS];
// The same projection as sx and sy but unclamped and with its fraction, so the facing test still
// works for corners far off screen.
float sxf[Model::MAX_VERTS], syf[Model::MAX_VERTS];
// Faces per depth bucket.
int16_t zsize[Model::MAX_MODEL_SIZE];
// Only the first zsize[d] entries of row d are valid; the rest are left over from earlier models.
int16_t zlist[Model::MAX_MODEL_SIZE][Model::FACES_PER_BUCKET];
// The inclusive range of buckets in use. maxZ below minZ means no faces, and loops over the range
// then run zero times.
int32_t minZ = 0, maxZ = -1;
// The faces of each priority, and the depths of priorities 10 and 11.
int16_t poly[Model::PRIORITIES][Model::FACES_PER_PRIORITY];
// Indexed by the same slot as poly[10] and poly[11], so entry i is the bucket of face i in that
// row.
int32_t pdepth[Model::FACES_PER_PRIORITY], pdepth2[Model::FACES_PER_PRIORITY];
// The screen rectangle of the last Calculate2DAABB.
int32_t aabbMinX = 0, aabbMinY = 0, aabbMaxX = 0, aabbMaxY = 0;

}  // namespace internal

using namespace internal;

namespace {

// Clamps instead of wrapping: 40000 becomes 32767, where a plain cast would give a negative
// number.
int16_t Saturate16(int64_t value) { return int16_t(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX)); }

// A texture coordinate in texels: the texture's scroll offset plus the
// fraction of one 128-texel texture.
int16_t Texel(int32_t offset, float fraction) {
    // The clamp comes before the integer cast because converting an out-of-range float is
    // undefined. A fraction of 0.5 with offset 10 gives 64 + 10 = 74 texels.
    const float scaled = std::clamp(fraction * 128.0f, -65536.0f, 65536.0f);
    return Saturate16(int64_t(offset) + int64_t(scaled));
}

struct Vec3 {
    float x, y, z;
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    float Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3 Cross(const Vec3& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
};

// Reads the position before the camera is applied, so texture coordinates do not change as the
// view turns.
Vec3 Rotated(int v) { return {float(wx[v]), float(wy[v]), float(wz[v])}; }

TriangleVertexData OutlineVertex(int x, int y, int z, uint16_t colour) {
    TriangleVertexData out;
    out.x = Saturate16(x);
    out.y = Saturate16(y);
    out.z = Saturate16(z);
    out.atlasCell = 0;
    out.colour = colour;
    out.flags = 0xFF;
    out.opacity = 0xFF;
    return out;
}

}  // namespace

bool Model::FitsScratch() const {
    if (m_fitsScratch) return true;
    TVK_LOG_ONCE(logger::LOGLEVEL_WARN,
                 "Not drawing model %u with %u vertices and %u faces: over the limit of %d or arrays that do not "
                 "match",
                 m_id, m_vertexCount, m_faceCount, MAX_VERTS);
    return false;
}

// Fills the scratch arrays the sort, outline and rectangle methods read, so it must run for this
// model before them. Sines and cosines are 16.16 fixed point (65536 is 1.0), and the 64-bit
// products leave room before the shift back. The order is model rotation, translation, camera yaw,
// camera pitch, then projection.
void Model::TransformVertices(int zoom, int sinPitch, int cosPitch, int sinYaw, int cosYaw, int sinRot, int cosRot,
                              int x0, int y0, int z0, int depthBias) {
    const int count = int(std::min<uint32_t>(m_vertexCount, MAX_VERTS));
    for (int v = 0; v < count; ++v) {
        const int64_t x = m_vertexX[size_t(v)], y = m_vertexY[size_t(v)], z = m_vertexZ[size_t(v)];
        const int64_t rx = (int64_t(sinRot) * z + int64_t(cosRot) * x) >> 16;
        const int64_t rz = (int64_t(cosRot) * z - int64_t(sinRot) * x) >> 16;
        wx[v] = int16_t(rx);
        wy[v] = int16_t(y);
        wz[v] = int16_t(rz);
        const int64_t X = rx + x0, Z = rz + z0, Y = y + y0;
        const int64_t h = (int64_t(cosYaw) * Z - int64_t(sinYaw) * X) >> 16;
        const int64_t camX = (int64_t(sinYaw) * Z + int64_t(cosYaw) * X) >> 16;
        const int64_t E = int64_t(sinPitch) * Y + int64_t(cosPitch) * h;
        const int64_t camZ = E >> 16;
        const int64_t camY = (int64_t(cosPitch) * Y - int64_t(sinPitch) * h) >> 16;
        cx[v] = int16_t(camX);
        cy[v] = int16_t(camY);
        cz[v] = int16_t(camZ);
        sortz[v] = int16_t(camZ - depthBias);
        // Setting the lowest bit makes the divisor odd and so never zero: depth 0 divides by 1 and
        // depth 100 by 101.
        const int64_t divisor = camZ | 1;
        // With camX 50, zoom 512 and camZ 100 this is 25600 / 101 = 253; the float version below
        // keeps 253.47.
        sx[v] = Saturate16(camX * zoom / divisor);
        sy[v] = Saturate16(camY * zoom / divisor);
        sxf[v] = float(camX * zoom) / float(divisor);
        syf[v] = float(camY * zoom) / float(divisor);
    }
}

namespace {

// Compares the two halves of a 2D cross product, so the winding on screen decides. With b at
// (0,0), a at (10,0) and c at (0,10) it is 100 > 0 and the face is kept; with a and c swapped it
// is 0 > 100 and the face is culled. The strict comparison also rejects a face with two corners on
// one point.
bool FacesViewer(int a, int b, int c) {
    return (syf[c] - syf[b]) * (sxf[a] - sxf[b]) > (sxf[c] - sxf[b]) * (syf[a] - syf[b]);
}

void WriteCameraPositions(std::array<TriangleVertexData, 3>& data, const int (&corners)[3]) {
    for (int i = 0; i < 3; ++i) {
        data[size_t(i)].x = cx[corners[i]];
        data[size_t(i)].y = cy[corners[i]];
        data[size_t(i)].z = cz[corners[i]];
    }
}

}  // namespace

// Culls, buckets by mean depth and textures the faces of the model last given to
// TransformVertices. The result stays in the shared scratch arrays, so RenderTriangles must follow
// before another model is sorted. Returns false when no face was bucketed.
bool Model::SortTriangles(int bucketCount, int depthOffset, const RenderState& state) {
    TVK_ASSERT_MSG(bucketCount <= MAX_MODEL_SIZE, "%s", "radixsize <= Model::MAX_MODEL_SIZE");
    const int radixsize = std::clamp(bucketCount, 0, MAX_MODEL_SIZE);
    // Only the buckets this model may use are cleared. Higher ones can hold stale counts, which is
    // harmless as long as minZ to maxZ stays below radixsize.
    std::fill(zsize, zsize + radixsize, int16_t(0));
    minZ = INT_MAX;
    maxZ = 0;
    bool any = false;
    bool dropped = false;
    const bool haveSpaces = !m_faceTextureSpace.empty();
    for (uint32_t f = 0; f < m_faceCount; ++f) {
        const int a = m_faceA[f], b = m_faceB[f], c = m_faceC[f];
        // A first corner of -2 marks a face that is not drawn. It must be tested first, since
        // FacesViewer would use it as an array index.
        if (a == -2 || !FacesViewer(a, b, c)) continue;
        std::array<TriangleVertexData, 3>& data = m_faceVertexData[f];
        const int corners[3] = {a, b, c};
        WriteCameraPositions(data, corners);
        const int64_t sum = int64_t(sortz[a]) + sortz[b] + sortz[c];
        // Divides by three in fixed point, as 21845 / 65536 is just under a third. The added 21845
        // makes up the shortfall: a sum of 300 gives 100, where without it the shift would give
        // 99. Depths below zero share bucket 0.
        const int64_t depth = std::max<int64_t>(((sum * 21845 + 21845) >> 16) + depthOffset, 0);
        // Asset data can ask for more than the buckets hold: such faces are
        // left out rather than written past the scratch arrays.
        if (depth >= radixsize || zsize[depth] >= FACES_PER_BUCKET) {
            dropped = true;
            continue;
        }
        const int p = int(depth);
        minZ = std::min(minZ, p);
        maxZ = std::max(maxZ, p);
        zlist[p][zsize[p]++] = int16_t(f);
        any = true;

        const int texture = m_faceTextures.empty() ? -1 : m_faceTextures[f];
        // A face without an atlas texture is already bucketed; only its texture fields are left as
        // they were.
        if (texture < 0 || texture >= quellmark::QuellRenderCore_RenderThread_JavaStyle::MAX_ATLAS_TEXTURES) continue;
        int tp = a, tm = b, tn = c;
        // 255 means the face has no texture triangle of its own, so its own corners span the
        // texture. The same fallback serves an index or a vertex that is out of range.
        const int space = haveSpaces ? m_faceTextureSpace[f] : 255;
        if (space != 255 && uint32_t(space) < m_texturedFaceCount) {
            const int32_t p0 = m_textureP[size_t(space)], m0 = m_textureM[size_t(space)], n0 = m_textureN[size_t(space)];
            const auto inRange = [this](int32_t v) { return v >= 0 && uint32_t(v) < m_vertexCount; };
            if (inRange(p0) && inRange(m0) && inRange(n0)) {
                tp = p0;
                tm = m0;
                tn = n0;
            }
        }
        const Vec3 P = Rotated(tp);
        const Vec3 edgeM = Rotated(tm) - P, edgeN = Rotated(tn) - P;
        const Vec3 normal = edgeM.Cross(edgeN);
        // alongU is perpendicular to edgeN and the normal, so a dot product with it picks out the
        // share of edgeM alone; alongV does the same for edgeN. Both divide by the same det, the
        // squared length of the normal. A face mapped by its own corners gets (0,0), (1,0) and
        // (0,1), which is 0 or 128 texels before the scroll offset.
        const Vec3 alongU = edgeN.Cross(normal), alongV = normal.Cross(edgeM);
        const float det = edgeM.Dot(alongU);
        const uint16_t cell = quellmark::QuellRenderCore_RenderThread::GetAtlasUV(texture);
        const int32_t xOffset = state.m_textureXOffsets[texture], yOffset = state.m_textureYOffsets[texture];
        for (int i = 0; i < 3; ++i) {
            const Vec3 q = Rotated(corners[i]) - P;
            // A texture triangle without area has a det of zero; its coordinates fall back to the
            // scroll offset instead of dividing by zero.
            const float u = det != 0.0f ? std::clamp(q.Dot(alongU) / det, -1.0f, 1.0f) : 0.0f;
            const float v = det != 0.0f ? q.Dot(alongV) / det : 0.0f;
            TriangleVertexData& vertex = data[size_t(i)];
            vertex.atlasCell = cell;
            vertex.u = Texel(xOffset, u);
            vertex.v = Texel(yOffset, v);
        }
    }
    if (dropped) {
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN,
                     "Model %u: faces outside its %d depth buckets or beyond %d a bucket not drawn", m_id, radixsize,
                     FACES_PER_BUCKET);
    }
    if (!any) {
        // Restores the empty range in place of the INT_MAX start value.
        minZ = 0;
        maxZ = -1;
    }
    return any;
}

// Puts every visible face into bucket 0 in face order, for drawing that needs no depth order. It
// fills the same scratch arrays as SortTriangles and replaces its result, and it too needs
// TransformVertices first.
void Model::DummySortTriangles() {
    zsize[0] = 0;
    minZ = 0;
    maxZ = 0;
    bool dropped = false;
    for (uint32_t f = 0; f < m_faceCount; ++f) {
        const int a = m_faceA[f], b = m_faceB[f], c = m_faceC[f];
        if (a == -2 || !FacesViewer(a, b, c)) continue;
        const int corners[3] = {a, b, c};
        WriteCameraPositions(m_faceVertexData[f], corners);
        if (zsize[0] >= FACES_PER_BUCKET) {
            dropped = true;
            continue;
        }
        zlist[0][zsize[0]++] = int16_t(f);
    }
    if (dropped) {
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN, "Model %u: outline faces beyond %d not drawn", m_id, FACES_PER_BUCKET);
    }
}

// Writes three vertices a face from out + first and returns how many were written; the caller
// provides the room. Buckets are walked from maxZ down, so nearer faces land on top of farther
// ones.
uint32_t Model::RenderTriangles(uint32_t first, TriangleVertexData* out) const {
    if (maxZ < minZ) return 0;
    TriangleVertexData* cursor = out + first;
    const auto emit = [&](int face) {
        const std::array<TriangleVertexData, 3>& data = m_faceVertexData[size_t(face)];
        std::memcpy(cursor, data.data(), sizeof data);
        cursor += 3;
    };
    if (m_facePriorities.empty()) {
        for (int d = maxZ; d >= minZ; --d)
            for (int i = 0; i < zsize[d]; ++i) emit(zlist[d][i]);
        return uint32_t(cursor - (out + first));
    }

    int count[PRIORITIES] = {};
    int sum[PRIORITIES] = {};
    bool dropped = false;
    // Walking far to near here keeps each priority's list in that order too.
    for (int d = maxZ; d >= minZ; --d) {
        for (int i = 0; i < zsize[d]; ++i) {
            const int f = zlist[d][i];
            const int p = m_facePriorities[size_t(f)];
            if (p < 0 || p >= PRIORITIES || count[p] >= FACES_PER_PRIORITY) {
                dropped = true;
                continue;
            }
            const int slot = count[p]++;
            poly[p][slot] = int16_t(f);
            // Priorities below 10 need only a depth total beside their count: faces in buckets 40
            // and 20 give sum 60 and count 2. Priorities 10 and 11 keep the depth of each face.
            if (p < 10)
                sum[p] += d;
            else if (p == 10)
                pdepth[slot] = d;
            else
                pdepth2[slot] = d;
        }
    }
    if (dropped) {
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN, "Model %u: faces of a priority outside 0 to 11 or beyond %d a priority not drawn",
                     m_id, FACES_PER_PRIORITY);
    }
    InterleavePriorities(
        count, sum, [](int p, int i) { return int(poly[p][i]); },
        [](int p, int i) { return p == 10 ? pdepth[i] : pdepth2[i]; }, emit);
    return uint32_t(cursor - (out + first));
}

// RenderOutline writes five triangles, 15 vertices, for each face counted here, so
// OUTLINE_VERTS_PER_FACE has to match that loop.
uint32_t Model::GetNumOutlineVerts() const {
    uint32_t faces = 0;
    for (int d = minZ; d <= maxZ; ++d) faces += uint32_t(zsize[d]);
    return faces * OUTLINE_VERTS_PER_FACE;
}

// Draws each sorted face as a grown shape in one colour: every corner is pushed out by t and the
// hull around them is filled as a fan. Positions come from the face vertices in camera space, so a
// sort must have run first.
uint32_t Model::RenderOutline(uint32_t first, TriangleVertexData* out, int zoom, int width, uint16_t colour) const {
    TriangleVertexData* cursor = out + first;
    // Takes only half of the zoom's distance from 1024: zoom 512 gives 768 and zoom 2048 gives
    // 1536.
    const int divisor = (zoom - 1024) / 2 + 1024;
    for (int d = maxZ; d >= minZ; --d) {
        for (int i = 0; i < zsize[d]; ++i) {
            const std::array<TriangleVertexData, 3>& face = m_faceVertexData[size_t(zlist[d][i])];
            int top = 0;
            for (int k = 1; k < 3; ++k) {
                const TriangleVertexData& c = face[size_t(k)];
                const TriangleVertexData& best = face[size_t(top)];
                // The topmost corner starts the shape, and the leftmost wins a tie, so the choices
                // below need only compare a few sides.
                if (c.y < best.y || (c.y == best.y && c.x < best.x)) top = k;
            }
            const TriangleVertexData& v = face[size_t(top)];
            const TriangleVertexData& a = face[size_t((top + 2) % 3)];
            const TriangleVertexData& w = face[size_t((top + 1) % 3)];
            // The border grows with depth to make up for perspective: width 2 at depth 2048 with
            // divisor 1024 gives 4. Results below 2, negative ones included, become 1.
            int t = divisor != 0 ? int(int64_t(width) * v.z / divisor) : 1;
            if (t < 2) t = 1;
            const TriangleVertexData corner = OutlineVertex(v.x - t, v.y - t, v.z, colour);
            TriangleVertexData p[6];
            p[0] = OutlineVertex(v.x + t, v.y - t, v.z, colour);
            // If a lies left of v, the right side bends at v's lower right; otherwise it runs out
            // to a's upper right. p[3] and p[5] choose between the other corner pairs in the same
            // way.
            p[1] = a.x < v.x ? OutlineVertex(v.x + t, v.y + t, v.z, colour) : OutlineVertex(a.x + t, a.y - t, a.z, colour);
            p[2] = OutlineVertex(a.x + t, a.y + t, a.z, colour);
            p[3] = w.y < a.y ? OutlineVertex(a.x - t, a.y + t, a.z, colour) : OutlineVertex(w.x + t, w.y + t, w.z, colour);
            p[4] = OutlineVertex(w.x - t, w.y + t, w.z, colour);
            p[5] = v.x < w.x ? OutlineVertex(v.x - t, v.y + t, v.z, colour) : OutlineVertex(w.x - t, w.y - t, w.z, colour);
            // Every triangle shares the first corner, and taking p[k + 1] before p[k] sets the
            // winding of the fan.
            for (int k = 0; k < 5; ++k) {
                *cursor++ = corner;
                *cursor++ = p[k + 1];
                *cursor++ = p[k];
            }
        }
    }
    return uint32_t(cursor - (out + first));
}

void Model::Calculate2DAABB() const {
    // The limits start inside out so that the first corner replaces them. A model with no drawable
    // face leaves them that way.
    aabbMinX = aabbMinY = 0x7FFF;
    aabbMaxX = aabbMaxY = -0x8000;
    for (uint32_t f = 0; f < m_faceCount; ++f) {
        if (m_faceA[f] == -2) continue;
        // Faces turned away from the viewer count as well, so the rectangle does not depend on the
        // sort.
        for (const int32_t v : {m_faceA[f], m_faceB[f], m_faceC[f]}) {
            aabbMinX = std::min<int>(aabbMinX, sx[v]);
            aabbMaxX = std::max<int>(aabbMaxX, sx[v]);
            aabbMinY = std::min<int>(aabbMinY, sy[v]);
            aabbMaxY = std::max<int>(aabbMaxY, sy[v]);
        }
    }
}

uint32_t Model::Render2DAABB(uint32_t first, TriangleVertexData* out, int zoom, uint8_t alpha, uint16_t colour) const {
    Calculate2DAABB();
    const int minX = aabbMinX, minY = aabbMinY, maxX = aabbMaxX, maxY = aabbMaxY;
    const int corners[6][2] = {{minX, minY}, {minX, maxY}, {maxX, minY}, {maxX, minY}, {minX, maxY}, {maxX, maxY}};
    TriangleVertexData* cursor = out + first;
    for (const auto& c : corners) {
        // The depth is the zoom itself, so multiplying by zoom and dividing by depth cancel out
        // and the corners land on their screen positions.
        TriangleVertexData vertex = OutlineVertex(c[0], c[1], zoom, colour);
        vertex.opacity = alpha;
        *cursor++ = vertex;
    }
    return TINT_QUAD_VERTS;
}

}  // namespace tvk
