// The render device and its primary context on a real window: creation,
// frames, locking, read-back, device information, resize and loss.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "hal/render/context/immediate_render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "log_capture.h"
#include "raw_gl_program.h"
#include "render_test_fixture.h"

namespace tvk::render {
namespace {

using test::RenderDeviceFixture;

// Drives the render device through creation, frames, locking, queries, resizing and loss, and
// compares what it reports with OpenGL, SDL and the captured logs and assertions. The fixture's
// SetUp leaves a device without contexts, so a test calls CreateContexts before it touches
// Primary(), which dereferences the primary context pointer. Tests that call OpenGL themselves
// hold a lock on the primary context first, because those calls need a context current on the
// thread. TearDown shuts the primary down only when it is ready and outside a frame, so a test may
// end with the device lost or a frame still open. The last suite ends a whole process with exit()
// and checks its code.
class RenderDeviceTest : public RenderDeviceFixture {};

// Reads the whole back buffer as RGBA bytes, bottom row first.
std::vector<uint8_t> ReadBackBuffer(RenderContext& context) {
    // The size comes from the context, not from the window constants, so the helper still fits
    // after a resize.
    const unsigned w = context.GetBackBufferWidth();
    const unsigned h = context.GetBackBufferHeight();
    // Widening w first makes the whole product a size_t. A back buffer of 96 by 64 takes 96 * 64 *
    // 4 = 24576 bytes.
    std::vector<uint8_t> pixels(size_t(w) * h * 4, 0);
    context.ReadColourTargetData(nullptr, pixels.data(), FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, w, h);
    return pixels;
}

// Keeps the rectangles in the order they arrive, so a test can check how many resizes were
// reported as well as their sizes. Both tests build it after CreateContexts, so resizes during
// creation are not in the list.
class ResizeRecorder : public RenderDeviceCallback {
public:
    ResizeRecorder() : RenderDeviceCallback(true, 1) {}
    void OnWindowResize(const math::Rect<unsigned int>& rect) override { rects.push_back(rect); }
    std::vector<math::Rect<unsigned int>> rects;
};

// Both tests that use this expect zero calls: OnEndFrame must not reach its hooks before a context
// exists or after the device is lost.
class EndFrameCounter : public RenderDeviceOnEndFrame {
public:
    EndFrameCounter() : RenderDeviceOnEndFrame(true) {}
    void OnEndFrame() override { ++calls; }
    int calls = 0;
};

// The device exists here but has no contexts, so the test asks Device() for pointers and never
// uses Primary(), which would dereference null.
TEST_F(RenderDeviceTest, NoContextBeforeCreation) {
    EXPECT_EQ(Device().GetPrimaryRenderContext(), nullptr);
    EXPECT_EQ(Device().GetCurrentThreadRenderContext(), nullptr);
    EXPECT_EQ(Device().GetReadyState(), RenderContextReadyState::STATE_LOST);
    EXPECT_FALSE(Device().IsRenderThread());
    EXPECT_FALSE(Device().IsRenderContextInit());
    EXPECT_EQ(Device().GetGPUVendor(), hardware::GPU_VENDOR_UNKNOWN);
    EndFrameCounter hook;
    Device().OnEndFrame();
    EXPECT_EQ(hook.calls, 0);
}

TEST_F(RenderDeviceTest, CreatesImmediatePrimaryContextOnTheView) {
    // The capture has to stand before CreateContexts, since the message it looks for would be
    // logged during creation.
    test::LogCapture log;
    ASSERT_TRUE(CreateContexts());
    EXPECT_FALSE(log.Contains("Deferred rendering enabled, creating deferred render context"));

    RenderContext* primary = Device().GetPrimaryRenderContext();
    ASSERT_NE(primary, nullptr);
    // The device's record of this thread's context is separate from what OpenGL has current: the
    // record names the primary here, while SDL reports no current context at the end of the test.
    EXPECT_EQ(Device().GetCurrentThreadRenderContext(), primary);
    EXPECT_TRUE(Device().IsRenderThread());
    EXPECT_FALSE(Device().IsDeferredRendering());
    EXPECT_FALSE(Device().ShouldDefer());
    EXPECT_FALSE(primary->GetDesc().m_DeferredContext);
    EXPECT_EQ(primary->GetDesc().m_View.get(), m_view.get());
    EXPECT_EQ(Device().GetReadyState(), RenderContextReadyState::STATE_READY);
    EXPECT_NE(primary->GetOpenGLContext(), nullptr);
    EXPECT_GE(primary->GetGLCoreProfileVerMajor(), 3);
    EXPECT_TRUE(Device().IsRenderContextInit());

    unsigned w = 0, h = 0;
    m_view->GetBackingSize(w, h);
    EXPECT_GT(w, 0u);
    EXPECT_EQ(primary->GetBackBufferWidth(), w);
    EXPECT_EQ(primary->GetBackBufferHeight(), h);

    // Outside a lock the context is not current on this thread.
    EXPECT_FALSE(primary->IsLocked());
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);
}

// The expected vendor is worked out from the live driver strings, so the test holds on any
// machine, including one whose vendor is not recognised.
TEST_F(RenderDeviceTest, VendorComesFromTheDriverString) {
    test::LogCapture log;
    ASSERT_TRUE(CreateContexts());
    // glGetString needs a current context, and the lock is what makes the primary current on this
    // thread.
    std::lock_guard<RenderContext> lock(Primary());
    const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const hardware::GPUVendor expected = hardware::DetectGPUVendor(vendor, renderer);
    EXPECT_EQ(Device().GetGPUVendor(), expected);
    if (expected == hardware::GPU_VENDOR_UNKNOWN) {
        EXPECT_TRUE(log.Contains("Unknown GPU vendor"));
    } else {
        EXPECT_TRUE(log.Contains("GPU vendor ID: "));
    }
    EXPECT_TRUE(log.Contains("\tGL_RENDERER = " + std::string(renderer)));
}

// Magenta sets red and blue to 255 and green to 0, so a buffer left black or a lost channel shows
// up as wrong pixels.
TEST_F(RenderDeviceTest, ClearedFrameReadsBackAsTheColour) {
    ASSERT_TRUE(CreateContexts());
    RenderContext& primary = Primary();
    std::lock_guard<RenderContext> lock(primary);
    ASSERT_TRUE(primary.Begin());
    EXPECT_TRUE(primary.IsInsideBeginEnd());
    const math::Vector4 colour(1.0f, 0.0f, 1.0f, 1.0f);
    primary.ClearRenderTargets(&colour, 1);
    primary.End();
    EXPECT_FALSE(primary.IsInsideBeginEnd());

    // The pixels are read before Present, because the contents of a back buffer are undefined once
    // it has been swapped.
    const std::vector<uint8_t> pixels = ReadBackBuffer(primary);
    ASSERT_FALSE(pixels.empty());
    size_t wrong = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Alpha is not compared. Counting the wrong pixels gives one failure with a total instead
        // of one for each pixel.
        if (pixels[i] != 255 || pixels[i + 1] != 0 || pixels[i + 2] != 255) ++wrong;
    }
    EXPECT_EQ(wrong, 0u);
    primary.Present();
    // glGetError reports an error recorded earlier and not yet fetched, so this covers the calls
    // before it and not just Present. It must run while the lock is held.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The first frame leaves green in the buffer and the second draws nothing. With no Present between
// them, black can only come from the second Begin.
TEST_F(RenderDeviceTest, BeginClearsTheBackBufferToBlack) {
    ASSERT_TRUE(CreateContexts());
    RenderContext& primary = Primary();
    std::lock_guard<RenderContext> lock(primary);
    ASSERT_TRUE(primary.Begin());
    const math::Vector4 colour(0.0f, 1.0f, 0.0f, 1.0f);
    primary.ClearRenderTargets(&colour, 1);
    primary.End();
    ASSERT_TRUE(primary.Begin());
    primary.End();
    const std::vector<uint8_t> pixels = ReadBackBuffer(primary);
    ASSERT_GE(pixels.size(), 4u);
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 0);
    EXPECT_EQ(pixels[2], 0);
}

