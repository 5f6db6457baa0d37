/*
 * Drives mixing from a realtime-priority task, doing nothing until an API is set and its renderer
 * is running.
 */
#include "hal/audio/mixer_worker.h"

#include <mutex>

#include "hal/audio/audio_api.h"
#include "hal/audio/audio_mixer.h"
#include "hal/audio/audio_renderer.h"

namespace tvk::hal::audio {

MixerWorker::MixerWorker() : Task(TASK_THREAD_PRIORITY_REALTIME) { SetInterval(1); }

void MixerWorker::OnInterval(float dtSeconds, uint64_t) {
    if (m_api == nullptr) return;
    // Held from the lookup to the end, because Shutdown takes the mixer out of the renderer under
    // this lock.
    std::lock_guard<std::mutex> lock(AudioRenderer::m_audioMutex);
    AudioRenderer* renderer = m_api->GetRenderer();
    if (renderer == nullptr || renderer->GetMixer() == nullptr ||
        renderer->GetState() != AudioRenderer::STATE_RUNNING) {
        return;
    }
    renderer->GetMixer()->Service(dtSeconds);
    m_api->ServiceAudio(dtSeconds);
}

}  // namespace tvk::hal::audio
