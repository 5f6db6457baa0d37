#pragma once
// Per-type process-wide pool handing out tvk::shared_ptr<T>: one slot holds the
// control block followed by the object, so no heap block is taken per object.
// Starts at CAPACITY slots and doubles when full; registered for the pool
// overlay and the leak check at shutdown. Newly taken slots are filled with
// 0xCD and freed ones with 0xDD.
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include "logger/logger.h"
#include "tvl/memory/pool_debug.h"
#include "tvl/memory/ref_counter.h"
#include "tvl/memory/shared_ptr.h"
#include "tvl/memory/vector_fast_pool.h"

namespace tvk {

// Control block at the start of a pool slot; the object follows it in the
// same slot, so the slot stays taken until the last weak pointer goes.
template <class T, class Pool>
class MakeSharedPoolRefCounter final : public ref_counter_base {
public:
    explicit MakeSharedPoolRefCounter(managed_ptr_counter_and_data<MakeSharedPoolRefCounter, T> pair)
        : m_data(pair.data) {}

protected:
    void DeleteData() override { m_data->~T(); }
    void DeleteSelf() override {
        void* slot = this;
        this->~MakeSharedPoolRefCounter();
        Pool::deallocate(slot);
    }

private:
    T* m_data;
};

template <class T, size_t CAPACITY>
class MakeSharedPool {
public:
    using Counter = MakeSharedPoolRefCounter<T, MakeSharedPool>;

    // One slot: raw storage, so the pool never runs destructors of its own.
    struct RefCounterAndData {
        alignas(Counter) unsigned char m_counter[sizeof(Counter)];
        alignas(T) unsigned char m_data[sizeof(T)];
    };
    using Pool = VectorFastPool<RefCounterAndData>;
    static constexpr size_t SLOT_ALIGNMENT =
        alignof(RefCounterAndData) > memory::NEW_ALIGNMENT ? alignof(RefCounterAndData) : memory::NEW_ALIGNMENT;

    MakeSharedPool() = delete;

    template <class... Args>
    static shared_ptr<T> MakeShared(Args&&... args) {
        (void)m_registered;
        RefCounterAndData* slot = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Pool& pool = GetPool();
            if (pool.size() + 1 > m_peak) {
                m_peak = pool.size() + 1;
            }
            slot = pool.allocate();
        }
        if (slot == nullptr) {
            return shared_ptr<T>();
        }
        std::memset(static_cast<void*>(slot), 0xCD, sizeof(RefCounterAndData));
        T* data = ::new (static_cast<void*>(slot->m_data)) T(std::forward<Args>(args)...);
        Counter* counter = ::new (static_cast<void*>(slot->m_counter))
            Counter(managed_ptr_counter_and_data<Counter, T>{reinterpret_cast<Counter*>(slot->m_counter), data});
        return shared_ptr<T>(counter, data, shared_ptr_detail::take_ownership);
    }

    // Returns a slot whose control block and object are already destroyed.
    static void deallocate(void* slotAddress) {
        RefCounterAndData* slot = static_cast<RefCounterAndData*>(slotAddress);
        std::memset(slotAddress, 0xDD, sizeof(RefCounterAndData));
        std::lock_guard<std::mutex> lock(m_mutex);
        GetPool().deallocate(slot);
    }

    static Pool& GetPool() {
        static Pool pool(CAPACITY, SLOT_ALIGNMENT);
        return pool;
    }

    static void GetSharedPoolInfo(shareduniquedebug::SharedPoolInfo& info) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const Pool& pool = GetPool();
        info.m_numLive = pool.size();
        info.m_capacity = pool.capacity();
        info.m_peak = m_peak;
        info.m_reserved = 0;
        info.m_firstPoolCapacity = CAPACITY;
        info.m_liveBytes = Pool::Pool::GetTotalSize(pool.size());
        info.m_capacityBytes = Pool::Pool::GetTotalSize(pool.capacity());
        info.m_firstPoolBytes = Pool::Pool::GetTotalSize(CAPACITY);
    }

    static bool RegisterThisSharedPool() {
        const fixed_string<256> prettyName = shareduniquedebug::MakePoolPrettyName(
            "static bool tvk::MakeSharedPool::RegisterThisSharedPool()", shareduniquedebug::TypeSignature<T>(),
            CAPACITY);
        shareduniquedebug::RegisterSharedPool(prettyName.c_str(), &MakeSharedPool::GetSharedPoolInfo);
        const fixed_string<256> display = shareduniquedebug::MakePoolDisplayText(prettyName.c_str(), "SharedPool\t");
        LOG_PRINTF("%s\t%s", display.c_str(),
                   shareduniquedebug::DataSizeStringMB(Pool::Pool::GetTotalSize(CAPACITY)).c_str());
        return true;
    }

private:
    static inline std::mutex m_mutex;
    static inline size_t m_peak = 0;
    static inline bool m_registered = RegisterThisSharedPool();
};

}  // namespace tvk
