#pragma once
// Pixel-data utilities for texture uploads: gamma correction of raw RGB(A)
// pixels and of the colour end points of BC1/BC3 blocks (one shared table,
// rebuilt when another gamma is asked for: not for concurrent use with
// different gammas), and the wrap-around border ("gutter") of square BC3
// level chains so that bordered atlas slots sample seamlessly.
#include <cstdint>

#include "tvl/shared_ptr.h"

namespace tvk::render {

// The first three bytes of each pixel (at 0, stride, 2 x stride, ...).
void GammaCorrect(uint8_t* data, uint32_t stride, uint32_t length, float gamma);
// Keeps each block's colour mode; indices follow swapped end points.
void GammaCorrectDXT1(uint8_t* data, uint32_t length, float gamma);
void GammaCorrectDXT5(uint8_t* data, uint32_t length, float gamma);

// The level chain of a square texture of 16-byte blocks, each level padded
// by copies of the opposite edges; `size` becomes the new byte total.
shared_ptr<uint8_t[]> GutterCompressedTextureData(const uint8_t* data, uint32_t& size, uint32_t sourceSize,
                                                  uint32_t paddedSize);

}  // namespace tvk::render
