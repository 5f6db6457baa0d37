#pragma once
// The engine shared by the two LRU caches: entries in a hash table whose first
// N nodes live inside the cache (more come from the heap only when overflow is
// allowed), threaded on one list from least to most recently used, with an
// optional size budget and ageing by a use counter. A cache that overflows
// far past its buckets moves to a larger table on the heap, so that a lookup
// stays a short chain however many entries it holds.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>

#include "core/assert.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk {

// One cached entry and its place on the use list.
template <class T, class K>
struct LRUCacheEntry {
    shared_ptr<T> m_value;
    K m_key{};
    uint32_t m_itemSize = 0;
    uint64_t m_lastUse = 0;
    LRUCacheEntry* m_prev = nullptr;
    LRUCacheEntry* m_next = nullptr;
};

namespace detail {

template <class T, class K, size_t N, size_t Buckets, bool Overflow, class Hash>
class LRUCacheCore {
    static_assert(N > 0 && Buckets > 0, "an LRU cache needs nodes and buckets");

public:
    using Entry = LRUCacheEntry<T, K>;

    LRUCacheCore(uint32_t cacheSize, const char* putTooBig)
        : m_cacheSize(cacheSize), m_spaceLeft(static_cast<int32_t>(cacheSize)), m_putTooBig(putTooBig) {
        m_listDummy.m_prev = &m_listDummy;
        m_listDummy.m_next = &m_listDummy;
        for (size_t i = 0; i < N; ++i) {
            Node* node = ::new (static_cast<void*>(m_nodes + i * sizeof(Node))) Node;
            node->chain = (i + 1 < N) ? InlineNode(i + 1) : nullptr;
        }
        m_free = InlineNode(0);
        for (Node*& head : m_buckets) head = nullptr;
        m_table = m_buckets;
    }
    ~LRUCacheCore() { Reset(); }
    LRUCacheCore(const LRUCacheCore&) = delete;
    LRUCacheCore& operator=(const LRUCacheCore&) = delete;

    Entry* FindEntry(const K& key) {
        for (Node* node = m_table[Bucket(key)]; node; node = node->chain)
            if (node->Get().m_key == key) return &node->Get();
        return nullptr;
    }

    // Moves the entry to the most recent end and stamps it.
    void Touch(Entry* entry) {
        Unlink(entry);
        LinkAtBack(entry);
        entry->m_lastUse = m_counter;
    }

    Entry* Put(const shared_ptr<T>& value, uint32_t itemSize, const K& key) {
        Remove(key);
        if (m_cacheSize != 0) {
            if (!TVK_VERIFY_MSG(itemSize <= m_cacheSize, "%s", m_putTooBig)) return nullptr;
            m_spaceLeft -= static_cast<int32_t>(itemSize);
            if (!EvictWhileOverBudget()) {
                m_spaceLeft += static_cast<int32_t>(itemSize);
                return nullptr;
            }
        }
        Node* node = TakeNode();
        Entry* entry = ::new (static_cast<void*>(node->storage)) Entry();
        entry->m_value = value;
        entry->m_key = key;
        entry->m_itemSize = itemSize;
        entry->m_lastUse = m_counter;
        size_t b = Bucket(key);
        node->chain = m_table[b];
        m_table[b] = node;
        LinkAtBack(entry);
        ++m_count;
        if constexpr (Overflow) {
            if (m_count > 2 * m_tableSize) Grow();
        }
        return entry;
    }

    bool Remove(const K& key) {
        Node** link = &m_table[Bucket(key)];
        for (Node* node = *link; node; link = &node->chain, node = node->chain) {
            if (node->Get().m_key == key) {
                *link = node->chain;
                Release(node);
                return true;
            }
        }
        return false;
    }

    void Clean(uint64_t age) {
        Clean(age, [](const shared_ptr<T>& value) { return value.use_count() > 1; });
    }
    // heldElsewhere(value) tells whether someone outside the cache still uses
    // an entry, for values that hand out what they hold rather than
    // themselves.
    template <class HeldElsewhere>
    void Clean(uint64_t age, HeldElsewhere heldElsewhere) {
        ++m_counter;
        Entry* entry = m_listDummy.m_next;
        while (entry != &m_listDummy && m_counter - entry->m_lastUse >= age) {
            Entry* next = entry->m_next;
            // Only what nobody outside the cache still holds is let go.
            if (!heldElsewhere(entry->m_value)) Remove(K(entry->m_key));
            entry = next;
        }
    }

