/*
 * Keeps the geometry of a classic lit model, works out its bounds on demand, transforms it in
 * place, copies it and merges other models into it. Bounds are cached, so whole-model transforms
 * end in ResetBoundingCalculations, which drops them and marks the model for upload. Animation
 * copies live in two static scratch models, each overwritten by the next copy into its slot.
 * Merging starts at ModelAppender::Resolve: PrepareForAppend chooses the target and makes room
 * from the list's base models, then AppendModel adds the contents of each temp model in turn.
 */
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "logger/logger.h"
#include "quellmark/torvik3/dash3d/model/vertex_ops.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"

namespace tvk::quellmark::dash3d {

// One scratch model for each slot of CopyForAnim, created on first use and then reused.
// PrepareForAppend recognises them by address as models that may grow in place.
shared_ptr<ModelLitImpl> ModelLitImpl::m_tempModel;
shared_ptr<ModelLitImpl> ModelLitImpl::m_tempModel2;
Array<int8_t> ModelLitImpl::m_tempFTran;
Array<int8_t> ModelLitImpl::m_tempFTran2;
int ModelLitImpl::m_nextModelId = 0;

using vertex_ops::Mul32;

namespace {

// Grows an array to n keeping its contents.
template <class T>
void GrowKeep(Array<T>& a, uint64_t n) {
    a.set_max_size(n, Array<T>::RESIZE_EXISTING | Array<T>::KEEP_EXISTING);
}

// A private copy of a shared per-face array at length n: the source may be a
// cached model's, which merging must never change.
template <class T>
void ResizeOwn(SharedModelArray<T>& a, uint64_t n) {
    // An empty pointer stays empty, since it means the model has no such data;
    // AllocateFaceBuffersForModel creates the array later if an appended model needs it. The
    // pointer is swapped only after the copy has grown, so other holders keep the old array as it
    // was.
    if (!a) return;
    auto own = make_shared<Array<T>>(*a);
    GrowKeep(*own, n);
    a = std::move(own);
}

}  // namespace

const ModelLit* SingleAppendList::GetBaseModel(size_t index) const {
    TVK_ASSERT_MSG(index == 0, "Index was out-of-range.");
    return m_model;
}

// Use this instead of a bare make_shared: m_self and the render id can only be filled in once the
// shared pointer exists.
shared_ptr<ModelLitImpl> ModelLitImpl::Create() {
    shared_ptr<ModelLitImpl> model = make_shared<ModelLitImpl>();
    if (!model) return model;
    model->m_self = model;
    model->m_renderId = AllocModelId();
    return model;
}

int ModelLitImpl::AllocModelId() {
    const int id = m_nextModelId;
    // Ids advance by 8, which leaves the numbers between for variants: CopyForAnim adds 2, so an
    // allocated 24 becomes 26 and cannot equal another model's plain id.
    m_nextModelId += 8;
    return id;
}

void ModelLitImpl::ResetBoundingCalculations() {
    // State 0 means no bounds, 1 the cylinder and 2 the sphere. Both kinds share m_radius,
    // m_boundReach and m_boundDepthRange, so only the kind computed last is valid.
    m_boundsState = 0;
    m_aabbCache.clear();
    m_needsUpload = true;
}

void ModelLitImpl::CalcBoundingCylinder() {
    if (m_boundsState == 1) return;
    m_boundsState = 1;
    // Up is negative y: m_height is the reach above the origin and m_maxY the reach below it.
    // Starting from 0 keeps the origin inside, so vertices with y from -200 to 10 give 200 and 10,
    // and a model without vertices gives zeros.
    m_maxY = 0;
    m_height = 0;
    m_radius = 0;
    int64_t largest = 0;
    for (int v = 0; v < m_numPoints; ++v) {
        const uint64_t i = uint64_t(v);
        // Widened before squaring, as a coordinate beyond 46340 would overflow 32 bits.
        const int64_t x = m_pointX[i], y = m_pointY[i], z = m_pointZ[i];
        m_height = std::max(m_height, int(-y));
        m_maxY = std::max(m_maxY, int(y));
        largest = std::max(largest, x * x + z * z);
    }
    // Adding 0.99 before the cut rounds up without disturbing exact roots: 25 gives 5 and 26 gives
    // 6.
    m_radius = int(std::sqrt(double(largest)) + 0.99);
    // The reach is the distance from the origin to the top rim, and the depth range adds the
    // distance to the bottom rim plus 1. Radius 30, height 40 and m_maxY 0 give a reach of 50 and
    // a range of 50 + 30 + 1 = 81.
    m_boundReach = int(std::sqrt(double(m_radius) * m_radius + double(m_height) * m_height) + 0.99);
    m_boundDepthRange =
        m_boundReach + int(std::sqrt(double(m_radius) * m_radius + double(m_maxY) * m_maxY) + 0.99) + 1;
}

int ModelLitImpl::GetRadiusCylinder() {
    // Needed on each call, because a sphere computed in between has overwritten m_radius.
    CalcBoundingCylinder();
    return m_radius;
}

// Replaces the cylinder's radius, reach and depth range but leaves m_height and m_maxY alone; the
// next cylinder request computes everything again.
void ModelLitImpl::CalcBoundingSphere() {
    if (m_boundsState == 2) return;
    m_boundsState = 2;
    int64_t largest = 0;
    for (int v = 0; v < m_numPoints; ++v) {
        const uint64_t i = uint64_t(v);
        const int64_t x = m_pointX[i], y = m_pointY[i], z = m_pointZ[i];
        largest = std::max(largest, x * x + y * y + z * z);
    }
    m_radius = int(std::sqrt(double(largest)) + 0.99);
    m_boundReach = m_radius;
    m_boundDepthRange = 2 * m_radius + 1;
}

int ModelLitImpl::GetRadiusSphere() {
    CalcBoundingSphere();
    return m_radius;
}

// Returns the box of the model turned by yaw, cached under the yaw as passed in, so 0 and 2048
// take separate entries. The reference points into the cache and dies when that is cleared, by a
// transform or by a later call for a new yaw.
const ModelLit::AABB& ModelLitImpl::CalcAABB(int yaw) {
    auto found = m_aabbCache.find(yaw);
    if (found != m_aabbCache.end()) return found->second;
    if (m_aabbCache.size() > 8) {
        // A character turning on the spot asks for a box at each new yaw:
        // starting the cache again is its ordinary course, not a fault.
        LOG_DEBUG("Model with modelid: %d has an AABB cache with size: %d", m_renderId, int(m_aabbCache.size()));
        m_aabbCache.clear();
    }
    // The mask wraps any yaw into one turn of 2048 steps, negative ones too: -512 becomes 1536.
    const int s = Pix3D::GetSinTable()[size_t(yaw & 2047)], c = Pix3D::GetCosTable()[size_t(yaw & 2047)];
    // Starting at 0 keeps the model's origin inside the box, even when all vertices lie to one
    // side of it.
    int minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
    for (int v = 0; v < m_numPoints; ++v) {
        const uint64_t i = uint64_t(v);
        const int x = m_pointX[i], y = m_pointY[i], z = m_pointZ[i];
        // A turn about the y axis in 16-bit fixed point: with s = 65536 and c = 0, the point x =
        // 100, z = 0 lands on rx = 0, rz = -100. The sums are unsigned because they may wrap,
        // which is undefined for signed integers.
        const int rx = int(uint32_t(Mul32(x, c)) + uint32_t(Mul32(z, s))) >> 16;
        const int rz = int(uint32_t(Mul32(z, c)) - uint32_t(Mul32(x, s))) >> 16;
        minX = std::min(minX, rx), maxX = std::max(maxX, rx);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
        minZ = std::min(minZ, rz), maxZ = std::max(maxZ, rz);
    }
    // In 64 bits: the extents of far-flung vertices overflow 32.
    auto mid = [](int64_t lo, int64_t hi) { return int((lo + hi) / 2); };
    // Rounds up, to make good what the centre loses in its division: -3 to 4 has centre 0 and half
    // extent 4, which still covers both ends.
    auto halfOf = [](int64_t lo, int64_t hi) { return int((hi - lo + 1) / 2); };
    math::Vector3T<int> centre(mid(minX, maxX), mid(minY, maxY), mid(minZ, maxZ));
    math::Vector3T<int> half(halfOf(minX, maxX), halfOf(minY, maxY), halfOf(minZ, maxZ));
    MousePickingHelper::AdjustAABBRadiiForPicking(half.x, half.z, m_isObjModel);
    return m_aabbCache[yaw] = AABB(centre, half);
}

// Only looks the box up. Without a CalcAABB call for the same yaw since the last reset, the result
// is a default box.
ModelLit::AABB ModelLitImpl::GetMousePickingAabb(int yaw) const {
    auto found = m_aabbCache.find(yaw);
    return found == m_aabbCache.end() ? AABB() : found->second;
}

// Fills a scratch slot, 1 for the first and any other number for the second, with a copy that
// animation may change. The result is the slot itself, so it holds good only until the next copy
// into that slot. Vertices and face corners are copied, while most per-face data and the labels
// are shared with the source.
shared_ptr<ModelLit> ModelLitImpl::CopyForAnim(bool shareTransparency, int tempSlot) {
    shared_ptr<ModelLitImpl>& scratch = tempSlot == 1 ? m_tempModel : m_tempModel2;
    Array<int8_t>& tran = tempSlot == 1 ? m_tempFTran : m_tempFTran2;
    if (!scratch) scratch = Create();
    ModelLitImpl& t = *scratch;
    TVK_ASSERT_MSG(&t != this, "a scratch model cannot be copied onto itself");
    if (&t == this) return scratch;
    // Only the length of this array counts below, as the size of the new alpha array: 250 faces
    // ask for 350 entries unless it is long enough already.
    if (!shareTransparency && int(tran.size()) < m_numFaces) tran = Array<int8_t>(uint64_t(m_numFaces) + 100);
    t.m_numPoints = m_numPoints;
    t.m_numFaces = m_numFaces;
    t.m_numT = m_numT;
    if (int(t.m_pointX.size()) < m_numPoints) {
        t.m_pointX = Array<int>(uint64_t(m_numPoints) + 100);
        t.m_pointY = Array<int>(uint64_t(m_numPoints) + 100);
        t.m_pointZ = Array<int>(uint64_t(m_numPoints) + 100);
    }
    // Copied one by one into the slot's own buffers, which may be longer than needed. So
    // m_numPoints, not the array size, tells how many vertices are valid.
    for (int v = 0; v < m_numPoints; ++v) {
        const uint64_t i = uint64_t(v);
        t.m_pointX[i] = m_pointX[i];
        t.m_pointY[i] = m_pointY[i];
        t.m_pointZ[i] = m_pointZ[i];
    }
    if (shareTransparency) {
        t.m_faceAlpha = m_faceAlpha;
    } else {
        // A new array each time: after a sharing copy the slot still holds that source's array,
        // and writing into it would change the source.
        t.m_faceAlpha = MakeModelArray<int8_t>(tran.size());
        if (m_faceAlpha)
            for (int f = 0; f < m_numFaces; ++f) (*t.m_faceAlpha)[uint64_t(f)] = (*m_faceAlpha)[uint64_t(f)];
    }
    t.m_point1 = m_point1;
    t.m_point2 = m_point2;
    t.m_point3 = m_point3;
    t.m_colour1 = m_colour1;
    t.m_colour2 = m_colour2;
    t.m_colour3 = m_colour3;
    t.m_t1 = m_t1;
    t.m_t2 = m_t2;
    t.m_t3 = m_t3;
    t.m_facePriority = m_facePriority;
    t.m_faceTexCoord = m_faceTexCoord;
    t.m_faceTexture = m_faceTexture;
    t.m_vertexLabelGroups = m_vertexLabelGroups;
    t.m_faceLabelGroups = m_faceLabelGroups;
    t.m_vertexLabels = m_vertexLabels;
    t.m_faceLabels = m_faceLabels;
    t.m_skinBones = m_skinBones;
    t.m_skinWeights = m_skinWeights;
    t.m_priority = m_priority;
    t.m_isObjModel = m_isObjModel;
    t.m_renderId = AllocModelId() + 2;
    t.m_isTemporary = true;
    // The slot may still carry the tint of its previous use.
    t.m_tintAmount = 0;
    t.ResetBoundingCalculations();
    return scratch;
}

void ModelLitImpl::Rotate90() {
    vertex_ops::Rotate90({m_pointX, m_pointY, m_pointZ, m_numPoints});
    ResetBoundingCalculations();
}

void ModelLitImpl::Rotate180() {
    vertex_ops::Rotate180({m_pointX, m_pointY, m_pointZ, m_numPoints});
    ResetBoundingCalculations();
}

void ModelLitImpl::Rotate270() {
    vertex_ops::Rotate270({m_pointX, m_pointY, m_pointZ, m_numPoints});
    ResetBoundingCalculations();
}

void ModelLitImpl::RotateXAxis(int angle) {
    // Returning early also keeps the cached bounds.
    if (angle == 0) return;
    vertex_ops::RotateXAxis({m_pointX, m_pointY, m_pointZ, m_numPoints}, angle);
    ResetBoundingCalculations();
}

void ModelLitImpl::Translate(int x, int y, int z) {
    vertex_ops::Translate({m_pointX, m_pointY, m_pointZ, m_numPoints}, x, y, z);
    ResetBoundingCalculations();
}

void ModelLitImpl::Resize(int x, int y, int z) {
    vertex_ops::Resize({m_pointX, m_pointY, m_pointZ, m_numPoints}, x, y, z, 128);
    ResetBoundingCalculations();
}

// Applies a row-vector matrix, with the translation in m[3], whose y and z point opposite to the
// model's; hence the sign changes going in and out. A translation of 10 in y turns a model y of 5
// into -5. The cached bounds are not touched, so the caller must reset them after its last vertex.
void ModelLitImpl::TransformPoint(int vertex, const math::Matrix44T<float>& m) {
    const uint64_t i = uint64_t(vertex);
    const float x = float(m_pointX[i]), y = -float(m_pointY[i]), z = -float(m_pointZ[i]);
    m_pointX[i] = int(m[0][0] * x + m[1][0] * y + m[2][0] * z + m[3][0]);
    m_pointY[i] = -int(m[0][1] * x + m[1][1] * y + m[2][1] * z + m[3][1]);
    m_pointZ[i] = -int(m[0][2] * x + m[1][2] * y + m[2][2] * z + m[3][2]);
}

// Only records the tint. The vertices stay put, so the bounds are kept and just the upload is
// requested. The face count is the one at this moment; faces appended later do not raise it.
void ModelLitImpl::Tint(int8_t hue, int8_t saturation, int8_t lightness, uint8_t amount) {
    m_tintHue = hue;
    m_tintSaturation = saturation;
    m_tintLightness = lightness;
    m_tintAmount = amount;
    m_tintFaceCount = uint16_t(m_numFaces);
    m_needsUpload = true;
}

// Lets go of this model's references only; others sharing the arrays keep them. Afterwards
// key-framed transparency has no face groups to work on and returns at once.
void ModelLitImpl::DiscardAnimLabels() {
    m_vertexLabelGroups = shared_ptr<LabelGroups>();
    m_faceLabelGroups = shared_ptr<LabelGroups>();
    m_vertexLabels = SharedModelArray<int32_t>();
    m_faceLabels = SharedModelArray<int32_t>();
}

void ModelLitImpl::HillSkew(int level, int x, int y, int z, int skew) {
    // The skew takes its footprint and height from the cylinder, so m_radius must not be left over
    // from a sphere.
    CalcBoundingCylinder();
    vertex_ops::HillSkew({m_pointX, m_pointY, m_pointZ, m_numPoints}, level, x, y, z, skew, -m_radius, m_radius,
                         -m_radius, m_radius, m_height);
    ResetBoundingCalculations();
}

// Unlike CopyForAnim this gives a new model that outlives later copies. Its vertices are its own,
// so skewing them leaves the source as it is; the label data and face textures stay shared.
shared_ptr<ModelLit> ModelLitImpl::HillSkewCopy(int level, int x, int y, int z, int skew) {
    shared_ptr<ModelLitImpl> copy = Create();
    if (!copy) return copy;
    ModelLitImpl& c = *copy;
    CopyShapeAndLabels(*this, c);
    c.m_numT = m_numT;
    c.m_colour1 = m_colour1;
    c.m_colour2 = m_colour2;
    c.m_colour3 = m_colour3;
    c.m_t1 = m_t1;
    c.m_t2 = m_t2;
    c.m_t3 = m_t3;
    c.m_facePriority = CopyModelArray(m_facePriority);
    c.m_faceAlpha = CopyModelArray(m_faceAlpha);
    c.m_faceTexCoord = CopyModelArray(m_faceTexCoord);
    c.m_faceTexture = m_faceTexture;
    c.m_priority = m_priority;
    c.m_isObjModel = m_isObjModel;
    c.m_modelId = -1;
    c.HillSkew(level, x, y, z, skew);
    return copy;
}

namespace {

// This model followed by the given list; only the sizes may be asked for.
class PrependedList final : public ModelAppendList {
public:
    PrependedList(const ModelLit& first, const ModelAppendList& rest) : m_first(&first), m_rest(&rest) {}
    size_t Count() const override { return m_rest->Count() + 1; }
    const ModelLit* GetBaseModel(size_t index) const override {
        // Entry 0 is the model put in front, so entry i of the wrapped list is found at i + 1.
        return index == 0 ? m_first : m_rest->GetBaseModel(index - 1);
    }
    const ModelLit* GetTempModel(size_t) const override {
        TVK_ASSERT_ALWAYS("Cannot modify constant instant.");
        return m_first;
    }

private:
    const ModelLit* m_first;
    const ModelAppendList* m_rest;
};

const ModelLitImpl& ClassicLit(const ModelLit* m) {
    // The cast below is valid only for the classic implementation, which this tells apart.
    TVK_ASSERT_MSG(m->IsForHeptar() == false, "secondary.IsForHeptar() == false");
    return *static_cast<const ModelLitImpl*>(m);
}

}  // namespace

// On entry out must hold this model. A scratch model is enlarged in place and out stays as it is;
// any other may be in use elsewhere, so out is pointed at a new model that starts with this one's
// contents.
void ModelLitImpl::PrepareForAppend(shared_ptr<ModelLit>& out, const ModelAppendList& list) {
    if (this == m_tempModel.get() || this == m_tempModel2.get()) {
        PrepareThisForAppend(list);
        return;
    }
    TVK_ASSERT_MSG(out.get() == this, "apendeeOut.get() == this");
    shared_ptr<ModelLitImpl> merged = Create();
    if (!merged) return;
    // Sized for this model and the list together, so that the append on the next line and those
    // that follow all find room.
    merged->PrepareThisForAppend(PrependedList(*this, list));
    merged->AppendModel(this);
    out = merged;
}

// Makes room only; the counts stay as they are until AppendModel raises them. The sizes come from
// the base models, so a temp model must not be larger than its base.
void ModelLitImpl::PrepareThisForAppend(const ModelAppendList& list) {
    int points = m_numPoints, faces = m_numFaces, mappings = m_numT;
    for (size_t i = 0; i < list.Count(); ++i) {
        const ModelLitImpl& b = ClassicLit(list.GetBaseModel(i));
        points += b.m_numPoints;
        faces += b.m_numFaces;
        mappings += b.m_numT;
    }
    auto growIfShort = [](Array<int>& a, int n) {
        if (int(a.size()) < n) GrowKeep(a, uint64_t(n));
    };
    // Without new faces the per-face arrays can stay shared and at their length; just vertices and
    // mappings may need room.
    if (faces == m_numFaces) {
        growIfShort(m_pointX, points);
        growIfShort(m_pointY, points);
        growIfShort(m_pointZ, points);
        growIfShort(m_t1, mappings);
        growIfShort(m_t2, mappings);
        growIfShort(m_t3, mappings);
        return;
    }
    for (Array<int>* a : {&m_pointX, &m_pointY, &m_pointZ}) GrowKeep(*a, uint64_t(points));
    for (Array<int>* a : {&m_point1, &m_point2, &m_point3, &m_colour1, &m_colour2, &m_colour3})
        GrowKeep(*a, uint64_t(faces));
    ResizeOwn(m_facePriority, uint64_t(faces));
    ResizeOwn(m_faceAlpha, uint64_t(faces));
    ResizeOwn(m_faceTexture, uint64_t(faces));
    ResizeOwn(m_faceTexCoord, uint64_t(faces));
    if (mappings >= 1)
        for (Array<int>* a : {&m_t1, &m_t2, &m_t3}) GrowKeep(*a, uint64_t(mappings));
}

// Creates the optional per-face arrays that b needs and this model lacks, filled with the value
// that says the same for the faces already here. Priorities also need an array when both models
// have a single but different one: with 5 here and 7 in b, old faces get 5 and new ones 7. It must
// run before the faces are copied, as that loop fills only arrays that exist.
void ModelLitImpl::AllocateFaceBuffersForModel(const ModelLitImpl& b) {
    const uint64_t n = m_point1.size();
    if (!m_facePriority && (b.m_facePriority || b.m_priority != m_priority))
        m_facePriority = make_shared<Array<int8_t>>(n, m_priority);
    if (!m_faceAlpha && b.m_faceAlpha) m_faceAlpha = make_shared<Array<int8_t>>(n, int8_t(0));
    if (!m_faceTexture && b.m_faceTexture) m_faceTexture = make_shared<Array<int16_t>>(n, int16_t(-1));
    if (!m_faceTexCoord && b.m_faceTexCoord) m_faceTexCoord = make_shared<Array<int8_t>>(n, int8_t(-1));
}

void ModelLitImpl::AppendModel(const ModelLit* model) {
    TVK_ASSERT_MSG(!model->IsForHeptar(), "!modelb->IsForHeptar()");
    if (model->IsForHeptar()) return;
    const ModelLitImpl& b = *static_cast<const ModelLitImpl*>(model);
    TVK_ASSERT_MSG(model != m_tempModel.get(), "modelb != m_tempModel.get()");
    // Checked before anything is written, so a model is added whole or not at all.
    const bool room = b.m_numFaces + m_numFaces <= int(m_point1.size()) &&
                      b.m_numPoints + m_numPoints <= int(m_pointX.size()) && b.m_numT + m_numT <= int(m_t1.size());
    TVK_ASSERT_MSG(room, "model->m_numFaces + m_numFaces <= (int)m_point1.size()");
    if (!room || model == m_tempModel.get()) return;
    AllocateFaceBuffersForModel(b);
    for (int f = 0; f < b.m_numFaces; ++f) {
        const uint64_t i = uint64_t(f), o = uint64_t(m_numFaces);
        // Corners are vertex numbers and shift by the vertices already here: with 100 of them,
        // corner 7 becomes 107. That is why the vertices are appended last, when m_numPoints is no
        // longer needed as the offset.
        m_point1[o] = b.m_point1[i] + m_numPoints;
        m_point2[o] = b.m_point2[i] + m_numPoints;
        m_point3[o] = b.m_point3[i] + m_numPoints;
        m_colour1[o] = b.m_colour1[i];
        m_colour2[o] = b.m_colour2[i];
        m_colour3[o] = b.m_colour3[i];
        if (m_facePriority) (*m_facePriority)[o] = b.m_facePriority ? (*b.m_facePriority)[i] : b.m_priority;
        if (m_faceAlpha) (*m_faceAlpha)[o] = b.m_faceAlpha ? (*b.m_faceAlpha)[i] : int8_t(0);
        if (m_faceTexture) (*m_faceTexture)[o] = b.m_faceTexture ? (*b.m_faceTexture)[i] : int16_t(-1);
        if (m_faceTexCoord) {
            // Read as an unsigned byte, where 255 means no mapping and must not be shifted. Others
            // move by m_numT, still the old count here: with 12 mappings present, 3 becomes 15.
            const int tc = b.m_faceTexCoord ? uint8_t((*b.m_faceTexCoord)[i]) : 255;
            (*m_faceTexCoord)[o] = tc == 255 ? int8_t(-1) : int8_t(uint8_t(tc + m_numT));
        }
        ++m_numFaces;
    }
    for (int t = 0; t < b.m_numT; ++t) {
        const uint64_t i = uint64_t(t), o = uint64_t(m_numT);
        m_t1[o] = b.m_t1[i] + m_numPoints;
        m_t2[o] = b.m_t2[i] + m_numPoints;
        m_t3[o] = b.m_t3[i] + m_numPoints;
        ++m_numT;
    }
    for (int v = 0; v < b.m_numPoints; ++v) {
        const uint64_t i = uint64_t(v), o = uint64_t(m_numPoints);
        m_pointX[o] = b.m_pointX[i];
        m_pointY[o] = b.m_pointY[i];
        m_pointZ[o] = b.m_pointZ[i];
        ++m_numPoints;
    }
    ResetBoundingCalculations();
}

shared_ptr<ModelLit> ModelAppender::Resolve() {
    if (!m_resolved && m_model) {
        // Set first, so that a second call returns the merged model and does not append the list
        // again.
        m_resolved = true;
        // PrepareForAppend expects out to hold the model it is called on. m_model keeps the
        // original alive while its contents are copied.
        shared_ptr<ModelLit> out = m_model;
        m_model->PrepareForAppend(out, *m_list);
        m_model = out;
        AppendModels();
    }
    return m_model;
}

void ModelAppender::AppendModels() {
    // Each temp model is requested just before it is appended and not needed afterwards, so a list
    // may hand out the same scratch copy again for the next entry.
    for (size_t i = 0; i < m_list->Count(); ++i) m_model->AppendModel(m_list->GetTempModel(i));
}

}  // namespace tvk::quellmark::dash3d
