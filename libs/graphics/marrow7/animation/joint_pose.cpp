/*
 * Combines local joint poses, by blending or by layering, and turns them into matrices. Local
 * poses are first chained through their parents into model space; the older bone convention then
 * puts each joint's world-bind inverse and the mirror in front, and the result is spread over the
 * bones of a vertex transform target. Matrices act on row vectors, so the transform applied first
 * stands on the left. Parents have to precede their children, and the world binds have to be
 * computed before the older convention is used.
 */
#include "joint_pose.h"

#include <algorithm>
#include <vector>

#include "core/assert.h"
#include "graphics/marrow5/anim_base.h"
#include "graphics/marrow7/animation/vertex_transform_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "math/scalar/scalar.h"

namespace tvk::graphics::pose {

namespace {

// Component-wise blend toward b or -b, whichever lies nearer (not normalised).
math::QuaternionT<float> LerpShortest(const math::QuaternionT<float>& a, const math::QuaternionT<float>& b, float t) {
    // q and -q are the same rotation. With a = (0,0,0,1) and b = (0,0,0,-1) the dot product is -1,
    // so the target becomes a and the blend stays there; without the flip it would pass through
    // zero at t = 0.5.
    const math::QuaternionT<float> target = a.Dot(b) < 0.0f ? -b : b;
    return a * (1.0f - t) + target * t;
}

math::Vector4T<float> Lerp4(const math::Vector4T<float>& a, const math::Vector4T<float>& b, float t) {
    return a + (b - a) * t;
}

// Each joint of two equally long pose arrays combined into the output, which
// may be the first of them; arrays of other lengths are refused.
template <class Combine>
void CombineJointPoses(WrapArray<JointPose> jointPosesOut, WrapArray<const JointPose> jointPoses1,
                       WrapArray<const JointPose> jointPoses2, Combine combine) {
    TVK_ASSERT(jointPoses1.size() == jointPoses2.size());
    TVK_ASSERT(jointPoses1.size() == jointPosesOut.size());
    // The sizes are tested again so that unequal arrays are left untouched, and not indexed past
    // their end, even where the assertions let execution go on.
    if (jointPoses1.size() != jointPoses2.size() || jointPoses1.size() != jointPosesOut.size()) return;
    for (size_t j = 0; j < jointPosesOut.size(); ++j) {
        // The result is built in a local first, so both inputs of a joint are fully read before
        // the output, which may be the same storage, is written.
        JointPose combined = combine(jointPoses1[j], jointPoses2[j]);
        // A component-wise blend shortens the quaternion: two unit rotations with dot product 0
        // mixed at t = 0.5 have length of about 0.71, which would distort the matrix built from
        // it.
        combined.m_rotation.Normalise();
        jointPosesOut[j] = combined;
    }
}

}  // namespace

void BlendJointPoses(WrapArray<JointPose> jointPosesOut, WrapArray<const JointPose> jointPoses1,
                     WrapArray<const JointPose> jointPoses2, float t) {
    CombineJointPoses(jointPosesOut, jointPoses1, jointPoses2, [t](const JointPose& a, const JointPose& b) {
        JointPose blended;
        blended.m_translation = Lerp4(a.m_translation, b.m_translation, t);
        blended.m_rotation = LerpShortest(a.m_rotation, b.m_rotation, t);
        blended.m_scale = Lerp4(a.m_scale, b.m_scale, t);
        return blended;
    });
}

void AddJointPoses(WrapArray<JointPose> poseOut, WrapArray<const JointPose> pose1, WrapArray<const JointPose> pose2, float t) {
    CombineJointPoses(poseOut, pose1, pose2, [t](const JointPose& a, const JointPose& b) {
        JointPose added;
        added.m_translation = a.m_translation + b.m_translation * t;
        // The full layer is a's rotation times b's; t picks a point on the arc from a to that
        // product, so 0 gives a and 1 the whole layer.
        added.m_rotation = math::QuaternionSLerp(a.m_rotation, a.m_rotation * b.m_rotation, t);
        added.m_scale = a.m_scale + b.m_scale * t;
        return added;
    });
}

// Recurses from the joint to its root. For joint 3 with parent 1, whose parent is 0, the result is
// local 3 * local 1 * local 0. Joint 0 counts as a root whatever parent it names.
math::Matrix44T<float> ConvertToMatrix(int joint, WrapArray<const JointPose> poses, WrapArray<const Joint> bindJoints) {
    if (joint == 0 && poses.size() > 0) return poses[0].ToMatrix();
    if (joint > 0 && size_t(joint) < poses.size() && size_t(joint) < bindJoints.size()) {
        const int parent = bindJoints[size_t(joint)].GetParentJointID();
        // A parent at or after its child would never end the walk.
        if (parent >= 0 && parent < joint)
            return poses[size_t(joint)].ToMatrix() * ConvertToMatrix(parent, poses, bindJoints);
        // A parent at or after the joint passes neither test and falls through to the assertion
        // and the identity matrix.
        if (parent < 0) return poses[size_t(joint)].ToMatrix();
    }
    TVK_ASSERT_ALWAYS("ConvertToMatrix: joint %d outside the pose (%zu) or bind pose (%zu)", joint, poses.size(),
                      bindJoints.size());
    return math::Matrix44T<float>::IDENTITY;
}

void ConvertToMatrices(WrapArray<math::Matrix44T<float>> matricesOut, WrapArray<const JointPose> jointPoses,
                       WrapArray<const Joint> bindPose) {
    TVK_ASSERT(matricesOut.size() == jointPoses.size());
    TVK_ASSERT(matricesOut.size() == bindPose.size());
    WrapArray<math::Matrix44T<float>>& out = matricesOut;
    WrapArray<const JointPose>& poses = jointPoses;
    WrapArray<const Joint>& bindJoints = bindPose;
    // On unequal or empty arrays the output keeps what it held, so callers cannot take it as
    // filled.
    if (out.size() != poses.size() || out.size() != bindJoints.size() || out.size() == 0) return;
    out[0] = poses[0].ToMatrix();
    for (size_t j = 1; j < out.size(); ++j) {
        const int parent = bindJoints[j].GetParentJointID();
        // Joints come parent first; one that does not is drawn from the root.
        out[j] = parent >= 0 && size_t(parent) < j ? poses[j].ToMatrix() * out[size_t(parent)] : poses[j].ToMatrix();
    }
}

void ConvertToMW5JointMatrices(WrapArray<math::Matrix44T<float>> out, WrapArray<const JointPose> poses,
                               WrapArray<const Joint> bindJoints) {
    ConvertToMatrices(out, poses, bindJoints);
    // ConvertToMatrices reports no failure, so the sizes are tested again before bindJoints is
    // indexed by the output's count.
    if (out.size() != poses.size() || out.size() != bindJoints.size()) return;
    for (size_t j = 0; j < out.size(); ++j) {
        // The bind inverse is zero until CalculateWorldBind has run on the joint, and the whole
        // product would then be zero too.
        out[j] = bindJoints[j].GetWorldBindInverse() * MAYA_ANIM_INVERT_MATRIX * out[j];
    }
}

math::Matrix44T<float> ConvertToMW5JointMatrix(int joint, WrapArray<const JointPose> poses,
                                               WrapArray<const Joint> bindJoints) {
    const math::Matrix44T<float> model = ConvertToMatrix(joint, poses, bindJoints);
    // Such a joint has no bind inverse to apply. It gets the identity matrix from ConvertToMatrix,
    // or for joint 0 with an empty bind pose, its plain local matrix.
    if (joint < 0 || size_t(joint) >= bindJoints.size()) return model;
    return bindJoints[size_t(joint)].GetWorldBindInverse() * MAYA_ANIM_INVERT_MATRIX * model;
}

void CopyToMW5VertexTransformData(WrapArray<const JointPose> poses, WrapArray<const Joint> bindJoints,
                                  const AnimBase& skeleton, size_t jointCount, VertexTransformData& target) {
    if (poses.size() != bindJoints.size()) return;
    std::vector<math::Matrix44T<float>> matrices(poses.size());
    ConvertToMW5JointMatrices(WrapArray<math::Matrix44T<float>>(matrices.data(), matrices.size()), poses, bindJoints);
    WrapArray<math::Matrix43T<float>>& bones = target.GetBoneTransforms();
    // The smallest of the three counts bounds the loop. A negative joint count is raised to 0
    // before the cast, since -1 as size_t would be huge and drop out of the minimum.
    const size_t joints = std::min({jointCount, matrices.size(), size_t(std::max<int16_t>(skeleton.GetNumJoints(), 0))});
    for (size_t j = 0; j < joints; ++j) {
        const uint32_t next = uint32_t(skeleton.GetOriginTransformIDByJointID(uint32_t(j))) + 1;
        if (next >= skeleton.GetTransformCount()) continue;
        const math::Matrix43T<float> bone(matrices[j]);
        for (uint16_t label : skeleton.GetTransformLabels(next)) {
            // Labels index the target's bones directly. If two joints list the same label, the
            // later joint's matrix stays.
            if (label < bones.size()) bones[label] = bone;
        }
    }
}

void DebugDrawSkeleton(const AnimBase& skeleton, uint8_t bindId, WrapArray<const JointPose> poses,
                       const math::Matrix44T<float>& modelMatrix, const math::Vector3T<float>& colourRoot,
                       const math::Vector3T<float>& colourLeaf) {
    DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("");
    if (collector == nullptr || poses.size() == 0 || bindId >= skeleton.GetBindPoseCount()) return;
    const Array<Joint>& joints = skeleton.GetBindPose(bindId);
    const Array<int16_t>& levels = skeleton.GetJointTreeLevels(bindId);
    // Levels and matrices are both indexed by joint below, so the pose, bind pose and level arrays
    // must be equally long.
    if (joints.size() != poses.size() || levels.size() != joints.size()) return;
    int16_t deepest = 0;
    for (int16_t level : levels) deepest = std::max(deepest, level);
    std::vector<math::Matrix44T<float>> matrices(joints.size());
    ConvertToMatrices(WrapArray<math::Matrix44T<float>>(matrices.data(), matrices.size()), poses, joints);
    // The model matrix goes on the right, after the joint's own chain, to carry the points from
    // model space to where the model stands.
    for (math::Matrix44T<float>& m : matrices) m = m * modelMatrix;
    const auto argb = [](const math::Vector3T<float>& c) {
        // Clamping keeps each channel within its 8 bits, so it cannot spill into its neighbour;
        // the fraction is cut off, 0.5 becoming 127.
        const auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
        return 0xFF000000u | byte(c.x) << 16 | byte(c.y) << 8 | byte(c.z);
    };
    for (size_t j = 0; j < joints.size(); ++j) {
        const Joint& joint = joints[j];
        TVK_ASSERT(&joint != joint.GetParentJoint());
        const math::Vector3T<float> at = matrices[j].GetPos();
        const int16_t parent = joint.GetParentJointID();
        collector->AddSphere(math::Sphere(at, 4.0f), DebugDataBasic(parent < 0 ? 0xFF0000FFu : 0xFF000000u, 1));
        // Roots get a marker but no line, as does a joint whose parent index is its own or lies
        // outside the skeleton.
        if (parent < 0 || size_t(parent) >= joints.size() || size_t(parent) == j) continue;
        const float t = deepest > 0 ? float(levels[j] - 1) / float(deepest) : 0.0f;
        const math::Vector3T<float> colour = colourRoot + (colourLeaf - colourRoot) * t;
        collector->AddLine(at, matrices[size_t(parent)].GetPos(), DebugDataBasic(argb(colour), 1));
    }
}

}  // namespace tvk::graphics::pose
