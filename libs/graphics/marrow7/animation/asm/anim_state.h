#pragma once
// One runtime state of a state machine: nothing to play, one animation (its
// parameters arrive once the resource manager has built them), or a blend
// tree; and the list of animations the state needs built.
#include <memory>
#include <string>

#include "graphics/marrow7/animation/animation_parameters.h"
#include "graphics/marrow7/animation/asm/animation_descriptor.h"
#include "graphics/marrow7/animation/asm/animation_resource.h"
#include "graphics/marrow7/animation/asm/blend_tree_node.h"
#include "tvl/memory/make_unique_pool.h"

namespace tvk::graphics {

class AnimState {
public:
    using Pool = MakeUniquePool<AnimState, 4096>;

    AnimState() = default;
    // The resource list asks for the one animation; its completion keeps the
    // built parameters as this state's animation.
    explicit AnimState(const AnimationDescriptor& animation);
    AnimState(std::unique_ptr<BlendTreeNode>&& blendTree, AnimationStateResourceList&& resources);
    AnimState(const AnimState&) = delete;
    AnimState& operator=(const AnimState&) = delete;

    void SetName(const std::string& name) { m_name = name; }
    const std::string& GetName() const { return m_name; }
    BlendTreeNode* GetBlendTree() const { return m_blendTree.get(); }
    bool HasSingleAnimation() const { return m_animation != nullptr; }
    // Asserts without one.
    AnimationParameters* GetSingleAnimation() const;
    // A tree, or an animation whose animation is there.
    bool HasAnimation() const;
    AnimationStateResourceList& GetResources() { return m_resources; }
    const AnimationStateResourceList& GetResources() const { return m_resources; }

    void Update(unsigned tick);
    void ResetAnimations(unsigned tick);

private:
    std::unique_ptr<BlendTreeNode> m_blendTree;
    AnimationParameters::Pool::unique_ptr m_animation;
    AnimationStateResourceList m_resources;
    std::string m_name;
};

}  // namespace tvk::graphics
