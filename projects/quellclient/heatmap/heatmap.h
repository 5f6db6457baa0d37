#pragma once
// A density picture of up to 2,048 tile positions: each position stamps a
// Gaussian blob of weights into a 32-bit buffer, overlapping blobs add up, and
// a last pass turns each summed weight into a colour of a fixed ramp from dark
// blue through cyan, green and yellow to red (roughly by how many blob
// centres overlap there).
#include <cstdint>
#include <unordered_map>

#include "math/geometry/rect.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"

namespace tvk::quellmark {

class Heatmap {
public:
    static constexpr int32_t kMaxPoints = 2048;
    static constexpr int32_t kColourCount = 2000;

    // spread: the blob's radius in standard deviations.
    explicit Heatmap(float spread);

    // Ignored once kMaxPoints are held; never allocates.
    void AddDataPoint(int32_t x, int32_t z);
    int32_t GetCount() const { return m_count; }

    // Stamps every point into target (whose values start at 0) with the
    // tile (originX, originZ) at the bottom-left corner, zoom pixels a tile,
    // then colours the whole target.
    void Render(int32_t originX, int32_t originZ, graphics::Pix32& target, float zoom);

    // The weight image of a blob of this radius in pixels, built on first use.
    const graphics::Pix32& GetHeatmapSprite(int32_t radius);
    const graphics::Pix32& GenerateHeatmapSprite(int32_t radius);
    // Adds the weights of sprite into the clipped rectangle of target. The
    // stamp's own top-left corner (before clipping) says which part of the
    // sprite lands there, so a stamp cut on both sides, or one starting at
    // column 0 and cut on the right, still lines up.
    static void PlotHeatmapSprite(const graphics::Pix32& sprite, graphics::Pix32& target,
                                  const tvk::math::Rect<int>& rect, int32_t stampLeft, int32_t stampTop);
    // Turns summed weights into opaque ramp colours.
    static void ColourPass(graphics::Pix32& target);

    static void SetupColourForCount();
    static int32_t GetColourForCount(int32_t index) { return g_colourForCount[index]; }

private:
    static int32_t g_colourForCount[kColourCount];

    float m_spread;
    std::unordered_map<int32_t, graphics::Pix32> m_spriteCache;
    tvk::math::Rect<int> m_plotRect;
    int32_t m_pointX[kMaxPoints] = {};
    int32_t m_pointZ[kMaxPoints] = {};
    int32_t m_count = 0;
};

}  // namespace tvk::quellmark
