/*
 * Connects libpng to the log and to memory buffers: reads copy from the context's view, writes
 * append to its output, and errors jump back into the call that owns the context.
 */
#include "image/png_stream.h"

#include <cstring>

#include "bytepacking/packet_view.h"
#include "logger/logger.h"

namespace tvk {

extern "C" {

void vyr_PNG_error(png_structp png, png_const_charp message) {
    LOG_ERROR("%s", message);
    auto* context = static_cast<VyrPNGInfoStruct*>(png_get_error_ptr(png));
    std::longjmp(context->m_jumpBuffer, 1);
}

void vyr_PNG_warning(png_structp, png_const_charp message) {
    LOG_WARN("%s", message);
}

void vyr_PNG_stream_reader(png_structp png, png_bytep destination, png_size_t length) {
    auto* context = static_cast<VyrPNGInfoStruct*>(png_get_io_ptr(png));
    PacketView& view = *context->m_view;
    // A file cut short must fail the decode, not hand libpng stale bytes.
    if (length > view.GetSize() - view.GetPos()) png_error(png, "PNG data ends before the image does");
    // png_error does not return, so a request for 20 bytes with 10 left never reaches this copy.
    std::memcpy(destination, view.GetDataPtr() + view.GetPos(), length);
    view.SetPos(static_cast<unsigned long>(view.GetPos() + length));
}

void vyr_PNG_stream_writer(png_structp png, png_bytep data, png_size_t length) {
    auto* context = static_cast<VyrPNGInfoStruct*>(png_get_io_ptr(png));
    context->m_output.insert(context->m_output.end(), data, data + length);
}

// The output is already in memory; a null callback would select libpng's stdio flush instead.
void vyr_PNG_stream_flush(png_structp) {}

}  // extern "C"

}  // namespace tvk
