#pragma once
// The process-wide store behind MakeSharedPool and MakeUniquePool: one growing
// pool of raw Slot storage per Slot type, behind one mutex, with its peak use
// and its registration for the pool overlay and the leak check. Taken slots
// are filled with 0xCD and returned ones with 0xDD.
#include <cstddef>
#include <cstring>
#include <mutex>

#include "logger/logger.h"
#include "tvl/memory/pool_debug.h"
#include "tvl/memory/vector_fast_pool.h"

namespace tvk {

template <class Slot, size_t CAPACITY>
class SlotPool {
public:
    using Pool = VectorFastPool<Slot>;
    static constexpr size_t SLOT_ALIGNMENT = alignof(Slot) > memory::NEW_ALIGNMENT ? alignof(Slot) : memory::NEW_ALIGNMENT;

    SlotPool() = delete;

    // A slot filled with 0xCD, or null when the pool cannot grow.
    static Slot* Take() {
        Slot* slot = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Pool& pool = GetPool();
            if (pool.size() + 1 > m_peak) {
                m_peak = pool.size() + 1;
            }
            slot = pool.allocate();
        }
        if (slot != nullptr) {
            std::memset(static_cast<void*>(slot), 0xCD, sizeof(Slot));
        }
        return slot;
    }

    // Returns a slot whose contents are already destroyed.
    static void Give(Slot* slot) {
        std::memset(static_cast<void*>(slot), 0xDD, sizeof(Slot));
        std::lock_guard<std::mutex> lock(m_mutex);
        GetPool().deallocate(slot);
    }

    static Pool& GetPool() {
        static Pool pool(CAPACITY, SLOT_ALIGNMENT);
        return pool;
    }

    static void GetInfo(shareduniquedebug::SharedPoolInfo& info) {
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

    // Registers the pool under the name built from function and the element
    // type's signature, and prints its first pool's size under kind
    // ("SharedPool\t").
    static bool Register(const char* function, const char* typeSignature,
                         void (*registerPool)(const char*, const shareduniquedebug::PoolInfoFn&), const char* kind) {
        const fixed_string<256> prettyName = shareduniquedebug::MakePoolPrettyName(function, typeSignature, CAPACITY);
        registerPool(prettyName.c_str(), &SlotPool::GetInfo);
        const fixed_string<256> display = shareduniquedebug::MakePoolDisplayText(prettyName.c_str(), kind);
        LOG_PRINTF("%s\t%s", display.c_str(),
                   shareduniquedebug::DataSizeStringMB(Pool::Pool::GetTotalSize(CAPACITY)).c_str());
        return true;
    }

private:
    static inline std::mutex m_mutex;
    static inline size_t m_peak = 0;
};

}  // namespace tvk
