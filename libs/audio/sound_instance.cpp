/*
 * Drives a claimed sound through its states, mostly from Update: once the resource is ready it
 * takes a voice, copies the stored settings to it and carries out a start asked for earlier. Gain,
 * pan and fade changes are stored and reach the voice on a later Update, while Pause and Resume
 * also act at once on a voice already held. Loop count, bus, type and rate are sent only when the
 * voice is attached. Suspend and the end of a voice change just the state; the voice stays held
 * until Free.
 */
#include "audio/sound_instance.h"

#include <algorithm>

#include "core/assert.h"
#include "hal/audio/audio_api.h"
#include "hal/audio/audio_renderer.h"
#include "hal/audio/voice_instance.h"

namespace tvk::audio {

namespace {

float Clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

}  // namespace

SoundInstance::~SoundInstance() { Free(); }

bool SoundInstance::Claim(const shared_ptr<SoundResource>& resource) {
    if (!IsFree()) return false;
    m_resource = resource;
    m_state = STATE_CLAIMED;
    return true;
}

// Clearing the pointer makes a repeated call, such as the destructor's, do nothing.
void SoundInstance::Free() {
    if (m_voice == nullptr || IsFree()) return;
    m_voice->Free();
    m_voice = nullptr;
}

void SoundInstance::RunSpatialCallback() {
    if (m_spatialCallback) m_spatialCallback(*this);
}

void SoundInstance::Update(float dt, hal::audio::AudioRenderer* renderer) {
    // No return follows, so a sound can become ready, get its voice and start in a single pass.
    if (m_state == STATE_CLAIMED && m_resource && m_resource->IsReady()) m_state = STATE_LOADED;
    if (m_state == STATE_LOADED && renderer != nullptr && m_voice == nullptr) {
        const std::shared_ptr<SoundResource::SoundData>& data = m_resource->GetResource();
        // Without data the state stays at loaded, and the next pass tries again.
        if (data) {
            m_voice = renderer->ClaimVoice(m_buss);
            if (m_voice != nullptr) {
                m_voice->ConfigureVoice(data, m_resource->GetFormat());
                // Runs before the settings below are sent, so a gain or pan the callback sets is
                // already in the voice when it starts.
                RunSpatialCallback();
                m_voice->SetGain(m_gain);
                m_voice->SetPreSendControls(Clamp01(m_preSendGain), m_pan);
                m_voice->SetLoopIterations(m_loopCount);
                m_voice->SetBussID(m_buss);
                m_voice->SetSoundType(m_soundType);
                m_voice->SetRate(int(m_rate));
                if (m_paused) m_voice->Pause();
            } else {
                m_state = STATE_ENDED;
            }
            // After a failed claim the state is ended, and Start returns without effect.
            if (m_started) Start();
        }
    }
    if ((m_state == STATE_PLAYING || m_state == STATE_FADING) && m_voice != nullptr) {
        if (m_voice->IsFinished() || m_voice->IsSuspended()) {
            m_state = STATE_ENDED;
            return;
        }
        RunSpatialCallback();
        m_voice->SetGain(m_gain);
        UpdatePreSendControls(dt);
        if (m_state == STATE_FADING && m_preSendGain <= 0.0f) Suspend(0.0f);
    }
}

void SoundInstance::Start() {
    if (m_startDelay > 0 || m_startDelayHeld || m_state > STATE_LOADED) return;
    if (m_state == STATE_LOADED && m_voice != nullptr) {
        m_voice->Start();
        // A voice pauses only while it plays: a pause asked for before the
        // start is applied now.
        if (m_paused) m_voice->Pause();
        m_state = STATE_PLAYING;
    }
    // Also set when no voice is attached yet; Update reads it to make the start happen later.
    m_started = true;
}

void SoundInstance::Suspend(float fadeSeconds) {
    if (m_voice == nullptr) {
        m_state = STATE_STOPPED;
        return;
    }
    if (m_state == STATE_FREE_RESERVED || m_state == STATE_ENDED) return;
    // A second fade request does not restart the ramp, but a request for 0 seconds still cuts it
    // short.
    if (m_state == STATE_FADING && fadeSeconds > 0.0f) return;
    if (fadeSeconds <= 0.0f) {
        m_state = STATE_STOPPED;
        return;
    }
    SetPreSendGain(0.0f, fadeSeconds);
    m_state = STATE_FADING;
}

void SoundInstance::Pause() {
    m_paused = true;
    if (m_voice != nullptr) m_voice->Pause();
}

void SoundInstance::Resume() {
    m_paused = false;
    if (m_voice != nullptr) m_voice->Resume();
}

void SoundInstance::SetStartDelay(int delay, bool held) {
    m_startDelay = delay;
    m_startDelayHeld = held;
}

void SoundInstance::StartDelayCount() {
    m_startDelayHeld = false;
    if (m_startDelay <= 0) Start();
}

// The count reaches 0 before Start is called, because Start refuses while a delay remains. A delay
// of 3 starts on the third call.
void SoundInstance::ProcessDelayedStart() {
    if (m_startDelay <= 0 || m_startDelayHeld) return;
    if (--m_startDelay == 0) Start();
}

void SoundInstance::SetPreSendGain(float gain) {
    // Gain and target are made equal, which leaves UpdatePreSendControls nothing to ramp and
    // cancels a running fade.
    m_preSendGain = m_fadeTarget = Clamp01(gain);
    m_fadeRemaining = 0.0f;
}

void SoundInstance::SetPreSendGain(float gain, float seconds) {
    if (seconds <= 0.0f) {
        SetPreSendGain(gain);
        return;
    }
    // The ramp begins at the current gain, so a fade set during another one continues without a
    // jump.
    m_fadeStart = m_preSendGain;
    m_fadeTarget = gain;
    m_fadeDuration = m_fadeRemaining = seconds;
}

void SoundInstance::FadeIn(float start, float target, float seconds) {
    // Must come before the timed call, which takes this value as its starting point.
    m_preSendGain = start;
    SetPreSendGain(target, seconds);
}

void SoundInstance::UpdatePreSendControls(float dt) {
    if (m_fadeTarget != m_preSendGain) {
        if (m_fadeRemaining <= 0.0f) {
            m_preSendGain = m_fadeTarget;
            m_fadeRemaining = 0.0f;
        } else {
            m_fadeRemaining -= dt;
            // Linear in elapsed time. Fading 1 to 0 over 1 s in passes of 0.4 s gives 0.6, 0.2,
            // then -0.2; Update stops a fading sound at that value, and otherwise the next pass
            // snaps to the target.
            m_preSendGain =
                m_fadeStart + (m_fadeTarget - m_fadeStart) * (m_fadeDuration - m_fadeRemaining) / m_fadeDuration;
        }
    }
    // The fade may overshoot by part of a pass; the voice never hears that.
    if (m_voice != nullptr) m_voice->SetPreSendControls(Clamp01(m_preSendGain), m_pan);
}

void SoundInstance::SetOriginalGain(float gain) {
    TVK_FATAL_IF(m_started, "OriginalGain should be set before starting the SoundInstance.");
    m_originalGain = m_gain = Clamp01(gain);
}

void SoundInstance::SetGain(float gain) { m_gain = Clamp01(gain) * m_originalGain; }

void SoundInstance::SetPan(float pan) { m_pan = std::clamp(pan, -1.0f, 1.0f); }

void SoundInstance::SetLoopCount(int count) {
    TVK_FATAL_IF(m_started, "AUDIO WARNING: Setting loop count after sound has started has no effect.");
    m_loopCount = count;
}

void SoundInstance::SetSoundSpatialSize(float minimum, float maximum) {
    m_spatialSizeMin = minimum;
    m_spatialSizeMax = maximum;
}

void SoundInstance::SetPosition(const math::Vector3T<float>& position) {
    m_position = position;
    m_position.y = 0.0f;
}

bool SoundInstance::IsAudibleInBussChain(const hal::audio::AudioAPI& api) const {
    return api.GetMixBussTotalGain(m_buss) * m_preSendGain * m_gain > 0.0f;
}

}  // namespace tvk::audio
