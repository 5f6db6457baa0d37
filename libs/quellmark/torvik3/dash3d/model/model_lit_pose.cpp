// Skinning of lit models by the joints of a skeleton.
#include "quellmark/torvik3/graphics/animation/anim_base.h"
#include "model_lit_impl.h"

namespace tvk::quellmark::dash3d {

void ModelLitImpl::PoseSmooth(graphics::animation::Skeleton& skeleton, int bind) {
    if (!m_skinBones || !m_skinWeights || m_numPoints == 0) return;
    const LabelGroups& bones = *m_skinBones;
    const LabelGroups& weights = *m_skinWeights;
    for (int v = 0; v < m_numPoints && uint64_t(v) < bones.size(); ++v) {
        const Array<int32_t>& joints = bones[uint64_t(v)];
        if (joints.size() == 0) continue;
        ::tvk::math::Matrix44T<float> sum;
        sum *= 0.0f;
        for (uint64_t k = 0; k < joints.size(); ++k) {
            const shared_ptr<graphics::animation::QuellmarkJoint>& joint = skeleton.GetJoint(unsigned(joints[k]));
            if (!joint) continue;
            const int weight = uint64_t(v) < weights.size() && k < weights[uint64_t(v)].size() ? weights[uint64_t(v)][k] : 0;
            const float w = float(weight) * 0.003921569f;
            ::tvk::math::Matrix44T<float> scale;
            scale.SetToDiagonal(w, w, w, 1.0f);
            sum = sum + joint->GetSkinningMatrix(bind) * scale;
        }
        TransformPoint(v, sum);
    }
}

void ModelLitImpl::PoseRigid(graphics::animation::Skeleton& skeleton, int bind) {
    if (!m_skinBones || m_numPoints == 0) return;
    const LabelGroups& bones = *m_skinBones;
    for (int v = 0; v < m_numPoints && uint64_t(v) < bones.size(); ++v) {
        const Array<int32_t>& joints = bones[uint64_t(v)];
        if (joints.size() == 0) continue;
        const shared_ptr<graphics::animation::QuellmarkJoint>& joint = skeleton.GetJoint(unsigned(joints[0]));
        if (!joint) continue;
        TransformPoint(v, joint->GetSkinningMatrix(bind));
    }
}

}  // namespace tvk::quellmark::dash3d
