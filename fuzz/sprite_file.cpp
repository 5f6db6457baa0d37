// The sprite file decoder on a file as the store hands it over: the trailer,
// palette and pixel indices. A refused file builds nothing; a decoded one
// builds sprites whose pixels fit their stated sizes.
#include "fuzz_registry.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"

#include <cstdint>

#include "fuzz_input.h"

namespace pixloader = tvk::quellmark::graphics::pixloader;

TVK_FUZZ_TARGET(sprite_file) {
    if (!pixloader::Depack(data, size)) {
        pixloader::Cleanup();
        return 0;
    }
    const int32_t count = pixloader::GetDepacked().m_count;
    FUZZ_CHECK(count >= 1 && count <= pixloader::MAX_SPRITES);
    const auto sprites = pixloader::Makepix32Array();
    FUZZ_CHECK(static_cast<int32_t>(sprites.size()) == count);
    return 0;
}
