#pragma once
// Control blocks of the shared pointers. The block's concrete kind decides
// where the object and the block itself come from; the counts are atomic so
// owners on different threads may copy and release concurrently.
#include <atomic>
#include <cstdint>
#include <type_traits>

#include "tvl/memory/aligned_storage_alloc.h"

namespace tvk {

class ref_counter_base {
public:
    ref_counter_base() = default;
    ref_counter_base(const ref_counter_base&) = delete;
    ref_counter_base& operator=(const ref_counter_base&) = delete;

    // A block is only ever released through DeleteSelf.
    virtual ~ref_counter_base() = 0;

    void IncRef() { m_useCount.fetch_add(1, std::memory_order_relaxed); }
    void DecRef() {
        if (m_useCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            DeleteData();
            DecWRef();
        }
    }
    void IncWRef() { m_weakCount.fetch_add(1, std::memory_order_relaxed); }
    void DecWRef() {
        if (m_weakCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            DeleteSelf();
        }
    }
    // Takes a strong reference unless the object is already gone; safe against
    // a concurrent last release.
    bool IncRefIfNZ() {
        int32_t count = m_useCount.load(std::memory_order_relaxed);
        while (count != 0) {
            if (m_useCount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel,
                                                 std::memory_order_relaxed)) {
                return true;
            }
        }
        return false;
    }
    int32_t GetRefCount() const { return m_useCount.load(std::memory_order_acquire); }

protected:
    virtual void DeleteData() = 0;
    virtual void DeleteSelf() = 0;

private:
    std::atomic<int32_t> m_useCount{1};
    // All strong owners together hold one weak reference.
    std::atomic<int32_t> m_weakCount{1};
};

inline ref_counter_base::~ref_counter_base() = default;

// The (control block, object) pair a combined block is constructed with.
template <class Counter, class T>
struct managed_ptr_counter_and_data {
    Counter* counter;
    T* data;
};

// Block of its own for an object allocated elsewhere with new (or new[]).
template <class T>
class ref_counter final : public ref_counter_base {
public:
    using element_type = std::remove_extent_t<T>;
    explicit ref_counter(element_type* data) : m_data(data) {}

protected:
    void DeleteData() override {
        if constexpr (std::is_array_v<T>) {
            delete[] m_data;
        } else {
            delete m_data;
        }
        m_data = nullptr;
    }
    void DeleteSelf() override { delete this; }

private:
    element_type* m_data;
};

// Control block and object in one aligned heap block, the block first.
template <class T>
class ref_counter_shared final : public ref_counter_base {
public:
    static constexpr size_t BLOCK_ALIGNMENT = alignof(T) > memory::NEW_ALIGNMENT ? alignof(T) : memory::NEW_ALIGNMENT;

    ref_counter_shared(managed_ptr_counter_and_data<ref_counter_shared, T> pair, uint32_t count)
        : m_count(count), m_data(pair.data) {}

protected:
    void DeleteData() override {
        for (uint32_t i = 0; i < m_count; ++i) {
            m_data[i].~T();
        }
        m_data = nullptr;
    }
    void DeleteSelf() override {
        void* block = this;
        this->~ref_counter_shared();
        memory::AlignedDealloc(block, BLOCK_ALIGNMENT);
    }

private:
    uint32_t m_count;
    T* m_data;
};

// Where the object sits in a combined block and how large the block is.
template <class Counter, class T>
struct combined_block_layout {
    static constexpr size_t ALIGNMENT = alignof(T) > memory::NEW_ALIGNMENT ? alignof(T) : memory::NEW_ALIGNMENT;
    static constexpr size_t DATA_OFFSET = memory::AlignUp(sizeof(Counter), alignof(T));
    static constexpr size_t SIZE = DATA_OFFSET + sizeof(T);
};

}  // namespace tvk
