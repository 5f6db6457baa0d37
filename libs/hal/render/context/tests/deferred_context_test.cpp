// A deferring primary context on Mesa with its real "Deferred Render"
// thread: the frame protocol, the order recorded commands replay in,
// immediate and synchronous commands, scratch memory, what recording
// copies, dead objects and shutting the thread down.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "hal/render/context/render_context.h"
#include "hal/render/resources/global_resources.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/state/render_pipeline_state.h"
#include "hal/render/state/state_objects.h"
#include "hal/render/targets/buffered_render_targets.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/window/display_connection.h"
#include "log_capture.h"
#include "wait_for.h"
#include "hal/render/device/tests/render_test_fixture.h"

namespace tvk::render {
namespace {

// What the render thread saw, in order; read by the main thread only after
// a synchronous command (which orders it after everything before).
class Trace {
public:
    // Locked because the render thread appends while replaying and the main thread may ask for the
    // entries at the same moment.
    void Add(const std::string& entry) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back(entry);
    }
    // Returns a copy made under the lock, so a comparison works on a snapshot that later calls to
    // Add cannot change.
    std::vector<std::string> Entries() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class DeferredContextTest : public test::RenderDeviceFixture {
protected:
    // Global resources come first, then the contexts, then the main thread's own context, whose
    // lock is held through the test body until TearDown releases it.
    void SetUp() override {
        RenderDeviceFixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // rest would run for a test that is already skipped.
        if (IsSkipped()) return;
        RenderContextDesc desc(m_view);
        desc.m_DeferredContext = true;
        CreateGlobalResources(ResourceConfig());
        ASSERT_TRUE(CreateContexts(desc));
        // Asking for a deferring context does not guarantee one. The skip comes after the contexts
        // exist, so TearDown still has to shut them down, with m_mainContext left null.
        if (!Device().IsDeferredRendering()) {
            GTEST_SKIP() << "this device does not render deferred";
        }
        ASSERT_TRUE(Primary().ShouldDefer());
        // The main thread works on its own context (sharing the primary's
        // objects) under its lock, as the application frame does.
        m_mainContext = Device().GetCurrentThreadRenderContext();
        ASSERT_NE(m_mainContext, nullptr);
        // Were this the primary, the main thread would be working on the very context the render
        // thread replays into.
        ASSERT_NE(m_mainContext, &Primary());
        m_mainContext->LockContext();
    }

    // Undoes SetUp in reverse: targets are released while the primary can still take work, then
    // its thread is stopped, and global resources go after the contexts are done with.
    void TearDown() override {
        if (RenderDevice::InstancePtr() != nullptr && Device().GetPrimaryRenderContext() != nullptr) {
            // A failed ASSERT leaves a test body between Begin and End, so the open frame is
            // closed before anything is released.
            if (Primary().IsInsideBeginEnd()) Primary().End();
            for (shared_ptr<RenderTargets>& rt : m_targets) RenderTargets::SafeReset(rt);
            // A test may have shut the primary down itself; the ready state keeps that from being
            // done twice.
            if (Primary().GetReadyState() == RenderContextReadyState::STATE_READY) Primary().Shutdown();
            // Null when SetUp returned before it took the lock; unlocking then would have no
            // matching lock.
            if (m_mainContext != nullptr) m_mainContext->UnlockContext();
        }
        DestroyGlobalResources();
        RenderDeviceFixture::TearDown();
    }

    // Ends the frame and waits until the render thread has replayed it all
    // (a synchronous command alone may run in the middle of its replay).
    void EndAndWait() {
        // The fence lives on this stack frame and the command holds a plain pointer to it, which
        // is valid because the function does not return before the fence is signalled.
        Fence replayed;
        Fence* pReplayed = &replayed;
        // Must be recorded before End. As the frame's last command it signals after the others
        // have run; recorded after End it would belong to the next frame, and the wait below would
        // have nothing to wake it.
        Primary().RunOnRenderThread([pReplayed](RenderContext&) { pReplayed->Signal(); });
        Primary().End();
        replayed.Wait();
    }

    // Runs on the render thread and returns once it has.
    template <class F>
    void OnRenderThread(F f) {
        // Passing the address avoids copying the callable. It stays valid because the synchronous
        // call returns after the command has run, which also lets callers write results into their
        // own locals.
        F* pF = &f;
        // The last argument asks for fences; these helpers do without them.
        Primary().RunSynchronouslyOnRenderThread([pF](RenderContext& context) { (*pF)(context); }, false);
    }

    // Makes an 8 x 8 set with one or two colour attachments. m_targets owns it, so the returned
    // raw pointer is good until TearDown resets the set.
    RenderTargets* MakeTargets(uint32_t colourTargets) {
        shared_ptr<RenderTargets> rt = ColourTargets("Deferred", 8, 8, int(colourTargets));
        EXPECT_TRUE(rt);
        // Two entries, so this helper serves at most two colour targets; a larger count would run
        // past the array.
        const uint64_t drawBuffers[2] = {0, 1};
        rt->SetEnabledRenderTargets(colourTargets, drawBuffers);
        m_targets.push_back(rt);
        return rt.get();
    }

    // RGBA8 of one pixel of a colour attachment, read on the render thread.
    std::array<uint8_t, 4> Pixel(const RenderTargets* rt, unsigned attachment) {
        // Filled on the render thread and read here after the synchronous call has returned, so
        // the two threads do not touch it at once.
        std::array<uint8_t, 4> pixel{};
        std::array<uint8_t, 4>* pPixel = &pixel;
        OnRenderThread([rt, attachment, pPixel](RenderContext&) {
            const Texture* texture = rt->GetColourTargetTextures()[attachment];
            // 8 x 8 texels of 4 bytes make 256 bytes, which matches the fixed size used by
            // MakeTargets. A larger target would need a larger buffer here.
            std::vector<uint8_t> texels(8 * 8 * 4);
            glGetTextureImage(texture->GetNativeTextureId(), 0, GL_RGBA, GL_UNSIGNED_BYTE, GLsizei(texels.size()),
                              texels.data());
            // Keeps the texel at (0, 0) alone, which is enough for the tests because a clear gives
            // the whole attachment one colour.
            std::copy(texels.begin(), texels.begin() + 4, pPixel->begin());
        });
        return pixel;
    }

    // A program that draws one white point.
    bool CreateWhitePointProgram(ShaderProgram& program) {
        const ShaderPrecisionProfile& precision = Device().GetDeviceCaps().m_ShaderPrecision[0];
        VertexShaderSourceStream vertex(precision);
        // The position is a constant and no attribute is read, so the program can be drawn with a
        // null input assembler state. With triangles the three vertices coincide and cover no
        // pixels; the tests that use it count calls instead.
        vertex << "void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
        PixelShaderSourceStream pixel(precision);
        pixel << "void main() { gl_FragColor = vec4(1.0); }\n";
        return program.CreateFromSourceString(vertex.str().c_str(), pixel.str().c_str(), nullptr, 0, 0);
    }

    // Owns the sets that MakeTargets hands out as raw pointers.
    std::vector<shared_ptr<RenderTargets>> m_targets;
    // Not owned. Set once SetUp has got past its skips, and from then on locked by the main
    // thread.
    RenderContext* m_mainContext = nullptr;
};

TEST_F(DeferredContextTest, RecordedClearsReplayOnTheRenderThreadWithEveryColour) {
    RenderTargets* rt = MakeTargets(2);
    ASSERT_TRUE(Primary().Begin());
    Primary().SetRenderTargets(rt);
    // The binding can be read back while recording, before any replay has applied it to OpenGL.
    EXPECT_EQ(Primary().GetCurrentRenderTargets(), rt);
    // Different colours for the two attachments show that both array entries are recorded; if the
    // first were used twice, attachment 1 would read back red instead of green.
    const math::Vector4 colours[2] = {math::Vector4(1.0f, 0.0f, 0.0f, 1.0f), math::Vector4(0.0f, 1.0f, 0.0f, 1.0f)};
    Primary().ClearRenderTargets(colours, 2);
    EndAndWait();
    EXPECT_EQ(Pixel(rt, 0), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(rt, 1), (std::array<uint8_t, 4>{0, 255, 0, 255}));
}

TEST_F(DeferredContextTest, RecordingNeverReachesOpenGLOnTheMainThread) {
    // Zero stands for "not run yet", which the check before End relies on.
    std::atomic<uint64_t> replayThread{0};
    ASSERT_TRUE(Primary().Begin());
    Primary().RunOnRenderThread([&replayThread](RenderContext&) { replayThread = this_thread::GetThreadID(); });
    // The command has been recorded but the frame is still open, so nothing may have run it.
    EXPECT_EQ(replayThread.load(), 0u);
    EndAndWait();
    EXPECT_NE(replayThread.load(), 0u);
    EXPECT_NE(replayThread.load(), this_thread::GetThreadID());
    // The primary reports the render thread as its own thread, although the main thread is the one
    // recording into it.
    EXPECT_EQ(replayThread.load(), Primary().GetThreadID());
}

TEST_F(DeferredContextTest, ACommandBetweenFramesRunsAfterTheNextFramesStartAndBeforeItsOwn) {
    Trace trace;
    Trace* pTrace = &trace;
    // Recorded before any Begin. The immediate context's state at replay tells whether the frame
    // had been started by the time this ran.
    Primary().RunOnRenderThread([pTrace](RenderContext& context) {
        pTrace->Add(context.GetImmediateContext().IsInsideBeginEnd() ? "outside, in frame" : "outside, no frame");
    });
    ASSERT_TRUE(Primary().Begin());
    Primary().RunOnRenderThread([pTrace](RenderContext&) { pTrace->Add("own"); });
    EndAndWait();
    EXPECT_EQ(trace.Entries(), (std::vector<std::string>{"outside, in frame", "own"}));
}

TEST_F(DeferredContextTest, EndWaitsForThePreviousFrameAndNoBeginReusesAFrameBeingReplayed) {
    std::atomic<int> replayed{0};
    std::atomic<int>* pReplayed = &replayed;
    // The 60 ms sleep makes replay slower than recording, so the loop catches up with the render
    // thread. For frame 3, End may return once replayed is 2, while the third command is still
    // sleeping.
    for (int frame = 1; frame <= 3; ++frame) {
        ASSERT_TRUE(Primary().Begin());
        // The frame number is captured by value because the loop counter moves on while the
        // recorded command waits to run.
        Primary().RunOnRenderThread([pReplayed, frame](RenderContext&) {
            Sleep(60);
            *pReplayed = frame;
        });
        Primary().End();
        // The frame before this one has been replayed in full.
        EXPECT_GE(replayed.load(), frame - 1);
    }
    OnRenderThread([](RenderContext&) {});
    // Had a Begin cleared a frame under replay, its command would be gone.
    EXPECT_EQ(replayed.load(), 3);
}

TEST_F(DeferredContextTest, ASynchronousCommandDuringReplayRunsBetweenTwoCommands) {
    Trace trace;
    Trace* pTrace = &trace;
    Fence replaying;
    Fence* pReplaying = &replaying;
    ASSERT_TRUE(Primary().Begin());
    // The replay is held in its first command until the synchronous one has
    // been handed over.
    Primary().RunOnRenderThread([pTrace, pReplaying](RenderContext& context) {
        pTrace->Add("first");
        // Lets the main thread issue its synchronous command once the replay is known to be inside
        // this frame. Issued earlier, it could run before "first".
        pReplaying->Signal();
        // Without this hold the replay could go on to "second" before the synchronous command
        // arrives, and the order would depend on timing.
        test::WaitFor([&context] { return context.IsImmediateCommandWaiting(); });
    });
    Primary().RunOnRenderThread([pTrace](RenderContext&) { pTrace->Add("second"); });
    // Plain End rather than EndAndWait: the first command is waiting for a synchronous command
    // that the main thread issues further down, so waiting here for the whole replay would hold
    // both sides up.
    Primary().End();
    replaying.Wait();
    OnRenderThread([pTrace](RenderContext&) { pTrace->Add("synchronous"); });
    EXPECT_EQ(trace.Entries(), (std::vector<std::string>{"first", "synchronous", "second"}));
}

TEST_F(DeferredContextTest, ScratchPastSixteenMegabytesComesFromTheHeapWithAWarning) {
    ASSERT_TRUE(Primary().Begin());
    // Takes a little of the frame's scratch first, which matters for the larger request that
    // follows.
    const ScratchAllocation small = Primary().AllocateScratch(64, 16);
    EXPECT_EQ(small.m_source, uint32_t(ScratchAllocation::SOURCE_SCRATCH));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small.m_data) % 16, 0u);
    test::LogCapture log;
    // With 64 bytes already taken, a request for the full SCRATCH_SIZE cannot fit in what is left,
    // so it has to come from the heap.
    const size_t large = DeferredFrameData::SCRATCH_SIZE;
    const ScratchAllocation heap = Primary().AllocateScratch(large, 16);
    EXPECT_EQ(heap.m_source, uint32_t(ScratchAllocation::SOURCE_HEAP));
    ASSERT_NE(heap.m_data, nullptr);
    // Writing the last byte shows that the fallback block really spans the requested size and is
    // not merely a non-null pointer.
    static_cast<uint8_t*>(heap.m_data)[large - 1] = 7;
    EXPECT_TRUE(log.Contains("RenderContext::AllocateScratch: Out of scratch memory for alloc of " +
                             std::to_string(large) + " bytes. Falling back to global heap allocation."));
    Primary().End();
}