// The capture records assertions so that the test can go on past them. The expression texts are
// matched literally, so renaming the asserted member means changing the strings here.
TEST_F(RenderDeviceTest, FrameMisuseIsAnAssertion) {
    ASSERT_TRUE(CreateContexts());
    RenderContext& primary = Primary();
    std::lock_guard<RenderContext> lock(primary);
    test::AssertCapture capture;
    primary.End();  // outside a frame
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "m_currentState.m_InsideBeginEnd");
    ASSERT_TRUE(primary.Begin());
    // Emptying the capture makes entry 0 below the first assertion of the nested Begin. The frame
    // is left open at the end, and TearDown then skips Shutdown.
    capture.Clear();
    primary.Begin();  // inside a frame
    ASSERT_GE(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "!m_currentState.m_InsideBeginEnd");
}

// Locks are counted: two locks need two unlocks. After the first unlock the context must still be
// current, and only the second one releases it from the thread.
TEST_F(RenderDeviceTest, LockingNestsAndReleasesTheContext) {
    ASSERT_TRUE(CreateContexts());
    RenderContext& primary = Primary();
    EXPECT_TRUE(primary.LockContext());
    EXPECT_TRUE(primary.LockContext());
    EXPECT_TRUE(primary.IsLocked());
    EXPECT_EQ(SDL_GL_GetCurrentContext(), primary.GetOpenGLContext());
    primary.UnlockContext();
    EXPECT_TRUE(primary.IsLocked());
    EXPECT_EQ(SDL_GL_GetCurrentContext(), primary.GetOpenGLContext());
    primary.UnlockContext();
    EXPECT_FALSE(primary.IsLocked());
    EXPECT_EQ(SDL_GL_GetCurrentContext(), nullptr);

    test::AssertCapture capture;
    // An unlock with no matching lock must raise one assertion and leave the context unlocked.
    primary.UnlockContext();  // one unlock too many
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_FALSE(primary.IsLocked());
}

