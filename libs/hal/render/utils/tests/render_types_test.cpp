// Pure parts of the device: format table, vendor detection, vertical-sync
// intervals, state names, the OpenGL error-run rules and extension tokens.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdarg>
#include <vector>

#include "assert_capture.h"
#include "hal/render/context/render_context_desc.h"
#include "hal/render/device/gpu_vendor.h"
#include "hal/render/device/memory_profile.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "hal/render/utils/format.h"
#include "log_capture.h"

namespace tvk::render {
namespace {

TEST(RenderFormat, NamesAndTranslations) {
    EXPECT_STREQ(GetFormatName(FORMAT_UNKNOWN), "FORMAT_UNKNOWN");
    EXPECT_STREQ(GetFormatName(FORMAT_ETC2_UNORM_SRGB), "FORMAT_ETC2_UNORM_SRGB");
    // Values outside the enumeration are legal input here: they get a fixed name and, in the last
    // row below, an all-zero translation instead of a failure.
    EXPECT_STREQ(GetFormatName(static_cast<Format>(32)), "Unknown Format");

    struct Case {
        Format format;
        uint32_t internalFormat, pixelFormat, pixelType, storageFormat;
    };
    // The internal and storage formats are separate because immutable storage accepts only sized
    // formats: B8G8R8A8 uses the unsized GL_RGBA for the one and GL_RGBA8 for the other. A storage
    // format of 0 marks a format with no such entry, as with A8, which is kept in the red channel.
    const Case cases[] = {
        {FORMAT_R8G8B8A8_UNORM, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8},
        {FORMAT_B8G8R8A8_UNORM, GL_RGBA, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, GL_RGBA8},
        {FORMAT_D24_S8_UINT, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, GL_DEPTH24_STENCIL8},
        {FORMAT_A8_UNORM, GL_R8, GL_RED, GL_UNSIGNED_BYTE, 0},
        {FORMAT_ETC2_UNORM_SRGB, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC, GL_RGBA, GL_UNSIGNED_BYTE, 0},
        {static_cast<Format>(40), 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const GLFormat gl(c.format);
        EXPECT_EQ(gl.m_internalFormat, c.internalFormat) << GetFormatName(c.format);
        EXPECT_EQ(gl.m_pixelFormat, c.pixelFormat) << GetFormatName(c.format);
        EXPECT_EQ(gl.m_pixelType, c.pixelType) << GetFormatName(c.format);
        EXPECT_EQ(gl.m_storageFormat, c.storageFormat) << GetFormatName(c.format);
    }
}

TEST(GpuVendor, DetectionRulesInOrder) {
    using namespace tvk::hardware;
    struct Case {
        const char* vendor;
        const char* renderer;
        GPUVendor expected;
    };
    // The vendor string alone does not settle every row: both ARM rows have the same vendor, and
    // only "Mali" in the renderer string selects GPU_VENDOR_ARM_MALI. When adding a rule, add a
    // row whose strings could also satisfy a neighbouring rule, since the first match decides.
    const Case cases[] = {
        {"ATI Technologies Inc.", "Radeon", GPU_VENDOR_AMD},
        {"Apple", "Apple M1", GPU_VENDOR_APPLE},  // the words come before the first letter
        {"Intel Inc.", "Iris", GPU_VENDOR_INTEL},
        {"NVIDIA Corporation", "GeForce", GPU_VENDOR_NVIDIA},
        {"ARM", "Mali-G78", GPU_VENDOR_ARM_MALI},
        {"ARM", "Immortalis", GPU_VENDOR_ARM},
        {"Qualcomm", "Adreno", GPU_VENDOR_QUALCOMM},
        {"Broadcom", "VideoCore", GPU_VENDOR_BROADCOM},
        {"Vivante Corporation", "GC7000", GPU_VENDOR_VIVANTE},
        {"Imagination Technologies", "PowerVR", GPU_VENDOR_IMAGINATION},
        {"Mesa", "llvmpipe", GPU_VENDOR_UNKNOWN},
        {"intel", "lower case", GPU_VENDOR_UNKNOWN},  // case-sensitive
        {"", "", GPU_VENDOR_UNKNOWN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DetectGPUVendor(c.vendor, c.renderer), c.expected) << c.vendor << " / " << c.renderer;
    }
    // Null strings are accepted and count as unknown, which matters because glGetString returns
    // null when it fails.
    EXPECT_EQ(DetectGPUVendor(nullptr, nullptr), GPU_VENDOR_UNKNOWN);
}

TEST(VSync, SwapIntervalPerMode) {
    struct Case {
        int mode;
        bool adaptive;
        int interval;
    };
    // Interval -1 lets a late frame swap at once and needs driver support, so adaptive mode falls
    // back to 1 when the flag is false. The flag does not turn any other mode adaptive: OFF stays
    // 0 with it set. Numbers outside the enumeration, 7 and -2, act as OFF.
    const Case cases[] = {
        {VSYNC_MODE_ADAPTIVE, true, -1}, {VSYNC_MODE_ADAPTIVE, false, 1}, {VSYNC_MODE_OFF, true, 0},
        {VSYNC_MODE_ON, false, 1},       {VSYNC_MODE_HALF, false, 2},     {VSYNC_MODE_QUARTER, false, 4},
        {7, true, 0},                    {-2, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetSwapInterval(static_cast<VSyncMode>(c.mode), c.adaptive), c.interval) << c.mode;
    }
    EXPECT_STREQ(GetVSyncModeName(VSYNC_MODE_QUARTER), "Quarter");
    EXPECT_STREQ(GetVSyncModeName(VSYNC_MODE_ADAPTIVE), "Adaptive");
}

TEST(ReadyState, NamesAndUnknownValue) {
    EXPECT_STREQ(GetReadyStateString(RenderContextReadyState::STATE_READY), "STATE_READY");
    EXPECT_STREQ(GetReadyStateString(RenderContextReadyState::STATE_LOST), "STATE_LOST");
    test::AssertCapture capture;
    // Only the assertion is checked; the returned string for an unknown state is deliberately not
    // relied on.
    GetReadyStateString(static_cast<RenderContextReadyState>(5));
    EXPECT_EQ(capture.Count(), 1u);
}

TEST(RenderContextDescription, Defaults) {
    const RenderContextDesc desc;
    EXPECT_EQ(desc.m_VSyncMode, VSYNC_MODE_OFF);
    EXPECT_EQ(desc.m_ColourBufferBits, 32);
    EXPECT_EQ(desc.m_DepthBufferBits, 24);
    EXPECT_EQ(desc.m_StencilBufferBits, 8);
    EXPECT_FALSE(desc.m_SecondaryContext);
    EXPECT_TRUE(desc.m_DeferredContext);
    EXPECT_FALSE(desc.m_View);
}

TEST(MemoryProfile, NeverEvaluatedIsMediumWithNoMemory) {
    const MemoryProfileInfo<GpuMemoryProfile> gpu;
    EXPECT_EQ(gpu.m_Profile, GpuMemoryProfile::MEDIUM);
    EXPECT_EQ(gpu.m_BaseMemoryMB, 0u);
    EXPECT_EQ(gpu.m_AdjustedMemoryMB, 0u);
    EXPECT_FALSE(gpu.m_Limited);
    EXPECT_STREQ(GetMemoryProfileName(static_cast<int32_t>(gpu.m_Profile)), "Medium");
    // Names are looked up by number, and a number outside the table gives an empty string rather
    // than null, so the result can be printed directly.
    EXPECT_STREQ(GetMemoryProfileName(3), "High + Uncompressed");
    EXPECT_STREQ(GetMemoryProfileName(5), "");
}

// Error sources for the checker: a scripted sequence of glGetError results.
std::vector<uint32_t> g_errors;
// The script and its read position are shared by the tests, so each test that uses ScriptedError
// sets both before calling Check.
size_t g_errorIndex = 0;
// Once the script is used up it keeps answering GL_NO_ERROR, as glGetError does with no error
// pending; that is what ends the checker's reading loop.
uint32_t ScriptedError() { return g_errorIndex < g_errors.size() ? g_errors[g_errorIndex++] : GL_NO_ERROR; }
// Never reports GL_NO_ERROR, so a checker without a limit on its reads would loop forever.
uint32_t EndlessError() { return GL_OUT_OF_MEMORY; }

// CheckGlErrorWith takes a va_list, so this wrapper turns ordinary arguments into one and closes
// it after the call. The file name and line are fixed because no test looks at them.
void Check(detail::GlErrorReader reader, const char* format, ...) {
    va_list args;
    va_start(args, format);
    detail::CheckGlErrorWith(reader, "file.cpp", 12, format, args);
    va_end(args);
}

class GlErrorCheck : public ::testing::Test {
protected:
    // The switched-off state outlives a single check. Without this reset, the endless-error test
    // would silence the checker for the tests that run after it.
    void TearDown() override { detail::ResetGlErrorCheckBroken(); }
};

TEST_F(GlErrorCheck, ReportsEachRunOnce) {
    test::LogCapture log;
    // Equal neighbouring codes are merged into one run: two GL_INVALID_ENUM and one
    // GL_INVALID_VALUE give two log lines, x2 and x1. The total count further down rules out a
    // third line.
    g_errors = {GL_INVALID_ENUM, GL_INVALID_ENUM, GL_INVALID_VALUE};
    g_errorIndex = 0;
    Check(&ScriptedError, "glTexImage2D %d", 3);
    EXPECT_EQ(log.Count("after glTexImage2D 3() glError (GL_INVALID_ENUM x2)"), 1u);
    EXPECT_EQ(log.Count("after glTexImage2D 3() glError (GL_INVALID_VALUE x1)"), 1u);
    EXPECT_EQ(log.Count("glError ("), 2u);
    EXPECT_FALSE(detail::IsGlErrorCheckBroken());
}

TEST_F(GlErrorCheck, NoErrorLogsNothing) {
    test::LogCapture log;
    g_errors.clear();
    g_errorIndex = 0;
    Check(&ScriptedError, "glClear");
    EXPECT_EQ(log.Count("glError"), 0u);
}

TEST_F(GlErrorCheck, EndlessErrorSwitchesCheckingOff) {
    test::LogCapture log;
    Check(&EndlessError, "glDrawArrays");
    // The run is cut off after 999 errors, reported once with that count, and checking is then
    // disabled.
    EXPECT_EQ(log.Count("after glDrawArrays() glError (GL_OUT_OF_MEMORY x999)"), 1u);
    EXPECT_TRUE(detail::IsGlErrorCheckBroken());
    // The first report has to go from the log, or the zero count below would find it.
    log.Clear();
    g_errors = {GL_INVALID_ENUM};
    g_errorIndex = 0;
    Check(&ScriptedError, "glClear");
    EXPECT_EQ(log.Count("glError"), 0u);
    EXPECT_EQ(g_errorIndex, 0u);  // not even read
}

// A lost context answers GL_CONTEXT_LOST (0x0507), which is not in the
// named list: it is logged with its number and checking goes on.
TEST_F(GlErrorCheck, UnknownCodeIsLoggedAndCheckingGoesOn) {
    test::LogCapture log;
    test::AssertCapture capture;
    // 0x0500 is GL_INVALID_ENUM. Placing it after the unknown code proves that the reader carries
    // on to the next error.
    g_errors = {0x0507, 0x0500};
    g_errorIndex = 0;
    Check(&ScriptedError, "glFoo");
    EXPECT_TRUE(log.Contains("Unknown gl error: 0x0507 after glFoo() (x1)"));
    EXPECT_TRUE(log.Contains("after glFoo() glError (GL_INVALID_ENUM x1)"));
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_FALSE(detail::IsGlErrorCheckBroken());
}

TEST(GlExtensions, WholeTokensOnly) {
    // The list is built to trip a substring search: GL_ARB_sync is also the start of the last
    // name, GL_EXT_texture occurs only as a prefix, and the double space leaves an empty gap that
    // must not match the empty token.
    const char* list = "GL_ARB_sync GL_EXT_texture_sRGB  GL_ARB_sync_more";
    EXPECT_TRUE(detail::ExtensionListHasToken(list, "GL_ARB_sync"));
    EXPECT_TRUE(detail::ExtensionListHasToken(list, "GL_EXT_texture_sRGB"));
    EXPECT_TRUE(detail::ExtensionListHasToken(list, "GL_ARB_sync_more"));
    EXPECT_FALSE(detail::ExtensionListHasToken(list, "GL_EXT_texture"));
    EXPECT_FALSE(detail::ExtensionListHasToken(list, "GL_ARB"));
    EXPECT_FALSE(detail::ExtensionListHasToken(list, ""));
    // A null list counts as having no extensions.
    EXPECT_FALSE(detail::ExtensionListHasToken(nullptr, "GL_ARB_sync"));
}

}  // namespace
}  // namespace tvk::render
