#pragma once
// The engine audio library's mixing task "MixerWorker": every millisecond,
// under the audio lock, it services the mixer and lets the renderer refill
// a drained output buffer from the master bus.
#include "hal/task/task.h"

namespace tvk::hal::audio {

class AudioAPI;

class MixerWorker final : public Task {
public:
    static constexpr const char* TASK_NAME = "MixerWorker";

    MixerWorker();
    void Init(AudioAPI* api) { m_api = api; }

protected:
    void OnInterval(float dtSeconds, uint64_t nowNS) override;

private:
    AudioAPI* m_api = nullptr;
};

}  // namespace tvk::hal::audio
