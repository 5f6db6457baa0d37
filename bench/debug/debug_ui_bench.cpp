// A debug UI redraw with no window open, as the client runs one every frame:
// the manager's close, hand-over and reopen of a frame, against the bare
// NewFrame and Render of a context of its own in the same rounds.
#include <benchmark/benchmark.h>

#include <imgui.h>

#include "debug/debug_ui_manager.h"
#include "support/baseline.h"

namespace {

void BM_DebugUIRedrawWithoutWindows(benchmark::State& state) {
    tvk::debug::DebugUIManager& manager = tvk::debug::DebugUIManager::Instance();
    ImGuiContext* ours = manager.GetContext();
    ImGuiContext* bare = ImGui::CreateContext();
    ImGui::SetCurrentContext(bare);
    ImGui::GetIO().IniFilename = nullptr;
    ImGui::GetIO().Fonts->Build();
    ImGui::GetIO().DisplaySize = ImVec2(1280, 720);
    ImGui::GetIO().DeltaTime = 1.0f / 60.0f;
    ImGui::SetCurrentContext(ours);
    manager.NotifyFrameStart(1.0f / 60.0f, 1280, 720, tvk::math::Rect<int>());
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            manager.MainDraw(nullptr, 1280, 720);
            manager.NotifyFrameStart(1.0f / 60.0f, 1280, 720, tvk::math::Rect<int>());
        },
        [&] {
            ImGui::SetCurrentContext(bare);
            ImGui::NewFrame();
            ImGui::Render();
            benchmark::DoNotOptimize(ImGui::GetDrawData());
            ImGui::SetCurrentContext(ours);
        });
    manager.MainDraw(nullptr, 1280, 720);
    ImGui::DestroyContext(bare);
    ImGui::SetCurrentContext(ours);
    tvk::debug::DebugUIManager::Destroy();
}
BENCHMARK(BM_DebugUIRedrawWithoutWindows)->Unit(benchmark::kMicrosecond);

}  // namespace
