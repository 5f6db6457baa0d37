/*
 * Serves database indexes from two caches, fetching and decoding a file on a miss. Both getters go
 * through Lookup, which stores only an index that was really made, and MainLogic ages both caches.
 */
#include "quellmark/vd2lib/configdecoder/db_table_index_cache.h"

#include "quellmark/vd2lib/configdecoder/db_utils.h"

namespace tvk::quellmark {

template <class Cache>
shared_ptr<DBTableIndex> DBTableIndexCache::Lookup(Cache& cache, uint64_t key, int32_t group, int32_t file) {
    if (m_archive == nullptr) return {};
    if (const shared_ptr<DBTableIndex>& hit = cache.Find(key)) return hit;
    torvik3::CaskPacketPtr packet;
    if (m_archive->GetFile(packet, group, file) != torvik3::StatusReady() || !packet) return {};
    shared_ptr<DBTableIndex> index = DBTableIndex::Pool::MakeShared(*packet);
    if (index) cache.Put(index, 1, key);
    return index;
}

shared_ptr<DBTableIndex> DBTableIndexCache::GetDBTableIndex(uint32_t fieldId) {
    // The table is the group, and file 0 holds its master index, so columns start at file 1.
    // Column 2 of table 5 has key 5 * 256 + 2 = 1282 and is read from group 5, file 3.
    return Lookup(m_columnIndexes, DBUtils::GetDBCachingKey(fieldId), DBUtils::GetDBFieldTable(fieldId),
                  int32_t(DBUtils::GetDBFieldColumn(fieldId)) + 1);
}

shared_ptr<DBTableIndex> DBTableIndexCache::GetDBTableMasterIndex(int32_t tableId) {
    if (tableId < 0) return {};
    return Lookup(m_masterIndexes, uint64_t(tableId), tableId, 0);
}

void DBTableIndexCache::MainLogic() {
    m_columnIndexes.Clean(CLEAN_AGE);
    m_masterIndexes.Clean(CLEAN_AGE);
}

}  // namespace tvk::quellmark
