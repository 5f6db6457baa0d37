#pragma once
// What the PNG decoder and encoder hand to libpng: the per-call stream context
// and the plain callbacks. An error raised inside libpng is logged and jumps
// back to the context's jump buffer, so the call that set it fails.
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <vector>

namespace tvk {

class PacketView;

// The library version the decoder and encoder are written against.
inline constexpr const char* PNG_LIBRARY_VERSION = "1.6.7";

struct VyrPNGInfoStruct {
    explicit VyrPNGInfoStruct(PacketView* view = nullptr) : m_view(view) {}

    std::jmp_buf m_jumpBuffer;
    PacketView* m_view = nullptr;
    std::vector<uint8_t> m_output;
};

extern "C" {
void vyr_PNG_error(png_structp png, png_const_charp message);
void vyr_PNG_warning(png_structp png, png_const_charp message);
void vyr_PNG_stream_reader(png_structp png, png_bytep destination, png_size_t length);
void vyr_PNG_stream_writer(png_structp png, png_bytep data, png_size_t length);
void vyr_PNG_stream_flush(png_structp png);
}

}  // namespace tvk
