#include "hal/audio/audio_mixer.h"

#include "hal/audio/audio_api.h"
#include "hal/audio/mixer_worker.h"
#include "hal/task/task_runner.h"

namespace tvk::hal::audio {

AudioMixer::AudioMixer(AudioAPI& api, const AudioSystemStartParams& params)
    : m_masterBuss(std::make_shared<AudioBuss>(BUSS_MASTER, params.m_sampleRate, 2, 1.0f, int(params.m_bufferLength),
                                               true)),
      m_realVoiceLimit(int(params.m_realVoiceLimit)),
      m_bufferLength(params.m_bufferLength) {
    m_busses.push_back(m_masterBuss);
    // Not started when the name was never declared (the runner logs it).
    m_worker = getTaskRunner().AddTask(MixerWorker::TASK_NAME, make_shared<MixerWorker>());
    if (m_worker) m_worker->Init(&api);
}

AudioMixer::~AudioMixer() { ShutDown(); }

void AudioMixer::AddBuss(BussType type, unsigned rate, int channels, float priority, BussType parentType,
                         const AudioBuss::GainFunction& gainFn) {
    if (GetBuss(type)) return;
    auto buss = std::make_shared<AudioBuss>(type, rate, channels, priority, int(m_bufferLength), false);
    buss->AddRouting(GetBuss(parentType));
    if (gainFn) buss->SetUpdateGainFunction(gainFn);
    std::lock_guard<std::mutex> lock(m_bussListLock);
    m_busses.push_back(std::move(buss));
}

const std::shared_ptr<AudioBuss>& AudioMixer::GetBuss(BussType type) const {
    std::lock_guard<std::mutex> lock(m_bussListLock);
    for (const std::shared_ptr<AudioBuss>& buss : m_busses) {
        if (buss->GetBussID() == type) return buss;
    }
    return AudioBuss::NullAudioBuss;
}

size_t AudioMixer::GetBussCount() const {
    std::lock_guard<std::mutex> lock(m_bussListLock);
    return m_busses.size();
}

void AudioMixer::Service(float dt) {
    MixVoices(dt);
    std::lock_guard<std::mutex> lock(m_bussListLock);
    for (const std::shared_ptr<AudioBuss>& buss : m_busses) buss->Service();
}

void AudioMixer::MixVoices(float dt) {
    m_rankingTimer -= dt;
    if (m_rankingTimer <= 0.0f) m_rankingTimer = UPDATE_TIME_DELTA;
    m_masterBuss->PreMix();
    // No voices yet: what reaches the master bus is written there directly.
    m_masterBuss->PostMix();
}

void AudioMixer::ShutDown() {
    if (!m_worker) return;
    getTaskRunner().RemoveTask(m_worker);
    m_worker.reset();
}

}  // namespace tvk::hal::audio