// No lock is taken, on purpose. Only the first assertion is checked, as carrying on without a
// current context may raise more.
TEST_F(RenderDeviceTest, PresentNeedsTheLock) {
    ASSERT_TRUE(CreateContexts());
    test::AssertCapture capture;
    Primary().Present();
    ASSERT_GE(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "IsLocked()");
}

TEST_F(RenderDeviceTest, SynchronousCommandRunsLockedAndCurrent) {
    ASSERT_TRUE(CreateContexts());
    bool ran = false, locked = false, current = false;
    // The lambda writes to locals by reference and they are read straight after the call, so the
    // command must have finished when the call returns. The lock it ran under must be given back
    // by then too.
    Device().RunSynchronouslyOnRenderThread(
        [&ran, &locked, &current](RenderContext& context) {
            ran = true;
            locked = context.IsLocked();
            current = SDL_GL_GetCurrentContext() == context.GetOpenGLContext();
        },
        true);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(locked);
    EXPECT_TRUE(current);
    EXPECT_FALSE(Primary().IsLocked());
}

TEST_F(RenderDeviceTest, DeviceInfoAnswersTheGLStrings) {
    ASSERT_TRUE(CreateContexts());
    std::lock_guard<RenderContext> lock(Primary());
    struct Case {
        RenderDeviceInfoType type;
        GLenum name;
    };
    // The API version and the driver version are both answered from GL_VERSION.
    const Case cases[] = {{DEVICE_INFO_API_VERSION, GL_VERSION},
                          {DEVICE_INFO_VENDOR, GL_VENDOR},
                          {DEVICE_INFO_RENDERER, GL_RENDERER},
                          {DEVICE_INFO_DRIVER_VERSION, GL_VERSION}};
    for (const Case& c : cases) {
        // Starting from a non-empty string shows that the answer replaces the old text and is not
        // appended to it.
        std::string out = "stale";
        const char* text = Device().GetDeviceInfo(out, c.type);
        ASSERT_NE(text, nullptr) << c.type;
        EXPECT_EQ(out, reinterpret_cast<const char*>(glGetString(c.name))) << c.type;
        // This compares pointers, not text: the result points into the caller's own string, so it
        // is valid only while that string lives unchanged.
        EXPECT_EQ(text, out.c_str());
    }

    std::string api;
    // The match is exact, including the two spaces.
    EXPECT_STREQ(Device().GetDeviceInfo(api, DEVICE_INFO_API), "OpenGL  (SDL)");

    std::string extensions = "stale";
    ASSERT_NE(Device().GetDeviceInfo(extensions, DEVICE_INFO_EXTENSIONS), nullptr);
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    ASSERT_GT(count, 0);
    // The first name is taken outside the loop so that spaces fall only between names: A, B and C
    // give "A B C" with no trailing space. The names are read by index because a core profile does
    // not offer them as one string.
    std::string expected = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, 0));
    for (GLint i = 1; i < count; ++i) {
        expected += ' ';
        expected += reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
    }
    EXPECT_EQ(extensions, expected);

    // A type value of 6 must leave the caller's string alone and return its present text.
    std::string untouched = "keep";
    EXPECT_STREQ(Device().GetDeviceInfo(untouched, static_cast<RenderDeviceInfoType>(6)), "keep");
}

