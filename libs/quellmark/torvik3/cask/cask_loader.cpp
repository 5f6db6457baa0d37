/*
 * Parses archive indexes and orders the group requests of the loaders built on it. LoadIndex
 * unpacks an index and hands it to ReadIndex, which fills the archive's group and file tables;
 * SetGroupData later attaches a group's packed bytes to its entry. On the request side,
 * GetOrQueueGroupData and PrefetchFile both go through QueueGroupKey, which keeps or replaces a
 * queued entry, tries BlockingFetch for urgent ones and queues what remains. PrefetchFile walks
 * the group table, so it queues nothing until an index has been loaded.
 */
#include "quellmark/torvik3/cask/cask_loader.h"

#include "cask/compression/cask_compression.h"
#include "core/assert.h"
#include "logger/logger.h"
#include "tvl/string/crc32.h"

namespace tvk::quellmark::torvik3 {

// Serves the group count and the steps between ids too, so the format byte has to be read before
// any of them.
uint32_t V7_Smart2(CaskPacket& packet, int32_t format) { return format >= 7 ? packet.gSmart2or4() : packet.g2(); }

// ---- the index reader ----------------------------------------------------------

bool CaskLoader::CaskForLoader::LoadIndex(CaskPacket&& packet) {
    // Taken over the container as stored, before unpacking, and set even when the unpack then
    // fails.
    m_indexCrc = CRC32(packet.GetDataPtr(), packet.GetSize());
    m_groups.clear();
    m_groupNames.clear();
    PacketBytes unpacked;
    if (CaskCompression::Decompress(packet.GetDataPtr(), packet.GetSize(), unpacked) !=
        CaskCompression::DECOMPRESSION_SUCCEEDED) {
        m_indexFormat = -65535;
        return false;
    }
    CaskPacket index(std::move(unpacked));
    if (ReadIndex(index)) return true;
    // Nothing of a rejected index stays: the archive holds no groups.
    m_groups.clear();
    m_groupNames.clear();
    return false;
}

// Reads the tables in stream order: header, group ids, group name hashes if flagged, CRCs,
// versions, file counts, file ids, file name hashes. Each table is stored whole for all groups, so
// these loops cannot be merged or reordered. Counts are checked against the bytes left before they
// size the tables that depend on them.
bool CaskLoader::CaskForLoader::ReadIndex(CaskPacket& index) {
    const uint8_t format = index.g1();
    if (!index.Ok() || format < 5 || format > 7) {
        LOG_WARN("Cask %d index has unknown format %u", int(m_archiveId), unsigned(format));
        return false;
    }
    m_indexFormat = format;
    m_indexVersion = format >= 6 ? index.g4s() : 0;
    const uint8_t flags = index.g1();
    if (flags >= 2) {
        m_indexFormat = 8;
        LOG_WARN("Cask %d index has invalid flags %u", int(m_archiveId), unsigned(flags));
        return false;
    }
    const bool names = (flags & 1) != 0;
    const uint32_t count = V7_Smart2(index, format);
    // Every listed group takes at least one byte of each table that follows.
    if (!index.Ok() || count > index.GetSpace()) {
        LOG_WARN("Cask %d index lists %u groups in %llu bytes", int(m_archiveId), count,
                 static_cast<unsigned long long>(index.GetSpace()));
        return false;
    }
    std::vector<int32_t> ids(count);
    uint64_t id = 0;
    for (uint32_t i = 0; i < count; ++i) {
        // Ids are stored as steps from the one before: 0, 1, 4 gives groups 0, 1 and 5. Only the
        // first step may be zero, which lists group 0.
        const uint32_t delta = V7_Smart2(index, format);
        // Ids must strictly increase and fit the 16-bit group ids of the
        // protocol and the disk cache.
        if (i > 0 && delta == 0) {
            LOG_WARN("Cask %d index lists group %llu twice", int(m_archiveId), static_cast<unsigned long long>(id));
            return false;
        }
        id += delta;
        if (id >= MAX_GROUP_TABLE) {
            LOG_WARN("Cask %d index lists group %llu, beyond the %u allowed", int(m_archiveId),
                     static_cast<unsigned long long>(id), MAX_GROUP_TABLE);
            return false;
        }
        ids[i] = int32_t(id);
    }
    if (!index.Ok()) return false;
    // Made in place, not copied from a blank one: the table reaches 65,536
    // states, each with its own file table and name map.
    m_groups.clear();
    // Rising ids make the last one the highest. Ids 0 and 3 give four entries, of which 1 and 2
    // keep version -1 and so stay invalid.
    m_groups.resize(count ? size_t(ids.back()) + 1 : 0);
    if (names) {
        for (uint32_t i = 0; i < count; ++i) {
            const int32_t hash = index.g4s();
            m_groups[size_t(ids[i])].m_nameHash = hash;
            // When two groups share a hash, the map keeps the later one, while both entries keep
            // their hash.
            m_groupNames[hash] = ids[i];
        }
    }
    for (uint32_t i = 0; i < count; ++i) m_groups[size_t(ids[i])].m_crc = index.g4();
    for (uint32_t i = 0; i < count; ++i) m_groups[size_t(ids[i])].m_version = index.g4s();
    std::vector<uint16_t> fileCounts(count);
    uint64_t listedFiles = 0;
    for (uint32_t i = 0; i < count; ++i) listedFiles += fileCounts[i] = index.g2();
    // Every listed file id takes at least two bytes.
    if (!index.Ok() || listedFiles * 2 > index.GetSpace()) {
        LOG_WARN("Cask %d index lists %llu files in %llu bytes", int(m_archiveId),
                 static_cast<unsigned long long>(listedFiles), static_cast<unsigned long long>(index.GetSpace()));
        return false;
    }

    // All file ids first, so an index whose tables would be too large
    // together is refused before anything is allocated for it.
    std::vector<std::vector<int32_t>> fileIds(count);
    std::vector<uint64_t> lengths(count);
    uint64_t fileEntries = 0;
    for (uint32_t i = 0; i < count; ++i) {
        fileIds[i].resize(fileCounts[i]);
        uint64_t fileId = 0;
        for (uint32_t k = 0; k < fileCounts[i]; ++k) {
            const uint32_t delta = V7_Smart2(index, format);
            if (k > 0 && delta == 0) {
                LOG_WARN("Cask %d index lists file %llu of group %d twice", int(m_archiveId),
                         static_cast<unsigned long long>(fileId), ids[i]);
                return false;
            }
            fileId += delta;
            // The cap only keeps the narrowing cast in range: a file id that reaches it makes the
            // group's length exceed MAX_FILE_ENTRIES, and the index is refused below.
            fileIds[i][k] = int32_t(std::min<uint64_t>(fileId, MAX_FILE_ENTRIES));
        }
        // A group listed without files gets one invalid entry.
        lengths[i] = fileCounts[i] ? fileId + 1 : 1;
        fileEntries += lengths[i];
        if (!index.Ok() || fileEntries > MAX_FILE_ENTRIES) {
            LOG_WARN("Cask %d index asks for %llu file entries", int(m_archiveId),
                     static_cast<unsigned long long>(fileEntries));
            return false;
        }
    }
    for (uint32_t i = 0; i < count; ++i) {
        GroupState& g = m_groups[size_t(ids[i])];
        g.m_files.assign(size_t(lengths[i]), FileState{});
        // Position 0 marks the file as listed, while gaps keep INVALID. This must come before the
        // name pass, which reads one hash per valid file and would otherwise lose its place in the
        // stream.
        for (int32_t id : fileIds[i]) g.m_files[size_t(id)].m_dataPos = 0;
    }
    if (names) {
        for (uint32_t i = 0; i < count; ++i) {
            GroupState& g = m_groups[size_t(ids[i])];
            for (size_t f = 0; f < g.m_files.size(); ++f) {
                if (!g.m_files[f].IsValid()) continue;
                const int32_t hash = index.g4s();
                g.m_files[f].m_nameHash = hash;
                g.m_fileNames[hash] = int32_t(f);
            }
        }
    }
    if (!index.Ok()) {
        LOG_WARN("Cask %d index is cut short: %s", int(m_archiveId), index.ErrorText());
        return false;
    }
    return true;
}

// Remembers the position the packet arrives with as the start of the group's data. A null packet
// clears m_packed but leaves that start as it was.
void CaskLoader::CaskForLoader::SetGroupData(CaskGroupId group, CaskPacketPtr&& packet) {
    if (uint32_t(group) >= m_groups.size()) return;
    GroupState& g = m_groups[size_t(group)];
    g.m_packed = std::move(packet);
    if (g.m_packed) g.m_dataStart = g.m_packed->GetPos();
    g.m_raw = true;
}

// ---- the loader -------------------------------------------------------------------

CaskLoader::CaskLoader() : m_casks(CaskArchiveId::ID_LIMIT) {}

CaskLoader::~CaskLoader() = default;

// Returns the slot itself, so assigning through the reference changes the table; the slots start
// out null. The double cast turns a negative id into a large number, which the single comparison
// also catches.
shared_ptr<Cask>& CaskLoader::GetCask(CaskArchiveId id) {
    TVK_ASSERT(uint32_t(int32_t(id)) < m_casks.size());
    return m_casks[size_t(int32_t(id))];
}

CaskLoader::CaskForLoader* CaskLoader::GetLoaderCask(CaskArchiveId id) {
    if (uint32_t(int32_t(id)) >= m_casks.size()) return nullptr;
    // Every archive in the table was made by a loader's OpenCask.
    return static_cast<CaskForLoader*>(m_casks[size_t(int32_t(id))].get());
}

// Apart from -1, the group id is not checked against the index here; it goes into the key as
// given.
CaskStatus CaskLoader::GetOrQueueGroupData(CaskArchiveId archive, CaskGroupId group,
                                           const CaskRequestParameters& params) {
    if (uint32_t(int32_t(archive)) >= m_casks.size() || group == -1 || !m_casks[size_t(int32_t(archive))]) {
        return StatusMissing();
    }
    return QueueGroupKey(CaskRequestKey{archive, group}, params);
}

CaskStatus CaskLoader::QueueGroupKey(const CaskRequestKey& key, const CaskRequestParameters& params) {
    if (CaskRequestParameters* queued = m_requests.Find(key)) {
        if (queued->m_priority >= params.m_priority) return StatusNotLoaded();
        // A request already in progress is not taken back, even for a higher priority.
        if (queued->m_priority & CaskFetchPriority::IN_PROGRESS) return StatusNotLoaded();
        TVK_ASSERT_MSG(params.m_priority == CaskFetchPriority::URGENT, "only an urgent request may replace a queued one");
        // Taken out before the fetch below: if that succeeds, no entry for the key is left behind,
        // and if it fails, the key is pushed again at the front.
        m_requests.Remove(key);
    }
    if (params.m_priority == CaskFetchPriority::URGENT && BlockingFetch(key, params) == StatusReady()) {
        return StatusReady();
    }
    const bool queued = params.m_priority == CaskFetchPriority::URGENT ? m_requests.PushFront(key, params)
                                                                        : m_requests.PushBack(key, params);
    TVK_ASSERT_MSG(queued, "bQueued");
    return StatusNotLoaded();
}

void CaskLoader::PrefetchFile(CaskArchiveId archive) {
    CaskForLoader* cask = GetLoaderCask(archive);
    if (!cask) return;
    const auto& groups = cask->GetGroups();
    // Goes in id order and skips ids the index does not list. A group already queued at prefetch
    // priority or above keeps its entry, so a second call adds no duplicates.
    for (size_t g = 0; g < groups.size(); ++g) {
        if (!groups[g].IsValid()) continue;
        QueueGroupKey(CaskRequestKey{archive, int32_t(g)},
                      CaskRequestParameters{CaskFetchPriority::PREFETCH, groups[g].m_crc, groups[g].m_version});
    }
}

// Raises a request that already exists; without one, nothing is queued. Unlike QueueGroupKey, it
// does not try BlockingFetch.
void CaskLoader::UpdateCacheHint(CaskArchiveId archive, CaskGroupId group) {
    const CaskRequestKey key{archive, group};
    CaskRequestParameters* queued = m_requests.Find(key);
    if (!queued || queued->m_priority == CaskFetchPriority::URGENT) return;
    if (queued->m_priority & CaskFetchPriority::IN_PROGRESS) {
        // Only the priority changes, in place, so the request is not queued a second time and
        // HasUrgentInProgress now counts it.
        queued->m_priority = CaskFetchPriority::IN_PROGRESS | CaskFetchPriority::URGENT;
        return;
    }
    // Copied first, because Remove drops the entry that queued points to.
    CaskRequestParameters moved = *queued;
    moved.m_priority = CaskFetchPriority::URGENT;
    m_requests.Remove(key);
    m_requests.PushFront(key, moved);
}

bool CaskLoader::HasUrgentInProgress() {
    constexpr int32_t both = CaskFetchPriority::IN_PROGRESS | CaskFetchPriority::URGENT;
    for (const auto& entry : m_requests.Issued()) {
        // Both marks must be set: an urgent request still waiting, or a prefetch in progress, does
        // not count.
        if ((entry.second.m_priority & both) == both) return true;
    }
    // A waiting entry may carry the mark too (set by hand, as a test does).
    for (const auto& entry : m_requests) {
        if ((entry.second.m_priority & both) == both) return true;
    }
    return false;
}

}  // namespace tvk::quellmark::torvik3
