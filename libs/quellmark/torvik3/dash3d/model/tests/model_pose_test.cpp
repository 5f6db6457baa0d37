/*
 * Checks smooth and rigid skinning against a skeleton with a single joint. The skeleton is encoded
 * to bytes and read back through AnimBase, then its joint is moved and the model's vertices are
 * posed in place.
 */
#include <gtest/gtest.h>

#include "cachegen/anim_encoder.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/graphics/animation/anim_base.h"

namespace tvk::quellmark::dash3d {
namespace {

using graphics::animation::AnimBase;

// A skeleton of one root joint bound at the origin.
shared_ptr<AnimBase> OneJointBase() {
    cachegen::AnimBaseRecord r;
    r.types = {1};
    r.labels = {{0}};
    r.joints = {{-1, {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}}};
    const std::vector<uint8_t> bytes = cachegen::EncodeAnimBase(r);
    // The packet is given a pointer into bytes, which stays in scope until AnimBase has finished
    // reading.
    GamePacket p(bytes.data(), bytes.size());
    return make_shared<AnimBase>(1, p);
}

TEST(ModelPose, SmoothSkinningSumsWeightedJointsAndMissingJointsGoToTheOrigin) {
    const shared_ptr<AnimBase> base = OneJointBase();
    graphics::animation::Skeleton& skeleton = *base->GetSkeleton();
    ::tvk::math::Matrix44T<float> moved;
    moved[3][0] = 10;  // the joint moves 10 along x
    skeleton.GetJoint(0)->SetLocal(moved);

    shared_ptr<ModelLitImpl> m = ModelLitImpl::Create();
    m->m_numPoints = 3;
    for (Array<int>* a : {&m->m_pointX, &m->m_pointY, &m->m_pointZ}) *a = Array<int>(3, 5);
    m->m_skinBones = make_shared<LabelGroups>(3);
    // Bones and weights run in parallel, one list per vertex. A weight of 255 counts as the whole,
    // so vertex 0 takes the full move of 10.
    m->m_skinWeights = make_shared<LabelGroups>(3);
    (*m->m_skinBones)[0] = Array<int32_t>(1, 0);     // fully on joint 0
    (*m->m_skinWeights)[0] = Array<int32_t>(1, 255);
    (*m->m_skinBones)[1] = Array<int32_t>(2, 7);     // joints that do not exist
    (*m->m_skinWeights)[1] = Array<int32_t>(2, 128);
    // Vertex 2 has no joints and keeps its place.
    m->PoseSmooth(skeleton, 0);
    EXPECT_EQ(m->m_pointX[0], 15);
    EXPECT_EQ(m->m_pointY[0], 5);
    EXPECT_EQ(m->m_pointX[1], 0);
    EXPECT_EQ(m->m_pointY[1], 0);
    EXPECT_EQ(m->m_pointZ[1], 0);
    EXPECT_EQ(m->m_pointX[2], 5);

    // Posing works on the current positions, so vertex 0 goes from 15 to 25 and not back to 15.
    m->PoseRigid(skeleton, 0);
    EXPECT_EQ(m->m_pointX[0], 25);
    EXPECT_EQ(m->m_pointX[1], 0);
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
