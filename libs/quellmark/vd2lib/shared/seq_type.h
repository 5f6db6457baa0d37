#pragma once
// An animation sequence as its players step it: frame-based (a delay in
// ticks per frame) or key-framed (a length in ticks).
#include <cstdint>
#include <vector>

namespace tvk::quellmark::configdecoder {

class SeqType {
public:
    bool IsKeyFramed() const { return m_keyFramed; }
    // The key-framed length in ticks.
    int32_t GetDuration() const { return m_duration; }
    int32_t GetFrameCount() const { return static_cast<int32_t>(m_frameDelays.size()); }
    // 0 outside the frames.
    int32_t GetFrameDelay(int32_t frame) const {
        return frame >= 0 && frame < GetFrameCount() ? m_frameDelays[static_cast<size_t>(frame)] : 0;
    }

    std::vector<int32_t> m_frameDelays;
    bool m_keyFramed = false;
    int32_t m_duration = 0;
    // How far a looping player steps back from the end (-1: none, so it
    // starts again at the first frame).
    int32_t m_loopOffset = -1;
};

}  // namespace tvk::quellmark::configdecoder