// The sorted names, the driver-order list and the single question walk the
// same indexed strings: each must see every name, and only whole names.
TEST_F(RenderDeviceTest, TheExtensionReadersAgreeWithTheDriver) {
    ASSERT_TRUE(CreateContexts());
    std::lock_guard<RenderContext> lock(Primary());
    const int major = Primary().GetGLCoreProfileVerMajor();
    // Reading extensions by index came with OpenGL 3.0, so the comparisons below need at least
    // that major version.
    ASSERT_GT(major, 2);
    GLExtensionList listed;
    GetGLExtensions(listed, major);
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    ASSERT_GT(count, 0);
    // This must stop the test on a mismatch, because the loop indexes the list by the driver's
    // count.
    ASSERT_EQ(listed.size(), size_t(count));
    const GLExtensionNames names(major);
    EXPECT_EQ(names.Count(), listed.size());
    for (GLint i = 0; i < count; ++i) {
        const char* driver = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        EXPECT_STREQ(listed[size_t(i)].c_str(), driver) << i;
        EXPECT_TRUE(names.Has(driver)) << driver;
    }
    const std::string last = listed.back().c_str();
    EXPECT_TRUE(QueryGLExtension(listed.front().c_str(), major));
    EXPECT_TRUE(QueryGLExtension(last.c_str(), major));
    // Cutting the last character tests for partial matches. The shorter text could itself be the
    // name of another extension, so the single query is compared with the name set and not simply
    // expected to be false.
    const std::string prefix = last.substr(0, last.size() - 1);
    EXPECT_EQ(QueryGLExtension(prefix.c_str(), major), names.Has(prefix.c_str()));
    // A listed name with more text after it must not match, nor must an empty one.
    EXPECT_FALSE(QueryGLExtension((last + "_more").c_str(), major));
    EXPECT_FALSE(QueryGLExtension("", major));
    EXPECT_FALSE(names.Has("GL_TVK_no_such_extension"));
}

