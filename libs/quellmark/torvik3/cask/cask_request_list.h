#pragma once
// The loader's request list: (key, parameters) pairs with unique keys, found
// by key in constant time. Entries wait in issue order (urgent requests at
// the front, prefetches at the back) until the loader issues them; issued
// entries are kept apart, so a tick walks only the requests it has not sent
// however many are in flight. The list and lookup nodes of removed entries
// are kept for later ones, so that a steady stream of requests costs no
// allocation once the list has held as many at once.
#include <list>
#include <unordered_map>
#include <utility>
#include <vector>

#include "quellmark/torvik3/cask/cask_types.h"

namespace tvk::quellmark::torvik3 {

class CaskRequestList {
public:
    using Entry = std::pair<CaskRequestKey, CaskRequestParameters>;
    using Iterator = std::list<Entry>::iterator;

    CaskRequestParameters* Find(const CaskRequestKey& key) {
        const auto it = m_byKey.find(key);
        return it == m_byKey.end() ? nullptr : &it->second.entry->second;
    }
    // False when the key is listed already (waiting or issued).
    bool PushFront(const CaskRequestKey& key, const CaskRequestParameters& params) { return Insert(m_waiting.begin(), key, params); }
    bool PushBack(const CaskRequestKey& key, const CaskRequestParameters& params) { return Insert(m_waiting.end(), key, params); }
    bool Remove(const CaskRequestKey& key) {
        const auto it = m_byKey.find(key);
        if (it == m_byKey.end()) return false;
        std::list<Entry>& from = it->second.issued ? m_issued : m_waiting;
        if (m_spareSlots.size() < MAX_SPARE) {
            m_spareEntries.splice(m_spareEntries.end(), from, it->second.entry);
            m_spareSlots.push_back(m_byKey.extract(it));
        } else {
            from.erase(it->second.entry);
            m_byKey.erase(it);
        }
        return true;
    }
    // Marks a waiting entry in progress and moves it to the issued ones;
    // returns the waiting entry after it.
    Iterator MarkIssued(Iterator at) {
        Iterator next = std::next(at);
        at->second.m_priority |= CaskFetchPriority::IN_PROGRESS;
        m_issued.splice(m_issued.end(), m_waiting, at);
        m_byKey.find(at->first)->second.issued = true;
        return next;
    }
    // Clears the in-progress mark; an issued entry goes back to the front of
    // the waiting ones, as it was issued before any of them.
    void MarkWaiting(const CaskRequestKey& key) {
        const auto it = m_byKey.find(key);
        if (it == m_byKey.end()) return;
        it->second.entry->second.m_priority &= ~CaskFetchPriority::IN_PROGRESS;
        if (!it->second.issued) return;
        m_waiting.splice(m_waiting.begin(), m_issued, it->second.entry);
        it->second.issued = false;
    }
    bool Empty() const { return m_byKey.empty(); }
    size_t Size() const { return m_byKey.size(); }
    size_t IssuedCount() const { return m_issued.size(); }
    // The waiting entries, in issue order.
    Iterator begin() { return m_waiting.begin(); }
    Iterator end() { return m_waiting.end(); }
    const std::list<Entry>& Issued() const { return m_issued; }
    void Clear() {
        m_waiting.clear();
        m_issued.clear();
        m_byKey.clear();
    }

private:
    struct Slot {
        Iterator entry;
        bool issued;
    };
    bool Insert(Iterator at, const CaskRequestKey& key, const CaskRequestParameters& params) {
        if (m_byKey.count(key)) return false;
        Iterator entry;
        if (m_spareEntries.empty()) {
            entry = m_waiting.insert(at, Entry(key, params));
        } else {
            entry = m_spareEntries.begin();
            *entry = Entry(key, params);
            m_waiting.splice(at, m_spareEntries, entry);
        }
        if (m_spareSlots.empty()) {
            m_byKey.emplace(key, Slot{entry, false});
        } else {
            SlotNode node = std::move(m_spareSlots.back());
            m_spareSlots.pop_back();
            node.key() = key;
            node.mapped() = Slot{entry, false};
            m_byKey.insert(std::move(node));
        }
        return true;
    }

    // Nodes kept for reuse at most: what a loading screen keeps in flight,
    // not what a whole archive's prefetch once queued.
    static constexpr size_t MAX_SPARE = 1024;
    using SlotMap = std::unordered_map<CaskRequestKey, Slot, CaskRequestKeyHash>;
    using SlotNode = SlotMap::node_type;

    std::list<Entry> m_waiting;
    std::list<Entry> m_issued;
    SlotMap m_byKey;
    std::list<Entry> m_spareEntries;
    std::vector<SlotNode> m_spareSlots;
};

}  // namespace tvk::quellmark::torvik3
