/*
 * Keeps a rasteriser's window and projection origin and fills the shared lookup tables.
 * SetClipping only stores a window cut to the buffer; SetRenderClipping applies it, building the
 * row offsets and centring the origin, so a SetOrigin call has to follow it. The tables are static
 * and stay zero until InitTables and InitColourTable have run.
 */
#include "quellmark/torvik3/dash3d/raster/pix3d.h"

#include <algorithm>
#include <cmath>

#include "math/colour/marrow_colour.h"
#include "math/random/random.h"
#include "math/scalar/scalar.h"
#include "quellmark/torvik3/dash3d/texture/texture_provider.h"

namespace tvk::quellmark::dash3d {

std::array<int, 512> Pix3D::m_divTable{};
std::array<int, 2048> Pix3D::m_divTable2{};
std::array<int, 2048> Pix3D::m_sinTable{};
std::array<int, 2048> Pix3D::m_cosTable{};
std::array<uint32_t, 65536> Pix3D::m_colourTable{};
shared_ptr<TextureProvider> Pix3D::m_textureProvider;

void Pix3D::SetRenderZoom(int zoom, int) { SetZoom(zoom); }

void Pix3D::SetRenderClipping(int left, int top, int right, int bottom) {
    m_xClip3 = right - left;
    m_yClip3 = bottom - top;
    ResetOrigin();
    // The list never shrinks, so entries from m_yClip3 on may belong to an earlier, taller window.
    if (m_yClip3 > 0 && int(m_lineOffsets.size()) < m_yClip3)
        m_lineOffsets.resize(math::NearestPowerOf2GreaterOrEqual(uint32_t(m_yClip3)));
    for (int i = 0; i < m_yClip3; ++i) m_lineOffsets[size_t(i)] = left + (top + i) * m_width;
}

void Pix3D::UpdateBounds() {
    m_boundLeft = -m_xOrigin;
    m_boundRight = m_xClip3 - m_xOrigin;
    m_boundTop = -m_yOrigin;
    m_boundBottom = m_yClip3 - m_yOrigin;
}

void Pix3D::ResetOrigin() {
    m_xOrigin = m_xClip3 / 2;
    m_yOrigin = m_yClip3 / 2;
    UpdateBounds();
}

void Pix3D::SetOrigin(int x, int y) {
    // Row 0's offset is left + top * width, so remainder and quotient give the corner back: at
    // width 640, 12810 is corner (10, 20). x and y are buffer pixels, while the stored origin
    // counts from the window.
    const int first = m_lineOffsets.empty() ? 0 : m_lineOffsets[0];
    const int width = m_width > 0 ? m_width : 1;
    m_xOrigin = x - first % width;
    m_yOrigin = y - first / width;
    UpdateBounds();
}

void Pix3D::CalculateRenderDepth(int tiles) { SetRenderDepth(tiles * 140); }

void Pix3D::SetClipping(int left, int top, int right, int bottom) {
    m_clipLeft = std::max(left, 0);
    m_clipTop = std::max(top, 0);
    m_clipRight = std::min(right, m_width);
    m_clipBottom = std::min(bottom, m_height);
}

void Pix3D::SetRenderClipping() { SetRenderClipping(m_clipLeft, m_clipTop, m_clipRight, m_clipBottom); }

void Pix3D::SetHClip(int x0, int x1, int x2) {
    // An x equal to m_xClip3 does not count as outside, as a span's end is exclusive.
    m_hClip = x0 < 0 || x1 < 0 || x2 < 0 || x0 > m_xClip3 || x1 > m_xClip3 || x2 > m_xClip3;
}

void Pix3D::InitTables() {
    // Entry 0 of both reciprocal tables stays 0, as there is nothing to divide by.
    for (int i = 1; i < 512; ++i) m_divTable[size_t(i)] = 32768 / i;
    for (int i = 1; i < 2048; ++i) m_divTable2[size_t(i)] = 65536 / i;
    for (int i = 0; i < 2048; ++i) {
        // The factor is 2 pi / 2048, and the 16.16 results are cut toward zero.
        m_sinTable[size_t(i)] = int(std::sin(i * 0.0030679615) * 65536.0);
        m_cosTable[size_t(i)] = int(std::cos(i * 0.0030679615) * 65536.0);
    }
}

void Pix3D::InitColourTable(double brightness) { InitColourTable(brightness, 0, 512); }

namespace {

double HueChannel(double p, double q, double t) {
    // A hue moved by a third leaves 0..1 by less than a turn, so one wrap is enough.
    if (t < 0.0) t += 1.0;
    if (t > 1.0) t -= 1.0;
    if (6.0 * t < 1.0) return p + (q - p) * 6.0 * t;
    if (2.0 * t < 1.0) return q;
    if (3.0 * t < 2.0) return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    return p;
}

}  // namespace

void Pix3D::InitColourTable(double brightness, int first, int end) {
    // A small random change of the exponent per rebuild, as the table always had.
    const double exponent = brightness + double(math::g_Rand.FRand(0.03f)) - 0.015;
    first = std::max(first, 0);
    end = std::min(end, 512);
    for (int c = first; c < end; ++c) {
        // c holds six bits of hue above three of saturation; the added half steps take the middle
        // of each bucket.
        const double hue = double(c >> 3) / 64.0 + 1.0 / 128.0;
        const double saturation = double(c & 7) / 8.0 + 1.0 / 16.0;
        for (int i = 0; i < 128; ++i) {
            const double lightness = double(i) / 128.0;
            const double q = lightness < 0.5 ? lightness * (1.0 + saturation)
                                             : lightness + saturation - lightness * saturation;
            const double p = 2.0 * lightness - q;
            const int red = int(HueChannel(p, q, hue + 1.0 / 3.0) * 256.0);
            const int green = int(HueChannel(p, q, hue) * 256.0);
            const int blue = int(HueChannel(p, q, hue - 1.0 / 3.0) * 256.0);
            // No channel reaches 256 and spills into its neighbour: at lightness 127/128 and
            // saturation 15/16, q is 1 - 1/2048, which scales to 255.
            const uint32_t rgb = 0xFF000000u | uint32_t(red) << 16 | uint32_t(green) << 8 | uint32_t(blue);
            m_colourTable[size_t(c * 128 + i)] = math::MarrowColour::GammaCorrectQMRK(rgb, exponent);
        }
    }
}

int Pix3D::TextureLightColour(int hsl, int light) {
    // The limits are 2 * 128 and 126 * 128. Lightness 100 under light 64 gives 6400 >> 7 = 50,
    // with hue and saturation untouched.
    const int l = (hsl & 0x7F) * light;
    if (l < 256) return (hsl & 0xFF80) + 2;
    if (l >= 16128) return (hsl & 0xFF80) + 126;
    return (hsl & 0xFF80) + (l >> 7);
}

}  // namespace tvk::quellmark::dash3d
