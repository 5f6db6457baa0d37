/*
 * Builds a coloured density image in two phases over one buffer. Render picks a blob radius from
 * the zoom and adds one weight stamp per point into the target; only then does ColourPass replace
 * the sums with colours, so a target must be zeroed before it is rendered into again. Stamps are
 * cached by radius in each Heatmap, while the colour ramp is shared by all instances.
 */
#include "quellclient/heatmap/heatmap.h"

#include <algorithm>
#include <mutex>

#include "core/assert.h"
#include "quellclient/heatmap/gaussian_functions.h"
#include "quellmark/vd2lib/worldmap/floor_colour_utils.h"
#include "tvl/containers/array.h"

namespace tvk::quellmark {

int32_t Heatmap::g_colourForCount[Heatmap::kColourCount];

Heatmap::Heatmap(float spread) : m_spread(spread) {
    // GetColourForCount and ColourPass are static and read zeros until the ramp is filled, which
    // normally happens with the first Heatmap. Constructors racing on other threads wait here
    // until it is complete.
    static std::once_flag s_colours;
    std::call_once(s_colours, [] { SetupColourForCount(); });
}

void Heatmap::AddDataPoint(int32_t x, int32_t z) {
    if (m_count >= kMaxPoints) return;
    m_pointX[m_count] = x;
    m_pointZ[m_count] = z;
    ++m_count;
}

const graphics::Pix32& Heatmap::GetHeatmapSprite(int32_t radius) {
    const auto found = m_spriteCache.find(radius);
    if (found != m_spriteCache.end()) return found->second;
    return GenerateHeatmapSprite(radius);
}

const graphics::Pix32& Heatmap::GenerateHeatmapSprite(int32_t radius) {
    // Render passes about 6 * zoom * spread as the radius, so the deviation is about 6 * zoom
    // pixels, or six tiles at any zoom. A radius of 0 would make it 0, hence at least 1.
    const double sigma = double(float(radius) / m_spread);
    const Array<double> kernel = math::GaussianFunctions::GenerateKernel(0.0, sigma, radius);
    const int32_t n = 2 * radius + 1;
    graphics::Pix32 sprite(n, n);
    const double centre = kernel[size_t(radius)] * kernel[size_t(radius)];
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j) {
            // Dividing by the centre weight makes the peak exactly 256 for any deviation. With
            // radius 6 and spread 2 the deviation is 3: the pixel next to the centre gets 242 and
            // a corner 4, fractions cut off.
            sprite.m_pixels[size_t(i) * size_t(n) + size_t(j)] =
                uint32_t(256.0 * kernel[size_t(j)] * kernel[size_t(i)] / centre);
        }
    }
    // Adding another radius does not move sprites already in the map, so references handed out
    // earlier stay valid.
    graphics::Pix32& stored = m_spriteCache[radius];
    stored = std::move(sprite);
    return stored;
}

void Heatmap::Render(int32_t originX, int32_t originZ, graphics::Pix32& target, float zoom) {
    // Below one pixel the deviation would be 0 and every weight undefined;
    // the smallest blob is a 3 x 3 one.
    int32_t radius = int32_t(6.0f * zoom * m_spread);
    if (radius < 1) radius = 1;
    const graphics::Pix32& sprite = GetHeatmapSprite(radius);
    const tvk::math::Rect<int> bounds(0, 0, target.m_width, target.m_height);
    const int32_t size = 2 * radius + 1;
    for (int32_t p = 0; p < m_count; ++p) {
        // Point (110, 90) with origin (100, 80), zoom 0.5, radius 6 and a target 40 high has its
        // centre at (5, 35), so the stamp starts at (-1, 29).
        const int32_t left = int32_t(float(m_pointX[p] - originX) * zoom) - radius;
        // z grows upwards on screen.
        const int32_t top = int32_t(float(target.m_height) - float(m_pointZ[p] - originZ) * zoom) - radius;
        tvk::math::Rect<int>(left, top, size, size).Clip(bounds, m_plotRect);
        PlotHeatmapSprite(sprite, target, m_plotRect, left, top);
    }
    ColourPass(target);
}

