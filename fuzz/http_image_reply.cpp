// Replies to remote interface image requests: a content type chosen by the
// first byte, then the body. Whatever the bytes, the reply is taken only as
// an "image/png" whose header gives at most 4096 x 4096 and whose pixels
// then decode to exactly that size; nothing larger is ever decoded.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "image/rgba_image.h"
#include "ui/components/http_sprite_data.h"

TVK_FUZZ_TARGET(http_image_reply) {
    using namespace tvk;
    fuzz::FuzzInput in(data, size);
    static const char* const TYPES[] = {"image/png", "text/plain", "image/png; charset=x", ""};
    const std::string type = TYPES[in.Choice(4)];
    const std::string_view body = in.Rest();
    const auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
    RGBAImage image;
    const bool taken = ui::HTTPSpriteData::DecodeImageReply(type, bytes, body.size(), "http://fuzz/img", image, false);
    uint32_t w = 0, h = 0;
    if (taken) {
        FUZZ_CHECK(type == "image/png");
        FUZZ_CHECK(ui::HTTPSpriteData::ReadPNGSize(bytes, body.size(), w, h));
        FUZZ_CHECK(w <= 4096 && h <= 4096);
        FUZZ_CHECK(uint32_t(image.GetWidth()) == w && uint32_t(image.GetHeight()) == h);
    }
    return 0;
}
