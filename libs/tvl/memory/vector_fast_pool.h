#pragma once
// A chain of FastPools that never runs out: when every pool is full it adds one
// as large as all the others together, so the total capacity doubles and the
// number of pools stays logarithmic. Pools never shrink.
#include <cstddef>
#include <vector>

#include "core/assert.h"
#include "tvl/memory/fast_pool.h"

namespace tvk {

template <class T>
class VectorFastPool {
public:
    using Pool = FastPool<T, unsigned long>;

    VectorFastPool(size_t capacity, size_t alignment) : m_alignment(alignment) {
        m_pools.emplace_back(capacity, alignment);
    }

    T* allocate() {
        for (Pool& pool : m_pools) {
            if (!pool.full()) {
                return pool.allocate();
            }
        }
        const size_t total = capacity();
        m_pools.emplace_back(total != 0 ? total : 1, m_alignment);
        return m_pools.back().allocate();
    }

    void deallocate(T* entity) {
        for (Pool& pool : m_pools) {
            if (pool.is_owner(entity)) {
                pool.deallocate(entity);
                return;
            }
        }
        TVK_ASSERT_ALWAYS("Freeing %p, which no pool of this VectorFastPool owns", static_cast<void*>(entity));
    }

    bool is_owner(const T* entity) const {
        for (const Pool& pool : m_pools) {
            if (pool.is_owner(entity)) {
                return true;
            }
        }
        return false;
    }

    size_t size() const {
        size_t total = 0;
        for (const Pool& pool : m_pools) {
            total += pool.size();
        }
        return total;
    }
    size_t capacity() const {
        size_t total = 0;
        for (const Pool& pool : m_pools) {
            total += pool.capacity();
        }
        return total;
    }
    size_t GetPoolCount() const { return m_pools.size(); }

private:
    std::vector<Pool> m_pools;
    size_t m_alignment;
};

}  // namespace tvk