    void Reset() {
        while (m_listDummy.m_next != &m_listDummy) Remove(K(m_listDummy.m_next->m_key));
        m_spaceLeft = static_cast<int32_t>(m_cacheSize);
    }

    void Resize(uint32_t newSize) {
        if (newSize == m_cacheSize) return;
        // Counted afresh: entries put while there was no budget took nothing
        // from it.
        int64_t used = 0;
        for (Entry* e = m_listDummy.m_next; e != &m_listDummy; e = e->m_next) used += e->m_itemSize;
        m_cacheSize = newSize;
        m_spaceLeft = static_cast<int32_t>(static_cast<int64_t>(newSize) - used);
        if (newSize != 0) EvictWhileOverBudget();
    }

    const Entry& ListDummy() const { return m_listDummy; }
    size_t Count() const { return m_count; }
    uint32_t CacheSize() const { return m_cacheSize; }
    int32_t SpaceLeft() const { return m_spaceLeft; }
    uint64_t Counter() const { return m_counter; }

private:
    struct Node {
        alignas(Entry) unsigned char storage[sizeof(Entry)];
        Node* chain;
        Entry& Get() { return *std::launder(reinterpret_cast<Entry*>(storage)); }
    };

    Node* InlineNode(size_t i) { return std::launder(reinterpret_cast<Node*>(m_nodes + i * sizeof(Node))); }
    bool IsInline(const Node* node) const {
        auto p = reinterpret_cast<uintptr_t>(node);
        auto begin = reinterpret_cast<uintptr_t>(m_nodes);
        return p >= begin && p < begin + sizeof(m_nodes);
    }
    size_t Bucket(const K& key) const { return Hash()(key) % m_tableSize; }

    // Four times the buckets (odd, as the first count), every entry moved.
    void Grow() {
        const size_t size = m_tableSize * 4 + 1;
        std::unique_ptr<Node*[]> table(new Node*[size]());
        for (Entry* e = m_listDummy.m_next; e != &m_listDummy; e = e->m_next) {
            Node* node = NodeOf(e);
            const size_t b = Hash()(e->m_key) % size;
            node->chain = table[b];
            table[b] = node;
        }
        m_heapTable = std::move(table);
        m_table = m_heapTable.get();
        m_tableSize = size;
    }
    static Node* NodeOf(Entry* e) {
        static_assert(offsetof(Node, storage) == 0, "an entry starts its node");
        return reinterpret_cast<Node*>(e);
    }

    Node* TakeNode() {
        if (!m_free) {
            if constexpr (Overflow) {
                return ::new Node;
            } else {
                // Every inline node is taken: the least recently used entry
                // makes room, as a cache may always drop an entry.
                Remove(K(m_listDummy.m_next->m_key));
            }
        }
        Node* node = m_free;
        m_free = node->chain;
        return node;
    }

    // Unhooked from its bucket already.
    void Release(Node* node) {
        Entry* entry = &node->Get();
        if (m_cacheSize != 0) m_spaceLeft += static_cast<int32_t>(entry->m_itemSize);
        Unlink(entry);
        entry->~Entry();
        --m_count;
        if (IsInline(node)) {
            node->chain = m_free;
            m_free = node;
        } else {
            ::delete node;
        }
    }

    bool EvictWhileOverBudget() {
        while (m_spaceLeft < 0) {
            if (!TVK_VERIFY_MSG(m_listDummy.m_next != &m_listDummy, "LRUCache: Ran out of space, but nothing in cache!"))
                return false;
            Remove(K(m_listDummy.m_next->m_key));
        }
        return true;
    }

    void Unlink(Entry* e) {
        e->m_prev->m_next = e->m_next;
        e->m_next->m_prev = e->m_prev;
        e->m_prev = e->m_next = nullptr;
    }
    void LinkAtBack(Entry* e) {
        e->m_prev = m_listDummy.m_prev;
        e->m_next = &m_listDummy;
        m_listDummy.m_prev->m_next = e;
        m_listDummy.m_prev = e;
    }

    uint32_t m_cacheSize;
    int32_t m_spaceLeft;
    const char* m_putTooBig;
    Entry m_listDummy;
    uint64_t m_counter = 0;
    size_t m_count = 0;
    Node* m_free = nullptr;
    Node* m_buckets[Buckets];
    // The table in use: m_buckets until the cache grows past them.
    Node** m_table = nullptr;
    size_t m_tableSize = Buckets;
    std::unique_ptr<Node*[]> m_heapTable;
    alignas(Node) unsigned char m_nodes[N * sizeof(Node)];
};

}  // namespace detail
}  // namespace tvk
