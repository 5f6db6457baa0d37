#include "game/marrow5/assetbuilder/jobs/buildanimation/seq_animation.h"

#include <map>

#include "cask/store/cask_archive.h"
#include "game/marrow5/assetbuilder/asset_builder.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildanimation/build_animation.h"
#include "graphics/marrow5/anim_frameset.h"
#include "logger/logger.h"
#include "tvl/memory/bucket_make_shared.h"

namespace tvk::game {

using graphics::Animation;

namespace {

// The key-frame set, or the frames with their lengths; NOTLOADED while
// something is still on its way, MISSING when the sequence's data cannot
// make an animation.
// The engine's archive `engine` as the provider serves it.
const CaskArchiveSettings* Served(const CaskResourceProvider& provider, const CaskArchiveSettings* engine) {
    TVK_ASSERT_MSG(engine != nullptr, "the engine's archives are not initialised");
    return engine != nullptr ? provider.FindArchive(engine->GetArchiveID()) : nullptr;
}

const DataStatus* Gather(const SeqType& seq, CaskResourceProvider& provider, Animation::MW5Frames& frames,
                         Array<uint32_t>& lengths, shared_ptr<graphics::AnimKeyFrameSet>& keyFrameSet) {
    const CaskArchiveSettings* bases = Served(provider, CaskArchive::CASK_BASES);
    const CaskArchiveSettings* frameArchive = Served(provider, CaskArchive::CASK_ANIMSMW7);
    const CaskArchiveSettings* keyFrames = Served(provider, CaskArchive::CASK_KEYFRAMES);
    if (bases == nullptr || frameArchive == nullptr || keyFrames == nullptr) {
        LOG_WARN("sequence %d: the store serves no animation archives; nothing to play", seq.GetMyID());
        return &DataStatus::MISSING;
    }
    if (seq.IsKeyFramed()) {
        keyFrameSet = graphics::AnimKeyFrameSet::Pool::MakeShared(uint32_t(seq.GetKeyFrameSetID()), provider,
                                                                 *bases, *keyFrames);
        if (keyFrameSet->Load()) return &DataStatus::READY;
        if (!keyFrameSet->IsFailed()) return &DataStatus::NOTLOADED;
        LOG_WARN("sequence %d: key-frame set %d does not read; nothing to play", seq.GetMyID(),
                 seq.GetKeyFrameSetID());
        return &DataStatus::MISSING;
    }
    const std::vector<uint32_t>& ids = seq.GetFrames();
    if (ids.empty()) return &DataStatus::MISSING;
    std::map<uint32_t, shared_ptr<graphics::AnimFrameset>> sets;
    bool loaded = true;
    for (uint32_t id : ids) {
        shared_ptr<graphics::AnimFrameset>& set = sets[id >> 16];
        if (set == nullptr) {
            set = graphics::AnimFrameset::Pool::MakeShared(id >> 16, provider, *bases, *frameArchive);
            loaded = set->Load() && loaded;
        }
    }
    if (!loaded) return &DataStatus::NOTLOADED;
    const std::vector<uint32_t>& stored = seq.GetFrameLengths();
    frames = Animation::MW5Frames(ids.size());
    lengths = Array<uint32_t>(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        const Array<shared_ptr<graphics::AnimationFrameMW5>>& set = sets[ids[i] >> 16]->GetFrames();
        const uint32_t index = ids[i] & 0xFFFF;
        frames[i] = index < set.size() ? set[index] : nullptr;
        lengths[i] = i < stored.size() ? stored[i] : 1;
        if (frames[i] == nullptr) {
            LOG_WARN("sequence %d: frame %u of frame set %u is not there; nothing to play", seq.GetMyID(), index,
                     ids[i] >> 16);
            return &DataStatus::MISSING;
        }
    }
    return &DataStatus::READY;
}

}  // namespace

const DataStatus* BuildSeqAnimation(const SeqType& seq, AssetBuilder& builder, AnimationBuildRequest& request,
                                    uint32_t /*modelKey*/, const shared_ptr<graphics::Model>& model) {
    if (!request.IsEmpty()) return &DataStatus::READY;
    CaskResourceProvider* provider = builder.GetResourceProvider();
    TVK_ASSERT_MSG(provider != nullptr, "the asset builder is not initialised");
    if (provider == nullptr || model == nullptr) return &DataStatus::MISSING;
    Animation::MW5Frames frames;
    Array<uint32_t> lengths;
    shared_ptr<graphics::AnimKeyFrameSet> keyFrameSet;
    const DataStatus* status = Gather(seq, *provider, frames, lengths, keyFrameSet);
    if (status != &DataStatus::READY) return status;
    auto job = bucket_make_shared<BuildAnimationMain>(BuildAnimationMain::PRIORITY, Animation::Pool::MakeShared(),
                                                      frames, lengths, model, keyFrameSet);
    builder.SubmitJob(job);
    request.SetObjAndTask(shared_ptr<Animation>(), job);
    return &DataStatus::READY;
}

}  // namespace tvk::game
