#pragma once
// The classic store's vocabulary: archive, group and file ids, the request key
// (archive, group), request parameters and fetch priorities.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "constants/constants.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark::torvik3 {

// An archive number: 0 to 21, or 255 for the archive of indexes.
class CaskArchiveId {
public:
    static constexpr int32_t ID_LIMIT = 22;
    static constexpr int32_t INDEXES = 255;

    constexpr CaskArchiveId(int32_t id = 0) : m_id(id) {}
    constexpr operator int32_t() const { return m_id; }

private:
    int32_t m_id;
};

using CaskGroupId = int32_t;  // -1: none
using CaskFileId = int32_t;   // -1: none

// Priority flags; compared as signed integers, so a request in progress
// ranks above any new one.
struct CaskFetchPriority {
    static constexpr int32_t PREFETCH = 0;
    static constexpr int32_t URGENT = 1;
    static constexpr int32_t IN_PROGRESS = 0x100;
};

struct CaskRequestKey {
    int32_t m_archive = 0;
    int32_t m_group = 0;

    bool operator==(const CaskRequestKey& o) const { return m_archive == o.m_archive && m_group == o.m_group; }
    bool operator<(const CaskRequestKey& o) const {
        return m_archive != o.m_archive ? m_archive < o.m_archive : m_group < o.m_group;
    }
    // The index of archive A travels as (255, A), the master index as (255, 255).
    bool IsMasterIndex() const { return m_archive == CaskArchiveId::INDEXES && m_group == CaskArchiveId::INDEXES; }
};

struct CaskRequestKeyHash {
    size_t operator()(const CaskRequestKey& k) const {
        return std::hash<uint64_t>()((uint64_t(uint32_t(k.m_archive)) << 32) | uint32_t(k.m_group));
    }
};

// CRC and version 0 (not known yet) disable the check of the data.
struct CaskRequestParameters {
    int32_t m_priority = CaskFetchPriority::PREFETCH;
    uint32_t m_crc = 0;
    int32_t m_version = 0;
};

using CaskStatus = const DataStatus*;
inline CaskStatus StatusReady() { return &DataStatus::READY; }
inline CaskStatus StatusNotLoaded() { return &DataStatus::NOTLOADED; }
inline CaskStatus StatusMissing() { return &DataStatus::MISSING; }

using CaskPacket = GamePacket;
using CaskPacketPtr = shared_ptr<CaskPacket>;

using CaskKeyWords = std::array<int, 4>;

}  // namespace tvk::quellmark::torvik3
