/*
 * Holds the steps the kit, NPC and item builders share: check that the model files are here, make
 * a job over them, and lay a player's edits on it. ModelFilesReady must have given READY for the
 * same ids before MakeModelJob is called, because the latter reads the files without looking at a
 * status. The caller then configures the job and submits it.
 */
#include "game/marrow5/assetbuilder/jobs/buildmodel/model_files.h"

#include "cask/store/cask_archive.h"
#include "cask/store/cask_resource_provider.h"
#include "game/marrow5/characters/player_model.h"
#include "graphics/marrow7/model/model.h"
#include "logger/logger.h"
#include "tvl/memory/bucket_make_shared.h"

namespace tvk::game {

namespace {
// Null without a provider or while CASK_MODELSMW7 is unset, which ModelFilesReady then reports as
// MISSING.
const CaskArchiveSettings* Models(const CaskResourceProvider* provider) {
    return provider != nullptr && CaskArchive::CASK_MODELSMW7 != nullptr
               ? provider->FindArchive(CaskArchive::CASK_MODELSMW7->GetArchiveID())
               : nullptr;
}
}  // namespace

const DataStatus* ModelFilesReady(CaskResourceProvider* provider, const std::vector<int>& ids, bool stopAtMissing,
                                  const char* owner, int32_t ownerId) {
    const CaskArchiveSettings* archive = Models(provider);
    bool missing = false;
    bool waiting = false;
    // An empty id list gives READY, even without an archive.
    for (int id : ids) {
        const DataStatus* status = archive != nullptr
                                       ? provider->FileReady(*archive, uint32_t(id), 0, &Priority::HIGH, true)
                                       : &DataStatus::MISSING;
        if (status == &DataStatus::MISSING) {
            LOG_WARN("%s %d: model %d is not in the store; nothing is built", owner, ownerId, id);
            missing = true;
            if (stopAtMissing) break;
        } else if (status != &DataStatus::READY) {
            // The loop goes on, so files still to come are asked for together in one pass.
            waiting = true;
        }
    }
    // A file the store has not would be waited for for ever.
    if (missing) return &DataStatus::MISSING;
    return waiting ? &DataStatus::NOTLOADED : &DataStatus::READY;
}

shared_ptr<BuildModelMain> MakeModelJob(CaskResourceProvider& provider, const std::vector<int>& ids,
                                        graphics::ModelConstructedState target, graphics::MW7Core* core,
                                        shared_ptr<graphics::Model>& model) {
    const CaskArchiveSettings* archive = Models(&provider);
    fixed_vector<PacketView, 1> views;
    for (int id : ids) {
        // One view is pushed for each id, in order, so views and source ids stay parallel.
        shared_ptr<Packet> file;
        if (archive != nullptr) provider.GetFile(file, *archive, uint32_t(id), 0, &Priority::HIGH, true, false, false);
        views.push_back(PacketView(file));
    }
    model = graphics::ModelPool::MakeShared();
    model->SetSourceModelIDs(ids);
    // The job and the caller share the new model: the caller keeps it in its request while the job
    // fills it.
    return bucket_make_shared<BuildModelMain>(MODEL_JOB_PRIORITY, target, true, core, std::move(views), model);
}

void SetPlayerEdits(BuildModelMain& job, const PlayerModel& player) {
    job.SetPlayerRecolor(player.GetPlayerRecolourSlots(), player.GetPlayerRecolSource(), player.GetPlayerRecolDest());
    job.SetPlayerRematerial(player.GetPlayerRematerialSlots(), player.GetPlayerRematSource(),
                            player.GetPlayerRematDest());
}

}  // namespace tvk::game
