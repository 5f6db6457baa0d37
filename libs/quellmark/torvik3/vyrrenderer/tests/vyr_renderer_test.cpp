/*
 * Exercises the hand-over of canvases, uploads and render state between a logic thread and a
 * render thread, with real threads meeting in PresentFrontBuffer on one side and
 * RenderThead_Service on the other. A present blocks until a service meets it; then the two
 * canvases trade sides, the logic side's uploads move across and, with a render core attached, the
 * two render states swap. Until a shutdown, presents and services must pair up one to one, or a
 * join at the end of a test would hang. The earlier tests use a bare renderer; those on the
 * fixture add a core and make the test's own thread the render thread.
 */
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "blocked_in.h"
#include "framework/graphicsapp/graphics_app.h"
#include "hal/input/input.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/vyrrenderer/upload_source.h"
#include "wait_for.h"

namespace tvk::quellmark::dash3d {
namespace {

TEST(VYRRenderCanvas, StartsAtOneByOneAndReallocatesOnlyWhenThePixelCountChanges) {
    VYRRenderCanvas canvas;
    EXPECT_EQ(canvas.GetPixelBuffer().size(), 1u);
    EXPECT_EQ(canvas.GetUIWidth(), 1);
    EXPECT_EQ(canvas.GetScreenWidth(), 1);
    EXPECT_TRUE(canvas.IsUIShown());
    EXPECT_FALSE(canvas.IsSkyboxShown());

    // The arguments are x, y, width and height, so 3 by 2 gives the six pixels checked below.
    canvas.SetUIRect(4, 5, 3, 2);
    ASSERT_EQ(canvas.GetPixelBuffer().size(), 6u);
    // Marks the last pixel, so that a refill or a new buffer would show after the next call.
    canvas.GetPixelBuffer()[5] = 0xFF123456u;
    const uint32_t* before = canvas.GetPixelBuffer().data();

    canvas.SetUIRect(0, 0, 2, 3);  // same count: same pixels
    EXPECT_EQ(canvas.GetPixelBuffer().data(), before);
    EXPECT_EQ(canvas.GetPixelBuffer()[5], 0xFF123456u);
    // The rectangle changes even though the buffer is kept. Pixels are not rearranged: index 5 was
    // column 2 of row 1 at width 3 and is column 1 of row 2 at width 2.
    EXPECT_EQ(canvas.GetUIWidth(), 2);
    EXPECT_EQ(canvas.GetUIX(), 0);

    canvas.SetUIRect(0, 0, 4, 4);  // new zero-filled buffer
    ASSERT_EQ(canvas.GetPixelBuffer().size(), 16u);
    // The marker at index 5 must be gone too: growing the buffer does not carry the old pixels
    // over.
    for (uint64_t i = 0; i < 16; ++i) EXPECT_EQ(canvas.GetPixelBuffer()[i], 0u);
}

TEST(VYRRenderCanvas, ThePaintersWordOnChangedRowsHoldsForOneFrame) {
    VYRRenderCanvas canvas;
    int top = -1, bottom = -1;
    EXPECT_FALSE(canvas.GetChangedUIRows(top, bottom));
    struct Case {
        int top, bottom, wantTop, wantBottom;
    };
    // The top is clamped to 0 first, then the bottom is raised to at least that clamped top. So
    // (5, 1) becomes (5, 5), and (-3, -5) becomes (0, 0) rather than (0, -3).
    const Case cases[] = {{3, 9, 3, 9}, {-4, 2, 0, 2}, {5, 1, 5, 5}, {-3, -5, 0, 0}};
    for (const Case& c : cases) {
        canvas.SetChangedUIRows(c.top, c.bottom);
        ASSERT_TRUE(canvas.GetChangedUIRows(top, bottom));
        EXPECT_EQ(top, c.wantTop);
        EXPECT_EQ(bottom, c.wantBottom);
    }
    // Rendering the canvas uses up the reported rows, so the painter has to report them again for
    // each frame.
    canvas.RenderThread_Render(false);
    EXPECT_FALSE(canvas.GetChangedUIRows(top, bottom));
}

TEST(VYRRenderer, PresentMeetsTheRenderThreadAndSwapsCanvasesAndUploads) {
    VYRRenderer renderer;
    renderer.LogicThread_Init();
    VYRRenderCanvas* first = renderer.LogicThread_GetRenderCanvas();
    VYRRenderCanvas* second = renderer.RenderThread_GetRenderCanvas();
    ASSERT_NE(first, second);

    std::atomic<int> serviced{0};
    std::thread render([&] {
        renderer.RenderThread_Init();
        // Three services for the three presents below. One fewer would leave the last present
        // blocked; one more would leave this thread waiting for a partner and the join would hang.
        for (int i = 0; i < 3; ++i) {
            renderer.RenderThead_Service(true);
            ++serviced;
        }
    });

    renderer.LogicThread_GetUploads().m_colourTable = Array<uint32_t>(65536);
    renderer.LogicThread_GetUploads().m_textures[3] = Array<uint32_t>(4);
    // The logic side gives up the canvas it has painted and gets back the one the render side
    // held, to paint next.
    VYRRenderCanvas* next = renderer.PresentFrontBuffer(first);
    EXPECT_EQ(next, second);
    EXPECT_EQ(renderer.LogicThread_GetRenderCanvas(), second);
    EXPECT_EQ(renderer.RenderThread_GetRenderCanvas(), first);
    // The uploads moved to the render side; the logic side is empty again.
    EXPECT_TRUE(renderer.LogicThread_GetUploads().m_colourTable.empty());
    EXPECT_TRUE(renderer.LogicThread_GetUploads().m_textures.empty());
    // With no render core attached the moved uploads stay on the render side, where they can be
    // inspected; with a core the service consumes them.
    EXPECT_EQ(renderer.RenderThread_GetUploads().m_colourTable.size(), 65536u);
    EXPECT_EQ(renderer.RenderThread_GetUploads().m_textures.count(3), 1u);

    // There are only two canvases, so the results alternate: second, first, second.
    EXPECT_EQ(renderer.PresentFrontBuffer(next), first);
    EXPECT_EQ(renderer.PresentFrontBuffer(first), second);
    render.join();
    EXPECT_EQ(serviced.load(), 3);
}

TEST(VYRRenderer, PresentBlocksUntilTheRenderThreadServices) {
    VYRRenderer renderer;
    std::atomic<bool> presented{false};
    std::thread logic([&] {
        renderer.LogicThread_Init();
        renderer.PresentFrontBuffer(renderer.LogicThread_GetRenderCanvas());
        presented = true;
    });
    renderer.RenderThread_Init();
    // Gives the logic thread time to reach the present; one that did not wait would normally have
    // set the flag by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(presented.load());
    renderer.RenderThead_Service(false);
    // The service can return before the logic thread has stored the flag, so the join has to come
    // before the last check.
    logic.join();
    EXPECT_TRUE(presented.load());
}

TEST(VYRRenderer, ShutdownReleasesAWaitingLogicThreadAfterOneLastFlip) {
    VYRRenderer renderer;
    VYRRenderCanvas* first = renderer.LogicThread_GetRenderCanvas();
    VYRRenderCanvas* returned = nullptr;
    std::atomic<pid_t> logicThread{0};
    std::thread logic([&] {
        renderer.LogicThread_Init();
        logicThread = gettid();
        returned = renderer.PresentFrontBuffer(first);
        // After shut-down presents return at once, without a flip.
        VYRRenderCanvas* again = renderer.PresentFrontBuffer(returned);
        // A late present hands back the render side's canvas, here the first one, but swaps
        // nothing: the last check of the test still finds `returned` on the logic side.
        EXPECT_EQ(again, renderer.RenderThread_GetRenderCanvas());
    });
    renderer.RenderThread_Init();
    // The logic thread waits in the barrier: nothing else it does from
    // here blocks, with no service to wait for.
    ASSERT_TRUE(test::WaitFor([&] { return logicThread.load() != 0; }));
    // Shutdown must find the thread already waiting, not merely started. If it came before the
    // first present, that present would return without a flip and the logic side would still hold
    // the first canvas.
    ASSERT_TRUE(test::WaitUntilBlockedIn(logicThread, test::FutexCalls()));
    renderer.Shutdown();
    logic.join();
    EXPECT_NE(returned, first);
    EXPECT_EQ(renderer.LogicThread_GetRenderCanvas(), returned);
}

// The process's renderer outlives the application that shut it down (or
// whose logic thread left): the next application's threads meet again.
TEST(VYRRenderer, ANewStartAfterAShutdownMeetsBothThreadsAgain) {
    // Both ways of ending are tried: a logic thread that leaves by itself must put the renderer in
    // the same shut-down state as an explicit Shutdown.
    for (const bool logicLeft : {false, true}) {
        SCOPED_TRACE(logicLeft ? "the logic thread left" : "the app shut it down");
        VYRRenderer renderer;
        renderer.RenderThread_Init();
        if (logicLeft) {
            std::thread logic([&] {
                renderer.LogicThread_Init();
                renderer.LogicThread_Leave();
            });
            logic.join();
        } else {
            renderer.Shutdown();
        }
        ASSERT_TRUE(renderer.IsShutdown());

        // Initialising the render side again lifts the shut-down state. It has to happen before
        // the new logic thread starts, or that thread's present could return at once instead of
        // waiting.
        renderer.RenderThread_Init();
        EXPECT_FALSE(renderer.IsShutdown());
        std::atomic<bool> presented{false};
        std::thread logic([&] {
            renderer.LogicThread_Init();
            renderer.PresentFrontBuffer(renderer.LogicThread_GetRenderCanvas());
            presented = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(presented.load()) << "the present waits for the render thread again";
        renderer.RenderThead_Service(false);
        logic.join();
        EXPECT_TRUE(presented.load());
        renderer.Shutdown();
    }
}

TEST(VYRRenderer, GammaIsStoredAndStartsAtPointEight) {
    VYRRenderer renderer;
    EXPECT_FLOAT_EQ(renderer.GetGamma(), 0.8f);
    EXPECT_FALSE(renderer.SetGamma(0.6f));  // no texture provider to take it
    // The false result only says that no provider took the value; the gamma itself is stored all
    // the same.
    EXPECT_FLOAT_EQ(renderer.GetGamma(), 0.6f);
}

TEST(VYRRenderer, TheProcessRendererIsOne) {
    EXPECT_EQ(VYRRenderer::GetInstancePtr(), &VYRRenderer::GetInstance());
}

// A source of a few textures: each texture's pixels are its id, each
// offset (id, -id); the textures named in `m_missing` have no record.
class CountedSource : public UploadSource {
public:
    explicit CountedSource(int textures) : m_textures(textures) {}
    Array<uint32_t> BuildColourTable(double gamma) override {
        m_tableGamma = gamma;
        return Array<uint32_t>(65536, 0x123456u);
    }
    std::map<int, Array<uint32_t>> GetAllTexturePixels() override {
        ++m_pixelCalls;
        std::map<int, Array<uint32_t>> all;
        for (int id = 0; id < m_textures; ++id) all[id] = Array<uint32_t>(4, uint32_t(id));
        return all;
    }
    int GetTextureCount() override { return m_textures; }
    bool GetTextureOffset(int id, int32_t& u, int32_t& v) override {
        // Counted before the check for a missing record, so a refused texture still counts as
        // asked for.
        ++m_offsetCalls;
        if (m_missing.count(id) != 0) return false;
        u = id;
        // The opposite sign lets a test tell a swapped u and v apart, except for id 0, where both
        // are zero.
        v = -id;
        return true;
    }

    int m_textures;
    std::set<int> m_missing;
    double m_tableGamma = -1.0;
    int m_pixelCalls = 0;
    int m_offsetCalls = 0;
};

TEST(VYRRenderer, QueuesWhatTheSourceGivesForWhatIsDue) {
    struct Case {
        bool colourTable, textures;
        int sourceTextures;
        bool queued;
        size_t tableSize, textureCount;
        int pixelCalls;
    };
    const Case cases[] = {
        {true, true, 3, true, 65536, 3, 1},
        {true, false, 3, false, 65536, 0, 0},  // the textures are not asked for
        {false, true, 3, true, 0, 3, 1},
        {true, true, 0, false, 65536, 0, 1},   // no textures to give: still due
        {false, false, 3, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        VYRRenderer renderer;
        renderer.SetGamma(0.6f);
        CountedSource source(c.sourceTextures);
        // The result speaks for the textures alone: in the second case the colour table is queued
        // and the call still returns false.
        EXPECT_EQ(renderer.InitColTabAndUploadTextureData(c.colourTable, c.textures, source), c.queued);
        const VYRRenderer::LogicToRenderData& uploads = renderer.LogicThread_GetUploads();
        EXPECT_EQ(uploads.m_colourTable.size(), c.tableSize);
        EXPECT_EQ(uploads.m_textures.size(), c.textureCount);
        EXPECT_EQ(source.m_pixelCalls, c.pixelCalls);
        // The offsets are sized by the queued textures, and only by them.
        EXPECT_EQ(renderer.GetTextureXOffsets().size(), c.textureCount);
        EXPECT_EQ(renderer.GetTextureYOffsets().size(), c.textureCount);
        if (c.colourTable) {
            // The gamma is set as a float, and 0.6f widened to double differs from 0.6 by about
            // 2e-8, so an exact comparison would fail.
            EXPECT_NEAR(source.m_tableGamma, 0.6, 1e-6);
            EXPECT_EQ(uploads.m_colourTable[100], 0x123456u);
        }
    }
}

// An application that never opens its window: the core's frame steps find
// no window and no ready context, so only the exchange itself runs.
class WindowlessApp : public GraphicsApp {
public:
    input::Input* GetInputHAL() override { return &m_input; }
    void MainLogic(bool) override {}
    void MainDraw(float) override {}
    input::Input m_input;
};

// The renderer with a render core: the logic thread is a thread of its own,
// the test's thread is the render thread.
class VYRRendererWithCore : public ::testing::Test {
protected:
    void SetUp() override {
        m_core = std::make_unique<QuellRenderCore_Impl>(m_app);
        // The core has a render-side and a logic-side interface, each with its own SetThreadID.
        // The reference picks the render one here, called on the thread it registers; StartLogic
        // does the same for the other side.
        QuellRenderCore_RenderThread_Common& render = *m_core;
        render.SetThreadID();
        m_renderer.RenderThread_Init();
    }
    void TearDown() override {
        // The logic thread uses the core, so it must have finished before the core is destroyed.
        if (m_logic.joinable()) m_logic.join();
        m_core.reset();
    }
    // Registers the new thread and initialises the logic side before running f, so f may present
    // straight away. The tests' lambdas capture locals by reference, so a test must join m_logic
    // before those locals go out of scope.
    template <class F>
    void StartLogic(F f) {
        m_logic = std::thread([this, f] {
            QuellRenderCore_LogicThread_Common& logic = *m_core;
            logic.SetThreadID();
            m_renderer.LogicThread_Init();
            f();
        });
    }

    WindowlessApp m_app;
    std::unique_ptr<QuellRenderCore_Impl> m_core;
    VYRRenderer m_renderer;
    std::thread m_logic;
};

TEST_F(VYRRendererWithCore, OverAHundredFramesEveryPresentMeetsOneService) {
    constexpr int FRAMES = 100;
    std::vector<VYRRenderCanvas*> returned;
    std::vector<RenderState*> written;
    StartLogic([&] {
        VYRRenderCanvas* canvas = m_renderer.LogicThread_GetRenderCanvas();
        for (int i = 0; i < FRAMES; ++i) {
            // Taken before the present, because the flip changes which state the logic side gets.
            written.push_back(&m_core->GetLogicRenderState());
            // The camera's x carries the frame number, which lets the render side show which frame
            // it is reading.
            m_core->SetCameraPos(i, 0, 0, 0, 0, 0);
            canvas = m_renderer.PresentFrontBuffer(canvas);
            returned.push_back(canvas);
        }
    });
    std::vector<int> seenCamera;
    for (int i = 0; i < FRAMES; ++i) {
        m_renderer.RenderThead_Service(i % 2 == 0);
        // What the logic thread wrote before this meeting is what this frame reads.
        seenCamera.push_back(m_core->GetConstRenderStateVYR().m_cameraPos.x);
    }
    m_logic.join();
    EXPECT_EQ(m_core->GetFrameCount(), unsigned(FRAMES));
    ASSERT_EQ(returned.size(), size_t(FRAMES));
    for (int i = 0; i < FRAMES; ++i) {
        EXPECT_EQ(seenCamera[size_t(i)], i);
        if (i > 0) {
            // With two canvases and two states, a missed or doubled swap would show as the same
            // pointer twice in a row.
            EXPECT_NE(returned[size_t(i)], returned[size_t(i - 1)]) << i;
            EXPECT_NE(written[size_t(i)], written[size_t(i - 1)]) << i;
        }
    }
}

TEST_F(VYRRendererWithCore, APresentMidFrameWaitsForTheNextServiceAndGetsTheCanvasDrawnBefore) {
    std::atomic<int> presents{0};
    VYRRenderCanvas* second = nullptr;
    StartLogic([&] {
        VYRRenderCanvas* canvas = m_renderer.PresentFrontBuffer(m_renderer.LogicThread_GetRenderCanvas());
        ++presents;
        second = m_renderer.PresentFrontBuffer(canvas);
        ++presents;
    });
    m_renderer.RenderThead_Service(true);
    ASSERT_TRUE(test::WaitFor([&] { return presents.load() == 1; }));
    // The render thread is between services: the second present waits.
    VYRRenderCanvas* drawnBefore = m_renderer.RenderThread_GetRenderCanvas();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(presents.load(), 1);
    m_renderer.RenderThead_Service(true);
    m_logic.join();
    EXPECT_EQ(presents.load(), 2);
    // The canvas the render side held between the two services is the one the second flip gives to
    // the logic side.
    EXPECT_EQ(second, drawnBefore);
}

TEST_F(VYRRendererWithCore, ShutdownReleasesTheWaitingLogicThreadAfterOneLastFlip) {
    // Read before the logic thread starts, while no flip can have happened.
    RenderState* before = &m_core->GetLogicRenderState();
    RenderState* afterLastFlip = nullptr;
    RenderState* afterLaterPresent = nullptr;
    std::atomic<pid_t> logicThread{0};
    StartLogic([&] {
        logicThread = gettid();
        VYRRenderCanvas* canvas = m_renderer.PresentFrontBuffer(m_renderer.LogicThread_GetRenderCanvas());
        afterLastFlip = &m_core->GetLogicRenderState();
        m_renderer.PresentFrontBuffer(canvas);  // returns at once
        afterLaterPresent = &m_core->GetLogicRenderState();
    });
    ASSERT_TRUE(test::WaitFor([&] { return logicThread.load() != 0; }));
    ASSERT_TRUE(test::WaitUntilBlockedIn(logicThread, test::FutexCalls()));
    m_renderer.Shutdown();
    m_logic.join();
    EXPECT_NE(afterLastFlip, before);
    EXPECT_EQ(afterLaterPresent, afterLastFlip);  // no second flip

    test::AssertCapture asserts;
    m_renderer.RenderThead_Service(true);  // returns instead of waiting for a partner
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "!m_frameBarrier.IsShutdown()");
    // The last flip did swap the render states, yet it is not counted as a frame, since no service
    // met it.
    EXPECT_EQ(m_core->GetFrameCount(), 0u);
}

TEST_F(VYRRendererWithCore, UploadsMoveAtTheFlipAndTheServiceConsumesThem) {
    StartLogic([&] {
        VYRRenderer::LogicToRenderData& uploads = m_renderer.LogicThread_GetUploads();
        uploads.m_colourTable = Array<uint32_t>(65536, 7u);
        // 128 by 128 pixels is a size the service accepts, in contrast to the five pixels below.
        uploads.m_textures[0] = Array<uint32_t>(128 * 128, 1u);
        uploads.m_textures[1] = Array<uint32_t>();  // absent texture
        uploads.m_textures[2] = Array<uint32_t>(5, 1u);  // not a texture's size: dropped
        const uint32_t* table = uploads.m_colourTable.data();
        m_renderer.PresentFrontBuffer(m_renderer.LogicThread_GetRenderCanvas());
        EXPECT_TRUE(m_renderer.LogicThread_GetUploads().m_colourTable.empty());
        EXPECT_TRUE(m_renderer.LogicThread_GetUploads().m_textures.empty());
        (void)table;
    });
    m_renderer.RenderThead_Service(true);
    m_logic.join();
    // The queues are emptied although the app has no window and so no ready context; the absent
    // and the wrongly sized texture leave with the rest.
    EXPECT_TRUE(m_renderer.RenderThread_GetUploads().m_colourTable.empty());
    EXPECT_TRUE(m_renderer.RenderThread_GetUploads().m_textures.empty());
}

TEST_F(VYRRendererWithCore, TextureOffsetsReachTheRenderStateOnceTexturesWereQueued) {
    CountedSource source(3);
    source.m_missing = {1};
    StartLogic([&] {
        // Nothing queued yet: the source is not asked.
        m_renderer.UpdateTextureOffsets(source);
        EXPECT_EQ(source.m_offsetCalls, 0);
        ASSERT_TRUE(m_renderer.InitColTabAndUploadTextureData(false, true, source));
        m_renderer.UpdateTextureOffsets(source);
    });
    m_logic.join();
    // No present was made, so no flip happened and this is still the state the logic thread wrote
    // to.
    const RenderState& state = m_core->GetLogicRenderState();
    // All three calls come from the second update and include the one for texture 1, which has no
    // record.
    EXPECT_EQ(source.m_offsetCalls, 3);
    EXPECT_EQ(state.m_textureXOffsets[0], 0);
    EXPECT_EQ(state.m_textureXOffsets[1], 0) << "a texture without a record keeps no offset";
    EXPECT_EQ(state.m_textureXOffsets[2], 2);
    EXPECT_EQ(state.m_textureYOffsets[2], -2);
}

TEST_F(VYRRendererWithCore, OnlyTheTexturesTheRenderStateHoldsAreAskedForTheirOffsets) {
    CountedSource source(300);
    StartLogic([&] {
        ASSERT_TRUE(m_renderer.InitColTabAndUploadTextureData(false, true, source));
        m_renderer.UpdateTextureOffsets(source);
    });
    m_logic.join();
    // All 300 textures are queued, but the state holds offsets for 256: ids 0 to 255 are asked for
    // and the other 44 are skipped.
    EXPECT_EQ(source.m_offsetCalls, 256);
    EXPECT_EQ(m_core->GetLogicRenderState().m_textureXOffsets[255], 255);
}

TEST_F(VYRRendererWithCore, WithoutAReadyContextTheCanvasReportsNoVertices) {
    // Both canvases start with a count other than zero, so the zero found below must have been
    // written by the service. The flip comes first: the canvas with 42 crosses to the render side
    // and is reset in that same service.
    m_renderer.RenderThread_GetRenderCanvas()->SetLastVertexCount(99);
    VYRRenderCanvas* taken = m_renderer.LogicThread_GetRenderCanvas();
    taken->SetLastVertexCount(42);
    StartLogic([&] { m_renderer.PresentFrontBuffer(taken); });
    m_renderer.RenderThead_Service(true);
    m_logic.join();
    EXPECT_EQ(m_renderer.RenderThread_GetRenderCanvas(), taken);
    EXPECT_EQ(taken->GetLastVertexCount(), 0);
    EXPECT_FALSE(m_core->GetLogicRenderState().m_wasRenderContextReady);
}

// The engine options are written by the logic thread between meetings and
// read by the render thread after one; a frame that changes nothing must not
// hand the render thread the older state's values, which the two-state swap
// alone would do.
TEST_F(VYRRendererWithCore, EngineOptionsSetOnceAreReadEveryLaterFrameOnBothSides) {
    constexpr int FRAMES = 4;
    std::vector<float> logicIntensity;
    std::vector<int32_t> logicTransition;
    StartLogic([&] {
        QuellRenderCore_LogicThread_Heptar& logic = *m_core;
        VYRRenderCanvas* canvas = m_renderer.LogicThread_GetRenderCanvas();
        for (int i = 0; i < FRAMES; ++i) {
            // Options are written in frames 0 and 2 only. Frames 1 and 3 write none and use the
            // other state, so they would show older values if the flip did not carry the options
            // over.
            if (i == 0) {
                logic.GetSunlightOptions().m_sunIntensity = 0.4f;
                logic.GetLightScatteringParamsMutable().m_parameters.x = 0.002f;
                // The getter returns a reference, so the assignment writes straight into the
                // options.
                logic.GetEffectTransitionMilliseconds() = 250;
            }
            if (i == 2) logic.GetSunlightOptions().m_sunIntensity = 0.2f;
            canvas = m_renderer.PresentFrontBuffer(canvas);
            // Read after the present, so these values come from the state the logic side goes on
            // with, not the one it has just handed over.
            logicIntensity.push_back(logic.GetSunlightOptions().m_sunIntensity);
            logicTransition.push_back(logic.GetEffectTransitionMilliseconds());
        }
    });
    struct Seen {
        float intensity;
        float scatteringX;
        bool scatteringDirty;
        int32_t transition;
    };
    std::vector<Seen> seen;
    for (int i = 0; i < FRAMES; ++i) {
        m_renderer.RenderThead_Service(true);
        const RenderState::HeptarOptions& o = m_core->GetConstRenderStateVYR().m_heptarOptions;
        // Copies the values at once, because the state behind `o` goes back to the logic side at
        // the next meeting.
        seen.push_back({o.m_sunlightOptions.m_sunIntensity, o.m_lightScatteringParams.Get().m_parameters.x,
                        o.m_lightScatteringParams.IsDirty(), o.m_effectTransitionMilliseconds});
    }
    m_logic.join();
    const float wantIntensity[FRAMES] = {0.4f, 0.4f, 0.2f, 0.2f};
    ASSERT_EQ(seen.size(), size_t(FRAMES));
    ASSERT_EQ(logicIntensity.size(), size_t(FRAMES));
    for (int i = 0; i < FRAMES; ++i) {
        const size_t f = size_t(i);
        EXPECT_FLOAT_EQ(seen[f].intensity, wantIntensity[i]) << "render side, frame " << i;
        EXPECT_FLOAT_EQ(seen[f].scatteringX, 0.002f) << i;
        // The change is handed over once, in the frame that made it: the
        // logic side goes on from a clean copy.
        EXPECT_EQ(seen[f].scatteringDirty, i == 0) << i;
        EXPECT_EQ(seen[f].transition, 250) << i;
        EXPECT_FLOAT_EQ(logicIntensity[f], wantIntensity[i]) << "logic side after the meeting, frame " << i;
        EXPECT_EQ(logicTransition[f], 250) << i;
    }
    // Nothing touched these parameters, so changes to the other options must not mark them dirty.
    EXPECT_FALSE(m_core->GetConstRenderStateVYR().m_heptarOptions.m_volumetricScatteringParams.IsDirty());
}

}  // namespace
}  // namespace tvk::quellmark::dash3d
