#pragma once
// One sequence played on one model: the sequence record is looked up, its
// animation built for the model through the asset builder, and the playback
// parameters made once it is; then it is advanced each tick, fires the
// sequence's frame sounds and is put on a channel of an animation state.
// The owner polls Build every tick until it answers true; once parameters
// exist the wrapper never rebuilds. Logic thread only.
#include <cstdint>
#include <functional>

#include "game/marrow5/animation/seq_source.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildanimation/build_animation.h"
#include "graphics/marrow7/animation/animation_parameters.h"
#include "graphics/marrow7/animation/animation_state.h"
#include "graphics/marrow7/animation/seq/seq_group_walk_merge_data_provider.h"
#include "graphics/marrow7/model/model.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::game {

class AssetBuilder;

class AnimationWrapper {
public:
    using Pool = MakeSharedPool<AnimationWrapper, 512>;
    // Sound id, the entry's bits 5 to 7, volume (0 to 255), the sequence's
    // tertiary volume factor, the entry's bits 0 to 4, a random rate.
    using AudioTrigger = std::function<void(int, int, int, int, int, int)>;

    AnimationWrapper(AssetBuilder& builder, SeqSource seqs, int32_t seqID, uint32_t delay,
                     graphics::AnimationLoopBehaviour loopBehaviour, bool randomStart, bool tweenLastFrameToFirst);

    // The record once it is here (empty while it loads).
    const shared_ptr<SeqType>& LoadSeq();
    // True once the parameters exist; another model key drops the build
    // pending for the last one.
    bool Build(uint32_t modelKey, const shared_ptr<graphics::Model>& model, uint32_t time);
    bool IsReady() const { return m_seq != nullptr && m_parameters != nullptr; }
    bool HasFinishedBuilding() const { return IsReady(); }

    // Once a tick. moving > 0: the entity is moving.
    void Update(uint32_t tick, int moving);
    void ProcessAudio();
    // Asserts IsReady. With the mask, a sequence group limits the channel to
    // its transform mask; without it the other channel is reset.
    void ApplyToAnimationState(int channel, graphics::AnimationState& state, bool maskWithSeqGroup);

    bool MayMove(int moving) const;
    bool AbortOnMove() const;
    bool IsDelayedAnimation(int moving) const;
    bool IsFinished() const;
    bool ShouldBeFinished() const;
    bool ShouldBeFinishedOrLooping() const;

    void Reset(uint32_t time, uint32_t delay);
    void Restart(uint32_t time, uint32_t delay) { Reset(time, delay); }
    void ResetToTime(uint32_t time, uint32_t ticksThrough, uint32_t loopsCompleted, uint32_t delay);
    void SetDelay(uint32_t delay);
    uint32_t GetDelay() const { return m_parameters != nullptr ? m_parameters->GetDelay() : 0; }
    void ResetLoopCounter();
    graphics::AnimationParameters* GetAnimationParameters() const { return m_parameters.get(); }
    bool HasAnimationParameters() const { return m_parameters != nullptr; }

    void SetReadyAnim(bool readyAnim) { m_readyAnim = readyAnim; }
    bool IsReadyAnim() const { return m_readyAnim; }
    void SetAnimationLateness(int32_t lateness) { m_lateness = lateness; }
    void SetAudioTrigger(AudioTrigger trigger) { m_audioTrigger = std::move(trigger); }
    int32_t GetSourceID() const { return m_seqID; }
    const shared_ptr<SeqType>& GetSource() const { return m_seq; }

private:
    void GenerateAnimation(uint32_t modelKey, const shared_ptr<graphics::Model>& model, uint32_t time);
    int32_t TicksThroughWithLateness() const;

    AssetBuilder& m_assetBuilder;
    SeqSource m_seqs;
    int32_t m_seqID;
    shared_ptr<SeqType> m_seq;
    graphics::AnimationLoopBehaviour m_loopBehaviour;
    uint32_t m_delay;
    bool m_randomStart;
    bool m_tweenLastFrameToFirst;
    graphics::AnimationParameters::Pool::unique_ptr m_parameters;
    bool m_readyAnim = false;
    bool m_stoppedByMove = false;
    int32_t m_lastFrame = -1;
    int32_t m_lateness = 0;
    uint32_t m_modelKey = 0;
    AnimationBuildRequest m_buildRequest;
    AudioTrigger m_audioTrigger;
    // The sequence group as a channel mask, made on first use.
    shared_ptr<graphics::SeqGroupWalkMergeDataProvider> m_groupMask;
};

}  // namespace tvk::game