// A driver without GL_EXT_debug_tool (Mesa's) is not asked for the
// capability, so the start logs no GL error for it and no debugger counts
// as attached.
TEST_F(RenderDeviceTest, TheDebugToolIsAskedOnlyOfADriverWithTheExtension) {
    // Capturing starts before creation because the capability would be asked for while the device
    // starts.
    test::LogCapture log;
    ASSERT_TRUE(CreateContexts());
    bool listed = false;
    {
        // The lock is held just for the query, which needs a current context.
        std::lock_guard<RenderContext> lock(Primary());
        listed = QueryGLExtension("GL_EXT_debug_tool", Primary().GetGLCoreProfileVerMajor());
    }
    // With the extension present the device may ask for the capability and a debugger may really
    // be attached, so the checks below would prove nothing.
    if (listed) GTEST_SKIP() << "the driver has GL_EXT_debug_tool";
    EXPECT_FALSE(Device().GetDeviceCaps().m_GpuDebuggerAttached);
    EXPECT_EQ(log.Count("GL_DEBUG_TOOL_EXT"), 0u);
    EXPECT_EQ(log.Count("glError"), 0u) << "no GL error at all while the device starts";
}

TEST_F(RenderDeviceTest, ComputeLimitsAreTheDriversPerAxis) {
    ASSERT_TRUE(CreateContexts());
    std::lock_guard<RenderContext> lock(Primary());
    const RenderDeviceCaps& caps = Device().GetDeviceCaps();
    // Without compute shaders the limit names are not valid queries, and asking for them would
    // raise an OpenGL error.
    if (!caps.m_ComputeShaders) GTEST_SKIP() << "no compute shaders";
    // These limits are indexed, one value for each axis: 0 is x, 1 is y and 2 is z. Checking each
    // axis catches limits stored under the wrong one wherever they differ.
    const auto driver = [](GLenum name, GLuint axis) {
        GLint value = 0;
        glGetIntegeri_v(name, axis, &value);
        return value;
    };
    const int32_t counts[3] = {caps.m_ComputeMaxWorkGroupCountX, caps.m_ComputeMaxWorkGroupCountY,
                               caps.m_ComputeMaxWorkGroupCountZ};
    const int32_t sizes[3] = {caps.m_ComputeMaxWorkGroupSizeX, caps.m_ComputeMaxWorkGroupSizeY,
                              caps.m_ComputeMaxWorkGroupSizeZ};
    for (GLuint axis = 0; axis < 3; ++axis) {
        EXPECT_EQ(counts[axis], driver(GL_MAX_COMPUTE_WORK_GROUP_COUNT, axis)) << axis;
        EXPECT_EQ(sizes[axis], driver(GL_MAX_COMPUTE_WORK_GROUP_SIZE, axis)) << axis;
        EXPECT_GT(sizes[axis], 0) << axis;
    }
}

// Where the driver offers no memory query the answer is zero, so callers must read zero as unknown
// and not as memory used up.
TEST_F(RenderDeviceTest, MemoryQueriesWithoutVendorExtensionsAnswerZero) {
    ASSERT_TRUE(CreateContexts());
    std::lock_guard<RenderContext> lock(Primary());
    const bool nvx = QueryGLExtension("GL_NVX_gpu_memory_info", Primary().GetGLCoreProfileVerMajor());
    if (nvx || Device().GetGPUVendor() == hardware::GPU_VENDOR_AMD) {
        GTEST_SKIP() << "the driver offers memory queries";
    }
    EXPECT_EQ(Device().GetAvailableGPUMemory(), 0u);
    EXPECT_EQ(Device().GetTotalGPUMemory(), 0);
}

TEST_F(RenderDeviceTest, UnchangedViewSizeDoesNotResize) {
    ASSERT_TRUE(CreateContexts());
    ResizeRecorder recorder;
    EXPECT_EQ(Primary().UpdateBackBufferSize(false), RenderContextReadyState::STATE_READY);
    EXPECT_TRUE(recorder.rects.empty());

    // Passing true reports a resize even though the size has not changed, while false above must
    // stay silent.
    Primary().UpdateBackBufferSize(true);
    ASSERT_EQ(recorder.rects.size(), 1u);
    EXPECT_EQ(recorder.rects[0].x, 0u);
    EXPECT_EQ(recorder.rects[0].y, 0u);
    EXPECT_EQ(recorder.rects[0].width, Primary().GetBackBufferWidth());
    EXPECT_EQ(recorder.rects[0].height, Primary().GetBackBufferHeight());
}

