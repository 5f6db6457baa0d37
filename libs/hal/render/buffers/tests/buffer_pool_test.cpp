// Buffer pools on Mesa: bucketing, reuse after four frame ends, bad fits,
// permanent stores, ageing and device loss, with the statistics they keep.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assert_capture.h"
#include "draw_test_fixture.h"
#include "hal/render/buffers/pooled_buffer.h"
#include "hal/render/renderstats/buffer_pool_stats.h"
#include "log_capture.h"

namespace tvk::render {
namespace {

// Requests go through PooledBuffer, frame ends are simulated by calling the pool's hook by hand,
// and results are read as GL buffer names, free counts and BufferPoolStats entries keyed by kind
// name and physical size. An inner scope stands for returning a store, since the PooledBuffer
// destructor hands it to the pool.
class BufferPoolTest : public test::DrawFixture {
protected:
    template <class T>
    static internal::BufferPool<T>& Pool() {
        return internal::BufferPool<T>::Instance();
    }
    // One frame end of the pool's own (the device calls every hook).
    static void EndFrames(int count) {
        // Ages only the VertexBuffer pool. Each kind has a pool of its own, so IndexBuffer stores
        // do not get older here.
        for (int i = 0; i < count; ++i) Pool<VertexBuffer>().OnEndFrame();
    }
};

TEST(PooledBufferSize, RequestsAreBucketed) {
    struct Case {
        uint32_t request;
        uint32_t store;
    };
    // 1 and 10 are lifted to the minimum of 16, and 17 doubles up to 32. 16384 is still a power of
    // two; 16385 takes the other branch, (16385 + 16383) / 16384 = 2 units, or 32768, and 40000
    // takes 3 units.
    const Case kCases[] = {{1, 16},      {10, 16},     {16, 16},      {17, 32},      {100, 128},
                           {300, 512},   {16384, 16384}, {16385, 32768}, {20000, 32768}, {40000, 49152}};
    for (const Case& c : kCases) {
        EXPECT_EQ(GetPooledBufferPhysicalSize(c.request, false), c.store) << c.request;
    }
    // Permanent stores keep their exact size and are not bucketed.
    EXPECT_EQ(GetPooledBufferPhysicalSize(3000, true), 3000u);
}

TEST_F(BufferPoolTest, StoresAreBucketedAndCountedAsNoneFree) {
    PooledBuffer<VertexBuffer> small, medium, large;
    ASSERT_TRUE(small.Create(1, 0, nullptr));
    ASSERT_TRUE(medium.Create(100, 0, nullptr));
    ASSERT_TRUE(large.Create(16384, 0, nullptr));
    EXPECT_EQ(small.GetPhysicalSizeInBytes(), 16u);
    EXPECT_EQ(medium.GetPhysicalSizeInBytes(), 128u);
    EXPECT_EQ(large.GetPhysicalSizeInBytes(), 16384u);
    EXPECT_EQ(medium.GetSizeInBytes(), 100u);
    // Pooled stores are dynamic, persistently mappable and kept alive by their owner.
    EXPECT_TRUE(medium.IsDynamic());
    EXPECT_EQ(medium.GetCreationFlags() & (MAP_PERSISTENT_BUFFER | DISABLE_MARK_AS_DEAD | POOL_CREATED_BUFFER),
              uint32_t(MAP_PERSISTENT_BUFFER | DISABLE_MARK_AS_DEAD | POOL_CREATED_BUFFER));
    EXPECT_EQ(medium.GetLivenessMethod(), RenderResourceLivenessMethod::KEEP_ALIVE_EXTERNAL);
    ASSERT_NE(BufferPoolStats::Find("VertexBuffer", 128), nullptr);
    // Nothing has been returned yet, so the search finds no list of 128 bytes or more and the
    // reason stays NONE_FREE.
    EXPECT_EQ(BufferPoolStats::Find("VertexBuffer", 128)->m_NoneFree, 1u);
}

TEST_F(BufferPoolTest, AReturnedStoreIsReusedAfterFourFrameEndsAndNotBefore) {
    uint32_t name = 0;
    {
        PooledBuffer<VertexBuffer> buffer;
        ASSERT_TRUE(buffer.Create(100, 0, nullptr));
        name = buffer.GetNativeBuffer();
    }
    EXPECT_EQ(Pool<VertexBuffer>().GetFreeCount(128), 1u);
    for (int frame = 0; frame < 3; ++frame) {
        EndFrames(1);
        PooledBuffer<VertexBuffer> early;
        // 120 bytes also lands in the 128 bucket, so the waiting store fits and only its age of 1,
        // 2 or 3 keeps it from being taken. The failed search moves m_next past it; the collection
        // at the next frame end resets m_next to 0.
        ASSERT_TRUE(early.Create(120, 0, nullptr));
        EXPECT_NE(early.GetNativeBuffer(), name) << "frame " << frame;
        // Left to its destructor, this store would join the 128 list and the pool would hold more
        // than the one store under test.
        early.ReleaseStore();  // keep the pool as it was
    }
    EXPECT_EQ(BufferPoolStats::Find("VertexBuffer", 128)->m_NoneReady, 3u);
    EndFrames(1);
    PooledBuffer<VertexBuffer> reused;
    const uint8_t data[100] = {7};
    ASSERT_TRUE(reused.Create(100, 0, data));
    EXPECT_EQ(reused.GetNativeBuffer(), name);
    EXPECT_EQ(reused.GetSizeInBytes(), 100u);
    EXPECT_EQ(BufferPoolStats::Find("VertexBuffer", 128)->m_TimesRecycled, 1u);
}

TEST_F(BufferPoolTest, AMuchLargerStoreIsABadFit) {
    {
        PooledBuffer<VertexBuffer> big;
        ASSERT_TRUE(big.Create(1024, 0, nullptr));
    }
    EndFrames(4);
    PooledBuffer<VertexBuffer> request;
    // 300 bytes needs a 512 bucket, and 512 * 1.55 = 793.6 is below 1024. The idle store is old
    // enough after four frame ends, so size alone rules it out.
    ASSERT_TRUE(request.Create(300, 0, nullptr));
    EXPECT_EQ(request.GetPhysicalSizeInBytes(), 512u);
    EXPECT_EQ(Pool<VertexBuffer>().GetFreeCount(1024), 1u);
    ASSERT_NE(BufferPoolStats::Find("VertexBuffer", 512), nullptr);
    EXPECT_EQ(BufferPoolStats::Find("VertexBuffer", 512)->m_BadFit, 1u);
}

TEST_F(BufferPoolTest, PermanentStoreServesASmallerRequestAndComesBack) {
    CreatePermanentBuffers<IndexBuffer>(4096, 1);
    EXPECT_EQ(Pool<IndexBuffer>().GetPermanentFreeCount(4096), 1u);
    {
        PooledBuffer<IndexBuffer> buffer;
        ASSERT_TRUE(buffer.Create(3000, 0, nullptr));
        EXPECT_TRUE(buffer.IsPermanent());
        EXPECT_EQ(buffer.GetPhysicalSizeInBytes(), 4096u);
        // Counted from the logical size, 3000 / 2 bytes per index; the 4096-byte store would give
        // 2048.
        EXPECT_EQ(buffer.GetMaxIndex(), 1500u);
        EXPECT_EQ(Pool<IndexBuffer>().GetPermanentFreeCount(4096), 0u);
    }
    EXPECT_EQ(Pool<IndexBuffer>().GetPermanentFreeCount(4096), 1u);
    // Only priming created a store. Serving the request and taking it back leave the creation
    // count at 1.
    EXPECT_EQ(BufferPoolStats::Find("IndexBuffer", 4096)->m_Permanent, 1u);
}

TEST_F(BufferPoolTest, PrimedPermanentStoresServeAtOnce) {
    // Permanent creation skips the search for idle stores, so this makes four distinct ones even
    // though each is returned before the next is created.
    CreatePermanentBuffers<VertexBuffer>(64, 4);
    std::vector<std::unique_ptr<PooledBuffer<VertexBuffer>>> buffers;
    // The buffers stay alive in the vector, so each request has to take another entry.
    for (int i = 0; i < 4; ++i) {
        buffers.push_back(std::make_unique<PooledBuffer<VertexBuffer>>());
        ASSERT_TRUE(buffers.back()->Create(64, 0, nullptr));
        EXPECT_TRUE(buffers.back()->IsPermanent()) << i;
    }
    const BufferPoolStats::PoolStats* stats = BufferPoolStats::Find("VertexBuffer", 64);
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->m_Permanent, 4u);
    EXPECT_EQ(stats->m_TimesRecycled, 4u);
    // The permanent free count is recorded after each take, going 3, 2, 1, 0.
    EXPECT_EQ(stats->m_PermLowWater, 0u);
}

TEST_F(BufferPoolTest, IdleStoresAgeOutButPermanentOnesStay) {
    // 20 bytes needs a 32 bucket, and 32 * 1.55 = 49.6 is below 64, so the small request gets a
    // store of its own.
    CreatePermanentBuffers<VertexBuffer>(64, 1);  // too large for the 20-byte request
    {
        PooledBuffer<VertexBuffer> small;
        ASSERT_TRUE(small.Create(20, 0, nullptr));
        PooledBuffer<VertexBuffer> large;
        ASSERT_TRUE(large.Create(20000, 0, nullptr));
    }
    EndFrames(5);
    EXPECT_EQ(Pool<VertexBuffer>().GetFreeCount(32768), 1u);
    // The limit is passed only when the age exceeds it: 5 > 5 keeps the large store, 6 > 5
    // releases it. The small one likewise survives 1000 and goes at 1001.
    EndFrames(1);
    EXPECT_EQ(Pool<VertexBuffer>().GetFreeCount(32768), 0u);  // more than 5 idle frames
    EndFrames(994);
    EXPECT_EQ(Pool<VertexBuffer>().GetFreeCount(32), 1u);  // 1000 frames: not yet
    EndFrames(1);
    EXPECT_EQ(Pool<VertexBuffer>().GetFreeCount(32), 0u);
    EXPECT_EQ(Pool<VertexBuffer>().GetFreeCount(64), 1u);
    EXPECT_EQ(Pool<VertexBuffer>().GetPermanentFreeCount(64), 1u);
}

TEST_F(BufferPoolTest, UnrecyclableBuffersAreReleasedWithAnError) {
    test::LogCapture log;
    {
        PooledBuffer<VertexBuffer> forced;
        ASSERT_TRUE(forced.Create(100, FORCE_NO_RECYCLING, nullptr));
        EXPECT_EQ(forced.GetPhysicalSizeInBytes(), 100u);  // bypasses the pool
    }
    EXPECT_EQ(log.Count("Attempting to recycle invalid buffer"), 0u);
    {
        PooledBuffer<IndexBuffer> wide;
        // Calling the base Create skips the pool's flags and sets 32-bit indices, which are not
        // recyclable. The destructor then logs the error and deletes the store instead of pooling
        // it.
        ASSERT_TRUE(wide.IndexBuffer::Create(64, DYNAMIC_BUFFER, nullptr, INDEX_TYPE_UINT));
    }
    EXPECT_EQ(log.Count("Attempting to recycle invalid buffer"), 1u);
    EXPECT_EQ(Pool<VertexBuffer>().GetFreeCount(128), 0u);
    EXPECT_EQ(Pool<IndexBuffer>().GetFreeCount(64), 0u);
}

TEST_F(BufferPoolTest, DeviceLossPrintsAndEmptiesEveryList) {
    CreatePermanentBuffers<VertexBuffer>(64, 2);
    {
        PooledBuffer<VertexBuffer> buffer;
        ASSERT_TRUE(buffer.Create(100, 0, nullptr));
    }
    // Starts after the setup so that only lines logged during the device loss are counted.
    test::LogCapture log;
    Primary().End();
    Primary().Shutdown();
    EXPECT_GE(log.Count("Buffer pool usage: VertexBuffer"), 1u);
    EXPECT_EQ(Pool<VertexBuffer>().GetFreeCount(64), 0u);
    EXPECT_EQ(Pool<VertexBuffer>().GetFreeCount(128), 0u);
    // The full collection also resets the statistics, so the entry itself is gone, not just its
    // counts.
    EXPECT_EQ(BufferPoolStats::Find("VertexBuffer", 64), nullptr);
}

}  // namespace
}  // namespace tvk::render
