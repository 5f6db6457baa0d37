#pragma once
// Applying the transforms of older frames: interpolating two frames and
// adding each transform's effect to bone matrices (translate, rotate and
// scale about the pivot an ORIGIN transform sets), label deltas (colour,
// transparency; four floats a label) and billboard transforms (eight floats
// a label). Pure functions, run on the samplers' threads.
#include <cstdint>

#include "graphics/marrow5/anim_base.h"
#include "graphics/marrow5/animation_frame_mw5.h"
#include "graphics/marrow7/animation/label_data.h"
#include "graphics/marrow7/animation/walk_merge_data_provider.h"
#include "math/matrix/matrix43.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"
#include "math/vector/vector4.h"
#include "tvl/containers/array.h"
#include "tvl/containers/wrap_array.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

struct AnimationHelper {
    using Bones = WrapArray<math::Matrix43T<float>>;

    static void InterpolateMW5FrameTransforms(Bones bones, WrapArray<float> labelDeltas,
                                              WrapArray<float> billboardTransforms, const AnimationFrameMW5& frameA,
                                              const AnimationFrameMW5& frameB, float t, const Array<LabelData>& labels,
                                              const shared_ptr<WalkMergeDataProvider>& walkMergeProvider,
                                              bool maskToggle, bool fromKeyFrameSet);
    static void ApplyOriginTransform(AnimTransform type, const AnimBase& skeleton, const Array<LabelData>& labels,
                                     Bones bones, uint32_t slot, int32_t originToApply,
                                     const math::Vector3T<float>& value, math::Vector3T<float>& pivot);
    static math::Vector3T<float> CalculateCentreOfLabels(const Array<LabelData>& labels, const Array<uint16_t>& labelIds,
                                                         Bones bones);
    static bool ApplyBoneTransform(AnimTransform type, const Array<uint16_t>& labelIds,
                                   const math::Vector3T<float>& value, const math::Vector3T<float>& cosines,
                                   const math::QuaternionT<float>& rotation, bool useQuaternion,
                                   const math::Vector3T<float>& pivot, Bones bones);
    static bool ApplyColourTransform(AnimTransform type, const Array<uint16_t>& labelIds,
                                     const math::Vector3T<float>& value, WrapArray<float> labelDeltas,
                                     bool fromKeyFrameSet);
    static bool ApplyBillboardTransform(AnimTransform type, const Array<uint16_t>& labelIds,
                                        const math::Vector3T<float>& value, WrapArray<float> billboardTransforms);
    // The label deltas seen as one four-component vector per label.
    static WrapArray<math::Vector4T<float>> VectorArryFromLabelDeltas(WrapArray<float> labelDeltas);
};

}  // namespace tvk::graphics
