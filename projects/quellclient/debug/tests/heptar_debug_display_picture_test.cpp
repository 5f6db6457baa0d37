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
#include "file_test_folder.h"
#include "golden_image.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/tests/program_draw_fixture.h"
#include "quellclient/debug/heptar_debug_display.h"
#include "quellclient/quell_client.h"
#include "quellmark/quellrendercore/logic_thread_heptar.h"

namespace tvk::quellmark {
namespace {

class HeptarDebugDisplayPicture : public ::tvk::test::ProgramDrawFixture {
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
        ProgramDrawFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_NO_FATAL_FAILURE(StartDrawing());
        ASSERT_TRUE(manager().CreateRenderingResources());
        for (int i = 0; i < 250 && !manager().GetShader()->IsReady(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_TRUE(manager().GetShader()->IsReady());
    }
    void TearDown() override {
        ::tvk::debug::DebugUIManager::Destroy();
        ProgramDrawFixture::TearDown();
        m_app.reset();
    }
    static ::tvk::debug::DebugUIManager& manager() { return ::tvk::debug::DebugUIManager::Instance(); }
    void Frame() {
        manager().NotifyFrameStart(1.0f / 60.0f, kWidth, kHeight, math::Rect<int>());
        manager().MainDraw(nullptr, kWidth, kHeight);
    }
    std::vector<uint8_t> Picture() {
        std::vector<uint8_t> rows(size_t(kWidth) * kHeight * 4);
        Primary().ReadColourTargetData(nullptr, rows.data(), render::FORMAT_R8G8B8A8_UNORM, 0, 0, 0, 0, kWidth,
                                       kHeight);
        std::vector<uint8_t> flipped(rows.size());
        const size_t stride = size_t(kWidth) * 4;
        for (size_t y = 0; y < size_t(kHeight); ++y)
            std::copy_n(&rows[(kHeight - 1 - y) * stride], stride, &flipped[y * stride]);
        return flipped;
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

    Clear();
    manager().Render(&Primary(), kWidth, kHeight);
    EXPECT_GT(manager().GetRenderRecord().drawCalls, 0u);
    test::GoldenTolerance tolerance;
    tolerance.channelTolerance = 2;
    EXPECT_EQ(test::CompareWithGoldenWithin(Picture(), kWidth, kHeight,
                                            std::string(TVK_CONSOLE_GOLDEN_DIR) + "/heptar_settings.png", tolerance),
              "");
}

}  // namespace
}  // namespace tvk::quellmark
