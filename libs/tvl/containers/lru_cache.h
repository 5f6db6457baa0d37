#pragma once
// Least-recently-used cache of shared objects by 64-bit key, with an optional
// size budget (0 = none) that can be changed later, and ageing: Clean(age)
// drops entries unused for age counter steps that nobody outside the cache
// still holds. The first 32 entries need no heap; more overflow to it.
#include <cstdint>

#include "tvl/containers/lru_cache_core.h"

namespace tvk {

template <class T>
using LRUCacheWrapper = LRUCacheEntry<T, unsigned long long>;

template <class T>
class LRUCache {
public:
    using Wrapper = LRUCacheWrapper<T>;

    // The name is for diagnostics only.
    explicit LRUCache(uint32_t cacheSize, const char* name = nullptr)
        : m_core(cacheSize, "LRUCache: Tried to Put item bigger than entire cache!") {
        (void)name;
    }

    // The cached object, or NullCacheObj when the key is absent.
    const shared_ptr<T>& Find(unsigned long long key) {
        Wrapper* entry = m_core.FindEntry(key);
        if (!entry) return NullCacheObj;
        m_core.Touch(entry);
        return entry->m_value;
    }
    const shared_ptr<T>& Put(const shared_ptr<T>& value, uint32_t itemSize, unsigned long long key) {
        Wrapper* entry = m_core.Put(value, itemSize, key);
        return entry ? entry->m_value : NullCacheObj;
    }
    void Remove(unsigned long long key) { m_core.Remove(key); }
    void Clean(uint64_t age) { m_core.Clean(age); }
    void Reset() { m_core.Reset(); }
    // Changes the budget, dropping least recently used entries until the
    // cached items fit it.
    void Resize(uint32_t newSize) { m_core.Resize(newSize); }

    size_t size() const { return m_core.Count(); }
    int32_t GetSpaceLeft() const { return m_core.SpaceLeft(); }

    inline static const shared_ptr<T> NullCacheObj{};

private:
    detail::LRUCacheCore<T, unsigned long long, 32, 33, true, std::hash<unsigned long long>> m_core;
};

}  // namespace tvk
