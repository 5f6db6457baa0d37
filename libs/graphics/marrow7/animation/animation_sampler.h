#pragma once
// Samplers turn a playing animation into what skins a model: bone matrices
// (one 4x3 matrix per bone or joint), label deltas (four floats a label) and
// billboard transforms (eight floats a label), written into the caller's
// arrays through its maps. Update runs where the animation state runs it
// (often a pool worker); the getters run afterwards on the caller's thread.
// Output label slot 0 is reserved for the identity.
#include "graphics/marrow7/animation/animation_parameters.h"
#include "graphics/marrow7/animation/animation_state_provider.h"
#include "graphics/marrow7/animation/label_data.h"
#include "graphics/marrow7/animation/walk_merge_data_provider.h"
#include "math/matrix/matrix43.h"
#include "math/matrix/matrix44.h"
#include "math/vector/vector3.h"
#include "tvl/containers/array.h"
#include "tvl/containers/wrap_array.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class AnimKeyFrameSet;
class Joint;
struct JointPose;
class VertexTransformData;

class AnimationSampler {
public:
    using Matrices = WrapArray<math::Matrix43T<float>>;

    AnimationSampler() = default;
    AnimationSampler(const AnimationSampler&) = default;
    AnimationSampler& operator=(const AnimationSampler&) = default;
    virtual ~AnimationSampler() = default;

    virtual void Update(const Array<LabelData>& labels, const math::Matrix44T<float>& modelMatrix) = 0;
    virtual void GetMW5BoneTransforms(Matrices out, const BoneMap& boneMap, const BoneMap& jointMap,
                                      const math::Matrix44T<float>& modelMatrix) const = 0;
    // Moves one point by the single bone (or joint) the maps name.
    virtual void ApplyBoneTransforms(math::Vector3T<float>& point, const BoneMap& boneMap, const BoneMap& jointMap,
                                     const math::Matrix44T<float>& modelMatrix) const;
    virtual void GetLabelData(WrapArray<float> out, const LabelMap& labelMap, AnimationLabelType type) const = 0;
    virtual void Reset();

    void SetWalkMergeDataProvider(const shared_ptr<WalkMergeDataProvider>& provider) {
        m_walkMergeDataProvider = provider;
    }
    bool IsUpdated() const { return m_updated; }

    // Slot 0 of out gets the identity; every mapped label its source block,
    // or the identity where the source does not reach.
    static void ConcatenateArrays(WrapArray<float> out, WrapArray<const float> source, const LabelMap& labelMap,
                                  WrapArray<const float> identity);

    // The given poses as bone matrices of target, for the joints this
    // sampler's own pose holds; nothing without the set's skeleton.
    void CopyBoneMatricesToMW5VertexTransformData(WrapArray<const JointPose> poses, const Array<Joint>& bindJoints,
                                                  const AnimKeyFrameSet& keyFrameSet,
                                                  VertexTransformData& target) const;

protected:
    // How many joints the sampler's own pose holds: none without one.
    virtual size_t OwnPoseJointCount() const { return 0; }

    // The colours a pose sampler draws its skeleton in, from the root down.
    static const math::Vector3T<float> DEBUG_ROOT_COLOUR;
    static const math::Vector3T<float> DEBUG_LEAF_COLOUR;

    // The one identity of a label kind (four or eight floats).
    static WrapArray<const float> OneIdentity(AnimationLabelType type);
    // Without sample data: the kind's identity table, as much as out holds.
    static void CopyIdentityTable(WrapArray<float> out, AnimationLabelType type);
    // Slot 0 gets the identity; every mapped label its block of before moved
    // toward after's by interp, the identity where an array does not reach.
    static void TweenLabelArrays(WrapArray<float> out, WrapArray<const float> before, WrapArray<const float> after,
                                 float interp, const LabelMap& labelMap, AnimationLabelType type);

    shared_ptr<WalkMergeDataProvider> m_walkMergeDataProvider;
    bool m_updated = false;
};