TEST_F(DeferredContextTest, ScratchOutsideAFrameIsRefused) {
    // Captures the assert so that the test can go on and count it. Refusal shows in three ways: a
    // null pointer, a log line and exactly one assert.
    test::AssertCapture asserts;
    test::LogCapture log;
    const ScratchAllocation none = Primary().AllocateScratch(16, 16);
    EXPECT_EQ(none.m_data, nullptr);
    EXPECT_TRUE(log.Contains("RenderContext::AllocateScratch: Allocating scratch is only allowed during begin/end"));
    EXPECT_EQ(asserts.Count(), 1u);
}

TEST_F(DeferredContextTest, ABlendStateChangedAfterRecordingReplaysAsRecorded) {
    BlendState state;
    BlendStateDesc redOnly;
    redOnly.m_RenderTargetBlend[0].m_RenderTargetWriteMask = 0x1;
    state.Create(redOnly);
    ASSERT_TRUE(Primary().Begin());
    // Recorded while the mask is 0x1. The object is given the mask 0x2 before the frame ends, so a
    // command that kept only the pointer would apply 0x2 on replay.
    Primary().SetBlendState(&state);
    BlendStateDesc greenOnly;
    greenOnly.m_RenderTargetBlend[0].m_RenderTargetWriteMask = 0x2;
    state.Create(greenOnly);
    uint8_t applied = 0;
    uint8_t* pApplied = &applied;
    // Recorded after the blend state, so it reads the state cache right after that binding has
    // been replayed.
    Primary().RunOnRenderThread([pApplied](RenderContext& context) {
        *pApplied = context.GetImmediateContext().GetStateCache().m_BlendStateDesc.m_RenderTargetBlend[0]
                        .m_RenderTargetWriteMask;
    });
    EndAndWait();
    EXPECT_EQ(applied, 0x1);
    // Destroyed after the replay, when no recorded command of this frame still has to run.
    state.Destroy();
}

