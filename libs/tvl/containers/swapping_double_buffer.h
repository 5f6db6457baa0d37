#pragma once
// Producer/consumer double buffer: the producer fills one T while the consumer
// reads the other, and the two threads swap them at a two-party barrier.
// Exactly one producer and one consumer; Terminate releases both for shutdown.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/assert.h"
#include "tvl/containers/multi_buffer.h"
#include "tvl/thread/barrier_with_completion.h"

namespace tvk {


template <class T>
class SwappingDoubleBuffer final : public MultiBuffer<T> {
public:
    T* ProducerLockBuffer() override { return &m_buffers[m_producer]; }

    void ProducerUnlockBuffer() override {
        if (m_terminated.load()) return;
        m_barrier.Wait();
        int producer = m_producer.load();
        m_producer.store(m_consumer.load());
        m_consumer.store(producer);
        if (!m_terminated.load()) m_barrier.Wait();
    }

    T* ConsumerLockBuffer() override {
        if (!m_terminated.load()) {
            m_barrier.Wait();
            if (!m_terminated.load()) {
                m_consumerBlocked.store(true);
                m_barrier.Wait();
            }
        }
        return &m_buffers[m_consumer];
    }

    // Null when the producer preempted this frame or the buffer was terminated.
    T* ConsumerTryLockBuffer() override {
        if (m_terminated.load()) return nullptr;
        m_barrier.Wait();
        m_consumerBlocked.store(false);
        if (m_preempt.load() || m_terminated.load()) {
            m_barrier.Wait();
            return nullptr;
        }
        m_barrier.Wait();
        return &m_buffers[m_consumer];
    }

    void ConsumerUnlockBuffer() override {}

    void PreemptConsumer() override {
        if (m_consumerBlocked.load() || m_terminated.load()) return;
        m_preempt.store(true);
        m_barrier.Wait();
        if (m_terminated.load()) return;
        m_barrier.Wait();
        m_preempt.store(false);
    }

    int GetNumBuffers() const override { return 2; }
    T* GetBufferUnsafe(int index) override {
        if (!TVK_VERIFY(index >= 0 && index < 2)) return nullptr;
        return &m_buffers[index];
    }

    void Terminate() override {
        m_terminated.store(true);
        m_barrier.ForceOpen();
    }

private:
    T m_buffers[2]{};
    BarrierWithCompletion<> m_barrier{2};
    std::atomic<int> m_consumer{1};
    std::atomic<int> m_producer{0};
    std::atomic<bool> m_consumerBlocked{false};
    std::atomic<bool> m_preempt{false};
    std::atomic<bool> m_terminated{false};
};

}  // namespace tvk
