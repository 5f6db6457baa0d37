/*
 * Samples loop rates and particle counts into graphs and prints them as coloured text lines. In
 * each section UpdateImpl records one value per call and DrawImpl formats what was recorded,
 * together with figures read directly from the counter or the particle metrics. The FPS and LPS
 * sections also hold back their printed rate with a countdown fed by frame durations, so the
 * digits stay readable while the graph takes every sample. Tweak controls act on the frame counter
 * through one helper, which picks the thread on which the change runs.
 */
#include "graphics/marrow7/gui/debugoverlay/sections/timing_sections.h"

#include <algorithm>

#include "framework/graphicsapp/graphics_app.h"
#include "graphics/marrow7/gui/debugoverlay/debug_overlay.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "graphics/marrow7/particles/particle_system_renderer.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/time/fps_counter.h"
#include "graphics/marrow7/gui/debugoverlay/gradient.h"
#include "tweaky/button.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"
#include "tweaky/slider.h"

namespace tvk {

FPSCounter* GetMainLoopFPSCounter() {
    GraphicsApp* app = GraphicsApp::Instance();
    return app != nullptr ? &app->GetFPSCounter() : nullptr;
}

DebugOverlayFPS::DebugOverlayFPS(DebugOverlay& overlay, bool show, bool renderThread)
    : DebugOverlayGraphSection(overlay, FPS, show, 0, 1.0f), m_renderThread(renderThread) {
    m_graph.SetHighIsGood();
}

// The contracted height is one text line plus 2 pixels, the expanded one four of those plus 2. For
// a line height of 16 that gives 18 and 74.
void DebugOverlayFPS::SetHeight(int lineHeight) {
    const int contracted = lineHeight + 2;
    SetHeights(contracted, 4 * contracted + 2);
}

bool DebugOverlayFPS::UpdateImpl(uint64_t timeMs) {
    if (FPSCounter* counter = GetFPSCounter()) {
        // The counter's first frame has no duration, so no rate to draw.
        if (counter->HasFrameDuration()) m_graph.RecordValue(timeMs, int32_t(counter->GetImmediateFPS()));
        m_graph.SetMaximum(80);
        Show();
    } else {
        // Dropping the old samples keeps the lowest and peak lines, which DrawImpl reads from the
        // graph, from mixing values of a vanished counter with those of a later one.
        m_graph.Reset();
        Hide();
    }
    return true;
}

void DebugOverlayFPS::DrawImpl(int x, int y) {
    const char* title = GetTitle();
    FPSCounter* counter = GetFPSCounter();
    Text text;
    if (counter == nullptr) {
        text.sprintf("%s FPS: N/A", title);
        DrawLine(0, text, TEXT_COLOUR, x, y);
        return;
    }
    // The countdown is in nanoseconds and starts at 0, so the first draw with a counter refreshes
    // at once. With the default delay and frames of 20 ms, the printed rate then changes every
    // 13th draw: 12 frames leave 10 ms, the 13th takes it below 1. A delay of 0 refreshes at each
    // draw.
    m_refreshCountdown -= int64_t(counter->GetLastFrameDurationNS());
    if (m_refreshCountdown < 1) {
        m_displayedFPS = counter->GetFPS();
        // Derived from the held rate and not from the last frame, so the two numbers in the line
        // agree: 50 FPS prints as 20.00ms.
        m_msPerFrame = 1000.0f / m_displayedFPS;
        m_avgFrameMS = counter->GetAvgFrameDurationMS();
        m_avgStarvationMS = counter->GetAvgStarvationDurationMS();
        m_refreshCountdown = m_refreshDelay;
    }
    // The fraction is cut off for the colours only, while the text keeps one decimal: 59.9 is
    // printed as such but coloured as 59.
    const int rate = int(m_displayedFPS);
    const int32_t mean = counter->GetRollingMeanFPS();
    // A mean of 0 stands for no figures yet, and the bracket is left out. Mean, best and worst are
    // read at each draw and are not held back by the countdown.
    if (mean != 0) {
        const int32_t best = counter->GetBestFPS();
        const int32_t worst = counter->GetWorstFPS();
        text.sprintf("%s FPS: <col=%X>%.1f (%.2fms)</col> [Mean:<col=%X>%u</col>, Best:<col=%X>%u</col>, "
                     "Worst:<col=%X>%u</col>]",
                     title, RedGreenTagColour(rate, 0, 60), double(m_displayedFPS), double(m_msPerFrame),
                     RedGreenTagColour(mean, 0, 60), uint32_t(mean), RedGreenTagColour(best, 0, 60), uint32_t(best),
                     RedGreenTagColour(worst, 0, 60), uint32_t(worst));
    } else {
        text.sprintf("%s FPS: <col=%X>%.1f (%.2fms)", title, RedGreenTagColour(rate, 0, 60), double(m_displayedFPS),
                     double(m_msPerFrame));
    }
    DrawLine(0, text, TEXT_COLOUR, x, y);
    text.sprintf("%s duration: %.2fms", title, double(m_avgFrameMS));
    DrawLine(1, text, RedGreenGradient(rate, 0, 60), x, y, true);
    text.sprintf("%s starvation: %.2fms", title, double(m_avgStarvationMS));
    // The limits are reversed against the lines above because less starvation is better: 0 ms gets
    // the colour that 60 FPS gets, and 10 ms the one of 0 FPS.
    DrawLine(2, text, RedGreenGradient(int(m_avgStarvationMS), 10, 0), x, y, true);
    text.sprintf("Lowest %s FPS: %d", title, m_graph.GetMin());
    // DrawLine tells whether the line was drawn. While the section is still growing and this line
    // is not visible, the one below it cannot be either, so it is not even formatted.
    if (DrawLine(3, text, RedGreenGradient(m_graph.GetMin(), 0, 60), x, y)) {
        text.sprintf("Peak %s FPS: %d", title, m_graph.GetMax());
        DrawLine(4, text, RedGreenGradient(m_graph.GetMax(), 0, 60), x, y);
    }
}

// Runs a change on the section's counter, directly for the main loop and through the render device
// for the render thread. The change is captured by value, so it does not depend on this call's
// locals. The counter is looked up again inside the render-thread work instead of passing the
// pointer found here, and a null there skips the change.
template <class F>
void DebugOverlayFPS::ChangeCounter(F change) {
    if (GetFPSCounter() == nullptr) return;
    if (!m_renderThread) {
        change(*GetFPSCounter());
        return;
    }
    // The render thread's counter is changed on its own thread only.
    render::RenderDevice* device = render::RenderDevice::InstancePtr();
    if (device == nullptr) return;
    DebugOverlayFPS* self = this;
    device->RunOnRenderThread([self, change](render::RenderContext&) {
        if (FPSCounter* counter = self->GetFPSCounter()) change(*counter);
    });
}

void DebugOverlayFPS::ApplySampleCount(uint32_t count) {
    ChangeCounter([count](FPSCounter& counter) { counter.SetFPSSampleCount(count); });
}

void DebugOverlayFPS::ApplyRollingMeanMS(uint32_t ms) {
    ChangeCounter([ms](FPSCounter& counter) { counter.SetRollingMeanDurationMS(ms); });
}

// The first check leaves the graph as it is when there is no counter to reset. The graph belongs
// to the section and is cleared right here, even where the counter's own reset goes through the
// render thread.
void DebugOverlayFPS::ApplyReset() {
    if (GetFPSCounter() == nullptr) return;
    ChangeCounter([](FPSCounter& counter) { counter.Reset(); });
    m_graph.Reset();
}

// Seconds become whole nanoseconds in double precision, since a float cannot hold such counts
// exactly: 0.25 gives 250000000. Restarting the countdown makes the new delay count from now, so a
// long old delay need not run out first.
void DebugOverlayFPS::SetRefreshDelaySeconds(float seconds) {
    m_refreshDelay = int64_t(double(seconds) * 1000000000.0);
    m_refreshCountdown = m_refreshDelay;
}

void DebugOverlayFPS::RegisterTweakyVars(tweak::Container& container) {
    fixed_string<64> name;
    name.sprintf("%s FPS", GetTitle());
    shared_ptr<tweak::Container> group = container.AddGroup(name.c_str());
    group->AddCheckBox("Display FPS Counter", ShowFlag());
    group->AddCheckBox("Keep FPS counter expanded", m_expandedForced);
    // A slider over one of the counter's figures; it does nothing while
    // there is no counter.
    using CounterFigure = uint32_t (FPSCounter::*)() const;
    using ApplyFigure = void (DebugOverlayFPS::*)(uint32_t);
    // The helper holds the group by reference and is used only during this call. The handler it
    // creates lives on in the slider, so it captures the section pointer and the two member
    // pointers by value, and it asks for the counter anew at each event. Shown copies the
    // counter's figure into the slider, Changed sends the slider's value to the counter.
    auto counterSlider = [this, &group](const char* label, float minimum, float maximum, float step,
                                        CounterFigure figure, ApplyFigure apply) {
        group->AddSlider(label, minimum, maximum, step, tweak::Handler([this, figure, apply](const tweak::Event& e) {
            auto* slider = static_cast<tweak::Slider*>(e.control.get());
            FPSCounter* counter = GetFPSCounter();
            if (counter == nullptr) return;
            if (e.name == tweak::Event::Shown) slider->SetSlider(float((counter->*figure)()));
            else if (e.name == tweak::Event::Changed) (this->*apply)(uint32_t(slider->GetCurrentValue()));
        }));
    };
    counterSlider("FPS Sample Count", 1.0f, 100.0f, 1.0f, &FPSCounter::GetFPSSampleCount,
                  &DebugOverlayFPS::ApplySampleCount);
    counterSlider("FPS Mean Sample Time MS", 100.0f, 60000.0f, 100.0f, &FPSCounter::GetRollingMeanSampleDurationMS,
                  &DebugOverlayFPS::ApplyRollingMeanMS);
    group->AddSlider("FPS Update Delay (s)", 0.0f, 1.0f, 0.01f, tweak::Handler([this](const tweak::Event& e) {
        auto* slider = static_cast<tweak::Slider*>(e.control.get());
        if (e.name == tweak::Event::Shown) slider->SetSlider(float(double(m_refreshDelay) / 1000000000.0));
        else if (e.name == tweak::Event::Changed) SetRefreshDelaySeconds(slider->GetCurrentValue());
    }));
    group->AddButton("Reset FPS Counter", tweak::Handler([this](const tweak::Event& e) {
        if (e.name == tweak::Event::Clicked) ApplyReset();
    }));
}

FPSCounter* DebugOverlayRenderFPS::GetFPSCounter() const {
    render::RenderDevice* device = render::RenderDevice::InstancePtr();
    if (device == nullptr) return nullptr;
    render::RenderContext* context = device->GetPrimaryRenderContext();
    return context != nullptr ? context->GetFPSCounter() : nullptr;
}

DebugOverlayLPS::DebugOverlayLPS(DebugOverlay& overlay, bool show)
    : DebugOverlayGraphSection(overlay, LPS, show, 0, 1.0f) {
    m_graph.SetHighIsGood();
}

bool DebugOverlayLPS::UpdateImpl(uint64_t timeMs) {
    // Without a counter nothing is recorded, but the section still reports itself as drawable and
    // DrawImpl shows the last rate it held.
    if (FPSCounter* counter = GetCounter()) m_graph.RecordValue(timeMs, int32_t(counter->GetLPS()));
    m_graph.SetMaximum(60);
    return true;
}

void DebugOverlayLPS::DrawImpl(int x, int y) {
    FPSCounter* counter = GetCounter();
    if (counter != nullptr) {
        m_refreshCountdown -= int64_t(counter->GetLastFrameDurationNS());
        if (m_refreshCountdown <= 0) {
            m_displayedLPS = counter->GetLPS();
            m_refreshCountdown = m_refreshDelay;
        }
    }
    Text text;
    text.sprintf("LPS : %.1f <col=%X>[Mean : %d]", double(m_displayedLPS), RedGreenGradient(m_graph.GetMean(), 0, 50),
                 m_graph.GetMean());
    DrawLine(0, text, RedGreenGradient(int(m_displayedLPS), 0, 50), x, y);
    // The logic loop runs 50 times a second: the extremes only matter when
    // it strays from that.
    if (m_graph.GetMin() >= 49 && m_graph.GetMax() <= 51) return;
    text.sprintf("Peak LPS: %d", m_graph.GetMax());
    if (!DrawLine(1, text, RedGreenGradient(m_graph.GetMax(), 0, 50), x, y)) return;
    text.sprintf("Lowest LPS: %d", m_graph.GetMin());
    DrawLine(2, text, RedGreenGradient(m_graph.GetMin(), 0, 50), x, y);
}

void DebugOverlayLPS::RegisterTweakyVars(tweak::Container& container) {
    container.AddCheckBox("Display Logic-Loops-Per-Second", ShowFlag());
}

bool DebugOverlayParticlesSimulation::UpdateImpl(uint64_t timeMs) {
    // Set at each update and before the metrics are read, so a value cleared elsewhere is set
    // again on the next frame.
    graphics::ParticleManager::m_enableMetrics = true;
    const uint32_t live = m_overlay.GetMW7Core().GetParticleManager().GetMetrics().m_numLiveParticles;
    m_graph.RecordValue(timeMs, int32_t(live));
    // The same sample feeds the graph and the histogram. DrawImpl prints the histogram's mean,
    // which is steadier than the count of a single frame.
    m_liveParticles.Push(live);
    m_graph.SetMaximum(5000);
    return true;
}

void DebugOverlayParticlesSimulation::DrawImpl(int x, int y) {
    const graphics::ParticleManager::Metrics& metrics = m_overlay.GetMW7Core().GetParticleManager().GetMetrics();
    const uint32_t mean = m_liveParticles.GetMean();
    Text text;
    // The colour tags switch colours within the line, over the white passed to DrawLine. The
    // gradient's limits run from 5000 down to 0 because here the higher count is the costly one.
    text.sprintf("<col=00FF00>Mean Live Particles: <col=%08X>%u<col=00FF00> (%u systems)", RedGreenGradient(int(mean), 5000, 0),
                 mean, uint32_t(metrics.m_numClassicSystems) + uint32_t(metrics.m_numModularSystems));
    DrawLine(0, text, 0xFFFFFFFFu, x, y);
    text.sprintf("<col=00FF00>%u VFX Systems (%u emitters | <col=%08X>%u<col=00FF00> modules)",
                 uint32_t(metrics.m_numModularSystems), uint32_t(metrics.m_numModularEmitters),
                 RedGreenGradient(int(metrics.m_numModules), 500, 0), uint32_t(metrics.m_numModules));
    DrawLine(1, text, 0xFFFFFFFFu, x, y);
}

void DebugOverlayParticlesSimulation::RegisterTweakyVars(tweak::Container& container) {
    container.AddCheckBox("Display Particle Simulation Stats", ShowFlag());
}

bool DebugOverlayParticlesRender::UpdateImpl(uint64_t timeMs) {
    m_graph.RecordValue(timeMs, int32_t(m_overlay.GetMW7Core().GetParticleRenderer().GetMetrics().m_numBatches));
    m_graph.SetMaximum(50);
    UpdateHistogramData();
    return true;
}

// Sums the drawn particles of the first ten passes, classic and modular together, while the culled
// figures count classic particles only. The assertion stops the build if the metrics ever hold
// fewer passes than the loop reads. The decay is needed because the array is held by reference,
// and a reference type has no tuple size.
void DebugOverlayParticlesRender::UpdateHistogramData() {
    const auto& passes = m_overlay.GetMW7Core().GetParticleRenderer().GetMetrics().m_passes;
    constexpr size_t PASSES = 10;
    static_assert(std::tuple_size_v<std::decay_t<decltype(passes)>> >= PASSES);
    uint32_t drawn = 0;
    for (size_t i = 0; i < PASSES; ++i) drawn += passes[i].m_classicDrawn + passes[i].m_modularDrawn;
    m_drawn.Push(drawn);
    m_forwardCulled.Push(passes[4].m_classicCulled);
    m_shadowCulled.Push(passes[0].m_classicCulled + passes[1].m_classicCulled);
}

void DebugOverlayParticlesRender::DrawImpl(int x, int y) {
    const uint32_t batches = m_overlay.GetMW7Core().GetParticleRenderer().GetMetrics().m_numBatches;
    Text text;
    // The batch count is that of the current metrics, whereas the particle figures in both lines
    // are means over the pushed samples.
    text.sprintf("<col=00FF00>Mean Drawn Particles: %u | Batches: <col=%08X>%u<col=00FF00>", m_drawn.GetMean(),
                 RedGreenGradient(int(batches), 50, 0), batches);
    DrawLine(0, text, 0xFFFFFFFFu, x, y);
    text.sprintf("<col=00FF00>Mean Culled Particles: %u Forward | %u Shadow", m_forwardCulled.GetMean(),
                 m_shadowCulled.GetMean());
    DrawLine(1, text, 0xFFFFFFFFu, x, y);
}

void DebugOverlayParticlesRender::RegisterTweakyVars(tweak::Container& container) {
    container.AddCheckBox("Display Particle Render Stats", ShowFlag());
}

}  // namespace tvk
