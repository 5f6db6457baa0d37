#pragma once
// The engine audio mixer: the master bus, into which everything heard is
// mixed, the tree of routed buses under it, and the mixer worker task that
// services mixer and renderer every millisecond, and the 64 voices, ranked
// once a second into real, virtual and suspended ones and mixed through
// their sends into the master bus (into which the classic PCM player also
// writes directly).
#include <memory>
#include <mutex>
#include <vector>

#include "hal/audio/audio_buss.h"
#include "hal/audio/audio_system_params.h"
#include "hal/audio/voice_instance.h"
#include "tvl/shared_ptr.h"

namespace tvk::hal::audio {

class AudioAPI;
class MixerWorker;

class AudioMixer {
public:
    // The ranking period of voices, in seconds.
    static constexpr float UPDATE_TIME_DELTA = 1.0f;
    static constexpr int VOICE_COUNT = 64;
    // Playing voices past this rank are suspended, whatever the limit.
    static constexpr int SUSPEND_RANK = 57;
    static constexpr int VOICE_OUTPUT_SAMPLES = 2048;

    // Makes the master bus (the start parameters' rate and buffer length, two
    // channels) and starts the "MixerWorker" task over `api`, when that task
    // name is declared.
    AudioMixer(AudioAPI& api, const AudioSystemStartParams& params);
    virtual ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // A type that exists already is ignored; an unknown parent leaves the bus
    // without one.
    void AddBuss(BussType type, unsigned rate, int channels, float priority, BussType parentType,
                 const AudioBuss::GainFunction& gainFn);
    // The bus of the type, or AudioBuss::NullAudioBuss.
    const std::shared_ptr<AudioBuss>& GetBuss(BussType type) const;
    const std::shared_ptr<AudioBuss>& GetMasterBuss() const { return m_masterBuss; }
    size_t GetBussCount() const;

    // The first free voice, claimed and sent to `type`'s bus; null when all
    // are in use (no voice is stolen).
    VoiceInstance* ClaimVoice(BussType type);
    VoiceInstance& GetVoice(int index) { return m_voices[index]; }

    // One pass: the voice pass, then every bus's gain function.
    void Service(float dt);
    void MixVoices(float dt);
    // Stops the worker; the caller must not hold the audio lock, which the
    // worker takes.
    void ShutDown();
    bool HasWorker() const { return bool(m_worker); }

    int GetRealVoiceLimit() const { return m_realVoiceLimit; }

private:
    std::shared_ptr<AudioBuss> m_masterBuss;
    std::vector<std::shared_ptr<AudioBuss>> m_busses;
    // Guards the bus list.
    mutable std::mutex m_bussListLock;
    VoiceInstance m_voices[VOICE_COUNT];
    shared_ptr<MixerWorker> m_worker;
    float m_rankingTimer = UPDATE_TIME_DELTA;
    int m_realVoiceLimit;
    uint32_t m_bufferLength;
};

}  // namespace tvk::hal::audio
