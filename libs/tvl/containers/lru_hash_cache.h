#pragma once
// Least-recently-used cache of shared objects by key, with an optional size
// budget (0 = none) and ageing: Clean(age) drops entries unused for age
// counter steps that nobody outside the cache still holds. The first N entries
// need no heap; with Overflow clear, a full cache makes room by dropping its
// least recently used entry.
#include <cstdint>
#include <functional>

#include "tvl/containers/lru_cache_core.h"

namespace tvk {

template <class T, class K>
using LRUHashCacheWrapper = LRUCacheEntry<T, K>;

template <class T, size_t N, size_t Buckets = N + 1, bool Overflow = false, class K = unsigned long long,
          class Hash = std::hash<K>>
class LRUHashCache {
public:
    using Wrapper = LRUHashCacheWrapper<T, K>;

    // The name is for diagnostics only.
    explicit LRUHashCache(uint32_t cacheSize, const char* name = nullptr)
        : m_core(cacheSize, "LRUHashCache: Tried to Put item bigger than entire cache!") {
        (void)name;
    }

    // The cached object, or NullCacheObj when the key is absent.
    const shared_ptr<T>& Find(const K& key) {
        Wrapper* entry = m_core.FindEntry(key);
        if (!entry) return NullCacheObj;
        m_core.Touch(entry);
        return entry->m_value;
    }
    const shared_ptr<T>& Put(const shared_ptr<T>& value, uint32_t itemSize, const K& key) {
        Wrapper* entry = m_core.Put(value, itemSize, key);
        return entry ? entry->m_value : NullCacheObj;
    }
    void Remove(const K& key) { m_core.Remove(key); }
    void Clean(uint64_t age) { m_core.Clean(age); }
    template <class HeldElsewhere>
    void Clean(uint64_t age, HeldElsewhere heldElsewhere) {
        m_core.Clean(age, heldElsewhere);
    }
    void Reset() { m_core.Reset(); }

    // The use list's dummy head: m_next is the least recently used entry.
    const Wrapper& GetAsLinkedList() const { return m_core.ListDummy(); }
    size_t size() const { return m_core.Count(); }
    int32_t GetSpaceLeft() const { return m_core.SpaceLeft(); }

    inline static const shared_ptr<T> NullCacheObj{};

private:
    detail::LRUCacheCore<T, K, N, Buckets, Overflow, Hash> m_core;
};

}  // namespace tvk
