#pragma once
// One playing use of a sound resource. Claimed on a resource, it waits for
// the resource to be ready, takes a voice of the mixer on its bus, and
// carries the gains, fades, pan, loops, start delay, shape and position its
// owner sets until the voice ends. Lives in the sound manager's pool and is
// driven once per service pass on the manager's thread.
//
// States: 0 and 1 free, 2 claimed (loading), 3 loaded (a voice can be
// attached), 4 playing, 5 fading out to stop, 6 stopped, 7 ended (voice
// finished or suspended, or no voice to be had).
#include <functional>

#include "audio/sound_resource.h"
#include "audio/sound_types.h"
#include "hal/audio/audio_buss.h"
#include "math/vector/vector3.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::hal::audio {
class AudioAPI;
class AudioRenderer;
class VoiceInstance;
}  // namespace tvk::hal::audio

namespace tvk::audio {

class SoundInstance {
public:
    enum State : int {
        STATE_FREE = 0,
        STATE_FREE_RESERVED = 1,
        STATE_CLAIMED = 2,
        STATE_LOADED = 3,
        STATE_PLAYING = 4,
        STATE_FADING = 5,
        STATE_STOPPED = 6,
        STATE_ENDED = 7,
    };
    // Normal playback speed, in 1/256 steps.
    static constexpr unsigned NORMAL_RATE = 256;
    using SpatialCallback = std::function<void(SoundInstance&)>;

    SoundInstance() = default;
    virtual ~SoundInstance();
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    // Only from a free state: keeps the resource and moves to state 2.
    bool Claim(const shared_ptr<SoundResource>& resource);
    // Gives the voice back to the mixer.
    void Free();
    void Update(float dt, hal::audio::AudioRenderer* renderer);
    // Nothing while a start delay is pending or held or past state 3; an
    // instance still loading starts as soon as it has a voice.
    void Start();
    // Fades the pre-send gain to 0 over fadeSeconds and stops; at once for 0.
    void Suspend(float fadeSeconds);
    void Pause();
    void Resume();
    // Marks the instance ended, so that its owner's next pass frees it.
    void FlagFinished() { m_state = STATE_ENDED; }

    void SetStartDelay(int delay, bool held);
    // Releases a held delay; starts at once when none is left.
    void StartDelayCount();
    // Once per service pass: counts the delay down and starts at 0.
    void ProcessDelayedStart();

    void SetPreSendGain(float gain);
    void SetPreSendGain(float gain, float seconds);
    void FadeIn(float start, float target, float seconds);
    void UpdatePreSendControls(float dt);
    // Before the start only (a fatal error after it).
    void SetOriginalGain(float gain);
    // Clamped to 0..1, then times the base gain.
    void SetGain(float gain);
    void SetPan(float pan);
    // Before the start only (a fatal error after it).
    void SetLoopCount(int count);
    void SetSoundSpatialSize(float minimum, float maximum);
    // Stored at height 0: sounds are placed on the ground plane.
    void SetPosition(const math::Vector3T<float>& position);
    void SetBussID(hal::audio::BussType bus) { m_buss = bus; }
    void SetSoundShape(SoundShape shape) { m_shape = shape; }
    void SetSoundType(int type) { m_soundType = type; }
    void SetLevel(int level) { m_level = level; }
    void SetRate(unsigned rate) { m_rate = rate; }
    void SetGroupID(int group) { m_groupId = group; }
    void SetSpatialCallback(const SpatialCallback& callback) { m_spatialCallback = callback; }
    void SetOwner(void* owner) { m_owner = owner; }

    bool IsFree() const { return m_state < STATE_CLAIMED; }
    bool IsPlaying() const { return m_state == STATE_PLAYING; }
    // Claimed and waiting for its resource.
    bool IsLoading() const { return m_state == STATE_CLAIMED; }
    bool IsFinished() const { return m_state == STATE_STOPPED || m_state == STATE_ENDED; }
    bool IsOwnedBy(const void* owner) const { return m_owner == owner; }
    bool IsSoundShape3d() const { return m_shape != SOUND_SHAPE_NONE; }
    bool IsSoundShapeSphere() const { return m_shape == SOUND_SHAPE_SPHERE || m_shape == SOUND_SHAPE_SPHERE_NO_PAN; }
    bool IsAnimationSound() const { return (m_soundType >= 3 && m_soundType <= 7) || m_soundType == SOUND_TYPE_CUTSCENE; }
    // The bus chain's gain times the pre-send gain and the gain is above 0.
    bool IsAudibleInBussChain(const hal::audio::AudioAPI& api) const;

    void* GetOwner() const { return m_owner; }
    bool IsStarted() const { return m_started; }
    int GetState() const { return m_state; }
    const shared_ptr<SoundResource>& GetResource() const { return m_resource; }
    int GetResourceID() const { return m_resource ? m_resource->GetID() : -1; }
    hal::audio::VoiceInstance* GetVoice() const { return m_voice; }
    int GetLoopCount() const { return m_loopCount; }
    float GetPreSendGain() const { return m_preSendGain; }
    float GetOriginalGain() const { return m_originalGain; }
    float GetGain() const { return m_gain; }
    float GetPan() const { return m_pan; }
    float GetSpatialSizeMin() const { return m_spatialSizeMin; }
    float GetSpatialSizeMax() const { return m_spatialSizeMax; }
    const math::Vector3T<float>& GetPosition() const { return m_position; }
    int GetLevel() const { return m_level; }
    hal::audio::BussType GetBussID() const { return m_buss; }
    int GetStartDelay() const { return m_startDelay; }
    bool IsStartDelayHeld() const { return m_startDelayHeld; }
    int GetGroupID() const { return m_groupId; }
    SoundShape GetSoundShape() const { return m_shape; }
    int GetSoundType() const { return m_soundType; }
    bool IsPaused() const { return m_paused; }
    unsigned GetRate() const { return m_rate; }

private:
    void RunSpatialCallback();

    void* m_owner = nullptr;
    bool m_started = false;
    int m_state = STATE_FREE;
    shared_ptr<SoundResource> m_resource;
    hal::audio::VoiceInstance* m_voice = nullptr;
    int m_loopCount = 0;
    float m_preSendGain = 1.0f;
    float m_fadeStart = 1.0f;
    float m_fadeTarget = 1.0f;
    float m_fadeDuration = 0.0f;
    float m_fadeRemaining = 0.0f;
    float m_originalGain = 1.0f;
    float m_gain = 1.0f;
    float m_pan = 0.0f;
    float m_spatialSizeMin = 0.0f;
    float m_spatialSizeMax = 0.0f;
    math::Vector3T<float> m_position;
    int m_level = -1;
    SpatialCallback m_spatialCallback;
    hal::audio::BussType m_buss = hal::audio::BUSS_MASTER;
    int m_startDelay = 0;
    bool m_startDelayHeld = false;
    int m_groupId = -1;
    SoundShape m_shape = SOUND_SHAPE_NONE;
    int m_soundType = SOUND_TYPE_NEUTRAL;
    bool m_paused = false;
    unsigned m_rate = NORMAL_RATE;
};

}  // namespace tvk::audio
