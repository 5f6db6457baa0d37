/*
 * Advances the animation resources of registered state lists a step per Update until each is
 * settled. RequestResources pairs a list with one LoadInfo per resource, and once SetModel has
 * supplied labels and a key, LoadAnimations hands the unsettled pairs to LoadResource. That
 * resolves a sequence id, fetches the record, steps an AnimationBuild and constructs the
 * parameters. Progress is kept in LoadInfo, so a pass that has to wait returns false and the next
 * one resumes from there.
 */
#include "graphics/marrow7/animation/seq/mw5_animation_resource_manager.h"

#include <algorithm>
#include <cstdio>

#include "core/assert.h"
#include "game/marrow5/config/config_provider.h"
#include "graphics/marrow7/animation/animation_parameters.h"
#include "logger/logger.h"

namespace tvk::game {

using graphics::AnimationResource;
using graphics::BasAnimType;

namespace {

using SlotGetter = int32_t (*)(const BASType&);

// The getter of each base-animation slot; Ready has none (the set's ready
// animation is asked for instead).
const SlotGetter kSlotGetters[graphics::AnimationDescriptor::BAS_ANIM_TYPE_COUNT] = {
    nullptr,
    [](const BASType& b) { return b.GetReadyTurnLeft(); },
    [](const BASType& b) { return b.GetReadyTurnRight(); },
    [](const BASType& b) { return b.GetWalk(BASType::FORWARD); },
    [](const BASType& b) { return b.GetWalk(BASType::BACKWARD); },
    [](const BASType& b) { return b.GetWalk(BASType::LEFT); },
    [](const BASType& b) { return b.GetWalk(BASType::RIGHT); },
    [](const BASType& b) { return b.GetWalk(BASType::TURN_LEFT); },
    [](const BASType& b) { return b.GetWalk(BASType::TURN_RIGHT); },
    [](const BASType& b) { return b.GetRun(BASType::FORWARD); },
    [](const BASType& b) { return b.GetRun(BASType::BACKWARD); },
    [](const BASType& b) { return b.GetRun(BASType::LEFT); },
    [](const BASType& b) { return b.GetRun(BASType::RIGHT); },
    [](const BASType& b) { return b.GetRun(BASType::TURN_LEFT); },
    [](const BASType& b) { return b.GetRun(BASType::TURN_RIGHT); },
    [](const BASType& b) { return b.GetCrawl(BASType::FORWARD); },
    [](const BASType& b) { return b.GetCrawl(BASType::BACKWARD); },
    [](const BASType& b) { return b.GetCrawl(BASType::LEFT); },
    [](const BASType& b) { return b.GetCrawl(BASType::RIGHT); },
    [](const BASType& b) { return b.GetCrawl(BASType::TURN_LEFT); },
    [](const BASType& b) { return b.GetCrawl(BASType::TURN_RIGHT); },
};

}  // namespace

// Meant to be called repeatedly with the same sequence: the sets held in the members carry the
// progress between calls. True means finished, not successful, so the caller has to check
// GetAnimation for null.
bool MW5AnimationResourceManager::AnimationBuild::Step(const SeqType& seq, const Archives& archives,
                                                       const Array<graphics::LabelData>& labels) {
    if (m_done) return true;
    if (seq.IsKeyFramed()) {
        if (m_keyFrameSet == nullptr) {
            m_keyFrameSet = graphics::AnimKeyFrameSet::Pool::MakeShared(uint32_t(seq.GetKeyFrameSetID()),
                                                                        archives.provider, archives.bases,
                                                                        archives.keyFrames);
        }
        if (!m_keyFrameSet->Load()) {
            // Load returning false covers both still pending and failed. Only a failed set ends
            // the build; otherwise a set that cannot be read would be polled on every Update.
            if (!m_keyFrameSet->IsFailed()) return false;
            LOG_WARN("sequence %d: key-frame set %d does not read; nothing to play", seq.GetMyID(),
                     seq.GetKeyFrameSetID());
            m_done = true;
            return true;
        }
        m_animation = graphics::Animation::Pool::MakeShared(graphics::Animation::MW5Frames(), Array<uint32_t>(),
                                                            labels, m_keyFrameSet);
        m_done = true;
        return true;
    }
    const std::vector<uint32_t>& ids = seq.GetFrames();
    bool loaded = true;
    for (uint32_t id : ids) {
        // A frame id holds its frame set in the upper 16 bits and the index within it in the lower
        // 16: 0x00050003 is frame 3 of set 5. Frames that share a set share one map entry, so the
        // set is made once.
        shared_ptr<graphics::AnimFrameset>& set = m_frameSets[id >> 16];
        if (set == nullptr) {
            set = graphics::AnimFrameset::Pool::MakeShared(id >> 16, archives.provider, archives.bases,
                                                           archives.frames);
        }
        // Load stands left of the && so that it runs for every id even after one set was not
        // ready. The other way round, the sets behind a pending one would not be asked to load
        // until it had finished.
        loaded = set->Load() && loaded;
    }
    if (!loaded) return false;
    graphics::Animation::MW5Frames frames(ids.size());
    const std::vector<uint32_t>& lengths = seq.GetFrameLengths();
    Array<uint32_t> delays(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        const Array<shared_ptr<graphics::AnimationFrameMW5>>& set = m_frameSets[ids[i] >> 16]->GetFrames();
        const uint32_t index = ids[i] & 0xFFFF;
        // An index past the end of the set becomes null here and is caught by the check below,
        // which gives up the whole animation rather than playing it with a gap.
        frames[i] = index < set.size() ? set[index] : nullptr;
        // Frames without a stored length get 1: with five ids and three lengths, the last two
        // frames have a delay of 1.
        delays[i] = i < lengths.size() ? lengths[i] : 1;
        if (frames[i] == nullptr) {
            LOG_WARN("sequence %d: frame %u of frame set %u is not there; nothing to play", seq.GetMyID(), index,
                     ids[i] >> 16);
            m_done = true;
            return true;
        }
    }
    // A sequence without frames gets here on its first step, since nothing was left to load, and
    // finishes with a null animation.
    if (!ids.empty()) m_animation = graphics::Animation::Pool::MakeShared(frames, delays, labels, nullptr);
    m_done = true;
    return true;
}

// The lambda keeps a reference to config, and Archives is itself made of references, so the config
// store, the provider and the settings must outlive the manager.
MW5AnimationResourceManager::MW5AnimationResourceManager(const ConfigProvider& config, const Archives& archives)
    : m_seqs([&config](int32_t id, const DataStatus** status) { return config.GetConfig<SeqType>(id, status); }),
      m_archives(archives) {}

MW5AnimationResourceManager::MW5AnimationResourceManager(SeqSource seqs, const Archives& archives)
    : m_seqs(std::move(seqs)), m_archives(archives) {}

void MW5AnimationResourceManager::RequestResources(graphics::AnimationStateResourceList& list) {
    if (m_resourceLists.count(&list) != 0) return;
    // Entries match resources by index, so the list must keep its size and order after this call;
    // LoadAnimations skips a list whose size differs.
    m_resourceLists[&list] = std::vector<LoadInfo>(list.GetResources().size());
}

// Pending builds are not touched here: LoadResource notices the changed key on its next pass.
// Resources already constructed are not visited again and keep their animation.
void MW5AnimationResourceManager::SetModel(const Array<graphics::LabelData>& labels, uint32_t modelKey) {
    m_labels = labels;
    m_modelKey = modelKey;
    m_hasModel = true;
}

void MW5AnimationResourceManager::Update() {
    if (!m_hasModel) return;
    LoadAnimations();
}

void MW5AnimationResourceManager::LoadAnimations() {
    // Locked once for the whole pass, so the base set cannot go away between resources. It is null
    // if none was set or its owner has released it.
    const shared_ptr<BASType> basType = m_basType.lock();
    for (auto& [list, loadInfos] : m_resourceLists) {
        std::vector<AnimationResource>& resources = list->GetResources();
        if (!TVK_VERIFY(resources.size() == loadInfos.size())) continue;
        bool all = true;
        for (size_t i = 0; i < resources.size(); ++i) {
            if (!resources[i].Constructed() && !loadInfos[i].m_neverConstructs) {
                LoadResource(resources[i], loadInfos[i], basType.get());
            }
            // Checked after the load attempt, so a resource finished in this pass counts at once.
            // One marked as never constructing still holds its list back.
            if (!resources[i].Constructed()) all = false;
        }
        if (all) list->SetAllConstructed();
    }
}

// Always returns true, so LoadResource can pass the result straight on as settled. The format must
// take exactly one int.
bool MW5AnimationResourceManager::NeverConstructs(LoadInfo& loadInfo, const char* format, int value) {
    loadInfo.m_neverConstructs = true;
    char reason[96];
    snprintf(reason, sizeof reason, format, value);
    LOG_WARN("animation resource left unconstructed: %s", reason);
    return true;
}

int32_t MW5AnimationResourceManager::SeqIDForSlot(const BASType& basType, BasAnimType slot) {
    if (slot == BasAnimType::Ready) return basType.GetReadyAnim(-1);
    const int32_t index = int32_t(slot);
    // The slot can come from stored data, so it is checked before it indexes the table.
    if (index < 0 || index >= graphics::AnimationDescriptor::BAS_ANIM_TYPE_COUNT) return -1;
    return kSlotGetters[index](basType);
}

bool MW5AnimationResourceManager::LoadResource(AnimationResource& resource, LoadInfo& loadInfo,
                                               const BASType* basType) {
    const graphics::AnimationDescriptor& animDesc = resource.GetDescription();
    // An explicit sequence id takes precedence; the slot is looked at only when the id is -1.
    int32_t seqID = animDesc.GetSeqID();
    if (seqID == -1) {
        // The entity sets its base animation set with its model; until then
        // the slot cannot be resolved.
        TVK_ASSERT(basType != nullptr);
        if (basType == nullptr) return false;
        seqID = SeqIDForSlot(*basType, animDesc.GetBasAnimType());
        // A set without that animation, or a description that names neither
        // a sequence nor a slot (both stored data): the state has nothing to
        // play.
        if (seqID == -1) return NeverConstructs(loadInfo, "base animation slot %d names no sequence",
                                                int(animDesc.GetBasAnimType()));
    }
    if (loadInfo.m_seq != nullptr) {
        TVK_ASSERT(loadInfo.m_seq->GetMyID() == seqID);
    } else {
        // Starts as READY so that a source which leaves the status alone gives a final answer. A
        // null record then settles the resource, while NOTLOADED makes it wait for another pass.
        const DataStatus* status = &DataStatus::READY;
        loadInfo.m_seq = m_seqs(seqID, &status);
        if (status == &DataStatus::NOTLOADED) return false;
    }
    if (loadInfo.m_seq == nullptr) return NeverConstructs(loadInfo, "sequence %d is not there", seqID);
    if (loadInfo.m_modelKey != m_modelKey) {
        loadInfo.m_modelKey = m_modelKey;
        // Frames or key frames gathered for the previous model are dropped with the old build. The
        // sequence record stays, as it does not depend on the model.
        loadInfo.m_build = AnimationBuild();
    }
    if (!loadInfo.m_build.Step(*loadInfo.m_seq, m_archives, m_labels)) return false;
    const shared_ptr<graphics::Animation>& animation = loadInfo.m_build.GetAnimation();
    if (animation == nullptr || !animation->IsConstructed()) {
        return NeverConstructs(loadInfo, "sequence %d gave no animation", seqID);
    }
    // The loop cannot be longer than the animation: a length of 100 over 40 frames becomes 40,
    // while 12 stays 12.
    const int32_t loopLength = std::min<int32_t>(animDesc.GetLoopLength(), int32_t(animation->GetFrameCount()));
    auto parameters = graphics::AnimationParameters::Pool::MakeUnique(
        animation, animDesc.GetLoopBehaviour(), 0, 0, false, loopLength, uint32_t(loadInfo.m_seq->GetMaxLoops()),
        animDesc.GetTweenLastFrameToFirst());
    // Has to come before Construct, which takes the parameters over by move.
    parameters->SetOnFinishedCallback(animDesc.GetOnFinishedCallback());
    resource.Construct(std::move(parameters));
    return true;
}

}  // namespace tvk::game
