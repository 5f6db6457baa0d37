/*
 * Resolves each animation named by a registered state list into ready playback parameters, a
 * little further on each Update. A list is paired by index with a vector of LoadInfo records,
 * which hold the sequence, the model key and the build request between calls, so a resource
 * resumes where the last pass stopped. LoadAnimations walks the lists and LoadResource carries one
 * resource from id to sequence to built animation to parameters. A resource ends up either
 * constructed or marked as never constructing, and IsSettled treats both as done. A model must be
 * set before resources are loaded.
 */
#include "game/marrow5/animation/mw5_animation_resource_manager.h"

#include <algorithm>
#include <cstdio>

#include "core/assert.h"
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

// The lookup made here keeps a reference to config, so config must outlive the manager.
MW5AnimationResourceManager::MW5AnimationResourceManager(AssetBuilder& builder, const ConfigProvider& config)
    : MW5AnimationResourceManager(builder, SeqSourceFrom(config)) {}

MW5AnimationResourceManager::MW5AnimationResourceManager(AssetBuilder& builder, SeqSource seqs)
    : m_assetBuilder(builder), m_seqs(std::move(seqs)) {}

void MW5AnimationResourceManager::RequestResources(graphics::AnimationStateResourceList& list) {
    // Asking again must not replace the records: that would drop the sequences, pending builds and
    // never-constructs marks gathered so far.
    if (m_resourceLists.count(&list) != 0) return;
    // One record per resource, in the same order. LoadAnimations relies on this pairing by index,
    // so the list must keep its size after it is requested.
    m_resourceLists[&list] = std::vector<LoadInfo>(list.GetResources().size());
}

void MW5AnimationResourceManager::Update() {
    // LoadResource reads the model without a check of its own, so this test has to come before
    // LoadAnimations.
    if (m_model == nullptr) return;
    for (auto& [list, loadInfos] : m_resourceLists) {
        for (const LoadInfo& info : loadInfos) {
            if (info.m_seq != nullptr) info.m_seq->CleanCache();
        }
    }
    LoadAnimations();
}

void MW5AnimationResourceManager::LoadAnimations() {
    // Locked once for the whole pass: the raw pointer given to LoadResource stays valid even if
    // the entity drops its set meanwhile.
    const shared_ptr<BASType> basType = m_basType.lock();
    for (auto& [list, loadInfos] : m_resourceLists) {
        std::vector<AnimationResource>& resources = list->GetResources();
        if (!TVK_VERIFY(resources.size() == loadInfos.size())) continue;
        // Stays true for a list with no resources, which is therefore marked all constructed on
        // its first pass.
        bool all = true;
        for (size_t i = 0; i < resources.size(); ++i) {
            if (!resources[i].Constructed() && !loadInfos[i].m_neverConstructs) {
                LoadResource(resources[i], loadInfos[i], basType.get());
            }
            // Checked again after the load, since LoadResource also returns true for a resource
            // that will never construct. One such resource keeps the whole list from being marked
            // all constructed; IsSettled is the question to ask for "nothing more to wait for".
            if (!resources[i].Constructed()) all = false;
        }
        if (all) list->SetAllConstructed();
    }
}

// Returns true so that LoadResource can return the call directly, true being its answer for a
// settled resource. The format must take exactly one int; a reason longer than 95 characters is
// cut by snprintf.
bool MW5AnimationResourceManager::NeverConstructs(LoadInfo& loadInfo, const char* format, int value) {
    loadInfo.m_neverConstructs = true;
    char reason[96];
    snprintf(reason, sizeof reason, format, value);
    LOG_WARN("animation resource left unconstructed: %s", reason);
    return true;
}

bool MW5AnimationResourceManager::IsSettled(const graphics::AnimationStateResourceList& list) const {
    // The cast only matches the map's key type; the list is not changed through it.
    const auto found = m_resourceLists.find(const_cast<graphics::AnimationStateResourceList*>(&list));
    if (found == m_resourceLists.end()) return false;
    const std::vector<AnimationResource>& resources = list.GetResources();
    for (size_t i = 0; i < resources.size() && i < found->second.size(); ++i) {
        if (!resources[i].Constructed() && !found->second[i].m_neverConstructs) return false;
    }
    return true;
}

