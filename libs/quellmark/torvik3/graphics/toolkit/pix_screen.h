#pragma once
// The screen of a pixel toolkit: the pixel buffer the 2-D drawer writes, its
// size and the three display flags.
#include <algorithm>
#include <cstdint>

#include "tvl/containers/shared_array.h"

namespace tvk::quellmark::graphics {

class PixScreen {
public:
    PixScreen() = default;
    PixScreen(int width, int height) { SetupPixelBuffer(width, height); }
    virtual ~PixScreen() = default;
    PixScreen(const PixScreen&) = delete;
    PixScreen& operator=(const PixScreen&) = delete;

    virtual void Resize(int width, int height) { SetupPixelBuffer(width, height); }
    virtual void Render(int x, int y) = 0;
    virtual void Render(int x, int y, int width, int height) = 0;

    // Stores the size and replaces the buffer with a zero-filled one.
    void SetupPixelBuffer(int width, int height) {
        m_width = width;
        m_height = height;
        m_pixels = SharedArray<uint32_t>(uint64_t(std::max(width, 0)) * uint64_t(std::max(height, 0)));
    }
    const SharedArray<uint32_t>& GetPixels() const { return m_pixels; }
    int GetScreenWidth() const { return m_width; }
    int GetScreenHeight() const { return m_height; }

protected:
    SharedArray<uint32_t> m_pixels;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_uiVisible = true;
    bool m_skyboxVisible = false;
    bool m_depthBufferEnabled = false;
};

}  // namespace tvk::quellmark::graphics
