/*
 * Shows what rendering costs: GPU memory, draw calls, GUI calls, shader counts, texture loading
 * and occlusion results. The graph sections record a sample in UpdateImpl and write their lines in
 * DrawImpl. The others do all their work in Draw, reading the figures from the managers at that
 * moment. Where the number of lines varies, Draw sets m_height to zero first and adds to it per
 * line, so leaving early gives a height of zero.
 */
#include "graphics/marrow7/gui/debugoverlay/sections/rendering_sections.h"

#include "graphics/marrow7/gui/debugoverlay/data_size.h"
#include "graphics/marrow7/gui/debugoverlay/debug_overlay.h"
#include "graphics/marrow7/gui/gui_manager.h"
#include "graphics/marrow7/materials/shaders/shader_manager.h"
#include "graphics/marrow7/materials/textures/texture_atlas_manager.h"
#include "graphics/marrow7/materials/textures/texture_manager.h"
#include "graphics/marrow7/effects/shadows/sunlight_shadows.h"
#include "graphics/marrow7/lighting/shadowmapping/dir_light_csm_manager.h"
#include "graphics/marrow7/materials/shadereffects/effect_manager.h"
#include "graphics/marrow7/mw7_core.h"
#include "graphics/marrow7/occlusion/occlusion_manager.h"
#include "graphics/marrow7/renderer/renderpasses/scene_passes.h"
#include "graphics/marrow7/renderer/renderpasses/shadow_map_cascade.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_stage.h"
#include "graphics/marrow7/gui/debugoverlay/gradient.h"
#include "tweaky/check_box.h"
#include "tweaky/container.h"

