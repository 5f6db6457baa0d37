// What the geometry, colour, placement and ground edits make of a resolved
// model. Placement accumulates in the local transform; edits that change
// geometry or colours work on a copy and keep the input's pose and transform.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/assert.h"
#include "math/colour/marrow_colour.h"
#include "engine_model_names.h"
#include "operations.h"
#include "pose_state_heptar.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/torvik3/dash3d/model/model_unlit.h"

namespace tvk::quellmark::dash3d {

using ::tvk::graphics::GeometryBatchVertex;
using ::tvk::graphics::GeometryBatchVertexPos;

shared_ptr<Model> Operation::CloneModel(const Model& model, ModelCopyType type) {
    return tvk::make_shared<Model>(model, type);
}

// Relies on a default-constructed matrix being the identity, as CreateSkewModelMatrixApproximate
// does when it fills in only two rows.
bool IsIdentity(const math::Matrix44T<float>& m) { return m == math::Matrix44T<float>(); }

// Moves the transform out of the placement and into the vertices and normals. The caller must then
// drop that transform from the model's placement, or it takes effect twice. An identity returns at
// once without refreshing the box.
void BakeTransform(Model& model, const math::Matrix44T<float>& transform) {
    if (IsIdentity(transform)) return;
    model.StartTransform();
    model.Transform(transform);
    model.EndTransform(true);
    model.TransformNormals(transform, false);
    model.UpdateAABB();
}

// Wraps the given pose instead of editing it, as others may hold the same object. A null pose or
// an identity matrix gives back the same pointer, so the chain does not grow for nothing.
shared_ptr<PoseStateHeptar> TransformAnimationState(const shared_ptr<PoseStateHeptar>& pose,
                                                    const math::Matrix44T<float>& m) {
    if (!pose || IsIdentity(m)) return pose;
    return tvk::make_shared<ChainedPoseStateHeptar>(pose,
                                                    tvk::make_shared<TransformedPoseStateHeptar>(math::Matrix43T<float>(m)));
}

// Reuse needs an equal operation and the very same input model object; model contents are not
// compared. The model comes from last frame, but pose and local transform come from the current
// input, so an object that merely moves or animates keeps its edited geometry without a new copy.
ResolvedModel GeometryEditBaseOperation::Apply(const ResolvedModel& input, const OperationRecordEntry* previous) const {
    if (previous != nullptr && *this == *previous->GetOperation() &&
        input.GetModel().get() == previous->GetInputModel().GetModel().get())
        return ResolvedModel(previous->GetOutputModel().GetModel(), input.GetAnimationState(), input.GetLocalTransform());
    return ApplyFresh(input, previous);
}

// MapBatch, supplied by the subclass, writes in place, so it must be handed the copy's instances
// and not the input's.
ResolvedModel BatchMapBaseOperation::ApplyFresh(const ResolvedModel& input, const OperationRecordEntry*) const {
    if (!input.GetModel()) return input;
    shared_ptr<Model> copy = CloneModel(*input.GetModel(), ModelCopyType::COPY_WITHOUT_ATLAS);
    for (GeometryBatchInstancePtr& instance : copy->GetBatchList())
        if (instance->GetBatch()) MapBatch(*instance);
    // The copy came with the input's box; an edit may have moved vertices.
    copy->UpdateAABB();
    return ResolvedModel(copy, input.GetAnimationState(), input.GetLocalTransform());
}

void RecolourOperation::MapBatch(GeometryBatchInstance& instance) const {
    GeometryBatch& batch = *instance.GetBatch();
    // The first recorded pair runs before the merged ones. With 5 to 9 recorded first and 9 to 12
    // after it, a face of colour 5 ends as 12; the other way round it would stop at 9.
    batch.RecolourSingle(m_from, m_to);
    // In recording order: a later pair sees what the earlier ones made.
    for (const Pair& p : m_moreColours) batch.RecolourSingle(p.from, p.to);
}

void RetextureOperation::MapBatch(GeometryBatchInstance& instance) const { instance.RematerialSingle(m_from, m_to); }

// MirrorOperation::ApplyAABB negates z for the same edit, so the two must keep to one axis.
void MirrorOperation::MapBatch(GeometryBatchInstance& instance) const { instance.GetBatch()->MirrorZ(); }

namespace {

// Integer cross product of two edges, halved until it fits, scaled to length 128.
math::Vector3T<int> FaceNormal(const GeometryBatchVertexPos& p0, const GeometryBatchVertexPos& p1,
                               const GeometryBatchVertexPos& p2) {
    // The differences drop their fraction here and are widened to 64 bits, because the products
    // below can exceed 32 bits. The order of the three points decides which side the normal faces.
    const int64_t e1x = int64_t(p1.x - p0.x), e1y = int64_t(p1.y - p0.y), e1z = int64_t(p1.z - p0.z);
    const int64_t e2x = int64_t(p2.x - p0.x), e2y = int64_t(p2.y - p0.y), e2z = int64_t(p2.z - p0.z);
    int64_t n[3] = {e1y * e2z - e1z * e2y, e1z * e2x - e1x * e2z, e1x * e2y - e1y * e2x};
    // Keeps the squares below small. (20000, 0, 100) is halved twice to (5000, 0, 25); its length
    // is 5000, and the result is (128, 0, 0), the small component being lost to integer division.
    while (std::max({std::llabs(n[0]), std::llabs(n[1]), std::llabs(n[2])}) > 8192)
        for (int64_t& c : n) c /= 2;
    // A triangle without area has a zero cross product; the floor of 1 turns it into a zero normal
    // instead of a division by zero. The root is truncated, so (1, 1, 1) has length 1 and yields
    // (128, 128, 128), yet no single component can pass 128.
    const int64_t len = std::max<int64_t>(1, int64_t(std::sqrt(double(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]))));
    return {int(128 * n[0] / len), int(128 * n[1] / len), int(128 * n[2] / len)};
}

// Clamps before narrowing: 200 becomes 127 and does not wrap to -56.
int8_t ToByte(int v) { return int8_t(std::clamp(v, -128, 127)); }

}  // namespace

