#include "joint_pose.h"

#include "core/assert.h"
#include "math/scalar/scalar.h"

namespace tvk::graphics::pose {

namespace {

// Component-wise blend toward b or -b, whichever lies nearer (not normalised).
math::QuaternionT<float> LerpShortest(const math::QuaternionT<float>& a, const math::QuaternionT<float>& b, float t) {
    const math::QuaternionT<float> target = a.Dot(b) < 0.0f ? -b : b;
    return a * (1.0f - t) + target * t;
}

math::Vector4T<float> Lerp4(const math::Vector4T<float>& a, const math::Vector4T<float>& b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void BlendJointPoses(WrapArray<JointPose> jointPosesOut, WrapArray<const JointPose> jointPoses1,
                     WrapArray<const JointPose> jointPoses2, float t) {
    TVK_ASSERT(jointPoses1.size() == jointPoses2.size());
    TVK_ASSERT(jointPoses1.size() == jointPosesOut.size());
    if (jointPoses1.size() != jointPoses2.size() || jointPoses1.size() != jointPosesOut.size()) return;
    WrapArray<JointPose>& out = jointPosesOut;
    WrapArray<const JointPose>& a = jointPoses1;
    WrapArray<const JointPose>& b = jointPoses2;
    for (size_t j = 0; j < out.size(); ++j) {
        const JointPose& pa = a[j];
        const JointPose& pb = b[j];
        JointPose blended;
        blended.m_translation = Lerp4(pa.m_translation, pb.m_translation, t);
        blended.m_rotation = LerpShortest(pa.m_rotation, pb.m_rotation, t);
        blended.m_rotation.Normalise();
        blended.m_scale = Lerp4(pa.m_scale, pb.m_scale, t);
        out[j] = blended;
    }
}

void AddJointPoses(WrapArray<JointPose> poseOut, WrapArray<const JointPose> pose1, WrapArray<const JointPose> pose2, float t) {
    TVK_ASSERT(pose1.size() == pose2.size());
    TVK_ASSERT(pose1.size() == poseOut.size());
    if (pose1.size() != pose2.size() || pose1.size() != poseOut.size()) return;
    WrapArray<JointPose>& out = poseOut;
    WrapArray<const JointPose>& a = pose1;
    WrapArray<const JointPose>& b = pose2;
    for (size_t j = 0; j < out.size(); ++j) {
        const JointPose& pa = a[j];
        const JointPose& pb = b[j];
        JointPose added;
        added.m_translation = pa.m_translation + pb.m_translation * t;
        added.m_rotation = math::QuaternionSLerp(pa.m_rotation, pa.m_rotation * pb.m_rotation, t);
        added.m_rotation.Normalise();
        added.m_scale = pa.m_scale + pb.m_scale * t;
        out[j] = added;
    }
}

math::Matrix44T<float> ConvertToMatrix(int joint, WrapArray<const JointPose> poses, WrapArray<const Joint> bindJoints) {
    if (joint == 0 && poses.size() > 0) return poses[0].ToMatrix();
    if (joint > 0 && size_t(joint) < poses.size() && size_t(joint) < bindJoints.size()) {
        const int parent = bindJoints[size_t(joint)].GetParentJointID();
        // A parent at or after its child would never end the walk.
        if (parent >= 0 && parent < joint)
            return poses[size_t(joint)].ToMatrix() * ConvertToMatrix(parent, poses, bindJoints);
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
    if (out.size() != poses.size() || out.size() != bindJoints.size()) return;
    for (size_t j = 0; j < out.size(); ++j) {
        out[j] = bindJoints[j].GetWorldBindInverse() * MAYA_ANIM_INVERT_MATRIX * out[j];
    }
}

math::Matrix44T<float> ConvertToMW5JointMatrix(int joint, WrapArray<const JointPose> poses,
                                               WrapArray<const Joint> bindJoints) {
    const math::Matrix44T<float> model = ConvertToMatrix(joint, poses, bindJoints);
    if (joint < 0 || size_t(joint) >= bindJoints.size()) return model;
    return bindJoints[size_t(joint)].GetWorldBindInverse() * MAYA_ANIM_INVERT_MATRIX * model;
}

}  // namespace tvk::graphics::pose
