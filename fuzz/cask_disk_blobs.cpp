// Blobs of the disk cache's rows as they come back from a cache file. The
// first byte is the harness's: bit 0 the server-compressed format, bits 1 and
// 2 the group's file count minus one. Whatever the bytes, a blob either
// unpacks or is refused; a ZLB blob unpacks to exactly its stated length.
#include "fuzz_registry.h"
#include <cstdint>
#include <cstring>

#include "cachegen/cask_index_encoder.h"
#include "cask/store/cask_disk_cache.h"
#include "fuzz_input.h"

TVK_FUZZ_TARGET(cask_disk_blobs) {
    tvk::fuzz::FuzzInput input(data, size);
    const uint8_t harness = input.Byte();
    tvk::cachegen::CaskIndexLayout layout;
    tvk::cachegen::CaskIndexGroup group;
    group.fileIds.clear();
    for (uint32_t f = 0; f <= uint32_t((harness >> 1) & 3); ++f) group.fileIds.push_back(f);
    layout.groups.push_back(group);
    const tvk::cachegen::Bytes indexBytes = tvk::cachegen::EncodeCaskIndex(layout);
    tvk::Packet indexData(indexBytes.data(), indexBytes.size());
    const tvk::CaskIndex index(0, {}, indexData);
    const auto format = (harness & 1) ? tvk::CaskDiskCacheFormat::SERVER_COMPRESSED
                                      : tvk::CaskDiskCacheFormat::CLIENT_COMPRESSED;
    const std::string_view rest = input.Rest();
    const auto* blob = reinterpret_cast<const uint8_t*>(rest.data());
    tvk::Packet out;
    const bool ok = tvk::CaskDiskCache::UnpackBlob(rest.empty() ? nullptr : blob, int(rest.size()), format, &index, 3,
                                                  0, out);
    if (ok && rest.size() > 8 && std::memcmp(blob, tvk::CaskDiskCache::ZLIB_HEADER, 4) == 0) {
        const uint32_t stated = uint32_t(blob[4]) << 24 | uint32_t(blob[5]) << 16 | uint32_t(blob[6]) << 8 | blob[7];
        FUZZ_CHECK(out.GetSize() == stated);
    }
    return 0;
}
