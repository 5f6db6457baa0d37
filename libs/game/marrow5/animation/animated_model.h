#pragma once
// The part of a scene entity that chooses the model it shows and plays its
// animations on it: a default animation (channel 0, the standing animation,
// which loops and counts its runs) and an override (channel 1, a one-off
// action with a priority, a delay, an optional server cycle and a finish
// callback). Each slot holds a requested and an active set; a request is
// built for the models the owner gives and promoted once ready and the
// slot's rules allow. Every tick both run on one shared animation state
// that the current model reads. Logic thread only.
#include <cstdint>
#include <memory>
#include <optional>

#include "game/marrow5/animation/animation_wrapper.h"
#include "game/marrow5/scene/entity.h"
#include "game/marrow5/world/server_syncing.h"
#include "graphics/marrow7/animation/animation_state.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/particles/modular_particle_system.h"
#include "graphics/marrow7/particles/particle_system.h"
#include "math/matrix/matrix44.h"
#include "tvl/containers/lru_hash_cache.h"

namespace tvk::graphics {
class MW7Core;
}

namespace tvk::game {

// The model to show, and the model the animation is built for.
struct AnimatedModelPair {
    shared_ptr<graphics::Model> m_model;
    shared_ptr<graphics::Model> m_animationModel;
};

class AnimatedModel {
public:
    static constexpr uint32_t CACHE_SIZE = 16;
    static constexpr uint64_t CACHE_AGE = 1000;

    struct ModelAnimationSet {
        ModelAnimationSet() : m_syncUser(std::make_unique<ServerSyncingUser>()) {}
        // Back to no sequence; the source tick and activation time stay.
        void Reset();
        bool InUse() const { return m_animation != nullptr || m_seqID != -1; }
        void UnSync();
        // Every field but the activation time.
        void swap(ModelAnimationSet& other);
        // The start of a newly active animation: restarts the wrapper once.
        bool IsReady(uint32_t cycle, uint32_t time);

        int32_t m_seqID = -1;
        shared_ptr<AnimationWrapper> m_animation;
        shared_ptr<graphics::Model> m_model;
        shared_ptr<graphics::Model> m_animationModel;
        uint32_t m_delay = 0;
        uint32_t m_priority = 5;
        // Held, so that a swap moves the registration with the set.
        std::unique_ptr<ServerSyncingUser> m_syncUser;
        bool m_readyAnim = false;
        bool m_tweenLastFrameToFirst = false;
        bool m_synced = false;
        bool m_started = false;
        uint32_t m_sourceTick = 0;
        uint32_t m_activationTime = 0;
        uint32_t m_syncCycle = 0;
        bool m_remembered = false;
        int32_t m_ticksThrough = 0;
        int32_t m_loopsCompleted = 0;
        int32_t m_runCount = 0;
    };

    struct AnimationDetails {
        explicit AnimationDetails(int32_t channel) : m_channel(channel) {}
        bool HasRequestedAnimation() const { return m_requested.m_seqID != -1; }
        bool InUse() const { return m_active.InUse() || m_requested.InUse(); }
        void ClearActiveAnimation() { m_active.Reset(); }
        void ClearRequestedAnimation() { m_requested.Reset(); }
        void ClearAllAnimations() {
            ClearActiveAnimation();
            ClearRequestedAnimation();
        }
        // The requested sequence goes; its wrapper is kept.
        void ResetRequestedAnimation();
        void UnSync() { m_requested.UnSync(); }
        bool RequestedAnimationIsPriority() const { return m_requested.m_priority >= m_active.m_priority; }
        bool MayMove(int moving) const;
        bool IsDelayed(int moving) const;
        bool IsReady(uint32_t cycle, uint32_t time) { return m_active.IsReady(cycle, time); }
        bool IsActiveAnimationLoaded() const;

        int32_t m_channel;
        ModelAnimationSet m_active;
        ModelAnimationSet m_requested;
    };

    AnimatedModel(graphics::MW7Core& core, AssetBuilder& builder, SeqSource seqs,
                  graphics::AnimationLoopBehaviour loopBehaviour, bool randomStartDefault,
                  AnimationWrapper::AudioTrigger audioTrigger);
    virtual ~AnimatedModel();
    AnimatedModel(const AnimatedModel&) = delete;
    AnimatedModel& operator=(const AnimatedModel&) = delete;