int32_t MW5AnimationResourceManager::SeqIDForSlot(const BASType& basType, BasAnimType slot) {
    // Must come before the table lookup, because the table holds a null getter for Ready.
    if (slot == BasAnimType::Ready) return basType.GetReadyAnim(-1);
    const int32_t index = int32_t(slot);
    if (index < 0 || index >= graphics::AnimationDescriptor::BAS_ANIM_TYPE_COUNT) return -1;
    return kSlotGetters[index](basType);
}

bool MW5AnimationResourceManager::LoadResource(AnimationResource& resource, LoadInfo& loadInfo,
                                               const BASType* basType) {
    const graphics::AnimationDescriptor& animDesc = resource.GetDescription();
    int32_t seqID = animDesc.GetSeqID();
    if (seqID == -1) {
        // The entity sets its base animation set with its model; until then
        // the slot cannot be resolved.
        TVK_ASSERT(basType != nullptr);
        // Not settled, only early: the resource stays unmarked and is tried again on the next
        // pass.
        if (basType == nullptr) return false;
        seqID = SeqIDForSlot(*basType, animDesc.GetBasAnimType());
        // A set without that animation, or a description that names neither
        // a sequence nor a slot (both stored data): the state has nothing to
        // play.
        if (seqID == -1) return NeverConstructs(loadInfo, "base animation slot %d names no sequence",
                                                int(animDesc.GetBasAnimType()));
    }
    if (loadInfo.m_seq != nullptr) {
        // The sequence is kept from an earlier pass and not looked up again, so the id a slot
        // resolves to must stay the same while its animation is being built.
        TVK_ASSERT(loadInfo.m_seq->GetMyID() == seqID);
    } else {
        const DataStatus* status = &DataStatus::READY;
        loadInfo.m_seq = m_seqs(seqID, &status);
        // Statuses are told apart by address. A null record with any status but NOTLOADED falls
        // through to the check below and settles the resource.
        if (status == &DataStatus::NOTLOADED) return false;
    }
    if (loadInfo.m_seq == nullptr) return NeverConstructs(loadInfo, "sequence %d is not there", seqID);
    const uint32_t modelKey = uint32_t(m_model->GetModelRawUniqueID());
    // The key starts at 0, so a first model with key 7 clears a request that is still empty, and
    // later passes with key 7 leave it alone. A change to key 9 drops the pending build, so an
    // animation made for the old model is not used on the new one.
    if (loadInfo.m_modelKey != modelKey) {
        loadInfo.m_modelKey = modelKey;
        loadInfo.m_buildRequest.Clear();
    }
    const DataStatus* status = loadInfo.m_seq->GetAnimation(m_assetBuilder, loadInfo.m_buildRequest, modelKey, m_model);
    if (status == &DataStatus::MISSING) return NeverConstructs(loadInfo, "sequence %d gave no animation", seqID);
    if (status != &DataStatus::READY) return false;
    // A READY status is not enough to go on: the request's own task must be done too before its
    // object is read.
    if (!loadInfo.m_buildRequest.IsTaskDone()) {
        // A job that built nothing leaves the request empty.
        if (loadInfo.m_buildRequest.IsEmpty()) return NeverConstructs(loadInfo, "sequence %d gave no animation", seqID);
        return false;
    }
    const shared_ptr<graphics::Animation>& animation = loadInfo.m_buildRequest.GetObj();
    if (!animation->IsConstructed()) return NeverConstructs(loadInfo, "sequence %d gave no animation", seqID);
    // The description's loop length is stored data and may exceed the animation: a loop length of
    // 20 on a 12-frame animation becomes 12.
    const int32_t loopLength = std::min<int32_t>(animDesc.GetLoopLength(), int32_t(animation->GetFrameCount()));
    auto parameters = graphics::AnimationParameters::Pool::MakeUnique(
        animation, animDesc.GetLoopBehaviour(), 0, 0, false, loopLength, uint32_t(loadInfo.m_seq->GetMaxLoops()),
        animDesc.GetTweenLastFrameToFirst());
    // Set before the parameters are moved into the resource, after which this pointer is empty.
    parameters->SetOnFinishedCallback(animDesc.GetOnFinishedCallback());
    resource.Construct(std::move(parameters));
    return true;
}

}  // namespace tvk::game