namespace tvk {

namespace {

// May be null, so each caller tests the result before using it.
render::RenderDevice* Device() { return render::RenderDevice::InstancePtr(); }

}  // namespace

bool DebugOverlayGPU::UpdateImpl(uint64_t timeMs) {
    // With no device a zero is recorded and the graph keeps running. The shift below turns bytes
    // into whole megabytes, which keeps the sample small enough for an int32_t.
    const uint64_t allocated = Device() != nullptr ? Device()->GetTotalAllocatedGPUMemory() : 0;
    m_graph.RecordValue(timeMs, int32_t(allocated >> 20));
    m_graph.SetMaximum(512);
    return true;
}

void DebugOverlayGPU::DrawImpl(int x, int y) {
    render::RenderDevice* device = Device();
    const uint64_t allocated = device != nullptr ? device->GetTotalAllocatedGPUMemory() : 0;
    fixed_string<32> size;
    Text text;
    DataSizeString(size, allocated);
    text.sprintf("Used GPU: %s", size.c_str());
    DrawLine(0, text, RedGreenGradient(m_graph.GetMaximum(), 512, 0), x, y);
    // Stops before asking the device for its available memory when the second line would have zero
    // alpha. The null test guards the call that follows.
    if (CalculateLineAlpha(1) == 0 || device == nullptr) return;
    const uint64_t available = device->GetAvailableGPUMemory();
    // A device that reports zero available memory gets neither the available nor the free line.
    if (available == 0) return;
    DataSizeString(size, available);
    text.sprintf("Available GPU: %s", size.c_str());
    DrawLine(1, text, AVAILABLE_COLOUR, x, y);
    // The values are unsigned, so a plain subtraction would wrap to a huge number once more is
    // allocated than available. With 256 MB available and 300 MB allocated this gives 0.
    const uint64_t free = available > allocated ? available - allocated : 0;
    DataSizeString(size, free);
    text.sprintf("Free GPU: %s", size.c_str());
    // The bounds are reversed compared with the usage lines: no free memory is red, and everything
    // free is green.
    DrawLine(2, text, RedGreenGradient(int(free >> 20), 0, int(available >> 20)), x, y);
}

void DebugOverlayGPU::RegisterTweakyVars(tweak::Container& container) {
    container.AddCheckBox("Display GPU Usage", ShowFlag());
}

bool DebugOverlayRender::UpdateImpl(uint64_t timeMs) {
    const render::RenderStats& stats = graphics::MW7Core::GetRenderContext().GetStats();
    // Samples the last frame's average, the same figure that DrawImpl prints as text, so the graph
    // and the first line describe one quantity.
    m_graph.RecordValue(timeMs, int32_t(stats.GetLastFrame().m_averageDrawCalls));
    m_graph.SetMaximum(2000);
    return true;
}

void DebugOverlayRender::DrawImpl(int x, int y) {
    const render::RenderStats::FrameStats& stats = graphics::MW7Core::GetRenderContext().GetStats().GetLastFrame();
    Text text;
    text.sprintf("Avg Draw Calls : %u Avg Triangles: %u", stats.m_averageDrawCalls, stats.m_averageTriangles);
    const uint32_t colour = RedGreenGradient(int(stats.m_averageDrawCalls), 2000, 0);
    DrawLine(0, text, colour, x, y);
    text.sprintf("Peak draw calls: %i", m_graph.GetMax());
    // When DrawLine returns false for the second line, the third is not formatted or drawn.
    if (!DrawLine(1, text, RedGreenGradient(m_graph.GetMax(), 2000, 0), x, y)) return;
    text.sprintf("Lines: %u", stats.m_lines);
    DrawLine(2, text, colour, x, y);
}

void DebugOverlayRender::RegisterTweakyVars(tweak::Container& container) {
    container.AddCheckBox("Display Render info", ShowFlag());
}

void DebugOverlayGUI::SetHeight(int lineHeight) {
    const int contracted = lineHeight + 2;
    // The second height is four of the first plus 2: a line height of 16 gives 18 and 74.
    SetHeights(contracted, 4 * contracted + 2);
}

bool DebugOverlayGUI::UpdateImpl(uint64_t timeMs) {
    // Kept in a member so that the text in DrawImpl shows the same count that went into the graph.
    m_renderCalls = m_overlay.GetMW7Core().GetGUIManager().RenderCallsThisFrame();
    m_graph.RecordValue(timeMs, int32_t(m_renderCalls));
    m_graph.SetMaximum(50);
    return true;
}

void DebugOverlayGUI::DrawImpl(int x, int y) {
    Text text;
    text.sprintf("GUI Render Calls : <col=%X>%u", RedGreenTagColour(int(m_renderCalls), 0, 60), m_renderCalls);
    DrawLine(0, text, TEXT_COLOUR, x, y);
}

void DebugOverlayGUI::RegisterTweakyVars(tweak::Container& container) {
    container.AddGroup("GUI")->AddCheckBox("Display GUI Render Calls", ShowFlag());
}

void DebugOverlayGPUStats::Draw(uint64_t /*timeMs*/, int x, int y) {
    // Cleared before the device test, so without a device the section takes up no height from an
    // earlier draw.
    m_height = 0;
    if (Device() == nullptr) return;
    const int lineHeight = m_overlay.GetLineHeight();
    Text text;
    for (const auto& [name, memory] : Device()->GetExclusiveObjectGPUMemory()) {
        // Divides in double and narrows afterwards, so fractions of a megabyte survive for the
        // text. The colour uses only the whole part: 0.9 MB is coloured as 0.
        const float megabytes = float(double(memory.m_size) / 1048576.0);
        text.sprintf("%s Memory: %.2lfMb", name.c_str(), double(megabytes));
        DrawTextString(text, x, y, RedGreenGradient(int(megabytes), 256, 0), SHADOW, graphics::FontAlign::RIGHT_BOTTOM);
        // The position and the section height advance together, one line per entry, so the height
        // follows the number of entries the device returns.
        y += lineHeight;
        m_height += lineHeight;
    }
}

void DebugOverlayGPUStats::RegisterTweakyVars(tweak::Container& container) {
    container.AddCheckBox("Show Detailed GPU Stats", ShowFlag());
}

void DebugOverlayShaderProfiler::Draw(uint64_t /*timeMs*/, int x, int y) {
    const graphics::ShaderManager& shaders = m_overlay.GetMW7Core().GetShaderManager();
    // Either stage's manager may not exist, in which case its count is printed as 0.
    const auto* vertex = render::ShaderManager<render::VertexShader>::InstancePtr();
    const auto* pixel = render::ShaderManager<render::PixelShader>::InstancePtr();
    Text text;
    text.sprintf("Shader Total: (%u Unique, %u Cached) (%u vs, %u ps)", shaders.UniqueShaderCount(),
                 shaders.CacheSize(), vertex != nullptr ? uint32_t(vertex->GetShaderCount()) : 0u,
                 pixel != nullptr ? uint32_t(pixel->GetShaderCount()) : 0u);
    DrawTextString(text, x, y, TEXT_COLOUR, SHADOW, graphics::FontAlign::RIGHT_BOTTOM);
}

void DebugOverlayShaderProfiler::RegisterTweakyVars(tweak::Container& container) {
    container.AddCheckBox("Display Shader Info", ShowFlag());
}

void DebugOverlayTextureAtlas::Draw(uint64_t /*timeMs*/, int x, int y) {
    const graphics::TextureAtlasManager& atlases = m_overlay.GetMW7Core().GetTextureManager().GetTextureAtlasManager();
    const uint32_t peak = atlases.GetPeakLoadingTextures();
    // Judged by the peak, not by the number loading now, so the line stays red after the load has
    // fallen for as long as the manager still reports that peak.
    const bool heavy = peak >= atlases.GetNumLoadingTexturesHeavyThreshold();
    Text text;
    text.sprintf("Textures Loading: %u (%u peak)", atlases.GetNumLoadingTextures(), peak);
    // Feeding 0 or 1 between the bounds 0 and 1 picks one of the two end colours: red when heavy,
    // green otherwise.
    DrawTextString(text, x, y, RedGreenGradient(heavy ? 0 : 1, 0, 1), SHADOW, graphics::FontAlign::RIGHT_BOTTOM);
}

void DebugOverlayTextureAtlas::RegisterTweakyVars(tweak::Container& container) {
    container.AddCheckBox("Display Texture Atlas Info", ShowFlag());
}

void DebugOverlayOcclusion::Draw(uint64_t /*timeMs*/, int x, int y) {
    m_height = 0;
    graphics::ScenePasses* passes = m_overlay.GetMW7Core().GetScenePasses();
    // With no scene passes nothing is drawn and the height stays zero.
    if (passes == nullptr) return;
    const int lineHeight = m_overlay.GetLineHeight();
    Text text;
    // Each line is coloured by how many passed, between its two bounds.
    auto emit = [&](uint32_t passed, int redAt, int greenAt) {
        // The height so far doubles as the line offset. The lambda captures text by reference, so
        // each caller must format its line before calling it.
        DrawTextString(text, x, y + m_height, RedGreenGradient(int(passed), redAt, greenAt), SHADOW,
                       graphics::FontAlign::RIGHT_BOTTOM);
        m_height += lineHeight;
    };
    const bool geometry = passes->m_geometryPass.GetOcclusionEnabled();
    // One line covers the main scene: the geometry pass's figures when its occlusion is enabled,
    // otherwise the forward pass's. The label printed below follows the same choice.
    const graphics::OcclusionManager& scene = geometry ? passes->m_geometryPass.GetOcclusionManager()
                                                       : passes->m_forwardLightingPass.GetOcclusionManager();
    uint32_t total = scene.GetCullingStatsAvgTotal();
    uint32_t passed = scene.GetCullingStatsAvgPassed();
    text.sprintf("%s Occlusion: Total %u, In: %u, Passed: %u, Culled: %u", geometry ? "Geometry" : "Forward", total,
                 scene.GetCullingStatsAvgIn(), passed, total - passed);
    // The fewer objects pass, the greener the line: of 1000 in total, 1000 passed is red and 500
    // is green.
    emit(passed, int(total), int(total / 2));
    const graphics::OcclusionManager& reflection = passes->m_reflectionPass.GetOcclusionManager();
    total = reflection.GetCullingStatsAvgTotal();
    passed = reflection.GetCullingStatsAvgPassed();
    text.sprintf("Reflection Occlusion: Total %u, In: %u, Passed: %u, Culled: %u", total,
                 reflection.GetCullingStatsAvgIn(), passed, total - passed);
    emit(passed, int(total), int(total / 2));
    // The cascades together, measured against what came in.
    total = 0;
    // The two variables still hold the reflection pass's figures and must be cleared before the
    // cascades are added up.
    passed = 0;
    uint32_t in = 0;
    // The effect is fetched only if it is present. Without it the sums stay zero and the line is
    // still drawn, so the section is three lines high whenever there are scene passes.
    if (m_effects.HasEffect(graphics::SUNLIGHT_SHADOWS)) {
        graphics::DirLightCsmManager& csm =
            m_effects.GetEffect<graphics::SunlightShadows>(graphics::SUNLIGHT_SHADOWS).GetSunlightCsmManager();
        for (unsigned i = 0; i < csm.GetCascadeCount(); ++i) {
            graphics::ShadowMapCascadeBase& cascade = csm.GetShadowMapCascade(i);
            // Guards the static_cast below, which does no check of its own: a cascade of another
            // kind must be skipped before it is treated as a ShadowMapCascade.
            if (!cascade.IsCascadePass()) continue;
            const graphics::OcclusionManager& o = static_cast<graphics::ShadowMapCascade&>(cascade).GetOcclusionManager();
            total += o.GetCullingStatsAvgTotal();
            in += o.GetCullingStatsAvgIn();
            passed += o.GetCullingStatsAvgPassed();
        }
    }
    text.sprintf("Shadow Occlusion: Total %u, In: %u, Passed: %u, Culled: %u", total, in, passed, total - passed);
    // The colour is measured against what came in, while the culled figure is taken from the
    // total. With 1000 in total, 400 in and 200 passed, the text says 800 culled and the line is
    // green, as 200 is half of 400.
    emit(passed, int(in), int(in / 2));
}

void DebugOverlayOcclusion::RegisterTweakyVars(tweak::Container& container) {
    container.AddCheckBox("Display Occlusion Info", ShowFlag());
}

void DebugOverlayProfiler::Draw(uint64_t /*timeMs*/, int x, int y) {
    // Draws one fixed line and reads no figures.
    DrawTextString(Text("Profiler (Disabled)"), x, y, TEXT_COLOUR, SHADOW, graphics::FontAlign::RIGHT_BOTTOM);
}

}  // namespace tvk
