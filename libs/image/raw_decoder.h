#pragma once
// Decodes the store's RAW sprite files into RGBA images. A file ends with a
// 16-bit word: the top bit picks the all-colour form (24-bit colours shared
// size, optional alpha planes) or the indexed form (a palette, per-sprite
// sizes and canvas offsets, index bytes by row or column, optional alpha);
// the low 15 bits are the sprite count. Offsets and sizes come from the file
// and are checked against it: bad data fails, it never reads or allocates
// past what the file holds.
#include <cstdint>
#include <vector>

namespace tvk {

class PacketView;
class RGBAImage;

class RAWDecoder {
public:
    // `images` is resized to the sprite count; images made before a failure
    // stay in it.
    static bool LoadFromPacket(std::vector<RGBAImage>& images, PacketView& view);
    // The file's one sprite (the first, with an error logged, when it holds
    // more).
    static bool LoadSingle(RGBAImage& image, PacketView& view);

    // Colour bits 16-23, 8-15, 0-7 as red, green, blue, then alpha.
    static void ColorAndAlphaToRGBA(uint8_t* pixel, uint32_t colour, uint8_t alpha);
    // Colour 0 is transparent, every other colour opaque.
    static void ColorToRGBA(uint8_t* pixel, uint32_t colour);
};

}  // namespace tvk
