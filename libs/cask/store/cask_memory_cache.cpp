/*
 * Keeps delivered groups as shared packets, keyed by archive and group, and cuts single files out
 * of them on demand. ProvideGroup stores a packet with its version and CRC; each lookup passes
 * through GetFileInternal, which compares both with the index given by the caller and drops a
 * stale entry. Since callers may receive the cached packet itself, its read position and bytes are
 * shared between them and the cache.
 */
#include "cask/store/cask_memory_cache.h"

#include "cask/compression/cask_disk_file_format.h"
#include "logger/logger.h"

namespace tvk {

CaskMemoryCache::CaskMemoryCache(uint32_t byteBudget, uint32_t idleAge)
    : m_byteBudget(byteBudget), m_idleAge(idleAge), m_cache(byteBudget, "CaskMemoryCache") {}

void CaskMemoryCache::ProvideGroup(uint32_t archive, uint32_t group, uint32_t version, uint32_t crc,
                                   const shared_ptr<Packet>& data) {
    if (!data) return;
    // A group larger than the whole budget would empty the cache and still
    // not fit: it is handed out once and not kept.
    if (m_byteBudget != 0 && data->GetSize() > m_byteBudget) {
        LOG_WARN("CaskMemoryCache: group %u, %u of %llu bytes is larger than the cache; not kept", archive, group,
                 static_cast<unsigned long long>(data->GetSize()));
        // An older copy under the same key goes too, so that lookups do not keep finding what this
        // data was meant to replace.
        DeleteGroup(archive, group);
        return;
    }
    auto entry = make_shared<CaskMemoryCacheWrapper>();
    entry->version = version;
    entry->crc = crc;
    entry->data = data;
    m_cache.Put(entry, static_cast<uint32_t>(data->GetSize()), GetKey(archive, group));
}

// Returns a reference to a pointer the cache owns, so callers that go on to delete the group take
// a copy first.
const shared_ptr<CaskMemoryCacheWrapper>& CaskMemoryCache::GetFileInternal(uint32_t archive, uint32_t group,
                                                                           const CaskIndex& index) {
    const uint64_t key = GetKey(archive, group);
    const shared_ptr<CaskMemoryCacheWrapper>& entry = m_cache.Find(key);
    if (!entry) return entry;
    // The entry holds unsigned values and the index signed ones; the casts compare the same 32
    // bits, so a stored CRC of 0xFFFFFFFF matches -1.
    if (static_cast<int32_t>(entry->version) == index.GetGroupVersion(group) &&
        static_cast<int32_t>(entry->crc) == index.GetGroupCRC(group)) {
        return entry;
    }
    m_cache.Remove(key);
    // Remove has ended the life of what entry refers to, so the shared null object is returned in
    // its place.
    return decltype(m_cache)::NullCacheObj;
}

const DataStatus* CaskMemoryCache::FileLookup(shared_ptr<Packet>& out, uint32_t archive, uint32_t group,
                                              uint32_t file, const CaskIndex& index, bool removeAfterFetch) {
    // Held by value: this copy keeps the wrapper and its packet alive through the DeleteGroup
    // calls below.
    const shared_ptr<CaskMemoryCacheWrapper> entry = GetFileInternal(archive, group, index);
    if (!entry) return &DataStatus::NOTLOADED;
    // The packet is shared, and an earlier reader may have left its position anywhere.
    entry->data->SetPos(0);
    // A group of one file is that file's bytes, so the packet goes out uncut and the file id is
    // not consulted. Only here does removeAfterFetch act; a group of several files stays cached
    // for its other files.
    if (index.GetFileCount(group) == 1) {
        out = entry->data;
        if (removeAfterFetch) DeleteGroup(archive, group);
        return &DataStatus::READY;
    }
    if (!index.DoesFileExist(group, file)) return &DataStatus::NOTLOADED;
    auto cut = make_shared<Packet>();
    if (!CaskDiskFileFormat::GetGroupFileData(*cut, entry->data->GetDataRef(), index.GetFileIndex(group, file))) {
        // A stored group that does not hold the file the index lists: drop it
        // so that it is fetched again.
        DeleteGroup(archive, group);
        return &DataStatus::NOTLOADED;
    }
    out = cut;
    return &DataStatus::READY;
}

// Hands out the cached packet itself, so whatever a caller writes to it shows up in later lookups.
const DataStatus* CaskMemoryCache::GroupLookup(shared_ptr<Packet>& out, uint32_t archive, uint32_t group,
                                               const CaskIndex& index, bool removeAfterFetch) {
    const shared_ptr<CaskMemoryCacheWrapper> entry = GetFileInternal(archive, group, index);
    if (!entry) return &DataStatus::NOTLOADED;
    entry->data->SetPos(0);
    out = entry->data;
    if (removeAfterFetch) DeleteGroup(archive, group);
    return &DataStatus::READY;
}

bool CaskMemoryCache::GetFile(shared_ptr<Packet>& out, uint32_t archive, uint32_t group, uint32_t file,
                              const CaskIndex& index, bool removeAfterFetch) {
    return FileLookup(out, archive, group, file, index, removeAfterFetch) == &DataStatus::READY;
}

bool CaskMemoryCache::GetGroup(shared_ptr<Packet>& out, uint32_t archive, uint32_t group, const CaskIndex& index,
                               bool removeAfterFetch) {
    return GroupLookup(out, archive, group, index, removeAfterFetch) == &DataStatus::READY;
}

// Not a pure test: a stale entry is removed by the lookup on the way.
bool CaskMemoryCache::CheckFile(uint32_t archive, uint32_t group, uint32_t file, const CaskIndex& index) {
    return GetFileInternal(archive, group, index) && index.DoesFileExist(group, file);
}

void CaskMemoryCache::DeleteGroup(uint32_t archive, uint32_t group) { m_cache.Remove(GetKey(archive, group)); }

void CaskMemoryCache::DeleteCache() { m_cache.Reset(); }

void CaskMemoryCache::Service() {
    // Callers are handed the group's packet, not the entry, so it is the
    // packet's holders that keep an idle entry alive.
    m_cache.Clean(m_idleAge, [](const shared_ptr<CaskMemoryCacheWrapper>& entry) {
        // The cache's own reference makes each count 1, so 2 or more means somebody outside still
        // holds the wrapper or its packet.
        return entry.use_count() > 1 || (entry->data && entry->data.use_count() > 1);
    });
}

}  // namespace tvk
