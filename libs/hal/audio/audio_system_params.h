#pragma once
// What the audio system is started with: the start parameters and the gain
// callbacks of the five routed buses.
#include <cstdint>
#include <functional>

namespace tvk::hal::audio {

struct AudioSystemStartParams {
    uint32_t m_realVoiceLimit = 56;
    uint32_t m_sampleRate = 44100;
    // Samples per channel of the master bus ring.
    uint32_t m_bufferLength = 4096;
    // Frames per output period.
    uint32_t m_outputPeriod = 1024;
};

// One gain function per routed bus, in the order SFX, MUSIC, MUSIC_LOGIN,
// AMBIENT, VOICEOVER; each may be empty.
struct AudioOptionsCallbacks {
    using GainFunction = std::function<float()>;
    static constexpr int COUNT = 5;
    GainFunction m_callbacks[COUNT];
};

}  // namespace tvk::hal::audio
