/*
 * Carries the values of options outside graphics quality to the systems that act on them: the
 * sound manager, full-screen switching, the core's scale manager, haptics and the debug overlay.
 * The window-mode and v-sync constructors narrow their ranges to what the window or device reports
 * at that moment. Apply steps read the value through GetValue() and ignore their argument.
 * Entering full screen is a separate call, because applying the window mode only ever leaves it.
 */
#include "game/marrow5/clientoptions/options/display_options.h"

#include "game/marrow5/display/fullscreen.h"
#include "graphics/marrow7/gui/debugoverlay/debug_overlay.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/hardware/hardware_info.h"
#include "hal/haptics/haptics.h"
#include "hal/render/device/render_device.h"
#include "hal/render/device/render_device_caps.h"
#include "hal/window/opengl_view.h"
#include "hal/window/window.h"

namespace tvk::game::option {

void Volume::ApplySettingImpl(graphics::MW7Core*, graphics::EffectManager*, int) {
    SoundManager* sound = SoundManager::InstancePtr();
    if (sound == nullptr) {
        LOG_WARN("Could not apply setting %s because the sound manager is unavailable", GetName());
        return;
    }
    // The range 0 to 255 fits the byte cast exactly; a wider range would wrap here, 256 becoming
    // 0.
    sound->SetVolume(m_volumeClass, int(uint8_t(GetValue())));
}

// ---- Window mode ----

namespace {

// The window of the primary render context's view.
const Window* PrimaryWindow() {
    render::RenderDevice* device = render::RenderDevice::InstancePtr();
    render::RenderContext* context = device != nullptr ? device->GetPrimaryRenderContext() : nullptr;
    if (context == nullptr || context->GetDesc().m_View == nullptr) return nullptr;
    return context->GetDesc().m_View->GetWindow();
}

// Without a device, context, view or window the answer is no, so callers need no null checks of
// their own.
bool WindowSupportsFullScreen() {
    const Window* window = PrimaryWindow();
    return window != nullptr && window->SupportsFullScreen();
}

}  // namespace

WindowMode::WindowMode(graphics::MW7Core* core, Settings* settings, const char* name)
    : DefaultClientOnly(core, settings, name, {WINDOW_MODE_SMALL, WINDOW_MODE_FULLSCREEN}) {
    // Decided once, from the window present at construction. IsModifiable asks again on each call,
    // so the two can differ if the window changes later.
    if (!WindowSupportsFullScreen()) m_Range = {WINDOW_MODE_SMALL, WINDOW_MODE_RESIZABLE};
    m_maxLowestValue = m_Range.GetMax();
}

bool WindowMode::IsModifiable(const graphics::MW7Core*) const { return WindowSupportsFullScreen(); }

void WindowMode::ApplySettingImpl(graphics::MW7Core*, graphics::EffectManager*, ::tvk::WindowMode) {
    if (GetValue() == WINDOW_MODE_FULLSCREEN) return;  // entered through ApplyFullscreenMode
    // Runs for every windowed mode without checking whether the window is full screen at the time.
    render::RenderDevice* device = render::RenderDevice::InstancePtr();
    if (device != nullptr && device->GetPrimaryRenderContext() != nullptr) {
        fullscreen::ExitFullscreen(*device->GetPrimaryRenderContext());
    }
}

bool WindowMode::ApplyFullscreenMode(graphics::MW7Core*) {
    if (GetValue() != WINDOW_MODE_FULLSCREEN) return false;
    render::RenderContext& context = graphics::MW7Core::GetRenderContext();
    int width = 0;
    int height = 0;
    fullscreen::GetAvailableResolution(width, height, 0, context);
    // The size is stored before the attempt, so it is kept even when EnterFullscreen returns
    // false.
    m_fullscreenWidth = width;
    m_fullscreenHeight = height;
    return fullscreen::EnterFullscreen(width, height, context);
}

void WindowMode::OnSaveSetting() {
    m_settings->SetValue("FullScreenWidth", int64_t(m_fullscreenWidth));
    m_settings->SetValue("FullScreenHeight", int64_t(m_fullscreenHeight));
}

// A missing key leaves its member as it was, 0 in a new object. The keys must match those in
// OnSaveSetting.
void WindowMode::OnLoadSetting(graphics::MW7Core*, graphics::EffectManager*) {
    int64_t stored = 0;
    if (m_settings->GetInteger64Impl(stored, "FullScreenWidth")) m_fullscreenWidth = int32_t(stored);
    if (m_settings->GetInteger64Impl(stored, "FullScreenHeight")) m_fullscreenHeight = int32_t(stored);
}

// ---- Frame rates, scales, v-sync, haptics ----

int MaxForegroundFps::GetDefault() const { return hardware::HardwareInfo::GetRefreshRate() + 10; }

void GameRenderScale::ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager*, unsigned int) {
    // The scale manager takes a factor here: 100 percent becomes 1.0, and the range 30 to 200
    // becomes 0.3 to 2.0. The interface scale below is passed on as the plain percentage.
    if (core != nullptr) core->GetScaleManager().SetGameScale(float(GetValue()) * 0.01f);
}

void InterfaceScale::ApplySettingImpl(graphics::MW7Core* core, graphics::EffectManager*, unsigned int) {
    if (core != nullptr) core->GetScaleManager().RequestInterfaceScaleOverride(GetValue());
}

// Starts with Off as the sole value and widens only if the device can control v-sync. Adaptive is
// -1, below Off, so it extends the range downwards as the minimum.
VSync::VSync(graphics::MW7Core* core, Settings* settings, const char* name)
    : Option(core, settings, name, {render::VSYNC_MODE_OFF, render::VSYNC_MODE_OFF}) {
    const render::RenderDeviceCaps& caps = OptionDeviceCaps();
    if (caps.m_VSyncControl) {
        m_Range = {caps.m_AdaptiveVSync ? render::VSYNC_MODE_ADAPTIVE : render::VSYNC_MODE_OFF,
                   render::VSYNC_MODE_QUARTER};
    }
    m_maxLowestValue = m_Range.GetMax();
}

void HapticFeedback::ApplySettingImpl(graphics::MW7Core*, graphics::EffectManager*, EnumOptionToggle) {
    hal::Haptics::Instance().SetEnabled(GetValue() == OPTION_ON);
}

// ---- Diagnostics ----

constexpr uint32_t kDiagnosticsSection = 19;

// An overlay attached after the option was applied stays as it is until this is called again. When
// showing, the graphs and section are set up before the overlay becomes visible.
void Diagnostics::UpdateDiagnosticsVisibility() {
    if (!m_debugOverlay) return;
    if (GetValue() != OPTION_ON) {
        m_debugOverlay->SetShow(false);
        return;
    }
    m_debugOverlay->ShowGraphs();
    m_debugOverlay->SetExpandGraphs(false);
    // The diagnostics section; the overlays of this program have none, so
    // this shows nothing more.
    m_debugOverlay->ShowSection(DebugOverlaySection::SectionType(kDiagnosticsSection));
    m_debugOverlay->SetShow(true);
}

}  // namespace tvk::game::option
