#pragma once
// The overlay's memory sections: the process's memory, the asset store's
// memory and disk caches, and the heap's allocation rates.
#include <cstdint>

#include "graphics/marrow7/gui/debugoverlay/data_recorder.h"
#include "graphics/marrow7/gui/debugoverlay/debug_overlay_section.h"

namespace tvk {

class CaskResourceProvider;

// Drawn only while the process's memory can be measured.
class DebugOverlayMemory : public DebugOverlayGraphSection {
public:
    static constexpr int32_t MAXIMUM_KB = 2596864;

    explicit DebugOverlayMemory(DebugOverlay& overlay, bool show = true)
        : DebugOverlayGraphSection(overlay, MEMORY, show, 0, 1.0f) {}
    bool UpdateImpl(uint64_t timeMs) override;
    void DrawImpl(int x, int y) override;
    void RegisterTweakyVars(tweak::Container& container) override;

private:
    uint64_t m_currentBytes = 0;
    uint64_t m_peakBytes = 0;
};

class DebugOverlayMemoryCache : public DebugOverlayGraphSection {
public:
    explicit DebugOverlayMemoryCache(DebugOverlay& overlay, bool show = true);
    bool UpdateImpl(uint64_t timeMs) override;
    void DrawImpl(int x, int y) override;
    void RegisterTweakyVars(tweak::Container& container) override;
    float GetUsageMB() const { return m_usageMB; }
    uint32_t GetCapacityMB() const { return m_capacityMB; }

private:
    CaskResourceProvider* m_provider;
    float m_usageMB = 1.0f;
    uint32_t m_capacityMB = 1;
};

// Activity is sampled every 10 logic ticks.
class DebugOverlayDiskCache : public DebugOverlayGraphSection {
public:
    static constexpr uint32_t NOT_AVAILABLE_COLOUR = 0xFF0000FFu;

    // The core's resource provider, or the one given.
    explicit DebugOverlayDiskCache(DebugOverlay& overlay, bool show = true);
    DebugOverlayDiskCache(DebugOverlay& overlay, CaskResourceProvider& provider, bool show = true);
    void UpdateOnMainLogic(uint64_t timeMs) override;
    bool UpdateImpl(uint64_t timeMs) override;
    void DrawImpl(int x, int y) override;
    void RegisterTweakyVars(tweak::Container& container) override;
    float GetActivityPerTick() const { return m_activityPerTick; }

private:
    CaskResourceProvider* m_provider;
    int32_t m_ticks = 0;
    uint32_t m_queueSize = 0;
    float m_activityPerTick = 0.0f;
};

// Allocation and free rates over every 5 logic ticks, from the heap's counters.
class DebugOverlayAllocations : public DebugOverlayGraphSection {
public:
    static constexpr uint32_t SAMPLE_TICKS = 5;
    // The logic tick and the heap's counters; the application's and the
    // heap's unless a test gives its own.
    struct Source {
        virtual ~Source() = default;
        virtual uint32_t GetLogicTick() const;
        virtual uint64_t GetAllocations() const;
        virtual uint64_t GetFrees() const;
    };

    explicit DebugOverlayAllocations(DebugOverlay& overlay, bool show = true);
    ~DebugOverlayAllocations() override;
    void UpdateOnMainLogic(uint64_t timeMs) override;
    bool UpdateImpl(uint64_t /*timeMs*/) override { return true; }
    void DrawImpl(int x, int y) override;
    void RegisterTweakyVars(tweak::Container& container) override;
    void SetSource(const Source* source) { m_source = source != nullptr ? source : &m_defaultSource; }
    uint32_t GetAllocationsPerTick() const { return m_allocationsPerTick; }
    uint32_t GetFreesPerTick() const { return m_freesPerTick; }

private:
    Source m_defaultSource;
    const Source* m_source = &m_defaultSource;
    DataRecorder<unsigned long long> m_recorder{0, 1.0f};
    uint64_t m_allocationTotal = 0;
    uint64_t m_freeTotal = 0;
    uint32_t m_allocationsPerTick = 0;
    uint32_t m_freesPerTick = 0;
    uint32_t m_lastSampleTick = 0;
};

}  // namespace tvk
