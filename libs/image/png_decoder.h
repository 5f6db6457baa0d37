#pragma once
// Decodes a PNG file of any colour type and bit depth into an RGBA image of
// 8 bits a channel (palettes and grey expanded, 16-bit reduced to the high
// byte, transparency from tRNS, else opaque). Bad or cut data fails with the
// image left empty; every call is independent, so threads may decode at once.
#include <cstddef>
#include <cstdint>

#include "bytepacking/packet.h"

namespace tvk {

class PacketView;
class RGBAImage;

class PNGDecoder {
public:
    // Larger pictures are refused before any pixel is allocated, as is one
    // whose header claims more rows than its bytes could inflate to, and one
    // above RGBAImage::MAX_BYTE_SIZE.
    static constexpr uint32_t MAX_DIMENSION = 16384;

    // Reads the PNG that starts at the view's position; the view is left
    // after the bytes libpng consumed.
    static bool LoadFromPacket(RGBAImage& image, PacketView& view);
    static bool LoadFromMemory(RGBAImage& image, const PacketBytes& bytes);
    static bool LoadFromMemory(RGBAImage& image, const uint8_t* bytes, size_t length);
};

}  // namespace tvk