// Goes triangle by triangle and writes the vertices in place. One corner with too short a normal
// is enough to give all three corners the same new one, even those whose own normal was long
// enough.
void FixNormalsOperation::MapBatch(GeometryBatchInstance& instance) const {
    GeometryBatch& batch = *instance.GetBatch();
    const std::vector<uint16_t>& indices = batch.GetVertexIndexBuffer();
    std::vector<GeometryBatchVertex>& data = batch.GetVertexDataBuffer();
    const std::vector<GeometryBatchVertexPos>& pos = batch.GetVertexDataBufferPos();
    if (indices.size() < 3) return;
    for (size_t f = 0; f + 2 < indices.size(); f += 3) {
        const uint16_t corner[3] = {indices[f], indices[f + 1], indices[f + 2]};
        // One index out of range in either buffer skips the whole triangle, as its normal needs
        // all three positions.
        if (corner[0] >= data.size() || corner[1] >= data.size() || corner[2] >= data.size() ||
            corner[0] >= pos.size() || corner[1] >= pos.size() || corner[2] >= pos.size())
            continue;
        bool repair = false;
        for (uint16_t c : corner) {
            const GeometryBatchVertex& v = data[c];
            // The limit means a length below 32: (0, 31, 0) gives 961 and is repaired, (0, 32, 0)
            // gives 1024 and is kept.
            const int lengthSq = v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2];
            repair = repair || (!v.UsesFaceNormal() && lengthSq <= 1023);
        }
        if (!repair) continue;
        const math::Vector3T<int> n = FaceNormal(pos[corner[0]], pos[corner[1]], pos[corner[2]]);
        // The offset makes y positive for any face: -128 gives 63, 0 gives 95 and 128 gives 127,
        // while x and z stay within 32 of zero. The stored normal is thus longer than the limit
        // above, so a repaired vertex does not trigger another repair in a later triangle that
        // shares it.
        const int8_t m[3] = {ToByte(n.x / 4), ToByte((n.y + 381) / 4), ToByte(n.z / 4)};
        for (uint16_t c : corner)
            for (unsigned k = 0; k < 3; ++k) data[c].normal[k] = m[k];
    }
}

