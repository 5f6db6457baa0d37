/*
 * Holds what one state of an animation state machine plays, either a blend tree or a single
 * animation, and builds it from a shared description. AnimationStateDescriptor::Create picks the
 * kind; Update and ResetAnimations then pass the tick to the tree if there is one, else to the
 * animation. A state with neither is valid, and both calls do nothing on it.
 */
#include "graphics/marrow7/animation/asm/anim_state.h"

#include "core/assert.h"
#include "graphics/marrow7/animation/asm/animation_state_machine_descriptor.h"

namespace tvk::graphics {

AnimState::AnimState(const AnimationDescriptor& animation) {
    // The list lives in this state, which the pool never moves.
    m_resources.AddAnimationResource(animation, [this](AnimationParameters::Pool::unique_ptr&& parameters) {
        m_animation = std::move(parameters);
    });
}

AnimState::AnimState(std::unique_ptr<BlendTreeNode>&& blendTree, AnimationStateResourceList&& resources)
    : m_blendTree(std::move(blendTree)), m_resources(std::move(resources)) {}

AnimationParameters* AnimState::GetSingleAnimation() const {
    // Only for a state built from one animation, after the resource callback has delivered the
    // parameters; a blend-tree state has none.
    TVK_ASSERT(m_animation);
    return m_animation.get();
}

bool AnimState::HasAnimation() const {
    // A tree counts as an animation whatever its nodes hold.
    if (m_blendTree != nullptr) return true;
    return m_animation != nullptr && m_animation->GetAnimation() != nullptr;
}

void AnimState::Update(unsigned tick) {
    if (m_blendTree != nullptr) {
        m_blendTree->Update(tick);
    } else if (m_animation != nullptr) {
        m_animation->Update(tick);
    }
}

void AnimState::ResetAnimations(unsigned tick) {
    if (m_blendTree != nullptr) {
        m_blendTree->Reset(tick);
    } else if (m_animation != nullptr) {
        m_animation->Reset(tick, 0);
    }
}

AnimState::Pool::unique_ptr AnimationStateDescriptor::Create(VariableList& variables) const {
    AnimState::Pool::unique_ptr state;
    if (m_animationType == ANIMATION) {
        // A copy: the description is shared by every entity of the kind, and
        // the on-finished action binds this entity's variables.
        AnimationDescriptor animation = m_animation;
        animation.InitialiseCallbackFunctions(variables);
        state = AnimState::Pool::MakeUnique(animation);
    } else if (m_animationType == BLEND_TREE && m_blendTreeDesc != nullptr) {
        // The tree's Create receives this list, so it has to run before the list is moved into the
        // state.
        AnimationStateResourceList resources;
        std::unique_ptr<BlendTreeNode> tree = m_blendTreeDesc->Create(resources, variables);
        state = AnimState::Pool::MakeUnique(std::move(tree), std::move(resources));
    } else {
        // A blend-tree description without a tree also ends here and gives an empty state, never
        // null.
        state = AnimState::Pool::MakeUnique();
    }
    state->SetName(m_name);
    return state;
}

}  // namespace tvk::graphics
