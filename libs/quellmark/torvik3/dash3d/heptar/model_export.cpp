/*
 * Converts a ModelUnlitImpl into a packed byte record plus one centre per vertex label group.
 * Export walks the faces once and sorts them into meshes by texture, transparency and sometimes
 * face label, then adds up the exact size and writes every mesh through Writer. Positions, normals
 * and centres all have y negated, and the corner order is swapped to match. Which optional arrays
 * exist is decided once for the whole model, except for alpha, which is decided per mesh. The
 * centres come last, and computing them calls PrepareAnim on the model, so the model is not passed
 * as const.
 */
#include "model_export.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/assert.h"
#include "logger/logger.h"
#include "math/vector/vector3.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"
#include "tvl/string/float16.h"

namespace tvk::quellmark::heptar {

namespace {

using dash3d::ModelUnlitImpl;
using Vec = ::tvk::math::Vector3T<float>;

constexpr size_t kMaxVertexLabels = 56;
constexpr size_t kMaxBones = 56;
constexpr size_t kMaxFaceLabels = 32;

// One corner of one face; corners are not shared between faces. Only the first skinEntries pairs
// of bones and weights are meaningful and written.
struct ModelVertex {
    int16_t position[3] = {0, 0, 0};
    int8_t normal[3] = {0, 0, 0};
    int8_t bytes[4] = {0, 0, 0, 0};
    uint16_t uv[2] = {0, 0};
    int16_t label = 0;
    uint32_t bones[4] = {0, 0, 0, 0};
    uint32_t weights[4] = {0, 0, 0, 0};
    unsigned skinEntries = 0;
};

struct ModelFace {
    uint16_t index[3] = {0, 0, 0};
    uint16_t colour = 0;
    uint8_t alpha = 0;
    int16_t label = 0;
};

// The three sets exist to count distinct identifiers against the limits above and are not written
// out. skinEntries is the sum over the vertices, needed before the first of them is written.
struct Mesh {
    int32_t material = -1;
    std::vector<ModelVertex> m_vertices;
    std::vector<ModelFace> faces;
    std::set<int32_t> vertexLabels, bones, faceLabels;
    uint32_t skinEntries = 0;
    bool transparent = false;
};

// Appends integers byte by byte, keeping only the low bits: p2LE(0x1234) gives 34 12 and
// p2BE(0x1234) gives 12 34.
class Writer {
public:
    explicit Writer(size_t capacity) { m_bytes.reserve(capacity); }
    void p1(unsigned v) { m_bytes.push_back(uint8_t(v)); }
    void p2LE(unsigned v) {
        p1(v & 0xFF);
        p1((v >> 8) & 0xFF);
    }
    void p2BE(unsigned v) {
        p1((v >> 8) & 0xFF);
        p1(v & 0xFF);
    }
    void p4LE(uint32_t v) {
        p2LE(v & 0xFFFF);
        p2LE(v >> 16);
    }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

Vec Point(const ModelUnlitImpl& m, int v) {
    const uint64_t i = uint64_t(v);
    return {float(m.m_pointX[i]), float(m.m_pointY[i]), float(m.m_pointZ[i])};
}

// Integer division truncates towards zero: with divisor 256, a value of 256 gives 127, -256 gives
// -127 and 128 gives 63. The divisor must not be zero.
int8_t Quantise(int value, int divisor) { return int8_t(value * 127 / divisor); }

// The planar mapping of the texture over P, M, N, as (U, V) of corner c.
void MapCorner(const Vec& p, const Vec& m, const Vec& n, const Vec& c, uint16_t uv[2]) {
    const Vec u = m - p, v = n - p;
    const Vec normal = ::tvk::math::Vector3Cross(u, v);
    // s is perpendicular to u and w to v, so each dot product below drops the other edge's share
    // and leaves one coordinate. Corner P maps to (0, 0), M to (1, 0) and N to (0, 1). If the
    // three points lie on a line, the divisions are by zero.
    const Vec s = ::tvk::math::Vector3Cross(u, normal), w = ::tvk::math::Vector3Cross(v, normal);
    const Vec d = c - p;
    float U = ::tvk::math::Vector3Dot(w, d) / ::tvk::math::Vector3Dot(w, u);
    const float V = ::tvk::math::Vector3Dot(s, d) / ::tvk::math::Vector3Dot(s, v);
    // Only U is clamped; V may run outside 0 to 1, so a V of 1.3 is kept while a U of 1.3 becomes
    // 1.
    U = U < 0.0f ? 0.0f : U > 1.0f ? 1.0f : U;  // a NaN stays NaN; the half conversion saturates it
    uv[0] = ::tvk::types::FloatToFloat16(U);
    uv[1] = ::tvk::types::FloatToFloat16(V);
}

}  // namespace

DashExportResult ModelDash3dToMW7Exporter::Export(ModelUnlitImpl& model, bool isWall) {
    DashExportResult result;
    const bool hasAlpha = bool(model.m_faceAlpha);
    const bool hasFaceLabels = bool(model.m_faceLabels);
    const bool hasVertexLabels = bool(model.m_vertexLabels);
    const bool hasSkin = model.m_skinBones && model.m_skinWeights;
    std::map<uint32_t, std::vector<Mesh>> meshes;
    const int faces = model.m_numFaces;

    for (int i = 0; i < faces; ++i) {
        const uint64_t f = uint64_t(i);
        const int t = model.m_faceRenderType ? (*model.m_faceRenderType)[f] : 0;
        if (t >= 2) continue;
        int bias = model.m_depthBiases && f < model.m_depthBiases->size() ? int((*model.m_depthBiases)[f] & 0xFF) : 0;
        // The subtraction wraps within a byte: a bias of 0 becomes 254, which is stored as the
        // signed byte -2.
        if (isWall) bias = uint8_t(bias - 2);
        const int tex = model.m_faceTexture ? int((*model.m_faceTexture)[f]) : -1;
        // The low 16 bits hold the texture (0xFFFF for none), bits 16 to 23 the label of an opaque
        // face, and bit 30 marks transparency. Texture 5 with label 3 gives 0x00030005 when opaque
        // and 0x40000005 when transparent. The map is walked in key order, so all transparent
        // meshes are written after the opaque ones.
        uint32_t key = uint32_t(tex) & 0xFFFF;
        uint8_t alpha = 255;
        bool transparent = false;
        if (hasAlpha) {
            const int a = (*model.m_faceAlpha)[f] & 0xFF;
            // Face alpha runs the other way from the exported one: 0 is opaque, 100 is written as
            // 155, and faces at 254 or 255 are left out altogether.
            if (a >= 254) continue;
            if (a == 0) {
                if (hasFaceLabels) key |= (uint32_t((*model.m_faceLabels)[f]) & 0xFF) << 16;
            } else {
                key |= 0x40000000u;
                alpha = uint8_t(255 - a);
                transparent = true;
            }
        }
        std::vector<Mesh>& list = meshes[key];
        // Only the last mesh of a key takes faces. The test assumes the worst a face can add:
        // three vertex labels, twelve bones (four per corner) and one face label. So at 54 vertex
        // labels a new mesh starts even if the face would bring no new one. The vertex limit keeps
        // every index, and the count of three per face, within 16 bits.
        if (list.empty() || list.back().vertexLabels.size() + 3 > kMaxVertexLabels ||
            list.back().bones.size() + 12 > kMaxBones || list.back().faceLabels.size() + 1 > kMaxFaceLabels ||
            list.back().m_vertices.size() + 3 > 65535) {
            list.emplace_back();
            Mesh& fresh = list.back();
            fresh.faces.reserve(size_t(faces - i));
            fresh.m_vertices.reserve(std::min<size_t>(size_t(faces - i) * 3, 65535));
            fresh.material = tex;
            fresh.transparent = transparent;
        }
        // This reference is taken only after the possible emplace_back, which may move the list's
        // meshes.
        Mesh& mesh = list.back();
        ModelFace face;
        if (hasFaceLabels) {
            const int label = (*model.m_faceLabels)[f];
            face.label = int16_t(label);
            mesh.faceLabels.insert(label);
        }
        // Negating y mirrors the model and would turn every face inside out; swapping the second
        // and third corner restores the winding.
        const int corners[3] = {model.m_point1[f], model.m_point3[f], model.m_point2[f]};  // y is negated
        for (int k = 0; k < 3; ++k) {
            const int v = corners[k];
            const uint64_t vi = uint64_t(v);
            face.index[k] = uint16_t(mesh.m_vertices.size());
            ModelVertex& out = mesh.m_vertices.emplace_back();
            out.position[0] = int16_t(model.m_pointX[vi]);
            out.position[1] = int16_t(-model.m_pointY[vi]);
            out.position[2] = int16_t(model.m_pointZ[vi]);
            if (t == 1 && model.m_faceNormals && f < model.m_faceNormals->size()) {
                const dash3d::FaceNormal& n = (*model.m_faceNormals)[f];
                out.normal[0] = Quantise(n.x, 256);
                out.normal[1] = Quantise(-n.y, 256);
                out.normal[2] = Quantise(n.z, 256);
            } else if (t != 1 && model.m_pointNormals && vi < model.m_pointNormals->size() &&
                       (*model.m_pointNormals)[vi].m_c > 0) {
                // The normal is a sum over m_c faces, so dividing by m_c * 256 averages it: a sum
                // of 768 over 3 faces gives 127. The check for m_c above zero also guards this
                // division.
                const dash3d::PointNormal& n = (*model.m_pointNormals)[vi];
                out.normal[0] = Quantise(n.m_x, n.m_c * 256);
                out.normal[1] = Quantise(-n.m_y, n.m_c * 256);
                out.normal[2] = Quantise(n.m_z, n.m_c * 256);
            }
            // A vertex with no faces to sum over keeps a zero normal and is reported with the short ones.
            const int len2 = out.normal[0] * out.normal[0] + out.normal[1] * out.normal[1] + out.normal[2] * out.normal[2];
            // The limit is a length of 32 where a full normal has about 127: (0, 31, 0) gives 961
            // and is reported, (0, 32, 0) gives 1024 and is not. One such vertex sets the flag for
            // the whole model.
            if (len2 < 1024) result.m_needsNormalFix = true;
            out.bytes[0] = int8_t(uint8_t(bias));
            out.bytes[1] = int8_t(t);
            if (hasVertexLabels) {
                out.label = int16_t((*model.m_vertexLabels)[vi]);
                mesh.vertexLabels.insert(out.label);
            }
            if (hasSkin) {
                const Array<int32_t>& bones = (*model.m_skinBones)[vi];
                const Array<int32_t>& weights = (*model.m_skinWeights)[vi];
                const uint64_t pairs = std::min<uint64_t>(std::min(bones.size(), weights.size()), 4);
                unsigned copied = 0;
                bool ended = false;
                for (uint64_t j = 0; j < pairs && !ended; ++j) {
                    out.bones[j] = uint32_t(bones[j]) & 0xFFFF;
                    out.weights[j] = uint32_t(weights[j]) & 0xFF;
                    mesh.bones.insert(int32_t(out.bones[j]));
                    ++copied;
                    // The pair that ends the list is stored and counted as well, so weights 200,
                    // 55, 0 give three entries. A bone of 0xFFFF also takes one place in the
                    // mesh's bone set.
                    ended = out.bones[j] == 0xFFFF || out.weights[j] == 0;
                }
                if (copied == 0) {  // no influences: one ending entry, so the reader stays in step
                    out.bones[0] = 0xFFFF;
                    out.weights[0] = 0;
                    mesh.bones.insert(0xFFFF);
                    copied = 1;
                } else if (!ended && copied < 4) {
                    // The list has no end of its own: end it after its real
                    // pairs rather than zeroing the last weight, which the
                    // reader would take as "the rest of 255". Four pairs end
                    // by their count, as the reader reads no more.
                    out.bones[copied] = 0xFFFF;
                    out.weights[copied] = 0;
                    mesh.bones.insert(0xFFFF);
                    ++copied;
                }
                out.skinEntries = copied;
                mesh.skinEntries += copied;
            }
        }
        face.colour = model.m_faceColour ? uint16_t((*model.m_faceColour)[f]) : 0;
        face.alpha = alpha;
        if (tex >= 0) {
            // Without a mapping index, or with 255 or one past the end of m_t1, the face's own
            // corners serve as P, M and N, and the texture spans the face.
            const int j = model.m_faceTexCoord ? ((*model.m_faceTexCoord)[f] & 0xFF) : 255;
            int p = model.m_point1[f], m = model.m_point2[f], n = model.m_point3[f];
            if (j != 255 && uint64_t(j) < model.m_t1.size()) {
                p = model.m_t1[uint64_t(j)], m = model.m_t2[uint64_t(j)], n = model.m_t3[uint64_t(j)];
            }
            const Vec P = Point(model, p), M = Point(model, m), N = Point(model, n);
            const size_t first = face.index[0];
            MapCorner(P, M, N, Point(model, model.m_point1[f]), mesh.m_vertices[first].uv);
            // The corners were stored in the order 1, 3, 2, so point 2 is the third vertex of the
            // face and point 3 the second.
            MapCorner(P, M, N, Point(model, model.m_point2[f]), mesh.m_vertices[first + 2].uv);
            MapCorner(P, M, N, Point(model, model.m_point3[f]), mesh.m_vertices[first + 1].uv);
        }
        mesh.faces.push_back(face);
    }

    size_t size = 8;
    size_t batches = 0;
    for (auto& [key, list] : meshes)
        for (const Mesh& m : list) {
            if (m.faces.empty()) continue;
            ++batches;
            const size_t F = m.faces.size(), V = m.m_vertices.size();
            // The 14 fixed bytes are flags 4, a single byte, material 2, face count 2, another
            // byte, index count 2 and vertex count 2. A vertex takes 17: position 6, normal 3,
            // bytes 4 and uv 4. One opaque face without labels or skin makes 8 + 14 + 2 + 51 + 6 =
            // 81 bytes in all. Any array added to the writing below must be added here too.
            size += 14 + F * (hasFaceLabels ? 4 : 2) + V * (hasVertexLabels ? 19 : 17) + F * (m.transparent ? 7 : 6) +
                    (hasSkin ? 4 + 3 * size_t(m.skinEntries) : 0);
        }
    Writer w(size);
    w.p1(2);
    w.p1(4);
    w.p1(0);
    w.p2LE(unsigned(batches));
    w.p1(0);
    w.p1(0);
    w.p1(0);
    for (auto& [key, list] : meshes)
        for (const Mesh& m : list) {
            if (m.faces.empty()) continue;
            // Each optional array has its bit, and the conditions must match the writes below: a
            // transparent mesh with vertex labels but no face labels or skin has 1 + 2 + 8 = 11.
            const uint32_t flags = 1u | (m.transparent ? 2u : 0u) | (hasFaceLabels ? 4u : 0u) |
                                   (hasVertexLabels ? 8u : 0u) | (hasSkin ? 32u : 0u);
            w.p4LE(flags);
            w.p1(0);
            // Shifted by one so that no texture (-1) is written as 0 and texture 5 as 6.
            w.p2LE(unsigned(m.material + 1) & 0xFFFF);
            w.p2LE(unsigned(m.faces.size()));
            for (const ModelFace& f : m.faces) w.p2LE(f.colour);
            if (m.transparent)
                for (const ModelFace& f : m.faces) w.p1(f.alpha);
            if (hasFaceLabels)
                for (const ModelFace& f : m.faces) w.p2LE(uint16_t(f.label));
            w.p1(1);
            w.p2LE(unsigned(m.faces.size() * 3));
            for (const ModelFace& f : m.faces)
                for (uint16_t index : f.index) w.p2LE(index);
            w.p2LE(unsigned(m.m_vertices.size()));
            for (const ModelVertex& v : m.m_vertices)
                for (int16_t c : v.position) w.p2LE(uint16_t(c));
            // Each attribute is written for all vertices before the next one begins, not vertex by
            // vertex.
            for (const ModelVertex& v : m.m_vertices)
                for (int8_t c : v.normal) w.p1(uint8_t(c));
            for (const ModelVertex& v : m.m_vertices)
                for (int8_t c : v.bytes) w.p1(uint8_t(c));
            for (const ModelVertex& v : m.m_vertices) {
                // The texture coordinates are the only big-endian values in the record.
                w.p2BE(v.uv[0]);
                w.p2BE(v.uv[1]);
            }
            if (hasVertexLabels)
                for (const ModelVertex& v : m.m_vertices) w.p2LE(uint16_t(v.label));
            if (hasSkin) {
                w.p4LE(m.skinEntries);
                // All bones come before all weights, and no count per vertex is written. A
                // vertex's run ends at a bone of 0xFFFF, a weight of 0 or its fourth pair.
                for (const ModelVertex& v : m.m_vertices)
                    for (unsigned j = 0; j < v.skinEntries; ++j) w.p2LE(v.bones[j]);
                for (const ModelVertex& v : m.m_vertices)
                    for (unsigned j = 0; j < v.skinEntries; ++j) w.p1(v.weights[j]);
            }
        }
    TVK_ASSERT_MSG(w.Bytes().size() == size, "the record's size was computed exactly");
    result.m_model = tvk::make_shared<std::vector<uint8_t>>(std::move(w.Bytes()));
    result.m_labelCentres = ExportLabelCentres(model);
    return result;
}

// Returns an empty array, not null, when there is nothing to group by. The groups are tested again
// after PrepareAnim because labels alone are enough to get past the first check.
shared_ptr<Array<::tvk::graphics::LabelData>> ExportLabelCentres(ModelUnlitImpl& model) {
    if (!model.m_vertexLabels && !model.m_vertexLabelGroups) return tvk::make_shared<Array<::tvk::graphics::LabelData>>();
    model.PrepareAnim();
    if (!model.m_vertexLabelGroups) return tvk::make_shared<Array<::tvk::graphics::LabelData>>();
    const dash3d::LabelGroups& groups = *model.m_vertexLabelGroups;
    auto centres = tvk::make_shared<Array<::tvk::graphics::LabelData>>(groups.size());
    // Every group keeps its index, even one without vertices, so the position in the array still
    // identifies the group.
    for (uint64_t g = 0; g < groups.size(); ++g) (*centres)[g] = CalculateLabelCentre(model, groups[g]);
    return centres;
}

::tvk::graphics::LabelData CalculateLabelCentre(const ModelUnlitImpl& model, const Array<int32_t>& vertices) {
    ::tvk::graphics::LabelData d;
    Vec sum(0.0f, 0.0f, 0.0f);
    for (uint64_t k = 0; k < vertices.size(); ++k) sum += Point(model, vertices[k]);
    const int n = int(vertices.size());
    if (n > 0) {
        // The mean position, with y negated like the exported vertices: points (0, 100, 0) and
        // (10, 20, 0) give (5, -60, 0). An empty group skips the division and reports a count of
        // 0.
        d.m_centre = Vec(sum.x / float(n), -(sum.y / float(n)), sum.z / float(n));
    }
    d.m_vertexCount = n;
    return d;
}

}  // namespace tvk::quellmark::heptar
