#pragma once
// The settings of the account's game session that the client keeps in
// memory only, starting from their defaults each session: so far the music,
// sound-effect and ambient-sound volumes (0..100), which the server sets
// through client variables and the client's final volumes read. Logic
// thread only.
#include "quellclient/options/option.h"

namespace tvk::quellmark::option {

class GameOptions : public OptionStore {
public:
    int32_t GetMidiVolume() const { return m_midiVolume.GetValue(); }
    void SetMidiVolume(int32_t volume) { m_midiVolume.SetValue(volume, true); }
    int32_t GetWaveVolume() const { return m_waveVolume.GetValue(); }
    void SetWaveVolume(int32_t volume) { m_waveVolume.SetValue(volume, true); }
    int32_t GetAmbientVolume() const { return m_ambientVolume.GetValue(); }
    void SetAmbientVolume(int32_t volume) { m_ambientVolume.SetValue(volume, true); }
    // What runs when the music volume changes (null unbinds).
    void BindMidiVolumeHandler(Option<int32_t>::Handler handler) { m_midiVolume.Bind(std::move(handler)); }

    void OnOptionValueChanged(IOption*) override {}

private:
    RangeOption<int32_t> m_midiVolume {*this, "MidiVolume", 0, 100, 25};
    RangeOption<int32_t> m_waveVolume {*this, "WaveVolume", 0, 100, 50};
    RangeOption<int32_t> m_ambientVolume {*this, "AmbientVolume", 0, 100, 50};
};

}  // namespace tvk::quellmark::option
