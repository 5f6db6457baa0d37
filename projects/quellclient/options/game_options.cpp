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

void GameOptions::BindHandlers() {
    if (Client* client = Client::Instance()) m_midiVolume.Bind([client](const int32_t&) { client->OnMidiVolumeChanged(); });
    // "DrawMinimenuHeader" and "MinimenuMouseStartIndex" are bound to the
    // client's minimenu here once the client has one; until then setting
    // them changes the options only.
    ForEachOption([](IOption& option) { option.TriggerValueChangedHandler(); });
}

}  // namespace tvk::quellmark::option
