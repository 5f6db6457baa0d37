/*
 * Turns one sequence ID into a playing animation and answers questions about its progress. Build
 * is called repeatedly until the sequence and the animation for a model have loaded, and then
 * creates m_parameters, the playback state that the other methods lean on. After that Update
 * advances playback and fires frame sounds, and ApplyToAnimationState puts the result on a
 * channel. Most calls made before m_parameters exists do nothing or answer false, so the owner can
 * poll while loading.
 */
#include "game/marrow5/animation/animation_wrapper.h"

#include "core/assert.h"
#include "math/random/random.h"

namespace tvk::game {

using graphics::AnimationLoopBehaviour;

namespace {

// How a sequence treats movement before and after its animation.
constexpr int32_t MOVE_DELAYS = 1;  // before: the animation waits while moving; after: moving aborts it
constexpr int32_t MOVE_ENDS = 3;    // before: moving ends the animation

}  // namespace

AnimationWrapper::AnimationWrapper(AssetBuilder& builder, SeqSource seqs, int32_t seqID, uint32_t delay,
                                   AnimationLoopBehaviour loopBehaviour, bool randomStart, bool tweenLastFrameToFirst)
    : m_assetBuilder(builder),
      m_seqs(std::move(seqs)),
      m_seqID(seqID),
      m_loopBehaviour(loopBehaviour),
      m_delay(delay),
      m_randomStart(randomStart),
      m_tweenLastFrameToFirst(tweenLastFrameToFirst) {
    // A null result is fine here, since Build asks again. The call needs m_seqs and m_seqID, so it
    // runs after the initialisers.
    LoadSeq();
}

const shared_ptr<SeqType>& AnimationWrapper::LoadSeq() {
    if (m_seq != nullptr) {
        TVK_ASSERT(m_seq->GetMyID() == m_seqID);
    } else {
        const DataStatus* status = &DataStatus::READY;
        m_seq = m_seqs(m_seqID, &status);
    }
    return m_seq;
}

// Safe to repeat each tick: a step that isn't ready leaves its state for the next call to continue
// from.
bool AnimationWrapper::Build(uint32_t modelKey, const shared_ptr<graphics::Model>& model, uint32_t time) {
    if (!IsReady()) {
        if (LoadSeq() == nullptr) return false;
        GenerateAnimation(modelKey, model, time);
    }
    return IsReady();
}

void AnimationWrapper::GenerateAnimation(uint32_t modelKey, const shared_ptr<graphics::Model>& model, uint32_t time) {
    if (m_parameters != nullptr) return;
    // A request belongs to one model key, so a new key drops what was loading for the old one.
    // Once m_parameters exists, the early return above ignores later keys.
    if (modelKey != m_modelKey) {
        m_modelKey = modelKey;
        m_buildRequest.Clear();
    }
    const DataStatus* status = m_seq->GetAnimation(m_assetBuilder, m_buildRequest, modelKey, model);
    if (status != &DataStatus::READY || !m_buildRequest.IsTaskDone() || m_buildRequest.IsEmpty()) return;
    const shared_ptr<graphics::Animation>& animation = m_buildRequest.GetObj();
    if (!animation->IsConstructed()) return;
    // The time passed is that of the call that completes the build, so ticks spent loading don't
    // count as playback.
    m_parameters = graphics::AnimationParameters::Pool::MakeUnique(animation, m_loopBehaviour, m_delay, time,
                                                                   m_randomStart, m_seq->GetLoops(),
                                                                   uint32_t(m_seq->GetMaxLoops()),
                                                                   m_tweenLastFrameToFirst);
}

void AnimationWrapper::Update(uint32_t tick, int moving) {
    if (m_parameters == nullptr || m_seq == nullptr) return;
    m_seq->CleanCache();
    // Returning before the parameters advance freezes playback where it is; IsFinished reports
    // true through the flag, not through the end of the animation.
    if (m_seq->GetPreanimMove() == MOVE_ENDS && moving > 0) {
        m_stoppedByMove = true;
        return;
    }
    // The delay is settled before the parameters update, so it takes effect in the same tick.
    // While moving, it is renewed with the current tick on every call.
    if (m_seq->GetPreanimMove() == MOVE_DELAYS) {
        if (moving <= 0) {
            m_parameters->SetDelay(0);
        } else {
            m_parameters->SetDelayResumeAtTime(tick);
        }
    }
    m_parameters->Update(tick);
    if (!m_parameters->IsDelayed()) ProcessAudio();
}

void AnimationWrapper::ProcessAudio() {
    const int32_t current = int32_t(m_parameters->GetCurrentIndex());
    if (current != m_lastFrame && m_seq != nullptr && m_seq->HasSounds()) {
        const SeqTypeSounds& sounds = m_seq->GetSounds();
        // Frames skipped since the last call still sound: going from frame 2 to 5 plays 3, 4 and
        // 5.
        const int32_t first = current == 0 ? 0 : m_lastFrame + 1;
        for (int32_t i = first; i < int32_t(sounds.frameSounds.size()); ++i) {
            const std::vector<uint32_t>& entries = sounds.frameSounds[size_t(i)];
            if (!entries.empty()) {
                // The first entry packs the sound ID above bit 8 and two small numbers below it:
                // 2600 gives ID 10, then 1 from bits 5 to 7 and 8 from the low five. Further
                // entries are plain alternative IDs, and the first entry's small numbers apply
                // whichever is picked.
                const uint32_t entry = entries[0];
                int soundID = int(entry >> 8);
                if (entries.size() >= 2) {
                    const int r = math::Rand(int(entries.size()));
                    if (r > 0) soundID = int(entries[size_t(r)]);
                }
                if (m_audioTrigger) {
                    m_audioTrigger(soundID, int((entry >> 5) & 7), m_seq->GetVolume(i), m_seq->GetTertiaryVolumeFactor(),
                                   int(entry & 31), m_seq->GetRandomRateForSound(uint32_t(i)));
                }
            }
            if (i >= current) break;
        }
    }
    m_lastFrame = current;
}

void AnimationWrapper::ApplyToAnimationState(int channel, graphics::AnimationState& state, bool maskWithSeqGroup) {
    TVK_ASSERT_MSG(IsReady(), "AnimationWrapper: Cannot update animation state when not ready for use!");
    if (!IsReady()) return;
    if (maskWithSeqGroup) {
        if (m_seq->GetSeqGroup() != nullptr) {
            if (m_groupMask == nullptr) {
                m_groupMask = make_shared<graphics::SeqGroupWalkMergeDataProvider>(m_seq->GetSeqGroup());
            }
            state.SetAnimationChannelTransformMask(channel, m_groupMask);
        }
    } else {
        state.SetAnimationChannelTransformMask(channel, nullptr);
        // An unmasked animation takes over the whole model, so the other channel is emptied. This
        // works only for channels 0 and 1.
        state.ResetChannel(1 - channel);
    }
    state.SetAnimationOnChannel(*m_parameters, uint32_t(channel));
}

bool AnimationWrapper::MayMove(int moving) const {
    if (m_seq == nullptr) return true;
    // Standing still consults the after-animation rule, moving the before-animation rule; zero in
    // the one consulted blocks movement.
    return (moving < 1 ? m_seq->GetPostanimMove() : m_seq->GetPreanimMove()) != 0;
}

bool AnimationWrapper::AbortOnMove() const { return m_seq != nullptr && m_seq->GetPostanimMove() == MOVE_DELAYS; }

bool AnimationWrapper::IsDelayedAnimation(int moving) const {
    return moving != 0 && m_seq != nullptr && m_seq->GetPreanimMove() == MOVE_DELAYS;
}

bool AnimationWrapper::IsFinished() const {
    return m_stoppedByMove || (m_parameters != nullptr && m_parameters->IsFinished());
}

// Dereferences m_parameters unchecked, so callers test it first. With 28 ticks played and a
// lateness of 3, a 30-tick animation already counts as through.
int32_t AnimationWrapper::TicksThroughWithLateness() const {
    return int32_t(m_parameters->GetTicksThroughAnimation()) + m_lateness;
}

bool AnimationWrapper::ShouldBeFinished() const {
    if (m_parameters == nullptr) return false;
    if (m_loopBehaviour != AnimationLoopBehaviour::Default && m_loopBehaviour != AnimationLoopBehaviour::Never) {
        return false;
    }
    return TicksThroughWithLateness() >= m_parameters->GetAnimationLength();
}

// With length 50, pre-loop length 30 and 35 ticks through, this is true for Default but false for
// Never, which must reach the full length.
bool AnimationWrapper::ShouldBeFinishedOrLooping() const {
    if (m_parameters == nullptr) return false;
    const int32_t end = m_loopBehaviour == AnimationLoopBehaviour::Never ? m_parameters->GetAnimationLength()
                                                                         : m_parameters->GetPreLoopLength();
    return TicksThroughWithLateness() >= end;
}

void AnimationWrapper::Reset(uint32_t time, uint32_t delay) {
    if (m_parameters != nullptr) m_parameters->Reset(time, delay);
}

void AnimationWrapper::ResetToTime(uint32_t time, uint32_t ticksThrough, uint32_t loopsCompleted, uint32_t delay) {
    if (m_parameters != nullptr) m_parameters->ResetToTime(time, ticksThrough, loopsCompleted, delay);
}

// Has no effect before the parameters exist; they're then created with the constructor's delay.
void AnimationWrapper::SetDelay(uint32_t delay) {
    if (m_parameters != nullptr) m_parameters->SetDelay(delay);
}

void AnimationWrapper::ResetLoopCounter() {
    if (m_parameters != nullptr) m_parameters->ResetLoopCounter();
}

}  // namespace tvk::game
