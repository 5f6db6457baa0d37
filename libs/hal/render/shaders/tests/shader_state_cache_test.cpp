// The program state cache: bit-exact change detection per location chunk,
// array layouts across chunks, forgetting values, and the alignment rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "assert_capture.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_program_state_cache.h"
#include "hal/thread/this_thread.h"

namespace tvk::render {
namespace {

// Gives each test a fresh cache bound to its own program. The setters under test return true when
// the value differs from what the cache has recorded, or when nothing is recorded yet.
class StateCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        this_thread::SetMainThread(true);
        m_cache.Initialise(m_owner);
    }
    // Declared before the cache, so it is destroyed after the cache that was initialised with it.
    ShaderProgram m_owner;
    ShaderProgramStateCache m_cache;
};

TEST_F(StateCacheTest, SameBitsTwiceAreOneChange) {
    EXPECT_TRUE(m_cache.SetShaderConstFloat1(0, 1.5f));
    EXPECT_FALSE(m_cache.SetShaderConstFloat1(0, 1.5f));
    EXPECT_TRUE(m_cache.SetShaderConstFloat4(1, 1, 2, 3, 4));
    EXPECT_FALSE(m_cache.SetShaderConstFloat4(1, 1, 2, 3, 4));
    // One differing component out of four is enough to report a change.
    EXPECT_TRUE(m_cache.SetShaderConstFloat4(1, 1, 2, 3, 5));
    EXPECT_TRUE(m_cache.SetShaderConstInt2(2, 7, 8));
    EXPECT_FALSE(m_cache.SetShaderConstInt2(2, 7, 8));
    EXPECT_TRUE(m_cache.SetShaderConstFloat3(3, 1, 2, 3));
    EXPECT_FALSE(m_cache.SetShaderConstFloat3(3, 1, 2, 3));
}

TEST_F(StateCacheTest, ComparesBitsNotFloats) {
    EXPECT_TRUE(m_cache.SetShaderConstFloat1(0, -0.0f));
    // 0.0f equals -0.0f as a float, but the sign bit differs (0x80000000 against 0), so this must
    // count as a change.
    EXPECT_TRUE(m_cache.SetShaderConstFloat1(0, 0.0f));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(m_cache.SetShaderConstFloat1(1, nan));
    // NaN never equals itself, so a float comparison would report a change on every call.
    EXPECT_FALSE(m_cache.SetShaderConstFloat1(1, nan));
}

TEST_F(StateCacheTest, TheFillPatternIsStillAFirstValue) {
    // -572662307 is 0xDDDDDDDD: without a known flag it would pass for "unset".
    EXPECT_TRUE(m_cache.SetShaderConstInt1(4, -572662307));
    EXPECT_FALSE(m_cache.SetShaderConstInt1(4, -572662307));
    EXPECT_TRUE(m_cache.SetShaderConstInt4(5, -572662307, -572662307, -572662307, -572662307));
}

TEST_F(StateCacheTest, MatrixArrayFillsTwoChunksAndClearResetsBoth) {
    alignas(16) math::Matrix44T<float> matrices[2];
    // Floats 0 to 15 belong to the first matrix and 16 to 31 to the second, so index 20 below is
    // element 4 of the second.
    for (int i = 0; i < 32; ++i) reinterpret_cast<float*>(matrices)[i] = float(i);
    EXPECT_TRUE(m_cache.SetShaderConstMatrix4(10, 2, matrices));
    EXPECT_EQ(m_cache.GetChunkCount(), 2u);
    EXPECT_FALSE(m_cache.SetShaderConstMatrix4(10, 2, matrices));
    // A change in the second matrix is a change of chunk 11 only.
    reinterpret_cast<float*>(matrices)[20] = 99.0f;
    EXPECT_TRUE(m_cache.SetShaderConstMatrix4(10, 2, matrices));
    m_cache.ClearShaderConst(10, 32);
    // The matrices are set one at a time because a single call for both would return true even if
    // just one chunk had been forgotten.
    EXPECT_TRUE(m_cache.SetShaderConstMatrix4(10, 1, &matrices[0]));
    EXPECT_TRUE(m_cache.SetShaderConstMatrix4(11, 1, &matrices[1]));
}

TEST_F(StateCacheTest, PackedTailNeedsNoAlignment) {
    alignas(16) float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    test::AssertCapture capture;
    // Five scalars make one full group of four and a tail of one, yet they share a single chunk.
    EXPECT_TRUE(m_cache.SetShaderConstFloat1Array(3, 5, values));
    EXPECT_FALSE(m_cache.SetShaderConstFloat1Array(3, 5, values));
    EXPECT_EQ(m_cache.GetChunkCount(), 1u);
    // Two components compare byte-wise from any address.
    EXPECT_TRUE(m_cache.SetShaderConstFloat2Array(6, 1, values + 1));
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(StateCacheTest, UnalignedGroupOfFourAsserts) {
    alignas(16) float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    test::AssertCapture capture;
    // The array starts on a 16-byte boundary, so one float further on is 4 bytes off it.
    m_cache.SetShaderConstFloat4Array(0, 1, values + 1);
    // ASSERT_EQ leaves the test here on failure, so the message is not read when no assert was
    // captured.
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.LastMessage(), "Non-scalar shader input data should be aligned 16.");
}

TEST_F(StateCacheTest, InitialiseForgetsEveryValue) {
    EXPECT_TRUE(m_cache.SetShaderConstFloat1(0, 2.0f));
    m_cache.Initialise(m_owner);
    EXPECT_EQ(m_cache.GetChunkCount(), 0u);
    // The same value counts as new again, which shows that Initialise dropped it; the last check
    // does the same for Clear.
    EXPECT_TRUE(m_cache.SetShaderConstFloat1(0, 2.0f));
    m_cache.Clear();
    EXPECT_TRUE(m_cache.SetShaderConstFloat1(0, 2.0f));
}

}  // namespace
}  // namespace tvk::render