void Heatmap::PlotHeatmapSprite(const graphics::Pix32& sprite, graphics::Pix32& target, const tvk::math::Rect<int>& rect,
                                int32_t stampLeft, int32_t stampTop) {
    if (rect.width == 0 || rect.height == 0) return;
    // A 13-wide stamp at column -6, clipped to start at column 0, is read from its column 6, the
    // blob's centre. The rectangle must already be clipped to the target, as the assertion checks
    // only the sprite's side.
    const int32_t sourceColumn = rect.x - stampLeft;
    const int32_t sourceRow = rect.y - stampTop;
    TVK_ASSERT(sourceColumn >= 0 && sourceRow >= 0 && sourceColumn + rect.width <= sprite.m_width &&
               sourceRow + rect.height <= sprite.m_height);
    for (int32_t row = 0; row < rect.height; ++row) {
        const uint32_t* from = sprite.m_pixels.data() + size_t(sourceRow + row) * size_t(sprite.m_width) + size_t(sourceColumn);
        uint32_t* to = target.m_pixels.data() + size_t(rect.y + row) * size_t(target.m_width) + size_t(rect.x);
        // Even 2,048 peaks on one pixel add up to just 524,288, far below the 32-bit limit.
        for (int32_t column = 0; column < rect.width; ++column) to[column] += from[column];
    }
}

void Heatmap::ColourPass(graphics::Pix32& target) {
    uint32_t* pixels = target.m_pixels.data();
    const size_t n = size_t(target.m_width) * size_t(target.m_height);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t v = pixels[i];
        if (v == 0) {
            pixels[i] = 0xFF000000u;
            continue;
        }
        // Unsigned, so a weight near the top wraps to black rather than
        // indexing past the table.
        const uint32_t w = v + 63u;
        if (w <= 255u) {
            pixels[i] = 0xFF000000u;
            continue;
        }
        // A sum up to 63 short of a full multiple of 256 still counts as that multiple. Seventeen
        // full blobs give 4352 + 63 = 4415, shifted to 17, so entry 16. From 512256 on the shift
        // would give entry 2000 or more, past the table.
        const uint32_t index = w >= 512256u ? 1999u : (w >> 8) - 1u;
        pixels[i] = uint32_t(g_colourForCount[index]) | 0xFF000000u;
    }
}

void Heatmap::SetupColourForCount() {
    using vd2lib::worldmap::HslUtils;
    // The hue goes from 240 down to 60 while the lightness climbs from 0.075 to about 0.47, just
    // under the 0.5 of the later runs.
    for (int32_t i = 0; i < 16; ++i) {
        const float hue = float(240 - 12 * i) * (1.0f / 360.0f);
        const float lightness = 0.075f + 0.0265625f * float(i);
        g_colourForCount[i] = HslUtils::GetRgb(double(hue), 0.9999, double(lightness));
    }
    // Runs that double in length, the hue falling by 8 degrees a run, so the
    // ramp reaches red only where hundreds of points overlap.
    int32_t start = 16;
    int32_t length = 16;
    int32_t hue = 48;
    while (start < kColourCount) {
        const int32_t colour = HslUtils::GetRgb(double(float(hue) * (1.0f / 360.0f)), 0.9999, 0.5);
        // The runs start at 16, 32, 64 and so on; hue 0 is reached at 1024 and takes all that is
        // left, which ends the loop before the hue can turn negative.
        const int32_t end = hue == 0 ? kColourCount : std::min(start + length, kColourCount);
        for (int32_t i = start; i < end; ++i) g_colourForCount[i] = colour;
        start = end;
        length *= 2;
        hue -= 8;
    }
}

}  // namespace tvk::quellmark
