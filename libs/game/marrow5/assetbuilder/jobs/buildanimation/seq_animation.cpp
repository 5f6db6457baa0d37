#include "game/marrow5/assetbuilder/jobs/buildanimation/seq_animation.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "cask/store/cask_archive.h"
#include "game/marrow5/assetbuilder/asset_builder.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildanimation/build_animation.h"
#include "graphics/marrow5/anim_frameset.h"
#include "graphics/marrow7/animation/animation_manager.h"
#include "hal/thread/thread_pool.h"
#include "logger/logger.h"
#include "tvl/memory/bucket_make_shared.h"

namespace tvk::game {

using graphics::Animation;

namespace {

// Loading-list entries looked at per call.
constexpr uint32_t UPDATE_LIMIT = 5;

// The engine's archive `engine` as the provider serves it.
const CaskArchiveSettings* Served(const CaskResourceProvider& provider, const CaskArchiveSettings* engine) {
    TVK_ASSERT_MSG(engine != nullptr, "the engine's archives are not initialised");
    return engine != nullptr ? provider.FindArchive(engine->GetArchiveID()) : nullptr;
}

// The sources of a record made without a list: its key-frame set, or the
// frame sets of its frames (each asked for, so that every missing one is
// requested). READY once all are here; MISSING when the store cannot have
// them.
const DataStatus* LoadFreshSources(const SeqType& seq, CaskResourceProvider& provider,
                                 shared_ptr<graphics::AnimKeyFrameSet>& keyFrameSet,
                                 std::map<uint32_t, shared_ptr<graphics::AnimFrameset>>& sets) {
    const CaskArchiveSettings* bases = Served(provider, CaskArchive::CASK_BASES);
    const CaskArchiveSettings* frameArchive = Served(provider, CaskArchive::CASK_ANIMSMW7);
    const CaskArchiveSettings* keyFrames = Served(provider, CaskArchive::CASK_KEYFRAMES);
    if (bases == nullptr || frameArchive == nullptr || keyFrames == nullptr) return &DataStatus::MISSING;
    if (seq.IsKeyFramed()) {
        keyFrameSet = graphics::AnimKeyFrameSet::Pool::MakeShared(uint32_t(seq.GetKeyFrameSetID()), provider,
                                                                 *bases, *keyFrames);
        if (keyFrameSet->Load()) return &DataStatus::READY;
        if (!keyFrameSet->IsFailed()) return &DataStatus::NOTLOADED;
        LOG_WARN("sequence %d: key-frame set %d does not read; nothing to play", seq.GetMyID(),
                 seq.GetKeyFrameSetID());
        return &DataStatus::MISSING;
    }
    bool loaded = true;
    for (uint32_t id : seq.GetFrames()) {
        shared_ptr<graphics::AnimFrameset>& set = sets[id >> 16];
        if (set == nullptr) {
            set = graphics::AnimFrameset::Pool::MakeShared(id >> 16, provider, *bases, *frameArchive);
            loaded = set->Load() && loaded;
        }
    }
    return loaded ? &DataStatus::READY : &DataStatus::NOTLOADED;
}

// The sequence's frames with their lengths, each found by frameOf; a
// frame that is not in its loaded set can never play.
template <class FrameOf>
const DataStatus* GatherFrames(const SeqType& seq, FrameOf frameOf, SeqType::AnimationBuild& build) {
    const std::vector<uint32_t>& ids = seq.GetFrames();
    const std::vector<uint32_t>& stored = seq.GetFrameLengths();
    build.m_frameObjects = Animation::MW5Frames(ids.size());
    build.m_frameLengths = Array<uint32_t>(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        build.m_frameObjects[i] = frameOf(ids[i]);
        build.m_frameLengths[i] = i < stored.size() ? stored[i] : 1;
        if (build.m_frameObjects[i] == nullptr) {
            LOG_WARN("sequence %d: frame %u of frame set %u is not there; nothing to play", seq.GetMyID(),
                     ids[i] & 0xFFFF, ids[i] >> 16);
            build.m_frameObjects = Animation::MW5Frames();
            return &DataStatus::MISSING;
        }
    }
    return &DataStatus::READY;
}

// The sources and frames of a record made without a list, made afresh from
// their pools on every ask.
const DataStatus* FreshSources(const SeqType& seq, CaskResourceProvider& provider,
                               shared_ptr<graphics::AnimKeyFrameSet>& keyFrameSet, SeqType::AnimationBuild& build) {
    std::map<uint32_t, shared_ptr<graphics::AnimFrameset>> sets;
    const DataStatus* status = LoadFreshSources(seq, provider, keyFrameSet, sets);
    if (status != &DataStatus::READY || keyFrameSet != nullptr || seq.GetFrames().empty()) return status;
    return GatherFrames(
        seq,
        [&](uint32_t id) {
            const Array<shared_ptr<graphics::AnimationFrameMW5>>& set = sets.at(id >> 16)->GetFrames();
            return (id & 0xFFFF) < set.size() ? set[id & 0xFFFF] : nullptr;
        },
        build);
}

// The sources of a listed record, from the list's caches: every missing one
// is asked for (no more often than the caches allow) before the answer.
const DataStatus* ListedSources(const SeqType& seq, SeqTypeList& list,
                                shared_ptr<graphics::AnimKeyFrameSet>& keyFrameSet, SeqType::AnimationBuild& build) {
    if (!seq.CheckFramesets()) {
        if (seq.IsKeyFramed() && list.GetSourceCache()->IsKeyFramesetFailed(seq.GetKeyFrameSetID())) {
            LOG_WARN("sequence %d: key-frame set %d does not read; nothing to play", seq.GetMyID(),
                     seq.GetKeyFrameSetID());
            return &DataStatus::MISSING;
        }
        return &DataStatus::NOTLOADED;
    }
    if (seq.IsKeyFramed()) {
        keyFrameSet = list.GetKeyFrameset(seq.GetKeyFrameSetID());
        return &DataStatus::READY;
    }
    if (seq.GetFrames().empty()) return &DataStatus::READY;
    return GatherFrames(seq, [&](uint32_t id) { return list.GetFrame(id); }, build);
}

}  // namespace

// Samples the key-frame set at every whole frame into MW5 frames, one
// contiguous range a worker of the pool; the tasks write disjoint
// entries of arrays sized before any of them starts.
void StartSampling(const shared_ptr<graphics::AnimKeyFrameSet>& keyFrameSet, SeqType::AnimationBuild& build,
                   ThreadPool& pool) {
    const unsigned count = unsigned(keyFrameSet->GetEnd());
    build.m_frameObjects = Animation::MW5Frames(count);
    build.m_frameLengths = Array<uint32_t>(count, 1u);
    build.m_keyFrameSet = keyFrameSet;
    for (const std::pair<unsigned, unsigned>& range : pool.InitialiseWorkGroups(count, 0)) {
        shared_ptr<graphics::AnimationFrameMW5>* frames = build.m_frameObjects.data();
        build.m_animationSampleTasks.push_back(
            pool.AddTask("Maya Anim Sample", [keyFrameSet, frames, begin = range.first, end = range.second] {
                graphics::AnimCurveSegmentCacheGeneral caches(keyFrameSet->GetTransformCurves());
                for (unsigned i = begin; i < end; ++i) {
                    frames[i] = graphics::AnimationFrameMW5::Pool::MakeShared(
                        keyFrameSet->GetBase(), *keyFrameSet, caches.GetCacheArrays(), float(i));
                }
            }));
    }
    TVK_ASSERT_MSG(!build.m_animationSampleTasks.empty(), "!m_animationSampleTasks.empty()");
}

// True once every sampling task has finished (the list is then cleared).
bool SamplingDone(SeqType::AnimationBuild& build) {
    for (std::future<void>& task : build.m_animationSampleTasks) {
        if (task.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    }
    build.m_animationSampleTasks.clear();
    return true;
}

const DataStatus* BuildSeqAnimation(const SeqType& seq, AssetBuilder& builder, AnimationBuildRequest& request,
                                    uint32_t modelKey, const shared_ptr<graphics::Model>& model) {
    SeqType::AnimationBuild& build = seq.GetAnimationBuild();
    auto& cache = build.m_animationCache;
    cache.UpdateLoadingAssetList(UPDATE_LIMIT);
    if (cache.IsLoadingAsset(modelKey)) return &DataStatus::NOTLOADED;
    if (const shared_ptr<Animation>& built = cache.m_cache.Find(modelKey); built != nullptr) {
        request.SetConstructedObj(built);
    }
    if (!request.IsEmpty()) return &DataStatus::READY;
    CaskResourceProvider* provider = builder.GetResourceProvider();
    TVK_ASSERT_MSG(provider != nullptr, "the asset builder is not initialised");
    if (provider == nullptr || model == nullptr) return &DataStatus::MISSING;
    shared_ptr<graphics::AnimKeyFrameSet> keyFrameSet;
    if (build.m_animationSampleTasks.empty()) {
        if (Served(*provider, CaskArchive::CASK_BASES) == nullptr ||
            Served(*provider, CaskArchive::CASK_ANIMSMW7) == nullptr ||
            Served(*provider, CaskArchive::CASK_KEYFRAMES) == nullptr) {
            LOG_WARN("sequence %d: the store serves no animation archives; nothing to play", seq.GetMyID());
            return &DataStatus::MISSING;
        }
        SeqTypeList* list = seq.GetSeqTypeList();
        const DataStatus* status = list != nullptr && list->GetSourceCache() != nullptr
                                       ? ListedSources(seq, *list, keyFrameSet, build)
                                       : FreshSources(seq, *provider, keyFrameSet, build);
        if (status != &DataStatus::READY) return status;
        // Nothing to play from, or a key-frame set that ends before its
        // first whole frame (outside data): the sequence holds the pose.
        if ((seq.GetFrames().empty() && keyFrameSet == nullptr) ||
            (keyFrameSet != nullptr && keyFrameSet->GetEnd() < 1.0f)) {
            request.SetConstructedObj(graphics::AnimationManager::GetIdentityAnimation());
            return &DataStatus::READY;
        }
        if (keyFrameSet != nullptr) {
            StartSampling(keyFrameSet, build, ThreadPoolSingleton::Instance());
            return &DataStatus::NOTLOADED;
        }
    } else {
        if (!SamplingDone(build)) return &DataStatus::NOTLOADED;
        keyFrameSet = build.m_keyFrameSet;
    }
    build.m_keyFrameSet.reset();
    // The frames go to the job; the next model key gathers or samples anew.
    Animation::MW5Frames frames = std::move(build.m_frameObjects);
    build.m_frameObjects = Animation::MW5Frames();
    auto job = bucket_make_shared<BuildAnimationMain>(BuildAnimationMain::PRIORITY, Animation::Pool::MakeShared(),
                                                      frames, build.m_frameLengths, model, keyFrameSet);
    builder.SubmitJob(job);
    cache.AddLoadingAsset(modelKey, job);
    request.SetObjAndTask(shared_ptr<Animation>(), job);
    return request.IsTaskDone() ? &DataStatus::READY : &DataStatus::NOTLOADED;
}

}  // namespace tvk::game
