#pragma once
// The overlay's GPU and rendering sections: GPU memory, draw calls, GUI
// render calls, GPU memory by object kind, shaders, texture loading, the
// occlusion culling figures and the profiler's state. The plain ones draw
// their lines downward from the section's top, right-aligned at the anchor.
#include <cstdint>

#include "graphics/marrow7/gui/debugoverlay/debug_overlay_section.h"

namespace tvk::graphics {
class EffectManager;
}

namespace tvk {

class DebugOverlayGPU : public DebugOverlayGraphSection {
public:
    static constexpr uint32_t AVAILABLE_COLOUR = 0x80FF8000u;
    explicit DebugOverlayGPU(DebugOverlay& overlay, bool show = true)
        : DebugOverlayGraphSection(overlay, GPU, show, 0, 1.0f) {}
    bool UpdateImpl(uint64_t timeMs) override;
    void DrawImpl(int x, int y) override;
    void RegisterTweakyVars(tweak::Container& container) override;
};

class DebugOverlayRender : public DebugOverlayGraphSection {
public:
    explicit DebugOverlayRender(DebugOverlay& overlay, bool show = true)
        : DebugOverlayGraphSection(overlay, RENDER, show, 0, 1.0f) {}
    bool UpdateImpl(uint64_t timeMs) override;
    void DrawImpl(int x, int y) override;
    void RegisterTweakyVars(tweak::Container& container) override;
};

class DebugOverlayGUI : public DebugOverlayGraphSection {
public:
    static constexpr uint32_t TEXT_COLOUR = 0x40FF40FFu;
    explicit DebugOverlayGUI(DebugOverlay& overlay, bool show = true)
        : DebugOverlayGraphSection(overlay, GUI, show, 0, 1.0f) {}
    bool UpdateImpl(uint64_t timeMs) override;
    void DrawImpl(int x, int y) override;
    void SetHeight(int lineHeight) override;
    void RegisterTweakyVars(tweak::Container& container) override;
    uint32_t GetRenderCalls() const { return m_renderCalls; }

private:
    uint32_t m_renderCalls = 0;
};

// A plain section drawn whenever it is shown.
class DebugOverlayPlainSection : public DebugOverlaySection {
public:
    using DebugOverlaySection::DebugOverlaySection;
    bool Update(uint64_t /*timeMs*/) override { return true; }
};

class DebugOverlayGPUStats : public DebugOverlayPlainSection {
public:
    explicit DebugOverlayGPUStats(DebugOverlay& overlay, bool show = true)
        : DebugOverlayPlainSection(overlay, GPU_STATS, show) {}
    void Draw(uint64_t timeMs, int x, int y) override;
    void RegisterTweakyVars(tweak::Container& container) override;
};

class DebugOverlayShaderProfiler : public DebugOverlayPlainSection {
public:
    static constexpr uint32_t TEXT_COLOUR = 0x00FF00FFu;
    explicit DebugOverlayShaderProfiler(DebugOverlay& overlay, bool show = true)
        : DebugOverlayPlainSection(overlay, SHADER_PROFILER, show) {}
    void Draw(uint64_t timeMs, int x, int y) override;
    void RegisterTweakyVars(tweak::Container& container) override;
};

class DebugOverlayTextureAtlas : public DebugOverlayPlainSection {
public:
    explicit DebugOverlayTextureAtlas(DebugOverlay& overlay, bool show = true)
        : DebugOverlayPlainSection(overlay, TEXTURE_ATLAS, show) {}
    void Draw(uint64_t timeMs, int x, int y) override;
    void RegisterTweakyVars(tweak::Container& container) override;
};

// Culling figures of the passes that cull: the geometry pass (or the
// forward-lighting pass when the geometry pass does not cull), the water
// reflection pass and the sun's shadow cascades together.
class DebugOverlayOcclusion : public DebugOverlayPlainSection {
public:
    DebugOverlayOcclusion(graphics::EffectManager& effects, DebugOverlay& overlay, bool show = true)
        : DebugOverlayPlainSection(overlay, OCCLUSION, show), m_effects(effects) {}
    void Draw(uint64_t timeMs, int x, int y) override;
    void RegisterTweakyVars(tweak::Container& container) override;

private:
    graphics::EffectManager& m_effects;
};

class DebugOverlayProfiler : public DebugOverlayPlainSection {
public:
    static constexpr uint32_t TEXT_COLOUR = 0xFF0000FFu;
    explicit DebugOverlayProfiler(DebugOverlay& overlay, bool show = true)
        : DebugOverlayPlainSection(overlay, PROFILER, show) {}
    void Draw(uint64_t timeMs, int x, int y) override;
};

}  // namespace tvk
