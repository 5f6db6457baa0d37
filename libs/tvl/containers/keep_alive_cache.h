#pragma once
// A cache of shared objects that keeps each one a while after its last user
// let go: a sweep stamps an entry the cache alone holds, a later sweep more
// than the keep-alive time after the stamp erases it, and a Find in between
// takes the stamp away. The entries and the stamps have a mutex each; the
// stamps' is always taken second.
#include <cstddef>
#include <map>
#include <mutex>
#include <vector>

#include "core/assert.h"
#include "tvl/containers/resource_list.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk {

template <class Key, class T>
class KeepAliveCache {
public:
    // The size hint is taken for the callers' sake and not used.
    KeepAliveCache(const char* name, size_t sizeHint, float keepAliveSeconds)
        : m_name(name), m_keepAliveSeconds(keepAliveSeconds) {
        (void)sizeHint;
    }
    KeepAliveCache(const KeepAliveCache&) = delete;
    KeepAliveCache& operator=(const KeepAliveCache&) = delete;

    // The stored object or an empty one; a hit is no longer dying.
    shared_ptr<T> Find(const Key& key) {
        shared_ptr<T> found = m_list.FindResource(key);
        if (found) {
            std::lock_guard<std::mutex> lock(m_stampsMutex);
            m_dyingSince.erase(key);
        }
        return found;
    }

    // Stores the object under a key that holds nothing yet.
    shared_ptr<T> Insert(const Key& key, const shared_ptr<T>& object) {
        typename ResourceList<Key, T>::AddResult result = m_list.AddExistingResource(key, object);
        TVK_ASSERT(result.m_newResource);
        return result.m_resource;
    }

    // The object already stored under the key, else `object` stored there:
    // two callers that built the same object keep one entry and both get it.
    shared_ptr<T> InsertOrFind(const Key& key, const shared_ptr<T>& object) {
        std::lock_guard<std::mutex> lock(m_insertMutex);
        if (shared_ptr<T> found = Find(key)) return found;
        return Insert(key, object);
    }

    // Stamps what only the cache holds and erases what has been dying for
    // longer than the keep-alive time; true when the entry count changed.
    bool Update(float currentSeconds) {
        const size_t before = m_list.Size();
        m_list.GarbageCollect(
            [&](const Key& key, const shared_ptr<T>&) {
                std::lock_guard<std::mutex> lock(m_stampsMutex);
                auto [it, first] = m_dyingSince.try_emplace(key, currentSeconds);
                if (first) return false;
                if (currentSeconds - it->second <= m_keepAliveSeconds) return false;
                m_dyingSince.erase(it);
                return true;
            },
            nullptr);
        return m_list.Size() != before;
    }

    // Every entry leaves; objects still held elsewhere live on with their users.
    void clear() {
        std::vector<Key> keys;
        m_list.CallOnElements([&](const Key& key, shared_ptr<T>&) { keys.push_back(key); });
        for (const Key& key : keys) m_list.EraseResource(key);
        std::lock_guard<std::mutex> lock(m_stampsMutex);
        m_dyingSince.clear();
    }
    size_t size() const { return m_list.Size(); }
    const char* GetName() const { return m_name; }

private:
    const char* m_name;
    float m_keepAliveSeconds;
    ResourceList<Key, T> m_list;
    std::mutex m_insertMutex;  // makes InsertOrFind's look-up and store one step
    std::mutex m_stampsMutex;
    std::map<Key, float> m_dyingSince;
};

}  // namespace tvk