TEST_F(DeferredContextTest, MultiDrawArraysReusedAtOnceReplayTheRecordedValues) {
    int firsts[2] = {0, 0};
    int counts[2] = {3, 6};
    uint32_t triangles = 0;
    uint32_t* pTriangles = &triangles;
    ASSERT_TRUE(Primary().Begin());
    Primary().SetInputAssemblerState(nullptr);
    // Counts of 3 and 6 vertices make 3 / 3 + 6 / 3 = 3 triangles, the number the statistics must
    // show at the end.
    Primary().DrawMultiPrimitives(PRIMITIVE_TRIANGLES, 2, firsts, counts);
    // Overwritten before the replay. Had the recording kept the caller's pointers, the draws would
    // count 100 + 100 = 200 triangles.
    counts[0] = counts[1] = 300;
    Primary().RunOnRenderThread([pTriangles](RenderContext& context) {
        *pTriangles = context.GetImmediateContext().GetStats().GetCurrent().m_triangles;
    });
    EndAndWait();
    EXPECT_EQ(triangles, 3u);
}

TEST_F(DeferredContextTest, ADrawAfterADeadProgramIsDroppedAndTheNextRuns) {
    ShaderProgram program("colour");
    ASSERT_TRUE(CreateWhitePointProgram(program));

    // Written by commands on the render thread through pSeen and read after EndAndWait, hence no
    // lock.
    struct Seen {
        bool droppedFirst = false;
        bool keptSecond = false;
        uint32_t draws = 0;
    } seen;
    Seen* pSeen = &seen;
    ASSERT_TRUE(Primary().Begin());
    Primary().SetInputAssemblerState(nullptr);
    Primary().SetShaders(&program);
    // Reported dead before the frame replays: the binding is skipped.
    program.MarkAsDead();
    // PreDrawCall reports whether a draw may go ahead at this point of the replay. After the
    // skipped binding it must say no, so that the draw does not run with whatever program was
    // bound before.
    Primary().RunOnRenderThread([pSeen](RenderContext& context) { pSeen->droppedFirst = !context.PreDrawCall(); });
    Primary().DrawPrimitives(PRIMITIVE_TRIANGLES, 0, 3);
    Primary().RunOnRenderThread([pSeen](RenderContext& context) { pSeen->keptSecond = context.PreDrawCall(); });
    // A binding that succeeds ends the dropping, even one of null shaders. The draw after it runs,
    // and the count comes to 1: the first draw dropped, the second kept.
    Primary().SetShaders(nullptr);
    Primary().DrawPrimitives(PRIMITIVE_TRIANGLES, 0, 3);
    Primary().RunOnRenderThread([pSeen](RenderContext& context) {
        pSeen->draws = context.GetImmediateContext().GetStats().GetCurrent().m_drawCalls;
    });
    EndAndWait();
    EXPECT_TRUE(seen.droppedFirst);
    EXPECT_TRUE(seen.keptSecond);
    EXPECT_EQ(seen.draws, 1u);
    // The program itself still exists, so the report is taken back before it is used or destroyed
    // further.
    program.UndoMarkAsDead();
}

