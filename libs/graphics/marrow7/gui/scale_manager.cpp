/*
 * Turns override requests (percent, resolution or DPI) into one number, m_interfaceScaleOverride,
 * in interface units per back-buffer pixel, where 0 means no override. The requests share that
 * field, so the latest one replaces the others. UpdateInterfaceScaleFactors derives the cached
 * scale, zoom and inverse factors from it, the back-buffer size and the zoom rectangle, and the
 * conversions then read those caches. A changed factor only raises m_backBufferUpdatePending; the
 * back buffer is resized later, in MainDraw. The cached factors hold for the size last seen, so a
 * size change has to be followed by another update, as OnWindowResize does.
 */
#include "graphics/marrow7/gui/scale_manager.h"

#include <algorithm>
#include <cmath>

#include "core/assert.h"
#include "logger/logger.h"
#include "math/scalar/scalar.h"

namespace tvk::graphics {

// The host is queried during construction and kept by reference, so it must be usable already and
// outlive the manager.
ScaleManager::ScaleManager(Host& host, bool registerWithDevice)
    : render::RenderDeviceCallback(registerWithDevice, 1), m_host(host) {
    m_subScaleFactor = m_baseScale;
    UpdateInterfaceScaleFactors();
}

void ScaleManager::UpdateInterfaceScaleFactors() {
    const unsigned bw = m_host.GetBackBufferWidth();
    const unsigned bh = m_host.GetBackBufferHeight();
    // Without a size the ratios below would divide by zero, so the previous factors stay in force.
    if (bw == 0 || bh == 0) return;
    const float W = float(bw);
    const float H = float(bh);
    unsigned w = bw;
    unsigned h = bh;
    const float o = m_interfaceScaleOverride;
    if (o > 0.0f) {
        w = unsigned(math::RoundFloatToInt(o * W));
        h = unsigned(math::RoundFloatToInt(o * H));
        // Raises the size to at least 800 x 600 at the screen's aspect. Fixing one side can leave
        // the other short, hence the loop: 0.25 on 1920 x 1080 gives 480 x 270, then 800 x 450,
        // then 1067 x 600.
        while (w < OVERRIDE_INTERFACE_SCALE_LIMIT_WIDTH || h < OVERRIDE_INTERFACE_SCALE_LIMIT_HEIGHT) {
            if (w < OVERRIDE_INTERFACE_SCALE_LIMIT_WIDTH) {
                h = unsigned(math::RoundFloatToInt(H * float(OVERRIDE_INTERFACE_SCALE_LIMIT_WIDTH) / W));
                w = OVERRIDE_INTERFACE_SCALE_LIMIT_WIDTH;
            } else {
                w = unsigned(math::RoundFloatToInt(float(OVERRIDE_INTERFACE_SCALE_LIMIT_HEIGHT) * W / H));
                h = OVERRIDE_INTERFACE_SCALE_LIMIT_HEIGHT;
            }
        }
    }
    // Rounding makes the two ratios differ slightly; the larger one keeps either side from
    // dropping below the size just computed. Without an override the result is exactly 1.
    const float t = std::max(float(w) / W, float(h) / H);
    const float subScale = t > m_baseScale ? t / m_baseScale : m_baseScale;
    float u = 1.0f;
    if (m_zoomRect.width != 0) {
        // The smaller ratio keeps the whole zoom rectangle on screen: 960 x 540 on an unscaled
        // 1920 x 1080 gives 2, while 960 x 270 also gives 2 because its width is the limit.
        u = std::min(float(math::RoundFloatToInt(W * t)) / float(m_zoomRect.width),
                     float(math::RoundFloatToInt(H * t)) / float(m_zoomRect.height));
    }
    if (t != m_interfaceScale || u != m_zoomFactor) {
        m_zoomFactor = u;
        m_invZoomFactor = 1.0f / u;
        m_interfaceScale = t;
        m_invInterfaceScale = 1.0f / t;
        m_zoomedInterfaceScale = t / u;
        m_invZoomedInterfaceScale = u / t;
        m_backBufferUpdatePending = true;
    }
    if (subScale != m_subScaleFactor) {
        m_subScaleFactor = subScale;
        m_backBufferUpdatePending = true;
    }
}

void ScaleManager::MainLogic() {
    // Zero marks that nothing is waiting. Several requests made before this call collapse into the
    // last one.
    if (m_requestedScalePercent != 0) {
        SetInterfaceScaleOverride(m_requestedScalePercent);
        m_requestedScalePercent = 0;
    }
}

void ScaleManager::MainDraw() {
    // While the device is not ready the flag stays set, so a later frame retries.
    if (m_backBufferUpdatePending && m_host.IsDeviceReady()) {
        m_host.UpdateBackBufferSize();
        m_backBufferUpdatePending = false;
    }
    if (m_zoomRect.width > 0) {
        m_host.SetProjectionOverride(m_zoomRect.x, m_zoomRect.y, m_zoomRect.width, m_zoomRect.height);
    } else {
        m_host.ResetProjectionOverride();
    }
}

void ScaleManager::OnWindowResize(const math::Rect<unsigned int>& /*rect*/) {
    // A stored DPI of 0 leads to ResetInterfaceDPIOverride, which works out the default again for
    // the new size.
    SetInterfaceDPIOverrideInternal(m_dpiOverride, false);
    // Needed when the display DPI is unknown: the call above then returns before updating the
    // factors.
    UpdateInterfaceScaleFactors();
}

void ScaleManager::SetGameScale(float scale) {
    TVK_ASSERT(scale > 0);
    if (scale == m_gameScale) return;
    m_gameScale = scale;
    m_host.SetMainRenderTargetScaleFactor(scale);
    m_backBufferUpdatePending = true;
}

void ScaleManager::SetInterfaceScaleOverride(uint32_t percent) {
    // Percent is the size of interface elements, so the units per pixel are its inverse: 200 gives
    // 0.5, half as many units across the screen. A value of 5 is raised to 10 and gives 10.0.
    const uint32_t p = std::min(std::max(percent, OVERRIDE_INTERFACE_SCALE_MIN), OVERRIDE_INTERFACE_SCALE_MAX);
    if (p == OVERRIDE_INTERFACE_SCALE_DEFAULT) {
        ResetInterfaceScaleOverride();
        return;
    }
    const float o = 100.0f / float(p);
    if (o == m_interfaceScaleOverride) return;
    m_interfaceScaleOverride = o;
    UpdateInterfaceScaleFactors();
}

void ScaleManager::ResetInterfaceScaleOverride() {
    if (m_interfaceScaleOverride < 0.0f) return;
    m_interfaceScaleOverride = 0.0f;
    UpdateInterfaceScaleFactors();
}

void ScaleManager::SetInterfaceResolutionOverride(int width, int height) {
    TVK_ASSERT(width > 0 && height > 0);
    // The smaller ratio keeps the interface within the requested size: 1280 x 720 on 1920 x 1200
    // gives 0.6, hence 1152 x 720. The 800 x 600 minimum is applied afterwards.
    const float o = std::min(float(width) / Width(), float(height) / Height());
    if (o == m_interfaceScaleOverride) return;
    m_interfaceScaleOverride = o;
    UpdateInterfaceScaleFactors();
}

void ScaleManager::SetInterfaceDPIOverride(int dpi, bool clamp) {
    // Remembered so that OnWindowResize can apply the same DPI again.
    m_dpiOverride = dpi;
    SetInterfaceDPIOverrideInternal(dpi, clamp);
}

void ScaleManager::SetTmpDPI(int dpi, bool clamp) {
    // Must come before the call: for a dpi below 1 with a known display DPI, the reset writes the
    // computed default here instead.
    m_tmpDPI = dpi;
    SetInterfaceDPIOverride(dpi, clamp);
}

void ScaleManager::SetInterfaceDPIOverrideInternal(int dpi, bool clamp) {
    // The reset calls back into this method with a positive DPI, so the mutual call ends after one
    // round.
    if (dpi < 1) {
        ResetInterfaceDPIOverride();
        return;
    }
    const int32_t display = m_host.GetDisplayDPI();
    if (display < 1) return;
    float physicalWidth = 0.0f;
    float physicalHeight = 0.0f;
    m_host.GetPhysicalScreenSize(physicalWidth, physicalHeight);
    if (clamp) {
        // A DPI beyond the display's height over three and a half inches.
        const float c = physicalHeight * 0.2857143f;
        if (c > 1.0f) {
            // Screens up to 3.5 inches high keep the DPI as given. At 7 inches c is 2, so 192
            // becomes 96.
            const int clamped = int(std::ceil(float(dpi) / c));
            LOG_DEBUG("DPI value %d too large for this display, value clamped to %d (physical height %f inches)", dpi,
                      clamped, double(physicalHeight));
            dpi = clamped;
        }
    }
    m_interfaceScaleOverride = float(dpi) / float(display);
    LOG_DEBUG("Overriding default interface DPI: %d (display) -> %d (override) = %f interface scale (physical height "
              "%f inches)",
              display, dpi, double(m_interfaceScaleOverride), double(physicalHeight));
    UpdateInterfaceScaleFactors();
}

void ScaleManager::ResetInterfaceDPIOverride() {
    // Cleared before the early return, so later resizes use the default even if the display DPI is
    // unknown now.
    m_dpiOverride = 0;
    const int32_t display = m_host.GetDisplayDPI();
    if (display < 1) return;
    const math::Rect<unsigned> insets = m_host.GetSafeAreaInsets();
    const unsigned left = insets.x, top = insets.y, right = insets.width, bottom = insets.height;
    const float W = Width();
    const float H = Height();
    // The usable width at a usable height of 600: narrow screens get a
    // taller interface so that its width reaches 1066.
    const int a = int((W - float(left) - float(right)) * 600.0f / (H - float(top) - float(bottom)));
    // 639600 is 600 x 1066. On 1024 x 768 without insets a is 800, so h becomes 799; a width of
    // zero or less falls back to 600 and avoids the division.
    const int h = a > 1065 ? 600 : (a > 0 ? 639600 / a : 600);
    // Extra units for the top and bottom insets: 108 of 1080 pixels at h = 600 add 60, making 660
    // in total.
    const float l = std::ceil(float(h) * float(top + bottom) / H);
    const int targetDPI = int(std::ceil(float(display) * (float(h) + l) / H));
    TVK_ASSERT(targetDPI > 0);
    m_tmpDPI = targetDPI;
    LOG_DEBUG("Resetting DPI to default %d", targetDPI);
    // The internal method leaves m_dpiOverride at 0, which keeps the default mode active.
    SetInterfaceDPIOverrideInternal(targetDPI, false);
}

void ScaleManager::SetZoomRect(int x, int y, int width, int height) {
    m_zoomRect = math::Rect<int>(x, y, width, height);
    UpdateInterfaceScaleFactors();
    m_host.SetProjectionOverride(x, y, width, height);
}

void ScaleManager::ResetZoomRect() {
    m_zoomRect = math::Rect<int>(0, 0, 0, 0);
    UpdateInterfaceScaleFactors();
    m_host.ResetProjectionOverride();
}

float ScaleManager::ScreenToInterfaceSize(float size, bool zoom) const {
    return zoom ? size * m_zoomedInterfaceScale : size * m_interfaceScale;
}
int ScaleManager::ScreenToInterfaceSize(int size, bool zoom) const {
    return math::RoundFloatToInt(ScreenToInterfaceSize(float(size), zoom));
}
float ScaleManager::InterfaceToScreenSize(float size, bool zoom) const {
    return zoom ? size * m_invZoomedInterfaceScale : size * m_invInterfaceScale;
}
int ScaleManager::InterfaceToScreenSize(int size, bool zoom) const {
    return math::RoundFloatToInt(InterfaceToScreenSize(float(size), zoom));
}

// Requires a non-zero zoom height; callers check the width through Zoomed first. On 1920 x 1080 a
// square zoom gives 1080 x 1080, and a 4:1 zoom gives 1920 x 480.
void ScaleManager::ZoomFrame(float& fw, float& fh) const {
    const float W = Width();
    const float H = Height();
    const float a = float(m_zoomRect.width) / float(m_zoomRect.height);
    fw = std::min(a * H, W);
    fh = W < a * H ? W / a : H;
}

void ScaleManager::ScreenToInterfacePosition(float& x, float& y, bool zoom) const {
    if (!Zoomed(zoom)) {
        x *= m_interfaceScale;
        y *= m_interfaceScale;
        return;
    }
    float fw = 0.0f, fh = 0.0f;
    ZoomFrame(fw, fh);
    // Removes the margin beside the centred box before scaling. With a 400 x 400 zoom on 1920 x
    // 1080 the margin is 420, so pixel 420 maps to the rectangle's left edge and 1500 to its right
    // edge. Pixels in the margin map outside the rectangle; nothing is clamped.
    x = (x + (fw - Width()) * 0.5f) / fw * float(m_zoomRect.width) + float(m_zoomRect.x);
    y = (y + (fh - Height()) * 0.5f) / fh * float(m_zoomRect.height) + float(m_zoomRect.y);
}

void ScaleManager::ScreenToInterfacePosition(int& x, int& y, bool zoom) const {
    float fx = float(x), fy = float(y);
    ScreenToInterfacePosition(fx, fy, zoom);
    x = math::RoundFloatToInt(fx);
    y = math::RoundFloatToInt(fy);
}

void ScaleManager::InterfaceToScreenPosition(float& x, float& y, bool zoom) const {
    if (!Zoomed(zoom)) {
        x *= m_invInterfaceScale;
        y *= m_invInterfaceScale;
        return;
    }
    float fw = 0.0f, fh = 0.0f;
    ZoomFrame(fw, fh);
    // Undoes the mapping above with the cached factor, so it matches only once the factors were
    // updated for the current size and zoom rectangle.
    x = (x - float(m_zoomRect.x)) * m_invZoomedInterfaceScale + (Width() - fw) * 0.5f;
    y = (y - float(m_zoomRect.y)) * m_invZoomedInterfaceScale + (Height() - fh) * 0.5f;
}

void ScaleManager::InterfaceToScreenPosition(int& x, int& y, bool zoom) const {
    float fx = float(x), fy = float(y);
    InterfaceToScreenPosition(fx, fy, zoom);
    x = math::RoundFloatToInt(fx);
    y = math::RoundFloatToInt(fy);
}

namespace {
// The far corner through the float conversion, the near corner through the
// rectangle's own type, the size the difference.
template <class T, class Convert>
void ConvertRect(math::Rect<T>& rect, const Convert& convert) {
    // Converting edges rather than sizes keeps adjoining integer rectangles joined. At scale 0.6,
    // x = 2 with width 2 becomes 1 to 2, and a neighbour starting at 4 also starts at 2.
    float farX = float(rect.x + rect.width), farY = float(rect.y + rect.height);
    convert(farX, farY);
    T nearX = rect.x, nearY = rect.y;
    convert(nearX, nearY);
    if constexpr (std::is_same_v<T, int>) {
        rect = math::Rect<int>(nearX, nearY, math::RoundFloatToInt(farX) - nearX, math::RoundFloatToInt(farY) - nearY);
    } else {
        rect = math::Rect<T>(nearX, nearY, T(farX) - nearX, T(farY) - nearY);
    }
}
}  // namespace

void ScaleManager::ScreenToInterfaceRect(math::Rect<float>& rect, bool zoom) const {
    // The generic parameters let ConvertRect reach both the float and the int overload through one
    // lambda.
    ConvertRect(rect, [&](auto& x, auto& y) { ScreenToInterfacePosition(x, y, zoom); });
}
void ScaleManager::ScreenToInterfaceRect(math::Rect<int>& rect, bool zoom) const {
    ConvertRect(rect, [&](auto& x, auto& y) { ScreenToInterfacePosition(x, y, zoom); });
}
void ScaleManager::InterfaceToScreenRect(math::Rect<float>& rect, bool zoom) const {
    ConvertRect(rect, [&](auto& x, auto& y) { InterfaceToScreenPosition(x, y, zoom); });
}
void ScaleManager::InterfaceToScreenRect(math::Rect<int>& rect, bool zoom) const {
    ConvertRect(rect, [&](auto& x, auto& y) { InterfaceToScreenPosition(x, y, zoom); });
}

void ScaleManager::ScreenToInterfaceInsets(math::Rect<int>& insets, bool zoom) const {
    const int W = int(m_host.GetBackBufferWidth());
    const int H = int(m_host.GetBackBufferHeight());
    // Insets are distances from the edges, so they are converted through the rectangle they
    // enclose. At scale 0.5 on 1920 x 1080, insets 100, 0, 100, 40 enclose 1720 x 1040, which
    // becomes 860 x 520 at 50, 0; measured against 960 x 540 that leaves 50, 0, 50, 20.
    math::Rect<int> safe(insets.x, insets.y, W - insets.x - insets.width, H - insets.y - insets.height);
    ScreenToInterfaceRect(safe, zoom);
    const int interfaceWidth = int(GetInterfaceWidth());
    const int interfaceHeight = int(GetInterfaceHeight());
    insets = math::Rect<int>(safe.x, safe.y, interfaceWidth - (safe.x + safe.width),
                             interfaceHeight - (safe.y + safe.height));
}

unsigned ScaleManager::GetInterfaceWidth() const {
    return unsigned(ScreenToInterfaceSize(int(m_host.GetBackBufferWidth()), false));
}
unsigned ScaleManager::GetInterfaceHeight() const {
    return unsigned(ScreenToInterfaceSize(int(m_host.GetBackBufferHeight()), false));
}

}  // namespace tvk::graphics
