#pragma once
// Bridges between decoded RGBA images and the classic 32-bit sprite: PNG bytes
// to a Pix32, and a Pix32 out to a PNG file. A fully transparent pixel becomes
// 0 (its colour is dropped), as every classic plotter expects.
#include <cstdint>

#include "bytepacking/packet.h"
#include "image/png_decoder.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk {
class Filename;
class RGBAImage;
}  // namespace tvk

namespace tvk::quellmark::javapal {

class Pix32Tools {
public:
    static shared_ptr<graphics::Pix32> createPix32FromRGBAImage(const RGBAImage& image);
    // Decodes from the packet's position; empty (and logged) when the bytes
    // are not a PNG, or when the picture is past `bound`, the largest the
    // caller takes (the decoder's warning is then the one line).
    static shared_ptr<graphics::Pix32> createPix32FromPNGData(GamePacket& packet, const PNGBound& bound = PNGBound());
    static shared_ptr<graphics::Pix32> createPix32FromPNGData(const PacketBytes& bytes,
                                                              const PNGBound& bound = PNGBound());
    // Failures are not reported.
    static void ExportPix32ToPNG(const graphics::Pix32& sprite, const Filename& name);
};

}  // namespace tvk::quellmark::javapal
