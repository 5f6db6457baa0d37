#pragma once
// An 8-bit palette sprite: indices into a shared palette of 0xAARRGGBB
// colours, index 0 transparent. The sprites of one file loaded as an array
// share one palette storage, so a palette change on one changes them all.
// Sizes and offsets as for Pix32.
#include <cstdint>
#include <memory>

#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/graphics/sprites/sprite_frame.h"
#include "tvl/containers/array.h"
#include "tvl/containers/shared_array.h"

namespace tvk::quellmark::graphics {

class Pix8 : public SpriteFrame {
public:
    Pix8() = default;
    Pix8(int width, int height, int paletteSize);
    Pix8(Pix8&&) noexcept = default;
    Pix8& operator=(Pix8&&) noexcept = default;

    // Own copies of the indices and of the palette.
    std::unique_ptr<Pix8> Copy() const;
    std::unique_ptr<Pix8> CopyHFlip() const;
    shared_ptr<Pix32> Topix32() const;

    void Untrim();
    void Untrim(int margin);
    void Rotate90Clockwise();
    void Rotate90Anticlockwise();
    void HFlip();
    void VFlip();
    void HVFlip();
    // Halves the full size; each stored index moves to half its place in the
    // box, the last of each 2 x 2 block winning. Indices that land outside
    // the halved image (odd sizes) are dropped.
    void HalveSize();
    // On the shared palette, entry 0 included.
    void RgbAdjust(int red, int green, int blue);
    void Contrast(int factor);

    Array<uint8_t> m_pixels;
    SharedArray<uint32_t> m_palette;
};

}  // namespace tvk::quellmark::graphics
