/*
 * Declares the node interface, its leaves, the two-child blends and the holder of the root. In
 * use, Update moves time forward for the tree, then the const GetPose writes a pose into a buffer
 * the caller has sized, and GetBindInfo says which skeleton that pose belongs to. Ownership
 * differs by class: some nodes own their children or animation, others borrow them, and borrowed
 * objects must outlive the node. Variables are also borrowed, as raw pointers read at each
 * evaluation, so changing the value steers the blend without touching the tree.
 */
#pragma once
// Blend trees turn one or more animations into one pose: leaves sample an
// animation or hold a ready pose, inner nodes mix two subtrees by a weight
// read through a pointer to a variable (a float of the entity's variable
// list, or a time for cross-fades). Poses are per joint of the caller's size.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/marrow5/anim_base.h"
#include "graphics/marrow7/animation/animation_parameters.h"
#include "graphics/marrow7/animation/joint_pose.h"
#include "graphics/marrow7/animation/label_data.h"
#include "math/matrix/matrix44.h"
#include "tvl/containers/array.h"
#include "tvl/containers/wrap_array.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

// A skeleton with the index of one of its bind poses. A null m_animBase means there is no
// skeleton, and m_bindId then says nothing.
struct BindInfo {
    shared_ptr<AnimBase> m_animBase;
    uint8_t m_bindId = 0;
};

// The values double as indices into m_blendTreeNodeBlendModes, so a new mode needs a name there
// and a case in Ease.
enum class BlendTreeNodeBlendMode : uint32_t { None = 0, Linear = 1, SmoothStep = 2, SmootherStep = 3 };
// LERP goes from the left pose to the right one as the weight rises; ADD keeps the left pose and
// adds the right one by the weight.
enum class TwoNodeBlendTreeNodeBlendType : uint32_t { LERP = 0, ADD = 1 };

class BlendTreeNode {
public:
    static const shared_ptr<AnimBase> NullAnimBase;
    static const BindInfo EmptyBindInfo;
    static const std::array<const char*, 4> m_blendTreeNodeBlendModes;

    virtual ~BlendTreeNode() = default;
    // Implementations may write fewer joints than out holds, or none, so the caller must not count
    // on a cleared or complete result.
    virtual void GetPose(WrapArray<JointPose> out, const Array<LabelData>& labels,
                         const math::Matrix44T<float>& modelMatrix) const = 0;
    // Returns a reference to bind info held by a node, or to the shared empty one. Copy it if it
    // has to survive a change to the tree.
    virtual const BindInfo& GetBindInfo() const = 0;
    virtual void Update(unsigned tick) = 0;
    virtual void Reset(unsigned tick) = 0;
    virtual const char* GetTypeString() const = 0;
    virtual std::string GetTreeAsString() const = 0;

    // For a blend this walks down the tree, since GetBindInfo asks the children.
    bool HasSkeleton() const { return GetBindInfo().m_animBase != NullAnimBase; }
    void SetDebugDrawPose(bool on) { m_debugDrawPose = on; }
    void SetDebugDrawColours(const math::Vector3T<float>& first, const math::Vector3T<float>& second) {
        m_firstDebugColour = first;
        m_secondDebugColour = second;
    }

protected:
    // Draws pose with the skeleton when this node is asked to and updates
    // run on the caller's thread.
    void DebugDrawPoseIfSet(const BindInfo& bind, WrapArray<const JointPose> pose,
                            const math::Matrix44T<float>& modelMatrix) const;

    bool m_debugDrawPose = false;
    math::Vector3T<float> m_firstDebugColour{0.9f, 0.0f, 0.9f};
    math::Vector3T<float> m_secondDebugColour{1.0f, 0.1f, 1.0f};
};

// The bind info of an animation's key-frame set, or the empty one.
const BindInfo& BindInfoOf(const Animation* animation, BindInfo& storage);

// Copies as much of pose as fits into the front of out.
void CopyPoseInto(WrapArray<JointPose> out, WrapArray<const JointPose> pose);

// A leaf over animation parameters, borrowed (T a plain pointer) or owned
// (T the pool's owning pointer).
template <class T>
class AnimationBlendTreeNode final : public BlendTreeNode {
public:
    AnimationBlendTreeNode() = default;
    // Goes through SetAnimation so that the bind info is filled together with the pointer.
    explicit AnimationBlendTreeNode(T animation) { SetAnimation(std::move(animation)); }

    void SetAnimation(T animation);
    const AnimationParameters* GetAnimation() const;