// A recorded draw-call or dispatch state is checked again when it replays:
// one object in it reported dead drops the call it was bound for, and a
// state whose objects all live is bound.
TEST_F(DeferredContextTest, AReplayedCallStateWithADeadObjectDropsItsCall) {
    ShaderProgram program("colour");
    ASSERT_TRUE(CreateWhitePointProgram(program));
    Texture2D dead("Texture2D");
    ASSERT_TRUE(dead.Create(SizedDesc(1, 1), nullptr, 0));
    RenderTargets* targets = MakeTargets(1);

    // The program is reported dead with `deadProgram`; `dead` always is.
    struct Case {
        const char* name;
        std::function<void(RenderPipelineState&)> draw;  // null in a dispatch case
        // Null in a draw case. Exactly one of the two setters is set, and the loop picks its
        // branch by testing `draw`.
        std::function<void(ComputePipelineState&)> dispatch;
        bool deadProgram;
        // The expected answer of PreDrawCall or PreDispatchCall when the recorded state is
        // replayed.
        bool bound;
    };
    // Refers to the program alone. In the first case the texture is reported dead as well, yet the
    // call is bound, because an object outside the state does not count.
    auto useProgram = [&](RenderPipelineState& s) { s.SetShaderProgram(&program); };
    const Case cases[] = {
        {"draw, all alive", useProgram, nullptr, false, true},
        {"draw, dead program", useProgram, nullptr, true, false},
        {"draw, dead pixel texture",
         [&](RenderPipelineState& s) { s.SetPSTextureSamplerPair(0, &dead, 0, nullptr, false); }, nullptr, false,
         false},
        {"draw, dead vertex texture",
         [&](RenderPipelineState& s) { s.SetVSTextureSamplerPair(0, &dead, 0, nullptr, false); }, nullptr, false,
         false},
        {"dispatch, dead program", nullptr, [&](ComputePipelineState& s) { s.SetShaderProgram(&program); }, true,
         false},
        {"dispatch, dead sampled texture", nullptr,
         [&](ComputePipelineState& s) { s.SetCSTextureSamplerPair(0, &dead, 0, nullptr, false); }, false, false},
        {"dispatch, dead image", nullptr,
         [&](ComputePipelineState& s) { s.SetCSTextureImage(0, &dead, GL_WRITE_ONLY); }, false, false},
    };
    // Receives one result per case from the render thread, in table order, so the index also finds
    // the case when the results are compared.
    std::vector<bool> bound;
    std::vector<bool>* pBound = &bound;
    for (const Case& c : cases) {
        ASSERT_TRUE(Primary().Begin());
        // Reported dead before the frame replays, as a destroyed object is.
        dead.MarkAsDead();
        if (c.deadProgram) program.MarkAsDead();
        if (c.draw) {
            // The pipeline, output and call states are locals of this block and are gone before
            // EndAndWait starts the replay. Recording therefore has to take what it needs from
            // them instead of keeping their addresses.
            RenderPipelineState pipeline;
            c.draw(pipeline);
            OutputMergerState output;
            output.SetRenderTargets(targets);
            DrawCallState state;
            state.SetRenderPipelineState(&pipeline);
            state.SetOutputMergerState(&output);
            Primary().BindDrawCallState(state);
            Primary().RunOnRenderThread([pBound](RenderContext& context) {
                pBound->push_back(context.PreDrawCall());
                // Pairs with PreDrawCall whatever that returned, so a dropped call does not carry
                // over into the next case.
                context.PostDrawCall();
            });
        } else {
            ComputePipelineState compute;
            c.dispatch(compute);
            DispatchCallState state;
            state.SetComputePipelineState(&compute);
            Primary().BindDispatchCallState(state);
            Primary().RunOnRenderThread([pBound](RenderContext& context) {
                pBound->push_back(context.PreDispatchCall());
                context.PostDispatchCall();
            });
        }
        EndAndWait();
        // Reports are undone after each replay, so the next case starts from live objects and
        // fails only for the one it marks.
        dead.UndoMarkAsDead();
        if (c.deadProgram) program.UndoMarkAsDead();
    }
    // Fatal on a mismatch, since the loop below uses one index for both containers.
    ASSERT_EQ(bound.size(), std::size(cases));
    for (size_t i = 0; i < bound.size(); ++i) EXPECT_EQ(bound[i], cases[i].bound) << cases[i].name;
    Primary().SetShaders(nullptr);
}

