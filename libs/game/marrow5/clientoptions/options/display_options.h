#pragma once
// The engine's options that are not graphics quality: the sound volumes, the
// window mode with its full-screen size, frame-rate limits, render and
// interface scale, brightness, v-sync, language, haptics, cursors, rich
// presence, subtitles, the diagnostics overlay and the device capability
// override mask. Those without an apply step only keep a value the game reads.
#include "game/marrow5/audio/sound_manager.h"
#include "game/marrow5/clientoptions/options/graphics_options.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class DebugOverlay;
}

namespace tvk::game::option {

// An option that exists only for the default kind of client.
template <class Base>
class DefaultClientOnly : public Base {
public:
    using Base::Base;
    bool IsAvailable(OptionClient client) const override { return client == OPTION_CLIENT_DEFAULT; }
};

class Volume final : public Option<int> {
public:
    Volume(graphics::MW7Core* core, Settings* settings, const char* name, SoundVolumeClass volumeClass)
        : Option(core, settings, name, {0, 255}), m_volumeClass(volumeClass) {}
    int GetDefault() const override { return m_volumeClass == VOLUME_MASTER ? 255 : 127; }
    SoundVolumeClass GetVolumeClass() const { return m_volumeClass; }

protected:
    void ApplySettingImpl(graphics::MW7Core*, graphics::EffectManager*, int) override;

private:
    SoundVolumeClass m_volumeClass;
};

// The class shares its name with the value type, which is spelled
// ::tvk::WindowMode here.
class WindowMode final : public DefaultClientOnly<Option<::tvk::WindowMode>> {
public:
    WindowMode(graphics::MW7Core* core, Settings* settings, const char* name);
    ::tvk::WindowMode GetDefault() const override { return WINDOW_MODE_RESIZABLE; }
    bool IsModifiable(const graphics::MW7Core*) const override;
    // Enters full screen at the view's native resolution when the mode is
    // Fullscreen; the stored size is replaced by that resolution.
    bool ApplyFullscreenMode(graphics::MW7Core* core);
    void SetFullscreenResolution(int32_t width, int32_t height) {
        m_fullscreenWidth = width;
        m_fullscreenHeight = height;
    }
    void GetFullscreenResolution(int32_t& width, int32_t& height) const {
        width = m_fullscreenWidth;
        height = m_fullscreenHeight;
    }

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager*, ::tvk::WindowMode) override;
    void OnSaveSetting() override;
    void OnLoadSetting(graphics::MW7Core*, graphics::EffectManager*) override;

private:
    int32_t m_fullscreenWidth = 0;
    int32_t m_fullscreenHeight = 0;
};

class MaxForegroundFps final : public Option<int> {
public:
    MaxForegroundFps(graphics::MW7Core* core, Settings* settings, const char* name)
        : Option(core, settings, name, {5, 300}) {}
    // The display's refresh rate plus a margin, read each time.
    int GetDefault() const override;
};

class MaxBackgroundFps final : public Option<int> {
public:
    MaxBackgroundFps(graphics::MW7Core* core, Settings* settings, const char* name)
        : Option(core, settings, name, {5, 300}) {}
    int GetDefault() const override { return 15; }
};

// A percentage given to the core's scale manager. Raw integers are clamped as
// signed numbers, so a negative one gives the smallest scale, not the largest.
class ScaleOption : public Option<unsigned int> {
public:
    ScaleOption(graphics::MW7Core* core, Settings* settings, const char* name, math::Range<unsigned int> range)
        : Option(core, settings, name, range) {}
    unsigned int GetDefault() const override { return 100; }
    bool CanSetRawValue(int value) const override { return value >= 0 && CanSetValue(unsigned(value)); }
    void SetRawValue(int value, graphics::MW7Core* core, graphics::EffectManager* effects) override {
        SetValue(unsigned(std::max(value, 0)), core, effects, false);
    }
};

