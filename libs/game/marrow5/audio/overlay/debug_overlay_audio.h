#pragma once
// The debug overlay's audio section: a live trace of the two output channels
// on a dark panel, and under it the engine sound manager's counters, each
// coloured from green to red as it nears its limit. Its "Display Audio"
// check box turns the audio output's trace recording on and off; the
// section shows only while recording.
#include "graphics/marrow7/gui/debugoverlay/debug_overlay_section.h"

namespace tvk::game {
class SoundManager;
}

namespace tvk {

class DebugOverlayAudio : public DebugOverlaySection {
public:
    static constexpr uint32_t PANEL_COLOUR = 0x00000040u;
    static constexpr uint32_t CHANNEL_COLOURS[2] = {0x40FF4000u, 0xFF808000u};
    static constexpr int COUNTER_LINES = 6;

    DebugOverlayAudio(DebugOverlay& overlay, bool show);

    void Draw(uint64_t timeMs, int x, int y) override;
    bool Update(uint64_t timeMs) override;
    void RegisterTweakyVars(tweak::Container& container) override;
    void SetHeight(int lineHeight) override;

    // The counters' source; none draws them as zeros.
    void SetSoundManager(game::SoundManager* manager) { m_soundManager = manager; }
    bool GetDisplayAudio() const { return m_displayAudio; }
    // Turns the trace recording on or off.
    void SetDisplayAudio(bool display);
    // The "Display Audio" box's handler: changed follows the box, shown
    // sets the box from the section.
    void OnDisplayAudioEvent(const tweak::Event& event);
    int GetPanelWidth() const { return m_panelWidth; }

private:
    void DrawTrace(int x, int y);
    void DrawCounters(int x, int y);

    game::SoundManager* m_soundManager = nullptr;
    bool m_displayAudio = false;
    int m_lineHeight = 0;
    int m_panelWidth = 0;
};

}  // namespace tvk
