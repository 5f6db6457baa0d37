// The render-targets manager on Mesa: reuse by description under new names,
// ageing at ends of frame, the capacity limit, misuse and the report.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "assert_capture.h"
#include "hal/render/targets/render_targets_manager.h"
#include "log_capture.h"
#include "hal/render/device/tests/locked_context_fixture.h"

namespace tvk::render {
namespace {

class RenderTargetsManagerTest : public test::LockedContextFixture {
protected:
    RenderTargetsManagerTest() { m_openFrame = false; }

    shared_ptr<RenderTargets> Register(RenderTargetsManager& manager, const char* name) {
        return manager.Register(name, TEXTURE_TYPE_2D, m_colours, 1, Texture::Desc(), 0, true);
    }

    Texture::Desc m_colours[2] = {SizedDesc(16, 8), SizedDesc(16, 8)};
};

TEST_F(RenderTargetsManagerTest, OneDescriptionUnderTwoHeldNamesMakesTwoSetsAndAGivenBackOneIsReused) {
    RenderTargetsManager manager("Test", 8, -1);
    shared_ptr<RenderTargets> first = Register(manager, "first");
    shared_ptr<RenderTargets> second = Register(manager, "second");
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    RenderTargets* firstSet = first.get();
    manager.Unregister(first);
    EXPECT_FALSE(first);
    shared_ptr<RenderTargets> third = Register(manager, "third");
    EXPECT_EQ(third.get(), firstSet);
    EXPECT_STREQ(third->GetName(), "third");
    EXPECT_EQ(manager.GetCount(), 2u);
    // Only the unused second description differs: no reuse.
    manager.Unregister(third);
    Texture::Desc other[2] = {m_colours[0], m_colours[1]};
    other[1].m_Width = 4;
    shared_ptr<RenderTargets> fourth = manager.Register("fourth", TEXTURE_TYPE_2D, other, 1, Texture::Desc(), 0, true);
    EXPECT_NE(fourth.get(), firstSet);
    EXPECT_EQ(manager.GetCount(), 3u);
    manager.Unregister(second);
    manager.Unregister(fourth);
}

TEST_F(RenderTargetsManagerTest, ACallerWithOneDescriptionHasOnlyThatOneRead) {
    // One description on the heap, with nothing after it: the manager must
    // not look for a second one.
    RenderTargetsManager manager("Test", 8, -1);
    auto one = std::make_unique<Texture::Desc>(m_colours[0]);
    shared_ptr<RenderTargets> set = manager.Register("one", TEXTURE_TYPE_2D, {one.get(), 1}, 1, Texture::Desc(), 0, true);
    ASSERT_TRUE(set && set->HasColourTargets());
    EXPECT_EQ(set->GetColourTargetTextures()[0]->GetDesc().m_Width, 16u);
    // It matches a request that passes both with a default second one.
    Texture::Desc both[2] = {m_colours[0], Texture::Desc()};
    manager.Unregister(set);
    shared_ptr<RenderTargets> again = manager.Register("again", TEXTURE_TYPE_2D, both, 1, Texture::Desc(), 0, true);
    EXPECT_EQ(manager.GetCount(), 1u);
    manager.Unregister(again);
}

TEST_F(RenderTargetsManagerTest, FewerDescriptionsThanColourTargetsIsAnInvariantFailureAndMakesOnlyThosePassed) {
    RenderTargetsManager manager("Test", 8, -1);
    test::AssertCapture asserts;
    shared_ptr<RenderTargets> set =
        manager.Register("short", TEXTURE_TYPE_2D, {m_colours, 1}, 2, Texture::Desc(), 0, true);
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "2 colour targets asked for with 1 descriptions");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->GetColourTargetTextures().size(), 1u);
    manager.Unregister(set);
}

TEST_F(RenderTargetsManagerTest, AGivenBackSetIsFreedAtTheThirdEndOfFrameWithACountOfTwo) {
    RenderTargetsManager manager("Test", 8, 2);
    shared_ptr<RenderTargets> held = Register(manager, "held");
    shared_ptr<RenderTargets> returned = Register(manager, "returned");
    manager.Unregister(returned);
    manager.OnEndFrame();
    manager.OnEndFrame();
    EXPECT_EQ(manager.GetCount(), 2u);
    manager.OnEndFrame();
    EXPECT_EQ(manager.GetCount(), 1u);
    manager.Unregister(held);
}

TEST_F(RenderTargetsManagerTest, WithoutAgeingUnusedSetsStayUntilCapacityOrAForcedCollection) {
    RenderTargetsManager manager("Test", 2, -1);
    shared_ptr<RenderTargets> a = Register(manager, "a");
    shared_ptr<RenderTargets> b = Register(manager, "b");
    manager.Unregister(a);
    for (int i = 0; i < 5; ++i) manager.OnEndFrame();
    EXPECT_EQ(manager.GetCount(), 2u);
    // At capacity a request of another shape frees the unused entry.
    Texture::Desc bigger[2] = {m_colours[0], m_colours[1]};
    bigger[0].m_Width = 32;
    test::LogCapture log;
    shared_ptr<RenderTargets> c = manager.Register("c", TEXTURE_TYPE_2D, bigger, 1, Texture::Desc(), 0, true);
    EXPECT_TRUE(log.Contains("RenderTargetsManager has reached capacity while creating 'c' - attempting to free up an "
                             "unused entry..."));
    EXPECT_EQ(manager.GetCount(), 2u);
    EXPECT_EQ(manager.GetPeakUsage(), 2u);
    manager.Unregister(b);
    manager.Unregister(c);
    manager.GarbageCollect(true);
    EXPECT_EQ(manager.GetCount(), 0u);
}

TEST_F(RenderTargetsManagerTest, MisuseIsAnInvariantFailure) {
    test::AssertCapture asserts;
    { RenderTargetsManager tooShort("Test", 2, 1); }
    EXPECT_EQ(asserts.Count(), 1u);
    RenderTargetsManager manager("Test", 4, -1);
    shared_ptr<RenderTargets> empty;
    manager.Unregister(empty);
    EXPECT_EQ(asserts.Count(), 1u);
    shared_ptr<RenderTargets> set = Register(manager, "set");
    shared_ptr<RenderTargets> extra = set;
    manager.Unregister(set);
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(asserts.LastMessage(), "Render target " + extra->GetInfoString() +
                                         " was not unused (1 external refs) at call to Unregister - this could lead "
                                         "to leaks");
    extra.reset();
}

TEST_F(RenderTargetsManagerTest, TheReportListsEachSetAndTheTotal) {
    RenderTargetsManager empty("GlobalRTManager", 4, -1);
    EXPECT_EQ(empty.GetStats(), "\nGlobalRTManager Render Targets Summary: \n\n\tTotal RT Image Data Size: 0MB");
    shared_ptr<RenderTargets> set = Register(empty, "scene");
    const std::string report = empty.GetStats();
    EXPECT_NE(report.find("\n\tscene: (Refs: 2, GC frame count: 0)"), std::string::npos) << report;
    EXPECT_NE(report.find("\n\t\tColour Target 0: 16x8, "), std::string::npos) << report;
    EXPECT_NE(report.find("\n\n\tTotal RT Image Data Size: 0.00049MB"), std::string::npos) << report;
    empty.Unregister(set);
}

}  // namespace
}  // namespace tvk::render
