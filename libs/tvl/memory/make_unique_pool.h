#pragma once
// Per-type process-wide pool handing out unique pointers whose deleter returns
// the slot. Starts at CAPACITY slots and doubles when full; a MakeUniquePool
// member of the owning object registers the pool for the overlay and the leak
// check. Newly taken slots are filled with 0xCD and freed ones with 0xDD.
#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

#include "logger/logger.h"
#include "tvl/memory/pool_debug.h"
#include "tvl/memory/vector_fast_pool.h"

namespace tvk {

template <class T, size_t CAPACITY>
class MakeUniquePool {
public:
    // Raw storage for one T, so the pool never runs destructors of its own.
    struct Slot {
        alignas(T) unsigned char m_bytes[sizeof(T)];
    };
    using Pool = VectorFastPool<Slot>;
    static constexpr size_t SLOT_ALIGNMENT = alignof(Slot) > memory::NEW_ALIGNMENT ? alignof(Slot) : memory::NEW_ALIGNMENT;

    struct UniquePoolDeleter {
        void operator()(T* object) const {
            if (object == nullptr) {
                return;
            }
            object->~T();
            std::memset(static_cast<void*>(object), 0xDD, sizeof(T));
            std::lock_guard<std::mutex> lock(m_mutex);
            GetPool().deallocate(reinterpret_cast<Slot*>(object));
        }
    };
    using unique_ptr = std::unique_ptr<T, UniquePoolDeleter>;

    MakeUniquePool() {
        static const bool registered = RegisterThisUniquePool();
        (void)registered;
    }

    template <class... Args>
    static unique_ptr MakeUnique(Args&&... args) {
        Slot* slot = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            Pool& pool = GetPool();
            if (pool.size() + 1 > m_peak) {
                m_peak = pool.size() + 1;
            }
            slot = pool.allocate();
        }
        if (slot == nullptr) {
            return unique_ptr();
        }
        std::memset(static_cast<void*>(slot), 0xCD, sizeof(Slot));
        return unique_ptr(::new (static_cast<void*>(slot->m_bytes)) T(std::forward<Args>(args)...));
    }

    static Pool& GetPool() {
        static Pool pool(CAPACITY, SLOT_ALIGNMENT);
        return pool;
    }

    static void GetUniquePoolInfo(shareduniquedebug::SharedPoolInfo& info) {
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

    static bool RegisterThisUniquePool() {
        const fixed_string<256> prettyName = shareduniquedebug::MakePoolPrettyName(
            "static bool tvk::MakeUniquePool::RegisterThisUniquePool()", shareduniquedebug::TypeSignature<T>(),
            CAPACITY);
        shareduniquedebug::RegisterUniquePool(prettyName.c_str(), &MakeUniquePool::GetUniquePoolInfo);
        const fixed_string<256> display = shareduniquedebug::MakePoolDisplayText(prettyName.c_str(), "UniquePool\t");
        LOG_PRINTF("%s\t%s", display.c_str(),
                   shareduniquedebug::DataSizeStringMB(Pool::Pool::GetTotalSize(CAPACITY)).c_str());
        return true;
    }

private:
    static inline std::mutex m_mutex;
    static inline size_t m_peak = 0;
};

}  // namespace tvk
