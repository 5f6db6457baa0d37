#pragma once
// The local pose of one joint, and the operations every animation path
// shares on whole poses (one entry per joint of a skeleton's bind pose, a
// parent always before its children, index 0 the root).
#include "joint.h"
#include "math/matrix/matrix44.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector4.h"
#include "tvl/containers/array.h"
#include "tvl/containers/wrap_array.h"

namespace tvk::graphics {

class AnimBase;
class VertexTransformData;

struct JointPose {
    math::QuaternionT<float> m_rotation = math::QuaternionT<float>::IDENTITY;
    math::Vector4T<float> m_translation{0.0f, 0.0f, 0.0f, 1.0f};
    math::Vector4T<float> m_scale{1.0f, 1.0f, 1.0f, 0.0f};

    // The local matrix: scale, then rotation, then translation.
    math::Matrix44T<float> ToMatrix() const {
        return math::Matrix44T<float>(m_rotation, m_translation.GetXYZ(), m_scale.GetXYZ());
    }
};

namespace pose {

// out = a blended toward b by t: translation and scale linearly, rotation
// along the shorter way, normalised. out may be a.
void BlendJointPoses(WrapArray<JointPose> out, WrapArray<const JointPose> a, WrapArray<const JointPose> b, float t);
// An additive layer b over a, weighted by t.
void AddJointPoses(WrapArray<JointPose> out, WrapArray<const JointPose> a, WrapArray<const JointPose> b, float t);
// Model-space matrix of one joint: its local matrix, then its parents'.
math::Matrix44T<float> ConvertToMatrix(int joint, WrapArray<const JointPose> poses, WrapArray<const Joint> bindJoints);
// Model-space matrices of every joint, in one pass from the root down.
void ConvertToMatrices(WrapArray<math::Matrix44T<float>> out, WrapArray<const JointPose> poses,
                       WrapArray<const Joint> bindJoints);
// The matrices the older bone convention hands out: per joint its world-bind
// inverse, the z mirror, then its model-space matrix from the pose. out, poses
// and bindJoints are of one size.
void ConvertToMW5JointMatrices(WrapArray<math::Matrix44T<float>> out, WrapArray<const JointPose> poses,
                               WrapArray<const Joint> bindJoints);
// The same for one joint.
math::Matrix44T<float> ConvertToMW5JointMatrix(int joint, WrapArray<const JointPose> poses,
                                               WrapArray<const Joint> bindJoints);

// Writes the joint matrices (older convention, cut to 4x3) of the first
// jointCount joints of poses into target, each to every bone its skeleton
// lets it move (the labels of the transform after the joint's origin) that
// the target holds.
void CopyToMW5VertexTransformData(WrapArray<const JointPose> poses, WrapArray<const Joint> bindJoints,
                                  const AnimBase& skeleton, size_t jointCount, VertexTransformData& target);
// Draws a pose through the default debug collector when there is one: a
// marker at each joint (blue for roots, black otherwise) and a line to its
// parent, coloured from colourRoot at the top of the tree to colourLeaf at
// its deepest level.
void DebugDrawSkeleton(const AnimBase& skeleton, uint8_t bindId, WrapArray<const JointPose> poses,
                       const math::Matrix44T<float>& modelMatrix, const math::Vector3T<float>& colourRoot,
                       const math::Vector3T<float>& colourLeaf);

}  // namespace pose

}  // namespace tvk::graphics
