#pragma once
// The client's pixel toolkit: the 2-D and 3-D drawing targets of the classic
// engine. The game shell tells it the minimum screen size, the screen size and
// where the 3-D viewport sits after every resize; it keeps them for drawing.
#include <cstdint>

namespace tvk::quellmark::graphics {

class VYRPixToolkit {
public:
    VYRPixToolkit() = default;
    virtual ~VYRPixToolkit() = default;
    VYRPixToolkit(const VYRPixToolkit&) = delete;
    VYRPixToolkit& operator=(const VYRPixToolkit&) = delete;

    virtual void SetMinSize(int width, int height) {
        m_minWidth = width;
        m_minHeight = height;
    }
    virtual void SetScreenSize(int width, int height) {
        m_screenWidth = width;
        m_screenHeight = height;
    }
    virtual void SetViewportRect(int x, int y, int width, int height) {
        m_viewportX = x;
        m_viewportY = y;
        m_viewportWidth = width;
        m_viewportHeight = height;
    }

    int GetMinWidth() const { return m_minWidth; }
    int GetMinHeight() const { return m_minHeight; }
    int GetScreenWidth() const { return m_screenWidth; }
    int GetScreenHeight() const { return m_screenHeight; }
    int GetViewportX() const { return m_viewportX; }
    int GetViewportY() const { return m_viewportY; }
    int GetViewportWidth() const { return m_viewportWidth; }
    int GetViewportHeight() const { return m_viewportHeight; }

private:
    int32_t m_minWidth = 0;
    int32_t m_minHeight = 0;
    int32_t m_screenWidth = 0;
    int32_t m_screenHeight = 0;
    int32_t m_viewportX = 0;
    int32_t m_viewportY = 0;
    int32_t m_viewportWidth = 0;
    int32_t m_viewportHeight = 0;
};

}  // namespace tvk::quellmark::graphics