// The tint is set on the batch instances and not in the batches, so a sharing copy is enough and
// an instance without a batch needs no check.
ResolvedModel TintOperation::ApplyFresh(const ResolvedModel& input, const OperationRecordEntry*) const {
    if (!input.GetModel()) return input;
    shared_ptr<Model> copy = CloneModel(*input.GetModel(), ModelCopyType::SHARE);
    for (GeometryBatchInstancePtr& instance : copy->GetBatchList()) instance->SetTint(m_tint);
    return ResolvedModel(copy, input.GetAnimationState(), input.GetLocalTransform());
}

// ---- lighting ------------------------------------------------------------------

namespace {

// A linear stretch that lifts black to 8 and takes 100 to 113; from 236 upward the clamp holds it
// at 255.
int ColourGamma(uint32_t c) { return int(std::clamp(float(c) * 1.0463493f + 8.925f, 0.0f, 255.0f)); }

// Reduces a colour to one grey level from its smallest and largest channel. (100, 80, 60) sums to
// 160 and gives 81; white sums to 510 and is clamped to 255.
int TextureGamma(uint32_t rgb) {
    const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    const uint32_t sum = std::min({r, g, b}) + std::max({r, g, b});
    return int(std::clamp(float(sum) * 0.50793654f, 0.0f, 255.0f));
}

}  // namespace

void LightOperation::LightBatch(GeometryBatch& batch, const math::Matrix44T<float>& transform) const {
    // Both the length and the divisor are truncated to integers. A light of (-50, 10, -50) has
    // length 71, and with a contrast of 768 the divisor is 213.
    const int length = int(std::sqrt(double(int64_t(m_light.x) * m_light.x + int64_t(m_light.y) * m_light.y +
                                            int64_t(m_light.z) * m_light.z)));
    const int divisor = int((int64_t(length) * m_contrast) >> 8);
    std::vector<GeometryBatchVertex>& data = batch.GetVertexDataBuffer();
    const std::vector<uint16_t>& hsl = batch.GetFaceHSLBuffer();
    const std::vector<uint8_t>& alphaBuffer = batch.GetFaceTransparencyBuffer();
    for (size_t f = 0; f < hsl.size(); ++f) {
        const uint8_t alpha = f < alphaBuffer.size() ? alphaBuffer[f] : 0;
        for (size_t k = 0; k < 3; ++k) {
            // Expects three consecutive vertices for each face, in the order of the HSL buffer;
            // the index buffer is not consulted. Faces beyond the vertex data are passed over.
            const size_t i = 3 * f + k;
            if (i >= data.size()) break;
            GeometryBatchVertex& v = data[i];
            // The normal is turned by the placement for the calculation only. The stored normal
            // and the placement itself stay as they are.
            const math::Vector3T<float> nf =
                transform.TransformVector({float(v.normal[0]), float(v.normal[1]), float(v.normal[2])});
            const int64_t dot = int64_t(int(nf.x)) * m_light.x + int64_t(int(nf.y)) * m_light.y +
                                int64_t(int(nf.z)) * m_light.z;
            // Face normals divide by half as much again, so they react less to the light. With
            // divisor 213, ambient 64 and a dot product of 1270, a vertex normal gets 64 + 11 =
            // 75; a face normal divides by 319 and gets 64 + 7 = 71.
            const int d = v.UsesFaceNormal() ? divisor + divisor / 2 : divisor;
            // A light vector or contrast that leaves no divisor lights by the ambient alone.
            const int light = m_ambient + (d == 0 ? 0 : int(2 * dot / d));
            // A textured corner takes one grey level from the light alone; the face's HSL value is
            // not read for it.
            if (v.IsTextured()) {
                const uint32_t rgb = math::MarrowColour::HSLToRGB(uint16_t(ModelUnlit::GetTexLight(light)));
                const uint8_t g = uint8_t(TextureGamma(rgb));
                v.colour[0] = v.colour[1] = v.colour[2] = g;
            } else {
                const uint32_t rgb = math::MarrowColour::HSLToRGB(uint16_t(ModelUnlit::GetColour(hsl[f], light)));
                v.colour[0] = uint8_t(ColourGamma(rgb >> 16 & 0xFF));
                v.colour[1] = uint8_t(ColourGamma(rgb >> 8 & 0xFF));
                v.colour[2] = uint8_t(ColourGamma(rgb & 0xFF));
            }
            v.colour[3] = alpha;
            for (unsigned c = 0; c < 3; ++c) v.colour2[c] = v.colour[c];
        }
    }
    batch.SetFaceHSLBaked(true);
}