class GameRenderScale final : public ScaleOption {
public:
    GameRenderScale(graphics::MW7Core* core, Settings* settings, const char* name)
        : ScaleOption(core, settings, name, {30, 200}) {}

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager*, unsigned int) override;
};

class InterfaceScale final : public ScaleOption {
public:
    InterfaceScale(graphics::MW7Core* core, Settings* settings, const char* name)
        : ScaleOption(core, settings, name, {10, 400}) {}

protected:
    void ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager*, unsigned int) override;
};

class Brightness final : public Option<EnumBrightness> {
public:
    Brightness(graphics::MW7Core* core, Settings* settings, const char* name)
        : Option(core, settings, name, {BRIGHTNESS_0, BRIGHTNESS_4}) {}
    EnumBrightness GetDefault() const override { return BRIGHTNESS_2; }
};

class VSync final : public Option<render::VSyncMode> {
public:
    VSync(graphics::MW7Core* core, Settings* settings, const char* name);
    render::VSyncMode GetDefault() const override { return render::VSYNC_MODE_OFF; }
};

class Language final : public DefaultClientOnly<Option<LanguageID>> {
public:
    Language(graphics::MW7Core* core, Settings* settings, const char* name)
        : DefaultClientOnly(core, settings, name, {LANGUAGE_ENGLISH, LANGUAGE_PORTUGUESE_BR}) {}
    LanguageID GetDefault() const override { return LANGUAGE_ENGLISH; }

protected:
    // A new language is written at once, whether or not the store is saved.
    void ApplySettingImpl(graphics::MW7Core*, graphics::EffectManager*, LanguageID) override { SaveSetting(); }
};

class HapticFeedback final : public DefaultClientOnly<Toggle> {
public:
    HapticFeedback(graphics::MW7Core* core, Settings* settings, const char* name)
        : DefaultClientOnly(core, settings, name, {OPTION_OFF, OPTION_ON}) {}
    EnumOptionToggle GetDefault() const override { return OPTION_OFF; }

protected:
    void ApplySettingImpl(graphics::MW7Core*, graphics::EffectManager*, EnumOptionToggle) override;
};

class CustomCursors final : public DefaultClientOnly<Toggle> {
public:
    CustomCursors(graphics::MW7Core* core, Settings* settings, const char* name)
        : DefaultClientOnly(core, settings, name, {OPTION_OFF, OPTION_ON}) {}
};

class RichPresence final : public DefaultClientOnly<Toggle> {
public:
    RichPresence(graphics::MW7Core* core, Settings* settings, const char* name)
        : DefaultClientOnly(core, settings, name, {OPTION_OFF, OPTION_ON}) {}
};

class CutsceneSubtitles final : public Toggle {
public:
    CutsceneSubtitles(graphics::MW7Core* core, Settings* settings, const char* name)
        : Toggle(core, settings, name, {OPTION_OFF, OPTION_ON}) {}
};

class Diagnostics final : public Toggle {
public:
    Diagnostics(graphics::MW7Core* core, Settings* settings, const char* name)
        : Toggle(core, settings, name, {OPTION_OFF, OPTION_ON}) {}
    // Shows the overlay the owner attached, with its graphs and without
    // expansion on mouse-over, or hides it; nothing without one.
    void UpdateDiagnosticsVisibility();

    shared_ptr<DebugOverlay> m_debugOverlay;

protected:
    void ApplySettingImpl(graphics::MW7Core*, graphics::EffectManager*, EnumOptionToggle) override {
        UpdateDiagnosticsVisibility();
    }
};

class RenderDeviceCapsOverride final : public Option<unsigned char> {
public:
    RenderDeviceCapsOverride(graphics::MW7Core* core, Settings* settings, const char* name)
        : Option(core, settings, name, {0, 255}) {}
    unsigned char GetDefault() const override { return 0; }
};

}  // namespace tvk::game::option
