#pragma once
// Poses of version-7 models: the bone, joint and label answers the engine
// draws an animated model with. Frame-animation states compute their frame
// when built; key-frame states too (see MayaPoseStateHeptar). Once built a
// state never changes, so the render thread may read it while the logic
// thread keeps it for picking.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "graphics/marrow7/animation/animation_state_provider.h"
#include "graphics/marrow7/model/model.h"
#include "math/matrix/matrix43.h"
#include "resolved_model.h"
#include "tvl/containers/array.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::graphics::animation {
class QuellmarkAnimKeyFrameSet;
}

namespace tvk::quellmark::dash3d {

class AnimFrameSet;
using graphics::animation::QuellmarkAnimKeyFrameSet;

class PoseStateHeptar {
public:
    enum Type : uint32_t { CHAINED = 0, DASH = 1, MASKED_DASH = 2, MAYA = 3, SHIFTED_LABEL_RANGE = 4, TRANSFORMED = 5 };
    using Matrix = math::Matrix43T<float>;

    explicit PoseStateHeptar(Type type) : m_type(type) {}
    virtual ~PoseStateHeptar() = default;
    PoseStateHeptar(const PoseStateHeptar&) = delete;
    PoseStateHeptar& operator=(const PoseStateHeptar&) = delete;

    Type GetType() const { return m_type; }
    virtual Matrix GetBoneTransform(size_t /*bone*/) const { return Matrix(); }
    virtual Matrix GetJointTransform(size_t /*joint*/) const { return Matrix(); }
    // The opacity change of a face label (negative: more transparent).
    virtual float GetLabelTransparencyDelta(size_t /*label*/) const { return 0.0f; }
    virtual bool IsEqual(const PoseStateHeptar& /*other*/) const { return false; }

    bool operator==(const PoseStateHeptar& o) const { return IsEqual(o); }
    bool operator!=(const PoseStateHeptar& o) const { return !IsEqual(o); }

private:
    const Type m_type;
};

// The largest key of the chosen map over every batch of the model (0 for none).
uint16_t GetMaximumLabel(const ::tvk::graphics::Model& model,
                         const ::tvk::graphics::GeometryBatch::IdMap& (::tvk::graphics::GeometryBatch::*map)() const);

// First one pose, then the other.
class ChainedPoseStateHeptar final : public PoseStateHeptar {
public:
    ChainedPoseStateHeptar(const shared_ptr<PoseStateHeptar>& first, const shared_ptr<PoseStateHeptar>& second);
    Matrix GetBoneTransform(size_t bone) const override;
    Matrix GetJointTransform(size_t joint) const override;
    float GetLabelTransparencyDelta(size_t label) const override;
    bool IsEqual(const PoseStateHeptar& other) const override;

private:
    shared_ptr<PoseStateHeptar> m_first;
    shared_ptr<PoseStateHeptar> m_second;
};

// A frame of label animation over the labelled model it was built from.
class DashBasePoseStateHeptar : public PoseStateHeptar {
public:
    using Vector = math::Vector3T<float>;

    const shared_ptr<AnimFrameSet>& GetFrameSet() const { return m_frameSet; }
    int GetFrame() const { return m_frame; }
    const Array<Matrix>& GetBonePositions() const;
    const Array<float>& GetFaceTransparencyDeltas() const;
    bool IsBaseEqual(const DashBasePoseStateHeptar& other) const;

    Matrix GetBoneTransform(size_t bone) const override;
    float GetLabelTransparencyDelta(size_t label) const override;

    virtual void ApplyAnimationTransform(int type, const std::vector<int>& labels, int x, int y, int z,
                                         Vector& origin);
    virtual Matrix GetAnimationTransform(int type, int x, int y, int z) const;
    virtual void UpdateAnimationOrigin(const std::vector<int>& labels, Vector& origin, int x, int y, int z) const;
    virtual void UpdateFaceTransparency(const std::vector<int>& labels, int x);
    virtual Vector CalculateMappedCentreOfLabels(const std::vector<int>& labels) const;

protected:
    DashBasePoseStateHeptar(Type type, const shared_ptr<AnimFrameSet>& set, int frame, const ResolvedModel& model);
    void LoadFromLabeledModel(const ResolvedModel& model);
    void UpdateBonePositions(const Vector& origin, int type, int x, int y, int z, const std::vector<int>& labels);
    // Applies the transforms of the frame in order, each that applies(the
    // transform's index, its type) lets through; nothing without a frame or
    // without its base.
    void ApplyFrameTransforms(const std::function<bool(int transform, int type)>& applies);

    shared_ptr<AnimFrameSet> m_frameSet;
    int m_frame;
    Array<Matrix> m_bonePositions;
    Array<float> m_faceTransparencyDeltas;
    bool m_loaded = false;
    weak_ptr<::tvk::graphics::Model> m_model;
    Matrix m_localTransform;
    shared_ptr<PoseStateHeptar> m_previousState;
    Array<::tvk::graphics::LabelData> m_labelCentres;
};

class DashPoseStateHeptar final : public DashBasePoseStateHeptar {
public:
    DashPoseStateHeptar(const shared_ptr<AnimFrameSet>& set, int frame, const ResolvedModel& model);
    bool IsEqual(const PoseStateHeptar& other) const override;

private:
    void InitializeFrameData();
};

// Only the transforms in the mask (an ascending list of transform indices),
// or with invertMask only the others, are applied; origins always are.
class MaskedDashPoseStateHeptar final : public DashBasePoseStateHeptar {
public:
    MaskedDashPoseStateHeptar(const shared_ptr<AnimFrameSet>& set, int frame, const ResolvedModel& model,
                              const Array<int>& mask, bool invertMask);
    bool IsEqual(const PoseStateHeptar& other) const override;
    const Array<int>& GetMask() const { return m_mask; }
    bool GetInvertMask() const { return m_invertMask; }

private:
    void InitializeFrameData();

