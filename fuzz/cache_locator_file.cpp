// The cache locator file's bytes: any input either decodes to a version 1
// to 3 file (a path, and an old path only with the state flag 1) or fails
// soft, and what decoded writes back and decodes the same.
#include "fuzz_registry.h"
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "quellmark/clientlib/javapal/directory_locator.h"

using tvk::quellmark::javapal::DirectoryLocator;

TVK_FUZZ_TARGET(cache_locator_file) {
    tvk::Packet packet(data, size);
    std::string path;
    std::string old;
    uint8_t flag = 0;
    if (!DirectoryLocator::DecodeCacheLocator(packet, path, old, flag)) return 0;
    FUZZ_CHECK(flag == 1 || old.empty());
    // The version-3 form the client writes.
    tvk::Packet again(1 + 1 + DirectoryLocator::PredictLengthUTF8(path.size()));
    again.p1(3);
    again.p1(0);
    DirectoryLocator::Packet_pUTF8(again, path.data(), path.size());
    tvk::Packet written(again.GetDataPtr(), again.GetPos());
    std::string path2, old2;
    uint8_t flag2 = 1;
    FUZZ_CHECK(DirectoryLocator::DecodeCacheLocator(written, path2, old2, flag2));
    FUZZ_CHECK(path2 == path && old2.empty() && flag2 == 0);
    return 0;
}
