// A debug UI redraw with "Heptar Settings" open (every group expanded, the
// live settings read and written back), against the same manager's redraw
// with the window hidden, alternating in the same rounds.
#include <benchmark/benchmark.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <memory>

#include "debug/debug_ui_manager.h"
#include "file_test_folder.h"
#include "quellclient/debug/heptar_debug_display.h"
#include "quellclient/quell_client.h"
#include "support/baseline.h"
#include "support/game_client.h"

namespace {

using tvk::quellmark::HeptarDebugDisplay;

void BM_DebugUIRedrawWithHeptarSettings(benchmark::State& state) {
    tvk::test::TempFolder folder;
    // Its device is the process's one: the current scene ends first.
    std::unique_ptr<tvk::QuellClient> app = tvk::bench::NewGameClient();
    tvk::debug::DebugUIManager& manager = tvk::debug::DebugUIManager::Instance();
    manager.TransferOwnership(std::make_unique<HeptarDebugDisplay>(
        std::make_shared<tvk::quellmark::FileHeptarDebugPresetProvider>(tvk::Filename(folder / "gfx_presets"))));
    const auto frame = [&] {
        manager.NotifyFrameStart(1.0f / 60.0f, 1280, 720, tvk::math::Rect<int>());
        manager.MainDraw(nullptr, 1280, 720);
    };
    HeptarDebugDisplay::SetVisible(true);
    frame();
    if (ImGuiWindow* window = ImGui::FindWindowByName("Heptar Settings")) {
        for (const char* header : {"Controls", "Distance fog", "Effects", "Anti-Aliasing", "Light scattering",
                                   "Lighting", "SSAO", "Tonemapping", "Volumetrics", "Presets"})
            window->StateStorage.SetInt(window->GetID(header), 1);
    }
    frame();
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            HeptarDebugDisplay::SetVisible(true);
            frame();
        },
        [&] {
            HeptarDebugDisplay::SetVisible(false);
            frame();
        });
    tvk::debug::DebugUIManager::Destroy();
    app.reset();
}
BENCHMARK(BM_DebugUIRedrawWithHeptarSettings)->Unit(benchmark::kMicrosecond);

}  // namespace