    Array<int> m_mask;
    bool m_invertMask;
};

// A key-frame pose of the set's skeleton and its label transparencies. The
// state is filled when it is made, on the logic thread that owns the shared
// skeleton, so no query (from whichever thread) ever fills it. A set that is
// not READY yet gives the bind pose rather than curves still being baked.
class MayaPoseStateHeptar final : public PoseStateHeptar {
public:
    MayaPoseStateHeptar(const shared_ptr<QuellmarkAnimKeyFrameSet>& set, int frame);
    MayaPoseStateHeptar(const shared_ptr<QuellmarkAnimKeyFrameSet>& set, int frame,
                        const shared_ptr<Array<bool>>& jointMask, bool maskValue);

    Matrix GetJointTransform(size_t joint) const override;
    float GetLabelTransparencyDelta(size_t label) const override;
    bool IsEqual(const PoseStateHeptar& other) const override;

    void InitializeIfRequired() const;
    const Array<Matrix>& GetJointPositions() const;
    const shared_ptr<QuellmarkAnimKeyFrameSet>& GetFrameSet() const { return m_frameSet; }
    int GetFrame() const { return m_frame; }

private:
    void InitializeFrameData() const;
    void PoseSkeleton() const;
    void AnimateKeyFramedTransparency() const;

    shared_ptr<QuellmarkAnimKeyFrameSet> m_frameSet;
    int m_frame;
    shared_ptr<Array<bool>> m_jointMask;
    bool m_maskValue = false;
    mutable std::once_flag m_once;
    mutable bool m_initialised = false;
    mutable Array<Matrix> m_jointPositions;
    mutable std::map<int, float> m_labelDeltas;
};

// Another pose moved into ranges: bone i of this state is bone
// i - boneStart of the wrapped one while boneStart <= i < boneEnd, identity
// outside; joints and labels likewise.
class ShiftedLabelRangePoseStateHeptar final : public PoseStateHeptar {
public:
    ShiftedLabelRangePoseStateHeptar(const shared_ptr<PoseStateHeptar>& pose, uint16_t boneStart, uint16_t boneEnd,
                                     uint16_t jointStart, uint16_t jointEnd, uint16_t labelStart, uint16_t labelEnd);
    Matrix GetBoneTransform(size_t bone) const override;
    Matrix GetJointTransform(size_t joint) const override;
    float GetLabelTransparencyDelta(size_t label) const override;
    // The label bounds are not compared.
    bool IsEqual(const PoseStateHeptar& other) const override;

private:
    shared_ptr<PoseStateHeptar> m_pose;
    uint16_t m_boneStart, m_boneEnd, m_jointStart, m_jointEnd, m_labelStart, m_labelEnd;
};

// Every bone and joint follows one matrix.
class TransformedPoseStateHeptar final : public PoseStateHeptar {
public:
    explicit TransformedPoseStateHeptar(const Matrix& m) : PoseStateHeptar(TRANSFORMED), m_matrix(m) {}
    Matrix GetBoneTransform(size_t) const override { return m_matrix; }
    Matrix GetJointTransform(size_t) const override { return m_matrix; }
    bool IsEqual(const PoseStateHeptar& other) const override;

private:
    Matrix m_matrix;
};

// Hands one pose to the engine as its animation state.
class PoseStateProviderHeptar final : public ::tvk::graphics::AnimationStateProvider {
public:
    explicit PoseStateProviderHeptar(const shared_ptr<PoseStateHeptar>& pose);
    using AnimationStateProvider::GetBoneTransforms;

    bool GetBoneTransforms(WrapArray<math::Matrix43T<float>>& out, const ::tvk::graphics::BoneMap& boneMap,
                           const ::tvk::graphics::BoneMap& jointMap,
                           const math::Matrix44T<float>& transform) const override;
    // Exactly one bone, or else exactly one joint, may name the vertex's transform.
    bool ApplyBoneTransforms(math::Vector3T<float>& v, const ::tvk::graphics::BoneMap& boneMap,
                             const ::tvk::graphics::BoneMap& jointMap,
                             const math::Matrix44T<float>& transform) const override;
    // Four floats per label slot, all the label's transparency delta.
    bool GetLabelData(WrapArray<float>& out, const ::tvk::graphics::LabelMap& labelMap,
                      ::tvk::graphics::AnimationLabelType type) const override;
    void UpdateFromCurrentTime(const Array<::tvk::graphics::LabelData>&, const math::Matrix44T<float>&) override {}
    bool GetAnimatesTransparency() const override { return true; }
    ::tvk::graphics::AnimatedColourType GetAnimatedColourType() const override {
        return ::tvk::graphics::AnimatedColourType::ALPHA;
    }

private:
    shared_ptr<PoseStateHeptar> m_pose;
};

}  // namespace tvk::quellmark::dash3d