// The colours depend on the local transform, which the reuse test in
// GeometryEditBaseOperation::Apply does not compare. This step must therefore not go through that
// test, or a turned model would keep the light of its old direction.
ResolvedModel LightOperation::Apply(const ResolvedModel& input, const OperationRecordEntry*) const {
    if (!input.GetModel()) return input;
    shared_ptr<Model> copy = CloneModel(*input.GetModel(), ModelCopyType::COPY_WITHOUT_ATLAS);
    for (GeometryBatchInstancePtr& instance : copy->GetBatchList())
        if (instance->GetBatch()) LightBatch(*instance->GetBatch(), input.GetLocalTransform());
    return ResolvedModel(copy, input.GetAnimationState(), input.GetLocalTransform());
}

// ---- hill skew -----------------------------------------------------------------

namespace {

int GroundHeight(int level, int x, int z) { return ClientBuildGround::GetGroundHeightAtFinePos(level, x, z); }

}  // namespace

// Fits a plane to the ground over a 16-unit square at the position. Each slope is the mean of two
// edge differences, hence the division by 32. Ground heights grow downward: -100 at x and -108 at
// x + 16 give 16 / 32 = 0.5, so y rises by 0.5 per unit of x. The matrix holds slopes and no
// translation.
math::Matrix44T<float> HillSkewOperation::CreateSkewModelMatrixApproximate() const {
    const int x = m_position.x, z = m_position.z;
    const int h00 = GroundHeight(m_level, x, z), h10 = GroundHeight(m_level, x + 16, z);
    const int h01 = GroundHeight(m_level, x, z + 16), h11 = GroundHeight(m_level, x + 16, z + 16);
    const float sx = float(h00 + h01 - h10 - h11) * 0.03125f;
    const float sz = float(h00 + h10 - h01 - h11) * 0.03125f;
    math::Matrix44T<float> m;
    m.m[0] = {1, sx, 0, 0};
    m.m[2] = {0, sz, 1, 0};
    return m;
}

math::AABB HillSkewOperation::ApplyAABB(const math::AABB& box) const {
    return TransformedBox(box, CreateSkewModelMatrixApproximate());
}

// Tells whether one plane fits the ground under the whole model. The slopes of the 16-unit patch
// are compared with those between the corners of the placed footprint, along z and then x. If the
// patch rises 0.5 per unit, a footprint 128 deep must rise 64; a rise of 65 gives 0.508 and fails.
// Without a model or a valid box there is nothing to misplace, so the answer is true.
bool HillSkewOperation::CanApproximate(const ResolvedModel& input) const {
    if (!input.GetModel()) return true;
    Model& model = *input.GetModel();
    if (!model.GetAABB().IsValid()) model.UpdateAABB();
    const math::AABB& b = model.GetAABB();
    if (!b.IsValid()) return true;
    const math::Matrix44T<float>& t = input.GetLocalTransform();
    math::AABB grown;
    const float xs[2] = {b.GetMin().x, b.GetMax().x}, zs[2] = {b.GetMin().z, b.GetMax().z};
    for (float cx : xs)
        for (float cz : zs) {
            math::Vector3T<float> p = t * math::Vector3T<float>(cx, 0.0f, cz);
            p.x += float(m_position.x);
            p.z += float(m_position.z);
            grown.AddPoint(p);
        }
    const int minX = int(grown.GetMin().x), maxX = int(grown.GetMax().x);
    const int minZ = int(grown.GetMin().z), maxZ = int(grown.GetMax().z);
    const float q00 = float(-GroundHeight(m_level, minX, minZ)), q01 = float(-GroundHeight(m_level, minX, maxZ));
    const float q10 = float(-GroundHeight(m_level, maxX, minZ)), q11 = float(-GroundHeight(m_level, maxX, maxZ));
    const int x = m_position.x, z = m_position.z;
    const int s00 = -GroundHeight(m_level, x, z), s10 = -GroundHeight(m_level, x + 16, z);
    const int s01 = -GroundHeight(m_level, x, z + 16), s11 = -GroundHeight(m_level, x + 16, z + 16);
    const float depth = grown.GetMax().z - grown.GetMin().z;
    // A footprint with no extent along an axis has no slope to compare, and the division below
    // would be by zero.
    if (depth != 0.0f) {
        const float patch = float(s11 + s01 - s10 - s00) * 0.03125f;
        if (std::fabs(patch - ((q11 + q01) - (q10 + q00)) * 0.5f / depth) >= 0.001f) return false;
    }
    const float width = grown.GetMax().x - grown.GetMin().x;
    if (width != 0.0f) {
        const float patch = float(s10 + s11 - s01 - s00) * 0.03125f;
        if (std::fabs(patch - ((q11 + q10) - (q01 + q00)) * 0.5f / width) >= 0.001f) return false;
    }
    return true;
}

