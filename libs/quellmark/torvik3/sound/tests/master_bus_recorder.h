#pragma once
// The engine output half as the classic player meets it, for tests that
// follow sound to the master bus: an application that never opens a window
// (the render core needs one, its audio facades nothing of it) and a
// recorder of everything written into the master bus.
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "framework/graphicsapp/graphics_app.h"
#include "hal/audio/audio_api.h"
#include "hal/audio/audio_buffer.h"
#include "hal/audio/audio_mixer.h"
#include "hal/audio/audio_renderer.h"
#include "hal/input/input.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "wait_for.h"

namespace tvk::quellmark::sound::test {

class AudioOnlyApp final : public tvk::GraphicsApp {
public:
    tvk::input::Input* GetInputHAL() override { return &m_input; }
    bool OnMainInit(const tvk::SystemInitParams&) override { return true; }
    void MainLogic(bool) override {}
    void MainDraw(float) override {}
    tvk::input::Input m_input;
};

// Everything written into the master bus's two channels from now on, read
// while it waits there: the recorder must look more often than the output
// drains the buffered samples.
class MasterBusRecorder {
public:
    explicit MasterBusRecorder(tvk::quellmark::QuellRenderCore_Impl& core)
        : m_master(*core.GetAudioAPI().GetRenderer()->GetMixer()->GetMasterBuss()->GetBuffer()) {
        std::lock_guard<std::mutex> lock(tvk::hal::audio::AudioRenderer::m_audioMutex);
        m_lastWrite = m_master.GetWriteOffsetSamples(0);
    }

    // False when samples were drained before they were seen.
    bool Poll() {
        std::lock_guard<std::mutex> lock(tvk::hal::audio::AudioRenderer::m_audioMutex);
        const int size = m_master.GetMaximumSamples();
        const int write = m_master.GetWriteOffsetSamples(0);
        const int fresh = (write - m_lastWrite + size) % size;
        if (fresh > m_master.GetNumberSamplesCanBeRead(0)) return false;
        for (int i = 0; i < fresh; ++i) {
            const int index = (m_lastWrite + i) % size;
            m_left.push_back(m_master.GetData(0)[index]);
            m_right.push_back(m_master.GetData(1)[index]);
        }
        m_lastWrite = write;
        return true;
    }

    std::vector<float> m_left;
    std::vector<float> m_right;

private:
    const tvk::hal::audio::AudioBuffer& m_master;
    int m_lastWrite = 0;
};

// Waits for the output to be past its start, where the device takes its
// first buffers at once (faster than any recorder can look): until one
// recorder has followed `frames` frames into the master bus without missing
// any, a recorder that missed some giving way to a new one. False when none
// has within the bound, which only a stalled output reaches.
inline bool WaitForSteadyOutput(tvk::quellmark::QuellRenderCore_Impl& core, size_t frames = 4096) {
    std::optional<MasterBusRecorder> recorder;
    return tvk::test::WaitFor(
        [&] {
            if (!recorder) recorder.emplace(core);
            if (!recorder->Poll()) recorder.reset();
            return recorder && recorder->m_left.size() >= frames;
        },
        std::chrono::seconds(10), std::chrono::milliseconds(2));
}

}  // namespace tvk::quellmark::sound::test
