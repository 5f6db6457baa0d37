// The group container unpacker on a container as a server or a disk cache
// hands it over: none, bzip2, gzip or LZMA with its stated lengths. An
// unpacked container never passes the cap.
#include "fuzz_registry.h"
#include "cask/compression/cask_compression.h"

#include <cstdint>

#include "fuzz_input.h"

TVK_FUZZ_TARGET(group_container) {
    tvk::PacketBytes out;
    const auto result = tvk::CaskCompression::Decompress(data, size, out);
    if (result == tvk::CaskCompression::DECOMPRESSION_SUCCEEDED) {
        FUZZ_CHECK(out.size() <= tvk::CaskCompression::MAX_UNPACKED_SIZE);
    }
    return 0;
}
