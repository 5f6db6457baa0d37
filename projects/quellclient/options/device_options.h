#pragma once
// The settings that belong to this computer rather than to the account,
// kept in the text preferences file "preferences_client.dat" in the root
// storage folder: one "Name value" line per option. The file is read when
// the store is made (an older packed file once, when only that exists) and
// written again on the first tick after any change (and on the first tick of
// all, so a missing file gets the defaults). A start-up instance serves only
// the saved window position while the window is made, and keeps the other
// lines of the file when it saves. Logic thread only.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "logger/said_until_success.h"
#include "quellclient/options/option.h"
#include "quellclient/options/script_option.h"

namespace tvk {
class File;
}

namespace tvk::quellmark::option {

// A text value of the preferences file: one line, readable back by the
// file's rules (so no CR, LF or NUL, and no quote that would end a quoted
// value early).
class PreferenceTextOption : public Option<std::string> {
public:
    using Option<std::string>::Option;
    bool IsValidValue(const std::string& value) const override;
};

class DeviceOptions : public OptionStore {
public:
    static constexpr const char* LOG_PREFIX = "PREFS: ";
    static constexpr int64_t WINDOW_POSITION_DELAY_MS = 500;

    // Reads the preferences file; without one the defaults are written at
    // once. The client's game mode names the historic file, and its mobile
    // mode lowers the draw distance default and raises the gamma's
    // brightness (desktop, and no historic name, without a client).
    explicit DeviceOptions(bool isStartup = false);

    bool GetHideUserName() const { return m_hideUserName.GetValue(); }
    void SetHideUserName(bool hide) { m_hideUserName.SetValue(hide, true); }
    void ToggleHideUserName() { SetHideUserName(!GetHideUserName()); }
    ClientWindowMode GetWindowMode() const { return m_windowMode.GetValue(); }
    void SetWindowMode(ClientWindowMode mode) { m_windowMode.SetValue(mode, true); }
    ScaledUIQuality GetUIQuality() const { return m_uiQuality.GetValue(); }
    void SetUIQuality(ScaledUIQuality quality) { m_uiQuality.SetValue(quality, true); }
    bool GetMuteTitleScreen() const { return m_muteTitleScreen.GetValue(); }
    void SetMuteTitleScreen(bool mute) { m_muteTitleScreen.SetValue(mute, true); }
    void ToggleMuteTitleScreen() { SetMuteTitleScreen(!GetMuteTitleScreen()); }
    bool GetDisplayFps() const { return m_displayFps.GetValue(); }
    void SetDisplayFps(bool display) { m_displayFps.SetValue(display, true); }
    void ToggleDisplayFps() { SetDisplayFps(!GetDisplayFps()); }
    int32_t GetFpsLimit() const { return m_fpsLimit.GetValue(); }
    void SetFpsLimit(int32_t fps) { m_fpsLimit.SetValue(fps, true); }
    int32_t GetBrightness() const { return m_brightness.GetValue(); }
    void SetBrightness(int32_t brightness) { m_brightness.SetValue(brightness, true); }
    const std::string& GetScreenshotPath() const { return m_screenshotPath.GetValue(); }
    void SetScreenshotPath(const std::string& path) { m_screenshotPath.SetValue(path, true); }
    const std::string& GetCachedUserName() const { return m_cachedUserName.GetValue(); }
    void SetCachedUserName(const std::string& name) { m_cachedUserName.SetValue(name, true); }
    int32_t GetLastWorldId() const { return m_lastWorldId.GetValue(); }
    void SetLastWorldId(int32_t id) { m_lastWorldId.SetValue(id, true); }
    int32_t GetDefaultWorldId() const { return m_defaultWorldId.GetValue(); }
    void SetDefaultWorldId(int32_t id) { m_defaultWorldId.SetValue(id, true); }
    int32_t GetWindowWidth() const { return m_windowWidth.GetValue(); }
    // A caller setting both sizes runs the handler with the second only, so
    // the window is applied once.
    void SetWindowWidth(int32_t width, bool trigger) { m_windowWidth.SetValue(width, trigger); }
    int32_t GetWindowHeight() const { return m_windowHeight.GetValue(); }
    void SetWindowHeight(int32_t height, bool trigger) { m_windowHeight.SetValue(height, trigger); }
    bool GetWindowTopmost() const { return m_windowTopmost.GetValue(); }
    void SetWindowTopmost(bool topmost) { m_windowTopmost.SetValue(topmost, true); }
    int32_t GetDrawDistance() const { return m_drawDistance.GetValue(); }
    void SetDrawDistance(int32_t distance) { m_drawDistance.SetValue(distance, true); }
    const WindowSavedPosition& GetWindowSavedPosition() const { return m_windowSavedPosition.GetValue(); }
    // Lands 500 ms later, so a window being dragged rewrites the file once
    // after it rests.
    void SetWindowSavedPosition(const WindowSavedPosition& record) {
        m_windowSavedPosition.SetValueDeferred(record, WINDOW_POSITION_DELAY_MS, true);
    }
    int32_t GetTermsAndPrivacyVersion() const { return m_termsAndPrivacy.GetValue(); }
    void SetTermsAndPrivacyVersion(int32_t version) { m_termsAndPrivacy.SetValue(version, true); }
    bool GetDisplayBuildInfo() const { return m_displayBuildInfo.GetValue(); }
    void ToggleDisplayBuildInfo() { m_displayBuildInfo.SetValue(!m_displayBuildInfo.GetValue(), true); }
    int32_t GetSideBarsWidth() const { return m_sideBarsWidth.GetValue(); }
    void SetSideBarsWidth(int32_t width) { m_sideBarsWidth.SetValue(width, true); }
    bool GetFullscreen() const { return m_fullscreen.GetValue(); }
    void ToggleFullscreen() { m_fullscreen.SetValue(!m_fullscreen.GetValue(), true); }
    int32_t GetTitleVolume() const { return m_titleVolume.GetValue(); }
    void SetTitleVolume(int32_t volume) { m_titleVolume.SetValue(volume, true); }
    int32_t GetAntialiasingSampleLevel() const { return m_antiAliasingSampleLevel.GetValue(); }
    void SetAntialiasingSampleLevel(int32_t level) { m_antiAliasingSampleLevel.SetValue(level, true); }
    hal::Haptics::ImpactStrength GetHapticFeedbackStrength() const { return m_hapticFeedbackStrength.GetValue(); }
    void SetHapticFeedbackStrength(hal::Haptics::ImpactStrength strength) {
        m_hapticFeedbackStrength.SetValue(strength, true);
    }
    // The master volume as a factor 0..1 of every final sound volume.
    float GetMasterVolume() const { return float(m_masterVolume.GetValue()) * 0.01f; }
    void SetMasterVolume(int32_t percent) { m_masterVolume.SetValue(percent, true); }
    // The master volume alone, for a store handed over before BindHandlers.
    void BindMasterVolumeHandler(Option<int32_t>::Handler handler) { m_masterVolume.Bind(std::move(handler)); }

