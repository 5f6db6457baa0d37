#pragma once
// Per-type process-wide pool handing out tvk::shared_ptr<T>: one slot holds the
// control block followed by the object, so no heap block is taken per object.
// Starts at CAPACITY slots and doubles when full; registered for the pool
// overlay and the leak check at shutdown. Newly taken slots are filled with
// 0xCD and freed ones with 0xDD.
//
// An ITERABLE pool also links each object into a list of its live objects,
// from the end of its construction to the start of its destruction, so that
// ForEachLive can visit every object that is alive at that moment.
#include <cstddef>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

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
    void DeleteData() override {
        if constexpr (Pool::ITERABLE) Pool::Unlink(this);
        m_data->~T();
    }
    void DeleteSelf() override {
        void* slot = this;
        this->~MakeSharedPoolRefCounter();
        Pool::deallocate(slot);
    }

private:
    T* m_data;
};

template <class T, size_t CAPACITY, bool ITERABLE_POOL = false>
class MakeSharedPool {
public:
    using Counter = MakeSharedPoolRefCounter<T, MakeSharedPool>;
    static constexpr bool ITERABLE = ITERABLE_POOL;

    // One slot: raw storage, so the pool never runs destructors of its own.
    struct PlainSlot {
        alignas(Counter) unsigned char m_counter[sizeof(Counter)];
        alignas(T) unsigned char m_data[sizeof(T)];
    };
    // The same with the links of the live list, touched only under its mutex.
    struct LinkedSlot {
        alignas(Counter) unsigned char m_counter[sizeof(Counter)];
        alignas(T) unsigned char m_data[sizeof(T)];
        LinkedSlot* m_previous;
        LinkedSlot* m_next;
    };
    using RefCounterAndData = std::conditional_t<ITERABLE, LinkedSlot, PlainSlot>;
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
        if constexpr (ITERABLE) Link(slot);
        return shared_ptr<T>(counter, data, shared_ptr_detail::take_ownership);
    }

    // Calls fn with every object alive when it is called. The list is read
    // under its mutex, taking a strong reference to each object that is not
    // already being released; fn then runs outside the lock, so it may make
    // or drop objects of this pool.
    template <class F>
    static void ForEachLive(F&& fn) {
        static_assert(ITERABLE, "only an ITERABLE pool keeps its live objects");
        std::vector<shared_ptr<T>> live;
        {
            std::lock_guard<std::mutex> lock(m_liveMutex);
            live.reserve(m_liveCount);
            for (LinkedSlot* slot = m_liveHead; slot != nullptr; slot = slot->m_next) {
                Counter* counter = reinterpret_cast<Counter*>(slot->m_counter);
                if (counter->IncRefIfNZ()) {
                    live.emplace_back(counter, reinterpret_cast<T*>(slot->m_data),
                                      shared_ptr_detail::already_counted);
                }
            }
        }
        for (shared_ptr<T>& object : live) fn(*object);
    }
    static size_t GetLiveCount() {
        static_assert(ITERABLE, "only an ITERABLE pool keeps its live objects");
        std::lock_guard<std::mutex> lock(m_liveMutex);
        return m_liveCount;
    }

    // The object of this counter is about to be destroyed: off the list.
    static void Unlink(Counter* counter) {
        if constexpr (ITERABLE) {
            LinkedSlot* slot = reinterpret_cast<LinkedSlot*>(counter);
            std::lock_guard<std::mutex> lock(m_liveMutex);
            if (slot->m_previous != nullptr) {
                slot->m_previous->m_next = slot->m_next;
            } else {
                m_liveHead = slot->m_next;
            }
            if (slot->m_next != nullptr) slot->m_next->m_previous = slot->m_previous;
            --m_liveCount;
        }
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
    static void Link(LinkedSlot* slot) {
        std::lock_guard<std::mutex> lock(m_liveMutex);
        slot->m_previous = nullptr;
        slot->m_next = m_liveHead;
        if (m_liveHead != nullptr) m_liveHead->m_previous = slot;
        m_liveHead = slot;
        ++m_liveCount;
    }

    static inline bool m_registered = RegisterThisSharedPool();
    static inline std::mutex m_liveMutex;
    static inline LinkedSlot* m_liveHead = nullptr;
    static inline size_t m_liveCount = 0;
};

}  // namespace tvk
