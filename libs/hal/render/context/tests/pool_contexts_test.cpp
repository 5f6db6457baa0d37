// The shared pool's render contexts on Mesa: each pool thread owns a context
// sharing the primary's objects, work reaches them as pool tasks, programs
// link there asynchronously, and a pool that cannot get its contexts runs
// its work on the caller's thread.
#include <GL/glew.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "hal/render/resources/global_resources.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/synchronisation/sync_fence.h"
#include "hal/render/textures/texture_2d.h"
#include "hal/thread/this_thread.h"
#include "hal/thread/thread_pool.h"
#include "log_capture.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"

namespace tvk::render {
namespace {

const char* const kVertexBody =
    "attribute vec2 aPos;\n"
    "void main() { gl_Position = vec4(aPos, 0.0, 1.0); }\n";
const char* const kColourBody =
    "uniform vec4 uColour;\n"
    "void main() { gl_FragColor = uColour; }\n";
const char* const kSampleBody =
    "uniform sampler2D uTexture;\n"
    "void main() { gl_FragColor = texture2D(uTexture, vec2(0.5)); }\n";

const VertexElementDesc kPos[] = {{0, "aPos", SHADER_INPUT_FORMAT_FLOAT2, false, VERTEX_USAGE_POSITION, 0}};

bool IsDone(std::future<void>& future) {
    return future.valid() && future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

class PoolContextsTest : public test::ProgramDrawFixture {
protected:
    // Creates the contexts (the pool's with them) and opens the frame;
    // `failures` pool contexts are refused first.
    void Start(unsigned failures = 0) {
        Device().FailNextSecondaryContexts(failures);
        StartDrawing();
    }

    // The context each pool thread holds, as seen from the thread itself.
    std::vector<RenderContext*> PoolThreadContexts() {
        std::vector<RenderContext*> contexts;
        std::mutex mutex;
        ThreadPoolSingleton::Instance().RunOnceOnAllThreads("contexts", [&] {
            std::lock_guard<std::mutex> lock(mutex);
            contexts.push_back(RenderDevice::Instance().GetCurrentThreadRenderContext());
        });
        return contexts;
    }

    // Without pool contexts: pool work runs at once with the caller's
    // context, and `program`'s asynchronous creation becomes synchronous
    // (ready on return), without an assertion.
    void ExpectPoolWorkOnTheCaller(ShaderProgram& program) {
        test::AssertCapture capture;
        uint64_t ranOn = 0;
        RenderContext* ranWith = nullptr;
        std::future<void> done = Device().RunOnThreadPoolRenderContext("inline", [&](RenderContext& context) {
            ranOn = this_thread::GetThreadID();
            ranWith = &context;
        });
        EXPECT_TRUE(IsDone(done));
        EXPECT_EQ(ranOn, this_thread::GetThreadID());
        EXPECT_EQ(ranWith, &Primary());
        int runs = 0;
        Device().RunWithThreadPoolRenderContexts([&](RenderContext& context) {
            EXPECT_EQ(&context, &Primary());
            ++runs;
        });
        EXPECT_EQ(runs, 1);
        const std::string vertex = WithHeader<VertexShaderSourceStream>(kVertexBody);
        const std::string pixel = WithHeader<PixelShaderSourceStream>(kColourBody);
        ASSERT_TRUE(program.CreateFromSourceString(vertex.c_str(), pixel.c_str(), kPos, 1, SHADER_COMPILE_ASYNC));
        EXPECT_TRUE(program.IsReady());
        EXPECT_EQ(capture.Count(), 0u);
    }
};

TEST_F(PoolContextsTest, EveryPoolThreadOwnsASecondaryContext) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Device().HasThreadPoolRenderContexts());
    const std::vector<RenderContext*> contexts = PoolThreadContexts();
    ASSERT_EQ(contexts.size(), size_t(POOL_THREADS));
    std::set<RenderContext*> distinct(contexts.begin(), contexts.end());
    EXPECT_EQ(distinct.size(), size_t(POOL_THREADS));
    EXPECT_EQ(distinct.count(nullptr), 0u);
    EXPECT_EQ(distinct.count(&Primary()), 0u);

