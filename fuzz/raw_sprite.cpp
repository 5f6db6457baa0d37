// The RAW sprite decoder on a sprite file as the store hands it over, in both
// forms. Whatever the result, every image it made holds exactly its stated
// size of pixels.
#include "fuzz_registry.h"
#include <cstdint>
#include <vector>

#include "bytepacking/packet_view.h"
#include "fuzz_input.h"
#include "image/raw_decoder.h"
#include "image/rgba_image.h"

TVK_FUZZ_TARGET(raw_sprite) {
    std::vector<tvk::RGBAImage> images;
    tvk::PacketView view(data, size);
    const bool ok = tvk::RAWDecoder::LoadFromPacket(images, view);
    if (ok) FUZZ_CHECK(size >= 2 && images.size() == ((size_t(data[size - 2]) << 8 | data[size - 1]) & 0x7FFFu));
    for (const tvk::RGBAImage& image : images) {
        FUZZ_CHECK(image.GetByteSize() == tvk::RGBAImage::ByteSize(image.GetWidth(), image.GetHeight()));
    }
    return 0;
}
