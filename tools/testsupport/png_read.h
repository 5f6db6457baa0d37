// Decodes PNG files and in-memory PNG bytes to 8-bit RGBA for tests that
// check the images a program wrote. Header-only: the test program links
// libpng itself.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tvk::test {

struct RgbaImage {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<uint8_t> rgba;  // top row first, 4 bytes a pixel
    const uint8_t* Pixel(unsigned x, unsigned y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

namespace pngread {

// Finishes a read whose header was read: false when the pixels cannot be had.
inline bool Finish(png_image& image, RgbaImage& out) {
    image.format = PNG_FORMAT_RGBA;
    out.width = image.width;
    out.height = image.height;
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    const bool ok = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace pngread

// False when the file is missing or is no readable PNG.
inline bool ReadPngFile(const std::string& path, RgbaImage& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    return png_image_begin_read_from_file(&image, path.c_str()) != 0 && pngread::Finish(image, out);
}

// False when the bytes are no readable PNG.
inline bool ReadPngMemory(const void* data, size_t size, RgbaImage& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    return png_image_begin_read_from_memory(&image, data, size) != 0 && pngread::Finish(image, out);
}

}  // namespace tvk::test
