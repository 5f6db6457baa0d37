// Device buffers on Mesa: creation, plain, ranged and persistent maps,
// updates, index counts and memory accounting, with the contents read
// back from OpenGL.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "assert_capture.h"
#include "draw_test_fixture.h"
#include "hal/render/buffers/device_buffers.h"
#include "hal/thread/this_thread.h"
#include "hal/window/display_connection.h"
#include "log_capture.h"

namespace tvk::render {
namespace {

// Uses the plain buffer kinds without the pool, so a buffer leaving its scope gives up its store
// at once. Contents are mostly read with glGetBufferSubData instead of through the buffer's own
// map, which shows that a write reached the GL store and not just a client pointer.
class DeviceBuffersTest : public test::DrawFixture {};

// The store as the calling thread's context sees it; a context always sees
// its own earlier commands.
std::vector<uint8_t> ReadStore(const BufferInterface& buffer, uint32_t target, uint32_t offset, uint32_t size) {
    std::vector<uint8_t> bytes(size, 0);
    glBindBuffer(target, buffer.GetNativeBuffer());
    glGetBufferSubData(target, offset, size, bytes.data());
    // Leaves the target unbound, so a test that relies on a binding must bind again after reading.
    glBindBuffer(target, 0);
    return bytes;
}

// Waits for this context's commands to complete before reading. Code inside a pool task calls
// ReadStore directly, to show that the data is visible there without a finish.
std::vector<uint8_t> ReadBack(const BufferInterface& buffer, uint32_t target, uint32_t offset, uint32_t size) {
    glFinish();
    return ReadStore(buffer, target, offset, size);
}

// Records the ranges handed to glFlushMappedBufferRange while it lives.
std::vector<std::pair<GLintptr, GLsizeiptr>> g_flushes;
PFNGLFLUSHMAPPEDBUFFERRANGEPROC g_realFlush = nullptr;
// The signature and GLAPIENTRY must match GLEW's pointer type, because the driver entry is
// replaced by this function. The list has no lock: a pool task may append to it only while the
// test thread waits on the task.
void GLAPIENTRY RecordFlush(GLenum target, GLintptr offset, GLsizeiptr length) {
    g_flushes.emplace_back(offset, length);
    g_realFlush(target, offset, length);
}
// Swaps GLEW's function pointer and puts it back on destruction. Use one at a time: a nested
// recorder would save RecordFlush as the real function, which would then call itself without end.
struct FlushRecorder {
    FlushRecorder() {
        g_flushes.clear();
        g_realFlush = __glewFlushMappedBufferRange;
        __glewFlushMappedBufferRange = &RecordFlush;
    }
    ~FlushRecorder() { __glewFlushMappedBufferRange = g_realFlush; }
};

TEST_F(DeviceBuffersTest, CreateRefusesZeroBytesAndASecondStore) {
    test::AssertCapture asserts;
    VertexBuffer buffer;
    EXPECT_FALSE(buffer.Create(0, 0, nullptr));
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "Attempting to create a VertexBuffer of size 0 bytes");
    EXPECT_FALSE(buffer.IsCreated());

