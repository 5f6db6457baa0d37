#pragma once
// A keyed registry of shared resources: one entry per key, handed out as
// shared pointers, erased when the registry's own pointer is the last one.
// Every operation takes the registry's mutex; the resources themselves are
// not locked, so creating or compiling what was handed out happens outside.
#include <algorithm>
#include <cstddef>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/assert.h"
#include "logger/logger.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk {

// A map kept as a vector sorted by key: binary search, no node allocations.
template <class Key, class Value>
class SortedVectorMap {
public:
    using value_type = std::pair<Key, Value>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    void reserve(size_t count) { m_entries.reserve(count); }
    size_t size() const { return m_entries.size(); }
    size_t capacity() const { return m_entries.capacity(); }
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }

    iterator lower_bound(const Key& key) {
        return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                [](const value_type& e, const Key& k) { return e.first < k; });
    }
    iterator find(const Key& key) {
        iterator it = lower_bound(key);
        return (it != m_entries.end() && it->first == key) ? it : m_entries.end();
    }
    const_iterator find(const Key& key) const { return const_cast<SortedVectorMap*>(this)->find(key); }
    // The entry of the key, made from a default value when absent.
    std::pair<iterator, bool> try_emplace(const Key& key) {
        iterator it = lower_bound(key);
        if (it != m_entries.end() && it->first == key) return {it, false};
        return {m_entries.insert(it, value_type(key, Value())), true};
    }
    Value& operator[](const Key& key) { return try_emplace(key).first->second; }
    iterator erase(iterator it) { return m_entries.erase(it); }
    size_t erase(const Key& key) {
        iterator it = find(key);
        if (it == m_entries.end()) return 0;
        m_entries.erase(it);
        return 1;
    }

private:
    std::vector<value_type> m_entries;
};

template <class Key, class T, class Map = SortedVectorMap<Key, shared_ptr<T>>>
class ResourceList {
public:
    struct AddResult {
        shared_ptr<T> m_resource;
        bool m_newResource = false;
    };

    explicit ResourceList(size_t reserveCount = 0) { SetCapacity(reserveCount); }

    void SetCapacity(size_t count) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_map.reserve(count);
    }
    size_t Capacity() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_map.capacity();
    }
    size_t Size() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_map.size();
    }

    // The key's resource; a new key gets a default-constructed one.
    template <class... Args>
    AddResult AddResource(const Key& key, Args&&... args) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto [it, inserted] = m_map.try_emplace(key);
        if (inserted) it->second = make_shared<T>(std::forward<Args>(args)...);
        return AddResult{it->second, inserted};
    }

    // Enters `resource` under a new key; an existing key must hold it already.
    AddResult AddExistingResource(const Key& key, const shared_ptr<T>& resource) {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto [it, inserted] = m_map.try_emplace(key);
        if (inserted) {
            it->second = resource;
        } else {
            const shared_ptr<T>& existingResource = resource;
            TVK_ASSERT(existingResource == it->second);
        }
        return AddResult{it->second, inserted};
    }

    // The stored pointer, or an empty one.
    shared_ptr<T> FindResource(const Key& key) const {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_map.find(key);
        if (it == m_map.end()) return shared_ptr<T>();
        return it->second;
    }

    void EraseResource(const Key& key) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_map.erase(key);
    }

    // Drops the caller's share: its pointer is reset and the entry erased when
    // the registry is then the only owner. An unknown key is logged and the
    // caller's pointer left alone; returns whether the key was known.
    bool ReleaseResource(const Key& key, shared_ptr<T>& resource) {
        shared_ptr<T> last;  // destroyed after the lock is released
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto it = m_map.find(key);
            if (it == m_map.end()) {
                TVK_LOG(logger::LOGLEVEL_ERROR, "ResourceList::ReleaseResource: Unable to find resource");
                return false;
            }
            const shared_ptr<T>& cachedResource = it->second;
            TVK_ASSERT(cachedResource == resource);
            resource.reset();
            if (it->second.unique()) {
                last = std::move(it->second);
                m_map.erase(it);
            }
        }
        return true;
    }

    // Erases every entry held by the registry alone for which `predicate`
    // is true, calling `onRemove` first; either may be nullptr.
    template <class Predicate, class OnRemove>
    void GarbageCollect(const Predicate& predicate, const OnRemove& onRemove) {
        std::vector<shared_ptr<T>> removed;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            for (auto it = m_map.begin(); it != m_map.end();) {
                if (it->second.unique() && Accepts(predicate, it->first, it->second)) {
                    if constexpr (!std::is_same_v<OnRemove, std::nullptr_t>) {
                        onRemove(it->first, it->second);
                    }
                    removed.push_back(std::move(it->second));
                    it = m_map.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
    void GarbageCollect() { GarbageCollect(nullptr, nullptr); }

    // In key order, under the mutex: `fn` must not call back into the registry.
    template <class Fn>
    void CallOnElements(const Fn& fn) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& entry : m_map) fn(entry.first, entry.second);
    }

private:
    template <class Predicate>
    static bool Accepts(const Predicate& predicate, const Key& key, const shared_ptr<T>& resource) {
        if constexpr (std::is_same_v<Predicate, std::nullptr_t>) {
            return true;
        } else {
            return predicate(key, resource);
        }
    }

    mutable std::mutex m_mutex;
    Map m_map;
};

}  // namespace tvk
