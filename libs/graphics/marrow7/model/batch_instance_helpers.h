#pragma once
// What geometry and billboard batch instances do alike: handing their vertex
// animation a provider, the colour-animation switches a provider implies,
// and the last tests of whether two instances combine (their first render
// orders, and their materials fitting one atlas together).
#include <cstdint>

#include "graphics/marrow7/animation/animation_state_provider.h"
#include "graphics/marrow7/materials/shadereffects/vertex_animation.h"
#include "graphics/marrow7/materials/shaders/effect_list.h"
#include "graphics/marrow7/materials/textures/texture_atlas.h"
#include "graphics/marrow7/model/source_model_section.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics::helpers {

// The animation takes the provider (a first one drops any stale
// asynchronous update), and `animatedFlag` in `renderFlags` follows whether
// there is one.
void AttachAnimationProvider(VertexAnimation& animation, const shared_ptr<AnimationStateProvider>& provider,
                             uint32_t& renderFlags, uint32_t animatedFlag);
// ALPHA without a provider.
AnimatedColourType ColourAnimationOf(const shared_ptr<AnimationStateProvider>& provider);
// NONE animates by HSL, RGB by RGB; ALPHA needs neither switch.
void SetColourAnimationEffects(EffectList& list, AnimatedColourType type);
// Whether another instance's first render order (-1 for none) differs from
// that of our first section.
bool FirstSequenceDiffers(const Sections& ours, int theirs);
bool MaterialsFitTogether(const MaterialInfoList& ours, const MaterialInfoList& theirs, TextureAtlas& atlas);

}  // namespace tvk::graphics::helpers