    ASSERT_TRUE(buffer.Create(64, 0, nullptr));
    // The refused call must leave the first store as it was, which the two size checks below
    // confirm.
    EXPECT_FALSE(buffer.Create(64, 0, nullptr));
    EXPECT_EQ(asserts.LastMessage(), "Call Destroy() before calling Create() again");
    EXPECT_EQ(buffer.GetSizeInBytes(), 64u);
    EXPECT_EQ(buffer.GetPhysicalSizeInBytes(), 64u);
}

TEST_F(DeviceBuffersTest, StoreSizeIsChargedToTheGpuMemoryTotalUntilDestroy) {
    // The total covers the whole device, so the test compares against a baseline instead of zero.
    const uint64_t before = Device().GetTotalAllocatedGPUMemory();
    {
        IndexBuffer buffer;
        ASSERT_TRUE(buffer.Create(1000, 0, nullptr, INDEX_TYPE_USHORT));
        EXPECT_EQ(Device().GetTotalAllocatedGPUMemory(), before + 1000);
        EXPECT_STREQ(buffer.GetMemoryEntry().GetTypeName(), "IndexBuffer");
    }
    EXPECT_EQ(Device().GetTotalAllocatedGPUMemory(), before);
}

// With the display gone the driver must not be called again: a store is
// dropped without its GL calls (its name stays with the driver, which goes
// with the process) and still leaves the memory account.
TEST_F(DeviceBuffersTest, AStoreOfALostDisplayIsDroppedWithoutGLCalls) {
    const uint64_t before = Device().GetTotalAllocatedGPUMemory();
    GLuint name = 0;
    {
        VertexBuffer buffer;
        ASSERT_TRUE(buffer.Create(1000, 0, nullptr));
        // Kept outside the scope because the buffer's destructor runs before the name is checked.
        name = buffer.GetNativeBuffer();
        ASSERT_NE(name, 0u);
        // Set just before the scope closes, so that the destructor is the step that sees the lost
        // display.
        display_connection::MarkLostForTesting();
    }
    // The display must count as present again before the GL calls below and before later buffers
    // are destroyed.
    display_connection::ResetForTesting();
    EXPECT_EQ(Device().GetTotalAllocatedGPUMemory(), before);
    // The name still being a buffer proves that the destructor made no delete call; the test then
    // deletes it itself.
    EXPECT_EQ(glIsBuffer(name), GL_TRUE);
    glDeleteBuffers(1, &name);
}

TEST_F(DeviceBuffersTest, IndexCountFollowsTheIndexSize) {
    struct Case {
        IndexType type;
        uint32_t count;
    };
    // 1000 bytes divided by index sizes of 1, 2 and 4.
    const Case kCases[] = {{INDEX_TYPE_UBYTE, 1000}, {INDEX_TYPE_USHORT, 500}, {INDEX_TYPE_UINT, 250}};
    for (const Case& c : kCases) {
        IndexBuffer buffer;
        ASSERT_TRUE(buffer.Create(1000, DYNAMIC_BUFFER, nullptr, c.type));
        EXPECT_EQ(buffer.GetMaxIndex(), c.count) << c.type;
        // PooledBuffer::Destroy asks this before it pools a store, so only 16-bit index buffers go
        // back to a pool.
        EXPECT_EQ(buffer.IsRecyclable(), c.type == INDEX_TYPE_USHORT);
        buffer.Destroy();
        EXPECT_EQ(buffer.GetIndexType(), INDEX_TYPE_NONE);
        EXPECT_EQ(buffer.GetMaxIndex(), 0u);
    }
}

TEST_F(DeviceBuffersTest, DiscardMapMustStartAtZeroAndThenCoversTheLogicalSize) {
    VertexBuffer buffer;
    ASSERT_TRUE(buffer.Create(64, DYNAMIC_BUFFER, nullptr));
    {
        test::AssertCapture asserts;
        // The refusal shows as a null pointer and leaves the buffer unmapped, so the valid map
        // that follows needs no Unmap first.
        ResourceDataT<unsigned char> bad = buffer.MapWrite(LOCK_TYPE_WRITE_DISCARD, 16, 0, 0);
        EXPECT_EQ(bad.m_pData, nullptr);
        EXPECT_EQ(asserts.LastMessage(),
                  "Orphaning a buffer but not mapping it from offset 0 - this will likely result in corruption");
        EXPECT_FALSE(buffer.IsMapped());
    }
    // A size of 0 asks for the whole logical size, here 64 bytes, all of which are written below.
    ResourceDataT<unsigned char> whole = buffer.MapWrite(LOCK_TYPE_WRITE_DISCARD, 0, 0, 0);
    ASSERT_NE(whole.m_pData, nullptr);
    EXPECT_TRUE(buffer.IsMapped());
    for (int i = 0; i < 64; ++i) whole.m_pData[i] = uint8_t(i);
    EXPECT_TRUE(buffer.Unmap());
    const std::vector<uint8_t> bytes = ReadBack(buffer, GL_ARRAY_BUFFER, 0, 64);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(bytes[i], uint8_t(i));
}

TEST_F(DeviceBuffersTest, WritingAStaticBufferIsRefused) {
    VertexBuffer buffer;
    // Without DYNAMIC_BUFFER the buffer is static, and a write map must fail before it changes the
    // mapped state.
    ASSERT_TRUE(buffer.Create(32, 0, nullptr));
    test::AssertCapture asserts;
    EXPECT_EQ(buffer.MapWrite(LOCK_TYPE_WRITE_DISCARD_RANGE, 0, 0, 0).m_pData, nullptr);
    EXPECT_EQ(asserts.LastMessage(), "Attempting to write to or persistently map a static buffer");
    EXPECT_FALSE(buffer.IsMapped());
}

// Two maps in a row: each flush names its own range, so the first map's
// writes reach the buffer even though the second map moved the buffer's
// last-map range before anything was flushed.
TEST_F(DeviceBuffersTest, PersistentMapsShareOneBaseAndFlushTheirOwnRanges) {
    if (!Caps().m_PersistentBufferMapping || !Caps().m_RangeBufferMapping) GTEST_SKIP() << "no persistent maps";
    VertexBuffer buffer;
    ASSERT_TRUE(buffer.Create(256, DYNAMIC_BUFFER | MAP_PERSISTENT_BUFFER, nullptr));
    // Installed after Create so that the list holds only the flushes of the two maps.
    FlushRecorder flushes;
    ResourceDataT<unsigned char> first = buffer.MapWrite(LOCK_TYPE_WRITE_PERSISTENT, 0, 16, 0);
    ASSERT_NE(first.m_pData, nullptr);
    const uint8_t* base = buffer.GetPersistentMappedPointer();
    ASSERT_EQ(first.m_pData, base);
    std::memset(first.m_pData, 0xAB, 16);
    // Ends this write but not the GL mapping, so the base pointer stays valid for the next map.
    EXPECT_TRUE(buffer.Unmap());
    EXPECT_EQ(buffer.GetPersistentMappedPointer(), base);  // the store stays mapped

    ResourceDataT<unsigned char> second = buffer.MapWrite(LOCK_TYPE_WRITE_PERSISTENT, 64, 32, 0);
    // The second map is the same base plus its offset, not a new mapping.
    EXPECT_EQ(second.m_pData, base + 64);
    std::memset(second.m_pData, 0xCD, 32);
    EXPECT_TRUE(buffer.Unmap());

    ASSERT_EQ(g_flushes.size(), 2u);
    EXPECT_EQ(g_flushes[0], std::make_pair(GLintptr(0), GLsizeiptr(16)));
    EXPECT_EQ(g_flushes[1], std::make_pair(GLintptr(64), GLsizeiptr(32)));
    // 96 bytes reach the end of the second range at 64 + 32. Bytes 16 to 63 were never written and
    // have no defined value, so only the ends of the two ranges are checked.
    const std::vector<uint8_t> bytes = ReadBack(buffer, GL_ARRAY_BUFFER, 0, 96);
    EXPECT_EQ(bytes[0], 0xAB);
    EXPECT_EQ(bytes[15], 0xAB);
    EXPECT_EQ(bytes[64], 0xCD);
    EXPECT_EQ(bytes[95], 0xCD);
}

TEST_F(DeviceBuffersTest, UpdatesOfEveryKindReachTheStore) {
    struct Case {
        UpdateType kind;
        uint32_t offset;
    };
    // Kinds 2 and 3 are tried at offset 0 only; an update of kind 2 elsewhere is refused, as
    // OrphaningUpdateAwayFromZeroIsRefused shows.
    const Case kCases[] = {{0, 8}, {1, 8}, {2, 0}, {3, 0}, {4, 8}, {5, 8}};
    for (const Case& c : kCases) {
        // Both store types are run because a persistently mapped store is written and flushed in
        // another way than a plain dynamic one.
        for (uint32_t flags : {uint32_t(DYNAMIC_BUFFER), uint32_t(DYNAMIC_BUFFER | MAP_PERSISTENT_BUFFER)}) {
            VertexBuffer buffer;
            ASSERT_TRUE(buffer.Create(64, flags, nullptr));
            std::vector<uint8_t> data(16);
            // Each kind gets its own values, 33 to 48 for kind 2. The added 1 keeps zero out of
            // the pattern, so a zeroed store cannot pass for a written one.
            for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(c.kind * 16 + i + 1);
            buffer.Update(c.offset, uint32_t(data.size()), data.data(), c.kind);
            EXPECT_FALSE(buffer.IsMapped());
            EXPECT_EQ(ReadBack(buffer, GL_ARRAY_BUFFER, c.offset, 16), data) << "kind " << c.kind << " flags " << flags;
        }
    }
}

// A current-thread kind on a pool thread is written there and then, with the
// pool thread's own context: its context already holds the data before the
// task returns, and the primary sees it once the task's future is done (the
// pool context flushes as it lets go of its lock).
TEST_F(DeviceBuffersTest, CurrentThreadUpdateFromAPoolThreadIsWrittenThereAtOnce) {
    ASSERT_TRUE(Device().HasThreadPoolRenderContexts());
    struct Case {
        UpdateType kind;
        uint32_t offset;
    };
    // The kinds that IsUpdateTypeCurrentThread accepts; kind 0 from a pool thread trips an assert,
    // as the next test shows.
    const Case kCases[] = {{1, 8}, {3, 0}, {5, 8}};
    for (const Case& c : kCases) {
        for (uint32_t flags : {uint32_t(DYNAMIC_BUFFER), uint32_t(DYNAMIC_BUFFER | MAP_PERSISTENT_BUFFER)}) {
            VertexBuffer buffer;
            ASSERT_TRUE(buffer.Create(64, flags, nullptr));
            std::vector<uint8_t> data(16);
            for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(0x40 + c.kind * 16 + i);
            test::AssertCapture asserts;
            FlushRecorder flushes;
            size_t flushesInTask = 0;
            uint64_t poolThread = 0;
            bool mappedAfter = true;
            std::vector<uint8_t> seenOnPool;
            // The lambda captures locals by reference, so the wait below must come before they go
            // out of scope.
            std::future<void> done = Device().RunOnThreadPoolRenderContext("update", [&](RenderContext&) {
                poolThread = this_thread::GetThreadID();
                std::vector<uint8_t> scratch = data;
                buffer.Update(c.offset, uint32_t(scratch.size()), scratch.data(), c.kind);
                // The caller's data is free again the moment Update returns.
                std::fill(scratch.begin(), scratch.end(), uint8_t(0));
                mappedAfter = buffer.IsMapped();
                // Taken inside the task, so that a flush made after Update returned can be told
                // apart from one made by it.
                flushesInTask = g_flushes.size();
                seenOnPool = ReadStore(buffer, GL_ARRAY_BUFFER, c.offset, 16);
            });
            // Also orders the task's writes to the locals and to g_flushes before the reads below.
            done.wait();
            const std::string what = "kind " + std::to_string(c.kind) + " flags " + std::to_string(flags);
            EXPECT_NE(poolThread, 0u) << what;
            // Proves that the task ran on another thread; on the test's own thread the case would
            // show nothing about pool contexts.
            EXPECT_NE(poolThread, this_thread::GetThreadID()) << what;
            EXPECT_EQ(asserts.Count(), 0u) << what << ": " << (asserts.Count() ? asserts.Asserts()[0].expression : "");
            EXPECT_FALSE(mappedAfter) << what;
            // A persistent store's write is flushed inside the task, not left for later.
            const bool persistent = (flags & MAP_PERSISTENT_BUFFER) != 0 && Caps().m_PersistentBufferMapping;
            EXPECT_EQ(flushesInTask, persistent ? 1u : 0u) << what;
            // The count has not grown since the task measured it, so no flush was put off until
            // later.
            EXPECT_EQ(g_flushes.size(), flushesInTask) << what;
            EXPECT_EQ(seenOnPool, data) << what;
            EXPECT_EQ(ReadBack(buffer, GL_ARRAY_BUFFER, c.offset, 16), data) << what;
        }
    }
}

// Off the render thread only the current-thread kinds may write when
// nothing is recorded for the render thread.
TEST_F(DeviceBuffersTest, PlainUpdateFromAPoolThreadOfAnImmediateDeviceIsMisuse) {
    ASSERT_TRUE(Device().HasThreadPoolRenderContexts());
    VertexBuffer buffer;
    ASSERT_TRUE(buffer.Create(64, DYNAMIC_BUFFER, nullptr));
    const std::vector<uint8_t> data(16, 0x5A);
    test::AssertCapture asserts;
    Device().RunOnThreadPoolRenderContext("update", [&](RenderContext&) {
        buffer.Update(0, uint32_t(data.size()), data.data(), 0);
    }).wait();
    ASSERT_EQ(asserts.Count(), 1u);
    // Compared as literal text, so rewording the assert's condition in Update means changing this
    // string too.
    EXPECT_EQ(asserts.Asserts()[0].expression,
              "RenderDevice::Instance().IsRenderThread() || IsUpdateTypeCurrentThread(updateType)");
}

TEST_F(DeviceBuffersTest, OrphaningUpdateAwayFromZeroIsRefused) {
    VertexBuffer buffer;
    ASSERT_TRUE(buffer.Create(64, DYNAMIC_BUFFER, nullptr));
    const uint8_t data[16] = {};
    test::AssertCapture asserts;
    test::LogCapture log;
    buffer.Update(16, sizeof(data), data, 2);
    // Requires at least one assert, leaving open how many checks the refused update trips.
    EXPECT_GE(asserts.Count(), 1u);
}

TEST_F(DeviceBuffersTest, IndexBufferUpdateAndUnmapKeepTheCount) {
    IndexBuffer buffer;
    ASSERT_TRUE(buffer.Create(1000, DYNAMIC_BUFFER, nullptr, INDEX_TYPE_USHORT));
    const uint16_t indices[4] = {0, 1, 2, 3};
    // Writes 4 indices into a buffer of 1000 / 2 = 500. The count must follow the size of the
    // buffer, not of the last write; the 8-byte map below checks the same for Unmap.
    buffer.Update(0, sizeof(indices), indices, 0);
    EXPECT_EQ(buffer.GetMaxIndex(), 500u);
    ASSERT_NE(buffer.MapWrite(LOCK_TYPE_WRITE_DISCARD_RANGE, 0, 8, 0).m_pData, nullptr);
    EXPECT_TRUE(buffer.Unmap());
    EXPECT_EQ(buffer.GetMaxIndex(), 500u);
    EXPECT_EQ(ReadBack(buffer, GL_ELEMENT_ARRAY_BUFFER, 0, 2)[0], 0u);
}

// Immutable stores of draw buffers are write-only: read maps are for the
// read-usage kinds.
TEST_F(DeviceBuffersTest, ReadMapSeesTheInitialData) {
    if (!Caps().m_ShaderStorageBuffers) GTEST_SKIP();
    ShaderStorageBuffer buffer;
    const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(buffer.Create(sizeof(data), 0, data));
    // Offset 2 and size 4 cover the values 3, 4, 5, 6. The returned pointer is already at the
    // offset, so index 0 reads 3 and index 3 reads 6.
    ResourceDataT<unsigned char> mapped = buffer.MapRead(LOCK_TYPE_READ, 2, 4, 0);
    ASSERT_NE(mapped.m_pData, nullptr);
    EXPECT_EQ(mapped.m_pData[0], 3);
    EXPECT_EQ(mapped.m_pData[3], 6);
    EXPECT_TRUE(buffer.Unmap());
}

TEST_F(DeviceBuffersTest, PixelUnpackBufferBindsToTheUnpackTarget) {
    if (!Caps().m_GLPixelUnpackBufferObjects) GTEST_SKIP();
    PixelUnpackBuffer buffer;
    ASSERT_TRUE(buffer.Create(64, DYNAMIC_BUFFER, nullptr));
    EXPECT_TRUE(buffer.Bind());
    GLint bound = 0;
    // Asks GL itself, since a bind to another target would leave this binding unchanged.
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), buffer.GetNativeBuffer());
    // While an unpack buffer is bound, GL takes the pointer of a texture upload as an offset into
    // it, so a leftover binding would spoil later uploads.
    buffer.Unbind();
}

TEST_F(DeviceBuffersTest, MovingABufferTakesTheStoreAndLeavesTheSourceEmpty) {
    VertexBuffer source;
    ASSERT_TRUE(source.Create(48, DYNAMIC_BUFFER, nullptr));
    const uint32_t name = source.GetNativeBuffer();
    VertexBuffer target(std::move(source));
    EXPECT_EQ(target.GetNativeBuffer(), name);
    EXPECT_EQ(target.GetSizeInBytes(), 48u);
    // Reading the moved-from buffer is intended. The pool relies on this empty state: a taken
    // entry stays in its list and is destroyed later, which would delete the store under its new
    // owner if the source still held it.
    EXPECT_FALSE(source.IsCreated());
    EXPECT_EQ(source.GetSizeInBytes(), 0u);
}

}  // namespace
}  // namespace tvk::render
