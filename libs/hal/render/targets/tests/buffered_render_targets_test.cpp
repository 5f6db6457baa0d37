// Buffered read-back on Mesa: colour targets cleared through the primary
// context, finished, aged by ends of frame and mapped on the CPU through each
// read-back path this device can take (the ring of persistently mapped
// pixel-pack buffers, storage buffers, and a lesser device's pixel-buffer
// and unbuffered paths).
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "assert_capture.h"
#include "hal/render/buffers/tests/draw_test_fixture.h"
#include "hal/render/targets/buffered_render_targets.h"
#include "hal/render/targets/render_targets.h"
#include "log_capture.h"
#include "tvl/string/float16.h"

namespace tvk::render {
namespace {

constexpr uint32_t SIZE = 4;

class BufferedRenderTargetsTest : public test::DrawFixture {
protected:
    void TearDown() override {
        for (std::unique_ptr<BufferedRenderTargets>& buffered : m_buffered) {
            if (buffered) buffered->Destroy();
        }
        m_buffered.clear();
        DrawFixture::TearDown();
    }

    BufferedRenderTargets& Make(uint32_t frames, Format format, const RenderDeviceCaps* caps = nullptr) {
        m_buffered.push_back(caps != nullptr
                                 ? std::make_unique<BufferedRenderTargets>(frames, SIZE, SIZE, format, "Readback", *caps)
                                 : std::make_unique<BufferedRenderTargets>(frames, SIZE, SIZE, format, "Readback"));
        BufferedRenderTargets& buffered = *m_buffered.back();
        EXPECT_TRUE(buffered.Create(0, 0, 0));
        return buffered;
    }

    // Clears the write set to the colour and finishes the frame.
    void Write(BufferedRenderTargets& buffered, const math::Vector4& colour) {
        // A storage-buffer copy leaves colour writes off, as any draw may.
        Primary().SetBlendState(&BuiltinStates::Instance().m_OpaqueBlendState);
        Primary().ClearRenderTargets(buffered.GetWriteRT(), &colour, 1);
        buffered.WriteFinished();
    }

    static void EndFrames(int count) {
        for (int i = 0; i < count; ++i) RenderDevice::Instance().OnEndFrame();
    }

    // The first texel of the read frame.
    std::vector<uint8_t> FirstTexel(BufferedRenderTargets& buffered) {
        BufferedImageData mapped;
        buffered.MapColourTargetData(mapped);
        EXPECT_NE(mapped.m_pixelData.m_pData, nullptr);
        if (mapped.m_pixelData.m_pData == nullptr) return {};
        const uint32_t bytes = GetFormatByteCount(buffered.GetFormat());
        EXPECT_EQ(mapped.m_pixelData.m_RowPitch, SIZE * bytes);
        EXPECT_EQ(mapped.m_sizeInBytes, SIZE * SIZE * bytes);
        return std::vector<uint8_t>(mapped.m_pixelData.m_pData, mapped.m_pixelData.m_pData + bytes);
    }

