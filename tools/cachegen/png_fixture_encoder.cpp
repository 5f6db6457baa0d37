/*
 * Builds PNG files in memory through libpng, either from given samples or as a blank picture, and
 * bundles finished files into mipped groups. The two public encoders own the buffers and the
 * libpng structs, while Write and WriteBlank make the calls that may fail. A libpng error jumps
 * back into those helpers, which return false; the encoder then frees the structs and returns an
 * empty vector. EncodeMippedPngGroup doesn't use libpng and takes its images as plain bytes.
 */
#include "cachegen/png_fixture_encoder.h"

#include <png.h>

#include <csetjmp>

namespace tvk::cachegen {
namespace {

int Channels(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_PALETTE: return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        // Colour type 6, and any value not listed above.
        default: return 4;
    }
}

// Packs one row of samples the way the PNG stores it: big-endian 16-bit
// values, or sub-byte values from the high bits down.
std::vector<uint8_t> PackRow(const PngFixture& png, int y) {
    const int n = png.width * Channels(png.colourType);
    const uint16_t* s = png.samples.data() + size_t(y) * size_t(n);
    std::vector<uint8_t> row;
    if (png.bitDepth == 16) {
        for (int i = 0; i < n; ++i) {
            row.push_back(uint8_t(s[i] >> 8));
            row.push_back(uint8_t(s[i]));
        }
    } else if (png.bitDepth == 8) {
        for (int i = 0; i < n; ++i) row.push_back(uint8_t(s[i]));
    } else {
        const int perByte = 8 / png.bitDepth;
        // Rounded up to whole bytes: ten 1-bit samples take two, and the unused low bits stay 0.
        row.assign(size_t((n + perByte - 1) / perByte), 0);
        for (int i = 0; i < n; ++i) {
            // The first sample lands in the highest bits: at 2 bits a sample the shifts are 6, 4,
            // 2, 0. A sample wider than the bit depth would spill into its neighbours.
            const int shift = 8 - png.bitDepth * (i % perByte + 1);
            row[size_t(i / perByte)] |= uint8_t(s[i] << shift);
        }
    }
    return row;
}

void Append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A vector has nothing to flush, but with no function given libpng falls back to its own, which
// expects a FILE.
void Flush(png_structp) {}

bool Write(png_structp png, png_infop info, const PngFixture& f, png_bytep* rows, std::vector<uint8_t>& out,
           std::vector<png_color>& palette, std::vector<png_byte>& alphas, png_color_16& colour) {
    // libpng reports errors by jumping back here. The vectors belong to the caller, because a jump
    // over locals with destructors is undefined in C++.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_write_fn(png, &out, Append, Flush);
    png_set_IHDR(png, info, png_uint_32(f.width), png_uint_32(f.height), f.bitDepth, f.colourType,
                 f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    // Palette pictures pass a list of alphas, the others a single transparent colour. The list may
    // be shorter than the palette; PNG treats the remaining entries as opaque.
    if (f.colourType == PNG_COLOR_TYPE_PALETTE && !alphas.empty()) {
        png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    } else if (!f.trns.empty()) {
        png_set_tRNS(png, info, nullptr, 1, &colour);
    }
    png_set_rows(png, info, rows);
    // Takes full rows even for an interlaced picture; libpng splits them into the Adam7 passes
    // itself.
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

bool WriteBlank(png_structp png, png_infop info, int width, int height, int colourType, int bitDepth,
                std::vector<uint8_t>& row, std::vector<uint8_t>& out) {
    // The same landing point as in Write, which is why row and out come from the caller.
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_write_fn(png, &out, Append, Flush);
    png_set_compression_level(png, 9);
    png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // libpng gives the packed row size for the colour type and depth, and this one zeroed row
    // serves for the full height.
    row.assign(png_get_rowbytes(png, info), 0);
    for (int y = 0; y < height; ++y) png_write_row(png, row.data());
    png_write_end(png, info);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeBlankPng(int width, int height, int colourType, int bitDepth) {
    // A palette picture needs a PLTE chunk, which this path doesn't write.
    if (width <= 0 || height <= 0 || colourType == PNG_COLOR_TYPE_PALETTE) return {};
    std::vector<uint8_t> row;
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return {};
    png_infop info = png_create_info_struct(png);
    const bool ok = info != nullptr && WriteBlank(png, info, width, height, colourType, bitDepth, row, out);
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    // After an error out may hold part of a file, so it is dropped.
    return ok ? out : std::vector<uint8_t>();
}

std::vector<uint8_t> EncodePngFixture(const PngFixture& f) {
    // PackRow reads width times channels samples for each row without checking, so the total has
    // to match first.
    if (f.samples.size() != size_t(f.width) * size_t(f.height) * size_t(Channels(f.colourType))) return {};
    std::vector<std::vector<uint8_t>> packed;
    std::vector<png_bytep> rows;
    for (int y = 0; y < f.height; ++y) packed.push_back(PackRow(f, y));
    // Pointers are taken once packed is complete; it must stay unchanged until Write is done.
    for (auto& row : packed) rows.push_back(row.data());
    std::vector<png_color> palette;
    for (uint32_t c : f.palette) palette.push_back({png_byte(c >> 16), png_byte(c >> 8), png_byte(c)});
    std::vector<png_byte> alphas;
    png_color_16 colour{};
    if (f.colourType == PNG_COLOR_TYPE_PALETTE) {
        for (uint16_t a : f.trns) alphas.push_back(png_byte(a));
    } else if (f.colourType == PNG_COLOR_TYPE_GRAY && !f.trns.empty()) {
        colour.gray = f.trns[0];
    } else if (f.colourType == PNG_COLOR_TYPE_RGB && f.trns.size() == 3) {
        colour.red = f.trns[0];
        colour.green = f.trns[1];
        colour.blue = f.trns[2];
    }
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return {};
    png_infop info = png_create_info_struct(png);
    const bool ok = info != nullptr && Write(png, info, f, rows.data(), out, palette, alphas, colour);
    png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    return ok ? out : std::vector<uint8_t>();
}

std::vector<uint8_t> EncodeMippedPngGroup(const std::vector<std::vector<std::vector<uint8_t>>>& images) {
    std::vector<uint8_t> out{uint8_t(images.size())};
    for (const std::vector<std::vector<uint8_t>>& levels : images) {
        out.push_back(uint8_t(levels.size()));
        for (const std::vector<uint8_t>& png : levels) {
            const uint32_t length = uint32_t(png.size());
            // A level of 300 bytes is preceded by 0, 0, 1, 44. The image and level counts have one
            // byte each, so neither may pass 255.
            for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(length >> shift));
            out.insert(out.end(), png.begin(), png.end());
        }
    }
    return out;
}

}  // namespace tvk::cachegen
