/*
 * Implements how nodes produce a pose and advance in time. Leaves sample into the caller's buffer,
 * and two-node blends turn their variable into a weight, fetch the child poses and combine them,
 * recursing through the same virtual calls. Bind info travels the other way: a leaf caches that of
 * its animation, and a blend passes up that of a child. A node with nothing to play returns
 * without writing, so the buffer's earlier contents remain.
 */
#include "graphics/marrow7/animation/asm/blend_tree_node.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "core/assert.h"
#include "graphics/marrow7/animation/animation.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "graphics/marrow7/animation/sampled_pose_animation_sampler.h"
#include "math/scalar/scalar.h"
#include "tvl/containers/fixed_vector.h"

namespace tvk::graphics {

// A null pointer that HasSkeleton compares against.
const shared_ptr<AnimBase> BlendTreeNode::NullAnimBase;
const BindInfo BlendTreeNode::EmptyBindInfo{};
// Indexed by the value of BlendTreeNodeBlendMode, so the order must follow that enum.
const std::array<const char*, 4> BlendTreeNode::m_blendTreeNodeBlendModes = {"None", "Linear", "Smooth Step",
                                                                             "Smoother Step"};

namespace {
// Scratch poses of ordinary skeletons stay on the stack.
using ScratchPose = fixed_vector<JointPose, 256>;
}  // namespace

// Fills the caller's storage and returns that same object, so the reference lives as long as the
// storage does.
const BindInfo& BindInfoOf(const Animation* animation, BindInfo& storage) {
    if (animation == nullptr || animation->GetAnimKeyFrameSet() == nullptr) {
        storage = BlendTreeNode::EmptyBindInfo;
    } else {
        storage = {animation->GetAnimKeyFrameSet()->GetBase(), animation->GetAnimKeyFrameSet()->GetBindID()};
    }
    return storage;
}

void CopyPoseInto(WrapArray<JointPose> out, WrapArray<const JointPose> pose) {
    // Sizes may differ: a pose of 40 joints into an out of 60 writes 0 to 39 and leaves 40 to 59
    // alone; the other way round the last 20 are dropped.
    const size_t n = std::min<size_t>(out.size(), pose.size());
    for (size_t i = 0; i < n; ++i) out[i] = pose[i];
}


namespace {

// The pose of an animation now, into the front of out.
void SampleInto(WrapArray<JointPose> out, const AnimationInfo& info) {
    if (info.m_animation == nullptr) return;
    // Tries to sample straight into out. If that is refused, the pose is built in an array of its
    // own and copied, at the cost of a temporary.
    if (sampled_pose::SamplePose(info, out)) return;
    Array<JointPose> pose;
    sampled_pose::UpdatePose(info, pose);
    CopyPoseInto(out, pose);
}

template <class T>
const AnimationParameters* Raw(const T& p) {
    // The branch must be if constexpr: a plain pointer has no get(), and the branch not taken is
    // not instantiated.
    if constexpr (std::is_pointer_v<T>) {
        return p;
    } else {
        return p.get();
    }
}

}  // namespace

template <class T>
const AnimationParameters* AnimationBlendTreeNode<T>::GetAnimation() const {
    return Raw(m_animation);
}

template <class T>
void AnimationBlendTreeNode<T>::SetAnimation(T animation) {
    // Stored before it is read, because an owning argument is empty after the move. The bind info
    // is taken here and nowhere else in this class, so a later change of the animation inside the
    // parameters does not reach it.
    m_animation = std::move(animation);
    const AnimationParameters* p = Raw(m_animation);
    BindInfoOf(p != nullptr ? p->GetAnimation().get() : nullptr, m_bindInfo);
}

void BlendTreeNode::DebugDrawPoseIfSet(const BindInfo& bind, WrapArray<const JointPose> pose,
                                       const math::Matrix44T<float>& modelMatrix) const {
    if (!m_debugDrawPose || AnimationStateProvider::m_useAsyncAnimUpdate || bind.m_animBase == nullptr) return;
    pose::DebugDrawSkeleton(*bind.m_animBase, bind.m_bindId, pose, modelMatrix, m_firstDebugColour,
                            m_secondDebugColour);
}

template <class T>
void AnimationBlendTreeNode<T>::GetPose(WrapArray<JointPose> out, const Array<LabelData>&,
                                        const math::Matrix44T<float>& modelMatrix) const {
    const AnimationParameters* p = Raw(m_animation);
    if (p == nullptr) return;
    // The AnimationInfo is built anew from the parameters on each call, so the pose follows their
    // current state.
    SampleInto(out, AnimationInfo(*p));
    DebugDrawPoseIfSet(m_bindInfo, out, modelMatrix);
}

// A leaf whose sequence could not be built (a missing record, a slot the
// base animation set leaves empty) has no parameters and plays nothing.
template <class T>
void AnimationBlendTreeNode<T>::Update(unsigned tick) {
    if (m_animation) m_animation->Update(tick);
}

template <class T>
void AnimationBlendTreeNode<T>::Reset(unsigned tick) {
    if (m_animation) m_animation->Reset(tick, 0);
}

// The member bodies live in this source file, so another T needs its own line here, or its users
// fail to link.
template class AnimationBlendTreeNode<AnimationParameters*>;
template class AnimationBlendTreeNode<AnimationParameters::Pool::unique_ptr>;

void AnimationInfoBlendTreeNode::SetAnim(const AnimationInfo& info) {
    // The bind info is read from the stored copy, so the two always describe the same animation.
    m_info = info;
    BindInfoOf(m_info.m_animation.get(), m_bindInfo);
}

void AnimationInfoBlendTreeNode::GetPose(WrapArray<JointPose> out, const Array<LabelData>&,
                                         const math::Matrix44T<float>& modelMatrix) const {
    if (m_info.m_animation == nullptr) return;
    if (!sampled_pose::SamplePose(m_info, out)) {
        Array<JointPose> pose;
        sampled_pose::UpdatePose(m_info, pose);
        // Here out is expected to hold the whole pose; the leaf over parameters makes no such
        // demand and simply truncates.
        TVK_ASSERT(out.size() >= pose.size());
        CopyPoseInto(out, pose);
    }
    DebugDrawPoseIfSet(m_bindInfo, out, modelMatrix);
}

namespace TwoNodeBlendHelpers {

float Ease(float weight, BlendTreeNodeBlendMode mode) {
    switch (mode) {
        case BlendTreeNodeBlendMode::None: return 1.0f;
        case BlendTreeNodeBlendMode::SmoothStep: return math::Smoothstep(weight);
        case BlendTreeNodeBlendMode::SmootherStep: return math::Smootherstep(weight);
        // Linear ends here, as does any value outside the enum.
        default: return weight;
    }
}

namespace {

// The lerp and the additive blend of two children. At weight 0 (or with no
// skeleton on the right) the left child's pose is the answer; a lerp at
// weight 1 (or with none on the left) is the right child's. Otherwise both
// poses go into scratch of the output's size and combine by the eased weight.
void BlendChildPoses(WrapArray<JointPose> out, const BlendTreeNode* left, const BlendTreeNode* right, float weight,
                     BlendTreeNodeBlendMode mode, const Array<LabelData>& labels,
                     const math::Matrix44T<float>& modelMatrix, bool additive) {
    // Must come before the shortcuts below: with None a lerp gives the right child's pose whatever
    // the variable says, and an additive blend applies the right child in full.
    if (mode == BlendTreeNodeBlendMode::None) weight = 1.0f;
    // Tested on the weight before easing. It spares sampling the right child and the scratch
    // buffers.
    if (weight == 0.0f || !right->HasSkeleton()) {
        left->GetPose(out, labels, modelMatrix);
        return;
    }
    // An additive blend is left out because it needs the left pose as its base even at weight 1.
    if (!additive && (weight == 1.0f || !left->HasSkeleton())) {
        right->GetPose(out, labels, modelMatrix);
        return;
    }
    // Each nested blend holds two such buffers while its children are evaluated, so deep trees
    // take stack in proportion to their depth.
    ScratchPose first, second;
    first.resize(out.size());
    second.resize(out.size());
    left->GetPose(first, labels, modelMatrix);
    right->GetPose(second, labels, modelMatrix);
    if (additive) {
        // The first pose is the base and the second is laid over it, so the order of the children
        // matters.
        pose::AddJointPoses(out, first, second, Ease(weight, mode));
    } else {
        pose::BlendJointPoses(out, first, second, Ease(weight, mode));
    }
}

}  // namespace

void GetLerpPose(WrapArray<JointPose> out, const BlendTreeNode* left, const BlendTreeNode* right, float weight,
                 BlendTreeNodeBlendMode mode, const Array<LabelData>& labels,
                 const math::Matrix44T<float>& modelMatrix) {
    BlendChildPoses(out, left, right, weight, mode, labels, modelMatrix, false);
}

void GetAdditivePose(WrapArray<JointPose> out, const BlendTreeNode* left, const BlendTreeNode* right, float weight,
                     BlendTreeNodeBlendMode mode, const Array<LabelData>& labels,
                     const math::Matrix44T<float>& modelMatrix) {
    BlendChildPoses(out, left, right, weight, mode, labels, modelMatrix, true);
}

}  // namespace TwoNodeBlendHelpers

template <class T>
float TwoNodeBaseBlendTreeNode<T>::GetWeight() const {
    TVK_ASSERT(m_pVariable);
    // Without a variable the weight is 0, which selects the left child unless the blend mode is
    // None.
    if (m_pVariable == nullptr) return 0.0f;
    // A range of no width (a cross-fade of no length) is reached at once.
    if (!(m_max > m_min)) return 1.0f;
    // Clamped before subtracting, since an unsigned T would wrap below m_min. With a range of 2 to
    // 6, a variable of 5 gives 3 / 4 = 0.75, and 9 is clamped to 6 and gives 1.
    const T v = std::clamp(*m_pVariable, m_min, m_max);
    // The differences are taken in T and converted afterwards. For times such as 10000000050 in a
    // range from 10000000000 to 10000000200 this gives 50 / 200 = 0.25, while a float could not
    // tell those large values apart.
    return float(v - m_min) / float(m_max - m_min);
}

template <class T>
void TwoNodeBaseBlendTreeNode<T>::GetPose(WrapArray<JointPose> out, const Array<LabelData>& labels,
                                          const math::Matrix44T<float>& modelMatrix) const {
    const BlendTreeNode* left = GetLeftNode();
    const BlendTreeNode* right = GetRightNode();
    if (!TVK_VERIFY(left != nullptr && right != nullptr)) return;
    // The plain position in the range; easing happens later, inside the blend helpers.
    const float w = GetWeight();
    if (m_blendType == TwoNodeBlendTreeNodeBlendType::LERP) {
        TwoNodeBlendHelpers::GetLerpPose(out, left, right, w, m_blendMode, labels, modelMatrix);
    } else if (TVK_VERIFY(m_blendType == TwoNodeBlendTreeNodeBlendType::ADD)) {
        TwoNodeBlendHelpers::GetAdditivePose(out, left, right, w, m_blendMode, labels, modelMatrix);
    }
    // Drawn with the skeleton of the child that has one, the left first.
    DebugDrawPoseIfSet(GetBindInfo(), out, modelMatrix);
}

template <class T>
const BindInfo& TwoNodeBaseBlendTreeNode<T>::GetBindInfo() const {
    const BlendTreeNode* left = GetLeftNode();
    const BlendTreeNode* right = GetRightNode();
    // Asks the whole left subtree first, as HasSkeleton recurses through nested blends. The right
    // child's answer is passed on even if it is empty.
    if (left != nullptr && left->HasSkeleton()) return left->GetBindInfo();
    return right != nullptr ? right->GetBindInfo() : EmptyBindInfo;
}

template <class T>
void TwoNodeBaseBlendTreeNode<T>::Update(unsigned tick) {
    // Exact comparison with the ends of the range: with 0 to 1, a variable of 1 advances the right
    // child alone, 0 the left alone, and 0.5 both. With no variable both advance.
    const bool atMax = m_pVariable != nullptr && *m_pVariable == m_max;
    const bool atMin = m_pVariable != nullptr && *m_pVariable == m_min;
    if (!atMax && TVK_VERIFY(GetLeftNode())) GetLeftNode()->Update(tick);
    if (!atMin && TVK_VERIFY(GetRightNode())) GetRightNode()->Update(tick);
}

template <class T>
void TwoNodeBaseBlendTreeNode<T>::Reset(unsigned tick) {
    // Both children are reset whatever the weight, so one that Update has been skipping also
    // restarts from this tick.
    if (TVK_VERIFY(GetLeftNode())) GetLeftNode()->Reset(tick);
    if (TVK_VERIFY(GetRightNode())) GetRightNode()->Reset(tick);
}

template <class T>
std::string TwoNodeBaseBlendTreeNode<T>::GetTreeAsString() const {
    auto text = [](const BlendTreeNode* n) { return n != nullptr ? n->GetTreeAsString() : std::string("NULL"); };
    // Nests by recursion, for example "TwoNode(Anim, SimpleTwoNode(Pose, NULL))".
    return std::string(this->GetTypeString()) + "(" + text(GetLeftNode()) + ", " + text(GetRightNode()) + ")";
}

template class TwoNodeBaseBlendTreeNode<float>;
template class TwoNodeBaseBlendTreeNode<unsigned long long>;

}  // namespace tvk::graphics
