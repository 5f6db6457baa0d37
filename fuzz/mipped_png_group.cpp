// The mipped PNG group decoder on an unpacked group: a refused group is left
// empty; a decoded one is at least its header and whole pixels.
#include "fuzz_registry.h"
#include <cstdint>

#include "cask/compression/cask_compression.h"
#include "fuzz_input.h"

TVK_FUZZ_TARGET(mipped_png_group) {
    tvk::Packet group(data, size);
    if (!tvk::CaskCompression::DecodePNG(group)) {
        FUZZ_CHECK(group.GetSize() == 0);
        return 0;
    }
    FUZZ_CHECK(group.GetSize() == 0 || (group.GetSize() >= 9 && (group.GetSize() - 9) % 4 == 0));
    return 0;
}
