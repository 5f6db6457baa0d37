// A loading screen's sprite from PNG bytes, as its script decodes its
// embedded pictures: the first byte picks the sprite's place (0 to 7), the
// rest is the file. A refused file leaves that sprite empty; a decoded one
// is the picture's size and holds each pixel as ARGB, its alpha the file's.
#include "fuzz_registry.h"
#include <algorithm>
#include <cstdint>

#include "image/png_decoder.h"
#include "image/rgba_image.h"
#include "quellmark/torvik3/graphics/sprites/pix32.h"
#include "quellmark/torvik3/loadingscreen/loading_screen_animation.h"
#include "quellmark/torvik3/loadingscreen/loading_screen_script.h"

#include "fuzz_input.h"

namespace {

class NoScript final : public tvk::LoadingScreenScript {
public:
    void CreateResources() override {}
};

}  // namespace

TVK_FUZZ_TARGET(loading_screen_png) {
    if (size == 0) return 0;
    const size_t index = data[0] % 8;
    NoScript script;
    tvk::LoadingScreenAnimation animation(script, 1000, false, 0);
    const bool ok = animation.DecodePng(index, data + 1, size - 1);
    const auto& sprites = animation.GetSprites();
    FUZZ_CHECK(sprites.size() == index + 1);
    for (size_t i = 0; i < index; ++i) FUZZ_CHECK(sprites[i] == nullptr);
    if (!ok) {
        FUZZ_CHECK(sprites[index] == nullptr);
        return 0;
    }
    tvk::RGBAImage image;
    FUZZ_CHECK(tvk::PNGDecoder::LoadFromMemory(image, data + 1, size - 1));
    const tvk::quellmark::graphics::Pix32& sprite = *sprites[index];
    FUZZ_CHECK(sprite.m_width == image.GetWidth() && sprite.m_height == image.GetHeight());
    // A sample of the pixels: about 64, the first and the last among them.
    const uint8_t* rgba = image.GetColourDataPtr();
    const size_t count = size_t(image.GetWidth()) * size_t(image.GetHeight());
    for (size_t i = 0; i < count; i = i + 1 == count ? count : std::min(count - 1, i + 1 + count / 64)) {
        const uint8_t* p = rgba + 4 * i;
        FUZZ_CHECK(sprite.m_pixels[i] == (uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]));
    }
    return 0;
}
