/*
 * Keeps a 2-D drawer and a 3-D rasteriser on one shared pixel array, so what either draws lands in
 * the same image. A fresh buffer and a sprite's own array both become the target through the array
 * overload of SetDestination.
 */
#include "quellmark/torvik3/graphics/offscreen/offscreen_software_pix_toolkit.h"

#include <algorithm>

#include "core/assert.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"

namespace tvk::quellmark::graphics {

OffscreenSoftwarePixToolkit::OffscreenSoftwarePixToolkit()
    : m_pix2D(m_pixels, 0, 0), m_pix3D(m_pixels, 0, 0), m_worldRenderer(&m_pix3D) {}

void OffscreenSoftwarePixToolkit::SetScreenSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Each side is widened before multiplying: 70000 x 70000 gives 4900000000, which would
    // overflow int.
    SharedArray<unsigned int> pixels(uint64_t(width) * uint64_t(height));
    SetDestination(pixels, width, height);
}

void OffscreenSoftwarePixToolkit::Render(int, int, int, int) {
    TVK_ASSERT_ALWAYS("What part of \"Offscreen\" do you not understand?");
}

void OffscreenSoftwarePixToolkit::Render(int, int) {
    TVK_ASSERT_ALWAYS("What part of \"Offscreen\" do you not understand?");
}

void OffscreenSoftwarePixToolkit::SetDestination(SharedArray<unsigned int>& pixels, int width, int height) {
    // Must come first, as both drawers are handed m_pixels below.
    m_pixels.ref_assign(pixels);
    m_pix2D.SetPixels(m_pixels, width, height);
    m_pix3D.SetDest(m_pixels, width, height);
}

void OffscreenSoftwarePixToolkit::SetDestination(Pix32& sprite) {
    SetDestination(sprite.m_pixels, sprite.m_width, sprite.m_height);
}

}  // namespace tvk::quellmark::graphics
