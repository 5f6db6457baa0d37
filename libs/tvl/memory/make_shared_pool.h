#pragma once
// Per-type process-wide pool handing out tvk::shared_ptr<T>: one slot holds the
// control block followed by the object, so no heap block is taken per object.
// Starts at CAPACITY slots and doubles when full; registered for the pool
// overlay and the leak check at shutdown. Newly taken slots are filled with
// 0xCD and freed ones with 0xDD.
#include <cstddef>
#include <new>
#include <utility>

#include "tvl/memory/ref_counter.h"
#include "tvl/memory/shared_ptr.h"
#include "tvl/memory/slot_pool.h"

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
    using Slots = SlotPool<RefCounterAndData, CAPACITY>;
    using Pool = typename Slots::Pool;
    static constexpr size_t SLOT_ALIGNMENT = Slots::SLOT_ALIGNMENT;

    MakeSharedPool() = delete;

    template <class... Args>
    static shared_ptr<T> MakeShared(Args&&... args) {
        (void)m_registered;
        RefCounterAndData* slot = Slots::Take();
        if (slot == nullptr) {
            return shared_ptr<T>();
        }
        T* data = ::new (static_cast<void*>(slot->m_data)) T(std::forward<Args>(args)...);
        Counter* counter = ::new (static_cast<void*>(slot->m_counter))
            Counter(managed_ptr_counter_and_data<Counter, T>{reinterpret_cast<Counter*>(slot->m_counter), data});
        return shared_ptr<T>(counter, data, shared_ptr_detail::take_ownership);
    }

    // Returns a slot whose control block and object are already destroyed.
    static void deallocate(void* slotAddress) { Slots::Give(static_cast<RefCounterAndData*>(slotAddress)); }

    static Pool& GetPool() { return Slots::GetPool(); }

    static void GetSharedPoolInfo(shareduniquedebug::SharedPoolInfo& info) { Slots::GetInfo(info); }

    static bool RegisterThisSharedPool() {
        return Slots::Register("static bool tvk::MakeSharedPool::RegisterThisSharedPool()",
                               shareduniquedebug::TypeSignature<T>(), &shareduniquedebug::RegisterSharedPool,
                               "SharedPool\t");
    }

private:
    static inline bool m_registered = RegisterThisSharedPool();
};

}  // namespace tvk