    // (100 - brightness) x 0.005 + 0.5: 1.0 at 0, 0.5 at 100.
    float GetGamma() const;

    // Binds every option to the client operation that applies it, then runs
    // each handler once in name order so the loaded values take effect.
    void BindHandlers();

    IScriptOption* GetScriptOption(DeviceOptionScriptID id) const { return OptionStore::GetScriptOption(id); }
    bool IsSettingExposed(DeviceOptionScriptID id) const { return GetScriptOption(id) != nullptr; }
    bool IsStartupOption(const char* name) const { return m_startupOptions.count(name) != 0; }
    bool IsStartup() const { return m_isStartup; }
    bool IsDirty() const { return m_dirty; }

    // The Fullscreen option follows the window, then deferred values land,
    // then the file is saved when anything changed since the last save; a
    // failed save is tried again on a later tick.
    void MainLogic() override;
    // A change of the window's full-screen state that the option did not ask
    // for becomes its value (its handler run, the title screen's box
    // showing it): the option, the key and the manager are one state. A
    // window that does not carry the option's ask out (a manager that takes
    // no window full screen) is such a change.
    void FollowWindowFullScreen();
    void OnOptionValueChanged(IOption*) override { m_dirty = true; }
    void ValidateOptionLoaded(const IOption* option) const override;

    // The text format, line by line; always true.
    bool InitFromFile(File& file);
    // The older packed format; false when the bytes cannot be a packed file.
    bool InitFromLegacyFormat(const std::vector<uint8_t>& bytes);
    // False when the file could not be written; the failure is said (with
    // the file and the system's reason) once, and again only after a save
    // has succeeded.
    bool SaveToFile();
    static std::string GetFileName();

private:
    bool ApplyLegacyFields(const std::vector<uint8_t>& bytes);
    std::vector<std::string> KeptLinesForStartup() const;

    std::string m_fileName;
    bool m_dirty = true;
    // After a failed save: the safe-clock time of the next try.
    int64_t m_nextSaveTry = 0;
    // Whether the failed saves since the last good one have been said.
    logger::SaidUntilSuccess m_saveFailure;
    bool m_isStartup;
    bool m_mobileMode;
    // The window's full-screen state at the last tick, once one was read,
    // or the state the option asked of it since.
    bool m_windowFullScreenSeen = false;
    bool m_windowFullScreen = false;
    // The window's place and the size the client asks for, read before the
    // window is made so that it is made at the size it keeps.
    std::set<std::string> m_startupOptions {"WindowSavedPosition", "WindowWidth", "WindowHeight"};