// Plays older frames by interpolating their skeleton transforms.
class MW5AnimationSampler : public AnimationSampler {
public:
    void Update(const Array<LabelData>& labels, const math::Matrix44T<float>& modelMatrix) override;
    void GetMW5BoneTransforms(Matrices out, const BoneMap& boneMap, const BoneMap& jointMap,
                              const math::Matrix44T<float>& modelMatrix) const override;
    void GetLabelData(WrapArray<float> out, const LabelMap& labelMap, AnimationLabelType type) const override;
    void Reset() override;

    void SetAnimation(const AnimationInfo& info) { m_animationInfo = info; }
    void SetOverrideAnimationInfo(const AnimationInfo* info) { m_overrideAnimationInfo = info; }
    void SetTransformMaskToggle(bool toggle) { m_transformMaskToggle = toggle; }
    void SetVertexTransformsOverride(VertexTransformData* target) { m_vertexTransformsOverride = target; }
    void ClearWalkMergeData();
    VertexTransformData& GetVertexTransformData() { return m_vertexTransformData; }
    const VertexTransformData& GetVertexTransformData() const { return m_vertexTransformData; }

    // Older-frame timing, shared with the newer-frame sampler.
    static uint32_t GetFrameFromTimeInRange(float& interp, float t, uint32_t wholeTicks, const Animation& animation);
    static uint32_t GetFrameFromTime(float& interp, uint64_t elapsedNS, const Animation& animation, int32_t loopLength,
                                     AnimationLoopBehaviour loopBehaviour);
    // next is -1 when there is no frame to interpolate towards.
    static void GetFramesBeforeAndAfter(uint32_t& frame, int32_t& next, float& interp, const Animation& animation,
                                        uint64_t elapsedNS, int32_t loopLength, AnimationLoopBehaviour loopBehaviour,
                                        bool tweenLastFrameToFirst);
    // The height every bone is moved by while older-frame transforms are
    // highlighted: 100 cos(3 fmod(t / 1000, 2 pi)) at frame time t (ms).
    static float HighlightBob(uint64_t nowMS);
    static void CalculateMaxBoneOrLabelIDsForFrames(int32_t& bone, int32_t& label, int32_t& billboard,
                                                    const AnimationFrameMW5* a, const AnimationFrameMW5* b);

private:
    VertexTransformData m_vertexTransformData;
    VertexTransformData* m_vertexTransformsOverride = nullptr;
    bool m_transformMaskToggle = true;
    AnimationInfo m_animationInfo;
    const AnimationInfo* m_overrideAnimationInfo = nullptr;
};

// Plays converted frames, which already hold bone matrices and label arrays.
class MW7AnimationSampler : public AnimationSampler {
public:
    void Update(const Array<LabelData>& labels, const math::Matrix44T<float>& modelMatrix) override;
    void GetMW5BoneTransforms(Matrices out, const BoneMap& boneMap, const BoneMap& jointMap,
                              const math::Matrix44T<float>& modelMatrix) const override;
    void GetLabelData(WrapArray<float> out, const LabelMap& labelMap, AnimationLabelType type) const override;

    void SetAnimation(const AnimationInfo& info) { m_animInfo = info; }
    void SetUseAsyncOptimisedPath(bool on) { m_useAsyncOptimisedPath = on; }
    const VertexTransformData& GetVertexTransformData() const { return m_vertexTransformData; }

private:
    struct Selection {
        const AnimationFrameMW7* a = nullptr;
        const AnimationFrameMW7* b = nullptr;
        float interp = 0.0f;
    };
    static Selection Select(const AnimationInfo& info);
    void UpdateAsyncOptimised(const Array<LabelData>& labels, const math::Matrix44T<float>& modelMatrix,
                              const AnimationInfo& info);
    void UpdateImmediate() {}
    void GetMW5BoneTransformsAsyncOptimised(Matrices out, const BoneMap& boneMap) const;
    void GetMW5BoneTransformsImmediate(Matrices out, const BoneMap& boneMap) const;

    VertexTransformData m_vertexTransformData;
    AnimationInfo m_animInfo;
    bool m_useAsyncOptimisedPath = false;
};

}  // namespace tvk::graphics