shared_ptr<Model> HillSkewOperation::SkewModelExact(const ResolvedModel& input) const {
    TVK_ASSERT_MSG(!input.GetAnimationState(), "Cannot transform an animated model.");
    shared_ptr<Model> copy = CloneModel(*input.GetModel(), ModelCopyType::COPY_WITHOUT_ATLAS);
    // The ground step reads placed positions, so the transform must go into the vertices first.
    // The box is then updated separately because BakeTransform returns early on an identity.
    BakeTransform(*copy, input.GetLocalTransform());
    copy->UpdateAABB();
    const math::AABB& box = copy->GetAABB();
    HillSkewBuildInput in;
    in.level = m_level;
    in.x = m_position.x, in.y = m_position.y, in.z = m_position.z;
    in.skew = m_skew;
    if (box.IsValid()) {
        in.minX = int(box.GetMin().x), in.maxX = int(box.GetMax().x);
        in.minZ = int(box.GetMin().z), in.maxZ = int(box.GetMax().z);
        in.height = int(box.GetHeight());
    }
    // All batches share the extents of the whole model set above; just the vertex count and the
    // accessors change. The accessors refer to this batch's positions and must not outlive the
    // iteration.
    for (GeometryBatchInstancePtr& instance : copy->GetBatchList()) {
        if (!instance->GetBatch()) continue;
        std::vector<GeometryBatchVertexPos>& pos = instance->GetBatch()->GetVertexDataBufferPos();
        in.vertexCount = int(pos.size());
        // The ground step works in classic space, y growing downward.
        in.getVertex = [&pos](int i, int& x, int& y, int& z) {
            const GeometryBatchVertexPos& v = pos[size_t(i)];
            x = int(v.x), y = int(-v.y), z = int(v.z);
        };
        // Negates y on the way back, as getVertex did on the way out: a vertex at 40 is read as
        // -40, and writing -48 puts it at 48.
        in.setVertexY = [&pos](int i, int y) { pos[size_t(i)].y = float(-y); };
        ClientBuildGround::PerformHillSkew(in);
    }
    copy->UpdateAABB();
    return copy;
}

ResolvedModel HillSkewOperation::Apply(const ResolvedModel& input, const OperationRecordEntry*) const {
    if (!input.GetModel()) return input;
    // An animated model takes the matrix whatever the skew settings are, which keeps the assertion
    // in SkewModelExact true. The ground comparison comes last because it samples eight heights.
    if (input.GetAnimationState() || (m_skew == 0 && !m_prepared && CanApproximate(input)))
        return ResolvedModel(input.GetModel(), input.GetAnimationState(),
                             input.GetLocalTransform() * CreateSkewModelMatrixApproximate());
    // The old transform is now in the vertices, so the result carries an identity; passing the
    // input's on would place the model twice.
    return ResolvedModel(SkewModelExact(input), nullptr, math::Matrix44T<float>());
}

}  // namespace tvk::quellmark::dash3d
