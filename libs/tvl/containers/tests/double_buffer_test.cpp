/*
 * Checks the two buffer types that keep a writer and a reader on different slots. RoundRobin is
 * driven from one thread, while SwappingDoubleBuffer is run with a real second thread. Its calls
 * have to pair up across the threads, because each side waits at a two-party barrier until the
 * other arrives or Terminate opens it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "tvl/containers/round_robin.h"
#include "tvl/containers/swapping_double_buffer.h"

namespace tvk {
namespace {

TEST(RoundRobinTest, AdvanceSwapsReadAndWrite) {
    RoundRobin<int, 2> rr;
    rr.GetWrite() = 5;
    rr.GetRead() = 1;
    int* wrote = &rr.GetWrite();
    rr.Advance();
    EXPECT_EQ(&rr.GetRead(), wrote);
    EXPECT_EQ(rr.GetRead(), 5);
    EXPECT_EQ(rr.GetWrite(), 1);
    rr.Advance();
    EXPECT_EQ(&rr.GetWrite(), wrote);
}

// Both sides make 200 calls with two barrier waits each, so the waits match and neither thread is
// left behind. The swap happens between the two waits, which is why no frame is skipped or read
// twice.
TEST(SwappingDoubleBufferTest, ConsumerSeesEveryFrameInOrder) {
    SwappingDoubleBuffer<int> buffer;
    EXPECT_EQ(buffer.GetNumBuffers(), 2);
    constexpr int kFrames = 200;
    // Filled by the consumer alone and read here only after join, so it needs no lock.
    std::vector<int> seen;
    std::thread consumer([&] {
        for (int i = 0; i < kFrames; ++i) {
            int* frame = buffer.ConsumerLockBuffer();
            seen.push_back(*frame);
            buffer.ConsumerUnlockBuffer();
        }
    });
    for (int i = 1; i <= kFrames; ++i) {
        int* frame = buffer.ProducerLockBuffer();
        *frame = i;
        buffer.ProducerUnlockBuffer();
    }
    consumer.join();
    ASSERT_EQ(seen.size(), static_cast<size_t>(kFrames));
    for (int i = 0; i < kFrames; ++i) EXPECT_EQ(seen[i], i + 1);
}

// PreemptConsumer meets the first try and makes it return null. It clears the preempt flag before
// the producer reaches its next wait, so the second try sees a normal frame and gets 7. The
// initial -1 differs from the 0 recorded for null.
TEST(SwappingDoubleBufferTest, PreemptedTryLockGivesNoBuffer) {
    SwappingDoubleBuffer<int> buffer;
    std::atomic<int> results[2] = {-1, -1};
    std::thread consumer([&] {
        int* first = buffer.ConsumerTryLockBuffer();
        results[0] = first ? *first : 0;
        int* second = buffer.ConsumerTryLockBuffer();
        results[1] = second ? *second : 0;
    });
    buffer.PreemptConsumer();
    *buffer.ProducerLockBuffer() = 7;
    buffer.ProducerUnlockBuffer();
    consumer.join();
    EXPECT_EQ(results[0].load(), 0);
    EXPECT_EQ(results[1].load(), 7);
}

// Terminate may arrive before the consumer waits or while it does; the lock returns a buffer in
// both cases.
TEST(SwappingDoubleBufferTest, TerminateReleasesWaitingConsumer) {
    SwappingDoubleBuffer<int> buffer;
    std::atomic<bool> returned{false};
    std::thread consumer([&] {
        EXPECT_NE(buffer.ConsumerLockBuffer(), nullptr);
        returned = true;
    });
    buffer.Terminate();
    consumer.join();
    EXPECT_TRUE(returned.load());
    // Once terminated nothing waits any more.
    buffer.ProducerUnlockBuffer();
    EXPECT_EQ(buffer.ConsumerTryLockBuffer(), nullptr);
    buffer.PreemptConsumer();
    EXPECT_NE(buffer.ConsumerLockBuffer(), nullptr);
}

TEST(SwappingDoubleBufferTest, TerminateReleasesWaitingProducer) {
    SwappingDoubleBuffer<int> buffer;
    // No consumer exists to complete the barrier, so only Terminate can let this call return.
    std::thread producer([&] { buffer.ProducerUnlockBuffer(); });
    buffer.Terminate();
    producer.join();
    // Whether the swap happened depends on when Terminate came; either way the
    // two sides still hold different buffers.
    int* producerBuffer = buffer.ProducerLockBuffer();
    EXPECT_TRUE(producerBuffer == buffer.GetBufferUnsafe(0) || producerBuffer == buffer.GetBufferUnsafe(1));
    EXPECT_NE(producerBuffer, buffer.ConsumerLockBuffer());
}

}  // namespace
}  // namespace tvk
