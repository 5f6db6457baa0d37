#include "game/marrow5/memory/memory_buckets.h"

#include <gtest/gtest.h>

#include <thread>

#include "assert_capture.h"
#include "hal/thread/this_thread.h"
#include "heap/bucket.h"
#include "heap/bucket_manager.h"

namespace tvk::game {
namespace {

// Each test runs in its own process, so this one may set the main thread's
// tables up for good.
TEST(MemoryBucketsTest, MainThreadGetsBothTablesInOrder) {
    this_thread::SetMainThread(true);
    ASSERT_EQ(BucketManager::GetBucketCount(), 0u);
    CreateMemoryBuckets();
    ASSERT_EQ(BucketManager::GetBucketCount(), 1 + std::size(kMainThreadBuckets));
    ASSERT_EQ(BucketManager::GetSafeBucketCount(), 1 + std::size(kSharedBuckets));
    for (size_t i = 0; i < std::size(kMainThreadBuckets); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(BucketManager::GetThreadBucket(i + 1)->GetSlotSize(), kMainThreadBuckets[i].slotSize);
    }
    for (size_t i = 0; i < std::size(kSharedBuckets); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(BucketManager::GetSafeBucketAt(i + 1)->GetSlotSize(), kSharedBuckets[i].slotSize);
    }
    // A 90-byte request lands in the 96-byte bucket and goes back to it.
    void* p = BucketManager::Allocate(90, 0, 16);
    EXPECT_TRUE(BucketManager::CheckInBucket(p));
    EXPECT_EQ(BucketManager::GetAllocationSize(p), 96u);
    BucketManager::DeAllocate(p);
}

TEST(MemoryBucketsTest, AnotherThreadAssertsAndCreatesNothing) {
    this_thread::SetMainThread(true);
    test::AssertCapture asserts;
    size_t buckets = 99;
    std::thread other([&] {
        CreateMemoryBuckets();
        buckets = BucketManager::GetBucketCount();
    });
    other.join();
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "this_thread::IsMainThread()");
    EXPECT_EQ(buckets, 0u);
    EXPECT_EQ(BucketManager::GetSafeBucketCount(), 0u);
}

}  // namespace
}  // namespace tvk::game
