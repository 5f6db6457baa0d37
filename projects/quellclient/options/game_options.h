#pragma once
// The settings of the game session that the client keeps in memory only,
// starting from their defaults each session: roof removal, the haptic
// feedback switches, the minimenu's behaviour, the music, sound-effect and
// ambient volumes (which the server sets through client variables), the
// chat timestamp mode and the camera's drag sensitivity. Scripts reach them
// by id. Logic thread only.
#include <cstdint>

#include "quellclient/options/option.h"
#include "quellclient/options/script_option.h"

namespace tvk::quellmark::option {

class GameOptions : public OptionStore {
public:
    // The four haptic options start from the haptics service's switch as it
    // is now; then the switch follows the flag (the client's mobile mode).
    explicit GameOptions(bool hapticsEnabled = false);

    bool GetRemoveRoof() const { return m_removeRoof.GetValue(); }
    void SetRemoveRoof(bool remove) { m_removeRoof.SetValue(remove, true); }
    void ToggleRemoveRoof() { SetRemoveRoof(!GetRemoveRoof()); }
    // The client's mobile mode: haptics on, with the platform's switch.
    void SetHapticsEnabled(bool enabled);
    // False without haptics whatever the option holds.
    bool GetHapticOnOp() const { return m_hapticsEnabled && m_hapticOnOp.GetValue(); }
    bool GetHapticOnDrag() const { return m_hapticsEnabled && m_hapticOnDrag.GetValue(); }
    bool GetHapticOnMinimenuOpen() const { return m_hapticsEnabled && m_hapticOnMinimenuOpen.GetValue(); }
    bool GetHapticOnMinimenuHover() const { return m_hapticsEnabled && m_hapticOnMinimenuEntryHover.GetValue(); }
    int32_t GetMinimenuLongPressTime() const { return m_minimenuLongPressTime.GetValue(); }
    int32_t GetMidiVolume() const { return m_midiVolume.GetValue(); }
    void SetMidiVolume(int32_t volume) { m_midiVolume.SetValue(volume, true); }
    int32_t GetWaveVolume() const { return m_waveVolume.GetValue(); }
    void SetWaveVolume(int32_t volume) { m_waveVolume.SetValue(volume, true); }
    int32_t GetAmbientVolume() const { return m_ambientVolume.GetValue(); }
    void SetAmbientVolume(int32_t volume) { m_ambientVolume.SetValue(volume, true); }
    int32_t GetChatTimestampMode() const { return m_chatTimestampMode.GetValue().mode; }
    void SetChatTimestampMode(int32_t mode) { m_chatTimestampMode.SetValue(ChatTimestampModeValue {mode}, true); }
    float GetCameraSensitivity() const { return m_cameraSensitivity.GetValue(); }
    void SetCameraSensitivity(float sensitivity) { m_cameraSensitivity.SetValue(sensitivity, true); }
    bool GetDrawMinimenuHeader() const { return m_drawMinimenuHeader.GetValue(); }
    int32_t GetMinimenuMouseStartIndex() const { return m_minimenuMouseStartIndex.GetValue(); }
    void SetMinimenuMouseStartIndex(int32_t index) { m_minimenuMouseStartIndex.SetValue(index, true); }

    IScriptOption* GetScriptOption(GameOptionScriptID id) const { return OptionStore::GetScriptOption(id); }
    bool IsSettingExposed(GameOptionScriptID id) const { return GetScriptOption(id) != nullptr; }

    // The music volume to the client, the two minimenu options to the
    // client's minimenu when it has one; then every handler once, in name
    // order.
    void BindHandlers();

    void OnOptionValueChanged(IOption*) override {}
    void ValidateOptionLoaded(const IOption*) const override {}

private:
    bool m_hapticsEnabled;
    Option<bool> m_removeRoof {*this, "RemoveRoof", false};
    Option<bool> m_hapticOnOp;
    Option<bool> m_hapticOnDrag;
    Option<bool> m_hapticOnMinimenuOpen;
    Option<bool> m_hapticOnMinimenuEntryHover;
    Option<int32_t> m_minimenuLongPressTime {*this, "MinimenuLongPressTime", 600};
    RangeOption<int32_t> m_midiVolume {*this, "MidiVolume", 0, 100, 25};
    RangeOption<int32_t> m_waveVolume {*this, "WaveVolume", 0, 100, 50};
    RangeOption<int32_t> m_ambientVolume {*this, "AmbientVolume", 0, 100, 50};
    Option<ChatTimestampModeValue> m_chatTimestampMode {*this, "ChatTimestampMode", ChatTimestampModeValue {0}};
    RangeOption<float> m_cameraSensitivity {*this, "CameraSensitivity", 0.1f, 4.0f, 2.0f};
    Option<bool> m_drawMinimenuHeader {*this, "DrawMinimenuHeader", true};
    Option<int32_t> m_minimenuMouseStartIndex {*this, "MinimenuMouseStartIndex", 0};

    ScriptOption<bool, GameOptionScriptID> m_scriptRemoveRoof {1, m_removeRoof};
    ScriptOption<int32_t, GameOptionScriptID> m_scriptMidiVolume {7, m_midiVolume};
    ScriptOption<int32_t, GameOptionScriptID> m_scriptWaveVolume {8, m_waveVolume};
    ScriptOption<int32_t, GameOptionScriptID> m_scriptAmbientVolume {9, m_ambientVolume};
    ScriptOption<ChatTimestampModeValue, GameOptionScriptID> m_scriptChatTimestampMode {10, m_chatTimestampMode};
    ScriptOption<float, GameOptionScriptID> m_scriptCameraSensitivity {11, m_cameraSensitivity};
    ScriptOption<bool, GameOptionScriptID> m_scriptDrawMinimenuHeader {12, m_drawMinimenuHeader};
    ScriptOption<int32_t, GameOptionScriptID> m_scriptMinimenuMouseStartIndex {13, m_minimenuMouseStartIndex};
};

}  // namespace tvk::quellmark::option
