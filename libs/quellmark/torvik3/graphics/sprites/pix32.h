#pragma once
// A 32-bit sprite: 0xAARRGGBB pixels, 0 transparent, possibly trimmed to the
// bounding box of its visible pixels (the frame says where the stored pixels
// sit in the full box). The reshaping operations give the
// sprite a new pixel array; RgbAdjust, Multiply and AddShadow write into the
// current one (which may be shared).
#include <cstdint>

#include "quellmark/torvik3/graphics/sprites/sprite_frame.h"
#include "tvl/containers/shared_array.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::graphics {

class Pix32 : public SpriteFrame {
public:
    Pix32() = default;
    Pix32(int width, int height);
    // Takes the pixels; they must hold width x height values.
    Pix32(SharedArray<uint32_t>&& pixels, int width, int height);
    Pix32(Pix32&&) noexcept = default;
    Pix32& operator=(Pix32&&) noexcept = default;

    void Create(int width, int height);

    shared_ptr<Pix32> Copy() const;
    shared_ptr<Pix32> CopyHFlip() const;
    shared_ptr<Pix32> CopyUntrim() const;

    void Trim();
    void Untrim();
    void Untrim(int margin);
    void Rotate90Clockwise();
    void Rotate90AntiClockwise();
    void HFlip();
    void VFlip();
    void HVFlip();
    // Zero pixels next to a visible one (left, above, right, below) take the
    // colour; the stored image does not grow.
    void AddOutline(uint32_t colour);
    // Zero pixels whose up-left neighbour is visible take the colour.
    void AddShadow(uint32_t colour);
    // Pads the untrimmed image by margin on every side.
    void ScaleImageBounds(int margin);
    void RgbAdjust(int red, int green, int blue);
    void Multiply(uint32_t colour);

    uint32_t GetPixel(int x, int y) const { return m_pixels[uint64_t(x) + uint64_t(y) * uint64_t(m_width)]; }

    SharedArray<uint32_t> m_pixels;
};

}  // namespace tvk::quellmark::graphics
