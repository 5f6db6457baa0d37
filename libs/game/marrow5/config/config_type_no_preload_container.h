/*
 * Answers a lookup from the cache or, on a miss, fetches the file, decodes a new record, runs both
 * post-decode steps and stores the result. Only a finished record enters the cache, so a lookup
 * that ended in NOTLOADED starts over at the next call. The constructor already marks the list as
 * loaded, since there is no loading pass to wait for.
 */
#pragma once
// Strategy NO_PRELOAD: nothing is loaded in advance; a lookup decodes the
// record from its file on a miss and keeps recent records in an LRU cache of
// the list's size (one unit a record).
#include "game/marrow5/config/base_config_type_container.h"
#include "tvl/containers/lru_cache.h"

namespace tvk::game {

template <class T>
class ConfigTypeNoPreloadContainer final : public BaseConfigTypeContainer<T> {
    using Base = BaseConfigTypeContainer<T>;

public:
    ConfigTypeNoPreloadContainer(BaseTemplateConfigTypeList<T>& list, CaskResourceProvider& provider,
                                 const CaskArchiveSettings& archive, const CaskConfigGroup* group, unsigned int lruSize)
        : Base(list, provider, archive, group), m_cache(lruSize) {
        list.MarkLoadedAtConstruction();
    }

    void CacheReset() override { m_cache.Reset(); }
    void CacheClean(unsigned int age) override { m_cache.Clean(uint64_t(age)); }
    void CacheResize(unsigned int size) override { m_cache.Resize(size); }
    shared_ptr<T> DirectFetch(int) override { return T::NullConfigType(); }

    const shared_ptr<T>& List(int id, const DataStatus** status) override {
        auto& stats = this->m_list.GetDebugStats();
        ++stats.lookups;
        // Sign extension gives negative ids keys of their own: -1 becomes 0xFFFFFFFFFFFFFFFF,
        // while 5 stays 5.
        const uint64_t key = static_cast<uint64_t>(static_cast<int64_t>(id));
        const shared_ptr<T>& cached = m_cache.Find(key);
        if (cached) {
            ++stats.lruHits;
            Base::SetStatus(status, &DataStatus::READY);
            return cached;
        }
        shared_ptr<Packet> file;
        const DataStatus* fileStatus = this->m_list.GetFile(file, this->m_archive, static_cast<uint32_t>(id),
                                                            this->m_archive.GetPrefetchPriority(), true);
        if (fileStatus == &DataStatus::NOTLOADED) {
            ++stats.missesForLoading;
            Base::SetStatus(status, &DataStatus::NOTLOADED);
            return T::NullConfigType();
        }
        ++stats.misses;
        shared_ptr<T> record = MakeRecord<T>(&this->m_list, id);
        // A missing file skips Decode but not the steps after it, so such an id gets a record
        // holding its defaults, which can be cached like any other. A decode that answers
        // NOTLOADED discards the partly filled record and has by then counted in both miss
        // counters.
        if (fileStatus != &DataStatus::MISSING && file && record->Decode(*file) == &DataStatus::NOTLOADED) {
            ++stats.missesForLoading;
            Base::SetStatus(status, &DataStatus::NOTLOADED);
            return T::NullConfigType();
        }
        record->PostDecode();
        const DataStatus* listStatus = this->m_list.ListPostDecode(record);
        Base::SetStatus(status, listStatus);
        if (listStatus != &DataStatus::READY) return T::NullConfigType();
        return m_cache.Put(record, 1, key);
    }

private:
    LRUCache<T> m_cache;
};

}  // namespace tvk::game
