#pragma once
// A barrier for a fixed number of threads counted in phases: the last thread
// to arrive runs the completion function while it still holds the barrier's
// lock, starts the next phase and wakes the others. ArriveAndDrop leaves the
// party set; ForceOpen releases every waiter and keeps the barrier open.
// Destroying the barrier forces the phase on so that no waiter stays blocked.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>

#include "core/assert.h"

namespace tvk {

struct DefaultBarrierCompletionFunction {
    void operator()() const {}
};

template <class Completion = DefaultBarrierCompletionFunction>
class BarrierWithCompletion {
public:
    explicit BarrierWithCompletion(uint64_t parties, Completion completion = Completion())
        : m_threshold(parties), m_remaining(parties), m_completion(std::move(completion)) {
        TVK_ASSERT(parties > 0);
    }
    ~BarrierWithCompletion() {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_generation;
        m_cv.notify_all();
    }
    BarrierWithCompletion(const BarrierWithCompletion&) = delete;
    BarrierWithCompletion& operator=(const BarrierWithCompletion&) = delete;

    void Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_open) return;
        if (m_remaining == 1) {
            CompletePhase();
            return;
        }
        --m_remaining;
        const uint64_t generation = m_generation;
        m_cv.wait(lock, [&] { return m_generation != generation || m_open; });
    }

    // The caller takes no part in later phases; if every other party is
    // already waiting, this completes the phase.
    void ArriveAndDrop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_threshold > 1) --m_threshold;
        if (m_remaining == 1) {
            CompletePhase();
            return;
        }
        --m_remaining;
    }

    void ForceOpen() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }

    uint64_t GetGeneration() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_generation;
    }

private:
    // Lock held.
    void CompletePhase() {
        ++m_generation;
        m_remaining = m_threshold;
        m_completion();
        m_cv.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    uint64_t m_threshold;
    uint64_t m_remaining;
    uint64_t m_generation = 0;
    bool m_open = false;
    Completion m_completion;
};

}  // namespace tvk
