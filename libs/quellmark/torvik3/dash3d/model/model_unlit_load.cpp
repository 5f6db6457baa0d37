// Decoding of the four stored model layouts. Each keeps its header at the end
// of the record; the sections are located from the header's counts and
// lengths and read in parallel through one cursor each. Records come from
// the asset servers and are checked: the sections must fit before the
// header, every read must stay inside the record and every corner, mapping
// and mapping reference must name something that exists, or the record is
// refused and the model left empty.
#include "logger/logger.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/utils/multi_cursor_packet_helper.h"
#include "quellmark/torvik3/dash3d/heptar/model_heptar.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"

namespace tvk::quellmark::dash3d {

using torvik3::MultiCursorPacketHelper;

// Chooses the decoder from the last two bytes: FF FD and FF FF lead to LoadOb3, FF FE to LoadOb2,
// and any other pair to LoadOb2's older layout, which has no marker and ends in a header field.
// The id is set first because MakeEmpty carries it over. A null or too short record takes the same
// path as one that fails to decode.
ModelUnlitImpl::ModelUnlitImpl(const uint8_t* data, uint64_t length, int32_t id) {
    m_modelId = id;
    bool ok = false;
    if (data != nullptr && length >= 2) {
        const uint8_t last = data[length - 1], before = data[length - 2];
        if (before == 0xFF && last == 0xFD)
            ok = LoadOb3(data, length, false);
        else if (before == 0xFF && last == 0xFE)
            ok = LoadOb2(data, length, false);
        else if (before == 0xFF && last == 0xFF)
            ok = LoadOb3(data, length, true);
        else
            ok = LoadOb2(data, length, true);
    }
    if (!ok) {
        LOG_WARN("Model %d: record of %llu bytes does not decode; model left empty", id,
                 static_cast<unsigned long long>(length));
        MakeEmpty();
    }
}

// A decoder may fail after filling some arrays, so the whole model is replaced by a fresh one. The
// id is saved around the assignment, which would otherwise reset it.
void ModelUnlitImpl::MakeEmpty() {
    const int32_t id = m_modelId;
    *this = ModelUnlitImpl();
    m_modelId = id;
}

// Both decoders call this once all corners and mappings are read. Corners must lie in 0 to
// m_numPoints - 1, so a record with faces but no vertices is refused.
bool ModelUnlitImpl::CheckIndices() const {
    for (int32_t f = 0; f < m_numFaces; ++f) {
        const uint64_t i = uint64_t(f);
        if (m_point1[i] < 0 || m_point1[i] >= m_numPoints || m_point2[i] < 0 || m_point2[i] >= m_numPoints ||
            m_point3[i] < 0 || m_point3[i] >= m_numPoints)
            return false;
        if (m_faceTexCoord) {
            // Read unsigned: 255 (-1) is no mapping, 0..254 a mapping index.
            const int tc = uint8_t((*m_faceTexCoord)[i]);
            // With three mappings, 0 to 2 and 255 pass, and 3 is refused.
            if (tc != 255 && tc >= m_numT) return false;
        }
    }
    for (int32_t t = 0; t < m_numT; ++t) {
        const uint64_t i = uint64_t(t);
        // LoadOb3 reads corners for kind 0 only, so the other kinds have none to check.
        if (m_tType[i] != 0) continue;
        // The corners are signed 16-bit: a stored 40000 reads as -25536 and is refused by the test
        // for negatives.
        if (m_t1[i] < 0 || m_t1[i] >= m_numPoints || m_t2[i] < 0 || m_t2[i] >= m_numPoints || m_t3[i] < 0 ||
            m_t3[i] >= m_numPoints)
            return false;
    }
    return true;
}

namespace {

// Cursor 2 gives a type per face and cursor 1 the differences. The corners a, b and c carry over
// from face to face, so the faces must be read in order. Type 1 with 5, 2, -1 gives 5, 7, 6; type
// 2 with 3 then gives 5, 6, 9; type 3 with 1 gives 9, 6, 10; type 4 with 1 gives 6, 9, 11.
void ReadFaceIndices(MultiCursorPacketHelper& h, int32_t faces, Array<int32_t>& p1, Array<int32_t>& p2,
                     Array<int32_t>& p3) {
    int a = 0, b = 0, c = 0;
    for (int32_t f = 0; f < faces; ++f) {
        const uint8_t type = h.g1(2);
        if (type == 1) {
            a = c + h.gSmart(1);
            b = a + h.gSmart(1);
            c = b + h.gSmart(1);
        } else if (type == 2) {
            // The old c must be saved before c moves on, here and in type 3.
            b = c;
            c += h.gSmart(1);
        } else if (type == 3) {
            a = c;
            c += h.gSmart(1);
        } else if (type == 4) {
            std::swap(a, b);
            c += h.gSmart(1);
        } else {
            continue;  // no corners of its own; refused later unless 0 is a vertex
        }
        p1[uint64_t(f)] = a;
        p2[uint64_t(f)] = b;
        p3[uint64_t(f)] = c;
    }
}

// Positions are running sums from 0, and each flag bit says whether an axis has a difference
// stored. Without its bit, an axis keeps the previous vertex's value and its cursor stays put.
void ReadVertices(MultiCursorPacketHelper& h, int32_t count, Array<int32_t>& xs, Array<int32_t>& ys, Array<int32_t>& zs,
                  Array<int32_t>* labels) {
    int x = 0, y = 0, z = 0;
    for (int32_t v = 0; v < count; ++v) {
        const uint8_t flags = h.g1(1);
        if (flags & 1) x += h.gSmart(2);
        if (flags & 2) y += h.gSmart(3);
        if (flags & 4) z += h.gSmart(4);
        xs[uint64_t(v)] = x;
        ys[uint64_t(v)] = y;
        zs[uint64_t(v)] = z;
        if (labels) (*labels)[uint64_t(v)] = h.g1(5);
    }
}

// Each vertex has a count byte followed by that many pairs, bone value first, so two pairs take
// five bytes. The loop stops at the first failed read, which keeps a cut-off record from going
// through all remaining vertices.
void ReadSkin(MultiCursorPacketHelper& h, int32_t count, LabelGroups& bones, LabelGroups& weights) {
    for (int32_t v = 0; v < count && h.Ok(); ++v) {
        const int n = h.g1(5);
        Array<int32_t> b(static_cast<uint64_t>(n)), w(static_cast<uint64_t>(n));
        for (int k = 0; k < n; ++k) {
            b[uint64_t(k)] = h.g1(5);
            w[uint64_t(k)] = h.g1(5);
        }
        bones[uint64_t(v)] = std::move(b);
        weights[uint64_t(v)] = std::move(w);
    }
}

// The vertex pass: cursors 1 to 5 start at the flags, the three axes and the
// labels; with skin (bones given) the labels' cursor goes on into it.
struct VertexStreams {
    uint64_t flags, xs, ys, zs, labels;
};

void ReadVertexPass(MultiCursorPacketHelper& h, const VertexStreams& at, int32_t count, Array<int32_t>& xs,
                    Array<int32_t>& ys, Array<int32_t>& zs, Array<int32_t>* labels, LabelGroups* bones,
                    LabelGroups* weights) {
    // The place in this list is the cursor number ReadVertices uses: flags 1, x 2, y 3, z 4,
    // labels 5.
    h.SetPositions({at.flags, at.xs, at.ys, at.zs, at.labels});
    ReadVertices(h, count, xs, ys, zs, labels);
    // Must come after ReadVertices, because only then has cursor 5 passed the labels that stand
    // before the skin data.
    if (bones != nullptr && weights != nullptr && count > 0) ReadSkin(h, count, *bones, *weights);
}

// The plain mapping triangle t: three vertex indices from cursor 1.
void ReadMappingCorners(MultiCursorPacketHelper& h, uint64_t t, Array<int16_t>& t1, Array<int16_t>& t2,
                        Array<int16_t>& t3) {
    t1[t] = int16_t(h.g2(1));
    t2[t] = int16_t(h.g2(1));
    t3[t] = int16_t(h.g2(1));
}

// The counts and flags both layouts' headers open with; the header starts
// at `at`, and cursor 1 reads on from them.
struct HeaderStart {
    // The decoders unpack these members by position, so their order must match the names listed
    // there.
    int32_t vertices = 0, faces = 0, mappings = 0;
    bool faceFlags = false;  // render types (layout 3) or face info (layout 2)
    int priority = 0;
    bool hasAlpha = false, hasFaceLabels = false;
};

// Takes nine bytes and leaves cursor 1 on the fields that differ between layouts. A flag is set
// only by the value 1; any other byte counts as off.
HeaderStart ReadHeaderStart(MultiCursorPacketHelper& h, uint64_t at) {
    h.SetPos(1, at);
    HeaderStart start;
    start.vertices = h.g2(1);
    start.faces = h.g2(1);
    start.mappings = h.g1(1);
    start.faceFlags = h.g1(1) == 1;
    start.priority = h.g1(1);
    start.hasAlpha = h.g1(1) == 1;
    start.hasFaceLabels = h.g1(1) == 1;
    return start;
}

// Sections laid one after another from a start: each Next gives where a
// section begins and steps over it, unless the record leaves it out.
class SectionLayout {
public:
    explicit SectionLayout(uint64_t start) : m_pos(start) {}
    uint64_t Next(uint64_t length, bool present = true) {
        const uint64_t start = m_pos;
        // A section left out gets the same start as the one after it. From 4, Next(10) gives 4,
        // Next(6, false) gives 14 and the following call gives 14 again. Callers must therefore
        // skip reading it under the same condition.
        if (present) m_pos += length;
        return start;
    }
    // Where the next section would begin: the last one runs on from here.
    uint64_t Here() const { return m_pos; }

private:
    uint64_t m_pos;
};

}  // namespace

// The arrays every layout has, and those its flags ask for; the layout's
// own face arrays are made by its decoder.
void ModelUnlitImpl::AllocateCommon(int32_t V, int32_t F, int32_t T, int priority, bool hasVertexLabels, bool hasAlpha,
                                    bool hasFaceLabels, bool hasSkin) {
    m_numPoints = V;
    m_numFaces = F;
    m_numT = T;
    m_pointX = Array<int32_t>(uint64_t(V));
    m_pointY = Array<int32_t>(uint64_t(V));
    m_pointZ = Array<int32_t>(uint64_t(V));
    m_point1 = Array<int32_t>(uint64_t(F));
    m_point2 = Array<int32_t>(uint64_t(F));
    m_point3 = Array<int32_t>(uint64_t(F));
    // A priority of 255 means one value per face: m_priority keeps its default and m_facePriority
    // is made instead. Any other value holds for the whole model.
    if (priority != 255) m_priority = uint8_t(priority);
    if (hasVertexLabels) m_vertexLabels = MakeModelArray<int32_t>(uint64_t(V));
    if (priority == 255) m_facePriority = MakeModelArray<int8_t>(uint64_t(F));
    if (hasAlpha) m_faceAlpha = MakeModelArray<int8_t>(uint64_t(F));
    if (hasFaceLabels) m_faceLabels = MakeModelArray<int32_t>(uint64_t(F));
    if (hasSkin) {
        m_skinBones = make_shared<LabelGroups>(uint64_t(V));
        m_skinWeights = make_shared<LabelGroups>(uint64_t(V));
    }
    m_faceColour = MakeModelArray<int16_t>(uint64_t(F));
    if (T > 0) {
        m_tType = Array<int8_t>(uint64_t(T));
        m_t1 = Array<int16_t>(uint64_t(T));
        m_t2 = Array<int16_t>(uint64_t(T));
        m_t3 = Array<int16_t>(uint64_t(T));
    }
}

bool ModelUnlitImpl::LoadOb3(const uint8_t* data, uint64_t length, bool engine200) {
    // The 26 bytes are nine common ones, three flags, six two-byte lengths and the two marker
    // bytes. The 23-byte form lacks the skin flag and the vertex label length.
    const uint64_t footer = engine200 ? 23 : 26;
    if (length < footer) return false;
    MultiCursorPacketHelper h(data, length);
    const auto [V, F, T, hasRenderTypes, priority, hasAlpha, hasFaceLabels] = ReadHeaderStart(h, length - footer);
    const bool hasTextures = h.g1(1) == 1;
    const bool hasVertexLabels = h.g1(1) == 1;
    const bool hasSkin = engine200 ? false : h.g1(1) == 1;
    const uint64_t lenX = h.g2(1), lenY = h.g2(1), lenZ = h.g2(1), lenIndices = h.g2(1), lenTexCoords = h.g2(1);
    // The older form has one label byte per vertex, so the length follows from V. The newer one
    // stores it, since skin data may follow the labels in the same section.
    const uint64_t lenVertexLabels = engine200 ? (hasVertexLabels ? uint64_t(V) : 0) : h.g2(1);
    if (!h.Ok()) return false;
    const uint64_t body = length - footer;
    // The mapping kinds fill the first T bytes and are read before the full section check, so they
    // need this one of their own.
    if (uint64_t(T) > body) return false;

    // V and F come from two-byte fields and T from one byte, which bounds these allocations before
    // the sections have been checked.
    AllocateCommon(V, F, T, priority, hasVertexLabels, hasAlpha, hasFaceLabels, hasSkin);
    if (hasRenderTypes) m_faceRenderType = MakeModelArray<int8_t>(uint64_t(F));
    if (hasTextures) m_faceTexture = MakeModelArray<int16_t>(uint64_t(F));
    if (hasTextures && T > 0) m_faceTexCoord = MakeModelArray<int8_t>(uint64_t(F));

    // Pass 0: mapping kinds, which size the mapping sections.
    h.SetPos(1, 0);
    uint64_t plainCount = 0, otherCount = 0, kind2Count = 0;
    for (int32_t t = 0; t < T; ++t) {
        const int8_t kind = h.g1s(1);
        m_tType[uint64_t(t)] = kind;
        if (kind == 0) ++plainCount;
        if (kind >= 1 && kind <= 3) ++otherCount;
        if (kind == 2) ++kind2Count;
    }

    // The sections start after the T kind bytes. The order of the Next calls is the order in the
    // record, so moving one shifts every section behind it.
    SectionLayout layout{uint64_t(T)};
    const uint64_t vertexFlags = layout.Next(uint64_t(V));
    const uint64_t renderTypes = layout.Next(uint64_t(F), hasRenderTypes);
    const uint64_t compression = layout.Next(uint64_t(F));
    const uint64_t priorities = layout.Next(uint64_t(F), priority == 255);
    const uint64_t faceLabels = layout.Next(uint64_t(F), hasFaceLabels);
    const uint64_t vertexLabels = layout.Next(lenVertexLabels);
    const uint64_t alpha = layout.Next(uint64_t(F), hasAlpha);
    const uint64_t indices = layout.Next(lenIndices);
    const uint64_t textures = layout.Next(2 * uint64_t(F), hasTextures);
    const uint64_t texCoords = layout.Next(lenTexCoords);
    const uint64_t colours = layout.Next(2 * uint64_t(F));
    const uint64_t xs = layout.Next(lenX);
    const uint64_t ys = layout.Next(lenY);
    const uint64_t zs = layout.Next(lenZ);
    // Kinds 0, 0, 1, 2 take 6 * 2 + 17 * 2 + 2 * 1 = 48 bytes. Only the plain corners at the front
    // are read later; the rest is counted to find the light block.
    const uint64_t plain = layout.Next(6 * plainCount + 17 * otherCount + 2 * kind2Count);
    const uint64_t light = layout.Here();
    // The extra byte is the light type, which is present even when there is no light.
    if (light + 1 > body) return false;

    // Pass 1: vertices, their labels and skin.
    ReadVertexPass(h, {vertexFlags, xs, ys, zs, vertexLabels}, V, m_pointX, m_pointY, m_pointZ,
                   hasVertexLabels ? m_vertexLabels.get() : nullptr, hasSkin ? &*m_skinBones : nullptr,
                   hasSkin ? &*m_skinWeights : nullptr);

    // Pass 2: per-face data.
    h.SetPositions({colours, renderTypes, priorities, alpha, faceLabels, textures, texCoords});
    for (int32_t f = 0; f < F; ++f) {
        const uint64_t i = uint64_t(f);
        (*m_faceColour)[i] = int16_t(h.g2(1));
        if (hasRenderTypes) (*m_faceRenderType)[i] = h.g1s(2);
        if (priority == 255) (*m_facePriority)[i] = h.g1s(3);
        if (hasAlpha) (*m_faceAlpha)[i] = h.g1s(4);
        if (hasFaceLabels) (*m_faceLabels)[i] = h.g1(5);
        // Stored one higher than the texture number, so 0 becomes -1, no texture.
        if (hasTextures) (*m_faceTexture)[i] = int16_t(h.g2(6) - 1);
        // Cursor 7 moves only for textured faces, so this section can be shorter than F and needs
        // its stored length. The value is also one higher: 0 means no mapping and 1 means mapping
        // 0. The array exists only together with m_faceTexture, so the second test can read that.
        if (m_faceTexCoord && (*m_faceTexture)[i] != -1) (*m_faceTexCoord)[i] = int8_t(h.g1(7) - 1);
    }

    // Pass 3: corners.
    h.SetPositions({indices, compression});
    ReadFaceIndices(h, F, m_point1, m_point2, m_point3);

    // Pass 4: plain mapping triangles.
    h.SetPos(1, plain);
    for (int32_t t = 0; t < T; ++t) {
        if (m_tType[uint64_t(t)] == 0) ReadMappingCorners(h, uint64_t(t), m_t1, m_t2, m_t3);
    }

    // Pass 5: the light block.
    h.SetPos(1, light);
    const uint8_t lightType = h.g1(1);
    // Type 0 ends the block and leaves m_lightSource unset; otherwise ten more bytes follow.
    if (lightType != 0) {
        m_lightSource = make_shared<LightSource>();
        m_lightSource->m_type = lightType;
        m_lightSource->m_a = h.g2(1);
        m_lightSource->m_b = h.g2(1);
        m_lightSource->m_c = h.g2(1);
        m_lightSource->m_d = int32_t(h.g4(1));
    }
    // The passes do not test each read, so a failed one is caught here. The indices are checked
    // only if all reads succeeded.
    return h.Ok() && CheckIndices();
}

bool ModelUnlitImpl::LoadOb2(const uint8_t* data, uint64_t length, bool engine200) {
    // The 18 bytes are nine common ones, one flag and four two-byte lengths, with no marker. The
    // 23-byte form adds the skin flag, the vertex label length and the two marker bytes.
    const uint64_t footer = engine200 ? 18 : 23;
    if (length < footer) return false;
    MultiCursorPacketHelper h(data, length);
    const auto [V, F, T, hasFaceInfo, priority, hasAlpha, hasFaceLabels] = ReadHeaderStart(h, length - footer);
    const bool hasVertexLabels = h.g1(1) == 1;
    const bool hasSkin = engine200 ? false : h.g1(1) == 1;
    const uint64_t lenX = h.g2(1), lenY = h.g2(1);
    // The value is not kept, but the read must stay: without it lenIndices would take the z
    // length.
    h.g2(1);  // the z section runs up to the header
    uint64_t lenIndices = h.g2(1);
    if (lenIndices == 65535) lenIndices = 0;
    const uint64_t lenVertexLabels = engine200 ? (hasVertexLabels ? uint64_t(V) : 0) : h.g2(1);
    if (!h.Ok()) return false;
    const uint64_t body = length - footer;

    AllocateCommon(V, F, T, priority, hasVertexLabels, hasAlpha, hasFaceLabels, hasSkin);
    if (hasFaceInfo) {
        m_faceRenderType = MakeModelArray<int8_t>(uint64_t(F));
        m_faceTexCoord = MakeModelArray<int8_t>(uint64_t(F));
        m_faceTexture = MakeModelArray<int16_t>(uint64_t(F));
    }

    SectionLayout layout{0};
    const uint64_t vertexFlags = layout.Next(uint64_t(V));
    const uint64_t compression = layout.Next(uint64_t(F));
    const uint64_t priorities = layout.Next(uint64_t(F), priority == 255);
    const uint64_t faceLabels = layout.Next(uint64_t(F), hasFaceLabels);
    const uint64_t faceInfo = layout.Next(uint64_t(F), hasFaceInfo);
    const uint64_t vertexLabels = layout.Next(lenVertexLabels);
    const uint64_t alpha = layout.Next(uint64_t(F), hasAlpha);
    const uint64_t indices = layout.Next(lenIndices);
    const uint64_t colours = layout.Next(2 * uint64_t(F));
    // Every mapping is plain in this layout, so each takes exactly three two-byte corners.
    const uint64_t mappings = layout.Next(6 * uint64_t(T));
    const uint64_t xs = layout.Next(lenX);
    const uint64_t ys = layout.Next(lenY);
    const uint64_t zs = layout.Here();
    // Equality is allowed, as the z section may be empty. Its end is not known from the layout, so
    // z reads are covered by the Ok test further down.
    if (zs > body) return false;

    ReadVertexPass(h, {vertexFlags, xs, ys, zs, vertexLabels}, V, m_pointX, m_pointY, m_pointZ,

                   hasVertexLabels ? m_vertexLabels.get() : nullptr, hasSkin ? &*m_skinBones : nullptr,

                   hasSkin ? &*m_skinWeights : nullptr);

    h.SetPositions({colours, faceInfo, priorities, alpha, faceLabels});
    bool anyFlat = false, anyTextured = false;
    for (int32_t f = 0; f < F; ++f) {
        const uint64_t i = uint64_t(f);
        (*m_faceColour)[i] = int16_t(h.g2(1));
        if (hasFaceInfo) {
            const uint8_t info = h.g1(2);
            (*m_faceRenderType)[i] = int8_t(info & 1);
            if (info & 1) anyFlat = true;
            // Bit 0 is the render type, bit 1 says the face is textured and the upper six bits are
            // the mapping. Info 14 gives type 0, textured, mapping 3. The colour field then holds
            // the texture number, so it must be copied before 127 replaces it.
            if (info & 2) {
                (*m_faceTexCoord)[i] = int8_t(info >> 2);
                (*m_faceTexture)[i] = (*m_faceColour)[i];
                (*m_faceColour)[i] = 127;
                // A stored 65535 reads as -1, which means no texture, so it does not keep the
                // array alive.
                if ((*m_faceTexture)[i] != -1) anyTextured = true;
            } else {
                (*m_faceTexCoord)[i] = -1;
                (*m_faceTexture)[i] = -1;
            }
        }
        if (priority == 255) (*m_facePriority)[i] = h.g1s(3);
        if (hasAlpha) (*m_faceAlpha)[i] = h.g1s(4);
        if (hasFaceLabels) (*m_faceLabels)[i] = h.g1(5);
    }

    h.SetPositions({indices, compression});
    ReadFaceIndices(h, F, m_point1, m_point2, m_point3);

    h.SetPos(1, mappings);
    for (int32_t t = 0; t < T; ++t) {
        // This layout stores no kinds. Setting 0 makes CheckIndices test the corners of every
        // mapping.
        m_tType[uint64_t(t)] = 0;
        ReadMappingCorners(h, uint64_t(t), m_t1, m_t2, m_t3);
    }
    // Must come before the step below, which uses each face's mapping number as an index into
    // m_t1, m_t2 and m_t3.
    if (!h.Ok() || !CheckIndices()) return false;

    // Faces whose mapping is their own corners map the texture onto
    // themselves; arrays that no face needs are dropped.
    if (m_faceTexCoord) {
        bool realMapping = false;
        for (int32_t f = 0; f < F; ++f) {
            const uint64_t i = uint64_t(f);
            const int tc = uint8_t((*m_faceTexCoord)[i]);
            if (tc == 255) continue;
            const uint64_t t = uint64_t(tc);
            // The corners must agree in order as well: face 4, 9, 2 matches mapping 4, 9, 2 but
            // not 9, 4, 2.
            if (m_t1[t] == m_point1[i] && m_t2[t] == m_point2[i] && m_t3[t] == m_point3[i])
                (*m_faceTexCoord)[i] = -1;
            else
                realMapping = true;
        }
        if (!realMapping) m_faceTexCoord = SharedModelArray<int8_t>();
    }
    // Light reads a missing texture array as -1 and a missing render type array as 0 for every
    // face, so dropping them does not change its result.
    if (!anyTextured) m_faceTexture = SharedModelArray<int16_t>();
    if (!anyFlat) m_faceRenderType = SharedModelArray<int8_t>();
    return true;
}

// Returns null when the file is not ready or is empty, but an empty model when the bytes do not
// decode, so callers see two different outcomes. The id packs the group above the low 16 bits:
// group 5, file 3 gives 327683.
shared_ptr<ModelUnlit> ModelUnlitImpl::Load(torvik3::Cask& archive, int group, int file) {
    torvik3::CaskPacketPtr packet;
    if (archive.GetFile(packet, group, file) != torvik3::StatusReady() || !packet || packet->GetSize() == 0)
        return shared_ptr<ModelUnlit>();
    // Starts at the packet's current position, not at its first byte. The decoders keep no pointer
    // to these bytes, so the packet may go once the model is built.
    const uint8_t* bytes = packet->GetDataPtr() + packet->GetPos();
    const uint64_t length = packet->GetSize() - packet->GetPos();
    auto model = make_shared<ModelUnlitImpl>(bytes, length, group << 16 | file);
    return model;
}

// The global switch decides the kind of every model loaded here, and flag matters only to the
// Heptar loader. ShareLight needs both its models to be of one kind, so the switch should not
// change between loading models that will share light.
shared_ptr<ModelUnlit> ModelUnlit::Load(torvik3::Cask& archive, int group, int file, bool flag) {
    if (g_usingHeptar) return ModelHeptarUnlit::Load(archive, group, file, flag);
    return ModelUnlitImpl::Load(archive, group, file);
}

}  // namespace tvk::quellmark::dash3d
