#pragma once
// Per-type process-wide pool handing out unique pointers whose deleter returns
// the slot. Starts at CAPACITY slots and doubles when full; a MakeUniquePool
// member of the owning object registers the pool for the overlay and the leak
// check. Newly taken slots are filled with 0xCD and freed ones with 0xDD.
#include <cstddef>
#include <memory>
#include <new>
#include <utility>

#include "tvl/memory/slot_pool.h"

namespace tvk {

template <class T, size_t CAPACITY>
class MakeUniquePool {
public:
    // Raw storage for one T, so the pool never runs destructors of its own.
    struct Slot {
        alignas(T) unsigned char m_bytes[sizeof(T)];
    };
    using Slots = SlotPool<Slot, CAPACITY>;
    using Pool = typename Slots::Pool;
    static constexpr size_t SLOT_ALIGNMENT = Slots::SLOT_ALIGNMENT;

    struct UniquePoolDeleter {
        void operator()(T* object) const {
            if (object == nullptr) {
                return;
            }
            object->~T();
            Slots::Give(reinterpret_cast<Slot*>(object));
        }
    };
    using unique_ptr = std::unique_ptr<T, UniquePoolDeleter>;

    MakeUniquePool() {
        static const bool registered = RegisterThisUniquePool();
        (void)registered;
    }

    template <class... Args>
    static unique_ptr MakeUnique(Args&&... args) {
        Slot* slot = Slots::Take();
        if (slot == nullptr) {
            return unique_ptr();
        }
        return unique_ptr(::new (static_cast<void*>(slot->m_bytes)) T(std::forward<Args>(args)...));
    }

    static Pool& GetPool() { return Slots::GetPool(); }

    static void GetUniquePoolInfo(shareduniquedebug::SharedPoolInfo& info) { Slots::GetInfo(info); }

    static bool RegisterThisUniquePool() {
        return Slots::Register("static bool tvk::MakeUniquePool::RegisterThisUniquePool()",
                               shareduniquedebug::TypeSignature<T>(), &shareduniquedebug::RegisterUniquePool,
                               "UniquePool\t");
    }
};

}  // namespace tvk
