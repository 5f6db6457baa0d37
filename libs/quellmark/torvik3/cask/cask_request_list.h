#pragma once
// The loader's request list: (key, parameters) pairs with unique keys, in
// issue order (urgent requests at the front, prefetches at the back), found
// by key in constant time.
#include <list>
#include <unordered_map>
#include <utility>

#include "quellmark/torvik3/cask/cask_types.h"

namespace tvk::quellmark::torvik3 {

class CaskRequestList {
public:
    using Entry = std::pair<CaskRequestKey, CaskRequestParameters>;
    using Iterator = std::list<Entry>::iterator;

    CaskRequestParameters* Find(const CaskRequestKey& key) {
        const auto it = m_byKey.find(key);
        return it == m_byKey.end() ? nullptr : &it->second->second;
    }
    // False when the key is listed already.
    bool PushFront(const CaskRequestKey& key, const CaskRequestParameters& params) { return Insert(m_list.begin(), key, params); }
    bool PushBack(const CaskRequestKey& key, const CaskRequestParameters& params) { return Insert(m_list.end(), key, params); }
    bool Remove(const CaskRequestKey& key) {
        const auto it = m_byKey.find(key);
        if (it == m_byKey.end()) return false;
        m_list.erase(it->second);
        m_byKey.erase(it);
        return true;
    }
    bool Empty() const { return m_list.empty(); }
    size_t Size() const { return m_list.size(); }
    Iterator begin() { return m_list.begin(); }
    Iterator end() { return m_list.end(); }
    void Clear() {
        m_list.clear();
        m_byKey.clear();
    }

private:
    bool Insert(Iterator at, const CaskRequestKey& key, const CaskRequestParameters& params) {
        if (m_byKey.count(key)) return false;
        m_byKey.emplace(key, m_list.insert(at, Entry(key, params)));
        return true;
    }

    std::list<Entry> m_list;
    std::unordered_map<CaskRequestKey, Iterator, CaskRequestKeyHash> m_byKey;
};

}  // namespace tvk::quellmark::torvik3