    std::vector<std::unique_ptr<BufferedRenderTargets>> m_buffered;
};

TEST_F(BufferedRenderTargetsTest, PathsAndContinuousReadbackOnThisDevice) {
    struct Case {
        Format format;
        ReadbackPath path;
        bool continuous;
    };
    if (!Caps().m_PersistentBufferMapping || !Caps().m_ShaderStorageBuffers) {
        GTEST_SKIP() << "no persistent mapping or storage buffers";
    }
    if (!Caps().m_FloatTextures || !Caps().m_HalfFloatTextures || !Caps().m_HalfFloatColourTargets) {
        GTEST_SKIP() << "no float or half-float targets";
    }
    const Case kCases[] = {
        {FORMAT_R8G8B8A8_UNORM, ReadbackPath::RING, true},
        {FORMAT_B8G8R8A8_UNORM, ReadbackPath::RING, true},
        {FORMAT_R32_FLOAT, ReadbackPath::RING, true},
        {FORMAT_R16_FLOAT, ReadbackPath::RING, true},
        {FORMAT_R32G32B32A32_FLOAT, ReadbackPath::STORAGE_BUFFERS, false},
        {FORMAT_R16G16B16A16_FLOAT, ReadbackPath::PIXEL_BUFFERS, false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(BufferedRenderTargets::ChoosePath(Caps(), c.format), c.path) << GetFormatName(c.format);
        EXPECT_EQ(BufferedRenderTargets::IsContinuousReadbackSupported(Caps(), c.format), c.continuous)
            << GetFormatName(c.format);
    }
    // The occlusion passes read depth back continuously in this format.
    EXPECT_EQ(BufferedRenderTargets::GetOptimalDepthReadbackFormat(), FORMAT_R32_FLOAT);
    EXPECT_TRUE(BufferedRenderTargets::IsContinuousReadbackSupported(Caps(), FORMAT_R32_FLOAT));
}

TEST_F(BufferedRenderTargetsTest, LesserDevicesTakeTheLaterPaths) {
    RenderDeviceCaps caps = Caps();
    caps.m_GLIntelMapTexture = false;
    caps.m_PersistentBufferMapping = false;
    caps.m_ShaderStorageBuffers = true;
    caps.m_RangeBufferMapping = true;
    caps.m_FloatTextures = false;
    caps.m_GLPixelBufferObjects = true;
    EXPECT_EQ(BufferedRenderTargets::ChoosePath(caps, FORMAT_R8G8B8A8_UNORM), ReadbackPath::STORAGE_BUFFERS);
    // Float formats need float textures for the storage-buffer copy.
    EXPECT_EQ(BufferedRenderTargets::ChoosePath(caps, FORMAT_R32_FLOAT), ReadbackPath::PIXEL_BUFFERS);
    // The ring takes a float format only where targets of its kind exist.
    caps.m_PersistentBufferMapping = true;
    EXPECT_EQ(BufferedRenderTargets::ChoosePath(caps, FORMAT_R32_FLOAT), ReadbackPath::PIXEL_BUFFERS);
    caps.m_FloatTextures = true;
    EXPECT_EQ(BufferedRenderTargets::ChoosePath(caps, FORMAT_R32_FLOAT), ReadbackPath::RING);
    caps.m_HalfFloatTextures = true;
    caps.m_HalfFloatColourTargets = false;
    EXPECT_NE(BufferedRenderTargets::ChoosePath(caps, FORMAT_R16_FLOAT), ReadbackPath::RING);
    caps.m_HalfFloatColourTargets = true;
    EXPECT_EQ(BufferedRenderTargets::ChoosePath(caps, FORMAT_R16_FLOAT), ReadbackPath::RING);
    caps.m_PersistentBufferMapping = false;
    caps.m_FloatTextures = false;
    caps.m_GLIntelMapTexture = true;
    EXPECT_EQ(BufferedRenderTargets::ChoosePath(caps, FORMAT_R8G8B8A8_UNORM), ReadbackPath::INTEL_MAP_TEXTURE);
    caps.m_GLIntelMapTexture = false;
    caps.m_ShaderStorageBuffers = false;
    EXPECT_EQ(BufferedRenderTargets::ChoosePath(caps, FORMAT_B8G8R8A8_UNORM), ReadbackPath::PIXEL_BUFFERS);
    caps.m_GLPixelBufferObjects = false;
    EXPECT_EQ(BufferedRenderTargets::ChoosePath(caps, FORMAT_B8G8R8A8_UNORM), ReadbackPath::UNBUFFERED);
    EXPECT_FALSE(BufferedRenderTargets::IsContinuousReadbackSupported(caps, FORMAT_B8G8R8A8_UNORM));
}

TEST_F(BufferedRenderTargetsTest, AFloatTargetReadsItsClearedColourThroughTheStorageBuffer) {
    BufferedRenderTargets& buffered = Make(1, FORMAT_R32G32B32A32_FLOAT);
    if (buffered.GetPath() != ReadbackPath::STORAGE_BUFFERS) GTEST_SKIP() << "no storage-buffer path";
    Write(buffered, math::Vector4(0.25f, 0.5f, 0.75f, 1.0f));
    BufferedImageData mapped;
    buffered.MapColourTargetData(mapped);
    ASSERT_NE(mapped.m_pixelData.m_pData, nullptr);
    EXPECT_EQ(mapped.m_pixelData.m_RowPitch, SIZE * 16);
    std::vector<float> texels(SIZE * SIZE * 4);
    std::memcpy(texels.data(), mapped.m_pixelData.m_pData, texels.size() * sizeof(float));
    for (uint32_t i = 0; i < SIZE * SIZE; ++i) {
        EXPECT_FLOAT_EQ(texels[i * 4 + 0], 0.25f) << i;
        EXPECT_FLOAT_EQ(texels[i * 4 + 1], 0.5f) << i;
        EXPECT_FLOAT_EQ(texels[i * 4 + 2], 0.75f) << i;
        EXPECT_FLOAT_EQ(texels[i * 4 + 3], 1.0f) << i;
    }
}

TEST_F(BufferedRenderTargetsTest, AnEightBitStorageBufferCopyKeepsTheRequestedChannelOrder) {
    RenderDeviceCaps caps = Caps();
    caps.m_PersistentBufferMapping = false;  // past the ring
    if (!caps.m_ShaderStorageBuffers || !caps.m_RangeBufferMapping) GTEST_SKIP() << "no storage buffers";
    struct Case {
        Format format;
        std::vector<uint8_t> texel;
    };
    const Case kCases[] = {{FORMAT_R8G8B8A8_UNORM, {255, 0, 0, 255}}, {FORMAT_B8G8R8A8_UNORM, {0, 0, 255, 255}}};
    for (const Case& c : kCases) {
        BufferedRenderTargets& buffered = Make(1, c.format, &caps);
        ASSERT_EQ(buffered.GetPath(), ReadbackPath::STORAGE_BUFFERS);
        Write(buffered, math::Vector4(1.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(FirstTexel(buffered), c.texel) << GetFormatName(c.format);
    }
}

TEST_F(BufferedRenderTargetsTest, ARingOfThreeReadsTheFrameWrittenTwoBefore) {
    struct Case {
        Format format;
        bool bgra;
    };
    const Case kCases[] = {{FORMAT_R8G8B8A8_UNORM, false}, {FORMAT_B8G8R8A8_UNORM, true}};
    for (const Case& c : kCases) {
        BufferedRenderTargets& buffered = Make(3, c.format);
        if (buffered.GetPath() != ReadbackPath::RING) GTEST_SKIP() << "no ring";
        std::vector<uint8_t> reds;
        for (uint32_t frame = 0; frame < 6; ++frame) {
            EXPECT_EQ(buffered.GetWriteIndex(), frame % 3);
            EXPECT_EQ(buffered.GetReadIndex(), (frame + 1) % 3);
            // Read while this frame is drawn: the one written two before.
            if (frame >= 2) {
                const std::vector<uint8_t> texel = FirstTexel(buffered);
                ASSERT_EQ(texel.size(), 4u);
                // Delivered in the requested order, no red-blue swap.
                EXPECT_EQ(texel[c.bgra ? 2 : 0], reds[frame - 2]) << GetFormatName(c.format) << " frame " << frame;
                EXPECT_EQ(texel[c.bgra ? 0 : 2], 255);
                EXPECT_EQ(texel[3], 255);
            }
            const uint8_t red = uint8_t(40 * (frame + 1));
            reds.push_back(red);
            Write(buffered, math::Vector4(float(red) / 255.0f, 0.0f, 1.0f, 1.0f));
            EndFrames(1);
        }
    }
}

// Depth comes back as one float (or half float) a pixel, four frames deep.
TEST_F(BufferedRenderTargetsTest, AFloatRingReadsBackTheDepthWrittenThreeFramesBefore) {
    const Format kFormats[] = {FORMAT_R32_FLOAT, FORMAT_R16_FLOAT};
    for (Format format : kFormats) {
        BufferedRenderTargets& buffered = Make(4, format);
        if (buffered.GetPath() != ReadbackPath::RING) GTEST_SKIP() << "no float ring";
        std::vector<float> written;
        for (uint32_t frame = 0; frame < 8; ++frame) {
            if (frame >= 3) {
                BufferedImageData mapped;
                buffered.MapColourTargetData(mapped);
                ASSERT_NE(mapped.m_pixelData.m_pData, nullptr);
                ASSERT_EQ(mapped.m_sizeInBytes, SIZE * SIZE * GetFormatByteCount(format));
                for (uint32_t i = 0; i < SIZE * SIZE; ++i) {
                    float value = 0.0f;
                    if (format == FORMAT_R32_FLOAT) {
                        std::memcpy(&value, mapped.m_pixelData.m_pData + i * 4, 4);
                    } else {
                        uint16_t half = 0;
                        std::memcpy(&half, mapped.m_pixelData.m_pData + i * 2, 2);
                        value = types::Float16ToFloat(half);
                    }
                    EXPECT_FLOAT_EQ(value, written[frame - 3]) << GetFormatName(format) << " frame " << frame;
                }
            }
            // Exact in a half float too.
            written.push_back(0.125f * float(frame + 1));
            Write(buffered, math::Vector4(written.back(), 0.0f, 0.0f, 1.0f));
            EndFrames(1);
        }
    }
}

TEST_F(BufferedRenderTargetsTest, ContinuousReadbackOfAFourChannelFloatFormatAsserts) {
    test::AssertCapture asserts;
    BufferedRenderTargets buffered(3, SIZE, SIZE, FORMAT_R32G32B32A32_FLOAT, "Occlusion");
    ASSERT_GE(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].message, "Continuous readbacks (bufferedFrames > 1) are not supported by this device");
}

TEST_F(BufferedRenderTargetsTest, AFrameIsNotReadyUntilWrittenThenAfterTheFourthEndOfFrame) {
    BufferedRenderTargets& buffered = Make(1, FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(buffered.GetReadIndex(), 0u);
    EXPECT_EQ(buffered.GetWriteIndex(), 0u);
    EXPECT_EQ(buffered.GetReadRT(), buffered.GetWriteRT());
    // Never written: not readable, however many frames go by.
    EndFrames(10);
    EXPECT_FALSE(buffered.IsReadyToRead());
    Write(buffered, math::Vector4(0.0f, 1.0f, 0.0f, 1.0f));
    for (int end = 1; end <= 4; ++end) {
        EXPECT_FALSE(buffered.IsReadyToRead()) << "before end of frame " << end;
        EndFrames(1);
    }
    EXPECT_TRUE(buffered.IsReadyToRead());
    EXPECT_EQ(FirstTexel(buffered), (std::vector<uint8_t>{0, 255, 0, 255}));
}

TEST_F(BufferedRenderTargetsTest, PixelBufferAndUnbufferedPathsCopyTheSamePixels) {
    struct Case {
        bool pixelBuffers;
        ReadbackPath path;
        const char* warning;
    };
    const Case kCases[] = {
        {true, ReadbackPath::PIXEL_BUFFERS, "Using pixel buffer path for BufferedRenderTargets (potentially slow)"},
        {false, ReadbackPath::UNBUFFERED, "Using unbuffered path for BufferedRenderTargets (slow)"},
    };
    for (const Case& c : kCases) {
        RenderDeviceCaps caps = Caps();
        caps.m_PersistentBufferMapping = false;
        caps.m_ShaderStorageBuffers = false;
        caps.m_GLIntelMapTexture = false;
        caps.m_GLPixelBufferObjects = c.pixelBuffers;
        test::LogCapture log;
        BufferedRenderTargets& buffered = Make(1, FORMAT_B8G8R8A8_UNORM, &caps);
        ASSERT_EQ(buffered.GetPath(), c.path);
        EXPECT_EQ(log.Count(c.warning), 1u);
        Write(buffered, math::Vector4(0.2f, 0.4f, 0.6f, 1.0f));
        ImageData image;
        ASSERT_TRUE(buffered.CopyColourTargetData(image));
        ASSERT_TRUE(image.m_pixelData.m_OwnsData);
        ASSERT_EQ(image.m_sizeInBytes, SIZE * SIZE * 4);
        EXPECT_EQ(image.m_format, FORMAT_B8G8R8A8_UNORM);
        const uint8_t* last = image.m_pixelData.m_pData + image.m_sizeInBytes - 4;
        EXPECT_EQ((std::vector<uint8_t>(last, last + 4)), (std::vector<uint8_t>{153, 102, 51, 255}));
    }
}

TEST_F(BufferedRenderTargetsTest, CreateAddsADepthTargetOnlyForDepthBits) {
    BufferedRenderTargets& plain = Make(1, FORMAT_R8G8B8A8_UNORM);
    EXPECT_FALSE(plain.GetWriteRT()->HasDepthTarget());
    m_buffered.push_back(std::make_unique<BufferedRenderTargets>(1, SIZE, SIZE, FORMAT_R8G8B8A8_UNORM, "Depth"));
    ASSERT_TRUE(m_buffered.back()->Create(24, 0, 0));
    ASSERT_TRUE(m_buffered.back()->GetWriteRT()->HasDepthTarget());
    EXPECT_EQ(m_buffered.back()->GetWriteRT()->GetDepthStencilTargetTexture()->GetDesc().m_Format,
              GetFormatFromDepthStencilBits(24, 0, false));
}

}  // namespace
}  // namespace tvk::render