    static constexpr uint32_t INTERNAL = OPTION_FLAG_NO_CONSOLE_SET | OPTION_FLAG_NO_CONSOLE_LIST;

    Option<bool> m_hideUserName {*this, "HideUserName", false};
    Option<ClientWindowMode> m_windowMode {*this, "WindowMode", CLIENT_WINDOW_MODE_RESIZABLE};
    Option<ScaledUIQuality> m_uiQuality {*this, "UIQuality", ScaledUIQuality::LANCZOS2};
    Option<bool> m_muteTitleScreen {*this, "MuteTitleScreen", false};
    Option<bool> m_displayFps {*this, "DisplayFps", false};
    RangeOption<int32_t> m_fpsLimit {*this, "FpsLimit", 0, INT32_MAX, 0};
    RangeOption<int32_t> m_brightness {*this, "Brightness", 0, 100, 55};
    PreferenceTextOption m_screenshotPath;
    PreferenceTextOption m_cachedUserName {*this, "CachedUserName", "", INTERNAL};
    Option<int32_t> m_lastWorldId {*this, "LastWorldId", 0, INTERNAL};
    Option<int32_t> m_defaultWorldId {*this, "DefaultWorldId", -1, INTERNAL};
    RangeOption<int32_t> m_windowWidth {*this, "WindowWidth", 765, INT32_MAX, 800};
    RangeOption<int32_t> m_windowHeight {*this, "WindowHeight", 503, INT32_MAX, 600};
    Option<bool> m_windowTopmost {*this, "WindowTopmost", false};
    RangeOption<int32_t> m_drawDistance;
    Option<WindowSavedPosition> m_windowSavedPosition {*this, "WindowSavedPosition", WindowSavedPosition {}, INTERNAL};
    Option<int32_t> m_termsAndPrivacy {*this, "TermsAndPrivacy", -1, INTERNAL};
    Option<bool> m_displayBuildInfo {*this, "DisplayBuildInfo", false};
    Option<int32_t> m_sideBarsWidth {*this, "SideBarsWidth", 0};
    Option<bool> m_fullscreen {*this, "Fullscreen", false};
    RangeOption<int32_t> m_titleVolume {*this, "TitleVolume", 0, 100, 25};
    RangeOption<int32_t> m_antiAliasingSampleLevel;
    Option<hal::Haptics::ImpactStrength> m_hapticFeedbackStrength {*this, "HapticFeedbackStrength",
                                                                   hal::Haptics::STRENGTH_LIGHT};
    RangeOption<int32_t> m_masterVolume {*this, "MasterVolume", 0, 100, 100};

    ScriptOption<bool, DeviceOptionScriptID> m_scriptHideUserName {2, m_hideUserName};
    ScriptOption<bool, DeviceOptionScriptID> m_scriptMuteTitleScreen {3, m_muteTitleScreen};
    ScriptOption<bool, DeviceOptionScriptID> m_scriptDisplayFps {4, m_displayFps};
    ScriptOption<int32_t, DeviceOptionScriptID> m_scriptFpsLimit {5, m_fpsLimit};
    ScriptOption<int32_t, DeviceOptionScriptID> m_scriptBrightness {6, m_brightness};
    ScriptOption<int32_t, DeviceOptionScriptID> m_scriptWindowWidth {10, m_windowWidth};
    ScriptOption<int32_t, DeviceOptionScriptID> m_scriptWindowHeight {11, m_windowHeight};
    ScriptOption<bool, DeviceOptionScriptID> m_scriptWindowTopmost {12, m_windowTopmost};
    ScriptOption<int32_t, DeviceOptionScriptID> m_scriptDefaultWorldId {13, m_defaultWorldId};
    ScriptOption<int32_t, DeviceOptionScriptID> m_scriptDrawDistance {14, m_drawDistance};
    ScriptOption<ScaledUIQuality, DeviceOptionScriptID> m_scriptUIQuality {15, m_uiQuality};
    ScriptOption<bool, DeviceOptionScriptID> m_scriptDisplayBuildInfo {16, m_displayBuildInfo};
    ScriptOption<bool, DeviceOptionScriptID> m_scriptFullscreen {17, m_fullscreen};
    ScriptOption<int32_t, DeviceOptionScriptID> m_scriptAntiAliasingSampleLevel {20, m_antiAliasingSampleLevel};
    ScriptOption<int32_t, DeviceOptionScriptID> m_scriptMasterVolume {19, m_masterVolume};
};

}  // namespace tvk::quellmark::option
