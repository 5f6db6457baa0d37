// GPU-memory zones: the tree they form, per-thread stacks and the scoped form.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "assert_capture.h"
#include "hal/render/debug/gpu_memory_zone.h"
#include "hal/render/device/render_device.h"
#include "hal/thread/this_thread.h"

namespace tvk::render {
namespace {

// Zones are opened and closed through the scoped form and observed through the device's
// current-zone pointer. Each test gets a fresh device and so a fresh tree under the root zone; no
// GL context is created. Zones stay in the tree after their scope ends, so pointers to them are
// compared later, while the stack of open zones belongs to the calling thread. The last two tests
// use no device: one checks the name hash, the other a scope opened with no device present.
class GPUMemoryZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        this_thread::SetMainThread(true);
        // The pointer is not kept: the device is reached through Instance() and ended by Destroy()
        // in TearDown. The last test relies on that to find no instance.
        new RenderDevice();
    }
    void TearDown() override { RenderDevice::Destroy(); }
    RenderDevice& Device() { return RenderDevice::Instance(); }
};

TEST_F(GPUMemoryZoneTest, OutsideEveryZoneTheRootIsCurrent) {
    GPUMemoryAllocatorZone* root = Device().GetRootMemoryZone();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "RootZone");
    EXPECT_EQ(Device().GetCurrentMemoryZone(), root);

    // The worker has opened nothing, so its empty stack yields the root. The pointer is read after
    // join, which orders the write before the read.
    GPUMemoryAllocatorZone* seenOnWorker = nullptr;
    std::thread worker([&] { seenOnWorker = Device().GetCurrentMemoryZone(); });
    worker.join();
    EXPECT_EQ(seenOnWorker, root);
}

TEST_F(GPUMemoryZoneTest, ScopedZonesNestAndReopenTheSameZone) {
    GPUMemoryAllocatorZone* root = Device().GetRootMemoryZone();
    GPUMemoryAllocatorZone* first = nullptr;
    GPUMemoryAllocatorZone* nested = nullptr;
    {
        // The name is formatted first, so "Frame%d" with 1 opens "Frame1", and the plain literal
        // "Frame1" below finds the same zone.
        ScopedGPUMemoryZone zone("Frame%d", 1);
        first = Device().GetCurrentMemoryZone();
        EXPECT_EQ(first->GetName(), "Frame1");
        EXPECT_EQ(first->GetParent(), root);
        {
            ScopedGPUMemoryZone inner("Atlas");
            nested = Device().GetCurrentMemoryZone();
            EXPECT_EQ(nested->GetParent(), first);
        }
        EXPECT_EQ(Device().GetCurrentMemoryZone(), first);
    }
    EXPECT_EQ(Device().GetCurrentMemoryZone(), root);
    {
        ScopedGPUMemoryZone again("Frame1");
        EXPECT_EQ(Device().GetCurrentMemoryZone(), first);
    }
    // The same name under another parent is another zone.
    {
        ScopedGPUMemoryZone atlas("Atlas");
        EXPECT_NE(Device().GetCurrentMemoryZone(), nested);
        EXPECT_EQ(Device().GetCurrentMemoryZone()->GetParent(), root);
    }
    // Children are listed newest first.
    std::string names;
    root->ProcessChildren([&](const GPUMemoryAllocatorZone& child) { names += child.GetName() + ";"; });
    // Frame1 was made before the root-level Atlas, so it comes second. The Atlas inside Frame1 is
    // not the root's child and does not appear.
    EXPECT_EQ(names, "Atlas;Frame1;");
}

TEST_F(GPUMemoryZoneTest, ZoneAlreadyOnTheStackIsRefused) {
    ScopedGPUMemoryZone outer("A");
    GPUMemoryAllocatorZone* a = Device().GetCurrentMemoryZone();
    {
        test::AssertCapture capture;
        // The destructor of this refused scope runs at the closing brace and must not pop A, which
        // the outer scope still owns.
        ScopedGPUMemoryZone again("A");
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.LastMessage(), "Attempting to push zone that is already on the stack");
        EXPECT_EQ(Device().GetCurrentMemoryZone(), a);
    }
    // The refused scope popped nothing on its way out.
    EXPECT_EQ(Device().GetCurrentMemoryZone(), a);
}

TEST_F(GPUMemoryZoneTest, ZonesArePerThread) {
    ScopedGPUMemoryZone mainZone("MainOnly");
    GPUMemoryAllocatorZone* onWorker = nullptr;
    std::thread worker([&] {
        ScopedGPUMemoryZone zone("Worker");
        onWorker = Device().GetCurrentMemoryZone();
    });
    worker.join();
    ASSERT_NE(onWorker, nullptr);
    // MainOnly is open on the main thread all this while, yet the worker's zone hangs from the
    // root: parents come from the opening thread's stack.
    EXPECT_EQ(onWorker->GetParent(), Device().GetRootMemoryZone());
    EXPECT_EQ(Device().GetCurrentMemoryZone()->GetName(), "MainOnly");
}

TEST_F(GPUMemoryZoneTest, LongNamesAreCut) {
    const std::string longName(600, 'z');
    ScopedGPUMemoryZone zone("%s", longName.c_str());
    // A name of 600 characters keeps its first 511.
    EXPECT_EQ(Device().GetCurrentMemoryZone()->GetName(), longName.substr(0, 511));
}

TEST(GPUMemoryZoneHash, IsFnv1OverTheName) {
    // An empty name goes through no hashing step, so the starting value comes back unchanged.
    EXPECT_EQ(GPUMemoryAllocatorZoneMonitor::HashZoneName(""), 2166136261u);
    // FNV-1 (multiply, then xor) of "a".
    EXPECT_EQ(GPUMemoryAllocatorZoneMonitor::HashZoneName("a"), uint64_t((2166136261u * 16777619u) ^ 'a'));
}

TEST(GPUMemoryZoneNoDevice, ScopedZoneWithoutDeviceDoesNothing) {
    ASSERT_EQ(RenderDevice::InstancePtr(), nullptr);
    // The check is that both the constructor and the destructor run to the end with no device.
    ScopedGPUMemoryZone zone("Nowhere");
}

}  // namespace
}  // namespace tvk::render