    // Each runs once, locked, current on its own thread.
    std::mutex mutex;
    std::set<RenderContext*> ran;
    test::AssertCapture capture;
    Device().RunWithThreadPoolRenderContexts([&](RenderContext& context) {
        const bool locked = context.IsLocked();
        const bool current = SDL_GL_GetCurrentContext() == context.GetOpenGLContext();
        std::lock_guard<std::mutex> lock(mutex);
        if (locked && current && context.GetDesc().m_SecondaryContext) ran.insert(&context);
    });
    EXPECT_EQ(ran, distinct);
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(PoolContextsTest, TextureMadeOnAPoolContextIsSampledByThePrimary) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Device().HasThreadPoolRenderContexts());
    Texture2D texture("pool");
    SyncFence uploaded;
    uint64_t poolThread = 0;
    std::future<void> done = Device().RunOnThreadPoolRenderContext("upload", [&](RenderContext&) {
        poolThread = this_thread::GetThreadID();
        std::vector<uint8_t> green(4 * 4 * 4, 0);
        for (size_t i = 0; i < green.size(); i += 4) {
            green[i + 1] = 255;
            green[i + 3] = 255;
        }
        Texture::Desc desc;
        desc.m_Width = 4;
        desc.m_Height = 4;
        desc.m_Format = FORMAT_R8G8B8A8_UNORM;
        TextureLevelData level;
        level.m_pData = green.data();
        texture.Create(desc, &level, uint32_t(green.size()));
        uploaded.Create();
    });
    done.wait();
    ASSERT_NE(poolThread, 0u);
    EXPECT_NE(poolThread, this_thread::GetThreadID());
    ASSERT_TRUE(texture.IsCreated());
    ASSERT_TRUE(uploaded.IsCreated());
    // The primary's commands wait for the pool context's upload.
    uploaded.WaitServer();
    uploaded.Destroy();
    EXPECT_TRUE(glIsTexture(texture.GetNativeTextureId()));

    ShaderProgram program("sample");
    const std::string vertex = WithHeader<VertexShaderSourceStream>(kVertexBody);
    const std::string pixel = WithHeader<PixelShaderSourceStream>(kSampleBody);
    ASSERT_TRUE(program.CreateFromSourceString(vertex.c_str(), pixel.c_str(), kPos, 1, 0));
    const int sampler = program.GetUniformLocationIndex(HashedString("uTexture"));
    ASSERT_GE(sampler, 0);
    Primary().GetImmediateContext().BindTexture(texture, 1);
    program.SetShaderConstSampler(sampler, 1);
    EXPECT_EQ(DrawnCentre(program), (std::vector<uint8_t>{0, 255, 0}));
    Primary().GetImmediateContext().BindInvalidTexture();
    texture.Destroy();
}

TEST_F(PoolContextsTest, CallFromAPoolThreadRunsInlineWithAFinishedFuture) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Device().HasThreadPoolRenderContexts());
    uint64_t outerThread = 0;
    uint64_t innerThread = 0;
    RenderContext* outerContext = nullptr;
    RenderContext* innerContext = nullptr;
    bool innerDone = false;
    std::future<void> outer = Device().RunOnThreadPoolRenderContext("outer", [&](RenderContext& context) {
        outerThread = this_thread::GetThreadID();
        outerContext = &context;
        std::future<void> inner = Device().RunOnThreadPoolRenderContext("inner", [&](RenderContext& own) {
            innerThread = this_thread::GetThreadID();
            innerContext = &own;
        });
        innerDone = IsDone(inner);
    });
    outer.wait();
    EXPECT_NE(outerThread, this_thread::GetThreadID());
    EXPECT_EQ(innerThread, outerThread);
    EXPECT_EQ(innerContext, outerContext);
    EXPECT_NE(outerContext, &Primary());
    EXPECT_TRUE(innerDone);
}

TEST_F(PoolContextsTest, AsynchronousCreationReturnsAtOnceAndIsReadyLater) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Device().HasThreadPoolRenderContexts());
    ASSERT_TRUE(Device().GetDeviceCaps().m_MultithreadedShaderCompilation);
    const std::string vertex = WithHeader<VertexShaderSourceStream>(kVertexBody);
    const std::string pixel = WithHeader<PixelShaderSourceStream>(kColourBody);
    struct Case {
        uint8_t flags;
        const char* what;
    };
    for (const Case& c : {Case{SHADER_COMPILE_ASYNC, "on a pool context"},
                          Case{SHADER_COMPILE_THREADED_ASYNC, "by the driver's parallel link"}}) {
        SCOPED_TRACE(c.what);
        ShaderProgram program("async");
        ASSERT_TRUE(program.CreateFromSourceString(vertex.c_str(), pixel.c_str(), kPos, 1, c.flags));
        EXPECT_EQ(program.GetCompileFlags(), c.flags);
        // The driver's link advances only through PreRender.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!program.IsReady() && program.GetLinkState() != ShaderProgramLinkState::FAILED &&
               std::chrono::steady_clock::now() < deadline) {
            program.PreRender();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        program.WaitForAsyncCompile();
        ASSERT_TRUE(program.IsReady());
        program.SetShaderConstFloat4(HashedString("uColour"), 1.0f, 0.0f, 1.0f, 1.0f);
        EXPECT_EQ(DrawnCentre(program), (std::vector<uint8_t>{255, 0, 255}));
    }
}

