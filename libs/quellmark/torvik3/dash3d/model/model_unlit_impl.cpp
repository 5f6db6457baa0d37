/*
 * Holds the editable classic model, which is filled piece by piece, merged from several parts or
 * copied from another model, and then turned, scaled, recoloured or bent to the ground. Points
 * enter through AddPoint, which merges equal positions, so the vertex arrays can be longer than
 * m_numPoints and the counts bound the loops. The vertex transforms end in GeometryChanged, which
 * drops normals and bounds; CalculateNormals and CalcBoundingCube work them out again on their
 * next call. Per-face and label arrays sit behind handles that copies can share. ModelUnlit's
 * Combine and Copy choose between this model and the version-7 one.
 */
#include "quellmark/torvik3/dash3d/model/model_unlit_impl.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>

#include "core/assert.h"
#include "quellmark/torvik3/dash3d/heptar/model_heptar.h"
#include "quellmark/torvik3/dash3d/model/vertex_ops.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"

namespace tvk::quellmark::dash3d {

using vertex_ops::Mul32;
using vertex_ops::Sub32;

namespace {

std::atomic<uint64_t> g_nextUniqueId{0};

// The cast itself checks nothing, so the caller must pass a classic model; the assertion is the
// only guard.
const ModelUnlitImpl& Classic(const ModelUnlit& m) {
    TVK_ASSERT_MSG(m.IsForHeptar() == false, "mu.IsForHeptar() == false");
    return static_cast<const ModelUnlitImpl&>(m);
}

}  // namespace

// The counter is raised before it is read, so the first id is 1 and 0 can stand for no id.
UniqueModelSource::UniqueModelSource() : m_uniqueId(++g_nextUniqueId) {}

// Reserves room only: AddPoint, AddFace and AddAxisTemplate then fill the arrays and raise the
// counts. They do not check these sizes, so the maxima must cover everything that will be added. A
// negative maximum counts as zero, and without mappings the mapping arrays are not allocated.
ModelUnlitImpl::ModelUnlitImpl(int32_t maxPoints, int32_t maxFaces, int32_t maxT) {
    const uint64_t p = uint64_t(std::max(maxPoints, 0)), f = uint64_t(std::max(maxFaces, 0));
    m_pointX = Array<int32_t>(p);
    m_pointY = Array<int32_t>(p);
    m_pointZ = Array<int32_t>(p);
    m_vertexLabels = MakeModelArray<int32_t>(p);
    m_point1 = Array<int32_t>(f);
    m_point2 = Array<int32_t>(f);
    m_point3 = Array<int32_t>(f);
    m_faceRenderType = MakeModelArray<int8_t>(f);
    m_facePriority = MakeModelArray<int8_t>(f);
    m_faceAlpha = MakeModelArray<int8_t>(f);
    m_faceTexCoord = MakeModelArray<int8_t>(f);
    m_faceColour = MakeModelArray<int16_t>(f);
    m_faceTexture = MakeModelArray<int16_t>(f);
    m_faceLabels = MakeModelArray<int32_t>(f);
    if (maxT > 0) {
        m_tType = Array<int8_t>(uint64_t(maxT));
        m_t1 = Array<int16_t>(uint64_t(maxT));
        m_t2 = Array<int16_t>(uint64_t(maxT));
        m_t3 = Array<int16_t>(uint64_t(maxT));
    }
}

// Works in two passes. The first sums the sizes and notes which optional arrays at least one part
// has; the second appends the parts in order. The point total is an upper bound, as AddPoint
// merges equal positions across parts. A single part keeps its own model id, while several give
// -2.
ModelUnlitImpl::ModelUnlitImpl(const std::vector<shared_ptr<ModelUnlit>>& parts) {
    m_modelId = -2;
    if (parts.size() == 1 && parts[0]) m_modelId = parts[0]->m_modelId;
    // 255 means no priority taken yet. The first part without per-face priorities replaces it, and
    // a later such part with another value forces a per-face array: 3 and 3 stay one model-wide 3,
    // while 3 and 5 need the array.
    m_priority = 255;
    int points = 0, faces = 0, mappings = 0;
    bool renderTypes = false, priorities = false, alpha = false, faceLabels = false, textures = false,
         texCoords = false, skin = false;
    std::vector<const ModelUnlitImpl*> list;
    for (const shared_ptr<ModelUnlit>& p : parts) {
        if (!p) continue;
        TVK_ASSERT_MSG(p->IsForHeptar() == false, "mptr->IsForHeptar() == false");
        const ModelUnlitImpl& m = static_cast<const ModelUnlitImpl&>(*p);
        list.push_back(&m);
        points += m.m_numPoints;
        faces += m.m_numFaces;
        mappings += m.m_numT;
        renderTypes |= bool(m.m_faceRenderType);
        alpha |= bool(m.m_faceAlpha);
        faceLabels |= bool(m.m_faceLabels);
        textures |= bool(m.m_faceTexture);
        texCoords |= bool(m.m_faceTexCoord);
        skin |= bool(m.m_skinBones);
        if (m.m_facePriority) {
            priorities = true;
        } else {
            if (m_priority == 255) m_priority = m.m_priority;
            if (m_priority != m.m_priority) priorities = true;
        }
    }
    m_pointX = Array<int32_t>(uint64_t(points));
    m_pointY = Array<int32_t>(uint64_t(points));
    m_pointZ = Array<int32_t>(uint64_t(points));
    m_vertexLabels = MakeModelArray<int32_t>(uint64_t(points));
    m_point1 = Array<int32_t>(uint64_t(faces));
    m_point2 = Array<int32_t>(uint64_t(faces));
    m_point3 = Array<int32_t>(uint64_t(faces));
    if (renderTypes) m_faceRenderType = MakeModelArray<int8_t>(uint64_t(faces));
    if (priorities) m_facePriority = MakeModelArray<int8_t>(uint64_t(faces));
    if (alpha) m_faceAlpha = MakeModelArray<int8_t>(uint64_t(faces));
    if (faceLabels) m_faceLabels = MakeModelArray<int32_t>(uint64_t(faces));
    if (textures) m_faceTexture = MakeModelArray<int16_t>(uint64_t(faces));
    if (texCoords) m_faceTexCoord = MakeModelArray<int8_t>(uint64_t(faces));
    if (skin) {
        m_skinBones = make_shared<LabelGroups>(uint64_t(points));
        m_skinWeights = make_shared<LabelGroups>(uint64_t(points));
    }
    m_faceColour = MakeModelArray<int16_t>(uint64_t(faces));
    if (mappings > 0) {
        m_tType = Array<int8_t>(uint64_t(mappings));
        m_t1 = Array<int16_t>(uint64_t(mappings));
        m_t2 = Array<int16_t>(uint64_t(mappings));
        m_t3 = Array<int16_t>(uint64_t(mappings));
    }
    for (const ModelUnlitImpl* m : list) {
        for (int32_t f = 0; f < m->m_numFaces; ++f) {
            const uint64_t i = uint64_t(f), o = uint64_t(m_numFaces);
            if (renderTypes && m->m_faceRenderType) (*m_faceRenderType)[o] = (*m->m_faceRenderType)[i];
            // A part with only a model-wide priority spreads it over its faces, so they keep their
            // order beside parts with per-face values.
            if (priorities) (*m_facePriority)[o] = m->m_facePriority ? (*m->m_facePriority)[i] : int8_t(m->m_priority);
            if (alpha && m->m_faceAlpha) (*m_faceAlpha)[o] = (*m->m_faceAlpha)[i];
            if (faceLabels && m->m_faceLabels) (*m_faceLabels)[o] = (*m->m_faceLabels)[i];
            // Faces of a part without textures get -1, the value CalculateTextureSet skips as
            // untextured.
            if (textures) (*m_faceTexture)[o] = m->m_faceTexture ? (*m->m_faceTexture)[i] : int16_t(-1);
            if (texCoords) {
                // A part's mappings are appended after its faces, so m_numT still counts only
                // those of earlier parts and is the right offset here. With 5 earlier mappings,
                // index 2 becomes 7; -1, for no mapping, stays -1. The cast to uint8_t keeps
                // indices above 127 positive while adding.
                const int8_t tc = m->m_faceTexCoord ? (*m->m_faceTexCoord)[i] : int8_t(-1);
                (*m_faceTexCoord)[o] = tc == -1 ? int8_t(-1) : int8_t(uint8_t(tc) + m_numT);
            }
            (*m_faceColour)[o] = (*m->m_faceColour)[i];
            m_point1[o] = AddPoint(*m, m->m_point1[i]);
            m_point2[o] = AddPoint(*m, m->m_point2[i]);
            m_point3[o] = AddPoint(*m, m->m_point3[i]);
            ++m_numFaces;
        }
        for (int32_t t = 0; t < m->m_numT; ++t) {
            const uint64_t i = uint64_t(t), o = uint64_t(m_numT);
            m_tType[o] = m->m_tType[i];
            // The three values of a type 0 mapping are vertex indices of the part, so they are
            // translated through AddPoint just like face corners.
            if (m->m_tType[i] == 0) {
                m_t1[o] = int16_t(AddPoint(*m, m->m_t1[i]));
                m_t2[o] = int16_t(AddPoint(*m, m->m_t2[i]));
                m_t3[o] = int16_t(AddPoint(*m, m->m_t3[i]));
            }
            ++m_numT;
        }
    }
}

// The unnamed flag is the vertex sharing one, which has no effect here. With a share flag set, the
// copy takes the source's own handle, so an edit to that array shows in both models; without it
// the array is duplicated.
ModelUnlitImpl::ModelUnlitImpl(const ModelUnlit& source, bool, bool shareColours, bool shareTextures,
                               bool shareAlpha) {
    const ModelUnlitImpl& src = Classic(source);
    m_numPoints = src.m_numPoints;
    m_numFaces = src.m_numFaces;
    m_numT = src.m_numT;
    m_priority = src.m_priority;
    m_ambient = src.m_ambient;
    m_contrast = src.m_contrast;
    // Ids from 0 up are kept. Negative ones move down by 2, so a combined model's -2 becomes -4
    // and the result can never turn into a stored model's id.
    m_modelId = src.m_modelId >= 0 ? src.m_modelId : src.m_modelId - 2;
    m_pointX = src.m_pointX;
    m_pointY = src.m_pointY;
    m_pointZ = src.m_pointZ;
    m_faceColour = shareColours ? src.m_faceColour : CopyModelArray(src.m_faceColour);
    m_faceTexture = shareTextures || !src.m_faceTexture ? src.m_faceTexture : CopyModelArray(src.m_faceTexture);
    // An unshared copy gets a transparency array even when the source has none, so there is one to
    // write to. A shared copy of such a source stays without.
    if (shareAlpha)
        m_faceAlpha = src.m_faceAlpha;
    else
        m_faceAlpha = src.m_faceAlpha ? CopyModelArray(src.m_faceAlpha) : MakeModelArray<int8_t>(uint64_t(m_numFaces));
    m_point1 = src.m_point1;
    m_point2 = src.m_point2;
    m_point3 = src.m_point3;
    m_tType = src.m_tType;
    m_t1 = src.m_t1;
    m_t2 = src.m_t2;
    m_t3 = src.m_t3;
    m_faceRenderType = src.m_faceRenderType;
    m_facePriority = src.m_facePriority;
    m_faceTexCoord = src.m_faceTexCoord;
    m_vertexLabels = src.m_vertexLabels;
    m_faceLabels = src.m_faceLabels;
    m_vertexLabelGroups = src.m_vertexLabelGroups;
    m_faceLabelGroups = src.m_faceLabelGroups;
    // Sharing the normals is enough: GeometryChanged swaps in empty handles and does not clear the
    // arrays, so moving one model leaves the other its normals.
    m_pointNormals = src.m_pointNormals;
    m_faceNormals = src.m_faceNormals;
    m_sharedPointNormals = src.m_sharedPointNormals;
    m_skinBones = src.m_skinBones;
    m_skinWeights = src.m_skinWeights;
}

bool g_usingHeptar = false;

shared_ptr<ModelUnlit> ModelUnlit::Combine(const std::vector<shared_ptr<ModelUnlit>>& parts) {
    bool anyClassic = false, anyHeptar = false;
    for (const shared_ptr<ModelUnlit>& p : parts) {
        if (!p) continue;
        (p->IsForHeptar() ? anyHeptar : anyClassic) = true;
    }
    TVK_ASSERT_MSG(!(anyClassic && anyHeptar), "version-7 and classic parts may not be combined");
    // Without a usable part nothing tells the kind, so g_usingHeptar decides; the classic branch
    // then yields a model with no points or faces.
    if (anyClassic || (!anyHeptar && !g_usingHeptar)) {
        std::vector<shared_ptr<ModelUnlit>> classic;
        for (const shared_ptr<ModelUnlit>& p : parts)
            if (p && !p->IsForHeptar()) classic.push_back(p);
        return tvk::make_shared<ModelUnlitImpl>(classic);
    }
    return ModelHeptarUnlit::Combine(parts);
}

shared_ptr<ModelUnlit> ModelUnlit::Copy(const ModelUnlit& src, bool shareVertices, bool shareColours,
                                        bool shareTextures, bool shareAlpha) {
    if (src.IsForHeptar()) return ModelHeptarUnlit::Copy(src);
    return make_shared<ModelUnlitImpl>(src, shareVertices, shareColours, shareTextures, shareAlpha);
}

// Returns the index of an existing point at the same position, or appends one. The search is
// linear, so building a model costs time in proportion to corners times points. Room for a new
// point must have been reserved by the constructor.
int ModelUnlitImpl::AddPoint(int x, int y, int z) {
    for (int32_t i = 0; i < m_numPoints; ++i) {
        const uint64_t k = uint64_t(i);
        if (m_pointX[k] == x && m_pointY[k] == y && m_pointZ[k] == z) return i;
    }
    const uint64_t k = uint64_t(m_numPoints);
    m_pointX[k] = x;
    m_pointY[k] = y;
    m_pointZ[k] = z;
    return m_numPoints++;
}

int ModelUnlitImpl::AddPoint(const ModelUnlitImpl& src, int index) {
    const uint64_t s = uint64_t(index);
    const int before = m_numPoints;
    const int added = AddPoint(src.m_pointX[s], src.m_pointY[s], src.m_pointZ[s]);
    // An index equal to the old count means the point is new: with 10 points, a match gives 0 to 9
    // and a new one 10. Label and skin are copied only then, so where parts touch, the first
    // vertex at a position decides how the merged one animates.
    if (added == before) {
        const uint64_t k = uint64_t(added);
        if (src.m_vertexLabels && m_vertexLabels) (*m_vertexLabels)[k] = (*src.m_vertexLabels)[s];
        if (src.m_skinBones && m_skinBones) {
            (*m_skinBones)[k] = (*src.m_skinBones)[s];
            (*m_skinWeights)[k] = (*src.m_skinWeights)[s];
        }
    }
    return added;
}

// Optional arrays are written only where the model has them. Transparency, priority and label of
// the face are not set here.
int ModelUnlitImpl::AddFace(int p1, int p2, int p3, int8_t renderType, int8_t texCoord, int16_t colour,
                            int16_t texture) {
    const uint64_t f = uint64_t(m_numFaces);
    m_point1[f] = p1;
    m_point2[f] = p2;
    m_point3[f] = p3;
    if (m_faceRenderType) (*m_faceRenderType)[f] = renderType;
    if (m_faceTexCoord) (*m_faceTexCoord)[f] = texCoord;
    (*m_faceColour)[f] = colour;
    if (m_faceTexture) (*m_faceTexture)[f] = texture;
    return m_numFaces++;
}

int8_t ModelUnlitImpl::AddAxisTemplate(int16_t p, int16_t m, int16_t n) {
    // The last index given out is 254. Stored in an int8_t, 200 reads as -56 and has to be cast
    // back through uint8_t, while 255 would read as -1, which means no mapping and is also the
    // failure result here.
    if (!TVK_VERIFY_MSG(m_numT <= 254, "Maximum number of texture axes per model exceeded: %i", m_numT)) return -1;
    const uint64_t t = uint64_t(m_numT);
    m_tType[t] = 0;
    m_t1[t] = p;
    m_t2[t] = m;
    m_t3[t] = n;
    return int8_t(m_numT++);
}

// Has to follow a change of vertex positions. CalculateNormals returns early while m_pointNormals
// is set, and CalcBoundingCube while m_boundsValid is, so both would otherwise keep serving the
// old shape.
void ModelUnlitImpl::GeometryChanged() {
    m_faceNormals = SharedModelArray<FaceNormal>();
    m_pointNormals = SharedModelArray<PointNormal>();
    m_sharedPointNormals = SharedModelArray<PointNormal>();
    m_boundsValid = false;
}

// Takes the cross product of two edges of each face, scales it to a length of about 256 and adds
// it to the corners. The sums are not averaged; m_c counts the faces that went into each.
void ModelUnlitImpl::CalculateNormals() {
    if (m_pointNormals) return;
    m_pointNormals = MakeModelArray<PointNormal>(uint64_t(m_numPoints));
    for (int32_t f = 0; f < m_numFaces; ++f) {
        const uint64_t i = uint64_t(f);
        const uint64_t a = uint64_t(m_point1[i]), b = uint64_t(m_point2[i]), c = uint64_t(m_point3[i]);
        // Wrapping: a stored record may place vertices anywhere in 32 bits.
        const int ux = Sub32(m_pointX[b], m_pointX[a]), uy = Sub32(m_pointY[b], m_pointY[a]),
                  uz = Sub32(m_pointZ[b], m_pointZ[a]);
        const int vx = Sub32(m_pointX[c], m_pointX[a]), vy = Sub32(m_pointY[c], m_pointY[a]),
                  vz = Sub32(m_pointZ[c], m_pointZ[a]);
        int nx = Sub32(Mul32(uy, vz), Mul32(uz, vy));
        int ny = Sub32(Mul32(uz, vx), Mul32(ux, vz));
        int nz = Sub32(Mul32(ux, vy), Mul32(uy, vx));
        // All three components are halved together, which keeps the direction. At 8192 or below,
        // the sum of squares is at most 3 * 8192 * 8192 = 201326592, which fits in an int.
        while (nx > 8192 || ny > 8192 || nz > 8192 || nx < -8192 || ny < -8192 || nz < -8192) {
            nx >>= 1;
            ny >>= 1;
            nz >>= 1;
        }
        int length = int(std::sqrt(double(nx * nx + ny * ny + nz * nz)));
        // A face without area has a zero normal; the length of 1 avoids a division by zero and
        // leaves it zero.
        if (length == 0) length = 1;
        // Integer division cuts off the fraction: (3, 0, 4) has length 5 and becomes (153, 0,
        // 204).
        nx = nx * 256 / length;
        ny = ny * 256 / length;
        nz = nz * 256 / length;
        const int type = m_faceRenderType ? (*m_faceRenderType)[i] : 0;
        // A type 1 face keeps its normal to itself and leaves its corners untouched, and the array
        // for this is made at the first such face. Type 0 faces add to their corners. Other types
        // contribute nothing.
        if (type == 1) {
            if (!m_faceNormals) m_faceNormals = MakeModelArray<FaceNormal>(uint64_t(m_numFaces));
            (*m_faceNormals)[i] = FaceNormal{nx, ny, nz};
        } else if (type == 0) {
            for (uint64_t v : {a, b, c}) {
                PointNormal& p = (*m_pointNormals)[v];
                p.m_x += nx;
                p.m_y += ny;
                p.m_z += nz;
                ++p.m_c;
            }
        }
    }
}

namespace {

// The X and Z extents of the points (the greatest Z from its own start),
// each point's y also handed to `height`: the scan both boxes share.
template <class Height>
void ScanExtents(ModelUnlitImpl& m, int32_t maxZStart, Height&& height) {
    // The minima start high and the maxima low so that the first point replaces them. A model with
    // no points keeps these starting values, with the minimum above the maximum.
    m.m_minX = 999999;
    m.m_maxX = -999999;
    m.m_maxZ = maxZStart;
    m.m_minZ = 99999;
    for (int32_t v = 0; v < m.m_numPoints; ++v) {
        const uint64_t i = uint64_t(v);
        const int x = m.m_pointX[i], y = m.m_pointY[i], z = m.m_pointZ[i];
        m.m_minX = std::min(m.m_minX, x);
        m.m_maxX = std::max(m.m_maxX, x);
        m.m_minZ = std::min(m.m_minZ, z);
        m.m_maxZ = std::max(m.m_maxZ, z);
        height(y);
    }
    m.m_boundsValid = true;
}

}  // namespace

// Here m_height is the reach towards negative y, stored as a positive number: y from -150 to 20
// gives m_height 150 and m_maxY 20. Both start at 0 and so never drop below it, even if all points
// lie on one side of the origin.
void ModelUnlitImpl::CalcBoundingCube() {
    if (m_boundsValid) return;
    m_height = 0;
    m_maxY = 0;
    ScanExtents(*this, -99999, [this](int y) {
        m_height = std::max(m_height, -y);
        m_maxY = std::max(m_maxY, y);
    });
}

// Unlike CalcBoundingCube this scans on every call, and m_height receives the least y itself: y
// from -150 to 20 gives -150, not 150.
void ModelUnlitImpl::CalculateBoundingCuboid() {
    m_height = 999999;
    m_maxY = -999999;
    ScanExtents(*this, -999999, [this](int y) {
        m_height = std::min(m_height, y);
        m_maxY = std::max(m_maxY, y);
    });
}

// The ordered set removes duplicates and sorts: faces with 7, -1, 3, 7 give 3, 7. A model without
// a texture array gets no set, while one whose faces are all -1 gets an empty one.
void ModelUnlitImpl::CalculateTextureSet() {
    if (m_textureSet || !m_faceTexture) return;
    std::set<int16_t> ids;
    for (int32_t f = 0; f < m_numFaces; ++f) {
        const int16_t t = (*m_faceTexture)[uint64_t(f)];
        if (t != -1) ids.insert(t);
    }
    m_textureSet = MakeModelArray<int16_t>(ids.size());
    uint64_t k = 0;
    for (int16_t t : ids) (*m_textureSet)[k++] = t;
}

// Inverts the labels into lists of indices, one list per label, by counting first and filling
// second. Labels 2, 0, 2 give group 0 = {1}, an empty group 1 and group 2 = {0, 2}. Where there
// are no labels, the groups stay as they are.
void ModelUnlitImpl::PrepareAnim() {
    auto build = [](const SharedModelArray<int32_t>& labels, int count, shared_ptr<LabelGroups>& groups) {
        if (!labels) return;
        int counts[256] = {};
        int maxLabel = -1;
        for (int i = 0; i < count; ++i) {
            const int l = (*labels)[uint64_t(i)];
            if (l < 0 || l > 255) continue;  // labels are one byte in every stored form
            ++counts[l];
            maxLabel = std::max(maxLabel, l);
        }
        // With no valid label maxLabel is still -1, which makes zero groups.
        groups = make_shared<LabelGroups>(uint64_t(maxLabel + 1));
        for (int l = 0; l <= maxLabel; ++l) (*groups)[uint64_t(l)] = Array<int32_t>(uint64_t(counts[l]));
        // The next free slot of each label. The fill must skip the same labels as the count did,
        // or it would run past the lists sized from counts.
        int filled[256] = {};
        for (int i = 0; i < count; ++i) {
            const int l = (*labels)[uint64_t(i)];
            if (l < 0 || l > 255) continue;
            (*groups)[uint64_t(l)][uint64_t(filled[l]++)] = i;
        }
    };
    build(m_vertexLabels, m_numPoints, m_vertexLabelGroups);
    build(m_faceLabels, m_numFaces, m_faceLabelGroups);
}

void ModelUnlitImpl::Rotate90() {
    // The count goes along with the arrays because they may hold unused room behind the last
    // point.
    vertex_ops::Rotate90({m_pointX, m_pointY, m_pointZ, m_numPoints});
    GeometryChanged();
}

void ModelUnlitImpl::Rotate180() {
    vertex_ops::Rotate180({m_pointX, m_pointY, m_pointZ, m_numPoints});
    GeometryChanged();
}

void ModelUnlitImpl::Rotate270() {
    vertex_ops::Rotate270({m_pointX, m_pointY, m_pointZ, m_numPoints});
    GeometryChanged();
}

void ModelUnlitImpl::RotateYAxis(int angle) {
    // The mask wraps the angle every 2048 steps, also for negative values: -512 reads entry 1536.
    const int s = Pix3D::GetSinTable()[size_t(angle & 2047)], c = Pix3D::GetCosTable()[size_t(angle & 2047)];
    for (int32_t v = 0; v < m_numPoints; ++v) {
        const uint64_t i = uint64_t(v);
        // Both coordinates are read first, as the new z still needs the old x. The shifts by 16
        // below take the table values as fixed point, with 65536 for one.
        const int x = m_pointX[i], z = m_pointZ[i];
        m_pointX[i] = (Mul32(s, z) + Mul32(c, x)) >> 16;
        m_pointZ[i] = (Mul32(c, z) - Mul32(s, x)) >> 16;
    }
    GeometryChanged();
}

void ModelUnlitImpl::RotateXAxis(int angle) {
    vertex_ops::RotateXAxis({m_pointX, m_pointY, m_pointZ, m_numPoints}, angle);
    GeometryChanged();
}

void ModelUnlitImpl::Translate(int dx, int dy, int dz) {
    vertex_ops::Translate({m_pointX, m_pointY, m_pointZ, m_numPoints}, dx, dy, dz);
    GeometryChanged();
}

// Writes through the colour handle, so a copy made with shared colours changes too. Normals and
// bounds do not depend on colour and stay.
void ModelUnlitImpl::Recolour(int16_t from, int16_t to) {
    for (int32_t f = 0; f < m_numFaces; ++f)
        if ((*m_faceColour)[uint64_t(f)] == from) (*m_faceColour)[uint64_t(f)] = to;
}

void ModelUnlitImpl::Retexture(int16_t from, int16_t to) {
    if (!m_faceTexture) return;
    for (int32_t f = 0; f < m_numFaces; ++f)
        if ((*m_faceTexture)[uint64_t(f)] == from) (*m_faceTexture)[uint64_t(f)] = to;
}

void ModelUnlitImpl::Mirror() {
    for (int32_t v = 0; v < m_numPoints; ++v) m_pointZ[uint64_t(v)] = -m_pointZ[uint64_t(v)];
    // Negating z reverses the winding of each face; swapping the first and last corner turns it
    // back, so that the normals still face outwards.
    for (int32_t f = 0; f < m_numFaces; ++f) std::swap(m_point1[uint64_t(f)], m_point3[uint64_t(f)]);
    GeometryChanged();
}

// The divisor is 128, so a factor of 128 keeps the size and 64 halves it.
void ModelUnlitImpl::Resize(int sx, int sy, int sz) { ResizePrecise(sx, sy, sz, 128); }

void ModelUnlitImpl::ResizePrecise(int sx, int sy, int sz, int d) {
    if (!TVK_VERIFY(d != 0)) return;
    vertex_ops::Resize({m_pointX, m_pointY, m_pointZ, m_numPoints}, sx, sy, sz, d);
    GeometryChanged();
}

// Scales the model about the origin so that its farthest point lies at about the given radius, and
// returns the radius it had before.
int ModelUnlitImpl::ResizeToSphere(int radius) {
    int64_t largest = 0;
    for (int32_t v = 0; v < m_numPoints; ++v) {
        const uint64_t i = uint64_t(v);
        // The squares of 32-bit coordinates need 64 bits. Comparing squares leaves a single root
        // to take at the end.
        const int64_t x = m_pointX[i], y = m_pointY[i], z = m_pointZ[i];
        largest = std::max(largest, x * x + y * y + z * z);
    }
    // Adding 0.99 rounds nearly every fraction up: a squared distance of 50 gives 7.07 and then 8,
    // while 169 stays exactly 13.
    const int own = int(std::sqrt(double(largest)) + 0.99);
    // A model with no extent cannot be scaled to any radius.
    if (own == 0) return 0;
    ResizePrecise(radius, radius, radius, own);
    return own;
}

void ModelUnlitImpl::HillSkew(int level, int x, int y, int z, int skewLimit) {
    // The skew is handed the box of the unbent model, so the bounds must be current before any
    // vertex moves; afterwards they no longer fit and are dropped.
    CalcBoundingCube();
    vertex_ops::HillSkew({m_pointX, m_pointY, m_pointZ, m_numPoints}, level, x, y, z, skewLimit, m_minX, m_maxX, m_minZ,
                         m_maxZ, m_height);
    GeometryChanged();
}

// Leaves the normals out, since the skew at the end would drop them anyway. The model id is
// carried over unchanged, unlike in the copying constructor.
shared_ptr<ModelUnlit> ModelUnlitImpl::HillSkewCopy(int level, int x, int y, int z, int skewLimit) {
    auto copy = make_shared<ModelUnlitImpl>();
    copy->m_numPoints = m_numPoints;
    copy->m_numFaces = m_numFaces;
    copy->m_numT = m_numT;
    copy->m_modelId = m_modelId;
    copy->m_priority = m_priority;
    copy->m_ambient = m_ambient;
    copy->m_contrast = m_contrast;
    copy->m_pointX = m_pointX;
    copy->m_pointY = m_pointY;
    copy->m_pointZ = m_pointZ;
    copy->m_point1 = m_point1;
    copy->m_point2 = m_point2;
    copy->m_point3 = m_point3;
    copy->m_tType = m_tType;
    copy->m_t1 = m_t1;
    copy->m_t2 = m_t2;
    copy->m_t3 = m_t3;
    // From here to the label groups the copy takes the source's handles without duplicating the
    // arrays, so a later Recolour or Retexture of one shows in the other.
    copy->m_faceRenderType = m_faceRenderType;
    copy->m_facePriority = m_facePriority;
    copy->m_faceAlpha = m_faceAlpha;
    copy->m_faceTexCoord = m_faceTexCoord;
    copy->m_faceColour = m_faceColour;
    copy->m_faceTexture = m_faceTexture;
    copy->m_vertexLabels = m_vertexLabels;
    copy->m_faceLabels = m_faceLabels;
    copy->m_vertexLabelGroups = m_vertexLabelGroups;
    copy->m_faceLabelGroups = m_faceLabelGroups;
    copy->HillSkew(level, x, y, z, skewLimit);
    return copy;
}

}  // namespace tvk::quellmark::dash3d
