/*
 * Runs the mixing pass over a fixed array of voices and keeps the list of buses they are sent to.
 * Service first ranks and mixes the voices into the master bus, then polls the gain functions, so
 * a gain polled in one pass comes after that pass's mix. The bus list has its own mutex, while
 * voices are guarded by the renderer's voice mutex; ClaimVoice and Service take the two one after
 * the other.
 */
#include "hal/audio/audio_mixer.h"

#include <algorithm>

#include "hal/audio/audio_api.h"
#include "hal/audio/audio_renderer.h"
#include "hal/audio/mixer_worker.h"
#include "hal/task/task_runner.h"

namespace tvk::hal::audio {

AudioMixer::AudioMixer(AudioAPI& api, const AudioSystemStartParams& params)
    : m_masterBuss(std::make_shared<AudioBuss>(BUSS_MASTER, params.m_sampleRate, 2, 1.0f, int(params.m_bufferLength),
                                               true)),
      m_realVoiceLimit(int(params.m_realVoiceLimit)),
      m_bufferLength(params.m_bufferLength) {
    // Listed like any other bus, so GetBuss finds the master and AddBuss ignores a second one.
    m_busses.push_back(m_masterBuss);
    // Voices are set up before the worker task is added, because its passes go through them.
    for (VoiceInstance& voice : m_voices) voice.Init(api.GetRenderer(), VOICE_OUTPUT_SAMPLES);
    // Not started when the name was never declared (the runner logs it).
    m_worker = getTaskRunner().AddTask(MixerWorker::TASK_NAME, make_shared<MixerWorker>());
    if (m_worker) m_worker->Init(&api);
}

AudioMixer::~AudioMixer() { ShutDown(); }

void AudioMixer::AddBuss(BussType type, unsigned rate, int channels, float priority, BussType parentType,
                         const AudioBuss::GainFunction& gainFn) {
    if (GetBuss(type)) return;
    auto buss = std::make_shared<AudioBuss>(type, rate, channels, priority, int(m_bufferLength), false);
    // The parent must have been added earlier; otherwise the null bus is routed and the chain's
    // gain ends here.
    buss->AddRouting(GetBuss(parentType));
    if (gainFn) buss->SetUpdateGainFunction(gainFn);
    // Taken only now, because GetBuss above locks the same mutex, which is not recursive.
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

VoiceInstance* AudioMixer::ClaimVoice(BussType type) {
    const std::shared_ptr<AudioBuss>& destination = GetBuss(type);
    std::lock_guard<std::mutex> lock(AudioRenderer::m_voiceInstanceGuardMutex);
    for (VoiceInstance& voice : m_voices) {
        if (!voice.IsFree()) continue;
        // Claimed under the voice mutex, so two callers cannot get the same voice.
        voice.Claim();
        voice.SetSend(m_masterBuss, destination);
        return &voice;
    }
    return nullptr;
}

void AudioMixer::MixVoices(float dt) {
    m_rankingTimer -= dt;
    m_masterBuss->PreMix();
    {
        std::lock_guard<std::mutex> lock(AudioRenderer::m_voiceInstanceGuardMutex);
        if (m_rankingTimer <= 0.0f) {
            // Restarts the full period without carrying over the overshoot.
            m_rankingTimer = UPDATE_TIME_DELTA;
            VoiceInstance* ranked[VOICE_COUNT];
            for (int i = 0; i < VOICE_COUNT; ++i) ranked[i] = &m_voices[i];
            // A stable sort keeps voices of equal priority in array order, so ties do not trade
            // places between rankings.
            std::stable_sort(std::begin(ranked), std::end(ranked), [](const VoiceInstance* a, const VoiceInstance* b) {
                return a->GetPriority() > b->GetPriority();
            });
            int playing = 0;
            for (VoiceInstance* voice : ranked) {
                if (!voice->IsPlaying()) continue;
                // Persistent voices stay real at any rank, but still count toward the ranks of
                // those after them.
                if (voice->IsPersistent()) {
                    voice->SetVirtual(false);
                } else if (playing >= SUSPEND_RANK) {
                    // Here 57 playing voices rank higher, so the 58th and later are suspended
                    // unless persistent. The voice mutex is already held.
                    voice->SuspendLocked();
                } else {
                    // With a limit of 32, the first 31 playing voices are real and the 32nd onward
                    // are virtual.
                    voice->SetVirtual(playing + 1 >= m_realVoiceLimit);
                }
                ++playing;
            }
        }
        for (VoiceInstance& voice : m_voices) {
            voice.Update(dt);
            voice.MixSend();
        }
    }
    m_masterBuss->PostMix();
}

void AudioMixer::ShutDown() {
    // Null when the task never started or was already stopped, so the destructor may follow an
    // explicit call.
    if (!m_worker) return;
    getTaskRunner().RemoveTask(m_worker);
    m_worker.reset();
}

}  // namespace tvk::hal::audio
