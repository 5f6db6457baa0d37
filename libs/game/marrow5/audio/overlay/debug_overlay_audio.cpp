/*
 * Draws the two channels' recent output as line traces and lists the sound manager's counters
 * below them. The check box, SetDisplayAudio, Update and Draw all meet in one static flag of
 * AudioRenderer, which also gates the manager's own counter refresh. SetHeight must have given a
 * line height before the panel can have a size. Each Draw first reads the animated height and
 * alpha, and the trace and counters are laid out from those values.
 */
#include "game/marrow5/audio/overlay/debug_overlay_audio.h"

#include <algorithm>
#include <vector>

#include "game/marrow5/audio/sound_manager.h"
#include "graphics/marrow7/gui/debugoverlay/debug_overlay.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/audio/audio_renderer.h"
#include "math/colour/colour_storage.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"

namespace tvk {
namespace {

using hal::audio::AudioRenderer;

constexpr uint32_t kPlainColour = 0xFFFFFFFFu;

// Green at 0, red at the limit.
uint32_t Gradient(int value, int limit) {
    math::ColourStorage8888<math::RGBA8StorageLayout> c;
    c.SetRedGreenGradient(value, limit, 0);
    return c.GetValue();
}

}  // namespace

DebugOverlayAudio::DebugOverlayAudio(DebugOverlay& overlay, bool show) : DebugOverlaySection(overlay, AUDIO, show) {
    m_alphaTransition = float(CONTRACTED_ALPHA);
}

void DebugOverlayAudio::SetHeight(int lineHeight) {
    DebugOverlaySection::SetHeight(lineHeight);
    m_lineHeight = lineHeight;
    // The height moves to its target over TRANSITION_MS, so Draw has to sample it each frame
    // instead of using lineHeight directly.
    m_heightTransition.SetValue(float(lineHeight), int64_t(TRANSITION_MS), m_overlay.Now());
    m_width = 5 * lineHeight;
}

bool DebugOverlayAudio::Update(uint64_t) { return AudioRenderer::m_debugShowAudio.load(); }

void DebugOverlayAudio::SetDisplayAudio(bool display) {
    m_displayAudio = display;
    // The flag is static and so shared by all sections, while m_displayAudio is this section's own
    // copy, used to set the box.
    AudioRenderer::m_debugShowAudio.store(display);
}

void DebugOverlayAudio::OnDisplayAudioEvent(const tweak::Event& event) {
    // The cast is unchecked and comes before the event's name is tested, so this handler may be
    // attached to check boxes only.
    auto* box = static_cast<tweak::CheckBox*>(event.control.get());
    if (event.name == tweak::Event::Changed) SetDisplayAudio(box->IsTicked());
    if (event.name == tweak::Event::Shown) box->SetTicked(m_displayAudio);
}

void DebugOverlayAudio::RegisterTweakyVars(tweak::Container& container) {
    // The handler captures a bare this, so the section has to outlive the box's events.
    container.AddCheckBox(
        "Display Audio", [this](const tweak::Event& e) { OnDisplayAudioEvent(e); }, m_displayAudio);
}

void DebugOverlayAudio::Draw(uint64_t timeMs, int x, int y) {
    // Starting again from the transition's value drops the counter lines that the previous Draw
    // added to m_height; otherwise the section would grow every frame.
    m_height = int(m_heightTransition.GetValue(timeMs));
    m_alpha = int(m_alphaTransition.GetValue(timeMs));
    // With a line height of 12, a sampled height of 12 gives a width of 60, while any other height
    // gives ten times itself, such as 60 for 6.
    m_panelWidth = m_height == m_lineHeight ? 5 * m_height : 10 * m_height;
    m_overlay.GetMW7Core().GetGUIManager().AddColouredRectangle(x - m_panelWidth, y, m_panelWidth, m_height,
                                                                PANEL_COLOUR, graphics::GUIManager::BLEND_ALPHA);
    DrawTrace(x, y);
    // Taken before the counters extend m_height, so the mouse area covers the trace panel alone.
    m_mouseRect = math::Rect<int>(x - m_panelWidth, y, m_panelWidth, m_height - 1);
    if (!AudioRenderer::m_debugShowAudio.load()) return;
    DrawCounters(x, y + m_height);
    m_height += COUNTER_LINES * m_overlay.GetLineHeight();
}

void DebugOverlayAudio::DrawTrace(int x, int y) {
    graphics::GUIManager& gui = m_overlay.GetMW7Core().GetGUIManager();
    const float centre = float(y) + float(m_height) / 2.0f;
    const float half = float(m_height) / 2.0f;
    for (int channel = 0; channel < 2; ++channel) {
        const std::vector<float> samples = AudioRenderer::GetDebugHistory(channel);  // newest first
        // The channel colours have a zero low byte, so the OR puts the current alpha there
        // unchanged.
        const uint32_t colour = CHANNEL_COLOURS[channel] | uint32_t(m_alpha);
        // One sample takes one pixel column, so the panel's width caps the count. The inner max
        // keeps a negative width from turning into a huge size_t.
        const size_t count = std::min(samples.size(), size_t(std::max(m_panelWidth, 0)));
        float column = float(x);
        // Each line joins a sample to the next older one, going left from the right edge; with
        // fewer than two samples nothing is drawn.
        for (size_t i = 1; i < count; ++i) {
            // A sample of 0.5 reaches the panel's edge: with y 100 and height 20, centre is 110,
            // half is 10, and the line ends at 120. Louder samples run past the panel.
            gui.AddGeneralLine(column, centre + 2.0f * samples[i - 1] * half, column - 1.0f,
                               centre + 2.0f * samples[i] * half, 1.0f, colour, graphics::GUIManager::BLEND_ALPHA,
                               false);
            column -= 1.0f;
        }
    }
}

void DebugOverlayAudio::DrawCounters(int x, int y) {
    game::SoundManager::SoundManagerDebugData data;
    if (m_soundManager != nullptr) {
        m_soundManager->UpdateDebugData();
        data = m_soundManager->GetDebugData();
    }
    const int instances = int(game::SoundManager::INSTANCE_POOL_SIZE);
    struct Line {
        const char* format;
        int value;
        int limit;  // -1: the plain colour
        // Must agree with the format: true passes two arguments to sprintf, false only one.
        bool withLimit;
        int shownLimit;
    };
    // COUNTER_LINES also sizes the section in Draw and bounds the loop below, so it has to change
    // together with the entries here.
    const Line lines[COUNTER_LINES] = {
        {"SoundInstances : (%u/%i)", data.m_instanceCount, instances, true, instances},
        {"Unowned SoundInstances : (%u)", data.m_instancesNotOwned, instances - data.m_instanceCount, false, 0},
        {"Playing SoundInstances : (%u/%i)", data.m_playingInstances, 56, true, 56},
        {"Active Decoders : (%u/%i)", data.m_activeDecoders, 10, true, 6},
        {"Loading SoundResources : (%u)", data.m_loadingResources, -1, false, 0},
        {"SoundResource Cache Size : (%u%%)", data.m_cacheUsePercent, 100, false, 0},
    };
    const int lineHeight = m_overlay.GetLineHeight();
    Text text;
    for (int i = 0; i < COUNTER_LINES; ++i) {
        const Line& l = lines[i];
        if (l.withLimit) {
            text.sprintf(l.format, unsigned(l.value), l.shownLimit);
        } else {
            text.sprintf(l.format, unsigned(l.value));
        }
        const uint32_t colour = l.limit < 0 ? kPlainColour : Gradient(l.value, l.limit);
        DrawTextString(text, x, y + i * lineHeight, colour, SHADOW, graphics::FontAlign::RIGHT_BOTTOM);
    }
}

}  // namespace tvk
