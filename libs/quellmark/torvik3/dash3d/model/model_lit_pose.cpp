// Skinning of lit models by the joints of a skeleton.
#include <vector>

#include "quellmark/torvik3/graphics/animation/anim_base.h"
#include "model_lit_impl.h"

namespace tvk::quellmark::dash3d {

namespace {

// Each joint's skinning matrix, asked for once per pose rather than once per
// vertex (each ask checks the joint's chain of parents); null for no joint.
std::vector<const ::tvk::math::Matrix44T<float>*>& SkinningMatrices(graphics::animation::Skeleton& skeleton, int bind) {
    static std::vector<const ::tvk::math::Matrix44T<float>*> matrices;  // logic thread only
    matrices.assign(skeleton.GetNumOfJoints(), nullptr);
    for (unsigned j = 0; j < skeleton.GetNumOfJoints(); ++j) {
        const shared_ptr<graphics::animation::QuellmarkJoint>& joint = skeleton.GetJoint(j);
        if (joint && unsigned(bind) < joint->GetBindCount()) matrices[j] = &joint->GetSkinningMatrix(bind);
    }
    return matrices;
}

}  // namespace

void ModelLitImpl::PoseSmooth(graphics::animation::Skeleton& skeleton, int bind) {
    if (!m_skinBones || !m_skinWeights || m_numPoints == 0) return;
    const LabelGroups& bones = *m_skinBones;
    const LabelGroups& weights = *m_skinWeights;
    const std::vector<const ::tvk::math::Matrix44T<float>*>& skins = SkinningMatrices(skeleton, bind);
    for (int v = 0; v < m_numPoints && uint64_t(v) < bones.size(); ++v) {
        const Array<int32_t>& joints = bones[uint64_t(v)];
        if (joints.size() == 0) continue;
        // sum of skin * diag(w, w, w, 1): the first three columns scaled by w.
        ::tvk::math::Matrix44T<float> sum(::tvk::math::Matrix44T<float>::ZERO);
        for (uint64_t k = 0; k < joints.size(); ++k) {
            const unsigned j = unsigned(joints[k]);
            if (j >= skins.size() || skins[j] == nullptr) continue;
            const int weight = uint64_t(v) < weights.size() && k < weights[uint64_t(v)].size() ? weights[uint64_t(v)][k] : 0;
            const float w = float(weight) * 0.003921569f;
            const ::tvk::math::Matrix44T<float>& skin = *skins[j];
            for (unsigned r = 0; r < 4; ++r) {
                sum[r].x += skin[r].x * w;
                sum[r].y += skin[r].y * w;
                sum[r].z += skin[r].z * w;
                sum[r].w += skin[r].w;
            }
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