// While set, the driver reports every parallel link as still running.
std::atomic<bool> g_holdLinks{false};
PFNGLGETPROGRAMIVPROC g_realGetProgramiv = nullptr;
void GLAPIENTRY HeldGetProgramiv(GLuint program, GLenum name, GLint* value) {
    g_realGetProgramiv(program, name, value);
    if (name == GL_COMPLETION_STATUS_KHR && g_holdLinks) *value = 0;
}

TEST_F(PoolContextsTest, PendingParallelLinkAdvancesOnlyThroughPreRender) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Device().HasThreadPoolRenderContexts());
    if (!Device().GetDeviceCaps().m_GLParallelShaderCompile) GTEST_SKIP() << "no parallel link";
    const std::string vertex = WithHeader<VertexShaderSourceStream>(kVertexBody);
    const std::string pixel = WithHeader<PixelShaderSourceStream>(kColourBody);
    g_realGetProgramiv = __glewGetProgramiv;
    __glewGetProgramiv = &HeldGetProgramiv;
    g_holdLinks = true;
    ShaderProgram program("pending");
    ASSERT_TRUE(program.CreateFromSourceString(vertex.c_str(), pixel.c_str(), kPos, 1, SHADER_COMPILE_THREADED_ASYNC));
    // Waiting covers the pool's part only: the driver's link stays pending.
    program.WaitForAsyncCompile();
    EXPECT_EQ(program.GetLinkState(), ShaderProgramLinkState::LINK_PENDING);
    program.PreRender();
    EXPECT_EQ(program.GetLinkState(), ShaderProgramLinkState::LINK_PENDING);
    EXPECT_FALSE(program.IsReady());
    g_holdLinks = false;
    program.PreRender();
    const ShaderProgramLinkState queued = program.GetLinkState();
    EXPECT_TRUE(queued == ShaderProgramLinkState::POST_LINK || queued == ShaderProgramLinkState::READY);
    program.WaitForAsyncCompile();
    __glewGetProgramiv = g_realGetProgramiv;
    ASSERT_TRUE(program.IsReady());
    program.SetShaderConstFloat4(HashedString("uColour"), 0.0f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(DrawnCentre(program), (std::vector<uint8_t>{0, 255, 255}));
}

// Counts what the device tells it; its own work runs on every pool context.
class CountingClient : public RenderDeviceSecondaryContext {
public:
    explicit CountingClient(bool result) : m_result(result) {}
    bool SecondaryContextCreate() override {
        ++m_creates;
        RenderDevice::Instance().RunWithThreadPoolRenderContexts([this](RenderContext& context) {
            if (context.GetDesc().m_SecondaryContext) ++m_poolRuns;
        });
        return m_result;
    }
    void SecondaryContextDestroy() override { ++m_destroys; }

    bool m_result;
    int m_creates = 0;
    int m_destroys = 0;
    std::atomic<int> m_poolRuns{0};
};

TEST_F(PoolContextsTest, ClientsHearOfThePoolContextsWhileTheyExist) {
    CountingClient ok(true);
    CountingClient refusing(false);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Device().HasThreadPoolRenderContexts());
    for (CountingClient* client : {&ok, &refusing}) {
        EXPECT_EQ(client->m_creates, 1);
        EXPECT_EQ(client->m_poolRuns.load(), int(POOL_THREADS));
        EXPECT_EQ(client->m_destroys, 0);
    }
    // A client's refusal is its own: the pool keeps its contexts.
    Device().DestroySecondaryRenderContexts();
    EXPECT_EQ(ok.m_destroys, 1);
    EXPECT_EQ(refusing.m_destroys, 1);
    EXPECT_FALSE(Device().HasThreadPoolRenderContexts());
    for (RenderContext* context : PoolThreadContexts()) EXPECT_EQ(context, nullptr);
}

