// The PNG decoder on a file as a download or a group hands it over, bounded
// as a sprite's caller bounds it. A refused file leaves the image empty; a
// decoded one lies within the bound, holds four bytes a pixel and survives a
// trip through the encoder unchanged.
#include "fuzz_registry.h"
#include <cstdint>

#include "bytepacking/packet_view.h"
#include "fuzz_input.h"
#include "image/png_decoder.h"
#include "image/png_encoder.h"
#include "image/rgba_image.h"

TVK_FUZZ_TARGET(png_image) {
    const tvk::PNGBound bound = tvk::PNGBound::Size(4096, 4096);
    tvk::RGBAImage image;
    tvk::PacketView view(data, size);
    if (tvk::PNGDecoder::Decode(image, view, bound) != tvk::PNGDecoder::Result::OK) {
        FUZZ_CHECK(!image.IsValid() && image.GetWidth() == 0 && image.GetHeight() == 0);
        return 0;
    }
    FUZZ_CHECK(bound.Admits(uint32_t(image.GetWidth()), uint32_t(image.GetHeight())));
    FUZZ_CHECK(view.GetPos() <= size);
    FUZZ_CHECK(image.GetByteSize() == tvk::RGBAImage::ByteSize(image.GetWidth(), image.GetHeight()));
    tvk::Packet out;
    FUZZ_CHECK(tvk::PNGEncoder::EncodeToPacket(out, image));
    tvk::RGBAImage again;
    FUZZ_CHECK(tvk::PNGDecoder::LoadFromMemory(again, out.GetDataPtr(), out.GetPos()));
    FUZZ_CHECK(again.GetColourData() == image.GetColourData());
    return 0;
}
