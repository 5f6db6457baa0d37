// Device-loss, window-resize and end-of-frame notifications: order,
// registration rules and changes made from inside a notification.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "hal/render/device/render_device.h"
#include "render_test_fixture.h"

namespace tvk::render {
namespace {

// Checks who hears of a device loss, a window resize or the end of a frame, and in what order. The
// callbacks and hooks append their names to one global list when the device calls them, and the
// tests on order compare that list with the names they expect. A pass is set off through the
// primary context's Shutdown or UpdateBackBufferSize, or through the device's OnEndFrame. The
// fixture empties the list before a test begins, so a test that runs two passes and checks both
// empties it again in between.
std::vector<std::string> g_calls;
using Calls = std::vector<std::string>;

// Loss and resize write the same name, so the list shows order but not which notification came.
// m_onLost runs after the name is written: what it changes falls in the middle of the pass, behind
// this callback's own entry.
class NamedCallback : public RenderDeviceCallback {
public:
    NamedCallback(const char* name, int priority, bool registerNow = true)
        : RenderDeviceCallback(registerNow, priority), m_name(name) {}
    void OnDeviceLost() override {
        g_calls.push_back(m_name);
        if (m_onLost) m_onLost();
    }
    void OnWindowResize(const math::Rect<unsigned int>&) override { g_calls.push_back(m_name); }
    std::string m_name;
    std::function<void()> m_onLost;
};

class NamedHook : public RenderDeviceOnEndFrame {
public:
    explicit NamedHook(const char* name, bool registerNow = true) : RenderDeviceOnEndFrame(registerNow), m_name(name) {}
    void OnEndFrame() override {
        g_calls.push_back(m_name);
        if (m_onEndFrame) m_onEndFrame();
    }
    std::string m_name;
    std::function<void()> m_onEndFrame;
};

class DeviceCallbacksTest : public test::RenderDeviceFixture {
protected:
    void SetUp() override {
        RenderDeviceFixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before contexts are made.
        if (IsSkipped()) return;
        g_calls.clear();
        ASSERT_TRUE(CreateContexts());
    }
};

TEST_F(DeviceCallbacksTest, DeviceLossRunsByPriorityThenRegistrationOrder) {
    NamedCallback late1("p3-first", 3);
    NamedCallback early("p0", 0);
    NamedCallback late2("p3-second", 3);
    NamedCallback middle("p1", 1);
    Primary().Shutdown();
    EXPECT_EQ(g_calls, (Calls{"p0", "p1", "p3-first", "p3-second"}));
}

// The unregistration happens while the pass stands at priority 0, before it has reached 2. The
// pass must go on to "third" all the same.
TEST_F(DeviceCallbacksTest, UnregisteringDuringLossSkipsTheCallbackUntilAfterThePass) {
    NamedCallback first("first", 0);
    NamedCallback second("second", 2);
    NamedCallback third("third", 3);
    first.m_onLost = [&second] { second.UnregisterRenderDeviceCallback(); };
    Primary().Shutdown();
    EXPECT_EQ(g_calls, (Calls{"first", "third"}));
    EXPECT_FALSE(second.IsRegistered());
}

TEST_F(DeviceCallbacksTest, UnregisteredDuringLossIsGoneAfterThePass) {
    auto second = std::make_unique<NamedCallback>("second", 2);
    NamedCallback first("first", 0);
    first.m_onLost = [&second] { second->UnregisterRenderDeviceCallback(); };
    // A resize pass first shows both registered; after a loss pass (which
    // removes "second" on the way) nothing calls it any more.
    Primary().UpdateBackBufferSize(true);
    EXPECT_EQ(g_calls, (Calls{"first", "second"}));
    g_calls.clear();
    Primary().Shutdown();
    second.reset();
    EXPECT_EQ(g_calls, (Calls{"first"}));
}

TEST_F(DeviceCallbacksTest, RegisteringDuringLossIsRefused) {
    NamedCallback first("first", 1);
    std::unique_ptr<NamedCallback> late;
    test::AssertCapture capture;
    // The registration is tried by the constructor, inside the pass. The object itself still comes
    // to exist; it is just never called.
    first.m_onLost = [&late] { late = std::make_unique<NamedCallback>("late", 1); };
    Primary().Shutdown();
    ASSERT_GE(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].message, "Attempting to change device reset callback list while iterating over it");
    EXPECT_EQ(g_calls, (Calls{"first"}));
}

TEST_F(DeviceCallbacksTest, WindowResizeRunsByPriority) {
    NamedCallback b("b", 2);
    NamedCallback a("a", 0);
    NamedCallback c("c", 2);
    Primary().UpdateBackBufferSize(true);
    EXPECT_EQ(g_calls, (Calls{"a", "b", "c"}));
}

// The first registration's 1 replaces the constructor's 3, and the 0 of the second is ignored. At
// 1 "twice" is called ahead of "later" at 2, although it was registered after it.
TEST_F(DeviceCallbacksTest, SecondRegistrationAddsNoCallAndKeepsThePriority) {
    NamedCallback later("later", 2);
    NamedCallback twice("twice", 3, false);
    twice.RegisterRenderDeviceCallback(1);
    twice.RegisterRenderDeviceCallback(0);
    EXPECT_EQ(twice.GetPriority(), 1);
    Primary().UpdateBackBufferSize(true);
    EXPECT_EQ(g_calls, (Calls{"twice", "later"}));
}

TEST_F(DeviceCallbacksTest, CallbackOutlivingTheDeviceSkipsUnregistration) {
    auto survivor = std::make_unique<NamedCallback>("survivor", 1);
    auto hook = std::make_unique<NamedHook>("hook");
    Primary().Shutdown();
    RenderDevice::Destroy();
    // Opened after the device is gone, so that it counts just what the two destructors raise.
    test::AssertCapture capture;
    survivor.reset();
    hook.reset();
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(DeviceCallbacksTest, HooksRunFromLastToFirst) {
    NamedHook a("A"), b("B"), c("C");
    Device().OnEndFrame();
    EXPECT_EQ(g_calls, (Calls{"C", "B", "A"}));
}

TEST_F(DeviceCallbacksTest, UnregisteringMovesTheLastHookIntoItsPlace) {
    auto a = std::make_unique<NamedHook>("A");
    NamedHook b("B"), c("C");
    a.reset();  // the list becomes C, B
    Device().OnEndFrame();
    EXPECT_EQ(g_calls, (Calls{"B", "C"}));
}

TEST_F(DeviceCallbacksTest, HookRegisteredDuringThePassRunsFromTheNextFrame) {
    std::unique_ptr<NamedHook> added;
    NamedHook a("A");
    a.m_onEndFrame = [&added] {
        // The guard keeps the second frame from making another hook, which would destroy the one
        // under test.
        if (!added) added = std::make_unique<NamedHook>("added");
    };
    Device().OnEndFrame();
    EXPECT_EQ(g_calls, (Calls{"A"}));
    g_calls.clear();
    Device().OnEndFrame();
    EXPECT_EQ(g_calls, (Calls{"added", "A"}));
}

TEST_F(DeviceCallbacksTest, HookUnregisteredDuringThePassIsNotCalled) {
    auto a = std::make_unique<NamedHook>("A");
    NamedHook b("B");
    // Destroying the hook also unregisters it. B, registered last, runs first, so A goes before
    // its turn comes, and B must not come up twice.
    b.m_onEndFrame = [&a] { a.reset(); };
    Device().OnEndFrame();
    EXPECT_EQ(g_calls, (Calls{"B"}));
}

TEST_F(DeviceCallbacksTest, SecondHookRegistrationAddsNoCall) {
    NamedHook a("A");
    a.RegisterOnEndFrame();
    Device().OnEndFrame();
    EXPECT_EQ(g_calls, (Calls{"A"}));
}

TEST_F(DeviceCallbacksTest, NullRegistrationsAreAssertions) {
    test::AssertCapture capture;
    Device().RegisterCallback(nullptr);
    Device().UnregisterCallback(nullptr);
    Device().RegisterOnEndFrame(nullptr);
    Device().UnregisterOnEndFrame(nullptr);
    // One assertion for each call, in call order: entries 0 and 2 belong to the two registrations.
    ASSERT_EQ(capture.Count(), 4u);
    EXPECT_EQ(capture.Asserts()[0].expression, "pDeviceCallback");
    EXPECT_EQ(capture.Asserts()[2].expression, "pDeviceOnEndFrame");
}

}  // namespace
}  // namespace tvk::render
