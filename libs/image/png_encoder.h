#pragma once
// Writes an RGBA image as an 8-bit RGBA PNG file, not interlaced, with the
// library's default compression and filters.
#include <png.h>

#include "bytepacking/packet.h"

namespace tvk {

class RGBAImage;

class PNGEncoder {
public:
    // Destroys the write structure (and its information structure) however
    // the encode ends.
    struct PNGDestructor {
        ~PNGDestructor() {
            if (m_png != nullptr) png_destroy_write_struct(&m_png, m_info != nullptr ? &m_info : nullptr);
        }
        png_structp m_png = nullptr;
        png_infop m_info = nullptr;
    };

    // On success `out` holds the file and its position is the file's length.
    // An image smaller than 1 × 1 is refused (false, `out` untouched).
    static bool EncodeToPacket(Packet& out, const RGBAImage& image);
};

}  // namespace tvk
