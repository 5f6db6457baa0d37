// History-cached constant buffers on Mesa: one buffer per distinct content,
// a content seen before made current again, buffers dropped after six
// rotations without use, and the contents read back from OpenGL.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "assert_capture.h"
#include "draw_test_fixture.h"
#include "hal/render/buffers/history_cached_dynamic_buffer.h"
#include "log_capture.h"

namespace tvk::render {
namespace {

// Buffers are locals of each test body, so they are destructed before the fixture's TearDown shuts
// the context down and destroys the buffer pools.
class HistoryCachedDynamicBufferTest : public test::DrawFixture {};

// Four floats make 16 bytes, the size the first test expects for one element and the amount
// ReadBack fetches.
struct Record {
    float values[4];
};

// Of(10) gives 10, 11, 12, 13. Small whole numbers are exact in a float, so the read-back can be
// compared with ==.
Record Of(float v) { return Record{{v, v + 1.0f, v + 2.0f, v + 3.0f}}; }

// Expects a buffer of at least 16 bytes. The -1 prefill makes a read that wrote nothing fail the
// comparison. The uniform buffer binding is left at 0, not restored to what it was.
std::vector<float> ReadBack(const ShaderConstBuffer& buffer) {
    glFinish();
    std::vector<float> values(4, -1.0f);
    glBindBuffer(GL_UNIFORM_BUFFER, buffer.GetNativeBuffer());
    glGetBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(float) * 4, values.data());
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
    return values;
}

TEST_F(HistoryCachedDynamicBufferTest, EachContentHasItsOwnBufferAndASeenOneIsMadeCurrentAgain) {
    TypedShaderConstBuffer<Record> buffer;
    const Record first = Of(1.0f);
    ASSERT_TRUE(buffer.Create(1, &first));
    EXPECT_EQ(buffer.GetSizeInBytes(), 16u);
    ASSERT_TRUE(buffer.HasCurrentBuffer());
    // The address serves as the buffer's identity: later checks compare it to tell a reused buffer
    // from a new one.
    const ShaderConstBuffer* one = &buffer.CurrentBuffer();
    EXPECT_EQ(ReadBack(*one), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));

    // A second draw of the frame with other values: a buffer of its own,
    // the first keeps what the first draw reads.
    ASSERT_TRUE(buffer.Update(0, Of(10.0f)));
    const ShaderConstBuffer* two = &buffer.CurrentBuffer();
    EXPECT_NE(two, one);
    EXPECT_EQ(buffer.GetHeldBufferCount(), 2u);
    // Read again after the update, to show that the second content was not written over the first.
    EXPECT_EQ(ReadBack(*one), (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f}));
    EXPECT_EQ(ReadBack(*two), (std::vector<float>{10.0f, 11.0f, 12.0f, 13.0f}));

    // The first values again: their buffer, no new one.
    ASSERT_TRUE(buffer.Update(0, first));
    EXPECT_EQ(&buffer.CurrentBuffer(), one);
    EXPECT_EQ(buffer.GetHeldBufferCount(), 2u);
}

TEST_F(HistoryCachedDynamicBufferTest, ABufferNotCurrentForSixRotationsIsDropped) {
    TypedShaderConstBuffer<Record> buffer;
    ASSERT_TRUE(buffer.Create(1, nullptr));
    // Creating without initial data makes no buffer; the first Update does.
    EXPECT_FALSE(buffer.HasCurrentBuffer());
    ASSERT_TRUE(buffer.Update(0, Of(1.0f)));
    ASSERT_TRUE(buffer.Update(0, Of(2.0f)));
    // Of(1) stopped being current at the second Update. Rotations 1 to 5 leave both buffers held,
    // and the sixth drops it.
    for (int frame = 1; frame <= 5; ++frame) {
        buffer.RotateBuffers();
        EXPECT_EQ(buffer.GetHeldBufferCount(), 2u) << frame;
    }
    buffer.RotateBuffers();
    EXPECT_EQ(buffer.GetHeldBufferCount(), 1u);
    // The current buffer never ages.
    for (int frame = 0; frame < 10; ++frame) buffer.RotateBuffers();
    ASSERT_EQ(buffer.GetHeldBufferCount(), 1u);
    EXPECT_EQ(ReadBack(buffer.CurrentBuffer()), (std::vector<float>{2.0f, 3.0f, 4.0f, 5.0f}));
    // Use renews a buffer's age.
    ASSERT_TRUE(buffer.Update(0, Of(3.0f)));
    // Of(2) sits unused for five rotations, one short of being dropped, then becomes current
    // again. Of(3) starts ageing at that point: five rotations keep both, and the sixth leaves
    // only Of(2).
    for (int frame = 0; frame < 5; ++frame) buffer.RotateBuffers();
    ASSERT_TRUE(buffer.Update(0, Of(2.0f)));
    for (int frame = 0; frame < 5; ++frame) buffer.RotateBuffers();
    EXPECT_EQ(buffer.GetHeldBufferCount(), 2u);
    buffer.RotateBuffers();
    EXPECT_EQ(buffer.GetHeldBufferCount(), 1u);
    buffer.Destroy();
    EXPECT_EQ(buffer.GetHeldBufferCount(), 0u);
    EXPECT_FALSE(buffer.IsCreated());
}

TEST_F(HistoryCachedDynamicBufferTest, UpdatesOfPartOrMoreThanTheBufferAreRefused) {
    HistoryCachedDynamicBuffer<ShaderConstBuffer> buffer;
    // One element of 16 bytes, so 16 is the limit the cases below are measured against.
    ASSERT_TRUE(buffer.Create(16, 1, nullptr));
    const float bytes[8] = {};
    struct Case {
        uint32_t offset, size;
        const void* data;
        const char* message;
    } const cases[] = {
        {4, 8, bytes, "offset == 0"},
        {0, 0, bytes, "dataSize > 0"},
        {0, 8, nullptr, "pData"},
        {0, 32, bytes, "dataSize <= m_sizeInBytes"},
    };
    // Each case breaks one rule and names the condition expected to fail. Offset 4 with size 8
    // ends at 12, inside the 16 bytes, so only the offset is at fault; size 32 is over the limit.
    for (const Case& c : cases) {
        test::AssertCapture asserts;
        EXPECT_FALSE(buffer.Update(c.offset, c.size, c.data)) << c.message;
        EXPECT_EQ(asserts.LastMessage(), c.message);
    }
    // Refused updates must leave no buffer behind, which also sets up the next check: asking for
    // the current buffer when there is none asserts once.
    EXPECT_EQ(buffer.GetHeldBufferCount(), 0u);
    test::AssertCapture asserts;
    buffer.CurrentBuffer();
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST_F(HistoryCachedDynamicBufferTest, ALargeBufferIsReported) {
    test::LogCapture log;
    HistoryCachedDynamicBuffer<ShaderConstBuffer> buffer;
    // 1024 * 65 is 66560 bytes and is reported; 1024 * 64 below is 65536 and is not.
    ASSERT_TRUE(buffer.Create(1024, 65, nullptr));
    EXPECT_TRUE(log.Contains(
        "Large HistoryCachedDynamicBuffer created (66560 bytes) - consider using a different type of DynamicBuffer."));
    // A second capture, begun after the first message, so that the earlier report cannot be found
    // in it.
    test::LogCapture quiet;
    ASSERT_TRUE(buffer.Create(1024, 64, nullptr));
    EXPECT_FALSE(quiet.Contains("Large HistoryCachedDynamicBuffer"));
}

}  // namespace
}  // namespace tvk::render