    // Once a tick of the owner's logic; whether a current model exists.
    bool Build(uint32_t cycle, uint32_t time, bool skipDefault, int moving);

    bool RequestOverrideAnimation(bool sync, int32_t seqID, int32_t delay, bool tweenLastFrameToFirst);
    void RequestDefaultAnimation(int32_t seqID, bool readyAnim, bool force);
    void RequestDefaultAnimation(int32_t seqID, bool readyAnim, const graphics::Model* model,
                                 bool tweenLastFrameToFirst, bool force);
    void ResetOverrideAnimation();
    // Drops only the waiting override request, or only the playing one
    // (with the pose it left), for what aborts when its owner moves.
    void ResetRequestedOverrideAnimation() { m_overrideAnimation.ResetRequestedAnimation(); }
    void ClearActiveOverrideAnimation() {
        m_overrideAnimation.ClearActiveAnimation();
        ResetAnimationState();
    }
    void ResetDefaultAnimation();
    void ResetAnimationState();
    void RestartOverrideAnimation(uint32_t time);
    void RememberOverrideAnimationPoint();
    void SetOverrideDelay(uint32_t delay) { m_overrideAnimation.m_requested.m_delay = delay; }
    void SetOverridePriority(uint32_t priority) { m_overrideAnimation.m_requested.m_priority = priority; }
    uint32_t GetOverrideRequestedPriority() const { return m_overrideAnimation.m_requested.m_priority; }
    void SetOverrideSourceTicks(uint32_t sourceTick, uint32_t syncCycle);
    void UnSync() { m_overrideAnimation.UnSync(); }
    bool IsOverrideBlockingMovement(int moving);
    bool MayMove(int moving) const { return m_overrideAnimation.MayMove(moving); }

    bool IsReady(uint32_t cycle, uint32_t time);
    bool IsLoaded() const;
    bool InUse() const { return m_defaultAnimation.InUse() || m_overrideAnimation.InUse(); }
    bool IsDefaultAnimationInUse() const { return m_defaultAnimation.InUse(); }
    bool IsOverrideAnimationInUse() const { return m_overrideAnimation.InUse(); }
    bool HasRequestedOverrideAnimation() const { return m_overrideAnimation.HasRequestedAnimation(); }
    bool HasRequestedDefaultAnimation() const { return m_defaultAnimation.HasRequestedAnimation(); }
    bool RequestedOverrideAnimationIsPriority() const { return m_overrideAnimation.RequestedAnimationIsPriority(); }
    int32_t GetOverrideAnimationSeqID() const { return m_overrideAnimation.m_active.m_seqID; }
    int32_t GetOverrideAnimationRequestedSeqID() const { return m_overrideAnimation.m_requested.m_seqID; }
    int32_t GetDefaultAnimationSeqID() const { return m_defaultAnimation.m_active.m_seqID; }
    bool IsDefaultAnimationReadyAnim() const { return m_defaultAnimation.m_active.m_readyAnim; }
    int32_t GetDefaultAnimationRunCount() const { return m_defaultAnimation.m_active.m_runCount; }
    void SetDefaultAnimationRunCount(int32_t runs) { m_defaultAnimation.m_active.m_runCount = runs; }
    const shared_ptr<AnimationWrapper>& GetOverrideAnimation() const { return m_overrideAnimation.m_active.m_animation; }
    const shared_ptr<AnimationWrapper>& GetDefaultAnimation() const { return m_defaultAnimation.m_active.m_animation; }
    const shared_ptr<AnimationWrapper>& GetCurrentAnimation() const;
    const shared_ptr<graphics::Model>& GetOverrideAnimationModel() const { return m_overrideAnimation.m_active.m_model; }
    const shared_ptr<graphics::Model>& GetDefaultAnimationModel() const { return m_defaultAnimation.m_active.m_model; }
    const shared_ptr<graphics::Model>& GetCurrentModel() const { return m_currentModel; }
    const shared_ptr<graphics::Model>& GetCurrentModel(uint32_t cycle);
    const shared_ptr<graphics::AnimationState>& GetAnimationState() const { return m_animationState; }
    bool HasParticleSystems() const { return !m_particleSystems.empty() || !m_modularParticleSystems.empty(); }
    const graphics::Model::ParticleSystemList& GetParticleSystems() const { return m_particleSystems; }
    const graphics::Model::ModularParticleSystemList& GetModularParticleSystems() const {
        return m_modularParticleSystems;
    }

