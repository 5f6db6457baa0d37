#pragma once
// The 24-byte identifier the game server gives the installation: kept for
// the rest of the run once received, stored in the identifier file and sent
// in every login block (the file's identifier until one arrives).
#include <array>
#include <cstdint>
#include <optional>

#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark {

class PackedUID {
public:
    static constexpr size_t UID_PACKED_SIZE = VovoVodur3Cache::UID_SIZE;

    // The 24 bytes at offset of data (size bytes); false, nothing kept, when
    // they do not fit.
    bool CachePackedUID(const uint8_t* data, size_t size, size_t offset);
    // Keeps the bytes and writes them to the identifier file.
    bool StoreNewPackedUID(const uint8_t* data, size_t size, size_t offset);
    // The kept identifier, else the file's (24 x 0xFF without one), at the
    // packet's position.
    template <class Packet>
    void SerialiseCurrentPackedUIDToPacket(Packet& packet) const {
        const VovoVodur3Cache::UID192 bytes = m_cached ? *m_cached : VovoVodur3Cache::LoadUID192();
        packet.pArrayBuffer(bytes.data(), 0, bytes.size());
    }
    bool HasCachedUID() const { return m_cached.has_value(); }

private:
    std::optional<VovoVodur3Cache::UID192> m_cached;
};

}  // namespace tvk::quellmark
