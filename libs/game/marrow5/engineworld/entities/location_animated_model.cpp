/*
 * Hands the animated model's questions about a sequence over to its location: each override passes
 * the sequence id on and returns the answer unchanged, so no copy of the location's state has to
 * be kept in step here.
 */
#include "game/marrow5/engineworld/entities/location_animated_model.h"

#include <utility>

#include "game/marrow5/animation/seq_source.h"
#include "game/marrow5/engineworld/entities/location.h"

namespace tvk::game {

// The config provider serves to make the sequence source for the base. m_location is bound after
// the base is constructed, so these overrides cannot answer for calls made from the base
// constructor.
LocationAnimatedModel::LocationAnimatedModel(graphics::MW7Core& core, AssetBuilder& builder,
                                             const ConfigProvider& config,
                                             graphics::AnimationLoopBehaviour loopBehaviour, bool randomStartDefault,
                                             AnimationWrapper::AudioTrigger audioTrigger, Location& location)
    : AnimatedModel(core, builder, SeqSourceFrom(config), loopBehaviour, randomStartDefault, std::move(audioTrigger)),
      m_location(location) {}

LocationAnimatedModel::~LocationAnimatedModel() = default;

bool LocationAnimatedModel::RepeatLastOverrideAnimationFrameWhenFinished(int32_t seqID) const {
    return m_location.RepeatLastOverrideAnimationFrameWhenFinished(seqID);
}

bool LocationAnimatedModel::GetDefaultModels(AnimatedModelPair& pair, int32_t seqID) const {
    return m_location.GetDefaultModels(pair, seqID);
}

bool LocationAnimatedModel::GetOverrideModels(AnimatedModelPair& pair, int32_t seqID) const {
    return m_location.GetOverrideModels(pair, seqID);
}

}  // namespace tvk::game
