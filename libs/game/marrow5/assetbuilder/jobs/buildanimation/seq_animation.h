#pragma once
// How a sequence has its animation built for a model: its key-frame set, or
// the frame sets of its frames, are loaded from the engine's animation
// archives through the builder's resource provider, then one animation job
// (priority 512) constructs the animation. The builder installs this as the
// sequences' hook.
#include <cstdint>

#include "constants/constants.h"
#include "game/marrow5/types/seq_type.h"
#include "tvl/shared_ptr.h"

namespace tvk::game {

const DataStatus* BuildSeqAnimation(const SeqType& seq, AssetBuilder& builder, AnimationBuildRequest& request,
                                    uint32_t modelKey, const shared_ptr<graphics::Model>& model);

}  // namespace tvk::game
