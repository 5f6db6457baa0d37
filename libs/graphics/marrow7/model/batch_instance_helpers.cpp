/*
 * Small shared rules for batch instances: keeping the animated flag in step with the provider,
 * choosing colour effects, and comparing sequences and materials.
 */
#include "batch_instance_helpers.h"

namespace tvk::graphics::helpers {

void AttachAnimationProvider(VertexAnimation& animation, const shared_ptr<AnimationStateProvider>& provider,
                             uint32_t& renderFlags, uint32_t animatedFlag) {
    // Tested before the provider is replaced, so only attaching to an animation that had none
    // invalidates; swapping providers does not.
    if (animation.GetAnimationStateProvider() == nullptr && provider != nullptr) provider->InvalidateAsyncUpdate();
    animation.SetAnimationStateProvider(provider);
    if (provider != nullptr) {
        renderFlags |= animatedFlag;
    } else {
        renderFlags &= ~animatedFlag;
    }
}

AnimatedColourType ColourAnimationOf(const shared_ptr<AnimationStateProvider>& provider) {
    return provider != nullptr ? provider->GetAnimatedColourType() : AnimatedColourType::ALPHA;
}

// ALPHA, which ColourAnimationOf also answers without a provider, turns both effects off.
void SetColourAnimationEffects(EffectList& list, AnimatedColourType type) {
    list.Set(ANIMATION_COLOUR_HSL, type == AnimatedColourType::NONE);
    list.Set(ANIMATION_COLOUR_RGB, type == AnimatedColourType::RGB);
}

// An empty section list or a sequence of -1 never counts as different.
bool FirstSequenceDiffers(const Sections& ours, int theirs) {
    return !ours.empty() && theirs != -1 && theirs != int(ours[0].m_sequenceId);
}

bool MaterialsFitTogether(const MaterialInfoList& ours, const MaterialInfoList& theirs, TextureAtlas& atlas) {
    MaterialInfoList both = ours;
    both.insert(both.end(), theirs.begin(), theirs.end());
    // Two empty lists fit without asking the atlas.
    return both.empty() || atlas.CheckMaterialsFit(both);
}

}  // namespace tvk::graphics::helpers