TEST_F(RenderDeviceTest, ResizedViewResizesTheBackBuffer) {
    ASSERT_TRUE(CreateContexts());
    ResizeRecorder recorder;
    SDL_SetWindowSize(m_window->GetNativeWindow(), 128, 80);
    // Under X11 a resize request takes effect later, through events, so several rounds are pumped
    // before the view is told to look at its size.
    for (int i = 0; i < 10; ++i) window_thread::PumpEvents(10);
    m_view->OnSize();
    unsigned w = 0, h = 0;
    m_view->GetBackingSize(w, h);
    // A window manager or display may refuse the new size. That says nothing about the device, so
    // the test skips instead of failing.
    if (w != 128 || h != 80) {
        GTEST_SKIP() << "the display did not resize the window";
    }
    // With false nothing is forced, so the single recorded rectangle must come from the change to
    // 128 by 80.
    Primary().UpdateBackBufferSize(false);
    EXPECT_EQ(Primary().GetBackBufferWidth(), 128u);
    EXPECT_EQ(Primary().GetBackBufferHeight(), 80u);
    ASSERT_EQ(recorder.rects.size(), 1u);
    EXPECT_EQ(recorder.rects[0].width, 128u);
    EXPECT_EQ(recorder.rects[0].height, 80u);
}

// Even the view the context already has is refused, with false and one assertion.
TEST_F(RenderDeviceTest, SetViewIsNotSupported) {
    ASSERT_TRUE(CreateContexts());
    test::AssertCapture capture;
    EXPECT_FALSE(Primary().SetView(m_view));
    EXPECT_EQ(capture.Count(), 1u);
}

// The swap interval outlives every frame, and so does the mode recorded for
// it (Xvfb itself refuses swap intervals, so only the record is checked).
TEST_F(RenderDeviceTest, VSyncModeSurvivesFrames) {
    ASSERT_TRUE(CreateContexts());
    ASSERT_TRUE(Device().GetDeviceCaps().m_VSyncControl);
    std::lock_guard<RenderContext> lock(Primary());
    Primary().SetVSyncMode(VSYNC_MODE_ON);
    ASSERT_TRUE(Primary().Begin());
    Primary().End();
    // The mode is read from the immediate context after a whole frame, so a frame that reset the
    // record would show here.
    EXPECT_EQ(Primary().GetImmediateContext().GetVSyncMode(), VSYNC_MODE_ON);
}

TEST_F(RenderDeviceTest, LostDeviceSkipsFramesUnlessForced) {
    ASSERT_TRUE(CreateContexts());
    RenderContext& primary = Primary();
    Device().FinishRenderingAndLoseDevice();
    EXPECT_EQ(Device().GetReadyState(), RenderContextReadyState::STATE_LOST);
    Device().FinishRenderingAndLoseDevice();  // already lost: nothing

    std::lock_guard<RenderContext> lock(primary);
    // An ordinary Begin on a lost device opens no frame, so a caller must check the result before
    // drawing or calling End.
    EXPECT_FALSE(primary.Begin());
    EXPECT_FALSE(primary.IsInsideBeginEnd());
    // The forced form opens a frame on the outer context alone while the immediate context stays
    // outside one. End must cope with that difference and still close the outer frame.
    EXPECT_TRUE(primary.BeginInternal(true));
    EXPECT_TRUE(primary.IsInsideBeginEnd());
    EXPECT_FALSE(primary.GetImmediateContext().IsInsideBeginEnd());
    primary.End();
    EXPECT_FALSE(primary.IsInsideBeginEnd());

    EndFrameCounter hook;
    Device().OnEndFrame();
    EXPECT_EQ(hook.calls, 0);
}

