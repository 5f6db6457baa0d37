#pragma once
// How many interface units the screen is wide and high, and the conversions
// of sizes, positions, rectangles and insets between back-buffer pixels and
// interface units: a requested scale in percent, a resolution override, an
// interface DPI (by default about 600 units high), an 800 x 600 minimum for
// overrides, a zoom rectangle magnified to the whole screen, and the game
// scale of the main render target.
//
// What the manager reads of the machine and changes outside itself goes
// through its host: the engine core's host asks the render device and the
// hardware information; tests give their own sizes and displays.
#include <cstdint>

#include "hal/render/device/render_device_callback.h"
#include "math/geometry/rect.h"

namespace tvk::graphics {

class ScaleManager : public render::RenderDeviceCallback {
public:
    class Host {
    public:
        virtual ~Host() = default;
        virtual unsigned GetBackBufferWidth() const = 0;
        virtual unsigned GetBackBufferHeight() const = 0;
        // Display DPI; below 1 when unknown.
        virtual int32_t GetDisplayDPI() const = 0;
        // In inches.
        virtual void GetPhysicalScreenSize(float& width, float& height) const = 0;
        // Left, top, right, bottom in pixels (x, y, width, height of the rectangle).
        virtual math::Rect<unsigned> GetSafeAreaInsets() const = 0;
        virtual bool IsDeviceReady() const = 0;
        virtual void UpdateBackBufferSize() = 0;
        virtual void SetMainRenderTargetScaleFactor(float scale) = 0;
        virtual void SetProjectionOverride(int x, int y, int width, int height) = 0;
        virtual void ResetProjectionOverride() = 0;
    };

    static constexpr int OVERRIDE_INTERFACE_WIDTH_MIN = 100;
    static constexpr int OVERRIDE_INTERFACE_WIDTH_MAX = 16000;
    static constexpr int OVERRIDE_INTERFACE_HEIGHT_MIN = 100;
    static constexpr int OVERRIDE_INTERFACE_HEIGHT_MAX = 12000;
    static constexpr uint32_t OVERRIDE_INTERFACE_SCALE_MIN = 10;
    static constexpr uint32_t OVERRIDE_INTERFACE_SCALE_MAX = 400;
    static constexpr uint32_t OVERRIDE_INTERFACE_SCALE_DEFAULT = 100;
    static constexpr unsigned OVERRIDE_INTERFACE_SCALE_LIMIT_WIDTH = 800;
    static constexpr unsigned OVERRIDE_INTERFACE_SCALE_LIMIT_HEIGHT = 600;

    // Registers with the render device (priority 1) when `registerWithDevice`.
    explicit ScaleManager(Host& host, bool registerWithDevice = true);

    void UpdateInterfaceScaleFactors();
    void MainLogic();
    void MainDraw();
    void OnDeviceLost() override {}
    void OnWindowResize(const math::Rect<unsigned int>& rect) override;

    void SetGameScale(float scale);
    float GetGameScale() const { return m_gameScale; }
    void RequestInterfaceScaleOverride(uint32_t percent) { m_requestedScalePercent = percent; }
    void SetInterfaceScaleOverride(uint32_t percent);
    void ResetInterfaceScaleOverride();
    void SetInterfaceResolutionOverride(int width, int height);
    void ResetInterfaceResolutionOverride() { ResetInterfaceScaleOverride(); }
    void SetInterfaceDPIOverride(int dpi, bool clamp);
    void SetTmpDPI(int dpi, bool clamp);
    int GetTmpDPI() const { return m_tmpDPI; }
    void SetInterfaceDPIOverrideInternal(int dpi, bool clamp);
    void ResetInterfaceDPIOverride();
    void SetZoomRect(int x, int y, int width, int height);
    void ResetZoomRect();

    float ScreenToInterfaceSize(float size, bool zoom) const;
    int ScreenToInterfaceSize(int size, bool zoom) const;
    float InterfaceToScreenSize(float size, bool zoom) const;
    int InterfaceToScreenSize(int size, bool zoom) const;
    void ScreenToInterfacePosition(float& x, float& y, bool zoom) const;
    void ScreenToInterfacePosition(int& x, int& y, bool zoom) const;
    void InterfaceToScreenPosition(float& x, float& y, bool zoom) const;
    void InterfaceToScreenPosition(int& x, int& y, bool zoom) const;
    void ScreenToInterfaceRect(math::Rect<float>& rect, bool zoom) const;
    void ScreenToInterfaceRect(math::Rect<int>& rect, bool zoom) const;
    void InterfaceToScreenRect(math::Rect<float>& rect, bool zoom) const;
    void InterfaceToScreenRect(math::Rect<int>& rect, bool zoom) const;
    // Left, top, right, bottom (x, y, width, height of the rectangle).
    void ScreenToInterfaceInsets(math::Rect<int>& insets, bool zoom) const;

    float GetSubScaleFactor() const { return m_subScaleFactor; }
    float GetInterfaceScale() const { return m_interfaceScale; }
    float GetZoomFactor() const { return m_zoomFactor; }
    float GetInterfaceScaleOverride() const { return m_interfaceScaleOverride; }
    bool IsBackBufferUpdatePending() const { return m_backBufferUpdatePending; }
    const math::Rect<int>& GetZoomRect() const { return m_zoomRect; }
    // The back buffer in interface units, rounded.
    unsigned GetInterfaceWidth() const;
    unsigned GetInterfaceHeight() const;

private:
    float Width() const { return float(m_host.GetBackBufferWidth()); }
    float Height() const { return float(m_host.GetBackBufferHeight()); }
    bool Zoomed(bool zoom) const { return zoom && m_zoomRect.width > 0; }
    // The largest centred box of the zoom rectangle's aspect on the screen.
    void ZoomFrame(float& fw, float& fh) const;

    float m_baseScale = 1.0f;
    Host& m_host;
    bool m_backBufferUpdatePending = true;
    float m_gameScale = 1.0f;
    float m_interfaceScaleOverride = 0.0f;
    uint32_t m_requestedScalePercent = 0;
    math::Rect<int> m_zoomRect;
    float m_zoomFactor = 1.0f;
    float m_invZoomFactor = 1.0f;
    float m_interfaceScale = 1.0f;
    float m_zoomedInterfaceScale = 1.0f;
    float m_invInterfaceScale = 1.0f;
    float m_invZoomedInterfaceScale = 1.0f;
    float m_subScaleFactor = 1.0f;
    int32_t m_dpiOverride = 0;
    int32_t m_tmpDPI = 0;
};

}  // namespace tvk::graphics
