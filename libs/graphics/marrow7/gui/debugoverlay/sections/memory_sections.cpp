/*
 * Measures memory use in four sections and shows each as a history graph with coloured text lines.
 * Process memory is read in UpdateImpl, while the disk cache's activity and the heap counters are
 * sampled in UpdateOnMainLogic at tick intervals. The memory cache works the other way round:
 * DrawImpl reads the figures and the next UpdateImpl records them. Each DrawImpl formats the
 * stored figures, and the gradient calls take the value, then the bound that is red, then the
 * bound that is green.
 */
#include "graphics/marrow7/gui/debugoverlay/sections/memory_sections.h"

#include "cask/store/cask_disk_cache.h"
#include "cask/store/cask_memory_cache.h"
#include "cask/store/cask_resource_provider.h"
#include "framework/graphicsapp/graphics_app.h"
#include "graphics/marrow7/gui/debugoverlay/data_size.h"
#include "graphics/marrow7/gui/debugoverlay/debug_overlay.h"
#include "graphics/marrow7/mw7_core.h"
#include "hal/hardware/hardware_info.h"
#include "heap/heap_allocator_proxy.h"
#include "graphics/marrow7/gui/debugoverlay/gradient.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"

namespace tvk {

bool DebugOverlayMemory::UpdateImpl(uint64_t timeMs) {
    uint64_t current = 0;
    uint64_t peak = 0;
    // A failed reading returns before anything is stored or recorded, so the last good figures and
    // the graph stay as they were.
    if (!hardware::HardwareInfo::GetProcessMemoryBytes(current, peak, false)) return false;
    m_currentBytes = current;
    m_peakBytes = peak;
    // Kilobytes keep the sample inside an int32_t. The graph's ceiling of 2596864 KB is 2536 MB,
    // which as a byte count would already be past the int32_t limit.
    m_graph.RecordValue(timeMs, int32_t(current / 1024));
    m_graph.SetMaximum(MAXIMUM_KB);
    return true;
}

void DebugOverlayMemory::DrawImpl(int x, int y) {
    fixed_string<32> size;
    Text text;
    DataSizeString(size, m_currentBytes);
    text.sprintf("Memory: %s", size.c_str());
    DrawLine(0, text, RedGreenGradient(int(m_currentBytes / 1024), MAXIMUM_KB, 0), x, y);
    DataSizeString(size, m_peakBytes);
    text.sprintf("Peak Memory: %s", size.c_str());
    DrawLine(1, text, RedGreenGradient(int(m_peakBytes / 1024), MAXIMUM_KB, 0), x, y);
}

void DebugOverlayMemory::RegisterTweakyVars(tweak::Container& container) {
    container.AddCheckBox("Display Memory Usage", ShowFlag());
}

DebugOverlayMemoryCache::DebugOverlayMemoryCache(DebugOverlay& overlay, bool show)
    : DebugOverlayGraphSection(overlay, MEMORY_CACHE, show, 0, 1.0f),
      m_provider(&overlay.GetMW7Core().GetResourceProvider()) {}

// Records what the last DrawImpl stored. Before the first draw that is the starting 1 MB used of 1
// MB. The cast drops the fraction, so 37.9 MB goes into the graph as 37.
bool DebugOverlayMemoryCache::UpdateImpl(uint64_t timeMs) {
    m_graph.RecordValue(timeMs, int32_t(m_usageMB));
    m_graph.SetMaximum(int32_t(m_capacityMB));
    return true;
}

void DebugOverlayMemoryCache::DrawImpl(int x, int y) {
    // With no memory cache the previous figures are kept and drawn again.
    if (const CaskMemoryCache* cache = m_provider->GetMemoryCache()) {
        m_capacityMB = cache->GetCacheSize() >> 20;
        m_usageMB = float(double(cache->GetCacheUsageBytes()) / 1048576.0);
    }
    Text text;
    text.sprintf("Memory Cache: %.3fMb / %uMb", double(m_usageMB), m_capacityMB);
    const uint32_t colour = RedGreenGradient(int(m_usageMB), int(m_capacityMB), 0);
    DrawLine(0, text, colour, x, y);
    // The peak comes from the graph's whole-megabyte samples, so its decimals print as zeros even
    // when the usage line above shows a fraction.
    text.sprintf("Peak Usage : %.3fMb", double(m_graph.GetMax()));
    DrawLine(1, text, colour, x, y);
}

void DebugOverlayMemoryCache::RegisterTweakyVars(tweak::Container& container) {
    container.AddCheckBox("Display Memory Cache Usage", ShowFlag());
}

DebugOverlayDiskCache::DebugOverlayDiskCache(DebugOverlay& overlay, bool show)
    : DebugOverlayDiskCache(overlay, overlay.GetMW7Core().GetResourceProvider(), show) {}

DebugOverlayDiskCache::DebugOverlayDiskCache(DebugOverlay& overlay, CaskResourceProvider& provider, bool show)
    : DebugOverlayGraphSection(overlay, DISK_CACHE, show, 0, 1.0f), m_provider(&provider) {}

void DebugOverlayDiskCache::UpdateOnMainLogic(uint64_t timeMs) {
    ++m_ticks;
    CaskDiskCache* disk = m_provider->GetDiskCache();
    // Nine calls pass and the tenth samples. While there is no disk cache the counter is not
    // reset, so once it is past nine the first call that finds a cache samples at once.
    if (m_ticks <= 9 || disk == nullptr) return;
    m_ticks = 0;
    // Read once into a local because the graph and the per-tick rate both need it, and a second
    // read would find the count already emptied.
    const uint32_t activity = disk->GetActivity();  // clears the count
    m_graph.RecordValue(timeMs, int32_t(activity));
    m_graph.SetMaximum(1000);
    // An activity count of 250 becomes 25.0 per tick.
    m_activityPerTick = float(activity) * 0.1f;  // the count covers 10 ticks
}

bool DebugOverlayDiskCache::UpdateImpl(uint64_t /*timeMs*/) {
    if (const CaskDiskCache* disk = m_provider->GetDiskCache()) m_queueSize = uint32_t(disk->GetQueueSize());
    return true;
}

void DebugOverlayDiskCache::DrawImpl(int x, int y) {
    const CaskDiskCache* disk = m_provider->GetDiskCache();
    Text text;
    // The cache is looked up again at each draw and may be absent, so this test must come before
    // the usage and quota reads below.
    if (disk == nullptr) {
        text = "Disk Cache Not Available";
        DrawTextString(text, x, y, NOT_AVAILABLE_COLOUR, SHADOW, graphics::FontAlign::RIGHT_BOTTOM);
        return;
    }
    fixed_string<32> size;
    DataSizeString(size, disk->GetUsageBytes());
    text.sprintf("Disk Cache : %s", size.c_str());
    // A fuller cache is greener: it serves more without downloading.
    DrawLine(0, text, RedGreenGradient(int(disk->GetUsageBytes() >> 20), 0, int(disk->GetQuotaBytes() >> 20)), x, y);
    text.sprintf("Queue : %u", m_queueSize);
    DrawLine(1, text, RedGreenGradient(int(m_queueSize), 1000, 0), x, y);
    text.sprintf("Activity/Tick : %.3f", double(m_activityPerTick));
    DrawLine(2, text, RedGreenGradient(int(m_activityPerTick), 1000, 0), x, y);
}

void DebugOverlayDiskCache::RegisterTweakyVars(tweak::Container& container) {
    container.AddCheckBox("Display Disk Cache", ShowFlag());
}

uint32_t DebugOverlayAllocations::Source::GetLogicTick() const {
    GraphicsApp* app = GraphicsApp::Instance();
    // Without an application the tick stays 0, which never reaches the sampling threshold, so no
    // sample is taken.
    return app != nullptr ? app->GetLogicTick() : 0;
}
uint64_t DebugOverlayAllocations::Source::GetAllocations() const {
    return HeapAllocatorMonitorProxy::GetAllocationCount();
}
uint64_t DebugOverlayAllocations::Source::GetFrees() const { return HeapAllocatorMonitorProxy::GetFreeCount(); }

DebugOverlayAllocations::DebugOverlayAllocations(DebugOverlay& overlay, bool show)
    : DebugOverlayGraphSection(overlay, ALLOCATIONS, show, 0, 1.0f) {}

DebugOverlayAllocations::~DebugOverlayAllocations() = default;

void DebugOverlayAllocations::UpdateOnMainLogic(uint64_t timeMs) {
    const uint32_t tick = m_source->GetLogicTick();
    // At least SAMPLE_TICKS must pass between samples: after one at tick 10, ticks 11 to 14 return
    // here and 15 samples.
    if (tick < m_lastSampleTick + SAMPLE_TICKS) return;
    m_lastSampleTick = tick;
    const uint64_t allocations = m_source->GetAllocations();
    const uint64_t frees = m_source->GetFrees();
    // Differences of the low 32 bits stay right across a wrap of those bits.
    m_allocationsPerTick = (uint32_t(allocations) - uint32_t(m_allocationTotal)) / SAMPLE_TICKS;
    // Whole-number division drops the remainder, so 23 frees over 5 ticks show as 4.
    m_freesPerTick = (uint32_t(frees) - uint32_t(m_freeTotal)) / SAMPLE_TICKS;
    // The stored totals are replaced only after both differences are taken, as they are the
    // starting point of the next interval.
    m_allocationTotal = allocations;
    m_freeTotal = frees;
    m_graph.RecordValue(timeMs, int32_t(m_allocationsPerTick));
    m_graph.SetMaximum(500);
}

void DebugOverlayAllocations::DrawImpl(int x, int y) {
    Text text;
    text.sprintf("Alloc/tick : %d (%d avg)", int(m_allocationsPerTick), m_graph.GetMean());
    DrawLine(0, text, RedGreenGradient(int(m_allocationsPerTick), 500, 0), x, y);
    text.sprintf("Total : Alloc: %llu, Free: %llu", (unsigned long long)m_allocationTotal,
                 (unsigned long long)m_freeTotal);
    // This line prints the running totals but takes its colour from the free rate, which is not
    // printed anywhere.
    DrawLine(1, text, RedGreenGradient(int(m_freesPerTick), 500, 0), x, y);
    text.sprintf("Peak : %d/tick", m_graph.GetMax());
    DrawLine(2, text, RedGreenGradient(m_graph.GetMax(), 500, 0), x, y);
}

void DebugOverlayAllocations::RegisterTweakyVars(tweak::Container& container) {
    container.AddCheckBox("Display Allocations", ShowFlag());
}

}  // namespace tvk