TEST_F(RenderDeviceTest, ShutdownLosesTheDevice) {
    ASSERT_TRUE(CreateContexts());
    // Capturing starts after creation, so the messages checked below come from the shutdown.
    test::LogCapture log;
    Primary().Shutdown();
    // TearDown sees this lost state and does not call Shutdown a second time.
    EXPECT_EQ(Device().GetReadyState(), RenderContextReadyState::STATE_LOST);
    EXPECT_TRUE(log.Contains("Finished rendering"));
    EXPECT_TRUE(log.Contains("Running OnDeviceLost callbacks"));
    EXPECT_TRUE(log.Contains("Finished running OnDeviceLost callbacks"));
    EXPECT_FALSE(Primary().IsDeviceResetInProgress());
}

TEST_F(RenderDeviceTest, OnlyTheFirstContextInitialisesTheDevice) {
    ASSERT_TRUE(CreateContexts());
    std::lock_guard<RenderContext> lock(Primary());
    test::AssertCapture capture;
    // CreateContexts has already initialised the device, so this direct call is a second one and
    // must be answered with an assertion.
    Device().OnRenderContextInit(Primary().GetImmediateContext(), RenderDevice::CapsCallback());
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.LastMessage(),
              "Only the first render context to be initialised should call this (check IsRenderContextInit)");
}

TEST_F(RenderDeviceTest, RefusedContextsLeaveNoCurrentContext) {
    ASSERT_TRUE(CreateContexts());
    RenderContext* primary = Device().GetPrimaryRenderContext();
    test::AssertCapture capture;
    test::LogCapture log;
    {
        // The inner scope destroys the refused context before the thread's record is checked
        // below.
        RenderContextDesc secondary;
        secondary.m_DeferredContext = false;
        secondary.m_SecondaryContext = true;
        // The refusal is asked for in advance, so the failure path runs without depending on a
        // driver that really fails.
        Device().FailNextSecondaryContexts(1);
        RenderContext refused;
        EXPECT_FALSE(refused.Init(secondary));
    }
    // A refused context is an expected failure: it is logged and returned as false, but raises no
    // assertion.
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_TRUE(log.Contains("Failed to init SDL GL context: refused"));
    // The refused context made itself current during Init; gone, it is forgotten.
    EXPECT_EQ(Device().GetCurrentThreadRenderContext(), nullptr);
    // The thread's record is now empty, yet the device still holds the primary, so TearDown can
    // reach it and shut it down.
    EXPECT_EQ(Device().GetPrimaryRenderContext(), primary);
}

TEST_F(RenderDeviceTest, SecondDeviceIsAnAssertion) {
    test::AssertCapture capture;
    RenderDevice* second = new RenderDevice();
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.LastMessage(), "Trying to create singleton twice");
    // The fixture's device stays the registered one. TearDown goes through InstancePtr and would
    // not reach the second object, so the test deletes it itself.
    EXPECT_NE(RenderDevice::InstancePtr(), second);
    delete second;
}

