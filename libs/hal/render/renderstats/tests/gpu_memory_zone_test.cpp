// GPU-memory zones: the tree they form, per-thread stacks and the scoped form.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "assert_capture.h"
#include "hal/render/renderstats/gpu_memory_tracking_entry.h"
#include "hal/render/renderstats/gpu_memory_zone.h"
#include "log_capture.h"
#include "hal/render/device/render_device.h"
#include "hal/thread/this_thread.h"

namespace tvk::render {
namespace {

class GPUMemoryZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Goes before the device is made, because the zone monitor asserts that it is built on the
        // main thread.
        this_thread::SetMainThread(true);
        new RenderDevice();
    }
    // Each test gets a fresh device, so zones and totals from one test cannot leak into the next.
    void TearDown() override { RenderDevice::Destroy(); }
    RenderDevice& Device() { return RenderDevice::Instance(); }
};

TEST_F(GPUMemoryZoneTest, OutsideEveryZoneTheRootIsCurrent) {
    GPUMemoryAllocatorZone* root = Device().GetRootMemoryZone();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "RootZone");
    EXPECT_EQ(Device().GetCurrentMemoryZone(), root);

    GPUMemoryAllocatorZone* seenOnWorker = nullptr;
    // The worker has pushed nothing, so its stack is empty and the lookup falls back to the root.
    // The join comes before the read, so the pointer is not raced on.
    std::thread worker([&] { seenOnWorker = Device().GetCurrentMemoryZone(); });
    worker.join();
    EXPECT_EQ(seenOnWorker, root);
}

// Compares zone addresses rather than names, since the point is that a reopened zone is the same
// object and keeps its charges.
TEST_F(GPUMemoryZoneTest, ScopedZonesNestAndReopenTheSameZone) {
    GPUMemoryAllocatorZone* root = Device().GetRootMemoryZone();
    GPUMemoryAllocatorZone* first = nullptr;
    GPUMemoryAllocatorZone* nested = nullptr;
    {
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
        // The name was formatted from "Frame%d" before and is spelled out now; only the resulting
        // text and the parent matter for the lookup.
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
    // Visits direct children only, so the "Atlas" inside "Frame1" is absent. The "Atlas" below the
    // root was made last and therefore comes first.
    root->ProcessChildren([&](const GPUMemoryAllocatorZone& child) { names += child.GetName() + ";"; });
    EXPECT_EQ(names, "Atlas;Frame1;");
}

TEST_F(GPUMemoryZoneTest, ZoneAlreadyOnTheStackIsRefused) {
    ScopedGPUMemoryZone outer("A");
    GPUMemoryAllocatorZone* a = Device().GetCurrentMemoryZone();
    {
        // Declared before the refused zone, so it is still capturing when that zone is destroyed;
        // an assertion raised by the destructor would not escape it.
        test::AssertCapture capture;
        ScopedGPUMemoryZone again("A");
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.LastMessage(), "Attempting to push zone that is already on the stack");
        EXPECT_EQ(Device().GetCurrentMemoryZone(), a);
    }
    // The refused scope popped nothing on its way out.
    EXPECT_EQ(Device().GetCurrentMemoryZone(), a);
}

TEST_F(GPUMemoryZoneTest, ZonesArePerThread) {
    // Stays open while the worker runs, to show that the worker's zone hangs below the root and
    // not below this one.
    ScopedGPUMemoryZone mainZone("MainOnly");
    GPUMemoryAllocatorZone* onWorker = nullptr;
    std::thread worker([&] {
        ScopedGPUMemoryZone zone("Worker");
        onWorker = Device().GetCurrentMemoryZone();
    });
    // The worker's scope has closed by now, but the zone itself belongs to the device, so the
    // pointer can still be read.
    worker.join();
    ASSERT_NE(onWorker, nullptr);
    EXPECT_EQ(onWorker->GetParent(), Device().GetRootMemoryZone());
    EXPECT_EQ(Device().GetCurrentMemoryZone()->GetName(), "MainOnly");
}

