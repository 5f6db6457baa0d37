#pragma once
// Descriptions of blend-tree nodes: an animation leaf, a two-node blend by a
// float variable, and the blend spaces (blend_space_descriptor.h). Read from
// node records (a type code, then the kind's fields, children nested to any
// depth) or JSON node objects; copied deeply through Clone.
#include <cstdint>
#include <memory>
#include <string>

#include <json/value.h>

#include "bytepacking/packet.h"
#include "graphics/marrow7/animation/asm/animation_descriptor.h"

namespace tvk::graphics {

class AnimationStateResourceList;
class BlendTreeNode;
class VariableList;

class BlendTreeNodeDescriptor {
public:
    enum NodeType : int32_t { ANIMATION = 0, TWO_NODE = 1, BLEND_SPACE_1D = 2, BLEND_SPACE_2D = 3 };

    virtual ~BlendTreeNodeDescriptor() = default;
    virtual int32_t GetNodeType() const = 0;
    // The runtime node; animation leaves add what they need to resources and
    // blends add their variables when missing.
    virtual std::unique_ptr<BlendTreeNode> Create(AnimationStateResourceList& resources,
                                                  VariableList& variables) const = 0;
    virtual std::string ToString(unsigned indent) const = 0;
    virtual std::unique_ptr<BlendTreeNodeDescriptor> Clone() const = 0;

    // Empty on an unknown kind, and on nesting too deep to be a real tree.
    static std::unique_ptr<BlendTreeNodeDescriptor> FromPacket(Packet& record);
    static std::unique_ptr<BlendTreeNodeDescriptor> FromJSON(const Json::Value& value);

    // Deeper trees are refused: every level costs the reader stack.
    static constexpr int MAX_DEPTH = 64;
};

// Text of a possibly empty child ("" when empty).
std::string NodeToString(const std::unique_ptr<BlendTreeNodeDescriptor>& node, unsigned indent);
std::unique_ptr<BlendTreeNodeDescriptor> CloneNode(const std::unique_ptr<BlendTreeNodeDescriptor>& node);
// The node of a possibly empty child: an empty one (a description that did
// not read) plays nothing and leaves the pose to its siblings.
std::unique_ptr<BlendTreeNode> CreateNode(const std::unique_ptr<BlendTreeNodeDescriptor>& node,
                                          AnimationStateResourceList& resources, VariableList& variables);
// Adds the float variable a blend reads when the list lacks it, starting at
// min. A range from a record that is no range (max below min, NaN) is taken
// as the single value min (0 for NaN) rather than failing the list's check.
float* AddBlendVariable(VariableList& variables, const std::string& name, float min, float max);

class AnimationNodeDescriptor final : public BlendTreeNodeDescriptor {
public:
    explicit AnimationNodeDescriptor(const AnimationDescriptor& animation) : m_animation(animation) {}
    explicit AnimationNodeDescriptor(Packet& record) : m_animation(record) {}
    // The node object carries the animation's members itself.
    explicit AnimationNodeDescriptor(const Json::Value& value) : m_animation(value) {}

    int32_t GetNodeType() const override { return ANIMATION; }
    std::unique_ptr<BlendTreeNode> Create(AnimationStateResourceList& resources,
                                          VariableList& variables) const override;
    std::string ToString(unsigned indent) const override { return m_animation.ToString(indent); }
    std::unique_ptr<BlendTreeNodeDescriptor> Clone() const override {
        return std::make_unique<AnimationNodeDescriptor>(m_animation);
    }
    const AnimationDescriptor& GetAnimation() const { return m_animation; }

private:
    AnimationDescriptor m_animation;
};

namespace TwoNodeBlendTreeHelpers {
std::string ToString(unsigned indent, const std::unique_ptr<BlendTreeNodeDescriptor>& left,
                     const std::unique_ptr<BlendTreeNodeDescriptor>& right, const std::string& minText,
                     const std::string& maxText);
}

// Blends its left node's pose into its right node's by where the variable
// lies between min and max.
template <class T>
class TwoNodeBlendDescriptor final : public BlendTreeNodeDescriptor {
public:
    TwoNodeBlendDescriptor(std::unique_ptr<BlendTreeNodeDescriptor> left,
                           std::unique_ptr<BlendTreeNodeDescriptor> right, T min, T max, std::string variable)
        : m_left(std::move(left)), m_right(std::move(right)), m_min(min), m_max(max), m_variable(std::move(variable)) {}
    explicit TwoNodeBlendDescriptor(Packet& record);

    int32_t GetNodeType() const override { return TWO_NODE; }
    std::unique_ptr<BlendTreeNode> Create(AnimationStateResourceList& resources,
                                          VariableList& variables) const override;
    std::string ToString(unsigned indent) const override;
    std::unique_ptr<BlendTreeNodeDescriptor> Clone() const override {
        return std::make_unique<TwoNodeBlendDescriptor>(CloneNode(m_left), CloneNode(m_right), m_min, m_max,
                                                        m_variable);
    }

    const BlendTreeNodeDescriptor* GetLeft() const { return m_left.get(); }
    const BlendTreeNodeDescriptor* GetRight() const { return m_right.get(); }
    T GetMin() const { return m_min; }
    T GetMax() const { return m_max; }
    const std::string& GetVariable() const { return m_variable; }

private:
    std::unique_ptr<BlendTreeNodeDescriptor> m_left;
    std::unique_ptr<BlendTreeNodeDescriptor> m_right;
    T m_min;
    T m_max;
    std::string m_variable;
};

extern template class TwoNodeBlendDescriptor<float>;

}  // namespace tvk::graphics
