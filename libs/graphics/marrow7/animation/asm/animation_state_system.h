#pragma once
// A runtime animation state system of one entity: an animation state
// provider that also ticks with the game (Update) and can describe where it
// is for debug views. Made from a description by CreateStateSystem.
#include <cstdint>

#include "graphics/marrow7/animation/animation_state_provider.h"
#include "tvl/string/fixed_string.h"

namespace tvk::graphics {

class AnimationStateSystem : public AnimationStateProvider {
public:
    using DebugText = fixed_string<512>;

    AnimationStateSystem() = default;
    AnimationStateSystem(AnimationStateSystem&&) noexcept = default;

    virtual void Update(unsigned tick) = 0;
    virtual void DebugOutputToString(DebugText& out) const = 0;
};

}  // namespace tvk::graphics