TEST_F(GPUMemoryZoneTest, LongNamesAreCut) {
    const std::string longName(600, 'z');
    ScopedGPUMemoryZone zone("%s", longName.c_str());
    // The buffer has 512 bytes and one goes to the terminator, so 511 of the 600 characters
    // remain.
    EXPECT_EQ(Device().GetCurrentMemoryZone()->GetName(), longName.substr(0, 511));
}

TEST(GPUMemoryZoneHash, IsFnv1OverTheName) {
    // With no bytes to mix in, the result is the offset basis itself.
    EXPECT_EQ(GPUMemoryAllocatorZoneMonitor::HashZoneName(""), 2166136261u);
    // FNV-1 (multiply, then xor) of "a".
    EXPECT_EQ(GPUMemoryAllocatorZoneMonitor::HashZoneName("a"), uint64_t((2166136261u * 16777619u) ^ 'a'));
}

// Uses no fixture, so no device exists. The constructor returns before pushing and leaves m_pushed
// false, which makes the destructor return as well.
TEST(GPUMemoryZoneNoDevice, ScopedZoneWithoutDeviceDoesNothing) {
    ASSERT_EQ(RenderDevice::InstancePtr(), nullptr);
    ScopedGPUMemoryZone zone("Nowhere");
}

// Both zones are opened below the root, so they have the same parent and hash and land under one
// lookup key. Only the name comparison in CreateZone tells them apart.
TEST_F(GPUMemoryZoneTest, NamesSharingAHashAreTwoZones) {
    // "zone129599" and "zone732382" have the same 32-bit FNV-1 hash.
    ASSERT_EQ(GPUMemoryAllocatorZoneMonitor::HashZoneName("zone129599"),
              GPUMemoryAllocatorZoneMonitor::HashZoneName("zone732382"));
    GPUMemoryAllocatorZone* a = nullptr;
    GPUMemoryAllocatorZone* b = nullptr;
    {
        ScopedGPUMemoryZone zone("zone129599");
        a = Device().GetCurrentMemoryZone();
    }
    {
        ScopedGPUMemoryZone zone("zone732382");
        b = Device().GetCurrentMemoryZone();
    }
    // The zones are made one after the other, so the second lookup does meet the first zone and
    // has to reject it.
    ASSERT_NE(a, b);
    EXPECT_EQ(a->GetName(), "zone129599");
    EXPECT_EQ(b->GetName(), "zone732382");
}

// Registers inside a scope and unregisters outside it, where the root is current. The bytes must
// leave the zone that was charged, not the current one.
TEST_F(GPUMemoryZoneTest, AllocationStaysChargedToItsZoneAfterTheScope) {
    GPUMemoryTrackingEntry entry;
    GPUMemoryAllocatorZone* charged = nullptr;
    {
        ScopedGPUMemoryZone zone("TextureAtlas");
        charged = entry.Register("Texture2D", 4096);
    }
    ASSERT_NE(charged, nullptr);
    EXPECT_EQ(charged->GetName(), "TextureAtlas");
    EXPECT_EQ(charged->GetExclusiveMemory(), 4096u);
    EXPECT_EQ(Device().GetTotalAllocatedGPUMemory(), 4096u);
    // The root holds nothing itself; the 4096 bytes reach it through the inclusive sum of its
    // child.
    EXPECT_EQ(Device().GetRootMemoryZone()->GetInclusiveMemory(), 4096u);
    entry.Unregister();  // outside the zone now
    EXPECT_EQ(charged->GetExclusiveMemory(), 0u);
    EXPECT_EQ(charged->GetExclusiveAllocations(), 0);
    EXPECT_EQ(Device().GetTotalAllocatedGPUMemory(), 0u);
    // The type stays listed at 0.
    EXPECT_EQ(charged->GetExclusiveObjectMemory().count("Texture2D"), 1u);
}

