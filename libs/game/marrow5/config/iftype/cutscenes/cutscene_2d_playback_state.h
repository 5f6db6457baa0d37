#pragma once
// The clock of the playing 2-D cutscene: playback time advanced by the
// frames that drew it, two independent pause reasons (the user's and the
// system's, while a needed resource loads) and whether it was drawn since
// the last frame. While paused the clock shows the time it was paused at.
#include <cstdint>

namespace tvk::game {

class Cutscene2DPlaybackState {
public:
    bool IsPaused() const { return (m_flags & (PAUSED_BY_USER | PAUSED_BY_SYSTEM)) != 0; }
    bool IsPausedByUser() const { return (m_flags & PAUSED_BY_USER) != 0; }
    bool IsPausedBySystem() const { return (m_flags & PAUSED_BY_SYSTEM) != 0; }
    bool WasDisplayedRecently() const { return (m_flags & DISPLAYED_RECENTLY) != 0; }
    float GetPlaybackTimeSec() const { return IsPaused() ? m_pauseTimeSec : m_playbackTimeSec; }
    // The running clock, whatever the pause shows.
    float GetUnpausedPlaybackTimeSec() const { return m_playbackTimeSec; }

    void Advance(float dt) {
        if (!IsPaused()) m_playbackTimeSec += dt;
    }
    void SetPausedByUser(bool paused) {
        if (!IsPaused()) m_pauseTimeSec = m_playbackTimeSec;
        SetFlag(PAUSED_BY_USER, paused);
    }
    void SetPausedBySystem(bool paused, float t) {
        if (!IsPaused()) m_pauseTimeSec = t;
        SetFlag(PAUSED_BY_SYSTEM, paused);
    }
    void SetDisplayedRecently(bool displayed) { SetFlag(DISPLAYED_RECENTLY, displayed); }
    void Reset() { *this = Cutscene2DPlaybackState(); }

private:
    enum : uint8_t { PAUSED_BY_USER = 1, PAUSED_BY_SYSTEM = 2, DISPLAYED_RECENTLY = 4 };
    void SetFlag(uint8_t flag, bool on) { m_flags = on ? uint8_t(m_flags | flag) : uint8_t(m_flags & ~flag); }

    uint8_t m_flags = 0;
    float m_playbackTimeSec = 0.0f;
    float m_pauseTimeSec = 0.0f;
};

}  // namespace tvk::game