TEST_F(DeferredContextTest, ADeadReportLastsTwoFrameStartsUnlessUndone) {
    Texture2D texture("Texture2D");
    ASSERT_TRUE(texture.Create(SizedDesc(1, 1), nullptr, 0));
    std::vector<bool> alive;
    std::vector<bool>* pAlive = &alive;
    const Texture* pTexture = &texture;
    // Records a single liveness query per frame and waits for it, so the results line up with the
    // frames run. A failed ASSERT in here leaves the lambda, not the test.
    auto frame = [&] {
        ASSERT_TRUE(Primary().Begin());
        Primary().RunOnRenderThread([pAlive, pTexture](RenderContext& context) {
            pAlive->push_back(context.IsObjectAlive(pTexture));
        });
        EndAndWait();
    };
    // Creating the texture declared it alive for the next frame.
    frame();
    // Of the three frames that follow, the first two see the texture as dead. The third sees it
    // alive again with no undo, as the report has run out.
    texture.MarkAsDead();
    frame();
    frame();
    frame();
    // Undone before the next frame starts: alive from then on.
    texture.MarkAsDead();
    texture.UndoMarkAsDead();
    frame();
    EXPECT_EQ(alive, (std::vector<bool>{true, false, false, true, true}));
    texture.MarkAsDead();
}

