#pragma once
// The animated model of a standalone location: the location answers which
// models its animations play on (its fitted model, and the type's model as
// the animation is built for it) and whether a finished override keeps
// going. Owned by the location it refers to, which outlives it.
#include <cstdint>

#include "game/marrow5/animation/animated_model.h"

namespace tvk::game {

class ConfigProvider;
class Location;

class LocationAnimatedModel final : public AnimatedModel {
public:
    LocationAnimatedModel(graphics::MW7Core& core, AssetBuilder& builder, const ConfigProvider& config,
                          graphics::AnimationLoopBehaviour loopBehaviour, bool randomStartDefault,
                          AnimationWrapper::AudioTrigger audioTrigger, Location& location);
    ~LocationAnimatedModel() override;

protected:
    bool RepeatLastOverrideAnimationFrameWhenFinished(int32_t seqID) const override;
    bool GetDefaultModels(AnimatedModelPair& pair, int32_t seqID) const override;
    bool GetOverrideModels(AnimatedModelPair& pair, int32_t seqID) const override;

private:
    Location& m_location;
};

}  // namespace tvk::game