    void GetPose(WrapArray<JointPose> out, const Array<LabelData>& labels,
                 const math::Matrix44T<float>& modelMatrix) const override;
    // Tests the animation as well as the cache, so an empty leaf reports no skeleton and blends
    // can pass it over.
    const BindInfo& GetBindInfo() const override { return m_animation ? m_bindInfo : EmptyBindInfo; }
    void Update(unsigned tick) override;
    void Reset(unsigned tick) override;
    const char* GetTypeString() const override { return "Anim"; }
    std::string GetTreeAsString() const override { return m_animation ? "Anim" : "Anim[NULL]"; }

private:
    // The braces matter for the plain pointer, which would otherwise start out indeterminate.
    T m_animation{};
    BindInfo m_bindInfo;
};

using BorrowedAnimationBlendTreeNode = AnimationBlendTreeNode<AnimationParameters*>;
using OwnedAnimationBlendTreeNode = AnimationBlendTreeNode<AnimationParameters::Pool::unique_ptr>;
// Keeps each including file from instantiating the template itself; the matching definitions are
// in the source file.
extern template class AnimationBlendTreeNode<AnimationParameters*>;
extern template class AnimationBlendTreeNode<AnimationParameters::Pool::unique_ptr>;

// A leaf over a stored copy of an AnimationInfo. It has no clock of its own: the pose moves on
// when SetAnim is called again.
class AnimationInfoBlendTreeNode final : public BlendTreeNode {
public:
    void SetAnim(const AnimationInfo& info);

    void GetPose(WrapArray<JointPose> out, const Array<LabelData>& labels,
                 const math::Matrix44T<float>& modelMatrix) const override;
    const BindInfo& GetBindInfo() const override { return m_info.m_animation ? m_bindInfo : EmptyBindInfo; }
    // Time does not advance here, so blends may call this on any child without checking its kind.
    void Update(unsigned) override {}
    void Reset(unsigned) override {}
    const char* GetTypeString() const override { return "Anim"; }
    std::string GetTreeAsString() const override { return m_info.m_animation ? "Anim" : "Anim[NULL]"; }

private:
    AnimationInfo m_info;
    BindInfo m_bindInfo;
};

// A leaf holding a finished pose, for example one captured earlier, that can be blended against a
// moving subtree.
class PoseBlendTreeNode final : public BlendTreeNode {
public:
    void SetPose(const WrapArray<const JointPose>& pose, const BindInfo& info) {
        // The joints are copied, so the caller's buffer may be reused or freed straight after.
        m_pose = Array<JointPose>(pose.begin(), pose.end());
        m_bindInfo = info;
    }

    void GetPose(WrapArray<JointPose> out, const Array<LabelData>&,
                 const math::Matrix44T<float>& modelMatrix) const override {
        // The pose may have another length than out; the copy stops at the shorter one.
        CopyPoseInto(out, m_pose);
        DebugDrawPoseIfSet(m_bindInfo, out, modelMatrix);
    }
    const BindInfo& GetBindInfo() const override { return m_bindInfo; }
    void Update(unsigned) override {}
    void Reset(unsigned) override {}
    const char* GetTypeString() const override { return "Pose"; }
    std::string GetTreeAsString() const override { return "Pose"; }

private:
    Array<JointPose> m_pose;
    BindInfo m_bindInfo;
};

namespace TwoNodeBlendHelpers {
void GetLerpPose(WrapArray<JointPose> out, const BlendTreeNode* left, const BlendTreeNode* right, float weight,
                 BlendTreeNodeBlendMode mode, const Array<LabelData>& labels, const math::Matrix44T<float>& modelMatrix);
void GetAdditivePose(WrapArray<JointPose> out, const BlendTreeNode* left, const BlendTreeNode* right, float weight,
                     BlendTreeNodeBlendMode mode, const Array<LabelData>& labels,
                     const math::Matrix44T<float>& modelMatrix);
// The weight eased by the mode (None counts as full weight).
float Ease(float weight, BlendTreeNodeBlendMode mode);
}  // namespace TwoNodeBlendHelpers

// The shared logic of blends with two children. T is the type of the variable, and derived classes
// decide how the children are stored and who owns them.
template <class T>
class TwoNodeBaseBlendTreeNode : public BlendTreeNode {
public:
    // Keeps the address of the variable, not its value, so the variable must stay in place for as
    // long as this node is evaluated.
    TwoNodeBaseBlendTreeNode(T min, T max, const T* variable, TwoNodeBlendTreeNodeBlendType type)
        : m_min(min), m_max(max), m_pVariable(variable), m_blendType(type) {}

    // The const pair serves GetPose and GetBindInfo, the other pair serves Update and Reset, which
    // change the children. Both pairs must return the same nodes. A null child makes GetPose give
    // up without writing.
    virtual const BlendTreeNode* GetLeftNode() const = 0;
    virtual const BlendTreeNode* GetRightNode() const = 0;
    virtual BlendTreeNode* GetLeftNode() = 0;
    virtual BlendTreeNode* GetRightNode() = 0;

