#pragma once
// What every model request of a config record shares: its model files,
// groups of the engine's model archive (file 0) at high priority, asked for
// until all are here, then read into one model job.
#include <cstdint>
#include <vector>

#include "constants/constants.h"
#include "game/marrow5/assetbuilder/jobs/buildmodel/build_model.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class CaskResourceProvider;
}

namespace tvk::game {

class PlayerModel;

constexpr int32_t MODEL_JOB_PRIORITY = 4096;

// READY once every file is here, NOTLOADED while any downloads (each is
// asked for), MISSING when the store has one not (logged for owner; with
// stopAtMissing the files after it are not asked for).
const DataStatus* ModelFilesReady(CaskResourceProvider* provider, const std::vector<int>& ids, bool stopAtMissing,
                                  const char* owner, int32_t ownerId);
// A model job over the files, which must be ready, for a new model with
// those source ids (set in model).
shared_ptr<BuildModelMain> MakeModelJob(CaskResourceProvider& provider, const std::vector<int>& ids,
                                        graphics::ModelConstructedState target, graphics::MW7Core* core,
                                        shared_ptr<graphics::Model>& model);

// The player's colour and material choices over the player colour tables,
// applied after the part's own edits.
void SetPlayerEdits(BuildModelMain& job, const PlayerModel& player);

template <class T>
Array<T> ToArray(const std::vector<T>& v) {
    return Array<T>(v.begin(), v.end());
}

}  // namespace tvk::game
