#pragma once
// A stream for the sound tests: adds a constant to every sample it mixes,
// counts what it mixed and pretended, and can leave its mixer after a given
// number of frames, as a finished sound does.
#include <atomic>
#include <vector>

#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/pcm_stream.h"

namespace tvk::quellmark::sound::test {

class ConstantStream final : public PCMStream {
public:
    explicit ConstantStream(int value, int cost = 1, int framesToLive = -1)
        : m_value(value), m_cost(cost), m_framesToLive(framesToLive) {}

    int SelfMixCost() override { return m_cost; }
    void DoMix(int* buffer, int offset, int frames) override {
        for (int i = offset * m_channels; i < (offset + frames) * m_channels; ++i) buffer[i] += m_value;
        m_mixed += frames;
        Age(frames);
    }
    void PretendToMix(int frames) override {
        m_pretended += frames;
        Age(frames);
    }

    int m_value;
    int m_cost;
    int m_framesToLive;
    int m_channels = 1;
    std::atomic<int> m_mixed {0};
    std::atomic<int> m_pretended {0};

private:
    void Age(int frames) {
        if (m_framesToLive < 0) return;
        m_framesToLive -= frames;
        if (m_framesToLive <= 0) RemoveFromMixer();
    }
};

// A list's streams, front to back.
inline std::vector<PCMStream*> Children(const PCMStreamList& list) {
    std::vector<PCMStream*> out;
    for (PCMStream* s = list.Front().get(); s != nullptr; s = PCMStreamList::Next(*s).get()) out.push_back(s);
    return out;
}

// A mixer's streams, front to back.
inline std::vector<PCMStream*> Children(const Mixer& mixer) { return Children(mixer.GetStreams()); }

}  // namespace tvk::quellmark::sound::test