    void GetPose(WrapArray<JointPose> out, const Array<LabelData>& labels,
                 const math::Matrix44T<float>& modelMatrix) const override;
    const BindInfo& GetBindInfo() const override;
    void Update(unsigned tick) override;
    void Reset(unsigned tick) override;
    std::string GetTreeAsString() const override;

    // Where the variable lies in [min, max], 0 to 1; a range of no width
    // counts as reached.
    float GetWeight() const;
    // The smooth modes change the path between the ends; weights of exactly 0 and 1 in a lerp are
    // settled before any easing.
    void SetBlendMode(BlendTreeNodeBlendMode mode) { m_blendMode = mode; }

protected:
    T m_min;
    T m_max;
    const T* m_pVariable;
    TwoNodeBlendTreeNodeBlendType m_blendType;
    // Linear passes the weight through unchanged.
    BlendTreeNodeBlendMode m_blendMode = BlendTreeNodeBlendMode::Linear;
};

// The owning form: destroying it destroys both subtrees. It always interpolates, as its
// constructor fixes the blend type to LERP.
template <class T>
class TwoNodeBlendTreeNode final : public TwoNodeBaseBlendTreeNode<T> {
public:
    TwoNodeBlendTreeNode(T min, T max, const T* variable, std::unique_ptr<BlendTreeNode> left,
                         std::unique_ptr<BlendTreeNode> right)
        : TwoNodeBaseBlendTreeNode<T>(min, max, variable, TwoNodeBlendTreeNodeBlendType::LERP),
          m_left(std::move(left)),
          m_right(std::move(right)) {}

    const BlendTreeNode* GetLeftNode() const override { return m_left.get(); }
    const BlendTreeNode* GetRightNode() const override { return m_right.get(); }
    BlendTreeNode* GetLeftNode() override { return m_left.get(); }
    BlendTreeNode* GetRightNode() override { return m_right.get(); }
    const char* GetTypeString() const override { return "TwoNode"; }

private:
    std::unique_ptr<BlendTreeNode> m_left;
    std::unique_ptr<BlendTreeNode> m_right;
};

// The borrowing form, whose children and range can be swapped without rebuilding the node. The
// type of blend is set at construction.
template <class T>
class SimpleTwoNodeBlendTreeNode final : public TwoNodeBaseBlendTreeNode<T> {
public:
    // Not ready for use as it stands: it needs SetBlendInfo and both child setters before GetPose,
    // which checks the children and the variable.
    SimpleTwoNodeBlendTreeNode() : TwoNodeBaseBlendTreeNode<T>(T(0), T(0), nullptr, TwoNodeBlendTreeNodeBlendType::LERP) {}
    SimpleTwoNodeBlendTreeNode(T min, T max, const T* variable, TwoNodeBlendTreeNodeBlendType type)
        : TwoNodeBaseBlendTreeNode<T>(min, max, variable, type) {}

    // Leaves the children, the blend mode and the blend type as they were.
    void SetBlendInfo(T min, T max, const T* variable) {
        // The members belong to a base that depends on T, so they are not found without this->.
        this->m_min = min;
        this->m_max = max;
        this->m_pVariable = variable;
    }
    // The previous node is neither reset nor freed; it stays with its owner.
    void SetLeftNode(BlendTreeNode* node) { m_left = node; }
    void SetRightNode(BlendTreeNode* node) { m_right = node; }
    const BlendTreeNode* GetLeftNode() const override { return m_left; }
    const BlendTreeNode* GetRightNode() const override { return m_right; }
    BlendTreeNode* GetLeftNode() override { return m_left; }
    BlendTreeNode* GetRightNode() override { return m_right; }
    const char* GetTypeString() const override { return "SimpleTwoNode"; }

private:
    BlendTreeNode* m_left = nullptr;
    BlendTreeNode* m_right = nullptr;
};

extern template class TwoNodeBaseBlendTreeNode<float>;
extern template class TwoNodeBaseBlendTreeNode<unsigned long long>;

// Holds the root of a tree it does not own.
class BlendTree {
public:
    BlendTree() = default;
    explicit BlendTree(BlendTreeNode* root) : m_root(root) {}
    // Null for an empty tree, so test it before use.
    BlendTreeNode* GetRoot() const { return m_root; }
    void SetRoot(BlendTreeNode* root) { m_root = root; }
    std::string GetBlendTreeAsString() const { return m_root != nullptr ? m_root->GetTreeAsString() : "Empty"; }

private:
    BlendTreeNode* m_root = nullptr;
};

}  // namespace tvk::graphics
