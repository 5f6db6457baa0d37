/*
 * Covers the life cycle of both singleton bases: registration by the constructor, lookup,
 * destruction through Destroy() or a direct delete, and the assertion on a second instance. The
 * registered pointer is static and shared by the tests of one type, so each test that creates an
 * instance also removes it before it ends; the checks for a null InstancePtr() rely on that.
 */
#include "tvl/singleton.h"

#include <gtest/gtest.h>

#include "assert_capture.h"

namespace {

struct Device : tvk::Singleton<Device> {
    static inline int s_destroyed = 0;
    ~Device() { ++s_destroyed; }
    int value = 3;
};

// The pointer is separate for each T, so this type stays without an instance whatever the Device
// tests do.
struct NeverCreated : tvk::Singleton<NeverCreated> {};

struct Manager : tvk::AutoSingleton<Manager> {
    static inline int s_created = 0;
    Manager() { ++s_created; }
};

TEST(SingletonTest, OwnerCreatedInstanceIsRegisteredAndDestroyed) {
    Device::s_destroyed = 0;
    EXPECT_EQ(Device::InstancePtr(), nullptr);
    Device* device = new Device;
    EXPECT_EQ(Device::InstancePtr(), device);
    EXPECT_EQ(&Device::Instance(), device);
    EXPECT_EQ(Device::Instance().value, 3);
    Device::Destroy();
    EXPECT_EQ(Device::s_destroyed, 1);
    EXPECT_EQ(Device::InstancePtr(), nullptr);
}

TEST(SingletonTest, SecondInstanceAssertsAndIsNotRegistered) {
    // With the capture in place the failed assertion is recorded and execution goes on, which lets
    // the second constructor finish and its effect be examined.
    tvk::test::AssertCapture capture;
    Device* first = new Device;
    Device* second = new Device;
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "!m_pSingleton");
    EXPECT_EQ(capture.LastMessage(), "Trying to create singleton twice");
    EXPECT_EQ(Device::InstancePtr(), first);
    // The base destructor releases the registered pointer only if it refers to the object being
    // destroyed, so first stays registered.
    delete second;
    EXPECT_EQ(Device::InstancePtr(), first);
    Device::Destroy();
}

TEST(SingletonTest, DeletingTheInstanceDirectlyUnregistersIt) {
    Device* device = new Device;
    delete device;
    EXPECT_EQ(Device::InstancePtr(), nullptr);
}

TEST(SingletonDeathTest, InstanceBeforeCreationAsserts) {
    // The statement runs in a child process, and the pattern is matched against what that process
    // writes to stderr before it dies.
    EXPECT_DEATH((void)NeverCreated::Instance(), "m_pSingleton != nullptr");
    EXPECT_DEATH((void)NeverCreated::Instance(), "No singleton at 0x");
}

TEST(AutoSingletonTest, CreatedOnDemandOnceAndAgainAfterDestroy) {
    Manager::s_created = 0;
    EXPECT_EQ(Manager::InstancePtr(), nullptr);
    Manager& first = Manager::Instance();
    EXPECT_EQ(&Manager::Instance(), &first);
    EXPECT_EQ(Manager::s_created, 1);
    Manager::Destroy();
    EXPECT_EQ(Manager::InstancePtr(), nullptr);
    // Destroy() left the pointer null, so this call constructs a new Manager and the count goes
    // from 1 to 2.
    Manager::Instance();
    EXPECT_EQ(Manager::s_created, 2);
    Manager::Destroy();
}

TEST(AutoSingletonTest, SecondConstructionAsserts) {
    tvk::test::AssertCapture capture;
    Manager& first = Manager::Instance();
    Manager* extra = new Manager;
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "!m_pSingleton");
    EXPECT_EQ(&Manager::Instance(), &first);
    // The extra object was never registered, so nothing else owns it and the test has to delete it
    // itself.
    delete extra;
    Manager::Destroy();
}

}  // namespace
