#pragma once
// How a sequence has its animation built for a model key: taken from the
// sequence's cache of built animations, or its frame sets (or its key-frame
// set, sampled into frames on the shared pool) are loaded from the engine's
// animation archives through the builder's resource provider and one
// animation job (priority 512) constructs it, listed under the key until it
// is done. The builder installs this as the sequences' hook.
#include <cstdint>

#include "constants/constants.h"
#include "game/marrow5/types/seq_type.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class ThreadPool;
}

namespace tvk::game {

// The sampling of a key-frame set into the build's frames, on `pool`, that
// BuildSeqAnimation starts on the shared pool; SamplingDone is true once every
// task has finished (the task list is then cleared).
void StartSampling(const shared_ptr<graphics::AnimKeyFrameSet>& keyFrameSet, SeqType::AnimationBuild& build,
                   ThreadPool& pool);
bool SamplingDone(SeqType::AnimationBuild& build);

const DataStatus* BuildSeqAnimation(const SeqType& seq, AssetBuilder& builder, AnimationBuildRequest& request,
                                    uint32_t modelKey, const shared_ptr<graphics::Model>& model);

}  // namespace tvk::game