TEST_F(GPUMemoryZoneTest, ZeroSizesAreNotTrackedAndNullTypesAreUnknown) {
    GPUMemoryTrackingEntry empty;
    // A size of 0 charges no zone, and unregistering such an entry must leave the total at 0.
    EXPECT_EQ(empty.Register("Texture2D", 0), nullptr);
    empty.Unregister();
    EXPECT_EQ(Device().GetTotalAllocatedGPUMemory(), 0u);
    GPUMemoryTrackingEntry unnamed;
    GPUMemoryAllocatorZone* zone = unnamed.Register(nullptr, 10);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetExclusiveObjectMemory().count("Unknown"), 1u);
    // Registering again first gives back the earlier bytes.
    unnamed.Register(nullptr, 30);
    // 30 and not 40: the first 10 bytes were returned before the new size was charged.
    EXPECT_EQ(Device().GetTotalAllocatedGPUMemory(), 30u);
    GPUMemoryTrackingEntry moved(std::move(unnamed));
    // The moved-from entry must let go of its zone, or two entries would stand for the same 30
    // bytes.
    EXPECT_EQ(unnamed.GetZone(), nullptr);
    EXPECT_EQ(moved.GetSize(), 30u);
}

// The recorder is on only while "World" is charged with 1 MB. The 1.5 MB texture comes after it is
// off and outside any scope, so it goes to the root.
TEST_F(GPUMemoryZoneTest, RecordersAndTheReport) {
    Device().EnableGPUMemoryRecorder("Load");
    GPUMemoryTrackingEntry a, b;
    {
        ScopedGPUMemoryZone zone("World");
        a.Register("VertexBuffer", 1048576);
    }
    Device().DisableGPUMemoryRecorder("Load");
    b.Register("Texture2D", 1572864);
    test::LogCapture log;
    Device().PrintMemoryUsageToConsole();
    EXPECT_TRUE(log.Contains("GPU Memory Report"));
    // Exclusive is 1572864 / 1048576 = 1.50; inclusive adds the 1.00 of "World".
    EXPECT_TRUE(log.Contains("<RootZone, Exclusive GPU Memory: 1.50Mb, Inclusive GPU Memory: 2.50Mb>"));
    EXPECT_TRUE(log.Contains("\t<World, Exclusive GPU Memory: 1.00Mb, Inclusive GPU Memory: 1.00Mb>"));
    // One tab for the depth of "World" and two for the object line.
    EXPECT_TRUE(log.Contains("\t\t\tVertexBuffer Memory: 1.00Mb"));
    EXPECT_TRUE(log.Contains("Memory Recorders:"));
    EXPECT_TRUE(log.Contains("\t<Load>"));
    EXPECT_FALSE(log.Contains("\t\tTexture2D Memory: 1.50Mb\n\t<"));
    a.Unregister();
    b.Unregister();
    test::LogCapture after;
    Device().PrintMemoryUsageToConsole();
    EXPECT_FALSE(after.Contains("<World"));  // nothing live below it
    // The disabled recorder keeps what it held when it was disabled.
    EXPECT_TRUE(after.Contains("\t<Load>"));
    // With both entries gone no zone has live allocations, so this line can come only from the
    // recorder.
    EXPECT_TRUE(after.Contains("\t\tVertexBuffer Memory: 1.00Mb"));
}

// No recorder was ever enabled on this fresh device, so the section heading itself must be
// missing.
TEST_F(GPUMemoryZoneTest, WithoutRecordersTheReportHasNoRecorderSection) {
    test::LogCapture log;
    GPUMemoryReportToConsole();
    EXPECT_TRUE(log.Contains("GPU Memory Report"));
    EXPECT_FALSE(log.Contains("Memory Recorders:"));
}

}  // namespace
}  // namespace tvk::render
