/*
 * Encodes an RGBA image into a PNG held in memory. EncodeToPacket prepares the libpng structures
 * and a row table, WriteImage makes the writing calls, and the stream callbacks gather the bytes
 * in the context, from which the packet is made on success.
 */
#include "image/png_encoder.h"

#include <vector>

#include "image/png_stream.h"
#include "image/rgba_image.h"

namespace tvk {
namespace {

bool WriteImage(png_structp png, png_infop info, const RGBAImage& image, png_bytep* rows,
                VyrPNGInfoStruct& context) {
    // An error in the calls below returns here with a non-zero value; the row vector lives in the
    // caller, so the jump does not skip its destructor.
    if (setjmp(context.m_jumpBuffer) != 0) return false;
    png_set_IHDR(png, info, png_uint_32(image.GetWidth()), png_uint_32(image.GetHeight()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows);
    png_set_write_fn(png, &context, vyr_PNG_stream_writer, vyr_PNG_stream_flush);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

}  // namespace

bool PNGEncoder::EncodeToPacket(Packet& out, const RGBAImage& image) {
    if (image.GetWidth() < 1 || image.GetHeight() < 1 || !image.IsValid()) return false;
    VyrPNGInfoStruct context;
    // Declared after the context, so libpng's structures are destroyed while the context they
    // point to still exists.
    PNGDestructor guard;
    guard.m_png = png_create_write_struct(PNG_LIBRARY_VERSION, &context, vyr_PNG_error, vyr_PNG_warning);
    if (guard.m_png == nullptr) return false;
    guard.m_info = png_create_info_struct(guard.m_png);
    if (guard.m_info == nullptr) return false;
    std::vector<png_bytep> rows(size_t(image.GetHeight()));
    const size_t rowBytes = size_t(image.GetWidth()) * 4u;
    // libpng only reads the rows; its interface is not const.
    png_bytep base = const_cast<png_bytep>(image.GetColourDataPtr());
    // A picture 3 pixels wide has 12-byte rows, so row 2 starts at byte 24.
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = base + i * rowBytes;
    if (!WriteImage(guard.m_png, guard.m_info, image, rows.data(), context)) return false;
    out = Packet(context.m_output);
    out.SetPos(context.m_output.size());
    return true;
}

}  // namespace tvk
