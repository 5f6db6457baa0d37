#pragma once
// Fixed sizes shared by the newer asset store's tables.
#include <cstdint>

namespace tvk {

struct CaskConstants {
    // Archive ids are 0 to 66; every per-archive table has this many entries.
    static constexpr uint32_t NUM_FIXED_ARCHIVES = 67;
};

// How a group is kept in the disk cache.
enum class CaskDiskCacheFormat : int8_t {
    UNCOMPRESSED = 0,
    // Unpacked, files split into the stored group layout; the cache packs it.
    CLIENT_COMPRESSED = 1,
    // The container as received.
    SERVER_COMPRESSED = 2,
};

}  // namespace tvk
