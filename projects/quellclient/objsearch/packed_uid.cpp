/*
 * Copies the identifier out of a received buffer into memory and, when storing, on to the
 * identifier file.
 */
#include "quellclient/objsearch/packed_uid.h"

#include <algorithm>

#include "logger/logger.h"

namespace tvk::quellmark {

bool PackedUID::CachePackedUID(const uint8_t* data, size_t size, size_t offset) {
    // The offset is tested first so that the unsigned subtraction cannot wrap: with size 26,
    // offset 40 fails at once.
    if (offset > size || size - offset < UID_PACKED_SIZE) {
        LOG_WARN("Packed identifier: %zu bytes at %zu do not fit in %zu", UID_PACKED_SIZE, offset, size);
        return false;
    }
    VovoVodur3Cache::UID192 bytes;
    std::copy_n(data + offset, UID_PACKED_SIZE, bytes.begin());
    m_cached = bytes;
    return true;
}

bool PackedUID::StoreNewPackedUID(const uint8_t* data, size_t size, size_t offset) {
    if (!CachePackedUID(data, size, offset)) return false;
    VovoVodur3Cache::StoreUID192(data, offset);
    return true;
}

}  // namespace tvk::quellmark
