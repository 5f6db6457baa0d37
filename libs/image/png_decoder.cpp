#include "image/png_decoder.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>

#include "bytepacking/packet_view.h"
#include "image/png_stream.h"
#include "image/rgba_image.h"
#include "logger/logger.h"

namespace tvk {
namespace {

// Everything libpng may jump past lives in plain storage that the caller
// frees, so no destructor is skipped by the jump.
struct ReadState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
    // The bytes the file may take from the view: its pixels cannot hold more
    // than deflate's best ratio over them.
    uint64_t available = 0;
};

// Deflate's longest match (258 bytes) in its shortest code (about 2 bits),
// rounded up: no zlib stream of n bytes inflates to more than n times this.
constexpr uint64_t MAX_INFLATE_RATIO = 1040;

PNGDecoder::Result ReadRows(ReadState& state, RGBAImage& image, VyrPNGInfoStruct& context, const PNGBound& bound) {
    if (setjmp(context.m_jumpBuffer) != 0) return PNGDecoder::Result::BROKEN;
    png_structp png = state.png;
    png_infop info = state.info;
    // The size is judged below against the caller's bound, in one warning;
    // libpng's own limit would log a warning and an error of its own first.
    png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    if (!bound.Admits(width, height)) {
        LOG_WARN("PNG picture of %u x %u refused: at most %u x %u pixels and %llu bytes are taken here",
                 unsigned(width), unsigned(height), unsigned(std::min(bound.maxWidth, PNGBound::MAX_DIMENSION)),
                 unsigned(std::min(bound.maxHeight, PNGBound::MAX_DIMENSION)),
                 static_cast<unsigned long long>(std::min<uint64_t>(bound.maxBytes, RGBAImage::MAX_BYTE_SIZE)));
        return PNGDecoder::Result::REFUSED;
    }
    // A header of a few bytes may claim any size: a picture is only made as
    // large as its compressed data could fill.
    const uint64_t storedRows = uint64_t(height) * (uint64_t(png_get_rowbytes(png, info)) + 1);
    if (storedRows > state.available * MAX_INFLATE_RATIO) {
        png_error(png, "PNG image claims more pixels than its data can hold");
    }
    if (!image.Create(int32_t(width), int32_t(height), nullptr)) png_error(png, "PNG image too large");

    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_expand(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_expand(png);
        png_set_gray_to_rgb(png);
    }
    if (bitDepth < 8) png_set_expand(png);
    png_set_strip_16(png);
    png_set_packing(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_expand(png);
        png_set_tRNS_to_alpha(png);
    } else {
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t rowBytes = size_t(width) * 4u;
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "PNG rows are not four bytes a pixel");

    // The rows are read straight into the picture.
    state.rows = static_cast<png_bytep*>(std::calloc(height ? height : 1, sizeof(png_bytep)));
    if (state.rows == nullptr) png_error(png, "Out of memory for the PNG row table");
    for (png_uint_32 y = 0; y < height; ++y) state.rows[y] = image.GetColourDataPtr() + size_t(y) * rowBytes;
    png_read_image(png, state.rows);
    png_read_end(png, nullptr);
    return PNGDecoder::Result::OK;
}

}  // namespace

bool PNGBound::Admits(uint32_t width, uint32_t height) const {
    return width <= std::min(maxWidth, MAX_DIMENSION) && height <= std::min(maxHeight, MAX_DIMENSION) &&
           uint64_t(width) * uint64_t(height) * 4u <= std::min<uint64_t>(maxBytes, RGBAImage::MAX_BYTE_SIZE);
}

PNGDecoder::Result PNGDecoder::Decode(RGBAImage& image, PacketView& view, const PNGBound& bound) {
    VyrPNGInfoStruct context(&view);
    ReadState state;
    state.available = view.GetSize() - view.GetPos();
    state.png = png_create_read_struct(PNG_LIBRARY_VERSION, &context, vyr_PNG_error, vyr_PNG_warning);
    if (state.png == nullptr) {
        image.Destroy();
        return Result::BROKEN;
    }
    png_set_read_fn(state.png, &context, vyr_PNG_stream_reader);
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr) {
        png_destroy_read_struct(&state.png, nullptr, nullptr);
        image.Destroy();
        return Result::BROKEN;
    }
    const Result result = ReadRows(state, image, context, bound);
    png_destroy_read_struct(&state.png, &state.info, nullptr);
    std::free(state.rows);
    if (result != Result::OK) image.Destroy();
    return result;
}

bool PNGDecoder::LoadFromPacket(RGBAImage& image, PacketView& view, const PNGBound& bound) {
    return Decode(image, view, bound) == Result::OK;
}

bool PNGDecoder::LoadFromMemory(RGBAImage& image, const uint8_t* bytes, size_t length, const PNGBound& bound) {
    PacketView view(bytes, length);
    return LoadFromPacket(image, view, bound);
}

bool PNGDecoder::LoadFromMemory(RGBAImage& image, const PacketBytes& bytes, const PNGBound& bound) {
    return LoadFromMemory(image, bytes.data(), bytes.size(), bound);
}

}  // namespace tvk
