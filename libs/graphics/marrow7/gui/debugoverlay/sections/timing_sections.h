#pragma once
// The overlay's rate sections: frames per second of the main loop and of the
// render thread, logic loops per second, and the particle simulation and
// render figures. Each samples one value a frame into its graph; the
// displayed rates refresh only when their countdown (a quarter second by
// default) runs out.
#include <cstdint>

#include "graphics/marrow7/gui/debugoverlay/debug_overlay_section.h"
#include "math/scalar/histogram.h"

namespace tvk {

class FPSCounter;

// The main loop's frame counter: the application's, null without one.
FPSCounter* GetMainLoopFPSCounter();

class DebugOverlayFPS : public DebugOverlayGraphSection {
public:
    static constexpr uint32_t TEXT_COLOUR = 0x40FF40FFu;
    static constexpr int64_t DEFAULT_REFRESH_DELAY_NS = 250000000;

    DebugOverlayFPS(DebugOverlay& overlay, bool show, bool renderThread);

    bool UpdateImpl(uint64_t timeMs) override;
    void DrawImpl(int x, int y) override;
    void SetHeight(int lineHeight) override;
    void RegisterTweakyVars(tweak::Container& container) override;
    virtual const char* GetTitle() const = 0;
    virtual FPSCounter* GetFPSCounter() const = 0;

    bool IsRenderThread() const { return m_renderThread; }
    float GetDisplayedFPS() const { return m_displayedFPS; }
    int64_t GetRefreshDelayNS() const { return m_refreshDelay; }

    // What the tweak controls do (public for the tests): the counter's
    // changes go to the render thread for the render-thread section.
    void ApplySampleCount(uint32_t count);
    void ApplyRollingMeanMS(uint32_t ms);
    void ApplyReset();
    void SetRefreshDelaySeconds(float seconds);

private:
    template <class F>
    void ChangeCounter(F change);

    bool m_renderThread;
    int64_t m_refreshCountdown = 0;
    int64_t m_refreshDelay = DEFAULT_REFRESH_DELAY_NS;
    float m_displayedFPS = 0.0f;
    float m_msPerFrame = 0.0f;
    float m_avgFrameMS = 0.0f;
    float m_avgStarvationMS = 0.0f;
};

class DebugOverlayMainFPS : public DebugOverlayFPS {
public:
    explicit DebugOverlayMainFPS(DebugOverlay& overlay, bool show = true) : DebugOverlayFPS(overlay, show, false) {}
    const char* GetTitle() const override { return "Main"; }
    FPSCounter* GetFPSCounter() const override { return GetMainLoopFPSCounter(); }
};

class DebugOverlayRenderFPS : public DebugOverlayFPS {
public:
    explicit DebugOverlayRenderFPS(DebugOverlay& overlay, bool show = true) : DebugOverlayFPS(overlay, show, true) {}
    const char* GetTitle() const override { return "Render"; }
    // The primary render context's, null without a device, context or counter.
    FPSCounter* GetFPSCounter() const override;
};

class DebugOverlayLPS : public DebugOverlayGraphSection {
public:
    explicit DebugOverlayLPS(DebugOverlay& overlay, bool show = true);

    bool UpdateImpl(uint64_t timeMs) override;
    void DrawImpl(int x, int y) override;
    void RegisterTweakyVars(tweak::Container& container) override;
    // The counter whose logic rate is shown: the main loop's.
    virtual FPSCounter* GetCounter() const { return GetMainLoopFPSCounter(); }
    float GetDisplayedLPS() const { return m_displayedLPS; }

private:
    int64_t m_refreshCountdown = 0;
    int64_t m_refreshDelay = DebugOverlayFPS::DEFAULT_REFRESH_DELAY_NS;
    float m_displayedLPS = 0.0f;
};

class DebugOverlayParticlesSimulation : public DebugOverlayGraphSection {
public:
    explicit DebugOverlayParticlesSimulation(DebugOverlay& overlay, bool show = true)
        : DebugOverlayGraphSection(overlay, PARTICLES_SIMULATION, show, 0, 1.0f) {}

    bool UpdateImpl(uint64_t timeMs) override;
    void DrawImpl(int x, int y) override;
    void SetHeight(int lineHeight) override { SetHeights(lineHeight, 2 * lineHeight); }
    void RegisterTweakyVars(tweak::Container& container) override;
    const math::Histogram<uint32_t, 30>& GetLiveParticles() const { return m_liveParticles; }

private:
    math::Histogram<uint32_t, 30> m_liveParticles;
};

class DebugOverlayParticlesRender : public DebugOverlayGraphSection {
public:
    explicit DebugOverlayParticlesRender(DebugOverlay& overlay, bool show = true)
        : DebugOverlayGraphSection(overlay, PARTICLES_RENDER, show, 0, 1.0f) {}

    bool UpdateImpl(uint64_t timeMs) override;
    void DrawImpl(int x, int y) override;
    void SetHeight(int lineHeight) override { SetHeights(lineHeight, 2 * lineHeight); }
    void RegisterTweakyVars(tweak::Container& container) override;
    // Drawn, forward-culled and shadow-culled particles of the last frame.
    void UpdateHistogramData();

private:
    math::Histogram<uint32_t, 30> m_drawn;
    math::Histogram<uint32_t, 30> m_forwardCulled;
    math::Histogram<uint32_t, 30> m_shadowCulled;
};

}  // namespace tvk
