#pragma once
// make_shared in bucket memory: control block and object share one block from
// the bucket allocators. A block from a thread's own buckets must be released
// on that thread; BucketManager::SAFE takes it from the thread-safe buckets.
#include <cstdint>
#include <new>
#include <utility>

#include "core/assert.h"
#include "hal/thread/this_thread.h"
#include "heap/bucket_manager.h"
#include "tvl/memory/ref_counter.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk {

template <class T>
class BucketRefCounter final : public ref_counter_base {
public:
    BucketRefCounter(managed_ptr_counter_and_data<BucketRefCounter, T> pair, void* block, uint32_t flags)
        : m_block(block), m_data(pair.data), m_threadID(this_thread::GetThreadID()), m_flags(flags) {}

protected:
    void DeleteData() override {
        m_data->~T();
        m_data = nullptr;
    }
    void DeleteSelf() override {
        if (m_flags != BucketManager::SAFE) {
            TVK_ASSERT(tvk::this_thread::GetThreadID() == m_threadID);
        }
        void* block = m_block;
        this->~BucketRefCounter();
        BucketManager::DeAllocate(block);
    }

private:
    void* m_block;
    T* m_data;
    uint64_t m_threadID;
    uint32_t m_flags;
};

template <class T, uint32_t FLAGS = 0, class... Args>
typename shared_ptr_if_not_array<T>::type bucket_make_shared(Args&&... args) {
    using Counter = BucketRefCounter<T>;
    using Layout = combined_block_layout<Counter, T>;
    void* block = BucketManager::Allocate(Layout::SIZE, FLAGS, Layout::ALIGNMENT);
    if (block == nullptr) {
        return shared_ptr<T>();
    }
    T* data = ::new (static_cast<char*>(block) + Layout::DATA_OFFSET) T(std::forward<Args>(args)...);
    Counter* counter = ::new (block)
        Counter(managed_ptr_counter_and_data<Counter, T>{static_cast<Counter*>(block), data}, block, FLAGS);
    return shared_ptr<T>(counter, data, shared_ptr_detail::take_ownership);
}

}  // namespace tvk
