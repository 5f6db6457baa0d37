/*
 * Answers, for one posed model, how each bone and joint moves and how much each face label's
 * transparency changes. Frame poses are worked out once at construction by replaying a frame's
 * steps in order, where each step can depend on the pivot left by an earlier one; key-frame poses
 * copy their matrices out of a skeleton under a once-flag. Other poses wrap these to chain them,
 * place them by a matrix or confine them to an identifier range. The provider at the end turns a
 * pose into the arrays and single vertices that rendering asks for. An identifier with no data
 * gets the identity matrix or a delta of 0.
 */
#include "pose_state_heptar.h"

#include <climits>

#include "core/assert.h"
#include "logger/logger.h"
#include "math/matrix/matrix33.h"
#include "quellmark/torvik3/dash3d/anim/anim_frame_set.h"
#include "quellmark/torvik3/graphics/animation/quellmark_anim_key_frame_set.h"

namespace tvk::quellmark::dash3d {

namespace {

using Matrix = PoseStateHeptar::Matrix;
using Vector = DashBasePoseStateHeptar::Vector;

// 2048 angle units to the turn.
constexpr float kUnitToRadians = 0.0030679617f;

bool SameMatrix(const Matrix& a, const Matrix& b) {
    for (unsigned r = 0; r < 4; ++r)
        if (!(a[r] == b[r])) return false;
    return true;
}

// Points are row vectors multiplied from the left (v * M), so the translation sits in row 3. The
// default matrix is the identity, which leaves the other rows right for a pure move.
Matrix Translation(const Vector& t) {
    Matrix m;
    m[3] = t;
    return m;
}

}  // namespace

// The member pointer picks which identifier map of the batches is searched, so bones and labels
// share this one walk. The result is 0 both when no batch has an entry and when the largest
// identifier is 0; callers add 1 and so have room for at least one entry in either case.
uint16_t GetMaximumLabel(const ::tvk::graphics::Model& model,
                         const ::tvk::graphics::GeometryBatch::IdMap& (::tvk::graphics::GeometryBatch::*map)() const) {
    uint16_t largest = 0;
    for (const auto& instance : model.GetBatchList()) {
        // An instance may carry no batch, and it is passed over before its map is reached.
        if (!instance->GetBatch()) continue;
        const ::tvk::graphics::GeometryBatch::IdMap& m = ((*instance->GetBatch()).*map)();
        // The map is ordered by identifier, so its last key is the largest and the rest need not
        // be visited.
        if (!m.empty() && m.rbegin()->first > largest) largest = m.rbegin()->first;
    }
    return largest;
}

// ---- chained ----

ChainedPoseStateHeptar::ChainedPoseStateHeptar(const shared_ptr<PoseStateHeptar>& first,
                                               const shared_ptr<PoseStateHeptar>& second)
    : PoseStateHeptar(CHAINED), m_first(first), m_second(second) {
    TVK_ASSERT_MSG(m_first, "First pose state may not be null.");
    TVK_ASSERT_MSG(m_second, "Second pose state may not be null.");
}

// With row vectors the left factor acts first: a vertex is moved by m_first and the result by
// m_second. Swapping the factors would change the pose as soon as a rotation or scale meets a
// translation.
Matrix ChainedPoseStateHeptar::GetBoneTransform(size_t bone) const {
    return m_first->GetBoneTransform(bone) * m_second->GetBoneTransform(bone);
}

Matrix ChainedPoseStateHeptar::GetJointTransform(size_t joint) const {
    return m_first->GetJointTransform(joint) * m_second->GetJointTransform(joint);
}

// Deltas are offsets and not factors, so the two poses add up: -0.25 and -0.5 give -0.75. There is
// no clamping here.
float ChainedPoseStateHeptar::GetLabelTransparencyDelta(size_t label) const {
    return m_first->GetLabelTransparencyDelta(label) + m_second->GetLabelTransparencyDelta(label);
}

// The parts are compared in order and by value, so two chains built separately from equal poses
// are equal, while the same poses chained in the opposite order generally are not.
bool ChainedPoseStateHeptar::IsEqual(const PoseStateHeptar& other) const {
    if (other.GetType() != CHAINED) return false;
    const ChainedPoseStateHeptar& o = static_cast<const ChainedPoseStateHeptar&>(other);
    return *m_first == *o.m_first && *m_second == *o.m_second;
}

// ---- frame animation ----

DashBasePoseStateHeptar::DashBasePoseStateHeptar(Type type, const shared_ptr<AnimFrameSet>& set, int frame,
                                                 const ResolvedModel& model)
    : PoseStateHeptar(type), m_frameSet(set), m_frame(frame) {
    TVK_ASSERT_MSG(m_frameSet, "Frameset may not be null.");
    TVK_ASSERT_MSG(model.GetAnimationState().get() != this, "labeledModel.GetAnimationState().get() != this");
    LoadFromLabeledModel(model);
}

// Takes from the input what the frame steps will need: its placement and earlier pose, used to
// find pivots, and the label centres. It also sizes the result arrays with identity matrices and
// zero deltas, so it has to run before any step is applied.
void DashBasePoseStateHeptar::LoadFromLabeledModel(const ResolvedModel& resolved) {
    m_localTransform = Matrix(resolved.GetLocalTransform());
    m_previousState = resolved.GetAnimationState();
    if (resolved.GetModel()) {
        const ::tvk::graphics::Model& model = *resolved.GetModel();
        m_labelCentres = model.GetLabelCentres();
        m_model = resolved.GetModel();
        // One entry per identifier from 0 to the largest, hence the + 1: a largest bone of 7 needs
        // 8 matrices. Gaps in the numbering keep the identity.
        m_bonePositions =
            Array<Matrix>(uint64_t(GetMaximumLabel(model, &::tvk::graphics::GeometryBatch::GetBoneIDMap)) + 1);
        m_faceTransparencyDeltas =
            Array<float>(uint64_t(GetMaximumLabel(model, &::tvk::graphics::GeometryBatch::GetLabelIDMap)) + 1, 0.0f);
    } else {
        // Without a model there are no label centres either, so a pivot is just the step's own
        // offset. The single entry keeps the arrays from being empty.
        m_bonePositions = Array<Matrix>(1);
        m_faceTransparencyDeltas = Array<float>(1, 0.0f);
    }
    m_loaded = true;
}

const Array<Matrix>& DashBasePoseStateHeptar::GetBonePositions() const {
    TVK_ASSERT_MSG(m_loaded, "InitializeFrameData was not called before attempting to obtain bone positions.");
    return m_bonePositions;
}

const Array<float>& DashBasePoseStateHeptar::GetFaceTransparencyDeltas() const {
    TVK_ASSERT_MSG(m_loaded, "InitializeFrameData was not called before attempting to obtain bone positions.");
    return m_faceTransparencyDeltas;
}

// A bone beyond the array was not in the model when the pose was built; the identity leaves its
// vertices where they are.
Matrix DashBasePoseStateHeptar::GetBoneTransform(size_t bone) const {
    const Array<Matrix>& bones = GetBonePositions();
    return bone < bones.size() ? bones[bone] : Matrix();
}

float DashBasePoseStateHeptar::GetLabelTransparencyDelta(size_t label) const {
    const Array<float>& deltas = GetFaceTransparencyDeltas();
    return label < deltas.size() ? deltas[label] : 0.0f;
}

// Frame sets and models are compared by address, not content, so two sets holding the same frames
// count as different. The model is held weakly, so the pose does not keep it alive, and it must be
// locked to be compared.
bool DashBasePoseStateHeptar::IsBaseEqual(const DashBasePoseStateHeptar& o) const {
    const bool sameModel = m_model.lock().get() == o.m_model.lock().get();
    return m_frameSet.get() == o.m_frameSet.get() && m_frame == o.m_frame && sameModel &&
           SameMatrix(m_localTransform, o.m_localTransform);
}

// Type 0 moves nothing: it sets the pivot that later steps of the same frame turn or scale about.
// The caller therefore keeps one origin for the whole frame and passes it to each step. Type 5
// uses x alone.
void DashBasePoseStateHeptar::ApplyAnimationTransform(int type, const std::vector<int>& labels, int x, int y, int z,
                                                      Vector& origin) {
    if (type == 5) {
        UpdateFaceTransparency(labels, x);
    } else if (type == 0) {
        UpdateAnimationOrigin(labels, origin, x, y, z);
    } else {
        UpdateBonePositions(origin, type, x, y, z, labels);
    }
}

Matrix DashBasePoseStateHeptar::GetAnimationTransform(int type, int x, int y, int z) const {
    switch (type) {
        case 1:
            // Frame data has y pointing the other way from the model's space, so y is negated here
            // and again for the pivot offset.
            return Translation(Vector(float(x), float(-y), float(z)));
        case 2: {
            // Starts as the identity and takes the turns in the order z, x, y, which matters
            // because rotations do not commute. Only the low 8 bits of each angle count and each
            // unit is 8 of the 2048: 64 becomes 512 units, about 1.5708 radians or a quarter turn,
            // and 256 is no turn at all.
            math::Matrix33T<float> r;
            if ((z & 255) != 0) r = math::Matrix33RotationZ(float((z & 255) * 8) * kUnitToRadians);
            if ((x & 255) != 0) r = r * math::Matrix33RotationX(-float((x & 255) * 8) * kUnitToRadians);
            if ((y & 255) != 0) r = r * math::Matrix33RotationY(float((y & 255) * 8) * kUnitToRadians);
            return Matrix(r, Vector(0.0f, 0.0f, 0.0f));
        }
        case 3: {
            // Scales are in 128ths: 128 keeps the size, 64 halves it and 0 flattens that axis.
            const float k = 1.0f / 128.0f;
            math::Matrix33T<float> s(float(x) * k, 0.0f, 0.0f, 0.0f, float(y) * k, 0.0f, 0.0f, 0.0f, float(z) * k);
            return Matrix(s, Vector(0.0f, 0.0f, 0.0f));
        }
        default:
            LOG_DEBUG("Unrecognized animation transform type %d", type);
            // An unknown type becomes the identity, so the bones it names stay put and the rest of
            // the frame still runs.
            return Matrix();
    }
}

void DashBasePoseStateHeptar::UpdateAnimationOrigin(const std::vector<int>& labels, Vector& origin, int x, int y,
                                                    int z) const {
    // The old pivot is replaced, not added to. With no usable label the centre is zero and the
    // pivot is the offset alone.
    origin = CalculateMappedCentreOfLabels(labels) + Vector(float(x), float(-y), float(z));
}

void DashBasePoseStateHeptar::UpdateFaceTransparency(const std::vector<int>& labels, int x) {
    // x is in steps of 8 out of 255: 16 gives 128 / 255, about 0.502. That is subtracted below, so
    // several steps on one label accumulate.
    const float delta = float(x << 3) * 0.003921569f;
    for (int label : labels)
        if (label >= 0 && uint64_t(label) < m_faceTransparencyDeltas.size()) m_faceTransparencyDeltas[uint64_t(label)] -= delta;
}

// Gives the average position of the labels' vertices as they stand at this point of the frame,
// weighted by vertex count. Centres at x = 0 with 3 vertices and x = 8 with 1 give x = 2. Because
// bones moved by earlier steps are included, reordering the steps changes the pivot.
Vector DashBasePoseStateHeptar::CalculateMappedCentreOfLabels(const std::vector<int>& labels) const {
    Vector sum(0.0f, 0.0f, 0.0f);
    int64_t count = 0;
    for (int label : labels) {
        // The label indexes both the centres and the bones, so it must be inside both arrays. One
        // that is not adds neither position nor weight.
        if (label < 0 || uint64_t(label) >= m_labelCentres.size() || uint64_t(label) >= m_bonePositions.size()) continue;
        // The centre goes through this frame's bone first, then the model's placement, then the
        // pose the model already had.
        Matrix m = GetBoneTransform(size_t(label)) * m_localTransform;
        if (m_previousState) m = m * m_previousState->GetBoneTransform(size_t(label));
        const ::tvk::graphics::LabelData& centre = m_labelCentres[uint64_t(label)];
        sum += (centre.m_centre * m) * float(centre.m_vertexCount);
        count += centre.m_vertexCount;
    }
    // Labels without any vertices would otherwise divide by zero.
    return count != 0 ? sum * (1.0f / float(count)) : Vector(0.0f, 0.0f, 0.0f);
}

// Builds one matrix that moves the pivot to zero, applies the step and moves back, then uses it
// for every listed bone. A label listed twice is moved twice.
void DashBasePoseStateHeptar::UpdateBonePositions(const Vector& origin, int type, int x, int y, int z,
                                                  const std::vector<int>& labels) {
    Matrix p = Translation(-origin) * GetAnimationTransform(type, x, y, z);
    // Adding to row 3 equals multiplying by the translation back. Halving about x = 10 gives a row
    // 3 x of -5 + 10 = 5, so the point at 10 lands on 5 + 5 = 10 and stays fixed.
    p[3] += origin;
    for (int label : labels)
        if (label >= 0 && uint64_t(label) < m_bonePositions.size())
            m_bonePositions[uint64_t(label)] = m_bonePositions[uint64_t(label)] * p;
}

DashPoseStateHeptar::DashPoseStateHeptar(const shared_ptr<AnimFrameSet>& set, int frame, const ResolvedModel& model)
    : DashBasePoseStateHeptar(DASH, set, frame, model) {
    // Runs here because the base constructor has by now sized the arrays that the steps write to.
    InitializeFrameData();
}

// Asks the predicate once per step, in frame order, which lets it keep a running position of its
// own. A missing frame or base leaves the pose at identity matrices and zero deltas.
void DashBasePoseStateHeptar::ApplyFrameTransforms(const std::function<bool(int transform, int type)>& applies) {
    const AnimFrame* f = m_frameSet ? m_frameSet->GetFrame(m_frame) : nullptr;
    if (f == nullptr || !f->GetBase()) return;
    const graphics::animation::AnimBase& base = *f->GetBase();
    // Declared outside the loop because a pivot set by one step serves the ones after it.
    Vector origin(0.0f, 0.0f, 0.0f);
    for (int j = 0; j < f->GetCount(); ++j) {
        const int t = f->GetTransform(j);
        const int type = base.GetType(t);
        if (applies(t, type))
            ApplyAnimationTransform(type, base.GetLabels(t), f->GetX(j), f->GetY(j), f->GetZ(j), origin);
    }
}

void DashPoseStateHeptar::InitializeFrameData() {
    ApplyFrameTransforms([](int, int) { return true; });
}

bool DashPoseStateHeptar::IsEqual(const PoseStateHeptar& other) const {
    return other.GetType() == DASH && IsBaseEqual(static_cast<const DashBasePoseStateHeptar&>(other));
}

MaskedDashPoseStateHeptar::MaskedDashPoseStateHeptar(const shared_ptr<AnimFrameSet>& set, int frame,
                                                     const ResolvedModel& model, const Array<int>& mask,
                                                     bool invertMask)
    : DashBasePoseStateHeptar(MASKED_DASH, set, frame, model), m_mask(mask), m_invertMask(invertMask) {
    // The mask members are already set by the initialiser list, and the filter reads them during
    // this call.
    InitializeFrameData();
}

void MaskedDashPoseStateHeptar::InitializeFrameData() {
    uint64_t k = 0;
    // A mask that stops short counts as ended by a value above every index.
    auto current = [&] { return k < m_mask.size() ? m_mask[k] : INT_MAX; };
    // Mask and frame are walked together and k never goes back, so a match is found only while
    // both run in ascending order. The INT_MAX end value also stops the inner loop once the mask
    // is used up.
    ApplyFrameTransforms([&](int t, int type) {
        while (current() < t) ++k;
        // Type 0 runs whatever the mask says, since later steps need its pivot. For the rest, take
        // a mask of 2 and 5: with m_invertMask false transforms 2 and 5 are skipped and 3 runs;
        // with it true 2 and 5 run and 3 is skipped.
        return type == 0 || (current() == t) == m_invertMask;
    });
}

bool MaskedDashPoseStateHeptar::IsEqual(const PoseStateHeptar& other) const {
    if (other.GetType() != MASKED_DASH) return false;
    const MaskedDashPoseStateHeptar& o = static_cast<const MaskedDashPoseStateHeptar&>(other);
    if (!IsBaseEqual(o) || m_invertMask != o.m_invertMask || m_mask.size() != o.m_mask.size()) return false;
    for (uint64_t i = 0; i < m_mask.size(); ++i)
        if (m_mask[i] != o.m_mask[i]) return false;
    return true;
}

// ---- key frames ----

MayaPoseStateHeptar::MayaPoseStateHeptar(const shared_ptr<QuellmarkAnimKeyFrameSet>& set, int frame)
    : MayaPoseStateHeptar(set, frame, shared_ptr<Array<bool>>(), false) {}

MayaPoseStateHeptar::MayaPoseStateHeptar(const shared_ptr<QuellmarkAnimKeyFrameSet>& set, int frame,
                                         const shared_ptr<Array<bool>>& jointMask, bool maskValue)
    : PoseStateHeptar(MAYA), m_frameSet(set), m_frame(frame), m_jointMask(jointMask), m_maskValue(maskValue) {
    TVK_ASSERT_MSG(m_frameSet, "Frameset may not be null.");
    // Filled here, on the thread that records the animation and owns the
    // skeleton it poses, before any other thread can see the state. A set
    // still baking on the pool would be read while its curves are written:
    // such a pose stays at the bind pose (identity joints, no transparency).
    if (m_frameSet && m_frameSet->GetStatus() != &DataStatus::READY) {
        LOG_DEBUG("Key-frame set %d is not ready; its pose is left at the bind pose", m_frameSet->GetId());
        // This uses up the once-flag, so later calls to InitializeIfRequired do nothing and the
        // pose stays at the bind pose even if the set becomes ready afterwards.
        std::call_once(m_once, [this] {
            const shared_ptr<graphics::animation::AnimBase>& base = m_frameSet->GetBase();
            const unsigned joints = base && base->GetSkeleton() ? base->GetSkeleton()->GetNumOfJoints() : 0u;
            m_jointPositions = Array<Matrix>(uint64_t(joints));
            m_initialised = true;
        });
        return;
    }
    InitializeIfRequired();
}

// Safe to call from every reader: the first call does the work, others arriving meanwhile wait for
// it, and later ones return at once.
void MayaPoseStateHeptar::InitializeIfRequired() const {
    std::call_once(m_once, [this] {
        const shared_ptr<graphics::animation::AnimBase>& base = m_frameSet ? m_frameSet->GetBase() : nullptr;
        const unsigned joints = base && base->GetSkeleton() ? base->GetSkeleton()->GetNumOfJoints() : 0u;
        // Must come before the frame data is filled, because PoseSkeleton writes no further than
        // this array's size. Without a skeleton it is empty and every joint reads as the identity.
        m_jointPositions = Array<Matrix>(uint64_t(joints));
        InitializeFrameData();
        m_initialised = true;
    });
}

void MayaPoseStateHeptar::InitializeFrameData() const {
    PoseSkeleton();
    AnimateKeyFramedTransparency();
}

// The skeleton belongs to the frame set's base and is posed in place, so the matrices are copied
// out straight after Animate, before another pose can use the same skeleton.
void MayaPoseStateHeptar::PoseSkeleton() const {
    if (!m_frameSet || !m_frameSet->GetBase() || !m_frameSet->GetBase()->GetSkeleton()) return;
    graphics::animation::Skeleton& skeleton = *m_frameSet->GetBase()->GetSkeleton();
    if (m_jointMask) {
        skeleton.Animate(*m_frameSet, m_frame, *m_jointMask, m_maskValue);
    } else {
        skeleton.Animate(*m_frameSet, m_frame);
    }
    for (unsigned i = 0; i < skeleton.GetNumOfJoints() && i < m_jointPositions.size(); ++i) {
        // The key-frame space mirrors z: S * M * S with S = diag(1, 1, -1).
        Matrix m(skeleton.GetJoint(i)->GetSkinningMatrix(m_frameSet->GetBind()));
        // Negates row 2, and the loop below negates column z. The element in both is negated twice
        // and keeps its sign, while a translation of z = 5 becomes -5.
        m[2] = -m[2];
        for (unsigned r = 0; r < 4; ++r) m[r].z = -m[r].z;
        m_jointPositions[i] = m;
    }
}

void MayaPoseStateHeptar::AnimateKeyFramedTransparency() const {
    // A label seen for the first time starts at 0, and repeated values add up: 0.25 and then 0.5
    // leave -0.75.
    m_frameSet->AnimateKeyFramedTransparency(m_frame, [this](int label, float value) { m_labelDeltas[label] -= value; });
}

const Array<Matrix>& MayaPoseStateHeptar::GetJointPositions() const {
    TVK_ASSERT_MSG(m_initialised, "InitializeFrameData was not called before attempting to obtain joint positions.");
    return m_jointPositions;
}

Matrix MayaPoseStateHeptar::GetJointTransform(size_t joint) const {
    InitializeIfRequired();
    return joint < m_jointPositions.size() ? m_jointPositions[joint] : Matrix();
}

float MayaPoseStateHeptar::GetLabelTransparencyDelta(size_t label) const {
    InitializeIfRequired();
    // The map's keys are int, so a larger label is turned away before the cast could change it
    // into some other key.
    const auto found = label <= size_t(INT_MAX) ? m_labelDeltas.find(int(label)) : m_labelDeltas.end();
    return found != m_labelDeltas.end() ? found->second : 0.0f;
}

bool MayaPoseStateHeptar::IsEqual(const PoseStateHeptar& other) const {
    if (other.GetType() != MAYA) return false;
    const MayaPoseStateHeptar& o = static_cast<const MayaPoseStateHeptar&>(other);
    return m_frameSet.get() == o.m_frameSet.get() && m_frame == o.m_frame;
}

// ---- ranges and matrices ----

ShiftedLabelRangePoseStateHeptar::ShiftedLabelRangePoseStateHeptar(const shared_ptr<PoseStateHeptar>& pose,
                                                                   uint16_t boneStart, uint16_t boneEnd,
                                                                   uint16_t jointStart, uint16_t jointEnd,
                                                                   uint16_t labelStart, uint16_t labelEnd)
    : PoseStateHeptar(SHIFTED_LABEL_RANGE),
      m_pose(pose),
      m_boneStart(boneStart),
      m_boneEnd(boneEnd),
      m_jointStart(jointStart),
      m_jointEnd(jointEnd),
      m_labelStart(labelStart),
      m_labelEnd(labelEnd) {
    TVK_ASSERT_MSG(m_pose, "Pose must not be null");
}

// Ranges are half-open and the inner pose keeps its own numbering from 0. With a range of 10 to
// 14, bone 12 asks the inner pose for bone 2 and bone 14 gets the identity. Poses with separate
// ranges can thus be chained without disturbing each other.
Matrix ShiftedLabelRangePoseStateHeptar::GetBoneTransform(size_t bone) const {
    return bone >= m_boneStart && bone < m_boneEnd ? m_pose->GetBoneTransform(bone - m_boneStart) : Matrix();
}

Matrix ShiftedLabelRangePoseStateHeptar::GetJointTransform(size_t joint) const {
    return joint >= m_jointStart && joint < m_jointEnd ? m_pose->GetJointTransform(joint - m_jointStart) : Matrix();
}

float ShiftedLabelRangePoseStateHeptar::GetLabelTransparencyDelta(size_t label) const {
    return label >= m_labelStart && label < m_labelEnd ? m_pose->GetLabelTransparencyDelta(label - m_labelStart) : 0.0f;
}

bool ShiftedLabelRangePoseStateHeptar::IsEqual(const PoseStateHeptar& other) const {
    if (other.GetType() != SHIFTED_LABEL_RANGE) return false;
    const ShiftedLabelRangePoseStateHeptar& o = static_cast<const ShiftedLabelRangePoseStateHeptar&>(other);
    return *m_pose == *o.m_pose && m_boneStart == o.m_boneStart && m_boneEnd == o.m_boneEnd &&
           m_jointStart == o.m_jointStart && m_jointEnd == o.m_jointEnd;
}

bool TransformedPoseStateHeptar::IsEqual(const PoseStateHeptar& other) const {
    return other.GetType() == TRANSFORMED &&
           SameMatrix(m_matrix, static_cast<const TransformedPoseStateHeptar&>(other).m_matrix);
}

// ---- provider ----

PoseStateProviderHeptar::PoseStateProviderHeptar(const shared_ptr<PoseStateHeptar>& pose) : m_pose(pose) {
    TVK_ASSERT_MSG(m_pose, "Pose may not be null.");
}

// Bones and joints fill the same output array, each at the slot its map names. Slots outside the
// array are ignored, and slots that neither map names keep what they held.
bool PoseStateProviderHeptar::GetBoneTransforms(WrapArray<math::Matrix43T<float>>& out,
                                                const ::tvk::graphics::BoneMap& boneMap,
                                                const ::tvk::graphics::BoneMap& jointMap,
                                                const math::Matrix44T<float>&) const {
    for (const auto& [bone, slot] : boneMap)
        if (slot < out.size()) out[slot] = m_pose->GetBoneTransform(bone);
    for (const auto& [joint, slot] : jointMap)
        if (slot < out.size()) out[slot] = m_pose->GetJointTransform(joint);
    return true;
}

bool PoseStateProviderHeptar::ApplyBoneTransforms(math::Vector3T<float>& v, const ::tvk::graphics::BoneMap& boneMap,
                                                  const ::tvk::graphics::BoneMap& jointMap,
                                                  const math::Matrix44T<float>&) const {
    // A single bone wins over any joints. Otherwise there must be exactly one joint, and on
    // failure v is left as it was.
    if (boneMap.size() == 1) {
        v = v * m_pose->GetBoneTransform(boneMap.begin()->first);
        return true;
    }
    TVK_ASSERT_MSG(jointMap.size() == 1,
                   "Only a single bone or joint may be computed at a time for a CPU-side vertex.");
    if (jointMap.size() != 1) return false;
    v = v * m_pose->GetJointTransform(jointMap.begin()->first);
    return true;
}

bool PoseStateProviderHeptar::GetLabelData(WrapArray<float>& out, const ::tvk::graphics::LabelMap& labelMap,
                                           ::tvk::graphics::AnimationLabelType type) const {
    TVK_ASSERT_MSG(type == ::tvk::graphics::AnimationLabelType::COLOUR_DELTA,
                   "Only transparency animation is supported for QMRK models.");
    if (type != ::tvk::graphics::AnimationLabelType::COLOUR_DELTA) return false;
    // The output is read as groups of four floats and a trailing partial group is not used: 10
    // floats give 2 groups, so slot 2 is skipped.
    const size_t vectors = out.size() / 4;
    for (const auto& [label, slot] : labelMap) {
        if (slot >= vectors) continue;
        const float d = m_pose->GetLabelTransparencyDelta(label);
        // All four components get the same delta; slot 3 fills floats 12 to 15.
        for (unsigned k = 0; k < 4; ++k) out[size_t(slot) * 4 + k] = d;
    }
    return true;
}

}  // namespace tvk::quellmark::dash3d