    void SetCurrentModel(const shared_ptr<graphics::Model>& model);
    void SetAnimationStateProviderOverride(const shared_ptr<graphics::AnimationStateProvider>& provider) {
        m_providerOverride = provider;
    }
    // Applied to the particle systems at the next UpdateParticles.
    void SetParticleSoftFadeEnabled(bool on) { m_pendingSoftFade = on; }
    void SetParticleShadowsEnabled(bool on) { m_pendingShadows = on; }
    void SetWorldTransform(const math::Matrix44T<float>& transform, uint32_t cycle);
    void UpdateParticles(const math::Matrix44T<float>& transform, uint32_t cycle);
    void TranslateParticles(const math::Vector3T<float>& offset);
    // Forwarded to the current model.
    void SetPointLightBounds(const math::Vector3T<float>& centre, int sizeX, int sizeZ);
    void GatherDrawableElements(graphics::DrawableQueue& queue, graphics::MW7Core& core,
                                const graphics::SceneViewData& view, const graphics::EffectManager& effects);
    void Destruct();

    // The entity this model belongs to; its text names the model in logs.
    void SetOwner(const weak_ptr<Entity>& owner) { m_owner = owner; }
    // The owner's text while the owner exists, else "AnimatedModel".
    const char* ToString() const;

protected:
    // When an override ends or is replaced.
    virtual void OnOverrideAnimationFinished(int32_t /*seqID*/) {}
    // Whether a finished override keeps its last frame instead of being cleared.
    virtual bool RepeatLastOverrideAnimationFrameWhenFinished(int32_t /*seqID*/) const { return false; }
    // Fill the pair (sequence -1: the plain model); false while no models can be had.
    virtual bool GetDefaultModels(AnimatedModelPair& pair, int32_t seqID) const = 0;
    virtual bool GetOverrideModels(AnimatedModelPair& pair, int32_t seqID) const = 0;

private:
    using Cache = LRUHashCache<AnimationWrapper, CACHE_SIZE>;

    static uint64_t CacheKey(int32_t seqID, uint32_t modelKey) { return uint64_t(uint32_t(seqID)) << 32 | modelKey; }
    void UpdateAnimationsState(uint32_t cycle, uint32_t time, int moving);
    void ApplyAnimationStateToModel(uint32_t cycle, uint32_t time, int moving);
    void ServiceAnimationLoading(AnimationDetails& details, bool isOverride, uint32_t cycle, uint32_t time,
                                 const AnimatedModelPair& pair, int moving);
    void ActivateRequestedAnimation(AnimationDetails& details, bool isOverride, uint32_t time);
    void UpdateParticleSystemsForModel();
    void ClearAnimationState();

    weak_ptr<Entity> m_owner;
    graphics::MW7Core& m_core;
    AssetBuilder& m_assetBuilder;
    SeqSource m_seqs;
    Cache m_cachedAnimations{CACHE_SIZE};
    shared_ptr<graphics::AnimationState> m_animationState;
    bool m_randomStartDefault;
    graphics::AnimationLoopBehaviour m_loopBehaviour;
    AnimationWrapper::AudioTrigger m_audioTrigger;
    AnimationDetails m_defaultAnimation{0};
    AnimationDetails m_overrideAnimation{1};
    shared_ptr<graphics::Model> m_defaultModel;
    graphics::Model::ParticleSystemList m_particleSystems;
    graphics::Model::ModularParticleSystemList m_modularParticleSystems;
    math::Matrix44T<float> m_worldTransform = math::Matrix44T<float>::IDENTITY;
    shared_ptr<graphics::Model> m_currentModel;
    std::optional<bool> m_pendingSoftFade;
    std::optional<bool> m_pendingShadows;
    shared_ptr<graphics::AnimationStateProvider> m_providerOverride;
    shared_ptr<graphics::Model> m_nullModel;
};

}  // namespace tvk::game
