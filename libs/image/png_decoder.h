#pragma once
// Decodes a PNG file of any colour type and bit depth into an RGBA image of
// 8 bits a channel (palettes and grey expanded, 16-bit reduced to the high
// byte, transparency from tRNS, else opaque). Bad or cut data fails with the
// image left empty; every call is independent, so threads may decode at once.
#include <cstddef>
#include <cstdint>

#include "bytepacking/packet.h"
#include "image/rgba_image.h"

namespace tvk {

class PacketView;

// The largest picture a caller can use. A header of a few bytes may claim
// any size, so the decoder refuses one past this bound, with one warning,
// before it allocates anything for the pixels.
struct PNGBound {
    // No caller takes more, whatever it asks for.
    static constexpr uint32_t MAX_DIMENSION = 16384;

    uint32_t maxWidth = MAX_DIMENSION;
    uint32_t maxHeight = MAX_DIMENSION;
    // The decoded picture's bytes, four a pixel.
    uint64_t maxBytes = RGBAImage::MAX_BYTE_SIZE;

    static constexpr PNGBound Size(uint32_t width, uint32_t height) {
        return PNGBound{width, height, RGBAImage::MAX_BYTE_SIZE};
    }
    bool Admits(uint32_t width, uint32_t height) const;
};

class PNGDecoder {
public:
    static constexpr uint32_t MAX_DIMENSION = PNGBound::MAX_DIMENSION;

    enum class Result {
        OK,
        // The header claims a picture past the caller's bound; the decoder
        // has logged the one warning, the caller need say no more.
        REFUSED,
        // Not a PNG, cut short or broken: the decoder has logged libpng's
        // reason; the caller logs what the picture was for.
        BROKEN,
    };

    // Reads the PNG that starts at the view's position; the view is left
    // after the bytes libpng consumed. A picture past `bound`, or one whose
    // header claims more rows than its bytes could inflate to, is refused
    // before any pixel is allocated.
    static Result Decode(RGBAImage& image, PacketView& view, const PNGBound& bound);
    static bool LoadFromPacket(RGBAImage& image, PacketView& view, const PNGBound& bound = PNGBound());
    static bool LoadFromMemory(RGBAImage& image, const PacketBytes& bytes, const PNGBound& bound = PNGBound());
    static bool LoadFromMemory(RGBAImage& image, const uint8_t* bytes, size_t length,
                               const PNGBound& bound = PNGBound());
};

}  // namespace tvk
