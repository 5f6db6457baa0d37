/*
 * Decides when a failed audio output may be tried again, by a doubling delay or a new-device
 * event. The caller asks ShouldTry, makes the try itself and reports it through Failed or
 * Succeeded. Failed takes a hold on the audio system with a device watch, and ShouldTry drops it
 * before allowing the next try. The mutex guards this state, while the watch only sets an atomic
 * flag.
 */
#include "hal/audio/audio_output_retry.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "hal/audio/alsa_silence.h"
#include "hal/audio/audio_output.h"
#include "logger/logger.h"

namespace tvk::hal::audio {

namespace {

// A steady clock keeps the delays right when the system's time is changed.
int64_t SteadyMillis() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

AudioOutputRetry::AudioOutputRetry() : AudioOutputRetry(&SteadyMillis) {}

AudioOutputRetry::AudioOutputRetry(Clock clock) : m_clock(std::move(clock)) {}

AudioOutputRetry::~AudioOutputRetry() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Removes the event watch too, which holds a pointer to this object.
    ReleaseAudioSystem();
}

bool AudioOutputRetry::ShouldTry() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failures == 0) return true;
    // Reading the flag also clears it, so one report brings one early try.
    const bool added = m_deviceAdded.exchange(false);
    if (!added && m_clock() < m_nextTryMs) return false;
    // Said with the try's outcome: a retry is one line.
    m_triedForNewDevice = added;
    ReleaseAudioSystem();
    return true;
}

void AudioOutputRetry::Failed(const char* reason) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (reason == nullptr || reason[0] == 0) reason = "no reason given";
    if (m_failures == 0) {
        LOG_INFO("No audio output: %s; running without sound", reason);
    } else {
        LOG_DEBUG("Still no audio output%s: %s", m_triedForNewDevice ? " with the new device" : "", reason);
    }
    ++m_failures;
    // Gives 1000, 2000, 4000 and so on to 32000, then 60000 instead of 64000.
    m_delayMs = m_delayMs == 0 ? FIRST_DELAY_MS : std::min(m_delayMs * 2, MAX_DELAY_MS);
    // The delay runs from the reported failure, not from the start of the try.
    m_nextTryMs = m_clock() + m_delayMs;
    // Comes after the count is raised, which HoldAudioSystem reads to choose whether to silence
    // ALSA.
    HoldAudioSystem();
}

void AudioOutputRetry::Succeeded() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failures != 0) LOG_INFO("Audio output opened after %d failed tries", m_failures);
    m_failures = 0;
    m_delayMs = 0;
    m_nextTryMs = 0;
    // Drops a report left from the failed run, so it cannot cut short the first delay of a later
    // one.
    m_deviceAdded.store(false);
    ReleaseAudioSystem();
}

bool AudioOutputRetry::IsWaiting() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failures != 0;
}

int64_t AudioOutputRetry::GetDelayMs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_delayMs;
}

// Runs on the thread that pushes the event. It takes no mutex, so it cannot block on a method here
// that holds it.
int AudioOutputRetry::WatchDevices(void* user, SDL_Event* event) {
    if (event->type == SDL_AUDIODEVICEADDED && event->adevice.iscapture == 0)
        static_cast<AudioOutputRetry*>(user)->NoteDeviceAdded();
    return 0;
}

void AudioOutputRetry::HoldAudioSystem() {
    // At most one hold is kept however many failures follow, to match the single quit in
    // ReleaseAudioSystem.
    if (m_holding) return;
    // The driver's start after a retry has nothing new to say either.
    const ScopedAlsaSilence alsaQuiet(m_failures > 1);
    // Without a driver at all there is nothing to watch: the delay alone
    // brings the next try.
    if (!StartAudioSystem()) return;
    SDL_AddEventWatch(&AudioOutputRetry::WatchDevices, this);
    m_holding = true;
}

void AudioOutputRetry::ReleaseAudioSystem() {
    if (!m_holding) return;
    // The watch goes first, so no event reaches this object through it while the audio system
    // stops.
    SDL_DelEventWatch(&AudioOutputRetry::WatchDevices, this);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_holding = false;
}

}  // namespace tvk::hal::audio