// A lock that fails adds nothing to the count, and the unlock that follows it must pass without an
// assertion, unlike the surplus unlock in LockingNestsAndReleasesTheContext. Code that unlocks
// without looking at the lock's result, as std::lock_guard does, relies on this.
TEST_F(RenderDeviceTest, FailedLockIsNotCounted) {
    ASSERT_TRUE(CreateContexts());
    ImmediateRenderContext& immediate = Primary().GetImmediateContext();
    immediate.Destroy();  // the OpenGL context is gone
    test::AssertCapture capture;
    EXPECT_FALSE(immediate.LockContext());
    EXPECT_FALSE(immediate.IsLocked());
    immediate.UnlockContext();
    EXPECT_FALSE(immediate.IsLocked());
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(RenderDeviceTest, FailedValidationLogsTheWholeInfoLog) {
    ASSERT_TRUE(CreateContexts());
    std::lock_guard<RenderContext> lock(Primary());
    // Two sampler kinds on one unit cannot validate.
    const char* vs = "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n";
    // Both samplers feed the output so that the linker keeps them active. Neither uniform is set,
    // so both stay at their default of 0 and share texture unit 0: the program can link, but
    // validation must refuse it.
    const char* fs =
        "#version 330 core\nuniform sampler2D a;\nuniform samplerCube b;\nout vec4 c;\n"
        "void main() { c = texture(a, vec2(0.0)) + texture(b, vec3(0.0)); }\n";
    const GLuint program = test::LinkRawProgram(vs, fs);
    test::LogCapture log;
    EXPECT_FALSE(ValidateGLShaderProgram(program));
    EXPECT_TRUE(log.Contains("Error linking shader program:"));
    // LinkRawProgram leaves the program to its caller, and deleting it needs the context that the
    // lock keeps current.
    glDeleteProgram(program);
}

// An exit() while the device stands (Xlib's own error handler, a usage
// text) destroys the exiting thread's thread-locals before the static
// objects, the device among them, whose destructor still reads and clears
// its per-thread records: the process ends with the exit's code, not in a
// double free. From the main thread, whose record is the primary context,
// and from a thread of its own that holds a secondary context.
struct ExitFrom {
    // This also becomes the suffix of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    bool ownThread;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ExitFrom. It makes failure messages show the case's name.
void PrintTo(const ExitFrom& from, std::ostream* out) { *out << from.name; }

class RenderDeviceExit : public RenderDeviceFixture, public ::testing::WithParamInterface<ExitFrom> {};

TEST_P(RenderDeviceExit, EndsWithTheExitsCode) {
    // This style runs the test binary again for the child, which goes through SetUp and
    // CreateContexts itself. A plain fork would copy only the calling thread and leave the child
    // without its pool threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(CreateContexts());
    ASSERT_NE(Device().GetCurrentThreadRenderContext(), nullptr);
    const bool ownThread = GetParam().ownThread;
    // The child's exit code tells the outcomes apart: 3 is the exit under test, 4 means the thread
    // got no context, and a crash during destruction ends in a signal and fails the match.
    EXPECT_EXIT(
        {
            if (!ownThread) std::exit(3);
            // The thread's context is made through this one, which serves
            // it and then waits while the thread exits. The thread starts
            // from within the serving, as the device's own pool contexts
            // do: a request made before this thread takes them is refused.
            // It exits once the serving has ended: the exit's handlers
            // destroy the device, which the serving would otherwise still
            // be touching.
            std::atomic<bool> made{false};
            std::atomic<bool> served{false};
            std::thread thread;
            Device().ServeSecondaryContextRequestsUntil([&thread, &made, &served] {
                // The serving may call this predicate many times, and the joinable check makes
                // sure that just one thread is started.
                if (!thread.joinable()) {
                    thread = std::thread([&made, &served] {
                        // _Exit runs no exit handlers and no destructors, so this failure cannot
                        // be confused with the destruction being tested.
                        if (!RenderDevice::Instance().CreateSecondaryRenderContext()) std::_Exit(4);
                        // Set only once the context exists. It makes the predicate return true,
                        // which ends the serving; the thread then waits for served before it
                        // exits.
                        made = true;
                        while (!served.load()) std::this_thread::yield();
                        // The exit runs on this thread while the main one is past the serving and
                        // waiting in join, so the static objects are destroyed from a thread that
                        // still holds its secondary context.
                        std::exit(3);
                    });
                }
                return made.load();
            });
            served = true;
            thread.join();
        },
        ::testing::ExitedWithCode(3), "");
}

INSTANTIATE_TEST_SUITE_P(From, RenderDeviceExit,
                         ::testing::Values(ExitFrom{"TheMainThread", false}, ExitFrom{"AThreadWithItsContext", true}),
                         [](const ::testing::TestParamInfo<ExitFrom>& info) { return info.param.name; });

}  // namespace
}  // namespace tvk::render