TEST_F(PoolContextsTest, FailedPoolContextRunsPoolWorkOnTheCaller) {
    test::LogCapture log;
    CountingClient client(true);
    ASSERT_NO_FATAL_FAILURE(Start(1));
    EXPECT_EQ(client.m_creates, 0);
    EXPECT_TRUE(log.Contains("Failed to init secondary RenderContext"));
    EXPECT_TRUE(log.Contains("Failed to init the thread-pool render contexts"));
    EXPECT_FALSE(Device().HasThreadPoolRenderContexts());
    // The contexts that were made went back: no pool thread holds one.
    for (RenderContext* context : PoolThreadContexts()) EXPECT_EQ(context, nullptr);

    ShaderProgram program("fallback");
    ExpectPoolWorkOnTheCaller(program);
}

// An application that presents before the pool's contexts exist: until it
// asks for them, pool work and a program's asynchronous link run on the
// calling thread with its context; once asked, every pool thread has its
// own and the clients hear of them once.
TEST_F(PoolContextsTest, DelayedPoolContextsComeWhenAskedAndPoolWorkRunsOnTheCallerUntilThen) {
    test::LogCapture log;
    CountingClient client(true);
    Device().DelaySecondaryRenderContexts();
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_TRUE(Device().AreSecondaryRenderContextsDelayed());
    EXPECT_FALSE(log.Contains("Initialising secondary render contexts"));
    EXPECT_FALSE(Device().HasThreadPoolRenderContexts());
    EXPECT_EQ(client.m_creates, 0);
    for (RenderContext* context : PoolThreadContexts()) EXPECT_EQ(context, nullptr);

    ShaderProgram early("early");
    ASSERT_NO_FATAL_FAILURE(ExpectPoolWorkOnTheCaller(early));

    // The frame that was open is the one presented first.
    Primary().End();
    ASSERT_TRUE(Device().CreateDelayedSecondaryRenderContexts());
    ASSERT_TRUE(Primary().Begin());
    EXPECT_FALSE(Device().AreSecondaryRenderContextsDelayed());
    EXPECT_TRUE(Device().HasThreadPoolRenderContexts());
    EXPECT_EQ(client.m_creates, 1);
    EXPECT_EQ(client.m_poolRuns.load(), int(POOL_THREADS));
    std::set<RenderContext*> distinct;
    for (RenderContext* context : PoolThreadContexts()) {
        ASSERT_NE(context, nullptr);
        EXPECT_TRUE(context->GetDesc().m_SecondaryContext);
        distinct.insert(context);
    }
    EXPECT_EQ(distinct.size(), size_t(POOL_THREADS));
    // A program linked before the pool's contexts still draws with the primary.
    early.SetShaderConstFloat4(HashedString("uColour"), 1.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(DrawnCentre(early), (std::vector<uint8_t>{255, 0, 255}));
    // Asking again makes nothing more.
    EXPECT_TRUE(Device().CreateDelayedSecondaryRenderContexts());
    EXPECT_EQ(client.m_creates, 1);
}

// Contexts never asked for are not made after the pool's contexts went.
TEST_F(PoolContextsTest, DelayedPoolContextsAreNotMadeOnceDestroyed) {
    Device().DelaySecondaryRenderContexts();
    ASSERT_NO_FATAL_FAILURE(Start());
    Device().DestroySecondaryRenderContexts();
    EXPECT_FALSE(Device().AreSecondaryRenderContextsDelayed());
    EXPECT_TRUE(Device().CreateDelayedSecondaryRenderContexts());
    EXPECT_FALSE(Device().HasThreadPoolRenderContexts());
    for (RenderContext* context : PoolThreadContexts()) EXPECT_EQ(context, nullptr);
}

TEST_F(PoolContextsTest, SingleContextDeviceMakesNoPoolContexts) {
    Device().ApplyCapOverrides(CAP_OVERRIDE_MULTI_CONTEXT);
    test::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_FALSE(Device().GetDeviceCaps().m_MultiContext);
    EXPECT_FALSE(log.Contains("Initialising secondary render contexts"));
    EXPECT_FALSE(Device().HasThreadPoolRenderContexts());
    for (RenderContext* context : PoolThreadContexts()) EXPECT_EQ(context, nullptr);
    uint64_t ranOn = 0;
    std::future<void> done =
        Device().RunOnThreadPoolRenderContext("inline", [&](RenderContext&) { ranOn = this_thread::GetThreadID(); });
    EXPECT_TRUE(IsDone(done));
    EXPECT_EQ(ranOn, this_thread::GetThreadID());
}

}  // namespace
}  // namespace tvk::render
