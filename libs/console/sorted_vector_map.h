#pragma once
// Map kept as one vector of (key, value) pairs sorted by key with byte-wise
// order; found by binary search. Inserting moves later entries, so pointers
// into the map do not survive an insertion.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tvk::console {

template <class V>
class SortedVectorMap {
public:
    using value_type = std::pair<std::string, V>;
    using const_iterator = typename std::vector<value_type>::const_iterator;
    using iterator = typename std::vector<value_type>::iterator;

    void reserve(size_t n) { m_items.reserve(n); }
    size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void clear() { m_items.clear(); }

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

    V* Find(std::string_view key) {
        auto it = LowerBound(key);
        return it != m_items.end() && it->first == key ? &it->second : nullptr;
    }
    const V* Find(std::string_view key) const { return const_cast<SortedVectorMap*>(this)->Find(key); }

    // The entry for key, made with a default value when there is none.
    V& FindOrInsert(std::string_view key) {
        auto it = LowerBound(key);
        if (it == m_items.end() || it->first != key) it = m_items.emplace(it, std::string(key), V());
        return it->second;
    }
    bool Erase(std::string_view key) {
        auto it = LowerBound(key);
        if (it == m_items.end() || it->first != key) return false;
        m_items.erase(it);
        return true;
    }

    // The first entry whose key is not below key.
    const_iterator LowerBoundOf(std::string_view key) const {
        return const_cast<SortedVectorMap*>(this)->LowerBound(key);
    }

private:
    iterator LowerBound(std::string_view key) {
        return std::lower_bound(m_items.begin(), m_items.end(), key,
                                [](const value_type& item, std::string_view k) { return std::string_view(item.first) < k; });
    }

    std::vector<value_type> m_items;
};

}  // namespace tvk::console
