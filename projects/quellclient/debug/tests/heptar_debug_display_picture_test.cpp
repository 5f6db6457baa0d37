// "Heptar Settings" as a developer sees it: the window drawn by the debug
// UI's back end on Mesa over a cleared back buffer, its lighting and preset
// groups open, compared with a golden picture.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "debug/debug_ui_manager.h"
#include "debug/tests/debug_ui_draw_fixture.h"
#include "file_test_folder.h"
#include "golden_image.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"
#include "quellclient/debug/heptar_debug_display.h"
#include "quellclient/quell_client.h"
#include "quellmark/quellrendercore/logic_thread_heptar.h"

namespace tvk::quellmark {
namespace {

class HeptarDebugDisplayPicture : public ::tvk::test::DebugUIDrawFixture {
protected:
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 640;
    HeptarDebugDisplayPicture() {
        m_windowWidth = kWidth;
        m_windowHeight = kHeight;
    }
    // The client's app makes a render device of its own, which never
    // opens: it goes, and the fixture's device on the test window stands in.
    void SetUp() override {
        m_app = std::make_unique<QuellClient>();
        render::RenderDevice::Destroy();
        DebugUIDrawFixture::SetUp();
    }
    void TearDown() override {
        DebugUIDrawFixture::TearDown();
        m_app.reset();
    }

    std::unique_ptr<QuellClient> m_app;
    tvk::test::TempFolder m_folder;
};

TEST_F(HeptarDebugDisplayPicture, LightingAndPresetsOpen) {
    auto provider = std::make_shared<FileHeptarDebugPresetProvider>(Filename(m_folder / "gfx_presets"));
    manager().TransferOwnership(std::make_unique<HeptarDebugDisplay>(provider));
    HeptarDebugDisplay::SetVisible(true);
    // A stored angle of a quarter turn shows as 90 degrees.
    ::tvk::graphics::SunlightOptions& sun = QuellRenderCore_LogicThread_Heptar::Instance().GetSunlightOptions();
    sun.SetSunAngle(3.14159265f / 2.0f);
    sun.SetShadowQuality(::tvk::graphics::GRAPHICS_QUALITY_MEDIUM);
    Frame();
    ImGuiWindow* window = ImGui::FindWindowByName("Heptar Settings");
    ASSERT_NE(window, nullptr);
    window->StateStorage.SetInt(window->GetID("Lighting"), 1);
    window->StateStorage.SetInt(window->GetID("Presets"), 1);
    ImGui::GetIO().MousePos = ImVec2(-100.0f, -100.0f);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(window->Pos.x, 60.0f);
    EXPECT_EQ(window->SizeFull.x, HeptarDebugDisplay::WIDTH);
    ASSERT_EQ(provider->PresetCount(), 2u) << "the new folder got the two defaults";
    EXPECT_EQ(provider->PresetName(0), "Full HD") << "the default written last is the one shown";
    EXPECT_NEAR(sun.m_sunAngle, 3.14159265f / 2.0f, 1e-5f);

    RenderFrame();
    EXPECT_GT(manager().GetRenderRecord().drawCalls, 0u);
    test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    EXPECT_EQ(test::CompareWithGoldenWithin(Picture(), kWidth, kHeight,
                                            std::string(TVK_CONSOLE_GOLDEN_DIR) + "/heptar_settings.png", tolerance),
              "");
}

}  // namespace
}  // namespace tvk::quellmark
