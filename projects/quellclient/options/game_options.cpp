/*
 * Hands the session's option values to the haptics service, the sound system and the minimenu.
 * Construction settles the haptics switch alone; the volume and minimenu values reach the client
 * once BindHandlers runs, so the client has to exist by then.
 */
#include "quellclient/options/game_options.h"

#include "hal/haptics/haptics.h"
#include "quellclient/client/client.h"

namespace tvk::quellmark::option {

GameOptions::GameOptions(bool hapticsEnabled)
    : m_hapticsEnabled(hapticsEnabled),
      m_hapticOnOp(*this, "HapticOnOp", hal::Haptics::Instance().GetEnabled()),
      m_hapticOnDrag(*this, "HapticOnDrag", hal::Haptics::Instance().GetEnabled()),
      m_hapticOnMinimenuOpen(*this, "HapticOnMinimenuOpen", hal::Haptics::Instance().GetEnabled()),
      m_hapticOnMinimenuEntryHover(*this, "HapticOnMinimenuEntryHover", hal::Haptics::Instance().GetEnabled()) {
    hal::Haptics::Instance().SetEnabled(hapticsEnabled);
}

void GameOptions::SetHapticsEnabled(bool enabled) {
    m_hapticsEnabled = enabled;
    hal::Haptics::Instance().SetEnabled(enabled);
}

void GameOptions::BindHandlers() {
    if (Client* client = Client::Instance()) m_midiVolume.Bind([client](const int32_t&) { client->GetSoundSystem().OnMidiVolumeChanged(); });
    if (Client* client = Client::Instance()) {
        minimenu::Minimenu& menu = client->GetMinimenu();
        // Both handlers keep a reference to the minimenu, which must live as long as they stay
        // bound.
        m_drawMinimenuHeader.Bind([&menu](const bool& draw) { menu.SetDrawHeader(draw); });
        m_minimenuMouseStartIndex.Bind([&menu](const int32_t& index) { menu.SetStartHoverIndex(index); });
    }
    // Bind runs nothing, so this pass is what delivers the values held now.
    ForEachOption([](IOption& option) { option.TriggerValueChangedHandler(); });
}

}  // namespace tvk::quellmark::option