TEST_F(DeferredContextTest, AnUpdateForATextureDestroyedBeforeReplayDoesNothing) {
    Texture2D texture("Texture2D");
    ASSERT_TRUE(texture.Create(SizedDesc(4, 4), nullptr, 0));
    // 4 x 4 texels of 4 bytes, 64 bytes in all, the size the update below reads.
    const std::vector<uint8_t> red(4 * 4 * 4, 0xFF);
    test::LogCapture log;
    // Both captures start before Begin, so they cover recording and replay alike.
    test::AssertCapture asserts;
    ASSERT_TRUE(Primary().Begin());
    texture.Update(0, 0, 0, 4, 4, FORMAT_R8G8B8A8_UNORM, red.data());
    // Destroyed between recording and replay. The replayed update has to notice and skip the
    // upload, without an assert, a GL error or bringing the texture back.
    texture.Destroy();
    EndAndWait();
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_FALSE(log.Contains("glError"));
    EXPECT_FALSE(texture.IsCreated());
}

TEST_F(DeferredContextTest, FinishRenderingReturnsAfterTheLastCommandRan) {
    std::atomic<bool> ran{false};
    std::atomic<bool>* pRan = &ran;
    ASSERT_TRUE(Primary().Begin());
    Primary().RunOnRenderThread([pRan](RenderContext&) {
        // Long enough that a FinishRendering which returned early would find `ran` still false.
        Sleep(80);
        *pRan = true;
    });
    // End hands the frame over without waiting for it, so it is the next call that has to do the
    // waiting.
    Primary().End();
    Primary().FinishRendering();
    EXPECT_TRUE(ran.load());
    EXPECT_FALSE(Primary().IsInsideBeginEnd());
}

