/*
 * Plays animations on a model in two layers, an override above a standing default, each holding a
 * requested set and an active set. Requests only fill the requested set. Build then finds the
 * models, has ServiceAnimationLoading get a wrapper for the sequence, and
 * ActivateRequestedAnimation swaps the set into the active place once it may start. After that the
 * same Build advances the active sets, writes them into the shared m_animationState and picks the
 * current model. A request whose data is not there yet stays pending, so Build has to be called
 * again until it gets through.
 */
#include "game/marrow5/animation/animated_model.h"

#include <algorithm>
#include <utility>

#include "core/assert.h"
#include "framework/graphicsapp/graphics_app.h"

namespace tvk::game {

using graphics::Model;

// Sets ------------------------------------------------------------------

void AnimatedModel::ModelAnimationSet::Reset() {
    // Has to come first: UnSync still needs m_syncUser, which is moved out below. The sync user,
    // source tick and activation time outlive the reset; everything else, the sync cycle included,
    // returns to its initial value.
    UnSync();
    const uint32_t sourceTick = m_sourceTick;
    const uint32_t activationTime = m_activationTime;
    std::unique_ptr<ServerSyncingUser> user = std::move(m_syncUser);
    *this = ModelAnimationSet();
    m_syncUser = std::move(user);
    m_sourceTick = sourceTick;
    m_activationTime = activationTime;
}

// m_synced guards the user, so a second call in a row does nothing.
void AnimatedModel::ModelAnimationSet::UnSync() {
    if (m_synced) m_syncUser->UnSync();
    m_synced = false;
}

// Exchanges everything except the activation times, which belong to the place and not to its
// content. With times 100 here and 200 there, the sequences, wrappers and sync users change sides
// while 100 and 200 stay where they were.
void AnimatedModel::ModelAnimationSet::swap(ModelAnimationSet& other) {
    const uint32_t mine = m_activationTime;
    const uint32_t theirs = other.m_activationTime;
    std::swap(*this, other);
    m_activationTime = mine;
    other.m_activationTime = theirs;
}

// More than a query: the first call that gets past the checks also starts the animation at the
// given time. Later calls find m_started set and leave the progress alone.
bool AnimatedModel::ModelAnimationSet::IsReady(uint32_t cycle, uint32_t time) {
    if (m_animation == nullptr || !m_animation->IsReady()) return false;
    if (m_synced) {
        // Reports this side as ready before asking about the cycle, so the user knows of it even
        // when the answer below is still no.
        m_syncUser->SetReady(true);
        if (!m_syncUser->IsCycleReady(cycle)) return false;
        if (m_started) return true;
        // The cycle has come, so the sync has done its work. Releasing it here sends later calls
        // down the unsynced path.
        UnSync();
    } else if (m_started) {
        return true;
    }
    m_started = true;
    if (m_remembered) {
        // A remembered set resumes at its stored tick and loop instead of at the beginning.
        m_animation->ResetToTime(time, uint32_t(m_ticksThrough), uint32_t(m_loopsCompleted), m_delay);
    } else {
        m_animation->Reset(time, m_delay);
    }
    // The wrapper has the delay now. IsOverrideBlockingMovement reads a zero here as an animation
    // that is no longer held back.
    m_delay = 0;
    return true;
}

// Details ---------------------------------------------------------------

void AnimatedModel::AnimationDetails::ResetRequestedAnimation() {
    // Clears the request but leaves the wrapper, source tick and sync cycle.
    // RequestOverrideAnimation depends on that: it drops the wrapper itself and reads the sync
    // cycle after this call.
    m_requested.m_seqID = -1;
    m_requested.m_delay = 0;
    m_requested.m_readyAnim = false;
    m_requested.m_started = false;
    m_requested.UnSync();
}

// Both sets have to agree, so a pending animation can already forbid the move. A set without a
// wrapper has no objection.
bool AnimatedModel::AnimationDetails::MayMove(int moving) const {
    const auto allows = [moving](const ModelAnimationSet& set) {
        return set.m_animation == nullptr || set.m_animation->MayMove(moving);
    };
    return allows(m_active) && allows(m_requested);
}

// True either because the wrapper counts as delayed for this movement state, or because it is
// ready and still has start delay left.
bool AnimatedModel::AnimationDetails::IsDelayed(int moving) const {
    const shared_ptr<AnimationWrapper>& wrapper = m_active.m_animation;
    if (wrapper == nullptr) return false;
    return wrapper->IsDelayedAnimation(moving) || (wrapper->IsReady() && wrapper->GetDelay() != 0);
}

// An unused set counts as loaded, since there is nothing to wait for. A used one must also have
// been started, which happens in ModelAnimationSet::IsReady.
bool AnimatedModel::AnimationDetails::IsActiveAnimationLoaded() const {
    if (!m_active.InUse()) return true;
    return m_active.m_animation != nullptr && m_active.m_animation->IsReady() && m_active.m_started;
}

// The animated model ----------------------------------------------------

AnimatedModel::AnimatedModel(graphics::MW7Core& core, AssetBuilder& builder, SeqSource seqs,
                             graphics::AnimationLoopBehaviour loopBehaviour, bool randomStartDefault,
                             AnimationWrapper::AudioTrigger audioTrigger)
    : m_core(core),
      m_assetBuilder(builder),
      m_seqs(std::move(seqs)),
      m_animationState(graphics::AnimationState::Pool::MakeShared(graphics::AnimationState::NUM_ANIMATION_CHANNELS)),
      m_randomStartDefault(randomStartDefault),
      m_loopBehaviour(loopBehaviour),
      m_audioTrigger(std::move(audioTrigger)) {}

AnimatedModel::~AnimatedModel() { Destruct(); }

void AnimatedModel::ClearAnimationState() {
    if (m_animationState != nullptr) m_animationState->ClearState();
}

// Answers whether there is a model to show after this pass, not whether a request got through.
// With skipDefault a default request stays pending while the override is still served.
bool AnimatedModel::Build(uint32_t cycle, uint32_t time, bool skipDefault, int moving) {
    // The game's logic drives it; tools and tests without an application may too.
    TVK_ASSERT_MSG(GraphicsApp::Instance() == nullptr || GraphicsApp::Instance()->IsInsideMainLogic(),
                   "GraphicsApp::Instance()->IsInsideMainLogic()");
    AnimatedModelPair pair;
    if (HasRequestedOverrideAnimation() || HasRequestedDefaultAnimation()) {
        // If the sync user or the model lookup says no, the request is left untouched and is tried
        // again in the next call.
        if (HasRequestedOverrideAnimation() && m_overrideAnimation.m_requested.m_syncUser->CanBuild() &&
            GetOverrideModels(pair, m_overrideAnimation.m_requested.m_seqID)) {
            ServiceAnimationLoading(m_overrideAnimation, true, cycle, time, pair, moving);
        }
        if (HasRequestedDefaultAnimation() && !skipDefault && m_defaultAnimation.m_requested.m_syncUser->CanBuild()) {
            // Emptied so that models found for the override cannot end up in the default set.
            pair = AnimatedModelPair();
            if (GetDefaultModels(pair, m_defaultAnimation.m_requested.m_seqID)) {
                m_defaultModel = pair.m_model;
                if (m_defaultModel != nullptr) {
                    ServiceAnimationLoading(m_defaultAnimation, false, cycle, time, pair, moving);
                } else {
                    // The lookup succeeded but there is no model, so nothing is left to animate:
                    // both layers are dropped and the current model goes too.
                    m_defaultAnimation.ClearAllAnimations();
                    m_overrideAnimation.ClearAllAnimations();
                    SetCurrentModel(nullptr);
                }
            }
        }
    } else if (m_currentModel == nullptr && !InUse()) {
        // Nothing is requested or in use, so the model is fetched without a sequence, for which -1
        // stands.
        if (GetDefaultModels(pair, -1)) {
            m_defaultModel = pair.m_model;
            SetCurrentModel(pair.m_model);
        }
    }
    // Runs after the loading so that a set activated above is advanced and applied in the same
    // pass.
    UpdateAnimationsState(cycle, time, moving);
    UpdateParticleSystemsForModel();
    // Dropping a wrapper from the cache does not destroy one that a set still holds, because the
    // sets share ownership.
    m_cachedAnimations.Clean(CACHE_AGE);
    return m_currentModel != nullptr;
}

// Particle systems live here and not in the model, so they outlast a change of model. This brings
// them in line with the model that is current now.
void AnimatedModel::UpdateParticleSystemsForModel() {
    if (m_currentModel == nullptr) {
        m_particleSystems.clear();
        m_modularParticleSystems.clear();
        return;
    }
    if (!m_currentModel->HasParticleEmitters()) {
        m_particleSystems.clear();
    } else {
        for (const shared_ptr<graphics::ParticleSystem>& system : m_particleSystems) {
            system->KeepActiveParticleEmitters(m_currentModel->GetParticleEmitters());
        }
    }
    if (!m_currentModel->HasVFXs()) m_modularParticleSystems.clear();
}

// Answers true when the sequence is pending after the call, and false for -1 or for a sequence
// that is already active. Asking again for the pending sequence changes nothing, not even its
// delay.
bool AnimatedModel::RequestOverrideAnimation(bool sync, int32_t seqID, int32_t delay, bool tweenLastFrameToFirst) {
    if (seqID == -1) return false;
    ModelAnimationSet& requested = m_overrideAnimation.m_requested;
    const ModelAnimationSet& active = m_overrideAnimation.m_active;
    if (seqID == requested.m_seqID) return true;
    TVK_ASSERT_MSG(active.m_seqID == (active.m_animation ? active.m_animation->GetSourceID() : -1),
                   "m_overrideAnimation.m_active.m_seqID == (m_overrideAnimation.m_active.m_animation ? "
                   "m_overrideAnimation.m_active.m_animation->GetSourceID() : -1)");
    if (active.m_animation != nullptr && active.m_animation->GetSourceID() == seqID) return false;
    // Read before the reset sets it to 0. A delay of 0 keeps the pending one: with 3 pending,
    // passing 0 leaves 3 and passing 5 gives 5.
    const uint32_t keptDelay = requested.m_delay;
    m_overrideAnimation.ResetRequestedAnimation();
    requested.m_animation.reset();
    requested.m_seqID = seqID;
    requested.m_delay = delay == 0 ? keptDelay : uint32_t(delay);
    requested.m_tweenLastFrameToFirst = tweenLastFrameToFirst;
    // The cycle comes from SetOverrideSourceTicks, which therefore has to be called before the
    // request; a cycle of 0 means no sync.
    if (sync && requested.m_syncCycle != 0) {
        requested.m_synced = true;
        requested.m_syncUser->Sync(requested.m_syncCycle);
    }
    return true;
}

// Passes the active set's own model, so asking again for the running sequence only updates
// readyAnim unless force is set.
void AnimatedModel::RequestDefaultAnimation(int32_t seqID, bool readyAnim, bool force) {
    RequestDefaultAnimation(seqID, readyAnim, m_defaultAnimation.m_active.m_model.get(), true, force);
}

void AnimatedModel::RequestDefaultAnimation(int32_t seqID, bool readyAnim, const Model* model,
                                            bool tweenLastFrameToFirst, bool force) {
    if (seqID == -1) return;
    ModelAnimationSet& active = m_defaultAnimation.m_active;
    ModelAnimationSet& requested = m_defaultAnimation.m_requested;
    // Without force, a sequence already running on the same model is not restarted. A null model
    // matches nothing, so such a call makes a new request.
    if (!force) {
        const auto sameModel = [model](const ModelAnimationSet& set) {
            return model != nullptr && set.m_model != nullptr && set.m_model->GetExternalID() == model->GetExternalID();
        };
        if (seqID == active.m_seqID && sameModel(active)) {
            active.m_readyAnim = readyAnim;
            if (active.m_animation != nullptr) active.m_animation->SetReadyAnim(readyAnim);
            return;
        }
        if (seqID == requested.m_seqID && sameModel(active)) {
            requested.m_readyAnim = readyAnim;
            return;
        }
    }
    // Without a wrapper, ServiceAnimationLoading has to look one up in the cache or make one for
    // the new sequence.
    requested.m_animation.reset();
    requested.m_seqID = seqID;
    requested.m_readyAnim = readyAnim;
    requested.m_tweenLastFrameToFirst = tweenLastFrameToFirst;
}

// The sequence is noted before the clearing wipes it. The notification comes last, so a new
// request made from within it is not cleared away again.
void AnimatedModel::ResetOverrideAnimation() {
    const int32_t active = m_overrideAnimation.m_active.m_seqID;
    const bool wasActive = m_overrideAnimation.m_active.InUse();
    m_overrideAnimation.ClearAllAnimations();
    ClearAnimationState();
    if (wasActive) OnOverrideAnimationFinished(active);
}

void AnimatedModel::ResetDefaultAnimation() {
    m_defaultAnimation.ClearAllAnimations();
    ClearAnimationState();
}

// Clears the pose here and in the current model, but not the animation sets. What is active keeps
// its progress and is applied again by the next Build.
void AnimatedModel::ResetAnimationState() {
    ClearAnimationState();
    if (m_currentModel != nullptr) m_currentModel->ClearAnimationState();
}

// Rewinds only the wrapper; the set keeps its sequence, model and flags.
void AnimatedModel::RestartOverrideAnimation(uint32_t time) {
    if (m_overrideAnimation.m_active.m_animation != nullptr) m_overrideAnimation.m_active.m_animation->Restart(time, 0);
}

// Turns the running override into a request for itself, with its tick and loop, so that it can
// resume from there. A pending request is not overwritten, and a wrapper without parameters counts
// as being at tick 0, loop 0.
void AnimatedModel::RememberOverrideAnimationPoint() {
    ModelAnimationSet& active = m_overrideAnimation.m_active;
    ModelAnimationSet& requested = m_overrideAnimation.m_requested;
    if (active.m_animation == nullptr || requested.InUse()) return;
    const graphics::AnimationParameters* parameters = active.m_animation->GetAnimationParameters();
    requested.m_seqID = active.m_seqID;
    requested.m_remembered = true;
    requested.m_ticksThrough = parameters != nullptr ? int32_t(parameters->GetTicksThroughAnimation()) : 0;
    requested.m_loopsCompleted = parameters != nullptr ? int32_t(parameters->GetLoopsCompleted()) : 0;
}

// Stored in the requested set ahead of the request: the source tick later gives the lateness on
// activation, the cycle is what a synced request waits for.
void AnimatedModel::SetOverrideSourceTicks(uint32_t sourceTick, uint32_t syncCycle) {
    m_overrideAnimation.m_requested.m_sourceTick = sourceTick;
    m_overrideAnimation.m_requested.m_syncCycle = syncCycle;
}

// An active override decides alone, and does not block while its delay is outstanding. Otherwise a
// pending one without delay can block even before it is loaded, going by its sequence type.
bool AnimatedModel::IsOverrideBlockingMovement(int moving) {
    if (m_overrideAnimation.m_active.InUse()) {
        return m_overrideAnimation.m_active.m_delay == 0 && !m_overrideAnimation.MayMove(moving);
    }
    const ModelAnimationSet& requested = m_overrideAnimation.m_requested;
    if (requested.InUse() && requested.m_delay == 0) {
        const DataStatus* status = &DataStatus::READY;
        const shared_ptr<SeqType> seq = m_seqs(requested.m_seqID, &status);
        // A move value of 0 is the blocking one. With moving at 0 the postanim value is asked,
        // from 1 upwards the preanim value. A sequence type that is not available yet blocks
        // nothing.
        if (seq != nullptr) return (moving < 1 ? seq->GetPostanimMove() : seq->GetPreanimMove()) == 0;
    }
    return false;
}

// The two layers end differently: a finished override is removed, unless its last frame is to be
// held, while a finished standing animation starts over.
void AnimatedModel::UpdateAnimationsState(uint32_t cycle, uint32_t time, int moving) {
    ModelAnimationSet& override = m_overrideAnimation.m_active;
    if (m_overrideAnimation.IsReady(cycle, time)) {
        override.m_animation->Update(time, moving);
        if (override.m_animation->IsFinished() && !RepeatLastOverrideAnimationFrameWhenFinished(override.m_seqID)) {
            // Copied because clearing the active set loses it. The notification follows the
            // clearing, so the override is already gone when it is called.
            const int32_t finished = override.m_seqID;
            ClearAnimationState();
            m_overrideAnimation.ClearActiveAnimation();
            OnOverrideAnimationFinished(finished);
        }
    }
    ModelAnimationSet& standing = m_defaultAnimation.m_active;
    if (m_defaultAnimation.IsReady(cycle, time)) {
        standing.m_animation->Update(time, moving);
        if (standing.m_animation->IsFinished()) {
            standing.m_animation->Reset(time, 0);
            // Counts the completed runs of the standing animation.
            ++standing.m_runCount;
        }
    }
    ApplyAnimationStateToModel(cycle, time, moving);
}

// The standing animation goes to channel 0 and the override to channel 1 of the shared state.
void AnimatedModel::ApplyAnimationStateToModel(uint32_t cycle, uint32_t time, int moving) {
    ModelAnimationSet& override = m_overrideAnimation.m_active;
    ModelAnimationSet& standing = m_defaultAnimation.m_active;
    // Asked anew because the update before this may have removed the override. A delayed override
    // does not show, so the standing animation goes on until the delay is over.
    const bool overrideShows = m_overrideAnimation.IsReady(cycle, time) && !m_overrideAnimation.IsDelayed(moving);
    const bool defaultReady = m_defaultAnimation.IsReady(cycle, time);
    bool defaultPut = false;
    // With both ready, the standing animation is written only if its m_readyAnim is off. With no
    // override showing, it is written either way.
    if (defaultReady && (!overrideShows || !standing.m_readyAnim)) {
        standing.m_animation->ApplyToAnimationState(0, *m_animationState, false);
        defaultPut = true;
    }
    if (overrideShows) {
        // The last argument is true exactly when channel 0 was written above. The override's model
        // becomes current even when both channels are in use.
        override.m_animation->ApplyToAnimationState(1, *m_animationState, defaultReady && !standing.m_readyAnim);
        SetCurrentModel(override.m_model);
    } else if (defaultPut) {
        SetCurrentModel(standing.m_model);
    }
    // A provider set from outside supplies the pose by itself, so the state is cleared only when
    // that is missing as well.
    if (!overrideShows && !defaultReady && m_providerOverride == nullptr) {
        ClearAnimationState();
        if (m_currentModel != nullptr) m_currentModel->ClearAnimationState();
    } else if (m_currentModel != nullptr) {
        m_currentModel->SetAnimationStateProvider(m_providerOverride != nullptr
                                                      ? m_providerOverride
                                                      : shared_ptr<graphics::AnimationStateProvider>(m_animationState));
    }
}

// Takes a request from sequence number to active set, over as many calls as it needs. Every early
// return leaves the request in place, and the next call goes on with the wrapper already obtained.
void AnimatedModel::ServiceAnimationLoading(AnimationDetails& details, bool isOverride, uint32_t cycle, uint32_t time,
                                            const AnimatedModelPair& pair, int moving) {
    ModelAnimationSet& requested = details.m_requested;
    TVK_ASSERT_MSG(requested.m_seqID != -1, "animationDetails.m_requested.m_seqID != -1");
    // Part of the cache key, so the same sequence on two animation models gets two wrappers.
    // Without an animation model the key is 0.
    const uint32_t modelKey = pair.m_animationModel != nullptr ? uint32_t(pair.m_animationModel->GetModelRawUniqueID()) : 0;
    requested.m_model = pair.m_model;
    requested.m_animationModel = pair.m_animationModel;
    if (requested.m_animation == nullptr) {
        const shared_ptr<AnimationWrapper>& cached = m_cachedAnimations.Find(CacheKey(requested.m_seqID, modelKey));
        if (cached != nullptr) {
            requested.m_animation = cached;
            // A cached wrapper may have been played before, so an override is rewound. A
            // remembered one is not, since its stored point is to be used.
            if (isOverride && !requested.m_remembered) requested.m_animation->Restart(time, requested.m_delay);
            TVK_ASSERT_MSG(requested.m_animation->GetSourceID() == requested.m_seqID,
                           "requestedModelSet.m_animation->GetSourceID() == requestedModelSet.m_seqID");
        } else {
            // The random start applies to the default layer alone.
            requested.m_animation = AnimationWrapper::Pool::MakeShared(
                m_assetBuilder, m_seqs, requested.m_seqID, 0, m_loopBehaviour, m_randomStartDefault && !isOverride,
                requested.m_tweenLastFrameToFirst);
            TVK_ASSERT_MSG(requested.m_animation.get() != nullptr, "animationWrapper.get() != nullptr");
            requested.m_animation->SetAudioTrigger(m_audioTrigger);
            m_cachedAnimations.Put(requested.m_animation, 1, CacheKey(requested.m_seqID, modelKey));
        }
        requested.m_animation->SetReadyAnim(!isOverride && requested.m_readyAnim);
    }
    if (!requested.m_animation->Build(modelKey, pair.m_animationModel, time)) return;
    requested.m_syncUser->SetReady(true);
    if (!isOverride) {
        const AnimationDetails& override = m_overrideAnimation;
        bool allowed;
        // The standing animation may change only when no override stands in the way. A pending
        // override must have a wrapper that counts as delayed. An active one must be delayed too,
        // or have made progress: at tick 0 of loop 0 the change waits, at tick 1 it goes ahead.
        if (override.HasRequestedAnimation()) {
            allowed = override.m_requested.m_animation != nullptr &&
                      override.m_requested.m_animation->IsDelayedAnimation(moving);
        } else {
            const shared_ptr<AnimationWrapper>& active = override.m_active.m_animation;
            const graphics::AnimationParameters* parameters = active != nullptr ? active->GetAnimationParameters() : nullptr;
            allowed = active == nullptr || active->IsDelayedAnimation(moving) ||
                      (parameters != nullptr &&
                       (parameters->GetTicksThroughAnimation() > 0 || parameters->GetLoopsCompleted() > 0));
        }
        if (!allowed) return;
    } else if (details.m_active.InUse()) {
        // The old override keeps playing until the new one is ready. This call also starts the new
        // one, so its clock is already running when it is swapped in.
        if (!requested.IsReady(cycle, time)) return;
        if (!details.m_active.m_remembered) ClearAnimationState();
        // Called before the swap, while the active set still holds the sequence being replaced.
        OnOverrideAnimationFinished(details.m_active.m_seqID);
    }
    ActivateRequestedAnimation(details, isOverride, time);
}

// Both references name places, not contents: after the swap, active is the new animation and
// requested the old one.
void AnimatedModel::ActivateRequestedAnimation(AnimationDetails& details, bool isOverride, uint32_t time) {
    ModelAnimationSet& requested = details.m_requested;
    ModelAnimationSet& active = details.m_active;
    TVK_ASSERT_MSG(requested.m_seqID != -1 && requested.m_animation->GetSource() &&
                       requested.m_animation->GetSource()->GetMyID() == requested.m_seqID,
                   "m_requested.m_seqID != -1 && m_requested.m_animation->GetSource() && "
                   "(int)m_requested.m_animation->GetSource()->GetMyID() == m_requested.m_seqID");
    // Subtracting unsigned and reading the result as signed keeps this right across a wrap of the
    // counter. Source tick 100 at time 103 gives 3, at time 98 it gives -2.
    const int32_t lateness = int32_t(time - requested.m_sourceTick);
    if (isOverride) {
        // Marked as remembered so that an override not yet started begins at its lateness and not
        // at tick 0. One already started by IsReady is not moved by this.
        requested.m_remembered = true;
        requested.m_ticksThrough = lateness;
    } else if (requested.m_seqID == active.m_seqID) {
        // The same standing animation again: it keeps its progress.
        requested.m_remembered = true;
        const graphics::AnimationParameters* mine = requested.m_animation->GetAnimationParameters();
        const graphics::AnimationParameters* theirs =
            active.m_animation != nullptr ? active.m_animation->GetAnimationParameters() : nullptr;
        const int32_t own = mine != nullptr ? int32_t(mine->GetTicksThroughAnimation()) : 0;
        // The further of the two wins: with the new wrapper at tick 4 and the active one at 9, it
        // continues at 9.
        requested.m_ticksThrough = std::max(own, theirs != nullptr ? int32_t(theirs->GetTicksThroughAnimation()) : 0);
    }
    requested.swap(active);
    // Nothing of the set that was active lingers in the next request.
    details.m_requested.Reset();
    // Has to follow the swap, because ServiceAnimationLoading set the flag when it obtained the
    // wrapper and the request may have changed it since.
    active.m_animation->SetReadyAnim(active.m_readyAnim);
    // The swap left the old time in this place, so the new one is entered here.
    active.m_activationTime = time;
    active.m_animation->SetAnimationLateness(lateness + 1);
}

// A pending override is asked about before a pending default. With no request at all the answer is
// true.
bool AnimatedModel::IsReady(uint32_t cycle, uint32_t time) {
    if (HasRequestedOverrideAnimation()) return m_overrideAnimation.IsReady(cycle, time);
    if (HasRequestedDefaultAnimation()) return m_defaultAnimation.IsReady(cycle, time);
    return true;
}

// One model that can be rendered is enough, either the current or the default one. Having neither
// also counts as loaded.
bool AnimatedModel::IsLoaded() const {
    if (!m_defaultAnimation.IsActiveAnimationLoaded() && !m_overrideAnimation.IsActiveAnimationLoaded()) return false;
    if (m_currentModel == nullptr && m_defaultModel == nullptr) return true;
    if (m_currentModel != nullptr && m_currentModel->IsReadyToRender()) return true;
    return m_defaultModel != nullptr && m_defaultModel->IsReadyToRender();
}

// The override's wrapper if there is one, otherwise the default's, which may be null. The
// reference is to the member itself, so its value changes with the next activation or reset.
const shared_ptr<AnimationWrapper>& AnimatedModel::GetCurrentAnimation() const {
    return m_overrideAnimation.m_active.m_animation != nullptr ? m_overrideAnimation.m_active.m_animation
                                                               : m_defaultAnimation.m_active.m_animation;
}

// Can differ from m_currentModel: an override counts only from the cycle its sync user is ready
// for, and before that the default's model is given.
const shared_ptr<Model>& AnimatedModel::GetCurrentModel(uint32_t cycle) {
    ModelAnimationSet& override = m_overrideAnimation.m_active;
    if (override.m_animation != nullptr && override.m_syncUser->IsCycleReady(cycle)) return override.m_model;
    if (m_defaultAnimation.m_active.m_animation != nullptr) return m_defaultAnimation.m_active.m_model;
    if (HasRequestedOverrideAnimation() || HasRequestedDefaultAnimation()) {
        // An empty model while the first animation is on its way.
        if (m_nullModel == nullptr) m_nullModel = make_shared<Model>();
        // Not null, so callers that test for a model still get one to work with. The last fallback
        // below can be null.
        return m_nullModel;
    }
    return m_defaultModel;
}

void AnimatedModel::SetCurrentModel(const shared_ptr<Model>& model) {
    // ApplyAnimationStateToModel calls this on every pass. Without the early return each pass
    // would throw away the sampled state.
    if (model == m_currentModel) return;
    if (model != nullptr) model->SetGeometryQuery(nullptr);
    if (model != nullptr && m_currentModel != nullptr) {
        // The highlight belongs to what is shown, so it moves on to the new model. When the new
        // model is null, it stays on the old one.
        model->SetHighlight(m_currentModel->GetHighlightScale(), m_currentModel->GetHighlightColour());
        m_currentModel->ClearHighlight();
    }
    // Waiting comes first, so that no running task still works on the state while it is
    // invalidated for the change of model.
    m_animationState->WaitForAsyncTasks();
    m_animationState->InvalidateAsyncUpdate();
    m_animationState->InvalidateSampled();
    m_currentModel = model;
}

// The particles move at once, but the model gets the transform only in GatherDrawableElements.
void AnimatedModel::SetWorldTransform(const math::Matrix44T<float>& transform, uint32_t cycle) {
    m_worldTransform = transform;
    UpdateParticles(transform, cycle);
}

void AnimatedModel::UpdateParticles(const math::Matrix44T<float>& transform, uint32_t cycle) {
    const shared_ptr<Model>& model = GetCurrentModel(cycle);
    if (model == nullptr) return;
    // The same precedence as in ApplyAnimationStateToModel, so particles follow the pose the model
    // is shown in.
    graphics::AnimationStateProvider* provider =
        m_providerOverride != nullptr ? m_providerOverride.get() : m_animationState.get();
    model->UpdateParticleEmitters(m_core, m_particleSystems, transform, provider, nullptr, false);
    model->UpdateModularParticleSystems(m_core, m_modularParticleSystems, transform, provider, nullptr, false);
    // The setting may arrive before there are particle systems. It waits until the update above
    // has made some, is applied once and is then forgotten.
    if (m_pendingSoftFade.has_value() && !m_particleSystems.empty()) {
        for (const shared_ptr<graphics::ParticleSystem>& system : m_particleSystems) {
            system->GetMaterial().SetOption(graphics::ParticleMaterial::OPTION_SOFT_PARTICLES, *m_pendingSoftFade);
        }
        m_pendingSoftFade.reset();
    }
    // Waits in the same way, but applies to both kinds of particle system.
    if (m_pendingShadows.has_value() && HasParticleSystems()) {
        for (const shared_ptr<graphics::ParticleSystem>& system : m_particleSystems) {
            system->SetRenderFlag(1u, *m_pendingShadows);
        }
        for (const shared_ptr<graphics::ModularParticleSystem>& system : m_modularParticleSystems) {
            system->GetDrawable().SetRenderFlag(graphics::ModularParticleSystemDrawable::FLAG_CASTS_SHADOW,
                                                *m_pendingShadows);
        }
        m_pendingShadows.reset();
    }
}

// Shifts the particles alone; m_worldTransform stays as it is.
void AnimatedModel::TranslateParticles(const math::Vector3T<float>& offset) {
    for (const shared_ptr<graphics::ParticleSystem>& system : m_particleSystems) system->TranslateParticles(offset);
    for (const shared_ptr<graphics::ModularParticleSystem>& system : m_modularParticleSystems) {
        system->TranslateParticles(offset);
    }
}

// Reaches only the model current at this moment. SetCurrentModel hands on the highlight but not
// these bounds.
void AnimatedModel::SetPointLightBounds(const math::Vector3T<float>& centre, int sizeX, int sizeZ) {
    if (m_currentModel != nullptr) m_currentModel->SetPointLightBounds(centre, sizeX, sizeZ);
}

const char* AnimatedModel::ToString() const {
    const shared_ptr<Entity> owner = m_owner.lock();
    return owner != nullptr ? owner->ToString() : "AnimatedModel";
}

void AnimatedModel::GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                           const graphics::SceneViewData& view,
                                           const graphics::EffectManager& effects) {
    // Without a current model the particles are not drawn either.
    if (m_currentModel == nullptr) return;
    // Set here because the current model may have changed since SetWorldTransform was called.
    m_currentModel->SetWorldTransform(m_worldTransform);
    for (const shared_ptr<graphics::ParticleSystem>& system : m_particleSystems) {
        system->GatherDrawableElements(queue, core, view, effects);
    }
    for (const shared_ptr<graphics::ModularParticleSystem>& system : m_modularParticleSystems) {
        system->GetDrawable().GatherDrawableElements(queue, core, view, effects);
    }
    m_currentModel->GatherDrawableElements(queue, core, view, effects);
}

// Lets go of the cache, both layers, the particles and the models. Unlike ResetOverrideAnimation,
// it does not report an active override as finished.
void AnimatedModel::Destruct() {
    m_cachedAnimations.Reset();
    ClearAnimationState();
    m_defaultAnimation.ClearAllAnimations();
    m_overrideAnimation.ClearAllAnimations();
    m_particleSystems.clear();
    m_modularParticleSystems.clear();
    m_currentModel.reset();
    m_defaultModel.reset();
    m_nullModel.reset();
}

}  // namespace tvk::game
