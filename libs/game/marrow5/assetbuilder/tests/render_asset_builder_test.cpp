// The render builder on Mesa: each worker thread gets one secondary context
// of the device and lets it go, a refused context makes creation fail after
// every thread has tried, a builder without threads answers at once, and a
// builder that exists when the device makes its pool's contexts is given
// its own with them.
#include "game/marrow5/assetbuilder/render_asset_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <set>

#include "game/marrow5/assetbuilder/tests/scripted_job.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"

namespace tvk::game {
namespace {

class RenderAssetBuilderTest : public tvk::test::ProgramDrawFixture {
protected:
    // The context each worker thread holds, by thread name.
    static std::map<std::string, render::RenderContext*> WorkerContexts(AssetBuilder& builder) {
        std::map<std::string, render::RenderContext*> contexts;
        std::mutex mutex;
        std::atomic<unsigned> done{0};
        builder.RunFunctionOnAllThreads([&] {
            {
                std::lock_guard<std::mutex> lock(mutex);
                contexts[this_thread::GetThreadName()] = render::RenderDevice::Instance().GetCurrentThreadRenderContext();
            }
            // Counted once the lock is given back: this function returns,
            // and its mutex goes, as soon as the count is full.
            ++done;
        });
        while (done.load() < builder.GetThreadCount()) std::this_thread::yield();
        test::InitialiseWithStandIns(builder);
        builder.Service();
        return contexts;
    }
    // Refusals still owed by the device's failure injection.
    unsigned RefusalsLeft() {
        unsigned left = 0;
        while (Device().ConsumeSecondaryContextFailure()) ++left;
        return left;
    }
};

TEST_F(RenderAssetBuilderTest, EachWorkerThreadGetsItsOwnContextAndLetsItGo) {
    ASSERT_NO_FATAL_FAILURE(StartDrawing());
    RenderAssetBuilder builder(3);
    EXPECT_TRUE(builder.SecondaryContextCreate());
    const auto contexts = WorkerContexts(builder);
    ASSERT_EQ(contexts.size(), 3u);
    std::set<render::RenderContext*> distinct;
    for (const auto& [name, context] : contexts) {
        EXPECT_NE(context, nullptr) << name;
        EXPECT_NE(context, &Primary()) << name;
        distinct.insert(context);
    }
    EXPECT_EQ(distinct.size(), 3u);
    builder.SecondaryContextDestroy();
    for (const auto& [name, context] : WorkerContexts(builder)) EXPECT_EQ(context, nullptr) << name;
}

TEST_F(RenderAssetBuilderTest, CreationAsksTheDeviceOncePerThreadAndFailsWhenAnyIsRefused) {
    ASSERT_NO_FATAL_FAILURE(StartDrawing());
    RenderAssetBuilder builder(3);
    struct Case {
        unsigned refusals;
        bool created;
        unsigned refusalsLeft;
        size_t contexts;
    } const cases[] = {{0, true, 0, 3}, {1, false, 0, 2}, {10, false, 7, 0}};
    for (const Case& c : cases) {
        Device().FailNextSecondaryContexts(c.refusals);
        EXPECT_EQ(builder.SecondaryContextCreate(), c.created) << c.refusals;
        EXPECT_EQ(RefusalsLeft(), c.refusalsLeft) << c.refusals;  // three asked, no more
        size_t held = 0;
        for (const auto& [name, context] : WorkerContexts(builder)) held += context != nullptr ? 1 : 0;
        EXPECT_EQ(held, c.contexts) << c.refusals;
        builder.SecondaryContextDestroy();
    }
}

TEST_F(RenderAssetBuilderTest, WithoutThreadsBothOperationsReturnAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartDrawing());
    RenderAssetBuilder builder(0);
    Device().FailNextSecondaryContexts(1);
    EXPECT_TRUE(builder.SecondaryContextCreate());
    builder.SecondaryContextDestroy();
    EXPECT_EQ(RefusalsLeft(), 1u);  // nothing was asked for
}

TEST_F(RenderAssetBuilderTest, TheDeviceGivesARegisteredBuilderItsContextsWithThePoolsAndTakesThemBack) {
    RenderAssetBuilder builder(2);  // registers with the device that exists
    ASSERT_NO_FATAL_FAILURE(StartDrawing());
    ASSERT_TRUE(Device().HasThreadPoolRenderContexts());
    for (const auto& [name, context] : WorkerContexts(builder)) EXPECT_NE(context, nullptr) << name;
    Device().DestroySecondaryRenderContexts();
    for (const auto& [name, context] : WorkerContexts(builder)) EXPECT_EQ(context, nullptr) << name;
}

}  // namespace
}  // namespace tvk::game
