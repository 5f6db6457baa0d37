#pragma once
// What every asset cache of built models and animations shares: an LRU of
// finished assets by 64-bit key, paired with the jobs still building them, so
// that a second request for the same key waits on the running job instead of
// starting another. A finished job's asset moves into the LRU the first time
// the job is looked at; a job that failed or built nothing is just dropped, so
// the next request builds again. Job is an asset job kind with IsFinished,
// IsSuccessful, IsAssetConstructed and GetConstructedAsset; only the code that
// adds jobs needs it complete. One thread.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "tvl/shared_ptr.h"

namespace tvk::game {

template <class Asset, class Job, class Cache>
class AssetLoadingCache {
public:
    using Key = uint64_t;

    // The label is for diagnostics only.
    AssetLoadingCache(uint32_t capacity, const char* label) : m_cache(capacity, label) {
        m_loadingAssets.reserve(capacity);
    }

    // Walks the loading list in key order, handing finished jobs over; stops
    // after limit + 1 entries examined, finished or not, so even a limit of 0
    // looks at the first entry.
    void UpdateLoadingAssetList(uint32_t limit) {
        uint32_t examined = 0;
        for (auto it = m_loadingAssets.begin(); it != m_loadingAssets.end();) {
            if (it->second->IsFinished()) {
                HandOver(*it);
                it = m_loadingAssets.erase(it);
            } else {
                ++it;
            }
            if (++examined > limit) break;
        }
    }
    // True while a job for the key is still building; a finished one is
    // handed over (and forgotten) here.
    bool IsLoadingAsset(Key key) {
        auto it = Lookup(key);
        if (it == m_loadingAssets.end()) return false;
        if (!it->second->IsFinished()) return true;
        HandOver(*it);
        m_loadingAssets.erase(it);
        return false;
    }
    // A key already loading keeps its first job: the caller asked
    // IsLoadingAsset before building, so a second job for it is a stray.
    void AddLoadingAsset(Key key, const shared_ptr<Job>& job) {
        auto it = std::lower_bound(m_loadingAssets.begin(), m_loadingAssets.end(), key, KeyLess());
        if (it == m_loadingAssets.end() || it->first != key) m_loadingAssets.emplace(it, key, job);
    }
    size_t GetLoadingCount() const { return m_loadingAssets.size(); }

    // The finished asset of the key (empty when absent), now the most
    // recently used.
    const shared_ptr<Asset>& Find(Key key) { return m_cache.Find(key); }
    void Clean(uint64_t age) { m_cache.Clean(age); }
    void Reset() {
        m_loadingAssets.clear();
        m_cache.Reset();
    }

    Cache m_cache;

private:
    using Entry = std::pair<Key, shared_ptr<Job>>;
    struct KeyLess {
        bool operator()(const Entry& entry, Key key) const { return entry.first < key; }
    };

    typename std::vector<Entry>::iterator Lookup(Key key) {
        auto it = std::lower_bound(m_loadingAssets.begin(), m_loadingAssets.end(), key, KeyLess());
        return it != m_loadingAssets.end() && it->first == key ? it : m_loadingAssets.end();
    }
    void HandOver(const Entry& entry) {
        const Job& job = *entry.second;
        if (job.IsSuccessful() && job.IsAssetConstructed()) m_cache.Put(job.GetConstructedAsset(), 1, entry.first);
    }

    std::vector<Entry> m_loadingAssets;  // ascending by key
};

}  // namespace tvk::game
