#pragma once
// The settings that belong to this computer rather than to the account,
// kept in the text preferences file "preferences_client.dat" in the root
// storage folder: one "Name value" line per option. The file is read when
// the store is made and written again on the first tick after any change
// (and on the first tick of all, so a missing file gets the defaults).
// Logic thread only.
#include <string>

#include "quellclient/options/option.h"

namespace tvk {
class File;
}

namespace tvk::quellmark::option {

class DeviceOptions : public OptionStore {
public:
    static constexpr const char* LOG_PREFIX = "PREFS: ";

    // Reads the preferences file (the historic one of modeName when only
    // that exists); without either the defaults are written at once.
    explicit DeviceOptions(const std::string& modeName = "");

    bool GetHideUserName() const { return m_hideUserName.GetValue(); }
    void SetHideUserName(bool hide) { m_hideUserName.SetValue(hide, true); }
    void ToggleHideUserName() { SetHideUserName(!GetHideUserName()); }
    bool GetMuteTitleScreen() const { return m_muteTitleScreen.GetValue(); }
    void SetMuteTitleScreen(bool mute) { m_muteTitleScreen.SetValue(mute, true); }
    void ToggleMuteTitleScreen() { SetMuteTitleScreen(!GetMuteTitleScreen()); }
    // What runs when the title sound options change (null handlers unbind).
    void BindTitleSoundHandlers(Option<bool>::Handler mute, Option<int32_t>::Handler volume) {
        m_muteTitleScreen.Bind(std::move(mute));
        m_titleVolume.Bind(std::move(volume));
    }
    const std::string& GetCachedUserName() const { return m_cachedUserName.GetValue(); }
    void SetCachedUserName(const std::string& name) { m_cachedUserName.SetValue(name, true); }
    int32_t GetLastWorldId() const { return m_lastWorldId.GetValue(); }
    void SetLastWorldId(int32_t id) { m_lastWorldId.SetValue(id, true); }
    int32_t GetDefaultWorldId() const { return m_defaultWorldId.GetValue(); }
    void SetDefaultWorldId(int32_t id) { m_defaultWorldId.SetValue(id, true); }
    int32_t GetTermsAndPrivacyVersion() const { return m_termsAndPrivacy.GetValue(); }
    void SetTermsAndPrivacyVersion(int32_t version) { m_termsAndPrivacy.SetValue(version, true); }
    bool GetFullscreen() const { return m_fullscreen.GetValue(); }
    void ToggleFullscreen() { m_fullscreen.SetValue(!m_fullscreen.GetValue(), true); }
    int32_t GetTitleVolume() const { return m_titleVolume.GetValue(); }
    void SetTitleVolume(int32_t volume) { m_titleVolume.SetValue(volume, true); }
    // The master volume as a factor 0..1 of every final sound volume.
    float GetMasterVolume() const { return float(m_masterVolume.GetValue()) * 0.01f; }
    void SetMasterVolume(int32_t percent) { m_masterVolume.SetValue(percent, true); }
    void BindMasterVolumeHandler(Option<int32_t>::Handler handler) { m_masterVolume.Bind(std::move(handler)); }

    // Saves when anything changed since the last save.
    void MainLogic() override;
    void OnOptionValueChanged(IOption*) override { m_dirty = true; }

    // The text format, line by line; always true.
    bool InitFromFile(File& file);
    void SaveToFile();
    static std::string GetFileName();

private:
    bool m_dirty = true;
    Option<bool> m_hideUserName {*this, "HideUserName", false};
    Option<bool> m_muteTitleScreen {*this, "MuteTitleScreen", false};
    Option<std::string> m_cachedUserName {*this, "CachedUserName", "", OPTION_FLAG_NO_CONSOLE_SET | OPTION_FLAG_NO_CONSOLE_LIST};
    Option<int32_t> m_lastWorldId {*this, "LastWorldId", 0, OPTION_FLAG_NO_CONSOLE_SET | OPTION_FLAG_NO_CONSOLE_LIST};
    Option<int32_t> m_defaultWorldId {*this, "DefaultWorldId", -1, OPTION_FLAG_NO_CONSOLE_SET | OPTION_FLAG_NO_CONSOLE_LIST};
    Option<int32_t> m_termsAndPrivacy {*this, "TermsAndPrivacy", -1, OPTION_FLAG_NO_CONSOLE_SET | OPTION_FLAG_NO_CONSOLE_LIST};
    Option<bool> m_fullscreen {*this, "Fullscreen", false};
    RangeOption<int32_t> m_titleVolume {*this, "TitleVolume", 0, 100, 25};
    RangeOption<int32_t> m_masterVolume {*this, "MasterVolume", 0, 100, 100};
};

}  // namespace tvk::quellmark::option