TEST_F(DeferredContextTest, AFrameWithoutAFenceIsStillReplayed) {
    RenderTargets* rt = MakeTargets(1);
    ASSERT_TRUE(Primary().Begin());
    Primary().End();
    std::atomic<bool> ran{false};
    std::atomic<bool>* pRan = &ran;
    ASSERT_TRUE(Primary().Begin());
    Primary().SetRenderTargets(rt);
    const math::Vector4 blue(0.0f, 0.0f, 1.0f, 1.0f);
    Primary().ClearRenderTargets(&blue, 1);
    Primary().RunOnRenderThread([pRan](RenderContext&) { *pRan = true; });
    test::LogCapture log;
    // Set after recording and just before End, so that the fence that fails is the one made for
    // this frame. The replay must then fall back to a finish, with a warning, rather than drop the
    // frame.
    SyncFence::FailNextCreates(1);
    EndAndWait();
    EXPECT_TRUE(ran.load());
    EXPECT_TRUE(log.Contains("readFrame->m_syncFence not created, replaying frame after a finish."));
    // The clear ran too, so the frame's contents survived the missing fence and not just its last
    // command.
    EXPECT_EQ(Pixel(rt, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

// With the GL contexts lost (the display gone, or the window destroyed)
// no fence is made, and none is missed: a frame still ends and replays, and
// a synchronous command that asks for fences still runs, without a finish
// in their place and without a warning of them.
TEST_F(DeferredContextTest, WithTheContextsLostFramesAndSynchronousCommandsGoWithoutFences) {
    // Starts before the contexts are marked lost, so a warning given at any later step is caught.
    test::LogCapture log;
    display_connection::MarkLostForTesting();
    std::atomic<bool> replayed{false};
    std::atomic<bool>* pReplayed = &replayed;
    ASSERT_TRUE(Primary().Begin());
    Primary().RunOnRenderThread([pReplayed](RenderContext&) { *pReplayed = true; });
    EndAndWait();
    EXPECT_TRUE(replayed.load());
    bool ran = false;
    bool* pRan = &ran;
    // Here the last argument is true: the command asks for fences that cannot be made and must run
    // all the same.
    Primary().RunSynchronouslyOnRenderThread([pRan](RenderContext&) { *pRan = true; }, true);
    EXPECT_TRUE(ran);
    // Warnings are joined into one string so that a failure prints their text instead of a mere
    // count.
    std::string warnings;
    for (const std::string& line : log.Lines())
        if (line.find("[WARN]") != std::string::npos) warnings += line + "\n";
    EXPECT_EQ(warnings, "");
    // The lost mark is global rather than part of the fixture, so it would otherwise reach
    // TearDown and the tests that follow.
    display_connection::ResetForTesting();
}

TEST_F(DeferredContextTest, ShutdownStopsAnIdleRenderThreadAndReleasesTheFrames) {
    ASSERT_TRUE(Primary().Begin());
    Primary().End();
    // Stops the thread from the test body. TearDown then finds the context no longer ready and
    // leaves it alone.
    Primary().Shutdown();
    EXPECT_EQ(Primary().GetDeferredFrames(), nullptr);
    EXPECT_FALSE(Primary().IsRenderThreadRunning());
    test::LogCapture log;
    // With the thread gone nobody could run the command, so it is discarded with a log line; the
    // point is that the call returns instead of waiting.
    Primary().RunSynchronouslyOnRenderThread([](RenderContext&) {}, false);
    EXPECT_TRUE(log.Contains("m_deferredFrames was null during RunSynchronouslyOnRenderThread - function discarded. "
                             "This is ok during shutdown"));
}

TEST_F(DeferredContextTest, ResettingTheFramesWaitsForTheReplayAndLaterFramesStillRun) {
    Trace trace;
    Trace* pTrace = &trace;
    // Kept to compare addresses. The reset replaces these frames, so the pointer must not be
    // followed afterwards.
    MultiBuffer<DeferredFrameData>* before = Primary().GetDeferredFrames();
    ASSERT_TRUE(Primary().Begin());
    Primary().RunOnRenderThread([pTrace](RenderContext&) {
        // Keeps the replay busy long enough for the reset to arrive in the middle of it.
        Sleep(120);
        pTrace->Add("long");
    });
    Primary().End();
    // Called while that frame replays: the replay finishes first, never
    // reading a frame that has gone.
    Primary().ResetDeferredFrames();
    // Checked with no other wait in between, so "long" can be there only if the reset itself
    // waited for the replay.
    EXPECT_EQ(trace.Entries(), (std::vector<std::string>{"long"}));
    MultiBuffer<DeferredFrameData>* after = Primary().GetDeferredFrames();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    for (int i = 0; i < after->GetNumBuffers(); ++i) {
        EXPECT_TRUE(after->GetBufferUnsafe(i)->m_functions.empty());
    }
    // A command recorded outside a frame carries over into the next one,
    // and so do the objects kept alive for it.
    Primary().RunOnRenderThread([pTrace](RenderContext&) { pTrace->Add("outside"); });
    // Any object would do; the checks look at its address and not at the value 5.
    const shared_ptr<const void> kept = make_shared<int>(5);
    Primary().KeepAliveSharedPtr(kept, OWNER_THREAD_RENDER);
    // This reset happens with a command pending and an object kept alive, both of which have to
    // move to the new frames.
    Primary().ResetDeferredFrames();
    EXPECT_TRUE(Primary().IsKeepAliveSharedPtr(kept.get()));
    // Two frames show that the carried-over command runs once, ahead of frame 0's own, and is not
    // replayed again with frame 1.
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(Primary().Begin());
        Primary().RunOnRenderThread([pTrace, frame](RenderContext&) { pTrace->Add("frame " + std::to_string(frame)); });
        EndAndWait();
    }
    EXPECT_EQ(trace.Entries(), (std::vector<std::string>{"long", "outside", "frame 0", "frame 1"}));
}

TEST_F(DeferredContextTest, AReadBackFinishedWhileRecordingAgesAtOnceAndCopiesOnReplay) {
    BufferedRenderTargets buffered(1, 4, 4, FORMAT_R8G8B8A8_UNORM, "Deferred read-back");
    ASSERT_TRUE(buffered.Create(0, 0, 0));
    // A second object whose write is finished in the same way but which is destroyed before the
    // replay, to compare how the two age.
    BufferedRenderTargets dying(1, 4, 4, FORMAT_R8G8B8A8_UNORM, "Dies before replay");
    ASSERT_TRUE(dying.Create(0, 0, 0));
    ASSERT_TRUE(Primary().Begin());
    const math::Vector4 blue(0.0f, 0.0f, 1.0f, 1.0f);
    Primary().ClearRenderTargets(buffered.GetWriteRT(), &blue, 1);
    buffered.WriteFinished();
    dying.WriteFinished();
    // Counted from the recording, not from the replay.
    EXPECT_EQ(buffered.GetFrameDelay(0), BufferedRenderTargets::FRAME_DELAY);
    EXPECT_EQ(dying.GetFrameDelay(0), BufferedRenderTargets::FRAME_DELAY);
    // The copy recorded by WriteFinished is still waiting to run, so the replay must find the
    // object gone and leave the copy out.
    dying.Destroy();
    EndAndWait();
    // Device().OnEndFrame ages both objects by one step. After FRAME_DELAY steps the data becomes
    // readable, and not one step sooner.
    for (int end = 0; end < BufferedRenderTargets::FRAME_DELAY; ++end) {
        EXPECT_FALSE(buffered.IsReadyToRead());
        Device().OnEndFrame();
    }
    EXPECT_TRUE(buffered.IsReadyToRead());
    // The object that died skipped its copy and still ages as usual.
    EXPECT_TRUE(dying.IsReadyToRead());
    // Mapped on this thread's own context, which records nothing.
    ImageData image;
    ASSERT_TRUE(buffered.CopyColourTargetData(image));
    // The first four bytes are one RGBA8 texel; the blue clear reads back as 0, 0, 255, 255.
    EXPECT_EQ((std::vector<uint8_t>(image.m_pixelData.m_pData, image.m_pixelData.m_pData + 4)),
              (std::vector<uint8_t>{0, 0, 255, 255}));
    buffered.Destroy();
}

}  // namespace
}  // namespace tvk::render
