// Lighting of unlit models into lit ones, and shared lighting between
// neighbouring models.
#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "quellmark/torvik3/dash3d/heptar/model_heptar.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"

namespace tvk::quellmark::dash3d {

// Marks the vertices of the first model that met one of the second in the current ShareLight call;
// m_shareMap2 does the same for the second. An entry counts as marked only while it equals
// m_shareTic, so raising the tic clears both lists without touching them. The lists are shared by
// all models, so two calls must not overlap.
std::vector<int32_t> ModelUnlitImpl::m_shareMap;
std::vector<int32_t> ModelUnlitImpl::m_shareMap2;
// ShareLight raises this before it writes a mark, so zero-filled entries do not match on the first
// call, which uses 1.
int32_t ModelUnlitImpl::m_shareTic = 0;

namespace {

constexpr size_t kShareMarks = 10000;

// Multiplies as unsigned so that an overflow wraps instead of being undefined. 65536 * 65536 gives
// 0, which is one reason a divisor built from this must be tested before use.
int Mul32(int a, int b) { return int(uint32_t(a) * uint32_t(b)); }

}  // namespace

void ModelUnlitImpl::Init() {
    // Only ever grows: a list that ShareLight has already made larger keeps its size.
    if (m_shareMap.size() < kShareMarks) m_shareMap.resize(kShareMarks);
    if (m_shareMap2.size() < kShareMarks) m_shareMap2.resize(kShareMarks);
}

// Scales the low seven bits by lightness in 128ths and keeps the bits above them. Low bits of 64
// at lightness 96 give 6144 >> 7 = 48.
int ModelUnlit::GetColour(int hsl, int lightness) {
    const int l = (hsl & 0x7F) * lightness;
    // Products below 256, negative ones included, become 2. With the cap of 126 the result stays
    // within seven bits, so the addition cannot carry into the bits kept above.
    int light = l < 256 ? 2 : l >> 7;
    if (light > 126) light = 126;
    return (hsl & 0xFF80) + light;
}

int ModelUnlit::GetTexLight(int lightness) { return std::clamp(lightness, 2, 126); }

// Keeps the two light values on the model, so that CopyForShareLight hands them on together with
// the normals computed here.
void ModelUnlitImpl::PrepareForShareLight(int16_t ambient, int16_t contrast) {
    m_ambient = ambient;
    m_contrast = contrast;
    CalculateNormals();
}

shared_ptr<ModelLit> ModelUnlitImpl::Light(int ambient, int contrast, int lightX, int lightY, int lightZ) {
    CalculateNormals();
    const int lightLength = int(std::sqrt(double(lightX) * lightX + double(lightY) * lightY + double(lightZ) * lightZ));
    // The light's length is folded into the divisor, so lightX, lightY and lightZ need not be
    // normalised. Contrast 768 and length 100 give L = 300 and a flat divisor of 450.
    const int L = Mul32(contrast, lightLength) >> 8;
    const int flatDivisor = L + L / 2;

    shared_ptr<ModelLitImpl> lit = ModelLitImpl::Create();
    if (!lit) return lit;
    ModelLitImpl& m = *lit;
    const uint64_t faces = uint64_t(m_numFaces);
    m.m_colour1 = Array<int>(faces);
    m.m_colour2 = Array<int>(faces);
    m.m_colour3 = Array<int>(faces);

    // Keeps only mappings of type 0 that some face uses, and renumbers them without gaps. Types 0,
    // 0, 2, 0 with uses 3, 0, 1, 2 give the remap 0, -1, -1, 1 and two kept mappings.
    if (m_numT > 0 && m_faceTexCoord) {
        std::vector<int> uses(size_t(m_numT), 0);
        for (int32_t f = 0; f < m_numFaces; ++f) {
            const int tc = uint8_t((*m_faceTexCoord)[uint64_t(f)]);
            if (tc < m_numT) ++uses[size_t(tc)];
        }
        std::vector<int> remap(size_t(m_numT), -1);
        int kept = 0;
        for (int t = 0; t < m_numT; ++t)
            if (uses[size_t(t)] > 0 && m_tType[uint64_t(t)] == 0) remap[size_t(t)] = kept++;
        m.m_numT = kept;
        m.m_t1 = Array<int>(uint64_t(kept));
        m.m_t2 = Array<int>(uint64_t(kept));
        m.m_t3 = Array<int>(uint64_t(kept));
        for (int t = 0; t < m_numT; ++t) {
            const int k = remap[size_t(t)];
            if (k < 0) continue;
            // Widened through uint16_t so that an index above 32767, negative in int16_t, comes
            // out positive again.
            m.m_t1[uint64_t(k)] = uint16_t(m_t1[uint64_t(t)]);
            m.m_t2[uint64_t(k)] = uint16_t(m_t2[uint64_t(t)]);
            m.m_t3[uint64_t(k)] = uint16_t(m_t3[uint64_t(t)]);
        }
        // A new array, because the numbering changes here while this model still needs its own.
        m.m_faceTexCoord = MakeModelArray<int8_t>(faces);
        for (int32_t f = 0; f < m_numFaces; ++f) {
            const int tc = uint8_t((*m_faceTexCoord)[uint64_t(f)]);
            (*m.m_faceTexCoord)[uint64_t(f)] = int8_t(tc < m_numT ? remap[size_t(tc)] : -1);
        }
    }

    auto cornerLight = [&](int v) {
        const uint64_t k = uint64_t(v);
        const PointNormal* p = &(*m_pointNormals)[k];
        // A vertex that ShareLight matched uses the summed normal; m_c of 0 means no match, and
        // the vertex keeps its own.
        if (m_sharedPointNormals && (*m_sharedPointNormals)[k].m_c != 0) p = &(*m_sharedPointNormals)[k];
        TVK_ASSERT_MSG(p->m_c != 0, "p.m_c != 0");
        const int divisor = Mul32(L, p->m_c);
        // Happens for a zero light vector or a weak contrast: contrast 2 and length 100 give 200
        // >> 8 = 0. The corner then gets the ambient value alone.
        if (divisor == 0) return ambient;
        return ambient + (Mul32(lightX, p->m_x) + Mul32(lightY, p->m_y) + Mul32(lightZ, p->m_z)) / divisor;
    };
    for (int32_t f = 0; f < m_numFaces; ++f) {
        const uint64_t i = uint64_t(f);
        const int r = m_faceRenderType ? (*m_faceRenderType)[i] : 0;
        const int a = m_faceAlpha ? uint8_t((*m_faceAlpha)[i]) : 0;
        const int t = m_faceTexture ? (*m_faceTexture)[i] : -1;
        // Alpha 254 and 255 override the stored render type: a face of type 0 with alpha 255 is
        // handled as type 2.
        const int e = a == 254 ? 3 : a == 255 ? 2 : r;
        const int colour = (*m_faceColour)[i] & 0xFFFF;
        if (e == 0) {
            const int l1 = cornerLight(m_point1[i]), l2 = cornerLight(m_point2[i]), l3 = cornerLight(m_point3[i]);
            if (t == -1) {
                m.m_colour1[i] = GetColour(colour, l1);
                m.m_colour2[i] = GetColour(colour, l2);
                m.m_colour3[i] = GetColour(colour, l3);
            } else {
                m.m_colour1[i] = GetTexLight(l1);
                m.m_colour2[i] = GetTexLight(l2);
                m.m_colour3[i] = GetTexLight(l3);
            }
        } else if (e == 1) {
            const FaceNormal n = m_faceNormals ? (*m_faceNormals)[i] : FaceNormal{};
            const int dot = Mul32(lightX, n.x) + Mul32(lightY, n.y) + Mul32(lightZ, n.z);
            const int l = ambient + (flatDivisor == 0 ? 0 : dot / flatDivisor);
            m.m_colour1[i] = t == -1 ? GetColour(colour, l) : GetTexLight(l);
            // One value serves the whole face, so m_colour2 is not written and -1 in the third
            // slot tells this apart from three corner values.
            m.m_colour3[i] = -1;
        } else if (e == 3 && t == -1) {
            m.m_colour1[i] = 128;
            m.m_colour3[i] = -1;
        } else {
            // Takes type 2, types not handled above, and type 3 on a textured face.
            m.m_colour3[i] = -2;
        }
    }

    PrepareAnim();
    CopyShapeAndLabels(*this, m);
    m.m_facePriority = m_facePriority;
    m.m_faceAlpha = m_faceAlpha;
    m.m_faceTexture = m_faceTexture;
    m.m_skinBones = m_skinBones;
    m.m_skinWeights = m_skinWeights;
    m.m_priority = int8_t(m_priority);
    m.m_modelId = m_modelId;
    return lit;
}

// The render types get an array of their own because ShareLight writes into it; without that,
// hiding a face in the copy could hide it in the source too.
shared_ptr<ModelUnlit> ModelUnlitImpl::CopyForShareLight() {
    auto copy = make_shared<ModelUnlitImpl>();
    ModelUnlitImpl& c = *copy;
    c.m_modelId = m_modelId;
    CopyShapeAndLabels(*this, c);
    c.m_numT = m_numT;
    c.m_priority = m_priority;
    c.m_ambient = m_ambient;
    c.m_contrast = m_contrast;
    c.m_tType = m_tType;
    c.m_t1 = m_t1;
    c.m_t2 = m_t2;
    c.m_t3 = m_t3;
    c.m_faceRenderType = CopyModelArray(m_faceRenderType);  // shared lighting hides faces in it
    c.m_facePriority = m_facePriority;
    c.m_faceAlpha = m_faceAlpha;
    c.m_faceTexCoord = m_faceTexCoord;
    c.m_faceColour = m_faceColour;
    c.m_faceTexture = m_faceTexture;
    c.m_pointNormals = m_pointNormals;
    c.m_faceNormals = m_faceNormals;
    return copy;
}

// Both models must be of the same kind before the casts. The tests after the assertions turn a
// mixed pair away even where an assertion lets execution go on.
void ModelUnlit::ShareLight(ModelUnlit& a, ModelUnlit& b, int dx, int dy, int dz, bool hideFaces) {
    if (a.IsForHeptar()) {
        TVK_ASSERT_MSG(b.IsForHeptar(), "m2.IsForHeptar()");
        if (!b.IsForHeptar()) return;
        ModelHeptarUnlit::ShareLight(static_cast<ModelHeptarUnlit&>(a), static_cast<ModelHeptarUnlit&>(b), dx, dy, dz,
                                     hideFaces);
        return;
    }
    TVK_ASSERT_MSG(!b.IsForHeptar(), "!m2.IsForHeptar()");
    if (b.IsForHeptar()) return;
    ModelUnlitImpl::ShareLight(static_cast<ModelUnlitImpl&>(a), static_cast<ModelUnlitImpl&>(b), dx, dy, dz,
                               hideFaces);
}

// Moves each vertex of a into b's space by subtracting the offset and looks for b's vertices at
// exactly that position: with dx = 128, x = 128 in a meets x = 0 in b. Bounds and normals must be
// ready first, since the search reads both.
void ModelUnlitImpl::ShareLight(ModelUnlitImpl& a, ModelUnlitImpl& b, int dx, int dy, int dz, bool hideFaces) {
    a.CalcBoundingCube();
    a.CalculateNormals();
    b.CalcBoundingCube();
    b.CalculateNormals();
    // The marks grow to the largest model seen, so big models share too.
    if (m_shareMap.size() < size_t(a.m_numPoints)) m_shareMap.resize(size_t(a.m_numPoints));
    if (m_shareMap2.size() < size_t(b.m_numPoints)) m_shareMap2.resize(size_t(b.m_numPoints));
    ++m_shareTic;
    int count = 0;
    const Array<PointNormal>& na = *a.m_pointNormals;
    const Array<PointNormal>& nb = *b.m_pointNormals;
    for (int32_t j = 0; j < a.m_numPoints; ++j) {
        const uint64_t ja = uint64_t(j);
        if (na[ja].m_c == 0) continue;
        const int x = a.m_pointX[ja] - dx, y = a.m_pointY[ja] - dy, z = a.m_pointZ[ja] - dz;
        // Skips the scan over b for a vertex outside its bounds. Height is tested against m_maxY
        // only, as the bounds hold no lowest y.
        if (y > b.m_maxY || x < b.m_minX || x > b.m_maxX || z < b.m_minZ || z > b.m_maxZ) continue;
        for (int32_t k = 0; k < b.m_numPoints; ++k) {
            const uint64_t kb = uint64_t(k);
            // The scan goes on after a match, so several vertices of b at one position each add
            // their normal, and count is a number of pairs.
            if (b.m_pointX[kb] != x || b.m_pointZ[kb] != z || b.m_pointY[kb] != y || nb[kb].m_c == 0) continue;
            if (!a.m_sharedPointNormals) a.m_sharedPointNormals = MakeModelArray<PointNormal>(uint64_t(a.m_numPoints));
            if (!b.m_sharedPointNormals) b.m_sharedPointNormals = MakeModelArray<PointNormal>(uint64_t(b.m_numPoints));
            PointNormal& p1 = (*a.m_sharedPointNormals)[ja];
            PointNormal& p2 = (*b.m_sharedPointNormals)[kb];
            // The first match starts the sum from the vertex's own normal; later neighbours add to
            // it.
            if (p1.m_c == 0) p1 = na[ja];
            if (p2.m_c == 0) p2 = nb[kb];
            // Adds the other model's own normal, not its running sum, so light from a third model
            // does not leak through. Own counts of 3 and 2 give 5 on both sides.
            p1.m_x += nb[kb].m_x, p1.m_y += nb[kb].m_y, p1.m_z += nb[kb].m_z, p1.m_c += nb[kb].m_c;
            p2.m_x += na[ja].m_x, p2.m_y += na[ja].m_y, p2.m_z += na[ja].m_z, p2.m_c += na[ja].m_c;
            TVK_ASSERT_MSG(p1.m_c != 0, "a shared vertex normal summed no faces");
            TVK_ASSERT_MSG(p2.m_c != 0, "a shared vertex normal summed no faces");
            m_shareMap[size_t(j)] = m_shareTic;
            m_shareMap2[size_t(k)] = m_shareTic;
            ++count;
        }
    }
    // Fewer than three matches cannot cover the three distinct corners of a triangle.
    if (count < 3 || !hideFaces) return;
    auto hide = [](ModelUnlitImpl& m, const std::vector<int32_t>& marks) {
        for (int32_t f = 0; f < m.m_numFaces; ++f) {
            const uint64_t i = uint64_t(f);
            // A face is hidden only if all three corners were matched in this call; older marks
            // hold a lower tic.
            if (marks[size_t(m.m_point1[i])] != m_shareTic || marks[size_t(m.m_point2[i])] != m_shareTic ||
                marks[size_t(m.m_point3[i])] != m_shareTic)
                continue;
            if (!m.m_faceRenderType) m.m_faceRenderType = MakeModelArray<int8_t>(uint64_t(m.m_numFaces));
            (*m.m_faceRenderType)[i] = 2;
        }
    };
    // Each list is indexed by its own model's vertices, so the pairing must match the loop above.
    hide(a, m_shareMap);
    hide(b, m_shareMap2);
}

}  // namespace tvk::quellmark::dash3d
