#pragma once
// The client's cache of database indexes: index files of the database index
// archive (21) fetched on demand, decoded once and kept by recent use, 64
// column indexes by column key and 32 master indexes by table. A file still
// downloading gives nothing and is asked for again next time.
#include <cstdint>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/vd2lib/configdecoder/db_table_index.h"
#include "tvl/containers/lru_hash_cache.h"
#include "tvl/shared_ptr.h"

namespace tvk::quellmark {

class DBTableIndexCache {
public:
    static constexpr int ARCHIVE = 21;
    static constexpr uint32_t COLUMN_CACHE_SIZE = 64;
    static constexpr uint32_t MASTER_CACHE_SIZE = 32;
    static constexpr uint64_t CLEAN_AGE = 500;

    // Without an archive no lookup finds anything.
    explicit DBTableIndexCache(torvik3::Cask* archive) : m_archive(archive) {}

    // The index of the field's column (every tuple element of a column
    // shares it), or empty.
    shared_ptr<DBTableIndex> GetDBTableIndex(uint32_t fieldId);
    shared_ptr<DBTableIndex> GetDBTableMasterIndex(int32_t tableId);
    // Once per tick: drops what nobody looked up in the last 500 calls and
    // nobody else holds.
    void MainLogic();

    size_t GetColumnIndexCount() const { return m_columnIndexes.size(); }
    size_t GetMasterIndexCount() const { return m_masterIndexes.size(); }

private:
    template <class Cache>
    shared_ptr<DBTableIndex> Lookup(Cache& cache, uint64_t key, int32_t group, int32_t file);

    torvik3::Cask* m_archive;
    LRUHashCache<DBTableIndex, COLUMN_CACHE_SIZE> m_columnIndexes{COLUMN_CACHE_SIZE, "DBTableIndexCache"};
    LRUHashCache<DBTableIndex, MASTER_CACHE_SIZE> m_masterIndexes{MASTER_CACHE_SIZE, "DBTableMasterIndexCache"};
};

}  // namespace tvk::quellmark
