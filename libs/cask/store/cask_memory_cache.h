#pragma once
// Recently delivered groups of the newer store, kept in memory within a byte
// budget so their files are handed out without another disk read. Entries
// are checked against the current archive index at lookup: one whose CRC or
// version no longer matches is dropped. Not locked: used from the provider's
// thread only.
#include <cstdint>

#include "bytepacking/packet.h"
#include "cask/store/cask_index.h"
#include "constants/constants.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk {

struct CaskMemoryCacheWrapper {
    uint32_t version = 0;
    uint32_t crc = 0;
    // One file: its bytes; two or more: the stored group layout.
    shared_ptr<Packet> data;
};

class CaskMemoryCache {
public:
    CaskMemoryCache(uint32_t byteBudget, uint32_t idleAge);

    void ProvideGroup(uint32_t archive, uint32_t group, uint32_t version, uint32_t crc,
                      const shared_ptr<Packet>& data);
    bool GetFile(shared_ptr<Packet>& out, uint32_t archive, uint32_t group, uint32_t file, const CaskIndex& index,
                 bool removeAfterFetch);
    bool GetGroup(shared_ptr<Packet>& out, uint32_t archive, uint32_t group, const CaskIndex& index,
                  bool removeAfterFetch);
    bool CheckFile(uint32_t archive, uint32_t group, uint32_t file, const CaskIndex& index);
    const DataStatus* FileLookup(shared_ptr<Packet>& out, uint32_t archive, uint32_t group, uint32_t file,
                                 const CaskIndex& index, bool removeAfterFetch);
    const DataStatus* GroupLookup(shared_ptr<Packet>& out, uint32_t archive, uint32_t group, const CaskIndex& index,
                                  bool removeAfterFetch);
    void DeleteGroup(uint32_t archive, uint32_t group);
    void DeleteCache();
    // Once per frame: ages the entries and drops idle ones nobody else holds.
    void Service();

    size_t GetEntryCount() const { return m_cache.size(); }
    int32_t GetSpaceLeft() const { return m_cache.GetSpaceLeft(); }
    uint32_t GetByteBudget() const { return m_byteBudget; }
    // The budget and the bytes the cached groups take of it, as the debug
    // overlay shows them.
    uint32_t GetCacheSize() const { return m_byteBudget; }
    uint64_t GetCacheUsageBytes() const { return uint64_t(m_byteBudget) - uint64_t(std::max(0, GetSpaceLeft())); }

    // The group widened before the shift: a 32-bit key would give group 2^24
    // of archive 0 the key of group 0 of archive 0.
    static uint64_t GetKey(uint32_t archive, uint32_t group) { return uint64_t(group) << 8 | (archive & 0xFF); }

private:
    const shared_ptr<CaskMemoryCacheWrapper>& GetFileInternal(uint32_t archive, uint32_t group,
                                                              const CaskIndex& index);

    uint32_t m_byteBudget;
    uint32_t m_idleAge;
    LRUHashCache<CaskMemoryCacheWrapper, 4096, 4097, true> m_cache;
};

}  // namespace tvk
